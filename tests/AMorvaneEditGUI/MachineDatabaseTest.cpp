// The catalogue of installed machines in the deliverable's Gear folder.
#include "BuzzInstall.h"
#include "CMachineDatabase.h"
#include "Deliverable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Each test gets its own BuzzInstall, fills its folders with prepared DLLs and scans it with a
// database of its own. The deliverable's kind decides which folder is its own, so the same tests
// hold for the instrument and the effect.
class MachineDatabase : public ::testing::Test
{
protected:
    std::string ownFolder() const
    {
        return deliverable::kIsInstrument ? install.generators() : install.effects();
    }
    // What is installed here must stay out of the catalogue.
    std::string otherFolder() const
    {
        return deliverable::kIsInstrument ? install.effects() : install.generators();
    }
    // A set makes the comparison independent of the order in which the scan met the files. Before
    // a scan the count is -1, so the loop does not run and the set is empty.
    std::set<std::string> fileNames(const CMachineDatabase &database) const
    {
        std::set<std::string> names;
        for (int i = 0; i < database.m_nCount; ++i)
            names.insert(database.GetEntry(i)->szFileName);
        return names;
    }
    std::set<std::string> loadableNames(const CMachineDatabase &database) const
    {
        std::set<std::string> names;
        for (int i = 0; i < database.m_nCount; ++i)
            if (database.GetEntry(i)->bLoadable)
                names.insert(database.GetEntry(i)->szFileName);
        return names;
    }
    // An unknown name needs no check of its own: FindByFileName gives -1, GetEntry(-1) gives null,
    // and the text "(not listed)" then shows up in the failure message.
    std::string reasonOf(const CMachineDatabase &database, const char *fileName) const
    {
        const MachineEntry *entry = database.GetEntry(database.FindByFileName(fileName));
        return entry ? entry->szReason : "(not listed)";
    }

    BuzzInstall install;
};

