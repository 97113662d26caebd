// The host services machines call: what they answer, and the report-once-and-disable path.
#include "CAdapterMDK.h"
#include "OscillatorTables.h"
#include "ProbeMachines.h"
#include "ReportTexts.h"

namespace
{
using namespace probe;

const ReportedService kUnsupported[] = {
    {5, "GetWritePos()"},
    {6, "GetPlayPos()"},
    {11, "ScheduleEvent()"},
    {12, "MidiOut()"},
    {17, "SetNumberOfTracks()"},
    {18, "CreatePattern()"},
    {19, "GetPattern()"},
    {20, "GetPatternName()"},
    {21, "RenamePattern()"},
    {22, "DeletePattern()"},
    {23, "GetPatternData()"},
    {24, "SetPatternData()"},
    {25, "CreateSequence()"},
    {26, "DeleteSequence()"},
    {27, "GetSequenceData()"},
    {28, "SetSequenceData()"},
    {30, "ControlChange__obsolete__()"},
    {31, "ADGetnumChannels()"},
    {32, "ADWrite()"},
    {33, "ADRead()"},
    {35, "ControlChange()"},
    {36, "GetPlayingSequence()"},
    {37, "GetPlayingRow()"},
    {40, "SetEventHandler()"},
    {42, "SetInternalWaveName()"},
    {43, "GetMachineNames()"},
    {44, "CMachine()"},
    {45, "CMachineInfo()"},
    {46, "GetMachineName()"},
    {47, "GetInput()"},
};

class HostCallbacks : public ProbeFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(load(Shape::Mono)); }
    CAdapterCallbacks &callbacks() { return instance.plugin->getCallbacks(); }
};

TEST_F(HostCallbacks, EveryUnsupportedRequestIsReportedOnceAndDisablesTheMachine)
{
    for (const ReportedService &test : kUnsupported)
    {
        SCOPED_TRACE(test.label);
        ASSERT_TRUE(load(Shape::Mono)) << "a reload clears the report";
        instance.plugin->clearPendingMessage();
        selectService(Shape::Mono, test.position);
        StereoBuffers buffers(64, 0.5f);
        processReplacing(buffers, 64);
        EXPECT_EQ(std::string(instance.plugin->getPendingMessage()), unsupportedText(test.label));
        EXPECT_FALSE(instance.plugin->isRunning());
        EXPECT_TRUE(instance.plugin->isLoaded()) << "the machine stays loaded";

        log.clear();
        StereoBuffers after(64, 0.5f, 0.75f);
        processReplacing(after, 64);
        EXPECT_EQ(log.count(probeId(Shape::Mono), EvWork), 0) << "a disabled machine is not run";
        EXPECT_EQ(after.output[0][3], kInstrument ? 0.0f : 0.5f);
        void *chunk = nullptr;
        EXPECT_GT(instance.host.dispatch(effGetChunk, 0, 0, &chunk), 0) << "its project is kept";
        EXPECT_EQ(instance.host.dispatch(effVendorSpecific, 101), 0) << "the host hears it does not run";

        instance.plugin->clearPendingMessage();
        callbacks().GetPlayPos();
        callbacks().MidiOut(0, 0x90);
        EXPECT_STREQ(instance.plugin->getPendingMessage(), "") << "only the first request is reported";
    }
}

TEST_F(HostCallbacks, SupportedRequestsNeverDisable)
{
    for (int position : {0, 1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 29, 34, 38, 39, 41})
    {
        SCOPED_TRACE(position);
        ASSERT_TRUE(load(Shape::Mono));
        instance.plugin->clearPendingMessage();
        selectService(Shape::Mono, position);
        StereoBuffers buffers(64);
        for (int block = 0; block < 3; ++block)
            processReplacing(buffers, 64);
        EXPECT_TRUE(instance.plugin->isRunning());
        // SetnumOutputChannels(2) moves the machine to stereo work from the next block on.
        int works = log.count(probeId(Shape::Mono), EvWork) + log.count(probeId(Shape::Mono), EvWorkMonoToStereo);
        EXPECT_EQ(works, 3);
        EXPECT_STREQ(instance.plugin->getPendingMessage(), position == 2 ? "probe message" : "");
    }
}

