// A Buzz Gear folder as the sweep takes it: the machine DLLs of its Generators and Effects
// folders, and the Buzz main directory above it that the plug-ins' settings must name.
#pragma once

#include <string>
#include <vector>

struct SweepMachine
{
    std::string folder;  // "Generators" or "Effects", below the Gear folder
    std::string name;    // the DLL's file name
    bool effect = false;
};

struct GearFolder
{
    std::string path;           // full, without a trailing backslash
    std::string mainDirectory;  // the folder that holds it
    std::vector<SweepMachine> machines;  // the generators, then the effects, each by name
};

// The folder's full path, without a trailing backslash; false when it is no folder.
bool existingFolder(const std::string &folder, std::string &fullPath);

// False, with a reason, for a folder that is missing, is not named Gear (the plug-ins look
// below <main directory>\Gear and nowhere else) or holds neither machine folder.
bool readGearFolder(const std::string &folder, GearFolder &gear, std::string &error);
