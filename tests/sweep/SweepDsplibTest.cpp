// Which dsplib.dll the Gear-folder sweep runs machines against, through quarnel-host.exe as a
// user runs it: the one in the Gear folder's parent, or the one in the Buzz folder --buzz-path
// names; where it finds none it says so before the first machine, and each row says what its
// machine had.
#include "DsplibBuzz.h"
#include "HostProgram.h"
#include "TempFile.h"

#include <gtest/gtest.h>

namespace
{
const char kWarning[] = "warning: there is no dsplib.dll in ";

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

class SweepDsplib : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_buzz.ready()); }

    // The exit code; what the sweep printed in m_printed.
    int sweep(const std::string &options)
    {
        const int code = runProgram("--sweep " + quoted(m_gear.mainDirectory() + "\\Gear") + " --report " +
                                        quoted(m_report.path()) + " --seconds 0.2 " + options,
                                    m_output.path(), 300000);
        const std::vector<uint8_t> bytes = m_output.read();
        m_printed.assign(bytes.begin(), bytes.end());
        return code;
    }

    // A line of what the sweep printed: the first that begins with the text.
    std::string lineOf(const std::string &start) const
    {
        const size_t at = m_printed.find("\n" + start);
        if (at == std::string::npos)
            return std::string();
        const std::string line = m_printed.substr(at + 1, m_printed.find('\n', at + 1) - at - 1);
        return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    }

    // The machine's dsplib.dll cell, and its result from there on, by the heading's columns.
    void cellsOf(const char *machine, std::string &dsplib, std::string &result) const
    {
        const std::string heading = lineOf("machine "), row = lineOf(std::string(machine) + " ");
        const size_t at = heading.find("dsplib.dll"), resultAt = heading.find("result");
        ASSERT_TRUE(at != std::string::npos && resultAt != std::string::npos && row.size() > resultAt)
            << heading << "\n" << row << "\n" << m_printed;
        dsplib = row.substr(at, row.find(' ', at) - at);
        result = row.substr(resultAt);
    }

    // A Gear folder copied away from Buzz's own folder: its parent holds no dsplib.dll.
    DsplibBuzz m_buzz{BuzzDsplib::None};
    const BuzzInstall &m_gear = m_buzz.install();
    CTempFile m_report{".html"}, m_output{".txt"};
    std::string m_printed;
};
} // namespace

TEST_F(SweepDsplib, WithNoneInTheGearFoldersParentItSaysSoAndEachRowSaysNone)
{
    EXPECT_EQ(sweep(""), 1) << m_printed;
    EXPECT_TRUE(contains(m_printed, kWarning + m_gear.mainDirectory() + ": machines that import Buzz's DSP library "
                                                                        "load only if one is on the host's DLL "
                                                                        "search path (--buzz-path DIR names Buzz's "
                                                                        "folder)"))
        << m_printed;
    for (const char *machine : {"UsesDsplibGen.dll", "UsesDsplibEff.dll"})
    {
        std::string dsplib, result;
        cellsOf(machine, dsplib, result);
        EXPECT_EQ(dsplib, "none") << machine;
        EXPECT_EQ(result.rfind("fail: in load: ", 0), 0u) << machine << ": " << result;
    }
}

TEST_F(SweepDsplib, BuzzPathNamesTheFolderWhoseLibraryTheMachinesRunAgainst)
{
    BuzzInstall buzz;
    EXPECT_EQ(sweep("--buzz-path " + quoted(buzz.mainDirectory())), 0) << m_printed;
    EXPECT_FALSE(contains(m_printed, kWarning)) << m_printed;
    for (const char *machine : {"UsesDsplibGen.dll", "UsesDsplibEff.dll"})
    {
        std::string dsplib, result;
        cellsOf(machine, dsplib, result);
        EXPECT_EQ(dsplib, buzz.dsplibPath()) << machine;
        EXPECT_EQ(result, "pass") << machine;
    }
    std::vector<uint8_t> html = m_report.read();
    EXPECT_TRUE(contains(std::string(html.begin(), html.end()), "<td>" + buzz.dsplibPath() + "</td>"));
}

TEST_F(SweepDsplib, ABuzzPathThatIsNoFolderEndsTheSweepBeforeItBegins)
{
    EXPECT_EQ(sweep("--buzz-path " + quoted(m_gear.mainDirectory() + "\\no-such-folder")), 2) << m_printed;
    EXPECT_TRUE(contains(m_printed, "--buzz-path " + m_gear.mainDirectory() + "\\no-such-folder: there is no such folder"))
        << m_printed;
    EXPECT_FALSE(contains(m_printed, "UsesDsplibGen.dll ...")) << m_printed;
}
