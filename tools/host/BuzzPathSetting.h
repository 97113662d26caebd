// The plug-ins' own setting of Buzz's main directory, as a user sets it from the host: value
// BuzzPath of section Quarnel in Quarnel.INI in the Windows directory. Until it holds a value
// the first plug-in instance asks for the folder in windows of its own.
#pragma once

#include <string>

// True when the file holds a value the plug-ins take as it stands (anything but "<not set>").
bool buzzPathIsSet();

// Writes the folder's full path as the value, for good. The plug-ins read it as ANSI text, so a
// folder whose name the ANSI code page cannot spell is refused, as is one that is no folder.
bool setBuzzPath(const std::string &folder, std::string &written, std::string &error);

// True when the folder holds Gear\Generators or Gear\Effects.
bool holdsGearFolder(const std::string &folder);
// True when the folder holds Buzz's DSP library, dsplib.dll, as Buzz's main folder does.
bool holdsDsplib(const std::string &folder);
