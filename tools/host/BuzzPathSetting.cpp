#include "BuzzPathSetting.h"

#include "WideText.h"

#include <windows.h>

#include <cstring>

namespace
{
// No directory: the profile functions keep the file in the Windows directory, where the
// plug-ins look for it.
constexpr const char *kSettingsFile = "Quarnel.INI";
constexpr const char *kSection = "Quarnel";
constexpr const char *kKey = "BuzzPath";
// The plug-ins' own default, compared as they compare it: with case.
constexpr const char *kNotSet = "<not set>";
// The plug-ins keep the folder in 256 bytes.
constexpr size_t kMaxBuzzPath = 255;

bool isFolder(const std::string &path)
{
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool fullPath(const std::string &folder, std::wstring &path)
{
    wchar_t full[MAX_PATH] = {};
    DWORD length = GetFullPathNameW(widen(folder).c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    path.assign(full, length);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return true;
}

} // namespace

bool buzzPathIsSet()
{
    char value[1024] = {};
    GetPrivateProfileStringA(kSection, kKey, kNotSet, value, sizeof(value), kSettingsFile);
    return std::strcmp(value, kNotSet) != 0;
}

bool setBuzzPath(const std::string &folder, std::string &written, std::string &error)
{
    std::wstring full;
    if (!fullPath(folder, full) || !isFolder(narrow(full.c_str())))
    {
        error = "--buzz-path " + folder + ": there is no such folder";
        return false;
    }
    std::string ansi;
    if (!toAnsi(narrow(full.c_str()), ansi))
    {
        error = "--buzz-path " + folder + ": the plug-ins read Buzz's folder as ANSI text, and this name has "
                "characters outside the ANSI code page";
        return false;
    }
    if (ansi.size() > kMaxBuzzPath)
    {
        error = "--buzz-path " + folder + ": the plug-ins hold at most 255 characters of Buzz's folder";
        return false;
    }
    if (!WritePrivateProfileStringA(kSection, kKey, ansi.c_str(), kSettingsFile))
    {
        error = "cannot write " + std::string(kSettingsFile) + " in the Windows directory";
        return false;
    }
    // The profile functions may hold the file in a cache; the plug-ins read it from the disk.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kSettingsFile);
    written = narrow(full.c_str());
    return true;
}

bool holdsGearFolder(const std::string &folder)
{
    return isFolder(folder + "\\Gear\\Generators") || isFolder(folder + "\\Gear\\Effects");
}

bool holdsDsplib(const std::string &folder)
{
    DWORD attributes = GetFileAttributesW(widen(folder + "\\dsplib.dll").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
