// What the plug-in files carry besides code: the dialogs and the logo in British English, and
// the version a user sees in the file's properties.
#include "PluginFixture.h"

#include <windows.h>

#include <vector>

namespace
{
class Resources : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        m_path = binaryPath(GetParam().dllName);
        // Mapping the library as a data file gives access to its resources without running any of
        // its code.
        m_hModule = LoadLibraryExA(m_path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_hModule, nullptr);
    }
    // This also runs when SetUp failed; FreeLibrary then gets null and merely reports failure.
    void TearDown() override { FreeLibrary(m_hModule); }

    std::string m_path;
    HMODULE m_hModule = nullptr;
};

// Comes to 0x0809, the same language that begins the 080904B0 block name in the version test.
constexpr WORD kBritishEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);

TEST_P(Resources, DialogsAndLogoAreInBritishEnglish)
{
    const struct
    {
        int id;
        LPCSTR type;
    } resources[] = {{101, RT_DIALOG}, {102, RT_DIALOG}, {108, RT_DIALOG}, {107, RT_BITMAP}};
    for (const auto &resource : resources)
    {
        SCOPED_TRACE(resource.id);
        EXPECT_NE(FindResourceExA(m_hModule, resource.type, MAKEINTRESOURCEA(resource.id), kBritishEnglish), nullptr);
    }
    HRSRC logo = FindResourceExA(m_hModule, RT_BITMAP, MAKEINTRESOURCEA(107), kBritishEnglish);
    ASSERT_NE(logo, nullptr);
    // A bitmap resource is stored without the file header of a .bmp, so its data begins directly
    // with the info header. The memory belongs to the module and is not freed here.
    const BITMAPINFOHEADER *header = static_cast<const BITMAPINFOHEADER *>(LockResource(LoadResource(m_hModule, logo)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, 132);
    EXPECT_EQ(header->biHeight, 65);
    EXPECT_EQ(header->biBitCount, 8) << "256 colours";
}

TEST_P(Resources, VersionNamesTheProductAndVersionOnePointTwo)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(m_path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    // VerQueryValueA returns pointers into this buffer, so it has to outlive fixed and text.
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(m_path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    // MAKELONG takes the low word first. The major number sits in the high word, so 1.2 is
    // 0x00010002.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));
    char *text = nullptr;
    // The block name joins language 0x0809 with code page 0x04B0, which is 1200, Unicode.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\080904B0\\ProductName", reinterpret_cast<void **>(&text),
                               &length));
    EXPECT_STREQ(text, GetParam().product);
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\080904B0\\ProductVersion",
                               reinterpret_cast<void **>(&text), &length));
    EXPECT_STREQ(text, "v1.2");
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, Resources, ::testing::Values(kInstrument, kEffect), deliverableName);
} // namespace
