// A machine set-up kept in a file by our host and brought back in a new plug-in instance.
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "ChunkFile.h"
#include "ProbeMachines.h"

#include <cstdio>

namespace
{
class ChunkFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plug-in finds its Buzz folder through this global, so it is set before the machine
        // is loaded.
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", install.mainDirectory().c_str());
        std::string folder = kInstrument ? install.generators() : install.effects();
        ASSERT_TRUE(install.add(folder, paramDllName("Five").c_str(), "Kept.dll"));
        path = install.mainDirectory() + "\\kept.chunk";
        std::string machine = folder + "Kept.dll";
        ASSERT_TRUE(first.plugin->loadMachine(machine.c_str(), "Kept.dll", true));
    }

    BuzzInstall install;
    std::string path;
    // Declared last and so destroyed first: the plug-in is gone before the installation that holds
    // its machine's DLL.
    InProcessPlugin first;
};

TEST_F(ChunkFile, SavedSetUpComesBackInANewInstance)
{
    first.plugin->writeParameterValue(1, 4242, false);
    // The map entry and the parameter are both changed before saving, so the test covers two
    // separate parts of the set-up.
    first.plugin->getInputMap()[0] = {9, 48, 1, {0xFF, 0xFF, 0xFF}};
    std::string error;
    ASSERT_TRUE(saveChunkFile(first.host, path, error)) << error;

    // A fresh instance has none of these values, so what it shows below must come from the file.
    InProcessPlugin second;
    ASSERT_TRUE(restoreChunkFile(second.host, path, error)) << error;
    ASSERT_TRUE(second.plugin->isRunning()) << second.plugin->getPendingMessage();
    EXPECT_STREQ(second.plugin->getDllName(), "Kept.dll");
    EXPECT_EQ(second.plugin->readParameterValue(1), 4242);
    EXPECT_EQ(second.plugin->getInputMap()[0].nChannel, 9);
    EXPECT_EQ(second.plugin->getInputMap()[0].nNote, 48);
}

TEST_F(ChunkFile, NothingToSaveOrRestoreIsAnError)
{
    std::string error;
    InProcessPlugin empty;
    EXPECT_FALSE(saveChunkFile(empty.host, path, error));
    EXPECT_NE(error.find("no state"), std::string::npos) << error;
    EXPECT_FALSE(restoreChunkFile(empty.host, path + ".missing", error));
    // A restore that fails must leave the instance without a machine, not half loaded.
    EXPECT_FALSE(empty.plugin->isLoaded());
}
} // namespace
