// A saved state whose machine the plug-in cannot reload: the plug-in answers effSetChunk all
// the same and keeps its message for the editor. The host sees that no machine runs, reads the
// plug-in's message, and fails, rather than render silence as if the state were back.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "RestoreCheck.h"
#include "TempFile.h"
#include "TestPaths.h"

#include "StateBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// A state as the plug-ins save it, of a machine with no values, no attributes and no mapping.
std::vector<uint8_t> chunkNaming(const std::string &machine)
{
    // The length field counts the terminating zero as well as the letters: "Absent.dll" has 10
    // letters, so the header says 11. An empty name still gives a length of 1.
    StateBlock header = {kStateBlockTag, (int32_t)machine.size() + 1, 0, 0, 0, 0};
    // Filled with zeros, so the byte after the copied name is already its terminator; the copy
    // below writes only the letters.
    std::vector<uint8_t> bytes(sizeof(header) + machine.size() + 1, 0);
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::copy(machine.begin(), machine.end(), bytes.begin() + sizeof(header));
    return bytes;
}

std::string printedBy(const CTempFile &printed)
{
    std::vector<uint8_t> text = printed.read();
    return std::string(text.begin(), text.end());
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Each test runs once for each built plug-in; the parameter is the plug-in's file name, which
// binaryPath turns into a path.
class RestoreFailure : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no plug-in is started
        // unless the settings are locked.
        ASSERT_TRUE(m_settings.locked());
        // With a folder in the settings file the plug-in does not ask for one. Without it a window
        // would open, and runProgram would wait on a host that nobody answers.
        ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n"));
    }

    BuzzSettings m_settings;
    BuzzInstall m_buzz;
};

TEST_P(RestoreFailure, OfAnAbsentMachineIsAFailureWithThePluginsMessage)
{
    CTempFile chunk(".chunk"), out(".wav"), printed(".txt");
    // Absent.dll is never added to the install, so the chunk itself is well formed and only the
    // reload can go wrong.
    ASSERT_TRUE(chunk.write(chunkNaming("Absent.dll")));
    const int code = runProgram("--load-chunk \"" + chunk.path() + "\" --seconds 0.1 --out \"" + out.path() + "\" \"" +
                                    binaryPath(GetParam()) + "\"",
                                printed.path());
    const std::string report = printedBy(printed);
    // Exit code 1 stands for a run that failed; a command line the host rejects ends with 2, as
    // the test of a nameless chunk below expects.
    EXPECT_EQ(code, 1) << report;
    EXPECT_FALSE(contains(report, "restored the state")) << report;
    EXPECT_TRUE(contains(report, "did not bring back the machine Absent.dll")) << report;
    EXPECT_TRUE(contains(report, "it runs no machine")) << report;
    // This text comes from the plug-in, not the host. Finding it in the printed output shows that
    // the host fetched the message kept for the editor and passed it on.
    EXPECT_TRUE(contains(report, "the plug-in says: ERROR: Could not reload the specified DLL? (Absent.dll)"))
        << report;
    // The command asked for 0.1 seconds of audio and an output file. No "rendered" line and no
    // bytes in the file together show that the run stopped before the render.
    EXPECT_FALSE(contains(report, "rendered")) << report;
    EXPECT_TRUE(out.read().empty()) << "no WAV file of silence";
}

