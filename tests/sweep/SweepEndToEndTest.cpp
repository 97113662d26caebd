// The Gear-folder sweep through quarnel-host.exe, as a user runs it: a Gear folder holding
// every fixture machine, swept once, and each machine's row held against what we expect of it.
// A new fixture machine is a new row of kFixtures.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace
{
// The Gear subfolder a fixture is copied into, which is also the kind its row must show. It
// follows the folder and not the machine: GeneratorAmongEffects.dll is listed as Eff, and its row
// must say "effect".
enum Folder
{
    Gen,
    Eff,
};

// One row stands for one file copied into the Gear folder, one GearSweep test and one unit in the
// counts of the summary and the pictures.
struct Fixture
{
    // The name with its extension, used for the copy's source and target and to find the row
    // again. The part before the first dot becomes the test's name, so it must be unique and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char *dll;
    Folder folder;
    // expectedCount compares this word exactly, so a new spelling would drop out of the summary.
    // The summary's "fail cleanly" is still "fail" here.
    const char *verdict;  // pass, limited, fail, crash or hang
    // Empty when nothing follows the verdict: the colon is then not expected either.
    const char *detail;   // a part of what the result column says after the verdict
};

// The same request as in the next text, but made while the machine plays. The stage at the front,
// "in play" or "in load", is what tells the two failures apart.
const char kUnsupported[] = "in play: Quarnel: The Plug-in requested one or more Buzz resources (MidiOut())";
const char kMidiOutWhileLoading[] = "in load: Quarnel: The Plug-in requested one or more Buzz resources (MidiOut())";
const char kHandlerWhileLoading[] =
    "in load: Quarnel: The Plug-in requested one or more Buzz resources (SetEventHandler())";
// The keeper fades as it plays and saves its level: reopened, it goes on quieter than it began.
const char kGoesOnFromItsData[] = "in reopen: plays at RMS";
const char kHeldAtTheCeiling[] = "in play: its output reached +36 dBFS (64.0), the plug-in's ceiling";
// The bracket is left open on purpose of the match: the text is looked for as a part, so whatever
// the message says after the position is not held against it.
const char kPastTheTable[] = "in load: Quarnel: The machine asked for a host service this plug-in does not have "
                             "(position 137";
const char kSongPositionSet[] =
    "in load: Quarnel: The Plug-in requested one or more Buzz resources (SetSongPosition())";

// The copying, the tests and the expected totals all come from this table, and rows are looked up
// by name, so their order does not matter. Two things do not follow it by themselves: the number
// of fixtures with kGoesOnFromItsData, and the two machines AMachineThatPlaysShowsItsLevel names.
const Fixture kFixtures[] = {
    {"AbiMachine.dll", Gen, "pass", ""},
    {"BenchGenMap.dll", Gen, "pass", ""},
    {"BenchGenMono.dll", Gen, "pass", ""},
    {"BenchGenNote.dll", Gen, "pass", ""},
    {"BenchGenPoly.dll", Gen, "pass", ""},
    {"BenchGenStereo.dll", Gen, "pass", ""},
    {"BenchEffMdk.dll", Eff, "pass", ""},
    {"BenchEffMono.dll", Eff, "pass", ""},
    {"BenchEffNote.dll", Eff, "pass", ""},
    {"BenchEffStereo.dll", Eff, "pass", ""},
    {"CommandsGenEmpty.dll", Gen, "pass", ""},
    {"CommandsGenSlash.dll", Gen, "pass", ""},
    {"CommandsEffEmpty.dll", Eff, "pass", ""},
    {"CommandsEffSlash.dll", Eff, "pass", ""},
    {"DemoSynth.dll", Gen, "pass", ""},
    {"DemoDelay.dll", Eff, "pass", ""},
    {"HoldGen.dll", Gen, "pass", ""},
    {"HoldEff.dll", Eff, "pass", ""},
    {"HostileGenFickle.dll", Gen, "pass", ""},
    {"HostileGenLongTexts.dll", Gen, "pass", ""},
    {"HostileGenManyAttrs.dll", Gen, "pass", ""},
    {"HostileGenManyParams.dll", Gen, "pass", ""},
    {"HostileGenNullTexts.dll", Gen, "pass", ""},
    {"HostileEffFickle.dll", Eff, "pass", ""},
    {"HostileEffLongTexts.dll", Eff, "pass", ""},
    {"HostileEffManyAttrs.dll", Eff, "pass", ""},
    {"HostileEffManyParams.dll", Eff, "pass", ""},
    {"HostileEffNullTexts.dll", Eff, "pass", ""},
    {"ParamGenChunk.dll", Gen, "pass", ""},
    {"ParamGenFive.dll", Gen, "pass", ""},
    {"ParamGenMany.dll", Gen, "pass", ""},
    {"ParamGenMidi.dll", Gen, "pass", ""},
    {"ParamGenNames.dll", Gen, "pass", ""},
    {"ParamGenNoBlocks.dll", Gen, "pass", ""},
    {"ParamGenOrgan.dll", Gen, "pass", ""},
    {"ParamGenRows.dll", Gen, "pass", ""},
    {"ParamGenSpectral.dll", Gen, "pass", ""},
    {"ParamGenTwenty.dll", Gen, "pass", ""},
    {"ParamEffChunk.dll", Eff, "pass", ""},
    {"ParamEffFive.dll", Eff, "pass", ""},
    {"ParamEffMany.dll", Eff, "pass", ""},
    {"ParamEffMidi.dll", Eff, "pass", ""},
    {"ParamEffNames.dll", Eff, "pass", ""},
    {"ParamEffNoBlocks.dll", Eff, "pass", ""},
    {"ParamEffOrgan.dll", Eff, "pass", ""},
    {"ParamEffRows.dll", Eff, "pass", ""},
    {"ParamEffSpectral.dll", Eff, "pass", ""},
    {"ParamEffTwenty.dll", Eff, "pass", ""},
    {"ProbeGenAttrs.dll", Gen, "pass", ""},
    {"ProbeGenFlags3.dll", Gen, "pass", ""},
    {"ProbeGenGlobalsOnly.dll", Gen, "pass", ""},
    {"ProbeGenHighFlags.dll", Gen, "pass", ""},
    {"ProbeGenMdk.dll", Gen, "pass", ""},
    {"ProbeGenMdkNoMode.dll", Gen, "pass", ""},
    {"ProbeGenMdkStereo.dll", Gen, "pass", ""},
    {"ProbeGenMono.dll", Gen, "pass", ""},
    {"ProbeGenOddType.dll", Gen, "pass", ""},
    {"ProbeGenStereo.dll", Gen, "pass", ""},
    {"ProbeEffAttrs.dll", Eff, "pass", ""},
    {"ProbeEffFlags3.dll", Eff, "pass", ""},
    {"ProbeEffGlobalsOnly.dll", Eff, "pass", ""},
    {"ProbeEffHighFlags.dll", Eff, "pass", ""},
    {"ProbeEffMdk.dll", Eff, "pass", ""},
    {"ProbeEffMdkNoMode.dll", Eff, "pass", ""},
    {"ProbeEffMdkStereo.dll", Eff, "pass", ""},
    {"ProbeEffMono.dll", Eff, "pass", ""},
    {"ProbeEffOddType.dll", Eff, "pass", ""},
    {"ProbeEffStereo.dll", Eff, "pass", ""},
    {"InitObjectsGen.dll", Gen, "pass", ""},
    {"InitObjectsEff.dll", Eff, "pass", ""},
    {"InitTextsGen.dll", Gen, "pass", ""},
    {"InitTextsEff.dll", Eff, "pass", ""},
    {"TickDividesGen.dll", Gen, "pass", ""},
    {"TickDividesEff.dll", Eff, "pass", ""},
    {"TriggerOnlyGen.dll", Gen, "pass", ""},
    {"TriggerOnlyEff.dll", Eff, "pass", ""},
    {"CountsDownGen.dll", Gen, "pass", ""},
    {"CountsDownEff.dll", Eff, "pass", ""},
    {"TickLengthGen.dll", Gen, "pass", ""},
    {"TickLengthEff.dll", Eff, "pass", ""},
    {"PolyTracksGen.dll", Gen, "pass", ""},
    {"PolyTracksEff.dll", Eff, "pass", ""},
    {"OverlapGen.dll", Gen, "pass", ""},
    {"OverlapEff.dll", Eff, "pass", ""},
    {"AsksMdkInInitGen.dll", Gen, "pass", ""},
    {"AsksMdkInInitEff.dll", Eff, "pass", ""},
    {"HostileGenNullEntries.dll", Gen, "pass", ""},
    {"HostileEffNullEntries.dll", Eff, "pass", ""},
    {"HostCheckGen.dll", Gen, "pass", ""},
    {"InvalidAudioMonoGen.dll", Gen, "pass", ""},
    {"InvalidAudioStereoGen.dll", Gen, "pass", ""},
    {"InvalidAudioMonoEff.dll", Eff, "pass", ""},
    {"InvalidAudioStereoEff.dll", Eff, "pass", ""},
    {"LoudMonoGen.dll", Gen, "pass", ""},
    {"LoudStereoGen.dll", Gen, "pass", ""},
    {"LoudMonoEff.dll", Eff, "pass", ""},
    {"LoudStereoEff.dll", Eff, "pass", ""},
    {"BlowUpMonoGen.dll", Gen, "limited", kHeldAtTheCeiling},
    {"BlowUpStereoGen.dll", Gen, "limited", kHeldAtTheCeiling},
    {"BlowUpMonoEff.dll", Eff, "limited", kHeldAtTheCeiling},
    {"BlowUpStereoEff.dll", Eff, "limited", kHeldAtTheCeiling},
    {"HostCheckEff.dll", Eff, "pass", ""},
    {"OwnDataKeepsGen.dll", Gen, "fail", kGoesOnFromItsData},
    {"OwnDataKeepsEff.dll", Eff, "fail", kGoesOnFromItsData},
    {"OwnDataOverReadsGen.dll", Gen, "pass", ""},
    {"OwnDataOverReadsEff.dll", Eff, "pass", ""},
    {"OwnDataHugeGen.dll", Gen, "pass", ""},
    {"OwnDataHugeEff.dll", Eff, "pass", ""},
    {"OwnDataMdkGen.dll", Gen, "pass", ""},
    {"OwnDataMdkEff.dll", Eff, "pass", ""},
    {"UsesDsplibGen.dll", Gen, "pass", ""},
    {"UsesDsplibEff.dll", Eff, "pass", ""},
    {"AsksHandlerInInitGen.dll", Gen, "fail", kHandlerWhileLoading},
    {"AsksHandlerInInitEff.dll", Eff, "fail", kHandlerWhileLoading},
    {"AsksMidiOutInInitGen.dll", Gen, "fail", kMidiOutWhileLoading},
    {"AsksMidiOutInInitEff.dll", Eff, "fail", kMidiOutWhileLoading},
    {"AsksMidiOutInAttributesGen.dll", Gen, "fail", kMidiOutWhileLoading},
    {"AsksMidiOutInAttributesEff.dll", Eff, "fail", kMidiOutWhileLoading},
    {"AsksMidiOutInTickGen.dll", Gen, "fail", kMidiOutWhileLoading},
    {"AsksMidiOutInTickEff.dll", Eff, "fail", kMidiOutWhileLoading},
    // Unarmed, it asks for nothing: a machine that works, its ticks kept in its data.
    {"AsksWhenArmedGen.dll", Gen, "pass", ""},
    {"AsksWhenArmedEff.dll", Eff, "pass", ""},
    {"LaterServicesGen.dll", Gen, "pass", ""},
    {"LaterServicesEff.dll", Eff, "pass", ""},
    {"LaterServicesPastGen.dll", Gen, "fail", kPastTheTable},
    {"LaterServicesPastEff.dll", Eff, "fail", kPastTheTable},
    {"LaterCallsAnswersGen.dll", Gen, "pass", ""},
    {"LaterCallsAnswersEff.dll", Eff, "pass", ""},
    {"LaterCallsSweepGen.dll", Gen, "fail", kSongPositionSet},
    {"LaterCallsSweepEff.dll", Eff, "fail", kSongPositionSet},
    {"GranularGen.dll", Gen, "pass", ""},
    {"GranularEff.dll", Eff, "pass", ""},
    {"GranularSwitchGen.dll", Gen, "pass", ""},
    {"GranularSwitchEff.dll", Eff, "pass", ""},
    {"NotAMachine.dll", Gen, "fail", "in load: NotAMachine.dll exports no GetInfo: it is no Buzz machine"},
    {"NullInfo.dll", Gen, "fail", "in load: NullInfo.dll's GetInfo gives nothing"},
    {"NullMachine.dll", Gen, "fail", "in load: NullMachine.dll's CreateMachine gives no machine"},
    // What real Gear folders held besides machines this plug-in loads, each row in its own words.
    {"NeedsDsplibFilters.dll", Gen, "fail",
     "in load: NeedsDsplibFilters.dll needs DSP_BW_InitLowpass (?DSP_BW_InitLowpass@@YIXAAUCBWState@@M@Z) from "
     "dsplib.dll"},
    {"NeedsMfc42.dll", Gen, "fail", "in load: NeedsMfc42.dll needs MFC42.DLL"},
    {"NeedsMissingHelper.dll", Eff, "fail", "in load: NeedsMissingHelper.dll needs QuarnelMissingHelper.dll"},
    {"GeneratorAmongEffects.dll", Eff, "fail", "in load: GeneratorAmongEffects.dll is a Buzz generator: load it in Orvale VST"},
    {"EffectAmongGenerators.dll", Gen, "fail", "in load: EffectAmongGenerators.dll is a Buzz effect: load it in Morvane VST"},
    {"CutShort.dll", Gen, "fail", "in load: CutShort.dll is cut short"},
    {"SixtyFourBit.dll", Eff, "fail", "in load: SixtyFourBit.dll is a 64-bit DLL"},
    {"NotAModule.dll", Eff, "fail", "in load: NotAModule.dll is not a DLL: it is no Windows module at all"},
    {"MorvaneVst.dll", Eff, "fail", "in load: MorvaneVst.dll is one of our VST plug-ins"},
    {"MidiOutInWork.dll", Eff, "fail", kUnsupported},
    {"CrashInit.dll", Gen, "crash", "0xC0000005 at 0x"},
    {"FaultInInitGen.dll", Gen, "fail", "in load: FaultInInitGen.dll faulted in Init: access violation (C0000005)"},
    {"FaultInWorkEff.dll", Eff, "fail", "in play: FaultInWorkEff.dll faulted in Work: access violation (C0000005)"},
    {"HangInit.dll", Eff, "hang", "no sign of life for 60 s, during load"},
};

// What the settings file holds before the sweep: it must hold it again afterwards.
const char kUsersSettings[] = "[Quarnel]\r\nBuzzPath=C:\\quarnel-users-own-buzz\r\n";

// Splits at line feeds and drops one carriage return from each line's end, so that whole lines can
// be compared with plain text: "a\r\nb" gives "a" and "b". Empty text gives no lines, and a last
// line without a line feed still counts.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Takes the bytes as they are, carriage returns included; linesOf removes those where lines are
// compared.
std::string textOf(const CTempFile &file)
{
    std::vector<uint8_t> bytes = file.read();
    return std::string(bytes.begin(), bytes.end());
}

// One sweep for every test, before them all: the fixtures are copied in, the sweep runs, and
// the printed table, the report and the settings file afterwards are kept for the tests.
struct SweepOutcome
{
    // Members are built in this order and destroyed in reverse, so the settings object is there
    // before the Buzz folder and the temporary files, and outlives them.
    BuzzSettings settings;
    BuzzInstall buzz;
    CTempFile report{".html"}, printed{".txt"};
    // Stays false unless the settings were locked and written and every fixture was copied. The
    // tests on the sweep assert it first, since without it the texts below are empty.
    bool copied = false;
    // A value that differs from the exit code the tests expect, kept until the sweep has run.
    int exitCode = -2;
    std::string output, html, settingsAfter;

    // The order matters: the known settings must be in place before the sweep starts, and the
    // three texts can be read only once it has ended. Nothing is asserted here; a failed
    // preparation is left in copied for the tests to report.
    void run()
    {
        // The settings file is written only when the lock is held, because && stops at the first
        // false.
        copied = settings.locked() && settings.writeSettingsFile(kUsersSettings);
        // After one failed copy the flag stays false and && skips the remaining copies.
        for (const Fixture &fixture : kFixtures)
            copied = copied && buzz.add(fixture.folder == Gen ? buzz.generators() : buzz.effects(), fixture.dll,
                                        fixture.dll);
        if (!copied)
            return;
        // The editor's second Load of a machine of 128 or 203 parameters takes 5 to 12 s here,
        // over 20 s when other work shares the processor, all in one step: the limit leaves room
        // for that, and is what the hanging machine's row costs.
        const std::string arguments = "--sweep \"" + buzz.mainDirectory() + "\\Gear\" --report \"" + report.path() +
                                      "\" --time-limit 60 --seconds 0.2";
        exitCode = runProgram(arguments, printed.path(), 600000);
        output = textOf(printed);
        html = textOf(report);
        // Read after the last machine, so the comparison covers the rows that crash and hang as
        // well.
        settings.readSettingsFile(settingsAfter);
    }
};

// Null outside the span between the environment's SetUp and TearDown. Only test bodies may use it,
// and not code that runs while tests are being registered, such as the parameter list, which is
// why that list comes from kFixtures.
SweepOutcome *s_pSweep = nullptr;

// GoogleTest runs this around all the tests of the program, not around one suite, so running a
// single test by a filter still costs the whole sweep.
class SweepEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        s_pSweep = new SweepOutcome();
        s_pSweep->run();
    }
    // Ends the outcome, with its settings, folder and temporary files, while the program is still
    // running normally and not during the destruction of statics.
    void TearDown() override
    {
        delete s_pSweep;
        s_pSweep = nullptr;
    }
};

