#include "BuzzPathOverride.h"

#include "FileBytes.h"
#include "WideText.h"

#include <windows.h>

namespace
{
constexpr const char *kSettingsFile = "Quarnel.INI";
// A settings file holds a line or two; a larger one is no file of ours to rewrite.
constexpr size_t kMaxSettingsBytes = 1 << 20;

std::atomic<CBuzzPathOverride *> s_pActive{nullptr};

// On the console's own thread; the default handler then ends the process.
BOOL WINAPI restoreOnStop(DWORD)
{
    if (CBuzzPathOverride *active = s_pActive.exchange(nullptr))
        active->restore();
    return FALSE;
}

bool writeWholeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool done = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return done;
}
} // namespace

CBuzzPathOverride::~CBuzzPathOverride()
{
    restore();
}

std::string CBuzzPathOverride::settingsFilePath()
{
    char folder[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder, length < MAX_PATH ? length : 0) + "\\" + kSettingsFile;
}

bool CBuzzPathOverride::point(const std::string &buzzMainDirectory, std::string &error)
{
    if (m_bPointed)
        restore();
    // The plug-ins read the value as ANSI text.
    std::string ansi;
    if (!toAnsi(buzzMainDirectory, ansi))
    {
        error = "the plug-ins read Buzz's folder as ANSI text, and " + buzzMainDirectory +
                " has characters outside the ANSI code page";
        return false;
    }
    const std::string path = settingsFilePath();
    m_bHadFile = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (m_bHadFile && !readFileBytes(path, kMaxSettingsBytes, m_savedFile, error))
        return false;
    m_bPointed = true;
    s_pActive = this;
    SetConsoleCtrlHandler(restoreOnStop, TRUE);
    if (WritePrivateProfileStringA("Quarnel", "BuzzPath", ansi.c_str(), kSettingsFile))
        return true;
    error = "cannot write " + path;
    restore();
    return false;
}

void CBuzzPathOverride::restore()
{
    // The console's thread and the program's may both come here; one puts the file back.
    if (!m_bPointed.exchange(false))
        return;
    CBuzzPathOverride *self = this;
    s_pActive.compare_exchange_strong(self, nullptr);
    const std::string path = settingsFilePath();
    // The profile functions may keep the file in a cache: it is flushed before it is replaced.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kSettingsFile);
    if (m_bHadFile)
        writeWholeFile(path, m_savedFile);
    else
        DeleteFileA(path.c_str());
}
