#include "ProbeMachines.h"

namespace
{
struct ShapeName
{
    Shape shape;
    const char *suffix;
    int generatorId;
};

const ShapeName kShapes[] = {
    {Shape::Mono, "Mono", 1},           {Shape::Attrs, "Attrs", 2},       {Shape::Stereo, "Stereo", 3},
    {Shape::Mdk, "Mdk", 4},             {Shape::MdkStereo, "MdkStereo", 5}, {Shape::MdkNoMode, "MdkNoMode", 6},
    {Shape::GlobalsOnly, "GlobalsOnly", 7},
};

const ShapeName &shapeName(Shape shape)
{
    for (const ShapeName &name : kShapes)
        if (name.shape == shape)
            return name;
    return kShapes[0];
}

template <typename Proc>
Proc exportOf(HMODULE module, const char *name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}
} // namespace

std::string probeDllName(Shape shape)
{
    return std::string(kInstrument ? "ProbeGen" : "ProbeEff") + shapeName(shape).suffix + ".dll";
}

int probeId(Shape shape)
{
    return shapeName(shape).generatorId + (kInstrument ? 0 : 10);
}

std::string paramDllName(const char *shape)
{
    return std::string(kInstrument ? "ParamGen" : "ParamEff") + shape + ".dll";
}

int paramId(const char *shape)
{
    const char *shapes[] = {"Five", "Names", "NoBlocks", "Midi"};
    for (int i = 0; i < 4; ++i)
        if (std::string(shapes[i]) == shape)
            return (kInstrument ? 31 : 41) + i;
    return -1;
}

ProbeLog::ProbeLog() : m_hLog(LoadLibraryA(binaryPath("ProbeLog.dll").c_str())) {}

void ProbeLog::clear() const
{
    exportOf<ProbeLogClearProc>(m_hLog, "ProbeLogClear")();
}

std::vector<probe::Event> ProbeLog::events() const
{
    std::vector<probe::Event> events;
    int count = exportOf<ProbeLogCountProc>(m_hLog, "ProbeLogCount")();
    ProbeLogAtProc at = exportOf<ProbeLogAtProc>(m_hLog, "ProbeLogAt");
    for (int i = 0; i < count; ++i)
        events.push_back(*at(i));
    return events;
}

std::vector<int> ProbeLog::methods(int machine) const
{
    std::vector<int> methods;
    for (const probe::Event &event : events())
        if (event.machine == machine)
            methods.push_back(event.method);
    return methods;
}

int ProbeLog::count(int machine, int method) const
{
    int count = 0;
    for (const probe::Event &event : events())
        count += (event.machine == machine && event.method == method) ? 1 : 0;
    return count;
}

const probe::Event *ProbeLog::last(int machine, int method) const
{
    int count = exportOf<ProbeLogCountProc>(m_hLog, "ProbeLogCount")();
    ProbeLogAtProc at = exportOf<ProbeLogAtProc>(m_hLog, "ProbeLogAt");
    for (int i = count - 1; i >= 0; --i)
        if (at(i)->machine == machine && at(i)->method == method)
            return at(i);
    return nullptr;
}

bool ProbeFixture::load(Shape shape)
{
    return loadFile(probeDllName(shape));
}

bool ProbeFixture::loadFile(const std::string &dllName)
{
    log.clear();
    return instance.plugin->loadMachine(binaryPath(dllName.c_str()).c_str(), dllName.c_str(), true);
}

void ProbeFixture::selectService(Shape shape, int position)
{
    typedef void(__cdecl * SelectProc)(int);
    HMODULE module = GetModuleHandleA(probeDllName(shape).c_str());
    ASSERT_NE(module, nullptr);
    exportOf<SelectProc>(module, "ProbeSelectService")(position);
}

void ProbeFixture::processReplacing(StereoBuffers &buffers, int frames)
{
    instance.host.processReplacing(buffers.inputs, buffers.outputs, frames);
}

void ProbeFixture::process(StereoBuffers &buffers, int frames)
{
    instance.host.process(buffers.inputs, buffers.outputs, frames);
}
