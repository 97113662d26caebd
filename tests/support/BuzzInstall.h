// A throw-away Buzz installation for tests: a main directory with its Gear folders, filled
// with copies of test machines, removed again when the object goes. The probe machines' log
// DLL lies in the main directory, where their imports are looked for.
#pragma once

#include <string>
#include <vector>

class BuzzInstall
{
public:
    BuzzInstall();
    ~BuzzInstall();
    BuzzInstall(const BuzzInstall &) = delete;
    BuzzInstall &operator=(const BuzzInstall &) = delete;

    const std::string &mainDirectory() const { return m_main; }
    std::string generators() const { return m_main + "\\Gear\\Generators\\"; }
    std::string effects() const { return m_main + "\\Gear\\Effects\\"; }

    // Copies a DLL from beside the test program into a folder, under a name of its own.
    bool add(const std::string &folder, const char *builtDll, const std::string &installedName);
    bool addFolder(const std::string &path);

private:
    void removeTree(const std::string &path);

    std::string m_main;
};
