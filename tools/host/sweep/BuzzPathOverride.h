// Points the plug-ins' settings file (Quarnel.INI in the Windows directory, section Quarnel,
// key BuzzPath) at another Buzz main directory for a while, and puts the file back as it was
// found: byte for byte, or removed again if there was none. Also when the program is stopped
// with Ctrl+C or its console closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CBuzzPathOverride
{
public:
    CBuzzPathOverride() = default;
    ~CBuzzPathOverride();
    CBuzzPathOverride(const CBuzzPathOverride &) = delete;
    CBuzzPathOverride &operator=(const CBuzzPathOverride &) = delete;

    bool point(const std::string &buzzMainDirectory, std::string &error);
    // Once; the destructor calls it too.
    void restore();

    static std::string settingsFilePath();

private:
    std::atomic<bool> m_bPointed{false};
    bool m_bHadFile = false;
    std::vector<uint8_t> m_savedFile;
};
