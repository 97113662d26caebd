// A file in the temporary folder, named after the running test and removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTempFile
{
public:
    explicit CTempFile(const char *suffix);
    ~CTempFile();
    CTempFile(const CTempFile &) = delete;
    CTempFile &operator=(const CTempFile &) = delete;

    const std::string &path() const { return m_path; }
    bool write(const std::vector<uint8_t> &bytes) const;
    std::vector<uint8_t> read() const;

private:
    std::string m_path;
};
