// A machine that faults in its Work while our host renders: the plug-in contains the fault and
// the host says which call faulted where, renders to the end and ends well.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace
{
// Installs a faulting generator and a faulting effect in turn, each in a Buzz folder of its own,
// renders one second through the matching plug-in and reads the host's printed report for the
// warning and its place in the order of events.
struct FaultCase
{
    const char *plugin;
    const char *built;
    bool generator;
};

const FaultCase kCases[] = {
    {"OrvaleVst.dll", "FaultInWorkGen.dll", true},
    {"MorvaneVst.dll", "FaultInWorkEff.dll", false},
};

TEST(FaultThroughHost, TheFaultIsWarnedOfAndTheRenderGoesOnToItsEnd)
{
    for (const FaultCase &test : kCases)
    {
        SCOPED_TRACE(test.plugin);
        BuzzSettings settings;
        ASSERT_TRUE(settings.locked());
        BuzzInstall buzz;
        // The fixture is installed as Wobble.dll, so the report must use the installed name, not
        // the built one.
        ASSERT_TRUE(buzz.add(test.generator ? buzz.generators() : buzz.effects(), test.built, "Wobble.dll"));
        ASSERT_TRUE(settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + buzz.mainDirectory() + "\r\n"));
        CTempFile printed(".txt");
        // A host that hangs is ended after 30 seconds and gives -1, which fails the exit code
        // check.
        const int code = runProgram("--machine Wobble.dll --seconds 1 \"" + binaryPath(test.plugin) + "\"",
                                    printed.path(), 30000);
        std::vector<uint8_t> bytes = printed.read();
        const std::string report(bytes.begin(), bytes.end());
        EXPECT_EQ(code, 0) << report;
        const size_t rendering = report.find("rendering");
        const size_t warned = report.find("warning: Wobble.dll faulted in Work: access violation (C0000005) at ");
        ASSERT_NE(rendering, std::string::npos) << report;
        ASSERT_NE(warned, std::string::npos) << report;
        // The warning must follow the start of rendering, because the fault happens in Work and
        // not while loading.
        EXPECT_LT(rendering, warned) << report;
        // Searching from the warning onwards ties the module and offset to it.
        EXPECT_NE(report.find(", Wobble.dll+", warned), std::string::npos) << report;
        EXPECT_EQ(report.find("crash"), std::string::npos) << report;
    }
}
} // namespace
