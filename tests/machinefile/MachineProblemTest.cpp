// The words for what is wrong with a machine DLL, and where the DLLs it imports are found.
#include "BuzzInstall.h"
#include "ImportSearch.h"
#include "MachineFileCheck.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The buffer is cleared first, so a call that writes nothing reads back as the empty string. The
// size is only what the function is told: it may be less than 256, to test cutting, but never
// more.
std::string readable(const char *decorated, int size = 256)
{
    char text[256] = {};
    readableFunctionName(decorated, text, size);
    return text;
}

// A DSP library as the file check sees it: loaded or not, exporting one function.
class CFakeDsplib : public CDsplibFacts
{
public:
    explicit CFakeDsplib(bool loaded) : m_bLoaded(loaded) {}
    bool isLoaded() const override { return m_bLoaded; }
    // Only this one full decorated name is present, so NeedsDsplibFilters.dll, which needs
    // DSP_BW_InitLowpass, is refused even with the library loaded.
    bool exports(const char *decoratedName) const override
    {
        return std::string(decoratedName) == "?DSP_Init@@YIXH@Z";
    }
    void describeMissing(char *text, int size) const override
    {
        lstrcpynA(text, "dsplib.dll, Buzz's DSP library, which is neither here nor there", size);
    }
    void loadedPath(char *text, int size) const override { lstrcpynA(text, "C:\\Buzz\\dsplib.dll", size); }

private:
    bool m_bLoaded;
};

// Gives the words back as a copy, because the problem that holds them ends with this call. A
// failed ASSERT returns without a value, so a function that returns a string has to use EXPECT.
std::string problemOf(const std::string &path, const CDsplibFacts &dsplib, const char *buzz = "C:\\Buzz")
{
    CMachineProblem problem;
    EXPECT_FALSE(checkMachineFile(path.c_str(), buzz, dsplib, problem)) << path;
    return problem.text();
}
} // namespace

// The leading question mark goes and the name stops at the @@; without an @@ it runs to its end,
// so "?NoEnd" gives "NoEnd". The last case has room for 5 bytes: four characters, "DSP_", and the
// terminator.
TEST(MachineProblemWords, TheReadablePartOfADecoratedName)
{
    EXPECT_EQ(readable("?DSP_BW_Reset@@YIXAAUCBWState@@@Z"), "DSP_BW_Reset");
    EXPECT_EQ(readable("?DSP_Init@@YIXH@Z"), "DSP_Init");
    EXPECT_EQ(readable("GetInfo"), "GetInfo");
    EXPECT_EQ(readable("?NoEnd"), "NoEnd");
    EXPECT_EQ(readable(""), "");
    EXPECT_EQ(readable(nullptr), "");
    EXPECT_EQ(readable("?DSP_BW_Reset@@YIX", 5), "DSP_");
}

// Case does not matter, but what follows the stem does: MFC42 and mfc42d are known, MFC and MFCX
// are not. MSVCRT is known bare or with digits, but not as MSVCRTX. Null means no known runtime.
TEST(MachineProblemWords, KnownRuntimesAreSaidWhatTheyAre)
{
    const struct
    {
        const char *dll;
        const char *is;
    } cases[] = {
        {"MFC42.DLL", "Microsoft's MFC runtime"},  {"mfc42d.dll", "Microsoft's MFC runtime"},
        {"MFC71.DLL", "Microsoft's MFC runtime"},  {"MSVCRT.dll", "Microsoft's C runtime"},
        {"msvcr71.dll", "Microsoft's C runtime"},  {"MSVCR120.dll", "Microsoft's C runtime"},
        {"MSVCRT20.DLL", "Microsoft's C runtime"}, {"VCRUNTIME140.dll", "Microsoft's C runtime"},
        {"ucrtbase.dll", "Microsoft's C runtime"}, {"MSVCP60.dll", "Microsoft's C++ runtime"},
        {"msvcp140.dll", "Microsoft's C++ runtime"}, {"MFC.DLL", nullptr},
        {"MFCX.dll", nullptr},                     {"dsplib.dll", nullptr},
        {"MSVCRTX.dll", nullptr},                  {"QuarnelMissingHelper.dll", nullptr},
    };
    for (const auto &test : cases)
    {
        const char *is = runtimeDescription(test.dll);
        // A std::string cannot be made from a null pointer, so null becomes "-" on both sides
        // before they are compared.
        EXPECT_EQ(std::string(is ? is : "-"), std::string(test.is ? test.is : "-")) << test.dll;
    }
}

