// The two places the Buzz path step reads: our settings file "Quarnel.INI" in the Windows
// directory, and Buzz's own key in HKEY_CURRENT_USER. Both are cleared when the object is made
// and when it goes, and the settings file found at the start is then put back. The instrument and effect test programs share one Wine prefix and may run
// at once, so the object also holds a lock across processes for its lifetime.
#pragma once

#include <windows.h>

#include <string>

class BuzzSettings
{
public:
    BuzzSettings();
    ~BuzzSettings();
    BuzzSettings(const BuzzSettings &) = delete;
    BuzzSettings &operator=(const BuzzSettings &) = delete;

    bool locked() const { return m_bLocked; }

    static std::string settingsFilePath();
    // The file's bytes as they stand, bypassing the profile functions.
    bool writeSettingsFile(const std::string &content) const;
    bool readSettingsFile(std::string &content) const;
    bool settingsFileTime(FILETIME &written) const;
    void removeSettingsFile() const;
    // Section "Quarnel", key "BuzzPath", read through the profile functions.
    std::string settingsValue(const char *absent) const;

    bool createBuzzKey() const;
    // Stores value "BuzzPath" with exactly these bytes and this registry type.
    bool setBuzzRecord(DWORD type, const std::string &bytes) const;
    // Leaves only the right to read the key, to everyone.
    bool makeBuzzKeyReadOnly() const;
    void removeBuzzKey() const;

private:
    void clear() const;

    HANDLE m_hLock;
    bool m_bLocked;
    bool m_bHadSettingsFile = false;
    std::string m_savedSettingsFile;
};
