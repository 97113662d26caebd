// Host events and the VstEvents blocks built from them, read back by raw offsets as a plug-in
// compiled elsewhere would read them.
#include "EventBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct DataLengthCase
{
    uint8_t status;
    // Length after the status byte; -1 stands for a first byte that fixes no length.
    int dataBytes;
};

class MidiDataLength : public ::testing::TestWithParam<DataLengthCase>
{
};

TEST_P(MidiDataLength, FollowsTheStatusByte)
{
    EXPECT_EQ(midiDataLength(GetParam().status), GetParam().dataBytes);
}

// The cases sit at the edges of the ranges: 0x7F is the last data byte and 0x80 the first status.
// Channel messages carry two data bytes, except those from 0xC0 to 0xDF, which carry one. From
// 0xF0 up the length goes by the single status: 0xF2 has two, 0xF1 and 0xF3 one, 0xF6 none, while
// 0xF0, 0xF7 and 0xFF give -1.
INSTANTIATE_TEST_SUITE_P(Statuses, MidiDataLength,
                         ::testing::Values(DataLengthCase{0x00, -1}, DataLengthCase{0x7F, -1},
                                           DataLengthCase{0x80, 2}, DataLengthCase{0x9F, 2},
                                           DataLengthCase{0xA3, 2}, DataLengthCase{0xB0, 2},
                                           DataLengthCase{0xC5, 1}, DataLengthCase{0xD0, 1},
                                           DataLengthCase{0xEF, 2}, DataLengthCase{0xF0, -1},
                                           DataLengthCase{0xF1, 1}, DataLengthCase{0xF2, 2},
                                           DataLengthCase{0xF3, 1}, DataLengthCase{0xF6, 0},
                                           DataLengthCase{0xF7, -1}, DataLengthCase{0xF8, 0},
                                           DataLengthCase{0xFE, 0}, DataLengthCase{0xFF, -1}));

struct BuiltEventCase
{
    const char *name;
    HostEvent event;
    // The whole message with its status byte. The vectors are compared by length too, so a message
    // with a stray extra byte fails.
    std::vector<uint8_t> bytes;
};

class HostEventBuilders : public ::testing::TestWithParam<BuiltEventCase>
{
};

TEST_P(HostEventBuilders, MakeTheMessage)
{
    EXPECT_FALSE(GetParam().event.isSysex);
    EXPECT_EQ(GetParam().event.frame, 77);
    EXPECT_EQ(GetParam().event.bytes, GetParam().bytes);
}

// Passed with a length of 4 to the midiMessage that takes an array, which must drop the last byte.
const uint8_t kFourBytes[] = {0x90, 1, 2, 3};

// Numbers out of range are masked, not clamped: channel 17 becomes 17 & 15 = 1 and gives status
// 0x91, key 200 becomes 200 - 128 = 72, velocity 130 becomes 2. The other midiMessage cases show
// trimming by status: 0xC2 keeps one data byte, 0xF8 none, and 0x40, which is no status, stays
// alone.
INSTANTIATE_TEST_SUITE_P(
    Messages, HostEventBuilders,
    ::testing::Values(BuiltEventCase{"NoteOn", noteOn(77, 3, 60, 100), {0x93, 60, 100}},
                      BuiltEventCase{"NoteOff", noteOff(77, 15, 61, 9), {0x8F, 61, 9}},
                      BuiltEventCase{"ChannelMasked", noteOn(77, 17, 200, 130), {0x91, 72, 2}},
                      BuiltEventCase{"Controller", controller(77, 0, 7, 127), {0xB0, 7, 127}},
                      BuiltEventCase{"ProgramChangeIsTwoBytes", midiMessage(77, 0xC2, 5, 6), {0xC2, 5}},
                      BuiltEventCase{"ClockIsOneByte", midiMessage(77, 0xF8, 5, 6), {0xF8}},
                      BuiltEventCase{"DataByteAlone", midiMessage(77, 0x40, 5, 6), {0x40}},
                      BuiltEventCase{"AtMostThreeBytes", midiMessage(77, kFourBytes, 4), {0x90, 1, 2}}),
    [](const ::testing::TestParamInfo<BuiltEventCase> &info) { return std::string(info.param.name); });

TEST(HostEventOrder, SortingKeepsTheOrderOfEventsAtOneFrame)
{
    // Keys 1, 3 and 5 share frame 50 and mark the order they came in. A sort that is not stable
    // could swap them, which in a real list could put a note-off ahead of its note-on.
    std::vector<HostEvent> events = {noteOn(50, 0, 1, 1), noteOn(10, 0, 2, 1), noteOn(50, 0, 3, 1),
                                     noteOn(0, 0, 4, 1), noteOn(50, 0, 5, 1)};
    sortByFrame(events);
    std::vector<int> keys;
    for (const HostEvent &event : events)
        keys.push_back(event.bytes[1]);
    EXPECT_EQ(keys, (std::vector<int>{4, 2, 1, 3, 5}));
}