TEST(MachineProblemWords, AMissingRuntimeSaysWhereBuzzKeepsIt)
{
    CMachineProblem problem;
    problem.setMissingDll("C:\\Buzz\\Gear\\Effects\\Old.dll", "MFC42.DLL", "C:\\Buzz");
    const std::string text = problem.text();
    EXPECT_EQ(problem.kind(), MachineProblemKind::MissingDll);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with the bare file name, without its folder.
    EXPECT_EQ(text.rfind("Old.dll needs MFC42.DLL", 0), 0u) << text;
    for (const char *part : {"(C:\\Buzz)", "PATH", "Microsoft's MFC runtime", "installed with Buzz",
                             "redistributable", "Buzz's main folder", "Windows system folder"})
        EXPECT_TRUE(contains(text, part)) << part << " in " << text;
    // The same object is set again, so "runtime" left over from the first message would fail here.
    // With no Buzz folder to name, the brackets must go as well.
    problem.setMissingDll("C:\\Buzz\\Gear\\Effects\\Old.dll", "QuarnelMissingHelper.dll", "");
    EXPECT_FALSE(contains(problem.text(), "runtime")) << problem.text();
    EXPECT_FALSE(contains(problem.text(), "()")) << problem.text();
}

TEST(MachineProblemWords, AMachineOfTheOtherKindNamesThePlugInThatLoadsIt)
{
    CMachineProblem problem;
    problem.setWrongType("C:\\Buzz\\Gear\\Effects\\Synth.dll", true);
    EXPECT_STREQ(problem.text(), "Synth.dll is a Buzz generator: load it in Orvale VST");
    problem.setWrongType("C:\\Buzz\\Gear\\Generators\\Delay.dll", false);
    EXPECT_STREQ(problem.text(), "Delay.dll is a Buzz effect: load it in Morvane VST");
    problem.clear();
    EXPECT_TRUE(problem.isNone());
    EXPECT_STREQ(problem.text(), "");
}

TEST(MachineProblemWords, ALongNameStaysWithinTheText)
{
    CMachineProblem problem;
    // Each of the three arguments has at least 2000 characters, so the message has to be cut: it
    // fills the text but for one byte, kept for the terminator.
    const std::string name(2000, 'q');
    problem.setMissingDll(("C:\\" + name).c_str(), name.c_str(), name.c_str());
    EXPECT_EQ(std::string(problem.text()).size(), (size_t)CMachineProblem::kTextSize - 1);
}

// In these cases the start of the name decides, whatever its case, so a 64 or a (2) before the
// extension changes nothing, while "VstMorvane.dll" is not ours.
TEST(OurPlugins, AreKnownByName)
{
    for (const char *name : {"OrvaleVst.dll", "MorvaneVst.dll", "orvalevst64.dll", "MorvaneVst (2).dll"})
        EXPECT_TRUE(isOurPluginName(name)) << name;
    for (const char *name : {"Orvale.dll", "Synth.dll", "", "VstMorvane.dll"})
        EXPECT_FALSE(isOurPluginName(name)) << name;
    EXPECT_FALSE(isOurPluginName(nullptr));
}

struct FileCase
{
    const char *dll;
    MachineProblemKind kind;
    const char *says;
};

class FileCheck : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(FileCheck, RefusesWithItsOwnWords)
{
    CFakeDsplib dsplib(true);
    CMachineProblem problem;
    EXPECT_FALSE(checkMachineFile(binaryPath(GetParam().dll).c_str(), "C:\\Buzz", dsplib, problem));
    EXPECT_EQ(problem.kind(), GetParam().kind);
    EXPECT_TRUE(contains(problem.text(), GetParam().says)) << problem.text();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FileCheck,
    ::testing::Values(
        FileCase{"NotAModule.dll", MachineProblemKind::NotModule, "NotAModule.dll is not a DLL: it is no Windows module"},
        FileCase{"CutShort.dll", MachineProblemKind::Truncated, "CutShort.dll is cut short"},
        FileCase{"SixtyFourBit.dll", MachineProblemKind::SixtyFourBit, "SixtyFourBit.dll is a 64-bit DLL"},
        FileCase{"OrvaleVst.dll", MachineProblemKind::OurPlugin, "OrvaleVst.dll is one of our VST plug-ins"},
        FileCase{"NotAMachine.dll", MachineProblemKind::NoGetInfo, "NotAMachine.dll exports no GetInfo"},
        FileCase{"NeedsMfc42.dll", MachineProblemKind::MissingDll, "NeedsMfc42.dll needs MFC42.DLL"},
        FileCase{"NeedsMissingHelper.dll", MachineProblemKind::MissingDll,
                 "NeedsMissingHelper.dll needs QuarnelMissingHelper.dll"},
        FileCase{"NeedsDsplibFilters.dll", MachineProblemKind::MissingDsplibFunction,
                 "NeedsDsplibFilters.dll needs DSP_BW_InitLowpass (?DSP_BW_InitLowpass@@YIXAAUCBWState@@M@Z) from "
                 "dsplib.dll, Buzz's DSP library, and the one loaded (C:\\Buzz\\dsplib.dll) does not have it"},
        FileCase{"NoSuchMachine.dll", MachineProblemKind::Unreadable, "NoSuchMachine.dll cannot be read"}),
    [](const ::testing::TestParamInfo<FileCase> &info) {
        // gtest takes only letters, digits and underscores here, so "CutShort.dll" becomes
        // "CutShort". Names must also differ, so a second case for the same DLL would need another
        // way to name it.
        std::string name = info.param.dll;
        return name.substr(0, name.find('.'));
    });

