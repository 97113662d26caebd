// Our declarations of the machine object against a machine built with MSVC's binary
// interface: every call we make through CMachineInterface reaches the right method with its
// arguments intact, and its results and data members read back as the machine wrote them.
#include "AbiMachineFixture.h"
#include "RawCall.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace abimachine;

namespace
{
// Feeds the machine's Init. It copies the four bytes of value whatever length is asked for, so the
// test checks lastBytes as well.
class TestInput : public CMachineDataInput
{
public:
    int calls = 0;
    int lastBytes = 0;
    // All four bytes differ, so a lost or swapped byte shows in what the machine read.
    int32_t value = 0x12345678;

    void Read(void *pbuf, int numbytes) override
    {
        ++calls;
        lastBytes = numbytes;
        std::memcpy(pbuf, &value, sizeof value);
    }
};

// Appends each write, so the test sees the complete stream however many calls the machine splits
// it into.
class TestOutput : public CMachineDataOutput
{
public:
    std::vector<unsigned char> bytes;

    void Write(void *pbuf, int numbytes) override
    {
        const unsigned char *data = static_cast<const unsigned char *>(pbuf);
        bytes.insert(bytes.end(), data, data + numbytes);
    }
};

// A table slot called by hand, with what our declaration of its method says about it.
struct SlotCase
{
    // The slot number comes from the machine's side and the declared values from our header, so
    // comparing them finds a method declared out of order. args holds the arguments as the 32-bit
    // words that go on the stack.
    const char *name;
    int slot;
    int declaredSlot;
    int declaredBytes;
    std::vector<uint32_t> args;
};

// Works out the declared slot and stack size from the member pointer itself, so a change in
// CMachineInterface reaches the comparison without an edit here.
template <class Member>
SlotCase slotCase(const char *name, int slot, Member member, std::vector<uint32_t> args)
{
    return {name, slot, declaredSlot(member), declaredStackBytes(member), std::move(args)};
}

// Only words take two bytes in the packed blocks; notes, switches and bytes take one.
int parameterBytes(const CMachineParameter *parameter)
{
    return parameter->Type == pt_word ? 2 : 1;
}

// Writes a value into the packed blocks as the host does before a Tick: globals one after
// another, then one run of track values per track.
void writeParameter(CMachineInterface *machine, const CMachineInfo *info, int index, int track,
                    int value)
{
    // The index runs over the globals first and then over the track parameters. The globals here
    // are a byte and a word, the track parameters two single bytes. Index 3 on track 2 gives first
    // = 2, offset = 1 and trackBytes = 2, so it lands at 1 + 2 * 2 = 5 in the track block.
    bool global = index < info->numGlobalParameters;
    int first = global ? 0 : info->numGlobalParameters;
    int last = info->numGlobalParameters + (global ? 0 : info->numTrackParameters);
    int offset = 0;
    int trackBytes = 0;
    for (int i = first; i < last; ++i) {
        // offset adds up just the parameters ahead of the wanted one, while trackBytes goes on to
        // the end of the group, as it is the distance from one track to the next.
        if (i < index)
            offset += parameterBytes(info->Parameters[i]);
        trackBytes += parameterBytes(info->Parameters[i]);
    }
    // Globals and tracks are separate blocks, so offsets in the track block start again at 0.
    void *values = global ? machine->GlobalVals : machine->TrackVals;
    unsigned char *block = static_cast<unsigned char *>(values);
    block += offset + (global ? 0 : track * trackBytes);
    // The low byte goes first, so 0x1234 is stored as 0x34, 0x12. Writing single bytes also copes
    // with a word at an odd address, such as the second global at offset 1.
    for (int b = 0; b < parameterBytes(info->Parameters[index]); ++b)
        block[b] = static_cast<unsigned char>(value >> (8 * b));
}
} // namespace

