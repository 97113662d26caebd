/*
 * Holds the expected identity of both deliverables in one place, for suites to run against either.
 */
#include "PluginFixture.h"

// Only constants, so it is ready before other files' tables copy it during start-up.
const DeliverableCase kInstrument = {"OrvaleVst.dll", true, "QrnI", 0x51726E49, "InrQ",
                                     effFlagsHasEditor | effFlagsIsSynth | effFlagsCanMono | effFlagsProgramChunks,
                                     kPlugCategSynth, "Orvale VST"};
const DeliverableCase kEffect = {"MorvaneVst.dll", false, "QrnE", 0x51726E45, "EnrQ",
                                 effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks,
                                 kPlugCategUnknown, "Morvane VST"};

std::string deliverableName(const ::testing::TestParamInfo<DeliverableCase> &info)
{
    return info.param.isInstrument ? "Instrument" : "Effect";
}
