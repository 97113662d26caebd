// The first plug-in instance asks for Buzz's folder when our settings file holds none. The host
// says so before the plug-in asks, and --buzz-path answers the question beforehand.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace
{
// Runs the host with the settings file absent, holding a folder or holding the default text, and
// with --buzz-path in several forms, then checks the printed report, the exit code or the settings
// file. Tests that expect the question start the host with CRunningProgram and wait for the
// dialog, because the host is still running while the box is open; the others call runProgram and
// check its exit code. The fixture's settings object lives as long as each test.
constexpr const char *kMayAsk = "the plug-in may ask for Buzz's folder in a window of its own";
// An upper limit of 30 seconds in milliseconds, for the process start and the plug-in load
// together.
constexpr unsigned kDialogWaitMs = 30000;

// Reads the file afresh on each call, so it can also be used while the host is still running and
// gives what has been printed up to then.
std::string printedBy(const CTempFile &printed)
{
    std::vector<uint8_t> text = printed.read();
    return std::string(text.begin(), text.end());
}

// Keeps a path with spaces one argument on the command line. Quotes inside the text are not
// escaped.
std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

class SettingsQuestion : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test touches the
    // settings without the lock.
    void SetUp() override { ASSERT_TRUE(m_settings.locked()); }

    BuzzSettings m_settings;
};

// The host is looked at while the plug-in's box waits: what it printed is there already.
TEST_F(SettingsQuestion, WithoutASettingsFileTheHostSaysSoBeforeThePluginAsks)
{
    CTempFile printed(".txt");
    CRunningProgram host;
    ASSERT_TRUE(host.start(quoted(binaryPath("MorvaneVst.dll")), printed.path()));
    std::string box;
    ASSERT_TRUE(host.waitForDialog(kDialogWaitMs, box)) << printedBy(printed);
    // Checks that the box is the plug-in's question and not some other dialog, such as an error.
    EXPECT_NE(box.find("manually set the path"), std::string::npos) << box;
    const std::string report = printedBy(printed);
    EXPECT_NE(report.find(kMayAsk), std::string::npos) << report;
    EXPECT_NE(report.find("--buzz-path"), std::string::npos) << report;
    EXPECT_NE(report.find("loading "), std::string::npos) << report;
}

TEST_F(SettingsQuestion, WithAFolderInTheSettingsFileNothingIsSaid)
{
    BuzzInstall buzz;
    ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + buzz.mainDirectory() + "\r\n"));
    CTempFile printed(".txt");
    ASSERT_EQ(runProgram(quoted(binaryPath("MorvaneVst.dll")), printed.path()), 0) << printedBy(printed);
    // A missing text proves something only while the constant matches the host's wording; the
    // tests that expect kMayAsk to be printed keep it matched.
    EXPECT_EQ(printedBy(printed).find(kMayAsk), std::string::npos) << printedBy(printed);
}

// The plug-ins' own default is no folder: the file holding it still asks.
TEST_F(SettingsQuestion, TheDefaultValueCountsAsNoFolder)
{
    // The key is present and has a value, so looking for the key alone would not tell that a
    // folder is still wanted.
    ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=<not set>\r\n"));
    CTempFile printed(".txt");
    CRunningProgram host;
    ASSERT_TRUE(host.start(quoted(binaryPath("OrvaleVst.dll")), printed.path()));
    std::string box;
    ASSERT_TRUE(host.waitForDialog(kDialogWaitMs, box)) << printedBy(printed);
    EXPECT_NE(printedBy(printed).find(kMayAsk), std::string::npos) << printedBy(printed);
}