// The state comes after the machine the editor loaded: whatever runs then, it is not the one the
// state names.
TEST_P(RestoreFailure, AfterAMachineWasLoadedIsAFailureToo)
{
    // The instrument takes a generator and the effect takes an effect machine, so the demo machine
    // and the folder it is put in both follow from the plug-in's file name.
    const bool instrument = std::strcmp(GetParam(), "OrvaleVst.dll") == 0;
    const char *machine = instrument ? "DemoSynth.dll" : "DemoDelay.dll";
    ASSERT_TRUE(m_buzz.add(instrument ? m_buzz.generators() : m_buzz.effects(), machine, machine));
    CTempFile chunk(".chunk"), printed(".txt");
    ASSERT_TRUE(chunk.write(chunkNaming("Absent.dll")));
    const int code = runProgram(std::string("--machine ") + machine + " --load-chunk \"" + chunk.path() + "\" \"" +
                                    binaryPath(GetParam()) + "\"",
                                printed.path());
    const std::string report = printedBy(printed);
    EXPECT_EQ(code, 1) << report;
    // The first machine must really have been loaded, or the test would only repeat the case
    // above. With it running, a check that merely asks whether any machine runs would pass, so the
    // host has to compare names.
    EXPECT_TRUE(contains(report, "loaded the machine")) << report;
    EXPECT_TRUE(contains(report, "did not bring back the machine Absent.dll")) << report;
    EXPECT_FALSE(contains(report, "restored the state")) << report;
}

// Test names may hold only letters, digits and underscores, so the dot of the file name has to go.
// The first six characters give "Orvale" and "Morvan"; another plug-in added here must differ from
// these within its first six.
INSTANTIATE_TEST_SUITE_P(Deliverables, RestoreFailure, ::testing::Values("OrvaleVst.dll", "MorvaneVst.dll"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(0, 6);
                         });

TEST(RestoreFailureBeforeLoading, AFileThatNamesNoMachineIsABadCommand)
{
    CTempFile chunk(".chunk"), printed(".txt");
    // Eight bytes are fewer than the six header fields need, so no name can be read from them.
    ASSERT_TRUE(chunk.write({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(runProgram("--load-chunk \"" + chunk.path() + "\" \"" + binaryPath("MorvaneVst.dll") + "\"",
                         printed.path()),
              2);
    EXPECT_TRUE(contains(printedBy(printed), "names no machine")) << printedBy(printed);
    // The chunk is checked before the plug-in is loaded. That is why this test needs neither the
    // settings fixture nor a Buzz folder.
    EXPECT_FALSE(contains(printedBy(printed), "loading")) << printedBy(printed);
}

// One chunk and the answer expected for it. The machine field is compared only where named is
// true; the other cases leave it empty.
struct NameCase
{
    const char *name;
    std::vector<uint8_t> bytes;
    bool named;
    const char *machine;
};

class ChunkName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ChunkName, IsReadThroughTheHeader)
{
    // A start value that no case expects: if chunkMachineName answered true without writing the
    // name, the comparison below would fail.
    std::string name = "unchanged";
    EXPECT_EQ(chunkMachineName(GetParam().bytes.data(), GetParam().bytes.size(), name), GetParam().named);
    if (GetParam().named)
    {
        EXPECT_EQ(name, GetParam().machine);
    }
}

// Overwrites bytes 4 to 7, the length field that follows the tag, and leaves the name as it is.
// The chunk comes in by value, so the caller's is not changed; it must hold at least 8 bytes.
std::vector<uint8_t> withNameLength(std::vector<uint8_t> bytes, int32_t length)
{
    std::memcpy(bytes.data() + 4, &length, sizeof(length));
    return bytes;
}

// "Synth.dll" has a true length of 10 with its zero. A length of 11 reaches one byte past the end
// of the chunk, and 4 covers just "Synt", where no zero ends the name. The empty name is a valid
// string of length 1 but names nothing, so it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Chunks, ChunkName,
    ::testing::Values(NameCase{"AMachine", chunkNaming("Synth.dll"), true, "Synth.dll"},
                      NameCase{"TooShortForAHeader", {12, 0, 0, 0, 5, 0, 0, 0}, false, ""},
                      NameCase{"NameLongerThanTheChunk", withNameLength(chunkNaming("Synth.dll"), 11), false, ""},
                      NameCase{"NegativeNameLength", withNameLength(chunkNaming("Synth.dll"), -3), false, ""},
                      NameCase{"EmptyName", chunkNaming(""), false, ""},
                      NameCase{"NameWithoutItsEnd", withNameLength(chunkNaming("Synth.dll"), 4), false, ""}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });
} // namespace