TEST_F(HostCallbacks, OnlyMinusOneHandsOutTheMdkHelper)
{
    // The return type says wave level, but for -1 the pointer is the MDK helper and must not be
    // read as a wave. The second argument makes no difference.
    const CWaveLevel *helper = callbacks().GetNearestWaveLevel(-1, -1);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(callbacks().GetNearestWaveLevel(-1, 7), helper) << "the same object every time";
    // -2 asks whether the callbacks past position 47 exist: they do not.
    EXPECT_EQ(callbacks().GetNearestWaveLevel(-2, -2), nullptr);
    EXPECT_EQ(callbacks().GetNearestWaveLevel(-5, 0), nullptr);
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}

// Buzz's answers, (0x303B - x * 0x3E39B193) & 0x7FFFFFFF in 32 bits, worked out apart.
TEST_F(HostCallbacks, ANegativeWaveForEnvSizeIsAHostCheckAnsweredAsBuzzAnswers)
{
    const struct
    {
        int wave;
        int answer;
    } cases[] = {{-1, 0x41C67EA8}, {-2, 0x038CCD15}, {-12345, 0x53DC1680}, {-0x8000000, 0x6800303B},
                 {INT32_MIN, 0x303B}};
    instance.plugin->clearPendingMessage();
    for (const auto &test : cases)
        EXPECT_EQ(callbacks().GetEnvSize(test.wave, 0), test.answer) << test.wave;
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
    EXPECT_EQ(callbacks().GetEnvSize(0, 0), 0) << "a wave of 0 or more asks for an envelope: there is none";
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
    EXPECT_TRUE(instance.plugin->isRunning());
}

TEST_F(HostCallbacks, OscillatorTablesForEveryWaveformAndSineOutsideThem)
{
    // Compares pointers, so the machine must get the shared table itself and not a copy.
    for (int waveform = 0; waveform < OSC_TABLE_COUNT; ++waveform)
        EXPECT_EQ(callbacks().GetOscillatorTable(waveform), oscillatorTable(waveform));
    EXPECT_EQ(callbacks().GetOscillatorTable(-1), oscillatorTable(0));
    EXPECT_EQ(callbacks().GetOscillatorTable(6), oscillatorTable(0));
    EXPECT_EQ(callbacks().GetOscillatorTable(1 << 30), oscillatorTable(0));
    const short *sine = callbacks().GetOscillatorTable(0);
    // The peak and the trough lie a quarter and three quarters into a cycle of 2048 samples. The
    // trough is -32767, so the wave is symmetric.
    EXPECT_EQ(sine[512], 32767);
    EXPECT_EQ(sine[1536], -32767);
}

TEST_F(HostCallbacks, ClearingTheAuxBufferClearsItsFirst64Kilobytes)
{
    float *aux = callbacks().GetAuxBuffer();
    ASSERT_EQ(aux, callbacks().GetAuxBuffer());
    aux[0] = 1.0f;
    // 64 KB hold 16384 floats, so index 16383 is the last one cleared and 16384 the first one
    // kept. The write at 65535 shows that the buffer goes on well past the cleared part.
    aux[16383] = 2.0f;
    aux[16384] = 3.0f;
    aux[65535] = 4.0f;
    callbacks().ClearAuxBuffer();
    EXPECT_EQ(aux[0], 0.0f);
    EXPECT_EQ(aux[16383], 0.0f);
    EXPECT_EQ(aux[16384], 3.0f);
    EXPECT_EQ(aux[65535], 4.0f);
}

TEST_F(HostCallbacks, MachineMessagesGoToThePendingSlot)
{
    // Empties the slot first, so the text found below can only be the machine's.
    instance.plugin->clearPendingMessage();
    callbacks().MessageBox("from the machine");
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "from the machine");
    // A message is no failed request, so the machine keeps running.
    EXPECT_TRUE(instance.plugin->isRunning());
}
} // namespace
