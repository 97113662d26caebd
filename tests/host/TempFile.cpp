/*
 * Builds a path from the temporary folder, the process id, the running test's name and a suffix,
 * and deletes whatever is there when the object goes. The constructor creates no file; that
 * happens in write() or in the code given the path. Two objects in one test need different
 * suffixes, or they share a path. A file that cannot be opened reads as empty.
 */
#include "TempFile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

CTempFile::CTempFile(const char *suffix)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "host";
    // Names of parameterised tests contain slashes, which would otherwise be taken for folders.
    for (char &c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '_';
    m_path = std::string(folder) + "quarnel-host-" + std::to_string(GetCurrentProcessId()) + "-" + name + suffix;
}

CTempFile::~CTempFile()
{
    std::remove(m_path.c_str());
}

bool CTempFile::write(const std::vector<uint8_t> &bytes) const
{
    FILE *file = std::fopen(m_path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a failed write, and a failed close counts as failure because
    // buffered bytes may be lost there.
    return std::fclose(file) == 0 && ok;
}

std::vector<uint8_t> CTempFile::read() const
{
    std::vector<uint8_t> bytes;
    FILE *file = std::fopen(m_path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t piece[4096];
    size_t got;
    while ((got = std::fread(piece, 1, sizeof(piece), file)) > 0)
        bytes.insert(bytes.end(), piece, piece + got);
    std::fclose(file);
    return bytes;
}
