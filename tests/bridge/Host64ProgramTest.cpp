// quarnel-host64.exe as a user runs it: it calls itself by its own name, and what it cannot do
// with 32-bit plug-ins it says at once, with what to use instead.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace
{
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The exit code; what the program printed on either stream in printed.
int runHost64(const std::string &arguments, std::string &printed)
{
    CTempFile output(".txt");
    const int code = runProgramAt(binaryPath("quarnel-host64.exe"), arguments, output.path());
    const std::vector<uint8_t> bytes = output.read();
    // Replaces what an earlier run left in the string, so one string can serve several runs of a
    // test.
    printed.assign(bytes.begin(), bytes.end());
    return code;
}

// Keeps a path with spaces as one argument. It escapes nothing, so the text must hold no quote and
// must not end in a backslash, which would swallow the closing quote.
std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

TEST(Host64Program, SaysItsOwnNameInTheVersionTheUsageAndTheHint)
{
    std::string printed;
    EXPECT_EQ(runHost64("--version", printed), 0);
    // The two strings are joined at compile time, so QUARNEL_VERSION has to be a string literal.
    EXPECT_TRUE(contains(printed, "quarnel-host64 " QUARNEL_VERSION)) << printed;
    EXPECT_EQ(runHost64("--help", printed), 0);
    EXPECT_TRUE(contains(printed, "usage: quarnel-host64 [options] [--] PLUGIN.dll")) << printed;
    EXPECT_TRUE(contains(printed, "loads 64-bit plug-ins, such as OrvaleVst64.dll and MorvaneVst64.dll")) << printed;
    EXPECT_TRUE(contains(printed, "(default: OrvaleVst64.dll beside the program)")) << printed;
    // A command line that cannot be read ends with 2, a plug-in that cannot be loaded with 1.
    EXPECT_EQ(runHost64("--frobnicate", printed), 2);
    EXPECT_TRUE(contains(printed, "quarnel-host64: unknown option --frobnicate")) << printed;
    EXPECT_TRUE(contains(printed, "Try 'quarnel-host64 --help' for the options.")) << printed;
}

TEST(Host64Program, RefusesAThirtyTwoBitPluginWithExitCodeOne)
{
    std::string printed;
    const std::string plugin = binaryPath("OrvaleVst.dll");
    EXPECT_EQ(runHost64(quoted(plugin), printed), 1);
    EXPECT_TRUE(contains(printed, "loading " + plugin)) << printed;
    // Windows error 193 is ERROR_BAD_EXE_FORMAT, the loader's answer to a DLL built for another
    // processor.
    EXPECT_TRUE(contains(printed, "quarnel-host64: cannot load " + plugin + " (error 193): it is not a 64-bit "
                                  "Windows DLL"))
        << printed;
    EXPECT_TRUE(contains(printed, "MorvaneVst64.dll")) << printed;
    EXPECT_FALSE(contains(printed, "unique ID:")) << printed;
}

// The sweep says it once, before it touches the settings file or starts a host per machine.
TEST(Host64Program, RefusesToSweepWithThirtyTwoBitPlugins)
{
    // Declared before the Buzz folder and so destroyed after it. The lock is checked before the
    // test writes to the settings file.
    BuzzSettings settings;
    ASSERT_TRUE(settings.locked());
    BuzzInstall buzz;
    ASSERT_TRUE(buzz.add(buzz.generators(), "OrvaleVst.dll", "NotAMachine.dll"));
    const std::string before = "[Quarnel]\r\nBuzzPath=C:\\quarnel-test-buzz\r\n";
    ASSERT_TRUE(settings.writeSettingsFile(before));
    std::string printed;
    // Both plug-ins are 32-bit, and the message checked below names the instrument.
    EXPECT_EQ(runHost64("--sweep " + quoted(buzz.mainDirectory() + "\\Gear") + " --instrument " +
                            quoted(binaryPath("OrvaleVst.dll")) + " --effect " + quoted(binaryPath("MorvaneVst.dll")),
                        printed),
              1);
    EXPECT_TRUE(contains(printed, "cannot sweep with " + binaryPath("OrvaleVst.dll") + ": it is not a 64-bit "
                                  "Windows DLL: it is built for 32-bit x86"))
        << printed;
    // The file in the swept folder must not be mentioned, which shows that the refusal came before
    // the sweep reported on it.
    EXPECT_FALSE(contains(printed, "NotAMachine.dll")) << printed;
    std::string after;
    EXPECT_TRUE(settings.readSettingsFile(after));
    // The settings must read back exactly as written, line ends included.
    EXPECT_EQ(after, before);
}
} // namespace
