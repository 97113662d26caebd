#include "BuzzPathSettings.h"

#include "BuzzPath.h"

#include <windows.h>
#include <shlobj.h>

#include <cassert>
#include <cstdio>
#include <cstring>

namespace
{
// No directory: the profile functions keep the file in the Windows directory, where both
// deliverables find it.
constexpr const char *kSettingsFile = "Quarnel.INI";
constexpr const char *kSection = "Quarnel";
constexpr const char *kKey = "BuzzPath";
constexpr const char *kNotSet = "<not set>";

constexpr const char *kBuzzSettingsKey = "Software\\Jeskola\\Buzz\\Settings";
constexpr const char *kBuzzPathValue = "BuzzPath";
constexpr DWORD kRecordSize = 1024;

constexpr const char *kCaption = "Quarnel";
constexpr const char *kQuestionFormat =
    "Quarnel: Auto-detected the main buzz path to be this (%s) do you want to use this?";
constexpr const char *kManualMessage =
    "Quarnel: You must now manually set the path to the buzz application directory:";
constexpr const char *kBrowseTitle = "Select your Buzz main directory:";
constexpr const char *kDefaultBrowseTitle = "Select Directory";

// Room for the question around the longest directory g_szBuzzPath can hold.
constexpr int kQuestionSize = 512;

// Buzz's value is used as text whatever its type. The read need not be terminated (a binary
// value, or a string filling all 1024 bytes), so the text ends at the first zero within the
// bytes returned, or at their end. Returns its length; 0 when the value is missing, too long
// for the buffer, or empty.
size_t readBuzzRecord(HKEY key, char *text)
{
    DWORD type = 0;
    DWORD size = kRecordSize;
    if (RegQueryValueExA(key, kBuzzPathValue, nullptr, &type, reinterpret_cast<BYTE *>(text), &size) !=
        ERROR_SUCCESS)
        return 0;
    const void *end = std::memchr(text, 0, size);
    return end ? static_cast<size_t>(static_cast<const char *>(end) - text) : size;
}

// Buzz records its directory with a closing backslash, which the detected directory leaves
// off. length is at least 1, so a one-character value gives an empty directory, not an
// underflow. A record longer than 255 characters is cut to what the buffer holds.
void takeDetectedDirectory(const char *text, size_t length)
{
    std::memset(g_szBuzzPath, 0, sizeof(g_szBuzzPath));
    std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%.*s", static_cast<int>(length - 1), text);
}

bool userAcceptsDetectedDirectory()
{
    char question[kQuestionSize];
    std::snprintf(question, sizeof(question), kQuestionFormat, g_szBuzzPath);
    return MessageBoxA(nullptr, question, kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// True when Buzz recorded a directory and the user took it. After a No the detected directory
// stays in g_szBuzzPath for a cancelled browser to leave behind.
bool acceptDetectedDirectory()
{
    // We only read Buzz's settings: asking for more would fail where the user may not write them.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kBuzzSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char text[kRecordSize];
    size_t length = readBuzzRecord(key, text);
    RegCloseKey(key);
    if (length == 0)
        return false;
    takeDetectedDirectory(text, length);
    return userAcceptsDetectedDirectory();
}

void askUserForDirectory()
{
    MessageBoxA(nullptr, kManualMessage, kCaption, MB_OK | MB_ICONEXCLAMATION);
    BrowseForFolder(g_szBuzzPath, kBrowseTitle);
}

bool copyFolderPath(LPCITEMIDLIST item, char *output)
{
    char path[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(item, path))
        return false;
    std::snprintf(output, kBuzzPathSize, "%s", path);
    return true;
}
} // namespace

void ResolveBuzzPath()
{
    std::memset(g_szBuzzPath, 0, sizeof(g_szBuzzPath));
    GetPrivateProfileStringA(kSection, kKey, kNotSet, g_szBuzzPath, kBuzzPathSize, kSettingsFile);
    // Any value but the default is the user's, even an empty one, and is kept as it stands.
    if (std::strcmp(g_szBuzzPath, kNotSet) != 0)
        return;
    if (!acceptDetectedDirectory())
        askUserForDirectory();
    // Written even when still "<not set>", so the next resolution asks again.
    WritePrivateProfileStringA(kSection, kKey, g_szBuzzPath, kSettingsFile);
}

bool BrowseForFolder(char *output, const char *title)
{
    assert(output && "output");
    IMalloc *allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || !allocator)
        return false;
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.pszDisplayName = displayName;
    info.lpszTitle = title ? title : kDefaultBrowseTitle;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    bool chosen = false;
    if (item)
    {
        chosen = copyFolderPath(item, output);
        allocator->Free(item);
    }
    allocator->Release();
    return chosen;
}
