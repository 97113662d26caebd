// System exclusive dumps reach the 32-bit plug-in only from inside what the block says its
// sysex area holds, whatever their offsets and sizes say; the plug-in here reads every byte of
// every dump it gets and plays their count and size.
#include "CreatedServer.h"

using namespace bridge;

namespace
{
struct SysexCase
{
    const char *name;
    uint32_t used;
    uint32_t offset;
    uint32_t size;
    bool delivered;
};

const SysexCase kSysexCases[] = {
    {"inside", 50, 0, 50, true},
    {"empty, at the end of what is used", 50, 50, 0, true},
    {"ending at the end of the area", 0xFFFFFFFFu, kSysexBytes - 4, 4, true},
    {"size past what is used", 50, 0, 51, false},
    {"offset past what is used", 50, 100, 10, false},
    {"offset and size wrapping", 50, 0xFFFFFFF0u, 0x20, false},
    {"used past the area", 0xFFFFFFFFu, kSysexBytes - 4, 16, false},
    {"size of 4 GiB", 0xFFFFFFFFu, 0, 0xFFFFFFFFu, false},
};
}  // namespace

class SysexBoundsTest : public CreatedServerTest
{
};

TEST_P(SysexBoundsTest, DeliversOnlyDumpsInsideTheUsedArea)
{
    for (const SysexCase &dump : kSysexCases)
    {
        BlockArea &block = m_rig.area().audio.block;
        fillSaneBlock(block);
        block.numEvents = 1;
        block.sysexUsed = dump.used;
        block.events[0] = BridgeEvent{};
        block.events[0].type = kVstSysExType;
        block.events[0].byteSize = (int32_t)sizeof(VstMidiSysexEvent);
        block.events[0].sysexOffset = dump.offset;
        block.events[0].sysexSize = dump.size;
        const bool answered = m_rig.block();
        EXPECT_EQ(dump.delivered ? 1.0f : 0.0f, block.outputs[0][0]) << dump.name;
        EXPECT_EQ(dump.delivered ? (float)dump.size : 0.0f, block.outputs[1][0]) << dump.name;
        expectStillWorking(dump.name, answered);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(DumpReader, SysexBoundsTest, ::testing::Values(PluginKind{"DumpReaderVst.dll", "Dump Reader"}),
                         pluginKindName);