TEST_F(SettingsQuestion, BuzzPathWritesTheSettingsFileBeforeThePluginLoads)
{
    BuzzInstall buzz;
    // No settings file is written in this test, so the plug-in can find this machine only through
    // the folder given by --buzz-path.
    ASSERT_TRUE(buzz.add(buzz.effects(), "DemoDelay.dll", "DemoDelay.dll"));
    CTempFile printed(".txt");
    ASSERT_EQ(runProgram("--buzz-path " + quoted(buzz.mainDirectory()) + " --machine DemoDelay.dll " +
                             quoted(binaryPath("MorvaneVst.dll")),
                         printed.path()),
              0)
        << printedBy(printed);
    const std::string report = printedBy(printed);
    EXPECT_EQ(report.find(kMayAsk), std::string::npos) << report;
    EXPECT_NE(report.find("set Buzz's folder in Quarnel.INI to " + buzz.mainDirectory()), std::string::npos)
        << report;
    EXPECT_NE(report.find("loaded the machine DemoDelay.dll"), std::string::npos) << report;
    EXPECT_NE(report.find("Buzz's DSP library: " + buzz.dsplibPath()), std::string::npos)
        << "the plug-in takes the folder's dsplib.dll: " << report;
    EXPECT_EQ(report.find("holds no dsplib.dll"), std::string::npos) << report;
    // The argument is the fallback returned when no value is stored, so getting the folder back
    // shows that it was written.
    EXPECT_EQ(m_settings.settingsValue("absent"), buzz.mainDirectory());
}

TEST_F(SettingsQuestion, BuzzPathAloneOnlySetsTheFolder)
{
    BuzzInstall buzz;
    CTempFile printed(".txt");
    // Uses the form with an equals sign, where the other tests pass the folder as a separate
    // argument. Without a plug-in the run still succeeds with 0.
    ASSERT_EQ(runProgram("--buzz-path=" + quoted(buzz.mainDirectory()), printed.path()), 0) << printedBy(printed);
    EXPECT_EQ(m_settings.settingsValue("absent"), buzz.mainDirectory());
    EXPECT_EQ(printedBy(printed).find("loading"), std::string::npos) << printedBy(printed);
}

TEST_F(SettingsQuestion, BuzzPathToNoFolderIsABadCommand)
{
    CTempFile printed(".txt");
    // A bad command ends with 2, which sets it apart from the 1 of a plug-in that fails to load.
    EXPECT_EQ(runProgram("--buzz-path Z:\\no\\such\\folder " + quoted(binaryPath("MorvaneVst.dll")), printed.path()),
              2);
    EXPECT_NE(printedBy(printed).find("there is no such folder"), std::string::npos) << printedBy(printed);
    // The fallback comes back, so the refused folder never reached the settings file.
    EXPECT_EQ(m_settings.settingsValue("absent"), "absent");
}

TEST_F(SettingsQuestion, BuzzPathWithoutDsplibIsWarnedOf)
{
    // An install without the library: the host warns but goes on, so the exit code is still 0.
    BuzzInstall buzz(BuzzDsplib::None);
    CTempFile printed(".txt");
    ASSERT_EQ(runProgram("--buzz-path " + quoted(buzz.mainDirectory()) + " " + quoted(binaryPath("MorvaneVst.dll")),
                         printed.path()),
              0)
        << printedBy(printed);
    const std::string report = printedBy(printed);
    EXPECT_NE(report.find("warning: " + buzz.mainDirectory() + " holds no dsplib.dll: the plug-ins take Buzz's DSP "
                                                               "library from there"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Buzz's DSP library: none"), std::string::npos) << report;
}

TEST_F(SettingsQuestion, BuzzPathWithoutGearIsWarnedOf)
{
    BuzzInstall buzz;
    CTempFile printed(".txt");
    // One level too deep: the folder is accepted, unlike a path that leads nowhere, but has no
    // Gear inside it, which earns a warning and not exit code 2.
    const std::string gear = buzz.mainDirectory() + "\\Gear";
    ASSERT_EQ(runProgram("--buzz-path " + quoted(gear) + " " + quoted(binaryPath("MorvaneVst.dll")), printed.path()),
              0);
    EXPECT_NE(printedBy(printed).find("warning: " + gear + " holds no Gear"), std::string::npos)
        << printedBy(printed);
}
} // namespace