::testing::Environment *const s_pEnvironment = ::testing::AddGlobalTestEnvironment(new SweepEnvironment);

// Gives the table's heading line, from which the tests take the column positions, or an empty
// string when none was printed; a search in it then finds nothing.
const std::string &heading()
{
    // Static so that the reference handed out stays valid after the call. Once it is filled, the
    // empty() check below keeps the first match.
    static std::string line;
    for (const std::string &candidate : linesOf(s_pSweep->output))
        if (line.empty() && candidate.rfind("machine ", 0) == 0)
            line = candidate;
    return line;
}

// The match must be at the line's start, which keeps out the progress lines: they have
// "Generators\" or "Effects\" before the name. Gives an empty string when the machine has no row.
std::string rowOf(const std::string &dll)
{
    for (const std::string &line : linesOf(s_pSweep->output))
        if (line.rfind(dll + " ", 0) == 0)
            return line;
    return std::string();
}

// Cuts the row where the heading has "result" and takes everything to the line's end, so it relies
// on the cells being aligned under their headings.
std::string resultOf(const std::string &dll)
{
    const std::string row = rowOf(dll);
    const size_t column = heading().find("result");
    // substr throws when it starts past the end, so a missing heading or a short row gives an
    // empty string instead, and the verdict check then fails with the output shown.
    return column == std::string::npos || row.size() <= column ? std::string() : row.substr(column);
}