class MachineAbiTest : public AbiMachineFixture
{
protected:
    // Sums the counters of all slots. Next to the counter of one slot, it tells whether some other
    // method ran as well.
    int totalCalls() const
    {
        int total = 0;
        for (int count : seen().calls)
            total += count;
        return total;
    }
};

TEST_F(MachineAbiTest, InfoRecordReadsAsTheMachineWroteIt)
{
    // The record belongs to the library, not to a machine, and is read through our struct
    // declaration. A wrong field size or order would shift the fields after it.
    const CMachineInfo *info = getInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Type, MT_GENERATOR);
    EXPECT_EQ(info->Version, kMachineVersion);
    EXPECT_EQ(info->Flags, MIF_MONO_TO_STEREO);
    EXPECT_EQ(info->minTracks, kMinTracks);
    EXPECT_EQ(info->maxTracks, kMaxTracks);
    EXPECT_STREQ(info->Name, "ABI Recorder");
    EXPECT_STREQ(info->ShortName, "AbiRec");
    EXPECT_STREQ(info->Author, "Quarnel tests");
    EXPECT_STREQ(info->Commands, "Get wave\nGet oscillator table\nSet interface extension\n"
                                 "Get stereo input\nGet mono input\nGet envelope point\n"
                                 "Set event handler");
    EXPECT_EQ(info->pLI, nullptr);
}

TEST_F(MachineAbiTest, ParameterAndAttributeRecordsReadAsTheMachineWroteThem)
{
    // The order is that of info->Parameters: two globals, then two track parameters. For each, the
    // "no value" mark lies outside the range from minimum to maximum.
    const CMachineParameter expected[] = {
        {pt_byte, "Level", "Output level", 0, 0xFE, 0xFF, MPF_STATE, 0x80},
        {pt_word, "Cutoff", "Filter cutoff", 0, 0xFFFE, 0xFFFF, MPF_STATE, 0x1234},
        {pt_note, "Note", "Note to play", NOTE_MIN, NOTE_MAX, NOTE_NO, 0, 0},
        {pt_switch, "Gate", "Gate on or off", SWITCH_OFF, SWITCH_ON, SWITCH_NO, 0, 0},
    };
    const CMachineAttribute expectedAttributes[] = {
        {"Attack", 0, 1000, 10}, {"Release", 1, 5000, 250}, {"Depth", -100, 100, -7}};
    const CMachineInfo *info = getInfo();
    // The loops below index with our constants, so a count that differs has to stop the test
    // before they read past an array.
    ASSERT_EQ(info->numGlobalParameters, kGlobalParameters);
    ASSERT_EQ(info->numTrackParameters, kTrackParameters);
    ASSERT_EQ(info->numAttributes, kAttributes);
    for (int i = 0; i < kGlobalParameters + kTrackParameters; ++i) {
        SCOPED_TRACE(expected[i].Name);
        const CMachineParameter *p = info->Parameters[i];
        EXPECT_EQ(p->Type, expected[i].Type);
        // Strings are compared by content, because the two sides keep their own copies at
        // different addresses.
        EXPECT_STREQ(p->Name, expected[i].Name);
        EXPECT_STREQ(p->Description, expected[i].Description);
        EXPECT_EQ(p->MinValue, expected[i].MinValue);
        EXPECT_EQ(p->MaxValue, expected[i].MaxValue);
        EXPECT_EQ(p->NoValue, expected[i].NoValue);
        EXPECT_EQ(p->Flags, expected[i].Flags);
        EXPECT_EQ(p->DefValue, expected[i].DefValue);
    }
    for (int i = 0; i < kAttributes; ++i) {
        SCOPED_TRACE(expectedAttributes[i].Name);
        const CMachineAttribute *a = info->Attributes[i];
        EXPECT_STREQ(a->Name, expectedAttributes[i].Name);
        EXPECT_EQ(a->MinValue, expectedAttributes[i].MinValue);
        EXPECT_EQ(a->MaxValue, expectedAttributes[i].MaxValue);
        EXPECT_EQ(a->DefValue, expectedAttributes[i].DefValue);
    }
}

