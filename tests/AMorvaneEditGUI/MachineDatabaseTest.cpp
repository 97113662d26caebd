// The catalogue of installed machines in the deliverable's Gear folder.
#include "BuzzInstall.h"
#include "CMachineDatabase.h"
#include "Deliverable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// GoogleTest builds a new fixture for each test, so each one starts with its own BuzzInstall and
// no machines added.
class MachineDatabase : public ::testing::Test
{
protected:
    std::string ownFolder() const
    {
        return deliverable::kIsInstrument ? install.generators() : install.effects();
    }
    std::string otherFolder() const
    {
        return deliverable::kIsInstrument ? install.effects() : install.generators();
    }
    std::set<std::string> fileNames(const CMachineDatabase &database) const
    {
        // A set makes the comparison independent of the order in which the scan found the files.
        std::set<std::string> names;
        for (int i = 0; i < database.m_nCount; ++i)
            names.insert(database.GetEntry(i)->szFileName);
        return names;
    }

    BuzzInstall install;
};

TEST_F(MachineDatabase, ListsTheMachinesOfItsOwnFolderOnly)
{
    // A Gen and an Eff machine go into the same folder and both are expected, so the folder
    // decides what is listed, not the machine's kind.
    ASSERT_TRUE(install.add(ownFolder(), "ProbeGenMono.dll", "Alpha.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "ProbeEffStereo.dll", "Beta Machine.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "ParamGenFive.dll", "gamma.dll"));
    // The next three files and the folder named like a DLL must all be left out of the list.
    ASSERT_TRUE(install.add(ownFolder(), "NotAMachine.dll", "NotAMachine.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "NullInfo.dll", "NullInfo.dll"));
    ASSERT_TRUE(install.add(ownFolder(), "ProbeLog.dll", "ProbeLog.dll"));
    ASSERT_TRUE(install.addFolder(ownFolder() + "Sub.dll"));
    ASSERT_TRUE(install.add(otherFolder(), "ProbeGenStereo.dll", "Elsewhere.dll"));

    CMachineDatabase database;
    // A count of -1 means not scanned yet, as distinct from 0 for a scan that found nothing.
    EXPECT_EQ(database.m_nCount, -1);
    ASSERT_TRUE(database.Scan(install.mainDirectory().c_str()));
    EXPECT_EQ(fileNames(database), (std::set<std::string>{"Alpha.dll", "Beta Machine.dll", "gamma.dll"}));
    int alpha = database.FindByFileName("Alpha.dll");
    // Stops the test here if the name is missing, because the entry is dereferenced next.
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(std::string(database.GetEntry(alpha)->szPath), ownFolder() + "Alpha.dll");
    EXPECT_EQ(database.FindByFileName("alpha.dll"), -1) << "names compare case-sensitively";
    EXPECT_EQ(database.FindByFileName("Elsewhere.dll"), -1);
    // The first index past the end and -1 both give null.
    EXPECT_EQ(database.GetEntry(database.m_nCount), nullptr);
    EXPECT_EQ(database.GetEntry(-1), nullptr);
}

TEST_F(MachineDatabase, ScansOnlyOnce)
{
    CMachineDatabase database;
    ASSERT_TRUE(database.Scan(install.mainDirectory().c_str()));
    EXPECT_EQ(database.m_nCount, 0);
    ASSERT_TRUE(install.add(ownFolder(), "ProbeGenMono.dll", "Late.dll"));
    // The second call still reports success, but the count stays at 0 although Late.dll is now
    // there.
    EXPECT_TRUE(database.Scan(install.mainDirectory().c_str()));
    EXPECT_EQ(database.m_nCount, 0) << "machines installed later appear in the next catalogue";
}

TEST_F(MachineDatabase, EmptyOrMissingDirectory)
{
    CMachineDatabase database;
    EXPECT_FALSE(database.Scan(""));
    EXPECT_FALSE(database.Scan(nullptr));
    EXPECT_EQ(database.m_nCount, -1);
    // The two failed calls do not use up the single scan: this one succeeds on the same object. A
    // path that names no real folder counts as an empty catalogue, not as an error.
    EXPECT_TRUE(database.Scan("<not set>"));
    EXPECT_EQ(database.m_nCount, 0);
}

TEST_F(MachineDatabase, KeepsAtMost256MachinesAndLeavesOutNamesThatDoNotFit)
{
    // The names run from M0.dll to M259.dll, four more than the catalogue holds.
    for (int i = 0; i < 260; ++i)
        ASSERT_TRUE(install.add(ownFolder(), "NullMachine.dll", "M" + std::to_string(i) + ".dll"));
    std::string longName = std::string(200, 'x') + ".dll";
    // The name alone has 204 characters. The result of add is not checked, since the lookup below
    // must give -1 whether or not the file could be installed.
    install.add(ownFolder(), "NullMachine.dll", longName);
    CMachineDatabase database;
    ASSERT_TRUE(database.Scan(install.mainDirectory().c_str()));
    EXPECT_EQ(database.m_nCount, 256);
    EXPECT_EQ(database.FindByFileName(longName.c_str()), -1) << "its full path needs more than 255 characters";
}
} // namespace