// Holds no state of its own: each test only reads what the one sweep left in s_pSweep.
class GearSweep : public ::testing::TestWithParam<Fixture>
{
};

TEST_P(GearSweep, RowOf)
{
    ASSERT_TRUE(s_pSweep->copied) << "the Gear folder could not be made";
    const Fixture &fixture = GetParam();
    const std::string result = resultOf(fixture.dll);
    // Only a fixture with a detail must have the colon: NotAModule.dll's result has to begin with
    // "fail: ", a passing machine's with "pass".
    const std::string expected = std::string(fixture.verdict) + (*fixture.detail ? ": " : "");
    EXPECT_EQ(result.substr(0, expected.size()), expected) << rowOf(fixture.dll) << "\n" << s_pSweep->output;
    // An empty detail is found at position 0, so this holds for fixtures without one. The crash
    // row's detail stops at "0x" because the address after it is not fixed.
    EXPECT_NE(result.find(fixture.detail), std::string::npos) << result;
    // The spaces make it match a word by itself, so a file name such as EffectAmongGenerators.dll
    // cannot stand in for the kind.
    const std::string kind = fixture.folder == Gen ? " generator " : " effect ";
    EXPECT_NE(rowOf(fixture.dll).find(kind), std::string::npos) << rowOf(fixture.dll);
    // The verdict has to follow the dots directly, which ties the progress line to the same
    // outcome as the table's row.
    EXPECT_NE(s_pSweep->output.find(std::string(fixture.folder == Gen ? "Generators\\" : "Effects\\") + fixture.dll + " ... " +
                            fixture.verdict),
              std::string::npos)
        << "a progress line for it";
    EXPECT_NE(s_pSweep->html.find(std::string("<td>") + fixture.dll + "</td>"), std::string::npos) << "a row of the report";
    // Every machine's host has the stand-in in the Buzz folder as it opens the plug-in, before
    // the machine can crash or hang it.
    EXPECT_NE(rowOf(fixture.dll).find("  " + s_pSweep->buzz.dsplibPath() + "  "), std::string::npos)
        << rowOf(fixture.dll);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GearSweep, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture> &info) {
                             std::string name = info.param.dll;
                             // A dot is not allowed in a GoogleTest name, so the extension goes:
                             // HangInit.dll runs as HangInit.
                             return name.substr(0, name.find('.'));
                         });