TEST_F(MachineAbiTest, BothCompilersLayTheRecordOutAlike)
{
    // The other tests read the machine's notes through this struct. If the sizes differ, their
    // failures may only be a result of this one.
    EXPECT_EQ(record().size, static_cast<int32_t>(sizeof(Record)));
}

TEST_F(MachineAbiTest, StaticsOfTheDllAreInitialisedAtLoad)
{
    // The library fills this value while it is loading, so a match shows that its static
    // initialisation has run.
    EXPECT_EQ(record().loadProcessId, static_cast<int32_t>(GetCurrentProcessId()));
}

TEST_F(MachineAbiTest, DataMembersSitWhereTheMachineKeepsThem)
{
    // The machine noted its own address and those of its value blocks. Reading the same pointers
    // through our declaration proves that the members sit at the same offsets.
    EXPECT_EQ(seen().self, machine);
    EXPECT_EQ(machine->GlobalVals, seen().globalVals);
    EXPECT_EQ(machine->TrackVals, seen().trackVals);
    EXPECT_EQ(machine->AttrVals, seen().attrVals);

    // The fixture sets pMasterInfo and pCB after the constructor has returned, so the machine can
    // report them only from a later call such as this one.
    machine->Init(nullptr);
    EXPECT_EQ(seen().calls[SlotInit], 1);
    EXPECT_EQ(seen().masterInfo, &master);
    EXPECT_EQ(seen().callbacks, &callbacks);
    EXPECT_EQ(seen().samplesPerSec, master.SamplesPerSec);
    EXPECT_EQ(seen().ticksPerSec, master.TicksPerSec);
    EXPECT_EQ(seen().initInput, nullptr);
    // With no stream there is nothing to read, and the value stays 0.
    EXPECT_EQ(seen().initRead, 0);
}

TEST_F(MachineAbiTest, InitAndSaveUseTheStreamsTheyAreGiven)
{
    TestInput input;
    // Here the machine calls back into an object of ours, so this tests the method table of
    // CMachineDataInput as seen from the other compiler.
    machine->Init(&input);
    EXPECT_EQ(seen().initInput, &input);
    EXPECT_EQ(input.calls, 1);
    EXPECT_EQ(input.lastBytes, 4);
    EXPECT_EQ(seen().initRead, input.value);

    TestOutput output;
    machine->Save(&output);
    EXPECT_EQ(seen().saveOutput, &output);
    int32_t marker = 0;
    // The size is checked fatally, since the copy below reads that many bytes from the vector.
    ASSERT_EQ(output.bytes.size(), sizeof marker);
    std::memcpy(&marker, output.bytes.data(), sizeof marker);
    EXPECT_EQ(marker, kSaveMarker);
}

TEST_F(MachineAbiTest, TickSeesTheValuesWrittenBeforeIt)
{
    // One Tick's worth of input. All values are written before each Tick, and each differs from
    // its value in the row before, so a value left over from the last Tick shows.
    struct Row
    {
        int level;
        int cutoff;
        int tracks[3][2]; // note, gate
    };
    // A word above 255 shows a lost high byte; 0xFF values are the "no value" marks.
    const Row rows[] = {
        {0x80, 0x1234, {{NOTE_MIN, SWITCH_ON}, {0x45, SWITCH_OFF}, {NOTE_MAX, SWITCH_NO}}},
        {0xFF, 0xFFFF, {{NOTE_NO, SWITCH_NO}, {NOTE_OFF, SWITCH_ON}, {0x12, SWITCH_OFF}}},
        {0x01, 0xABCD, {{0x9C, SWITCH_OFF}, {0x01, SWITCH_NO}, {NOTE_OFF, SWITCH_ON}}},
    };
    const CMachineInfo *info = getInfo();
    // The track block is filled for three tracks, so the machine must know about them before the
    // first Tick.
    machine->SetNumTracks(3);
    for (const Row &row : rows) {
        writeParameter(machine, info, 0, 0, row.level);
        writeParameter(machine, info, 1, 0, row.cutoff);
        // Track parameters are numbered on from the globals, hence kGlobalParameters + p: note is
        // index 2 and gate index 3.
        for (int t = 0; t < 3; ++t)
            for (int p = 0; p < 2; ++p)
                writeParameter(machine, info, kGlobalParameters + p, t, row.tracks[t][p]);
        machine->Tick();
    }
    // The machine keeps a copy per Tick, so the rows are compared afterwards. The count must be
    // right first, or the loop reads entries no Tick has filled.
    ASSERT_EQ(seen().ticks, 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TickValues &values = seen().tickValues[k];
        EXPECT_EQ(values.globals[0], rows[k].level);
        EXPECT_EQ(values.globals[1], rows[k].cutoff);
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(values.tracks[t][0], rows[k].tracks[t][0]) << "track " << t;
            EXPECT_EQ(values.tracks[t][1], rows[k].tracks[t][1]) << "track " << t;
        }
    }
}

