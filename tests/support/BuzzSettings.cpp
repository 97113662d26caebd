#include "BuzzSettings.h"

#include <sddl.h>

namespace
{
constexpr const char *kLockName = "QuarnelBuzzSettingsTests";
constexpr DWORD kLockTimeoutMs = 120000;
constexpr const char *kSettingsFile = "Quarnel.INI";
constexpr const char *kBuzzKey = "Software\\Jeskola\\Buzz\\Settings";
constexpr const char *kBuzzParents[] = {"Software\\Jeskola\\Buzz", "Software\\Jeskola"};

bool setKeySecurity(const char *descriptor)
{
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor, SDDL_REVISION_1, &security, nullptr))
        return false;
    HKEY key = nullptr;
    // The owner may always change the access list, even of a key it may only read.
    bool done = RegOpenKeyExA(HKEY_CURRENT_USER, kBuzzKey, 0, WRITE_DAC, &key) == ERROR_SUCCESS;
    if (done)
    {
        done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    LocalFree(security);
    return done;
}
} // namespace

BuzzSettings::BuzzSettings() : m_hLock(CreateMutexA(nullptr, FALSE, kLockName)), m_bLocked(false)
{
    // An abandoned lock (a test program that crashed) is ours all the same.
    DWORD waited = m_hLock ? WaitForSingleObject(m_hLock, kLockTimeoutMs) : WAIT_FAILED;
    m_bLocked = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    if (!m_bLocked)
        return;
    m_bHadSettingsFile = readSettingsFile(m_savedSettingsFile);
    clear();
}

// Other test programs of the prefix make plug-in instances that read the settings file: it is
// put back as it was found, or they would stop at the questions it answers.
BuzzSettings::~BuzzSettings()
{
    if (m_bLocked)
    {
        clear();
        if (m_bHadSettingsFile)
            writeSettingsFile(m_savedSettingsFile);
        ReleaseMutex(m_hLock);
    }
    if (m_hLock)
        CloseHandle(m_hLock);
}

void BuzzSettings::clear() const
{
    removeSettingsFile();
    removeBuzzKey();
}

std::string BuzzSettings::settingsFilePath()
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\" + kSettingsFile;
}

bool BuzzSettings::writeSettingsFile(const std::string &content) const
{
    HANDLE file = CreateFileA(settingsFilePath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool done = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                written == content.size();
    CloseHandle(file);
    return done;
}

bool BuzzSettings::readSettingsFile(std::string &content) const
{
    HANDLE file = CreateFileA(settingsFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    content.clear();
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        content.append(chunk, got);
    CloseHandle(file);
    return true;
}

bool BuzzSettings::settingsFileTime(FILETIME &written) const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(settingsFilePath().c_str(), GetFileExInfoStandard, &data))
        return false;
    written = data.ftLastWriteTime;
    return true;
}

void BuzzSettings::removeSettingsFile() const
{
    DeleteFileA(settingsFilePath().c_str());
}

std::string BuzzSettings::settingsValue(const char *absent) const
{
    char value[1024] = {};
    GetPrivateProfileStringA("Quarnel", "BuzzPath", absent, value, sizeof(value), kSettingsFile);
    return value;
}

bool BuzzSettings::createBuzzKey() const
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kBuzzKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool BuzzSettings::setBuzzRecord(DWORD type, const std::string &bytes) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kBuzzKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // Given a string without its terminator, the registry counts one in when the byte after the
    // data is zero; a non-zero byte there keeps the value exactly as given.
    const std::string guarded = bytes + '\x01';
    bool done = RegSetValueExA(key, "BuzzPath", 0, type, reinterpret_cast<const BYTE *>(guarded.data()),
                               static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return done;
}

bool BuzzSettings::makeBuzzKeyReadOnly() const
{
    return setKeySecurity("D:P(A;;KR;;;WD)");
}

void BuzzSettings::removeBuzzKey() const
{
    // A key left read-only cannot be deleted until it may be written again.
    setKeySecurity("D:P(A;;KA;;;WD)");
    RegDeleteKeyA(HKEY_CURRENT_USER, kBuzzKey);
    // The parents go only when no other key lives below them.
    for (const char *parent : kBuzzParents)
        RegDeleteKeyA(HKEY_CURRENT_USER, parent);
}