size_t expectedCount(const char *verdict)
{
    // The verdict is made a std::string because comparing two const char pointers would compare
    // addresses and not letters.
    return (size_t)std::count_if(std::begin(kFixtures), std::end(kFixtures),
                                 [verdict](const Fixture &f) { return std::string(f.verdict) == verdict; });
}

TEST(GearSweepAsAWhole, EndsWithTheSummaryAndTheReportsPlace)
{
    ASSERT_TRUE(s_pSweep->copied);
    EXPECT_EQ(s_pSweep->exitCode, 1) << "not every machine passed";
    // Built from the table, so a new fixture changes it by itself. With the rows above it reads
    // "116 pass, 4 limited, 29 fail cleanly, 1 crash, 1 hang".
    const std::string summary = std::to_string(expectedCount("pass")) + " pass, " +
                                std::to_string(expectedCount("limited")) + " limited, " +
                                std::to_string(expectedCount("fail")) + " fail cleanly, " +
                                std::to_string(expectedCount("crash")) + " crash, " +
                                std::to_string(expectedCount("hang")) + " hang";
    std::vector<std::string> lines = linesOf(s_pSweep->output);
    // Compared as a whole line, so extra text before or after the counts would fail it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), summary), lines.end()) << s_pSweep->output;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "wrote the report to " + s_pSweep->report.path()), lines.end());
    // heading() is empty when no heading was printed, and the search then gives npos and not 0.
    EXPECT_EQ(heading().find("machine"), 0u) << s_pSweep->output;
    for (const char *column :
         {"kind", "loads", "parameters", "plays", "saves", "reopens", "reloads", "dsplib.dll", "result"})
        EXPECT_NE(heading().find(column), std::string::npos) << column;
}

