// What a sweep child prints and how the parent reads it back, including output from a child
// that broke off, printed too much or printed nonsense.
#include "SweepProtocol.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// These tests pass text to parseChildOutput and check the ChildReport that comes back. Good input
// is built with the line functions of SweepProtocol.h, so writer and reader are held to the same
// format, while damaged input is spelt out by hand. The wave and wholeRun helpers supply a
// complete run, which several tests read whole or alter. The parameterised suite at the end takes
// the opposite side: lines which must be passed over, leaving their fields at the values a fresh
// report has.
WavePicture wave(std::vector<int> low, std::vector<int> high)
{
    WavePicture picture;
    picture.low = std::move(low);
    picture.high = std::move(high);
    return picture;
}

// The three levels differ (0.25, 0.125 and 0.5), so a parser that stored one under another's name
// would be caught. No message, failure, crash or limited line is included, which lets the tests
// expect those fields to be empty.
std::string wholeRun()
{
    return formatLine() + stepLine(sweep::kLoadStep) + dsplibLine("C:\\Program Files\\Buzz\\dsplib.dll") +
           loadedLine(4) + stepLine(sweep::kPlayStep) +
           playedLine(0.25, wave({-500, -1000, 0}, {500, 1000, 0})) + stepLine(sweep::kSaveStep) + savedLine(94) +
           stepLine(sweep::kReopenStep) + reopenedLine(0.125, wave({-3}, {7})) + stepLine(sweep::kReloadStep) +
           reloadedLine(0.5) + doneLine();
}

TEST(SweepProtocol, AWholeRunReadsBackAsWritten)
{
    ChildReport report = parseChildOutput(wholeRun());
    EXPECT_TRUE(report.formatSeen);
    // The done line comes after the reload step but is no step itself, so the last step stays
    // "reload".
    EXPECT_EQ(report.lastStep, "reload");
    EXPECT_EQ(report.dsplib, "C:\\Program Files\\Buzz\\dsplib.dll") << "a path with spaces, whole";
    EXPECT_TRUE(report.loaded);
    EXPECT_EQ(report.parameters, 4);
    EXPECT_TRUE(report.played);
    EXPECT_DOUBLE_EQ(report.playRms, 0.25);
    EXPECT_EQ(report.playWave.low, (std::vector<int>{-500, -1000, 0}));
    EXPECT_EQ(report.playWave.high, (std::vector<int>{500, 1000, 0}));
    EXPECT_EQ(report.savedBytes, 94);
    EXPECT_TRUE(report.reopened);
    EXPECT_DOUBLE_EQ(report.reopenRms, 0.125);
    EXPECT_EQ(report.reopenWave.low, std::vector<int>{-3});
    EXPECT_TRUE(report.reloaded);
    EXPECT_DOUBLE_EQ(report.reloadRms, 0.5);
    EXPECT_TRUE(report.done);
    EXPECT_FALSE(report.crashed);
    EXPECT_TRUE(report.failedStep.empty());
}

// A child whose process holds no dsplib.dll says so; one that ended before it could say anything
// of it has said nothing.
TEST(SweepProtocol, TheDsplibLineSaysNoneOrIsAbsent)
{
    // The writer turns an empty path into the word none, so that "no library in the process" can
    // be told from "nothing was said", which reads back as an empty string.
    EXPECT_EQ(dsplibLine(""), "dsplib none\n");
    EXPECT_EQ(parseChildOutput(formatLine() + dsplibLine("")).dsplib, sweep::kNoDsplib);
    EXPECT_EQ(parseChildOutput(formatLine() + stepLine(sweep::kLoadStep)).dsplib, "");
    EXPECT_EQ(parseChildOutput(formatLine() + "dsplib \n").dsplib, "") << "an empty path is no path";
    EXPECT_EQ(parseChildOutput(formatLine() + "dsplib C:\\a\tb\\dsplib.dll\n").dsplib, "C:\\a b\\dsplib.dll")
        << "no control character reaches the report";
}

// A render held at the plug-ins' ceiling is told by its step; the first one counts.
TEST(SweepProtocol, TheFirstLimitedStepIsKept)
{
    EXPECT_EQ(parseChildOutput(wholeRun()).limitedStep, "") << "nothing was limited";
    ChildReport report = parseChildOutput(formatLine() + stepLine(sweep::kPlayStep) + limitedLine(sweep::kPlayStep) +
                                          stepLine(sweep::kReopenStep) + limitedLine(sweep::kReopenStep));
    EXPECT_EQ(report.limitedStep, "play");
    EXPECT_EQ(parseChildOutput("limited\n").limitedStep, "") << "a line that names no step";
}

