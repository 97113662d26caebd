// A machine whose own thread faults as it starts, where no call of the plug-in's is there to
// contain it: the host's lines say each step up to the one it faulted in, then one line says
// where, and the host ends at once with the fault's code.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kAccessViolation = (int)0xC0000005;

TEST(CrashThroughHost, TheStepsBeforeItAndWhereItHappenedArePrinted)
{
    BuzzSettings settings;
    ASSERT_TRUE(settings.locked());
    BuzzInstall buzz;
    ASSERT_TRUE(buzz.add(buzz.generators(), "CrashInit.dll", "CrashInit.dll"));
    ASSERT_TRUE(settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + buzz.mainDirectory() + "\r\n"));
    CTempFile printed(".txt");
    const int code = runProgram("--machine CrashInit.dll --seconds 1 \"" + binaryPath("OrvaleVst.dll") + "\"",
                                printed.path(), 30000);
    std::vector<uint8_t> bytes = printed.read();
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_EQ(code, kAccessViolation) << report;
    const size_t opening = report.find("opening the editor to load the machine CrashInit.dll");
    const size_t crash = report.find("crash 0xC0000005 at 0x");
    ASSERT_NE(opening, std::string::npos) << report;
    ASSERT_NE(crash, std::string::npos) << report;
    EXPECT_LT(opening, crash) << report;
    EXPECT_NE(report.find("CrashInit.dll+0x"), std::string::npos) << report;
    EXPECT_EQ(report.find("rendering"), std::string::npos) << report;
}
} // namespace