// Reads the block the way the platform lays it out: count at 0, pointers from 8 (from 16 in a
// 64-bit process, after the pointer-sized reserved field).
std::vector<const VstEvent *> rawPointers(const VstEvents *block)
{
    // With 4-byte pointers the count and the reserved field take 4 + 4 = 8 bytes. With 8-byte
    // pointers the reserved field is aligned to 8, so four bytes of padding follow the count: 4 +
    // 4 + 8 = 16.
    const size_t pointersAt = sizeof(void *) == 8 ? 16 : 8;
    VstInt32 count;
    std::memcpy(&count, block, sizeof(count));
    std::vector<const VstEvent *> pointers(count);
    // Copies the pointers, not the records behind them, so the block has to outlive the result and
    // must not be reassigned while it is in use.
    std::memcpy(pointers.data(), reinterpret_cast<const char *>(block) + pointersAt, count * sizeof(void *));
    return pointers;
}

TEST(EventBlock, EmptyBlockHasNoEvents)
{
    CEventBlock block;
    // A null array is allowed with a count of 0. events() must still give a readable header then,
    // since it is dereferenced below.
    block.assign(nullptr, 0, 0);
    EXPECT_EQ(block.events()->numEvents, 0);
    EXPECT_EQ(block.events()->reserved, 0);
    EXPECT_TRUE(readEventBlock(block.events()).empty());
}

TEST(EventBlock, MidiRecordsAreFilledAsHostsFillThem)
{
    // The last event is the earliest in time. It must stay last, because assign keeps the order it
    // is given and leaves sorting to sortByFrame.
    std::vector<HostEvent> events = {noteOn(1030, 2, 60, 100), noteOff(1100, 2, 60, 33),
                                     midiMessage(1024, 0xC0, 9)};
    CEventBlock block;
    block.assign(events.data(), events.size(), 1024);
    std::vector<const VstEvent *> pointers = rawPointers(block.events());
    ASSERT_EQ(pointers.size(), 3u);
    // Frame less block start: 1030 - 1024 = 6, 1100 - 1024 = 76, 1024 - 1024 = 0.
    const VstInt32 deltas[] = {6, 76, 0};
    for (size_t i = 0; i < pointers.size(); ++i)
    {
        const VstMidiEvent *midi = reinterpret_cast<const VstMidiEvent *>(pointers[i]);
        EXPECT_EQ(midi->type, kVstMidiType);
        // The MIDI record holds no pointers, so its size is 32 in 32-bit and 64-bit processes
        // alike.
        EXPECT_EQ(midi->byteSize, 32);
        EXPECT_EQ(midi->deltaFrames, deltas[i]);
        EXPECT_EQ(midi->flags, 0);
        EXPECT_EQ(midi->noteLength, 0);
        EXPECT_EQ(midi->noteOffset, 0);
        EXPECT_EQ(midi->detune, 0);
        EXPECT_EQ(midi->midiData[3], 0) << "the fourth byte is always 0";
        // midiData is an array of plain char. Where char is signed, 0x92 would read as a negative
        // number and never equal the uint8_t beside it, hence the cast.
        for (size_t b = 0; b < events[i].bytes.size(); ++b)
            EXPECT_EQ((uint8_t)midi->midiData[b], events[i].bytes[b]) << "event " << i << " byte " << b;
    }
    // The velocity of a note-off, here 33, is repeated in its own field. A note-on leaves that
    // field 0, whatever its velocity.
    EXPECT_EQ(reinterpret_cast<const VstMidiEvent *>(pointers[0])->noteOffVelocity, 0);
    EXPECT_EQ(reinterpret_cast<const VstMidiEvent *>(pointers[1])->noteOffVelocity, 33);
    EXPECT_EQ((uint8_t)reinterpret_cast<const VstMidiEvent *>(pointers[2])->midiData[2], 0)
        << "a two-byte message leaves the third byte clear";
}