TEST(SweepProtocol, WindowsLineEndsReadAlike)
{
    std::string output = wholeRun();
    std::string crlf;
    // Each line feed becomes a carriage return and a line feed, as Windows text output has it. The
    // reader must drop the extra character, or it would hang on to the end of numbers such as
    // 0.125 and of the key done.
    for (char c : output)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ChildReport report = parseChildOutput(crlf);
    EXPECT_TRUE(report.formatSeen);
    EXPECT_DOUBLE_EQ(report.reopenRms, 0.125);
    EXPECT_TRUE(report.done);
}

TEST(SweepProtocol, AFailureKeepsItsStepAndReason)
{
    // Two failed lines are sent, and the report must keep step and reason from the first. The
    // message line goes to its own list and does not replace the reason; which of the two a
    // verdict quotes is settled in classify.
    ChildReport report = parseChildOutput(formatLine() + stepLine(sweep::kPlayStep) + messageLine("Quarnel: no waves") +
                                          failedLine(sweep::kPlayStep, "the plug-in disabled it") +
                                          failedLine(sweep::kSaveStep, "a second failure"));
    EXPECT_EQ(report.failedStep, "play");
    EXPECT_EQ(report.failure, "the plug-in disabled it");
    EXPECT_EQ(report.messages, std::vector<std::string>{"Quarnel: no waves"});
    EXPECT_FALSE(report.done);
}

TEST(SweepProtocol, TheFaultLineStandsApartFromAMachinesOwnPrinting)
{
    // A machine may print to the same stream, without a line end: the fault report starts its
    // line afresh. The first fault is the one that counts.
    ChildReport report = parseChildOutput(formatLine() + "init..." + "\ncrash 0xC0000005 at 0x10001065 in A.dll+0x1065\n" +
                                          "crash 0xC0000094 at 0x1 in B.dll+0x1\n");
    // The line feed ahead of "crash" closes the unfinished "init..." line, which then counts as an
    // unknown key. Without it the key would not stand at the start of a line.
    EXPECT_TRUE(report.crashed);
    EXPECT_EQ(report.crash, "0xC0000005 at 0x10001065 in A.dll+0x1065");
}

TEST(SweepProtocol, MessagesAndReasonsAreOneBoundedLine)
{
    // The text has 19 bytes before the run of x, 2019 in all, so it is put through both the
    // cleaning of control characters and the cut to the bound.
    std::string text = "first\nsecond\tthird\x01" + std::string(2000, 'x');
    std::string line = messageLine(text);
    // find gives the first line feed, so finding it at the very end proves that none is left
    // inside the text.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    ChildReport report = parseChildOutput(line + failedLine(sweep::kLoadStep, text));
    ASSERT_EQ(report.messages.size(), 1u);
    // Line feed, tab and the byte 1 each turn into one space: 5 + 1 + 6 + 1 + 5 + 1 bytes and then
    // the first x make the 20 compared here.
    EXPECT_EQ(report.messages[0].substr(0, 20), "first second third x");
    EXPECT_EQ(report.messages[0].size(), sweep::kMaxMessageBytes);
    EXPECT_LE(report.failure.size(), sweep::kMaxMessageBytes);
}

TEST(SweepProtocol, MessagesStopAtTheirBound)
{
    std::string output;
    for (int i = 0; i < 20; ++i)
        output += messageLine("box " + std::to_string(i));
    ChildReport report = parseChildOutput(output);
    ASSERT_EQ(report.messages.size(), sweep::kMaxMessages);
    // The earliest messages are the ones kept; those past the bound are dropped instead of pushing
    // out older ones.
    EXPECT_EQ(report.messages.front(), "box 0");
}

TEST(SweepProtocol, OnlyTheFirstPartOfAFloodIsRead)
{
    std::string output = formatLine();
    // The loop ends once the text has reached the bound, so the done line added next starts at or
    // beyond it. The format line at the front must still be read.
    while (output.size() < sweep::kMaxOutputBytes)
        output += "noise of a machine that prints and prints\n";
    output += doneLine();
    ChildReport report = parseChildOutput(output);
    EXPECT_TRUE(report.formatSeen);
    EXPECT_FALSE(report.done) << "a line past the bound counts for nothing";
}

TEST(SweepProtocol, AWaveTakesAtMostItsPoints)
{
    WavePicture widest;
    widest.low.assign(sweep::kMaxWavePoints, -1);
    widest.high.assign(sweep::kMaxWavePoints, 1);
    // playedLine writes the level and the wave as separate lines, hence twice the line bound. If
    // the wave's line were over the bound, the reader would drop it and the next check would find
    // no points.
    std::string line = playedLine(0.5, widest);
    EXPECT_LE(line.size(), 2 * sweep::kMaxLineBytes) << "two lines, each within the bound";
    EXPECT_EQ(parseChildOutput(line).playWave.low.size(), (size_t)sweep::kMaxWavePoints);
}

