// A folder in the temporary folder, with a UTF-8 name of the test's choosing, removed with
// everything in it when the object goes.
#pragma once

#include <string>

class CTempFolder
{
public:
    explicit CTempFolder(const std::string &name);
    ~CTempFolder();
    CTempFolder(const CTempFolder &) = delete;
    CTempFolder &operator=(const CTempFolder &) = delete;

    bool made() const { return m_bMade; }
    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "\\" + name; }
    // A copy of a file from beside the test program.
    bool addBuilt(const char *builtName) const;

private:
    std::string m_path;
    bool m_bMade;
};
