// Which folders the sweep takes for a Gear folder, and which DLLs of it in what order.
#include "GearFolder.h"

#include "BuzzInstall.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the order of gear.machines, so comparing the result with a list checks the sorting too.
std::vector<std::string> namesIn(const GearFolder &gear, const char *folder)
{
    std::vector<std::string> names;
    for (const SweepMachine &machine : gear.machines)
        if (machine.folder == folder)
            names.push_back(machine.name);
    return names;
}

TEST(GearFolder, GeneratorsThenEffectsEachByName)
{
    BuzzInstall buzz;
    // Added out of order and with mixed case in names and extensions; beta.DLL must count as a
    // DLL.
    for (const char *name : {"zeta.dll", "Alpha.dll", "beta.DLL"})
        ASSERT_TRUE(buzz.add(buzz.generators(), "ProbeGenMono.dll", name));
    ASSERT_TRUE(buzz.add(buzz.effects(), "ProbeEffMono.dll", "Echo.dll"));
    // A real DLL under another extension, and below it a folder named like a DLL. Neither may be
    // listed, which leaves 3 + 1 = 4 machines.
    ASSERT_TRUE(buzz.add(buzz.generators(), "ProbeGenMono.dll", "readme.txt"));
    ASSERT_TRUE(buzz.addFolder(buzz.generators() + "folder.dll"));

    GearFolder gear;
    std::string error;
    // The closing backslash must be gone from gear.path, and the main directory is the parent of
    // what remains.
    ASSERT_TRUE(readGearFolder(buzz.mainDirectory() + "\\Gear\\", gear, error)) << error;
    EXPECT_EQ(gear.path, buzz.mainDirectory() + "\\Gear");
    EXPECT_EQ(gear.mainDirectory, buzz.mainDirectory());
    ASSERT_EQ(gear.machines.size(), 4u);
    EXPECT_EQ(namesIn(gear, "Generators"), (std::vector<std::string>{"Alpha.dll", "beta.DLL", "zeta.dll"}));
    EXPECT_EQ(namesIn(gear, "Effects"), std::vector<std::string>{"Echo.dll"});
    EXPECT_FALSE(gear.machines.front().effect);
    EXPECT_TRUE(gear.machines.back().effect);
    EXPECT_EQ(gear.machines.back().name, "Echo.dll");
}

TEST(GearFolder, AFolderOfAnotherNameIsRefused)
{
    BuzzInstall buzz;
    GearFolder gear;
    std::string error;
    // One level too high here, and one too low with the Generators folder below.
    EXPECT_FALSE(readGearFolder(buzz.mainDirectory(), gear, error));
    EXPECT_NE(error.find("is not a Gear folder"), std::string::npos) << error;
    EXPECT_FALSE(readGearFolder(buzz.generators(), gear, error));
}

TEST(GearFolder, AMissingFolderIsRefused)
{
    GearFolder gear;
    std::string error;
    // The last part is a valid name, so the refusal comes from the folder not being there.
    EXPECT_FALSE(readGearFolder("Z:\\no such place\\Gear", gear, error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
}

TEST(GearFolder, AGearFolderWithoutMachineFoldersIsRefused)
{
    BuzzInstall buzz;
    const std::string empty = buzz.mainDirectory() + "\\Other";
    ASSERT_TRUE(buzz.addFolder(empty));
    // The name matches without regard to case, so reading gets as far as looking for the machine
    // folders. The parent, Other, keeps it apart from the Gear folder of the install.
    ASSERT_TRUE(buzz.addFolder(empty + "\\GEAR"));
    GearFolder gear;
    std::string error;
    EXPECT_FALSE(readGearFolder(empty + "\\GEAR", gear, error));
    EXPECT_NE(error.find("neither a Generators nor an Effects folder"), std::string::npos) << error;
}
} // namespace