TEST_F(MachineAbiTest, WorkGetsItsArgumentsAndItsResultComesBack)
{
    struct Case
    {
        int numsamples;
        int mode;
        bool expected;
    };
    // The two modes that write must answer true and the other two false, so both results are seen.
    // The lengths go down to a call with no samples.
    const Case cases[] = {{256, WM_WRITE, true}, {1, WM_READWRITE, true}, {17, WM_READ, false},
                          {0, WM_NOIO, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.numsamples << " samples, mode " << c.mode);
        // Every sample starts at -1, with four to spare beyond the longest block, so a write past
        // the requested length shows.
        std::vector<float> buffer(MAX_BUFFER_LENGTH + 4, -1.0f);
        EXPECT_EQ(machine->Work(buffer.data(), c.numsamples, c.mode), c.expected);
        EXPECT_EQ(seen().workSamples, buffer.data());
        EXPECT_EQ(seen().workNumSamples, c.numsamples);
        EXPECT_EQ(seen().workMode, c.mode);
        // The machine writes 1000 + i in each mode. For 17 samples the last one is 1016 at index
        // 16, and index 17 must still hold -1.
        for (int i = 0; i < static_cast<int>(buffer.size()); ++i)
            ASSERT_EQ(buffer[i], i < c.numsamples ? 1000.0f + i : -1.0f) << "sample " << i;
    }
}

TEST_F(MachineAbiTest, WorkMonoToStereoGetsItsArgumentsAndItsResultComesBack)
{
    struct Case
    {
        int numsamples;
        int mode;
        bool expected;
    };
    const Case cases[] = {{256, WM_WRITE, true}, {3, WM_READWRITE, true}, {64, WM_NOIO, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.numsamples << " samples, mode " << c.mode);
        std::vector<float> in(MAX_BUFFER_LENGTH);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * static_cast<float>(i);
        // The output is interleaved and needs two values per sample; the four extra ones catch an
        // overrun.
        std::vector<float> out(2 * MAX_BUFFER_LENGTH + 4, 99.0f);
        bool result = machine->WorkMonoToStereo(in.data(), out.data(), c.numsamples, c.mode);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(seen().stereoIn, in.data());
        EXPECT_EQ(seen().stereoOut, out.data());
        EXPECT_EQ(seen().stereoNumSamples, c.numsamples);
        EXPECT_EQ(seen().stereoMode, c.mode);
        // The machine copies its input to the left and writes -(i + 1) to the right. For three
        // samples the output is 0, -1, 0.5, -2, 1, -3. Swapped buffers or channels cannot give
        // that.
        for (int i = 0; i < c.numsamples; ++i) {
            ASSERT_EQ(out[2 * i], in[i]) << "left " << i;
            ASSERT_EQ(out[2 * i + 1], -static_cast<float>(i + 1)) << "right " << i;
        }
        // The first value after the block must be untouched: for three samples that is index 6.
        EXPECT_EQ(out[2 * c.numsamples], 99.0f);
    }
}

