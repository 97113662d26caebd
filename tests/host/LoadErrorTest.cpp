// A plug-in that Windows does not load: the host says which DLL is missing and where it was
// looked for, or what the file is when it is no 32-bit DLL.
#include "HostProgram.h"
#include "PeFile.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include "FileBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::string printedBy(const CTempFile &printed)
{
    std::vector<uint8_t> text = printed.read();
    return std::string(text.begin(), text.end());
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

bool writeBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    // Built from a range, the string keeps zero bytes, which the module headers are full of.
    std::string error;
    return writeTextFile(path, std::string(bytes.begin(), bytes.end()), error);
}

// The headers of a module for another processor: DOS header, PE signature, file header and
// the start of an optional header.
std::vector<uint8_t> moduleHeadersFor(uint16_t machine, uint16_t magic)
{
    // All that is not set below stays 0, the section count and the import directory among them.
    std::vector<uint8_t> bytes(512, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The DOS header keeps the offset of the PE signature at 0x3C. It is four bytes, low byte
    // first, so this one byte makes it 0x80.
    bytes[0x3C] = 0x80;
    std::memcpy(&bytes[0x80], "PE\0\0", 4);
    std::memcpy(&bytes[0x84], &machine, 2);
    // 240 is the size of a 64-bit optional header. 0x2022 marks an executable image (0x0002) that
    // handles large addresses (0x0020) and is a DLL (0x2000).
    const uint16_t optionalSize = 240, characteristics = 0x2022;
    // The file header follows the signature at 0x80 + 4 = 0x84. It is 20 bytes long with these two
    // fields at its end, so the optional header and its magic start at 0x84 + 20.
    std::memcpy(&bytes[0x84 + 16], &optionalSize, 2);
    std::memcpy(&bytes[0x84 + 18], &characteristics, 2);
    std::memcpy(&bytes[0x84 + 20], &magic, 2);
    return bytes;
}

// A DLL given as the plug-in in a folder of its own with the host, away from a DLL it imports:
// the host names that DLL and where it was looked for. Our plug-ins import no dsplib.dll, so a
// DLL that does is none of this version's, and the host says where Buzz's library belongs.
struct MissingDllCase
{
    const char *name;
    const char *builtDll;
    const char *needs;
    bool needsBuzzLibrary;
};

class LoadErrorOfAMissingDll : public ::testing::TestWithParam<MissingDllCase>
{
};

TEST_P(LoadErrorOfAMissingDll, NamesItWithWhereItWasLookedFor)
{
    const MissingDllCase &c = GetParam();
    CTempFolder folder(std::string("missing-") + c.name);
    ASSERT_TRUE(folder.made());
    ASSERT_TRUE(folder.addBuilt("quarnel-host.exe"));
    ASSERT_TRUE(CopyFileA(binaryPath(c.builtDll).c_str(), folder.file("OrvaleVst.dll").c_str(), FALSE));
    CTempFile printed(".txt");
    EXPECT_EQ(runProgramAt(folder.file("quarnel-host.exe"), "\"" + folder.file("OrvaleVst.dll") + "\"", printed.path()),
              1);
    const std::string report = printedBy(printed);
    EXPECT_TRUE(contains(report, "cannot load " + folder.file("OrvaleVst.dll") + " (error 126)")) << report;
    EXPECT_TRUE(contains(report, std::string("it needs ") + c.needs + ", which is neither beside the plug-in (" +
                                     folder.path() + ") nor beside the host (" + folder.path() +
                                     ") nor in a folder on PATH"))
        << report;
    EXPECT_EQ(contains(report, "dsplib.dll is Buzz's own and stays in Buzz's folder: the plug-ins of this version do "
                               "not import it"),
              c.needsBuzzLibrary)
        << report;
    EXPECT_FALSE(contains(report, "copy it")) << report;
}

INSTANTIATE_TEST_SUITE_P(Dlls, LoadErrorOfAMissingDll,
                         ::testing::Values(MissingDllCase{"BuzzLibrary", "UsesDsplibGen.dll", "dsplib.dll", true},
                                           MissingDllCase{"OtherDll", "ProbeGenMono.dll", "ProbeLog.dll", false}),
                         [](const ::testing::TestParamInfo<MissingDllCase> &info) { return std::string(info.param.name); });

struct NotADllCase
{
    const char *name;
    std::vector<uint8_t> bytes;
    const char *says;
};

class LoadErrorOfAFile : public ::testing::TestWithParam<NotADllCase>
{
};

TEST_P(LoadErrorOfAFile, SaysWhatTheFileIs)
{
    CTempFile plugin(".dll"), printed(".txt");
    ASSERT_TRUE(writeBytes(plugin.path(), GetParam().bytes));
    EXPECT_EQ(runProgram("\"" + plugin.path() + "\"", printed.path()), 1);
    const std::string report = printedBy(printed);
    // Error 193 is the same for text and for a 64-bit module; the words in says tell the two
    // apart.
    EXPECT_TRUE(contains(report, "(error 193)")) << report;
    EXPECT_TRUE(contains(report, GetParam().says)) << report;
}

// The text has no MZ at its start, so it is no module of any kind. The other file has readable
// headers, and its machine 0x8664 is what gets it called 64-bit x86.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadErrorOfAFile,
    ::testing::Values(NotADllCase{"Text", std::vector<uint8_t>(600, 'x'), "it is not a 32-bit Windows DLL: it is no Windows module at all"},
                      NotADllCase{"SixtyFourBit", moduleHeadersFor(0x8664, 0x20b), "it is not a 32-bit Windows DLL: it is built for 64-bit x86"}),
    [](const ::testing::TestParamInfo<NotADllCase> &info) { return std::string(info.param.name); });