TEST_F(MachineDatabase, ListsTheMachinesOfItsOwnFolderOnly)
{
    // The installed names say nothing of the machine's kind, so the scan has to learn it from the
    // DLL itself. Generators and effects both go into the deliverable's own folder, which shows
    // that the folder does not decide what is loadable.
    ASSERT_TRUE(install.add(ownFolder(), "ProbeGenMono.dll", "Alpha.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "ProbeEffStereo.dll", "Beta Machine.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "ParamGenFive.dll", "gamma.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "NotAMachine.dll", "NotAMachine.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "NullInfo.dll", "NullInfo.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "ProbeLog.dll", "ProbeLog.dll"));
    // A directory whose name ends in .dll must not be taken for a machine.
    ASSERT_TRUE(install.addFolder(ownFolder() + "Sub.dll"));
    ASSERT_TRUE(install.add(otherFolder(), "ProbeGenStereo.dll", "Elsewhere.dll"));

    CMachineDatabase database;
    // A count of -1 means not scanned yet, as opposed to 0 for a scan that found nothing.
    EXPECT_EQ(database.m_nCount, -1);
    ASSERT_TRUE(database.Scan(install.mainDirectory().c_str()));
    // Every DLL is there; only those this plug-in can load are loadable.
    EXPECT_EQ(fileNames(database), (std::set<std::string>{"Alpha.dll", "Beta Machine.dll", "gamma.dll",
                                                          "NotAMachine.dll", "NullInfo.dll", "ProbeLog.dll"}));
    // Alpha.dll and gamma.dll are copies of generators, Beta Machine.dll is a copy of an effect.
    const std::set<std::string> loadable = deliverable::kIsInstrument
                                               ? std::set<std::string>{"Alpha.dll", "gamma.dll"}
                                               : std::set<std::string>{"Beta Machine.dll"};
    EXPECT_EQ(loadableNames(database), loadable);
    int alpha = database.FindByFileName("Alpha.dll");
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(std::string(database.GetEntry(alpha)->szPath), ownFolder() + "Alpha.dll");
    EXPECT_EQ(database.FindByFileName("alpha.dll"), -1) << "names compare case-sensitively";
    EXPECT_EQ(database.FindByFileName("Elsewhere.dll"), -1);
    // With six entries the valid indices are 0 to 5, so 6 and -1 are the nearest ones outside.
    EXPECT_EQ(database.GetEntry(database.m_nCount), nullptr);
    EXPECT_EQ(database.GetEntry(-1), nullptr);
}

// Each DLL that is no machine of this plug-in keeps the reason a load of it would give.
TEST_F(MachineDatabase, KeepsWhyEachDllCannotBeLoaded)
{
    // A working machine of the wrong kind for this deliverable: an effect for the instrument, a
    // generator for the effect.
    const char *otherKind = deliverable::kIsInstrument ? "EffectAmongGenerators.dll" : "GeneratorAmongEffects.dll";
    const std::pair<const char *, const char *> cases[] = {
        {"NotAModule.dll", "NotAModule.dll is not a DLL: it is no Windows module at all"},
        {"CutShort.dll", "CutShort.dll is cut short"},
        {"SixtyFourBit.dll", "SixtyFourBit.dll is a 64-bit DLL"},
        {"OrvaleVst.dll", "OrvaleVst.dll is one of our VST plug-ins"},
        {"NotAMachine.dll", "NotAMachine.dll exports no GetInfo"},
        {"NullInfo.dll", "NullInfo.dll's GetInfo gives nothing"},
        {"NeedsMfc42.dll", "NeedsMfc42.dll needs MFC42.DLL"},
        {"NeedsMissingHelper.dll", "NeedsMissingHelper.dll needs QuarnelMissingHelper.dll"},
        {"NeedsDsplibFilters.dll", "NeedsDsplibFilters.dll needs DSP_BW_InitLowpass"},
        {otherKind, deliverable::kIsInstrument ? "EffectAmongGenerators.dll is a Buzz effect: load it in Morvane VST"
                                               : "GeneratorAmongEffects.dll is a Buzz generator: load it in Orvale VST"},
    };
    // Each file keeps its own name when installed, because the expected reasons begin with it.
    for (const auto &test : cases)
        ASSERT_TRUE(install.add(ownFolder(), test.first, test.first)) << test.first;
    ASSERT_TRUE(install.add(ownFolder(), "BenchGenMono.dll", "Good.dll"));
    CMachineDatabase database;
    ASSERT_TRUE(database.Scan(install.mainDirectory().c_str()));
    // The ten cases and Good.dll make eleven entries: a DLL that cannot be loaded is still listed.
    EXPECT_EQ(database.m_nCount, (int)(sizeof(cases) / sizeof(cases[0])) + 1);
    for (const auto &test : cases)
    {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the reason begins with the expected text. Whatever follows it is left open, and the
        // whole reason is printed on failure.
        EXPECT_EQ(reasonOf(database, test.first).rfind(test.second, 0), 0u) << reasonOf(database, test.first);
        EXPECT_FALSE(database.GetEntry(database.FindByFileName(test.first))->bLoadable) << test.first;
        // GetModuleHandle finds only modules already in the process and adds no reference, so
        // asking does not disturb the answer.
        EXPECT_EQ(GetModuleHandleA(test.first), nullptr) << "the scan leaves nothing of it loaded";
    }
    const MachineEntry *good = database.GetEntry(database.FindByFileName("Good.dll"));
    ASSERT_NE(good, nullptr);
    // Good.dll is a generator, so the instrument can load it, while the effect lists it with a
    // reason that points to the other plug-in.
    EXPECT_EQ(good->bLoadable, deliverable::kIsInstrument);
    EXPECT_EQ(std::string(good->szReason), deliverable::kIsInstrument ? "" : "Good.dll is a Buzz generator: load it in Orvale VST");
}

TEST_F(MachineDatabase, ScansOnlyOnce)
{
    CMachineDatabase database;
    ASSERT_TRUE(database.Scan(install.mainDirectory().c_str()));
    // The folder is still empty, yet the scan counts as done: 0 is enough to make the second call
    // keep the catalogue as it is and still return true.
    EXPECT_EQ(database.m_nCount, 0);
    ASSERT_TRUE(install.add(ownFolder(), "ProbeGenMono.dll", "Late.dll"));
    EXPECT_TRUE(database.Scan(install.mainDirectory().c_str()));
    EXPECT_EQ(database.m_nCount, 0) << "machines installed later appear in the next catalogue";
}

TEST_F(MachineDatabase, EmptyOrMissingDirectory)
{
    CMachineDatabase database;
    EXPECT_FALSE(database.Scan(""));
    EXPECT_FALSE(database.Scan(nullptr));
    // A refused call leaves the database unscanned, so the next Scan does its work. A directory
    // that does not exist is not refused: it gives a finished catalogue of no machines.
    EXPECT_EQ(database.m_nCount, -1);
    EXPECT_TRUE(database.Scan("<not set>"));
    EXPECT_EQ(database.m_nCount, 0);
}

TEST_F(MachineDatabase, KeepsAtMost256MachinesAndLeavesOutNamesThatDoNotFit)
{
    // M0.dll to M259.dll are four more than the catalogue holds, and Scan still succeeds with the
    // surplus left out.
    for (int i = 0; i < 260; ++i)
        ASSERT_TRUE(install.add(ownFolder(), "NullMachine.dll", "M" + std::to_string(i) + ".dll"));
    // The name has 204 characters, which a file name may have; it is the folder in front that
    // makes the path too long.
    std::string longName = std::string(200, 'x') + ".dll";
    install.add(ownFolder(), "NullMachine.dll", longName);
    CMachineDatabase database;
    ASSERT_TRUE(database.Scan(install.mainDirectory().c_str()));
    EXPECT_EQ(database.m_nCount, 256);
    EXPECT_EQ(database.FindByFileName(longName.c_str()), -1) << "its full path needs more than 255 characters";
}
} // namespace