TEST_F(MachineAbiTest, AttributesChangedSeesTheValuesWrittenBeforeIt)
{
    // The first row holds the attributes' defaults. The other two take each attribute to both ends
    // of its range, negative ones included.
    const int rows[][kAttributes] = {{10, 250, -7}, {1000, 1, 100}, {0, 5000, -100}};
    for (const auto &row : rows) {
        for (int i = 0; i < kAttributes; ++i)
            machine->AttrVals[i] = row[i];
        // The machine learns of new values only through this call. They go directly into its
        // AttrVals array, so the order of writing and calling matters.
        machine->AttributesChanged();
        for (int i = 0; i < kAttributes; ++i)
            EXPECT_EQ(seen().attributes[i], row[i]) << "attribute " << i;
    }
    EXPECT_EQ(seen().calls[SlotAttributesChanged], 3);
}

TEST_F(MachineAbiTest, PlainCallsDeliverTheirArguments)
{
    // None of these numbers is one of the host service commands, so the machine just notes them.
    // The negative one shows that the sign survives.
    for (int command : {99, -1, 123456}) {
        machine->Command(command);
        EXPECT_EQ(seen().command, command);
    }
    for (int tracks : {4, 0, 1}) {
        machine->SetNumTracks(tracks);
        EXPECT_EQ(seen().numTracks, tracks);
    }
    // Three different values, so that swapped arguments show.
    machine->MidiNote(15, 0x3C, 0x7F);
    EXPECT_EQ(seen().midi[0], 15);
    EXPECT_EQ(seen().midi[1], 0x3C);
    EXPECT_EQ(seen().midi[2], 0x7F);
    // The top bit is set, which shows that the value stays unsigned and complete.
    machine->Event(0xDEADBEEF);
    EXPECT_EQ(seen().event, 0xDEADBEEFu);
    EXPECT_EQ(machine->GetWaveEnvPlayPos(3), 307);
    EXPECT_EQ(seen().envPlayPosEnv, 3);
    // A null answer alone could come from the wrong method, so the call counter is checked too.
    EXPECT_EQ(machine->GetEnvelopeInfos(), nullptr);
    EXPECT_EQ(seen().calls[SlotGetEnvelopeInfos], 1);
}

TEST_F(MachineAbiTest, BoolResultsComeBackBothWays)
{
    // The same question is answered both ways, with MuteTrack in between. Track 1 then shows that
    // the track number counts and not just the fact of muting.
    EXPECT_FALSE(machine->IsTrackMuted(2));
    machine->MuteTrack(2);
    EXPECT_TRUE(machine->IsTrackMuted(2));
    EXPECT_FALSE(machine->IsTrackMuted(1));

    // Here a float follows two integers on the stack. 0.75 and -0.25 are exact in binary, so the
    // comparison needs no tolerance.
    EXPECT_TRUE(machine->PlayWave(12, 0x41, 0.75f));
    EXPECT_EQ(seen().playWave, 12);
    EXPECT_EQ(seen().playNote, 0x41);
    EXPECT_EQ(seen().playVolume, 0.75f);
    EXPECT_FALSE(machine->PlayWave(1, 2, -0.25f));
    EXPECT_EQ(seen().playVolume, -0.25f);
}

TEST_F(MachineAbiTest, DescribeValueBuildsTextFromBothArguments)
{
    struct Case
    {
        int param;
        int value;
        const char *expected; // null: the machine answers null
    };
    // 65534 shows that the value is not cut to a signed 16-bit number, and -5 that its sign is
    // kept. Parameter -1 is the one to which the machine answers null.
    const Case cases[] = {{0, 128, "p0=128"}, {3, 1, "p3=1"}, {1, 65534, "p1=65534"},
                          {2, -5, "p2=-5"}, {-1, 7, nullptr}};
    for (const Case &c : cases) {
        // The text belongs to the machine, so it is compared before the next call and not freed
        // here.
        const char *text = machine->DescribeValue(c.param, c.value);
        EXPECT_EQ(seen().describeParam, c.param);
        EXPECT_EQ(seen().describeValue, c.value);
        if (c.expected)
            EXPECT_STREQ(text, c.expected);
        else
            EXPECT_EQ(text, nullptr);
    }
}

