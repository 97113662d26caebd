// The probe machines as the in-process tests use them: their DLLs, their shared log, and an
// adapter of the deliverable under test with one of them loaded.
#pragma once

#include "Deliverable.h"
#include "ProbeLog.h"
#include "InProcessPlugin.h"
#include "TestPaths.h"

#include <string>
#include <vector>

// Probe shapes, each built as a generator and as an effect.
enum class Shape
{
    Mono,
    Attrs,
    Stereo,
    Mdk,
    MdkStereo,
    MdkNoMode,
    GlobalsOnly,
};

// The DLL file name of a probe of the deliverable under test's kind.
std::string probeDllName(Shape shape);
// Its id in the log and in its samples.
int probeId(Shape shape);

// A machine built as <machine>Gen.dll and <machine>Eff.dll: the DLL of the deliverable under
// test's kind.
std::string kindDllName(const char *machine);

// Machines with awkward parameter shapes: "Five", "Names", "NoBlocks", "Midi".
std::string paramDllName(const char *shape);
int paramId(const char *shape);


// An adapter with a probe loaded with defaults; the log starts empty before the load.
class ProbeFixture : public ::testing::Test
{
protected:
    bool load(Shape shape);
    bool loadFile(const std::string &dllName);
    void selectService(Shape shape, int position);
    void processReplacing(StereoBuffers &buffers, int frames);
    void process(StereoBuffers &buffers, int frames);

    InProcessPlugin instance;
    ProbeLog log;
};

constexpr bool kInstrument = deliverable::kIsInstrument;