TEST(FileCheck, ACopyOfAPlugInUnderAnotherNameIsKnownByItsEntry)
{
    BuzzInstall buzz;
    // The name Reverb.dll gives nothing away, so the refusal has to come from what the copy
    // contains.
    ASSERT_TRUE(buzz.add(buzz.effects(), "MorvaneVst.dll", "Reverb.dll"));
    EXPECT_TRUE(contains(problemOf(buzz.effects() + "Reverb.dll", CFakeDsplib(true)),
                         "Reverb.dll is one of our VST plug-ins"));
}

TEST(FileCheck, AMachineImportingDsplibWithoutOneLoadedSaysWhereItWasLookedFor)
{
    EXPECT_EQ(problemOf(binaryPath("NeedsDsplibFilters.dll"), CFakeDsplib(false)),
              "NeedsDsplibFilters.dll needs dsplib.dll, Buzz's DSP library, which is neither here nor there");
}

TEST(FileCheck, AMachineWhoseImportsAreAllThereIsAccepted)
{
    CMachineProblem problem;
    EXPECT_TRUE(checkMachineFile(binaryPath("BenchGenMono.dll").c_str(), "C:\\Buzz", CFakeDsplib(true), problem));
    EXPECT_TRUE(problem.isNone());
    EXPECT_STREQ(problem.text(), "");
}

TEST(ImportSearch, FindsADllWhereBuzzsLoaderWould)
{
    BuzzInstall buzz;
    // No file is put at this path; it only tells the search which folder the machine is in.
    // effects() ends in a backslash and mainDirectory() does not.
    const std::string machine = buzz.effects() + "Machine.dll";
    // The copied file is no module, and it is still found: the search asks whether a file is
    // there, not whether it would load.
    ASSERT_TRUE(buzz.add(buzz.effects(), "NotAModule.dll", "Beside.dll"));
    ASSERT_TRUE(buzz.add(buzz.mainDirectory() + "\\", "NotAModule.dll", "InBuzz.dll"));
    const char *folder = buzz.mainDirectory().c_str();
    // kernel32.dll lies in the system folder too, so this also shows that a loaded module is
    // answered before that folder is.
    EXPECT_EQ(findImportedDll("kernel32.dll", machine.c_str(), folder), ImportPlace::Loaded);
    EXPECT_EQ(findImportedDll("Beside.dll", machine.c_str(), folder), ImportPlace::BesideMachine);
    EXPECT_EQ(findImportedDll("InBuzz.dll", machine.c_str(), folder), ImportPlace::BuzzFolder);
    EXPECT_EQ(findImportedDll("InBuzz.dll", machine.c_str(), ""), ImportPlace::Nowhere);
    EXPECT_EQ(findImportedDll("api-ms-win-core-synch-l1-2-0.dll", machine.c_str(), folder), ImportPlace::ApiSet);
    EXPECT_EQ(findImportedDll("EXT-MS-win-something.dll", machine.c_str(), folder), ImportPlace::ApiSet);
    EXPECT_EQ(findImportedDll("MFC42.DLL", machine.c_str(), folder), ImportPlace::Nowhere);
    EXPECT_EQ(findImportedDll("", machine.c_str(), folder), ImportPlace::Nowhere);
}

TEST(ImportSearch, LooksInTheSystemFoldersAndOnPath)
{
    BuzzInstall buzz;
    const std::string machine = buzz.effects() + "Machine.dll";
    // msvcrt.dll is not loaded here, and lies in the system folder of every prefix.
    EXPECT_EQ(GetModuleHandleA("mfc42.dll"), nullptr);
    EXPECT_EQ(findImportedDll("msvcrt40.dll", machine.c_str(), ""), ImportPlace::SystemFolder);
    ASSERT_TRUE(buzz.addFolder(buzz.mainDirectory() + "\\OnPath"));
    ASSERT_TRUE(buzz.add(buzz.mainDirectory() + "\\OnPath\\", "NotAModule.dll", "PathOnly.dll"));
    char path[4096] = {};
    GetEnvironmentVariableA("PATH", path, sizeof(path));
    // The new folder goes last and in quotes, as a PATH entry may be written, so the search has to
    // take the quotes off before adding the file name.
    const std::string longer = std::string(path) + ";\"" + buzz.mainDirectory() + "\\OnPath\"";
    SetEnvironmentVariableA("PATH", longer.c_str());
    EXPECT_EQ(findImportedDll("PathOnly.dll", machine.c_str(), ""), ImportPlace::Path);
    // PATH belongs to the whole process, so it is put back for later tests. The same name is then
    // found nowhere, which shows that the search reads PATH anew and keeps no earlier answer.
    SetEnvironmentVariableA("PATH", path);
    EXPECT_EQ(findImportedDll("PathOnly.dll", machine.c_str(), ""), ImportPlace::Nowhere);
}