// Each slot called by hand as MSVC code calls it: the machine method we declare there is the
// one that runs, and it pops exactly what our declaration pushes.
TEST_F(MachineAbiTest, EverySlotRunsItsMethodAndPopsWhatWePush)
{
    std::vector<float> mono(64);
    // Stereo output needs two floats per sample, so the 64 samples of WorkMonoToStereo take 128.
    std::vector<float> stereo(128);
    // Init and Save get null streams. Pointers and floats go in as their raw 32 bits, since
    // callSlot pushes plain words and knows nothing of the types.
    const std::vector<SlotCase> cases = {
        slotCase("Init", SlotInit, &CMachineInterface::Init, {0}),
        slotCase("Tick", SlotTick, &CMachineInterface::Tick, {}),
        slotCase("Work", SlotWork, &CMachineInterface::Work, {rawBits(mono.data()), 64, WM_WRITE}),
        slotCase("WorkMonoToStereo", SlotWorkMonoToStereo, &CMachineInterface::WorkMonoToStereo,
                 {rawBits(mono.data()), rawBits(stereo.data()), 64, WM_WRITE}),
        slotCase("Stop", SlotStop, &CMachineInterface::Stop, {}),
        slotCase("Save", SlotSave, &CMachineInterface::Save, {0}),
        slotCase("AttributesChanged", SlotAttributesChanged, &CMachineInterface::AttributesChanged,
                 {}),
        slotCase("Command", SlotCommand, &CMachineInterface::Command, {99}),
        slotCase("SetNumTracks", SlotSetNumTracks, &CMachineInterface::SetNumTracks, {2}),
        slotCase("MuteTrack", SlotMuteTrack, &CMachineInterface::MuteTrack, {1}),
        slotCase("IsTrackMuted", SlotIsTrackMuted, &CMachineInterface::IsTrackMuted, {1}),
        slotCase("MidiNote", SlotMidiNote, &CMachineInterface::MidiNote, {1, 2, 3}),
        slotCase("Event", SlotEvent, &CMachineInterface::Event, {4}),
        slotCase("DescribeValue", SlotDescribeValue, &CMachineInterface::DescribeValue, {1, 2}),
        slotCase("GetEnvelopeInfos", SlotGetEnvelopeInfos, &CMachineInterface::GetEnvelopeInfos,
                 {}),
        slotCase("PlayWave", SlotPlayWave, &CMachineInterface::PlayWave, {1, 2, rawBits(0.5f)}),
        slotCase("StopWave", SlotStopWave, &CMachineInterface::StopWave, {}),
        slotCase("GetWaveEnvPlayPos", SlotGetWaveEnvPlayPos, &CMachineInterface::GetWaveEnvPlayPos,
                 {1}),
    };
    // One slot is left out: the destructor would free the machine under the remaining cases, so it
    // has its own test.
    ASSERT_EQ(cases.size(), static_cast<size_t>(SlotCount - 1));
    for (const SlotCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.declaredSlot, c.slot);
        // Counts are compared with those from before the call, as the machine is shared by all
        // cases in the table.
        int before = seen().calls[c.slot];
        int totalBefore = totalCalls();
        // The call goes through the object's method table by number, past the compiler, so our
        // declaration has no part in which method runs.
        RawResult result = callSlot(machine, c.slot, c.args);
        EXPECT_EQ(seen().calls[c.slot], before + 1);
        // The total may rise by just one: a slot that ran its own method and another besides would
        // fail here.
        EXPECT_EQ(totalCalls(), totalBefore + 1);
        // Two independent sizes must agree with what the callee removed: the one from our
        // declaration and the number of words pushed by hand. For PlayWave with three arguments
        // all are 12.
        EXPECT_EQ(result.popped, c.declaredBytes);
        EXPECT_EQ(result.popped, static_cast<int>(c.args.size() * 4));
    }
}

