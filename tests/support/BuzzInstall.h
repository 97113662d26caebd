// A throw-away Buzz installation for tests: a main directory with its Gear folders, filled
// with copies of test machines, removed again when the object goes. Buzz keeps its DSP library
// in the main directory, where the plug-ins look for it: there the installation holds a copy of
// the stand-in dsplib.dll, unless the test asks for none. The probe machines' log DLL lies there
// too, where their imports are looked for.
#pragma once

#include <string>
#include <vector>

enum class BuzzDsplib
{
    Standin,
    None,
};

class BuzzInstall
{
public:
    explicit BuzzInstall(BuzzDsplib dsplib = BuzzDsplib::Standin);
    ~BuzzInstall();
    BuzzInstall(const BuzzInstall &) = delete;
    BuzzInstall &operator=(const BuzzInstall &) = delete;

    const std::string &mainDirectory() const { return m_main; }
    std::string generators() const { return m_main + "\\Gear\\Generators\\"; }
    std::string effects() const { return m_main + "\\Gear\\Effects\\"; }
    std::string dsplibPath() const { return m_main + "\\dsplib.dll"; }

    // Copies a DLL from beside the test program into a folder, under a name of its own.
    bool add(const std::string &folder, const char *builtDll, const std::string &installedName);
    bool addFolder(const std::string &path);

private:
    void removeTree(const std::string &path);

    std::string m_main;
};
