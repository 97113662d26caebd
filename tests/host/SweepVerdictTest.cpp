// The verdict on one machine from what its child reported and how the child ended.
#include "SweepVerdict.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A report and an end are put together by hand and classify must give the right verdict and detail
// for the pair. The helpers build the usual kinds of child, from one that took every step to one
// that stopped, failed, crashed or ran out of time, and the table of cases combines them. Several
// cases carry signs of two outcomes at once, and these fix which one wins. The last test checks
// sameLevel by itself.
ChildReport passing()
{
    ChildReport report;
    report.formatSeen = true;
    report.lastStep = sweep::kReloadStep;
    report.loaded = true;
    report.parameters = 4;
    report.played = true;
    report.playRms = 0.5;
    report.savedBytes = 94;
    report.reopened = true;
    report.reopenRms = 0.5;
    report.reloaded = true;
    report.reloadRms = 0.25;
    report.done = true;
    return report;
}

// Sets started, which a plain ChildEnd leaves unset; the NeverStarted case relies on that
// difference.
ChildEnd ended(unsigned long exitCode = 0)
{
    ChildEnd end;
    end.started = true;
    end.exitCode = exitCode;
    end.seconds = 1.5;
    return end;
}

// The time taken (45 s) and the limit (30 s) differ on purpose: the detail must quote the limit.
// The exit code of 1 must not make it a crash with an ordinary code.
ChildEnd timedOut()
{
    ChildEnd end = ended(1);
    end.timedOut = true;
    end.seconds = 45.0;
    end.timeLimitSeconds = 30.0;
    return end;
}

// A child that stopped in a step, having said nothing more.
ChildReport stoppedIn(const char *step)
{
    ChildReport report;
    report.formatSeen = true;
    report.lastStep = step;
    return report;
}

ChildReport failedIn(const char *step, const char *why, std::vector<std::string> messages)
{
    ChildReport report = stoppedIn(step);
    // Failed step and last step are the same here, as for a child that reports its failure and
    // goes no further.
    report.failedStep = step;
    report.failure = why;
    report.messages = std::move(messages);
    return report;
}

ChildReport crashedIn(const char *step)
{
    ChildReport report = stoppedIn(step);
    report.crashed = true;
    report.crash = "0xC0000005 at 0x10001065 in CrashInit.dll+0x1065";
    return report;
}

// Starts from a passing report and applies one change, so whatever the verdict then says is due to
// that change alone.
ChildReport with(std::function<void(ChildReport &)> change)
{
    ChildReport report = passing();
    change(report);
    return report;
}

// One row of the table below: what the child said, how it ended and what classify must make of the
// two.
struct VerdictCase
{
    const char *name;
    ChildReport report;
    ChildEnd end;
    Verdict verdict;
    const char *detail;  // the whole detail for a pass, a part of it otherwise
};

class SweepVerdictOf : public ::testing::TestWithParam<VerdictCase>
{
};

TEST_P(SweepVerdictOf, TheChild)
{
    const VerdictCase &test = GetParam();
    VerdictText verdict = classify(test.report, test.end);
    // Names are compared instead of enum values so that a failure prints words, and the
    // std::string makes it a comparison of text.
    EXPECT_EQ(verdictName(verdict.verdict), std::string(verdictName(test.verdict)));
    // An empty text is found in any detail, so a search would prove nothing for a pass; there the
    // detail must be equal.
    if (test.verdict == Verdict::Pass)
        EXPECT_EQ(verdict.detail, test.detail);
    else
        EXPECT_NE(verdict.detail.find(test.detail), std::string::npos) << verdict.detail;
}