// Calls through our declarations from one call site, many times: the stack pointer there
// stays put only if every callee popped what we pushed.
TEST_F(MachineAbiTest, RepeatedCallsThroughOurDeclarationsKeepTheStack)
{
// This has to be a macro, so that the call is compiled into the loop itself with its own
// arguments. The stack pointer is read before each call, so the last reading shows the drift of
// the kRepeats - 1 calls before it. A callee that left 4 bytes behind would move it by 4 each time
// round.
#define EXPECT_STACK_KEPT(call)                                                                    \
    do {                                                                                           \
        uintptr_t first = 0;                                                                       \
        uintptr_t last = 0;                                                                        \
        for (int i = 0; i < kRepeats; ++i) {                                                       \
            last = stackPointer();                                                                 \
            if (i == 0)                                                                            \
                first = last;                                                                      \
            call;                                                                                  \
        }                                                                                          \
        EXPECT_EQ(last, first) << #call;                                                           \
    } while (0)
    std::vector<float> mono(64);
    std::vector<float> stereo(128);
    // The calls differ in the number and kind of their arguments, from none in Tick to four in
    // WorkMonoToStereo.
    EXPECT_STACK_KEPT(machine->Tick());
    EXPECT_STACK_KEPT(machine->Work(mono.data(), 64, WM_WRITE));
    EXPECT_STACK_KEPT(machine->WorkMonoToStereo(mono.data(), stereo.data(), 64, WM_WRITE));
    EXPECT_STACK_KEPT(machine->Command(99));
    EXPECT_STACK_KEPT(machine->MidiNote(1, 2, 3));
    EXPECT_STACK_KEPT(machine->DescribeValue(1, 2));
    EXPECT_STACK_KEPT(machine->PlayWave(1, 2, 0.5f));
    EXPECT_STACK_KEPT(machine->IsTrackMuted(1));
#undef EXPECT_STACK_KEPT
    // A steady stack says nothing about where the calls went, so two of the counters confirm that
    // the methods ran.
    EXPECT_EQ(seen().calls[SlotTick], kRepeats);
    EXPECT_EQ(seen().calls[SlotPlayWave], kRepeats);
}

TEST_F(MachineAbiTest, DeletingDestructorFreesTheMachineAndReturnsIt)
{
    // The counter belongs to the library and goes on over the machines of earlier tests, so only
    // the difference counts.
    int destroyed = record().destroyed;
    // A second machine is used up first, which leaves the fixture's own for the call by hand.
    CMachineInterface *second = createMachine();
    void *returned = second->deletingDestructor(1);
    // The pointer is compared but not followed, as its object is gone by now.
    EXPECT_EQ(returned, second);
    EXPECT_EQ(record().destroyed, destroyed + 1);
    EXPECT_EQ(record().destroyedSelf, second);

    // The same slot by hand: it takes its one flag argument off the stack.
    RawResult result = callSlot(machine, SlotDestructor, {1});
    // MSVC's deleting destructor returns the object's address in EAX, the same answer our
    // declaration gave above.
    EXPECT_EQ(result.eax, rawBits(machine));
    EXPECT_EQ(result.popped, 4);
    EXPECT_EQ(result.popped, declaredStackBytes(&CMachineInterface::deletingDestructor));
    EXPECT_EQ(declaredSlot(&CMachineInterface::deletingDestructor), SlotDestructor);
    EXPECT_EQ(record().destroyed, destroyed + 2);
    EXPECT_EQ(record().destroyedSelf, machine);
    // The machine is already freed. TearDown skips a null pointer, and without this it would
    // destroy the same object again.
    machine = nullptr;
}