TEST(LoadError, NoFileThereIsSaidSo)
{
    CTempFile printed(".txt");
    EXPECT_EQ(runProgram("Z:\\no\\such\\plugin.dll", printed.path()), 1);
    EXPECT_TRUE(contains(printedBy(printed), "there is no such file")) << printedBy(printed);
}

TEST(PeFacts, OfTheBuiltPlugins)
{
    for (const char *plugin : {"OrvaleVst.dll", "MorvaneVst.dll"})
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(readFileBytes(binaryPath(plugin), 64u << 20, bytes, error)) << error;
        PeFacts facts;
        ASSERT_TRUE(readPeFacts(bytes.data(), bytes.size(), facts)) << plugin;
        EXPECT_EQ(facts.shape, PeShape::Module);
        EXPECT_TRUE(facts.exportsPluginEntry);
        EXPECT_FALSE(facts.exportsGetInfo);
        EXPECT_TRUE(facts.isDll);
        EXPECT_EQ(facts.machine, kPeMachineI386);
        // Buzz's library is loaded at run time, from Buzz's folder: no import of it can fail the
        // plug-in's own load.
        for (const PeImport &import : facts.imports)
            EXPECT_NE(import.dll, "dsplib.dll") << plugin;
        EXPECT_FALSE(facts.imports.empty());
    }
}

TEST(PeFacts, OfHeadersCutShort)
{
    std::vector<uint8_t> bytes = moduleHeadersFor(0x8664, 0x20b);
    PeFacts facts;
    for (size_t size : {0u, 2u, 63u, 0x83u, 0x90u})
        EXPECT_FALSE(readPeFacts(bytes.data(), size, facts)) << size;
    EXPECT_TRUE(readPeFacts(bytes.data(), bytes.size(), facts));
    EXPECT_EQ(facts.machine, 0x8664);
    EXPECT_TRUE(facts.imports.empty());
    bytes[0x3C] = 0xF0;
    bytes[0x3D] = 0xFF;
    EXPECT_FALSE(readPeFacts(bytes.data(), bytes.size(), facts)) << "a header offset past the end";
    EXPECT_EQ(facts.shape, PeShape::Truncated);
}
} // namespace