TEST(GearSweepAsAWhole, PutsTheUsersSettingsBack)
{
    ASSERT_TRUE(s_pSweep->copied);
    // An exact comparison, line ends included, so even a rewritten file with the same value but
    // other line breaks would fail.
    EXPECT_EQ(s_pSweep->settingsAfter, kUsersSettings) << "also after a crash and a hang";
}

TEST(GearSweepAsAWhole, TheReportPicturesEveryMachineThatPlayed)
{
    ASSERT_TRUE(s_pSweep->copied);
    size_t pictures = 0;
    // Counts opening tags; going on from at + 1 steps past the one just found.
    for (size_t at = s_pSweep->html.find("<svg"); at != std::string::npos; at = s_pSweep->html.find("<svg", at + 1))
        ++pictures;
    // Every machine that passed or was limited played before and after the reopen, and so did
    // those that went on from their saved data; no other got that far.
    const size_t reopenedDifferently =
        (size_t)std::count_if(std::begin(kFixtures), std::end(kFixtures),
                              [](const Fixture &f) { return std::string(f.detail) == kGoesOnFromItsData; });
    // Guards the count itself: it depends on the detail being exactly this text. A further fixture
    // that goes on from its data needs this number raised.
    EXPECT_EQ(reopenedDifferently, 2u);
    // Two pictures a machine, one for each time it played: 2 * (116 + 4 + 2) = 244 with the rows
    // above.
    EXPECT_EQ(pictures, 2 * (expectedCount("pass") + expectedCount("limited") + reopenedDifferently));
    EXPECT_NE(s_pSweep->html.find("<tr class=\"crash\">"), std::string::npos);
    EXPECT_NE(s_pSweep->html.find("<tr class=\"hang\">"), std::string::npos);
}

TEST(GearSweepAsAWhole, AMachineThatPlaysShowsItsLevel)
{
    ASSERT_TRUE(s_pSweep->copied);
    const std::string row = rowOf("ProbeGenMono.dll");
    const size_t plays = heading().find("plays"), reopens = heading().find("reopens");
    // Checked before the row is cut, as a cut past its end would throw and hide the row from the
    // output.
    ASSERT_GT(row.size(), reopens);
    // atof reads the number at the start of the cell and stops at the first character that is no
    // part of it. A cell without a number gives 0, which fails the next check.
    const double level = std::atof(row.substr(plays).c_str());
    EXPECT_GT(level, 0.1) << row;
    EXPECT_NE(row.substr(reopens).find(" same"), std::string::npos) << row;
    // Six characters are exactly the word "silent", so the cell must begin right under its
    // heading.
    EXPECT_EQ(rowOf("BenchGenMono.dll").substr(plays, 6), "silent") << "its work returns at once";
}
} // namespace