TEST(EventBlock, SysexRecordsPointAtTheirOwnCopyOfTheDump)
{
    std::vector<uint8_t> dump = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    std::vector<HostEvent> events = {sysexMessage(5, dump), noteOn(5, 0, 1, 1), sysexMessage(9, {0xF0, 0xF7})};
    CEventBlock block;
    block.assign(events.data(), events.size(), 0);
    events.clear();  // the block must not point into the caller's events
    std::vector<const VstEvent *> pointers = rawPointers(block.events());
    ASSERT_EQ(pointers.size(), 3u);
    const VstMidiSysexEvent *first = reinterpret_cast<const VstMidiSysexEvent *>(pointers[0]);
    const VstMidiSysexEvent *last = reinterpret_cast<const VstMidiSysexEvent *>(pointers[2]);
    EXPECT_EQ(first->type, kVstSysExType);
    // Five 4-byte fields come first, then three of pointer size: 20 + 12 = 32 bytes. In a 64-bit
    // process four bytes of padding align the second group: 20 + 4 + 24 = 48.
    EXPECT_EQ(first->byteSize, sizeof(void *) == 8 ? 48 : 32);
    EXPECT_EQ(first->deltaFrames, 5);
    // Stops the test on a wrong length, since the next check reads six bytes through the raw
    // pointer.
    ASSERT_EQ(first->dumpBytes, 6);
    EXPECT_EQ(std::vector<uint8_t>(first->sysexDump, first->sysexDump + 6), dump);
    EXPECT_EQ(first->resvd1, 0);
    EXPECT_EQ(first->resvd2, 0);
    // A MIDI record between two dumps shows that records of different kinds and sizes can follow
    // each other in one block.
    EXPECT_EQ(pointers[1]->type, kVstMidiType);
    ASSERT_EQ(last->dumpBytes, 2);
    EXPECT_EQ((uint8_t)last->sysexDump[0], 0xF0);
    EXPECT_EQ((uint8_t)last->sysexDump[1], 0xF7);
}

// Far more events than the record's declared two pointers; every one must be distinct and in
// the order given.
TEST(EventBlock, HoldsAsManyPointersAsEvents)
{
    std::vector<HostEvent> events;
    // Every seventh event is a dump, 100 of the 700. The controllers carry their index in their
    // data bytes, so none repeats another: i = 300 gives number 300 % 128 = 44 and value 300 / 128
    // = 2.
    for (int i = 0; i < 700; ++i)
        events.push_back(i % 7 == 3 ? sysexMessage(i, {0xF0, (uint8_t)(i & 0x7F), 0xF7})
                                    : controller(i, i % 16, i % 128, (i / 128) & 0x7F));
    CEventBlock block;
    block.assign(events.data(), events.size(), 0);
    std::vector<const VstEvent *> pointers = rawPointers(block.events());
    ASSERT_EQ(pointers.size(), events.size());
    std::vector<SentEvent> read = readEventBlock(block.events());
    ASSERT_EQ(read.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        // The block starts at 0 and event i lies at frame i, so a pointer that is repeated or out
        // of place shows a wrong offset.
        ASSERT_EQ(pointers[i]->deltaFrames, (VstInt32)i);
        ASSERT_EQ(read[i].isSysex, events[i].isSysex);
        std::vector<uint8_t> expected = events[i].bytes;
        // A MIDI record does not store how long its message is, so a shorter one would read back
        // filled with zeros to three bytes. A dump has its own length and is compared as it is.
        if (!expected.empty() && !events[i].isSysex)
            expected.resize(3, 0);
        ASSERT_EQ(read[i].bytes, expected) << "event " << i;
    }
}

TEST(EventBlock, ReassigningReplacesTheBlock)
{
    // Ten events and then one: a count or pointers left from the first call would show in the size
    // read back.
    std::vector<HostEvent> many(10, noteOn(3, 0, 60, 1));
    std::vector<HostEvent> one = {noteOff(600, 0, 60)};
    CEventBlock block;
    block.assign(many.data(), many.size(), 0);
    block.assign(one.data(), one.size(), 512);
    std::vector<SentEvent> read = readEventBlock(block.events());
    ASSERT_EQ(read.size(), 1u);
    // 600 - 512 = 88, so the offset is taken from the start given in the second call.
    EXPECT_EQ(read[0].deltaFrames, 88);
    EXPECT_EQ(read[0].bytes[0], 0x80);
}

struct DeltaCase
{
    // Positions in the whole render, 64 bits wide, while the offset a plug-in gets has 32.
    int64_t frame, blockStart;
    VstInt32 delta;
};

class DeltaFrames : public ::testing::TestWithParam<DeltaCase>
{
};

TEST_P(DeltaFrames, AreTheOffsetIntoTheBlock)
{
    EXPECT_EQ(deltaFramesIn(GetParam().frame, GetParam().blockStart), GetParam().delta);
}

// The difference is held between 0 and 0x7FFFFFFF: frame 5 in a block from 10 gives 0, not -5, and
// 2^40 from 0 gives the largest value. It must be taken in 64 bits before it is narrowed, so that
// 2^40 + 7 less 2^40 gives 7.
INSTANTIATE_TEST_SUITE_P(Offsets, DeltaFrames,
                         ::testing::Values(DeltaCase{1000, 512, 488}, DeltaCase{512, 512, 0},
                                           DeltaCase{0, 0, 0}, DeltaCase{5, 10, 0},
                                           DeltaCase{-3, 0, 0},
                                           DeltaCase{(1ll << 40) + 7, 1ll << 40, 7},
                                           DeltaCase{1ll << 40, 0, 0x7FFFFFFF}));
} // namespace
