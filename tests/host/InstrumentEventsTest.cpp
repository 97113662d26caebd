// The instrument with no machine, driven by the library: silent, yet every event reaches its
// dispatcher through effProcessEvents in the block it belongs to.
#include "Render.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace
{
// Sits in front of the plug-in's own dispatcher and counts what effProcessEvents hands it.
struct DispatcherTap
{
    AEffectDispatcherProc original = nullptr;
    // One inner list for each call, in step with statusPerCall: the same indexes in both mean the
    // same event.
    std::vector<std::vector<VstInt32>> deltaFramesPerCall;
    std::vector<std::vector<uint8_t>> statusPerCall;
};

// Global because the dispatcher is a plain function pointer that cannot carry an object of the
// test. SetUp clears it, so nothing is left from the test before.
DispatcherTap g_tap;

VstIntPtr VSTCALLBACK tappedDispatcher(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr,
                                       float opt)
{
    if (opcode == effProcessEvents && ptr)
    {
        const VstEvents *events = static_cast<const VstEvents *>(ptr);
        // The record declares room for two pointers while numEvents may be larger, so the slots
        // are reached by their offset and not through the declared array.
        const VstEvent *const *slots = reinterpret_cast<const VstEvent *const *>(
            static_cast<const char *>(ptr) + offsetof(VstEvents, events));
        std::vector<VstInt32> deltas;
        std::vector<uint8_t> statuses;
        for (VstInt32 i = 0; i < events->numEvents; ++i)
        {
            deltas.push_back(slots[i]->deltaFrames);
            statuses.push_back((uint8_t)slots[i]->data[8]);  // midiData sits at 24, 8 into data
        }
        g_tap.deltaFramesPerCall.push_back(deltas);
        g_tap.statusPerCall.push_back(statuses);
    }
    // Every call is passed on, whatever its opcode, so the plug-in behaves as it would without the
    // tap.
    return g_tap.original(effect, opcode, index, value, ptr, opt);
}

class InstrumentEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.load(binaryPath("OrvaleVst.dll"))) << host.lastError();
        g_tap = DispatcherTap();
        // Saved before it is replaced; the other way round the tap would call itself without end.
        g_tap.original = host.effect()->dispatcher;
        host.effect()->dispatcher = tappedDispatcher;
    }

    void TearDown() override
    {
        // TearDown runs even if loading failed in SetUp, hence both checks. The plug-in's own
        // dispatcher is back in place before the host member is destroyed.
        if (host.effect() && g_tap.original)
            host.effect()->dispatcher = g_tap.original;
    }

    CVstHost host;
};

TEST_F(InstrumentEvents, EveryEventArrivesAndTheOutputIsSilent)
{
    // Frames chosen at the edges of blocks of 512: 1023 is the last frame of the second block,
    // 1024 the first of the third and 2047 the last of the fourth. Two events share frame 1000 and
    // must arrive with the note-on first.
    std::vector<HostEvent> events = {noteOn(0, 0, 60, 100), controller(300, 0, 7, 90), noteOn(1000, 1, 64, 80),
                                     noteOff(1000, 1, 64), midiMessage(1023, 0xE0, 0, 0x40),
                                     sysexMessage(1024, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}), noteOff(2047, 0, 60)};
    RenderRequest request;
    request.frames = 2048;
    CMemorySink sink;
    RenderReport report = render(host, events, request, CTestTone(440.0, 44100.0), sink);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_FALSE(report.replacing) << "the instrument does not declare processReplacing";
    EXPECT_EQ(report.eventsSent, events.size());

    // Offsets by block: 1000 - 512 = 488, 1023 - 512 = 511, 1024 - 1024 = 0, 2047 - 1536 = 511.
    const std::vector<std::vector<VstInt32>> deltas = {{0, 300}, {488, 488, 511}, {0}, {511}};
    const std::vector<std::vector<uint8_t>> statuses = {{0x90, 0xB0}, {0x91, 0x81, 0xE0}, {0xF0}, {0x80}};
    EXPECT_EQ(g_tap.deltaFramesPerCall, deltas);
    EXPECT_EQ(host.countSentEvents(), events.size());
    ASSERT_EQ(host.sentEvents().size(), 4u);
    for (size_t call = 0; call < 4; ++call)
    {
        EXPECT_EQ(host.sentEvents()[call].blockStart, (int64_t)(512 * call));
        for (size_t i = 0; i < statuses[call].size(); ++i)
        {
            EXPECT_EQ(host.sentEvents()[call].events[i].bytes[0], statuses[call][i]) << call << "/" << i;
            // In a sysex record the byte the tap reads as status is not part of the message, so
            // for a dump only the host's own record of what it sent is compared.
            if (statuses[call][i] != 0xF0)
            {
                EXPECT_EQ(g_tap.statusPerCall[call][i], statuses[call][i]) << call << "/" << i;
            }
        }
    }

    ASSERT_EQ(sink.left.size(), 2048u);
    for (size_t i = 0; i < sink.left.size(); ++i)
    {
        // Exact zeros are expected, with no tolerance. ASSERT ends the test at the first bad
        // sample instead of reporting thousands.
        ASSERT_EQ(sink.left[i], 0.0f) << i;
        ASSERT_EQ(sink.right[i], 0.0f) << i;
    }
}

TEST_F(InstrumentEvents, ABlockWithoutEventsGetsNoCall)
{
    RenderRequest request;
    request.frames = 5 * 512;
    CMemorySink sink;
    ASSERT_TRUE(render(host, {noteOn(2100, 0, 60, 100)}, request, CSilence(), sink).ok);
    // Five blocks are rendered but one call is made: frame 2100 lies in the fifth, which starts at
    // 4 * 512 = 2048, at offset 52.
    EXPECT_EQ(g_tap.deltaFramesPerCall, (std::vector<std::vector<VstInt32>>{{52}}));
    EXPECT_EQ(host.sentEvents().at(0).blockStart, 2048);
}
} // namespace