// A reported fault outranks the time limit, and a child that ends without done or a failed line
// counts as crashed, whether its code is 0xC00000FD or 7. For a failure the plug-in's first
// message is quoted ahead of the child's own reason. Levels of 0 and 4e-6 both count as silence
// and pass, while 0.4 after 0.5 is a fifth lower and fails.
INSTANTIATE_TEST_SUITE_P(
    Children, SweepVerdictOf,
    ::testing::Values(
        VerdictCase{"EveryStepTaken", passing(), ended(), Verdict::Pass, ""},
        VerdictCase{"SilentBeforeAndAfter", with([](ChildReport &r) { r.playRms = 0.0; r.reopenRms = 4e-6; }), ended(),
                    Verdict::Pass, ""},
        VerdictCase{"AMessageButEveryStep", with([](ChildReport &r) { r.messages = {"hello from Init"}; }), ended(),
                    Verdict::Pass, ""},
        VerdictCase{"FaultInInit", crashedIn(sweep::kLoadStep), ended(0xC0000005), Verdict::Crash,
                    "0xC0000005 at 0x10001065 in CrashInit.dll+0x1065 during load"},
        VerdictCase{"FaultThenTheTimeLimit", crashedIn(sweep::kPlayStep), timedOut(), Verdict::Crash, "during play"},
        VerdictCase{"NoEndInTime", stoppedIn(sweep::kLoadStep), timedOut(), Verdict::Hang, "no sign of life for 30 s, during load"},
        VerdictCase{"NoEndBeforeItSaidAnything", ChildReport(), timedOut(), Verdict::Hang, "during start-up"},
        VerdictCase{"FailedWithThePluginsMessage",
                    failedIn(sweep::kPlayStep, "the plug-in disabled it", {"Quarnel: unsupported", "a second box"}),
                    ended(1), Verdict::CleanFailure, "in play: Quarnel: unsupported"},
        VerdictCase{"FailedWithoutAMessage", failedIn(sweep::kLoadStep, "the plug-in did not load it", {}), ended(1),
                    Verdict::CleanFailure, "in load: the plug-in did not load it"},
        VerdictCase{"GoneWithAnExceptionCode", stoppedIn(sweep::kReloadStep), ended(0xC00000FD), Verdict::Crash,
                    "0xC00000FD during reload, with no fault report"},
        VerdictCase{"GoneWithAnOrdinaryCode", stoppedIn(sweep::kSaveStep), ended(7), Verdict::Crash,
                    "during save with exit code 7"},
        VerdictCase{"NeverStarted", ChildReport(), ChildEnd(), Verdict::CleanFailure, "could not start"},
        VerdictCase{"DoneButAStepMissing", with([](ChildReport &r) { r.reopened = false; }), ended(),
                    Verdict::CleanFailure, "incomplete"},
        VerdictCase{"DoneButNotInOurFormat", with([](ChildReport &r) { r.formatSeen = false; }), ended(),
                    Verdict::CleanFailure, "incomplete"},
        VerdictCase{"QuieterAfterTheReopen", with([](ChildReport &r) { r.reopenRms = 0.4; }), ended(),
                    Verdict::CleanFailure, "in reopen: plays at RMS 0.4000, 0.5000 before"},
        VerdictCase{"SilentAfterTheReopen", with([](ChildReport &r) { r.reopenRms = 0.0; }), ended(),
                    Verdict::CleanFailure, "in reopen"},
        VerdictCase{"HeldAtTheCeiling", with([](ChildReport &r) { r.limitedStep = sweep::kPlayStep; }), ended(),
                    Verdict::Limited, "in play: its output reached +36 dBFS (64.0), the plug-in's ceiling"},
        VerdictCase{"HeldAtTheCeilingAndQuieterAfterTheReopen", with([](ChildReport &r) {
                        // Both a limited step and a changed level: the failure must win, or the
                        // ceiling would hide that the reopened song plays differently.
                        r.limitedStep = sweep::kPlayStep;
                        r.reopenRms = 0.4;
                    }),
                    ended(), Verdict::CleanFailure, "in reopen: plays at RMS"}),
    [](const ::testing::TestParamInfo<VerdictCase> &info) { return std::string(info.param.name); });

struct LevelCase
{
    double before, after;
    bool same;
};

TEST(SweepVerdict, LevelsAgreeWithinFivePerCentOrBelowSilence)
{
    // 0.476 is 4.8 per cent below 0.5 and agrees, 0.47 is 6 per cent below and does not, and
    // swapping the two changes nothing. Near silence a small absolute difference is allowed as
    // well: 1e-4 and 1.1e-4 are ten per cent apart but agree, while 0 and 2e-5 do not.
    const LevelCase cases[] = {
        {0.5, 0.5, true},       {0.5, 0.476, true},   {0.476, 0.5, true},  {0.5, 0.47, false},
        {0.47, 0.5, false},     {0.0, 0.0, true},     {0.0, 9e-6, true},   {0.0, 2e-5, false},
        {1e-4, 1.1e-4, true},   {1e-4, 2e-4, false},  {2.0, 1.91, true},   {2.0, 1.89, false},
    };
    for (const LevelCase &test : cases)
        EXPECT_EQ(sameLevel(test.before, test.after), test.same) << test.before << " then " << test.after;
}
} // namespace