// Lines that must leave the report as a report of nothing.
struct IgnoredLineCase
{
    // Becomes the end of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char *name;
    std::string line;
    // Returns true when the fields this line might have touched still have their starting values.
    std::function<bool(const ChildReport &)> untouched;
};

class SweepProtocolIgnores : public ::testing::TestWithParam<IgnoredLineCase>
{
};

TEST_P(SweepProtocolIgnores, TheLine)
{
    // The line is read with no format line ahead of it. That does not weaken the case, since
    // MessagesStopAtTheirBound shows that lines count without one.
    ChildReport report = parseChildOutput(GetParam().line);
    EXPECT_TRUE(GetParam().untouched(report));
}

bool nothingPlayed(const ChildReport &r)
{
    // The level is checked as well as the flag, so a parser that stores a number before refusing
    // it fails. A stored NaN would fail too, as it equals nothing.
    return !r.played && r.playRms == 0.0;
}

bool noWave(const ChildReport &r)
{
    // The highs are asked for separately, so a wave stored by half is noticed.
    return r.playWave.empty() && r.playWave.high.empty();
}

bool notLoaded(const ChildReport &r)
{
    // The count is -1 until a loaded line is accepted, which keeps "not told" apart from a machine
    // with 0 parameters.
    return !r.loaded && r.parameters == -1;
}

// The key and its space put this line over the bound by at least 8 bytes. Such a line is dropped
// whole, not shortened; messageLine has already cut its text before sending.
const std::string kTooLong = "message " + std::string(sweep::kMaxLineBytes, 'y') + "\n";

// A wave is taken whole or not at all: in "2 -1 1 -1001 0" the first pair is good, but -1001 lies
// outside -1000 to 1000 and both go. The number in front must match the pairs that follow, so 3
// with two pairs and 1 with two pairs are both refused. 99999999999 is more than a 32-bit int can
// hold, and 1e300 is finite yet still refused as a level.
INSTANTIATE_TEST_SUITE_P(
    Lines, SweepProtocolIgnores,
    ::testing::Values(
        IgnoredLineCase{"UnknownKey", "volume 11\nfuture-figure 3 4\n",
                        [](const ChildReport &r) { return nothingPlayed(r) && notLoaded(r) && !r.done; }},
        IgnoredLineCase{"NoNewlineAtTheEnd", "done", [](const ChildReport &r) { return !r.done; }},
        IgnoredLineCase{"LongerThanTheBound", kTooLong, [](const ChildReport &r) { return r.messages.empty(); }},
        IgnoredLineCase{"RmsNotANumber", "played loud\n", nothingPlayed},
        IgnoredLineCase{"RmsWithATail", "played 0.5x\n", nothingPlayed},
        IgnoredLineCase{"RmsNan", "played nan\n", nothingPlayed},
        IgnoredLineCase{"RmsInfinite", "played inf\n", nothingPlayed},
        IgnoredLineCase{"RmsNegative", "played -0.1\n", nothingPlayed},
        IgnoredLineCase{"RmsAbsurd", "played 1e300\n", nothingPlayed},
        IgnoredLineCase{"RmsMissing", "played\n", nothingPlayed},
        IgnoredLineCase{"ParametersNegative", "loaded -1\n", notLoaded},
        IgnoredLineCase{"ParametersAbsurd", "loaded 99999999999\n", notLoaded},
        IgnoredLineCase{"SavedNegative", "saved -5\n", [](const ChildReport &r) { return r.savedBytes == -1; }},
        IgnoredLineCase{"WaveFewerPairsThanSaid", "played-wave 3 -1 1 -2 2\n", noWave},
        IgnoredLineCase{"WaveMorePairsThanSaid", "played-wave 1 -1 1 -2 2\n", noWave},
        IgnoredLineCase{"WaveOfNoPoints", "played-wave 0\n", noWave},
        IgnoredLineCase{"WaveBeyondItsBound", "played-wave 257\n", noWave},
        IgnoredLineCase{"WaveBeyondFullScale", "played-wave 2 -1 1 -1001 0\n", noWave},
        IgnoredLineCase{"WaveLowAboveHigh", "played-wave 1 5 -5\n", noWave},
        IgnoredLineCase{"WaveNotNumbers", "played-wave 1 a b\n", noWave},
        IgnoredLineCase{"KeyWithoutItsSpace", "playedwave 1 -1 1\nloaded4\n",
                        [](const ChildReport &r) { return noWave(r) && notLoaded(r); }}),
    [](const ::testing::TestParamInfo<IgnoredLineCase> &info) { return std::string(info.param.name); });
} // namespace
