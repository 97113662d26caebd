/*
 * Turns a probe shape or machine name into the DLL name and id of its generator or effect build,
 * as kInstrument decides, and drives a plug-in with that DLL loaded. Loading clears the log first,
 * so it then holds the load's own calls; selectService finds the DLL by the same name and needs it
 * loaded before.
 */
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
    // A shape without a row is taken for Mono, so a new one needs its row in the table.
    return kShapes[0];
}
} // namespace

std::string probeDllName(Shape shape)
{
    return std::string(kInstrument ? "ProbeGen" : "ProbeEff") + shapeName(shape).suffix + ".dll";
}

int probeId(Shape shape)
{
    // Effects are numbered ten above generators: MdkNoMode is 6 or 16.
    return shapeName(shape).generatorId + (kInstrument ? 0 : 10);
}

std::string kindDllName(const char *machine)
{
    return std::string(machine) + (kInstrument ? "Gen.dll" : "Eff.dll");
}

std::string paramDllName(const char *shape)
{
    return std::string(kInstrument ? "ParamGen" : "ParamEff") + shape + ".dll";
}

int paramId(const char *shape)
{
    const char *shapes[] = {"Five", "Names", "NoBlocks", "Midi"};
    // The position counts: "Midi", the fourth, gives 34 or 44.
    for (int i = 0; i < 4; ++i)
        if (std::string(shapes[i]) == shape)
            return (kInstrument ? 31 : 41) + i;
    return -1;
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
    // This only looks the module up and does not load it.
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
