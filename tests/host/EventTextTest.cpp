// Events written on the command line.
#include "EventText.h"

#include <gtest/gtest.h>

namespace
{
struct TextEvent
{
    int64_t frame;
    std::vector<uint8_t> bytes;
    bool sysex;
};

struct GoodTextCase
{
    const char *name;
    // Items separated by commas, each a decimal frame, a colon and hex bytes separated by spaces.
    const char *text;
    std::vector<TextEvent> events;
};

class EventTextReads : public ::testing::TestWithParam<GoodTextCase>
{
};

TEST_P(EventTextReads, TheEventsInTheOrderWritten)
{
    std::vector<HostEvent> events;
    std::string error;
    ASSERT_TRUE(parseEventText(GetParam().text, events, error)) << error;
    const std::vector<TextEvent> &expected = GetParam().events;
    // Has to stop the test on a mismatch, as the loop indexes both lists by the expected size.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(events[i].bytes, expected[i].bytes) << i;
        EXPECT_EQ(events[i].isSysex, expected[i].sysex) << i;
    }
}

// A byte may have one digit, so "5" reads as 0x05, and hex digits may be of either case. Bytes are
// not checked against MIDI rules: "00 FF 12" passes. A leading F0 makes the event sysex and lifts
// the limit of three bytes. The largest frame is 1 << 40 = 1099511627776; one more is refused in
// the table below.
INSTANTIATE_TEST_SUITE_P(
    Texts, EventTextReads,
    ::testing::Values(
        GoodTextCase{"NoteOnAndOff", "0:90 3C 64,22050:80 3C 00",
                     {{0, {0x90, 0x3C, 0x64}, false}, {22050, {0x80, 0x3C, 0x00}, false}}},
        GoodTextCase{"SpacesAndCase", "  7 : c1 5 , 12:fe", {{7, {0xC1, 0x05}, false}, {12, {0xFE}, false}}},
        GoodTextCase{"KeptInTheOrderWritten", "500:B0 07 7F,100:E0 00 40",
                     {{500, {0xB0, 0x07, 0x7F}, false}, {100, {0xE0, 0x00, 0x40}, false}}},
        GoodTextCase{"AnyByteGoes", "3:00 FF 12", {{3, {0x00, 0xFF, 0x12}, false}}},
        GoodTextCase{"Sysex", "10:F0 7E 7F 09 01 F7", {{10, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, true}}},
        GoodTextCase{"LargestFrame", "1099511627776:F8", {{1ll << 40, {0xF8}, false}}}),
    [](const ::testing::TestParamInfo<GoodTextCase> &info) { return std::string(info.param.name); });

struct BadTextCase
{
    const char *name;
    const char *text;
    // A part of the message that must appear in it; the rest of the wording is free to change.
    const char *error;
};

class EventTextRefuses : public ::testing::TestWithParam<BadTextCase>
{
};

TEST_P(EventTextRefuses, NamingTheItem)
{
    std::vector<HostEvent> events;
    std::string error;
    EXPECT_FALSE(parseEventText(GetParam().text, events, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Items are counted from 1, and an empty one counts: the empty text fails at event 1, and a comma
// at the end opens an empty event 2. The number in HugeFrame does not fit 64 bits, so it must be
// caught while it is read and not wrap round to a frame that looks valid.
INSTANTIATE_TEST_SUITE_P(
    Texts, EventTextRefuses,
    ::testing::Values(BadTextCase{"Empty", "", "event 1"},
                      BadTextCase{"NoFrame", ":90 3C 64", "frame number"},
                      BadTextCase{"NegativeFrame", "-5:90 3C 64", "frame number"},
                      BadTextCase{"FrameTooLarge", "1099511627777:90", "frame number"},
                      BadTextCase{"HugeFrame", "99999999999999999999999:90", "frame number"},
                      BadTextCase{"NoColon", "100 90 3C 64", "':'"},
                      BadTextCase{"NoBytes", "100:", "no bytes"},
                      BadTextCase{"FourBytes", "0:90 3C 64 00", "at most three"},
                      BadTextCase{"ThreeDigitByte", "0:903 3C", "one or two hex digits"},
                      BadTextCase{"NotHex", "0:9G", "one or two hex digits"},
                      BadTextCase{"TrailingComma", "0:90 3C 64,", "event 2"},
                      BadTextCase{"SecondItemBad", "0:90 3C 64,x:80", "event 2 (\"x:80\")"}),
    [](const ::testing::TestParamInfo<BadTextCase> &info) { return std::string(info.param.name); });

TEST(EventTextLimits, SysexUpToTheLimit)
{
    // F0 is the first byte and the loop starts at 1, so the text holds exactly
    // kMaxEventTextSysexBytes bytes. It has no closing F7 and is accepted all the same; adding one
    // below takes it a byte over the limit.
    std::string text = "0:F0";
    for (size_t i = 1; i < kMaxEventTextSysexBytes; ++i)
        text += " 01";
    std::vector<HostEvent> events;
    std::string error;
    ASSERT_TRUE(parseEventText(text, events, error)) << error;
    EXPECT_EQ(events[0].bytes.size(), kMaxEventTextSysexBytes);
    events.clear();
    EXPECT_FALSE(parseEventText(text + " F7", events, error));
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
}
} // namespace
