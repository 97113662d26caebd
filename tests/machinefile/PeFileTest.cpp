// The reader against what a Gear folder may hold: whole modules, files cut at every byte, and
// headers whose offsets, counts and names lead out of the file or never end. Every file is
// read from a copy that ends where an inaccessible page begins, so that a read past its end
// faults.
#include "GuardedBuffer.h"
#include "MachineFileCheck.h"
#include "PeImage.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
PeFacts factsOf(const std::vector<uint8_t> &bytes, bool *module = nullptr)
{
    GuardedBuffer guarded(bytes);
    PeFacts facts;
    const bool read = readPeFacts(guarded.data(), guarded.size(), facts);
    if (module)
        *module = read;
    // The guarded copy is gone once this returns, so the facts must not point into its bytes.
    return facts;
}

// A section of `size` bytes in place of the image's 512, its contents kept.
void growSection(PeImage &image, uint32_t size)
{
    image.bytes.resize(PeImage::kSection + size, 0);
    // The section's size in memory and its size in the file both have to grow. If either stayed at
    // 512, addresses in the added part would lie outside the section, and a test would meet that
    // damage instead of its own.
    image.put32(PeImage::kSectionTable + 8, size);
    image.put32(PeImage::kSectionTable + 16, size);
}
} // namespace

// The hostile cases below each change this same image, so their results mean something only while
// the unchanged image is read as a whole module.
TEST(PeReader, ReadsAWholeMachineImage)
{
    bool module = false;
    const PeFacts facts = factsOf(PeImage().bytes, &module);
    EXPECT_TRUE(module);
    EXPECT_EQ(facts.shape, PeShape::Module);
    EXPECT_EQ(facts.machine, kPeMachineI386);
    EXPECT_FALSE(facts.is64Bit);
    EXPECT_TRUE(facts.isDll);
    EXPECT_TRUE(facts.exportsGetInfo);
    EXPECT_TRUE(facts.exportsCreateMachine);
    EXPECT_FALSE(facts.exportsPluginEntry);
    ASSERT_EQ(facts.imports.size(), 1u);
    EXPECT_EQ(facts.imports[0].dll, "dsplib.dll");
    // The function taken by ordinal has no name to give.
    EXPECT_EQ(facts.imports[0].functions, std::vector<std::string>{"?DSP_Init@@YIXH@Z"});
}

TEST(PeReader, AFileCutAtAnyByteIsCutShortAndReadWithinItself)
{
    const std::vector<uint8_t> whole = PeImage().bytes;
    // Tries the 1024 lengths from 0 to 1023. Below two bytes there is no room for the "MZ" mark,
    // so the file is no module; from two bytes on the mark is there and the rest is missing. Even
    // at 1023 the section header promises one byte more than the file has.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        bool module = true;
        const PeFacts facts = factsOf(std::vector<uint8_t>(whole.begin(), whole.begin() + size), &module);
        EXPECT_FALSE(module) << size;
        EXPECT_EQ(facts.shape, size < 2 ? PeShape::NotModule : PeShape::Truncated) << size;
    }
}

TEST(PeReader, NoBytesAtAllAreNoModule)
{
    PeFacts facts;
    // The size claims 4096 bytes although there are none, so the reader has to test the pointer
    // and not rely on the size.
    EXPECT_FALSE(readPeFacts(nullptr, 4096, facts));
    EXPECT_EQ(facts.shape, PeShape::NotModule);
}

struct HostileCase
{
    const char *name;
    std::function<void(PeImage &)> change;
    PeShape shape;
};

class HostileHeaders : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileHeaders, AreReadWithinTheFileAndSaidWhatTheyAre)
{
    PeImage image;
    GetParam().change(image);
    bool module = true;
    const PeFacts facts = factsOf(image.bytes, &module);
    EXPECT_FALSE(module);
    EXPECT_EQ(facts.shape, GetParam().shape);
}

// An import table whose entries go on past every limit a real one keeps: the section is
// filled with copies of one descriptor, or one DLL's list of functions never ends.
void descriptorsWithoutEnd(PeImage &image)
{
    // The name goes to 0x7000 and a list of one ordinal to 0x7100, where the zeros of the grown
    // section end it. The table from 0x100 up to 0x7000 then takes 1420 descriptors of 20 bytes.
    // They all share that name and list, which are sound, so it is their number that is wrong.
    growSection(image, 0x8000);
    image.putText(PeImage::fileOffset(0x7000), "dsplib.dll");
    image.put32(PeImage::fileOffset(0x7100), 0x80000001u);
    for (uint32_t at = PeImage::kImports; at + 20 <= 0x7000; at += 20)
    {
        image.put32(PeImage::fileOffset(at), PeImage::address(0x7100));
        image.put32(PeImage::fileOffset(at + 12), PeImage::address(0x7000));
        image.put32(PeImage::fileOffset(at + 16), PeImage::address(0x7100));
    }
}

// Points the first descriptor's list at 0x1000 and fills the section from there to its end:
// 0x1F000 bytes, or 31744 entries, without a zero to stop at. Each entry leads to the same good
// function name, so the entries themselves give no reason to stop.
void functionsWithoutEnd(PeImage &image)
{
    growSection(image, 0x20000);
    image.put32(PeImage::fileOffset(PeImage::kImports), PeImage::address(0x1000));
    for (uint32_t at = 0x1000; at + 4 <= 0x20000; at += 4)
        image.put32(PeImage::fileOffset(at), PeImage::address(PeImage::kFunctionName));
}

// Each descriptor's list of functions is the descriptor table itself.
void lookupIsTheTableItself(PeImage &image)
{
    // The list's first entry is now the descriptor's own first field, 0x1100, which leads back to
    // the descriptor. Stored low byte first it reads 00 11 00 00, so after the two bytes skipped
    // as the hint the function name is empty.
    image.put32(PeImage::fileOffset(PeImage::kImports), PeImage::address(PeImage::kImports));
}

void fill(PeImage &image, uint32_t from, char with)
{
    // Runs to the end of the file, because a single zero left further on would end the name after
    // all.
    for (size_t at = PeImage::fileOffset(from); at < image.bytes.size(); ++at)
        image.bytes[at] = (uint8_t)with;
}

// Headers or section data that lead past the end of the file count as cut short; wrong addresses,
// counts and names inside a complete file count as damage. The 1000 section headers would take
// 40000 bytes, more than the file has, yet the answer is Damaged, so the count is judged before
// the room for it. Values such as 0xFFFFFFF0 wrap to a small number if a few bytes are added in 32
// bits, so a bounds check must not overflow. An import table at 0x1F8 has 8 bytes left where one
// descriptor needs 20.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileHeaders,
    ::testing::Values(
        HostileCase{"NoPeSignature", [](PeImage &i) { i.bytes[PeImage::kPeHeader + 1] = 'X'; }, PeShape::NotModule},
        HostileCase{"PeHeaderPastTheEnd", [](PeImage &i) { i.put32(0x3C, 0xFFFFFFF0u); }, PeShape::Truncated},
        HostileCase{"OptionalHeaderPastTheEnd", [](PeImage &i) { i.put16(PeImage::kCoffHeader + 16, 0xFFFF); },
                    PeShape::Truncated},
        HostileCase{"SectionDataPastTheEnd", [](PeImage &i) { i.put32(PeImage::kSectionTable + 16, 0x10000); },
                    PeShape::Truncated},
        HostileCase{"SectionDataAtAnOffsetPastTheEnd",
                    [](PeImage &i) { i.put32(PeImage::kSectionTable + 20, 0xFFFFFF00u); }, PeShape::Truncated},
        HostileCase{"MoreSectionsThanTheFormatAllows", [](PeImage &i) { i.put16(PeImage::kCoffHeader + 2, 1000); },
                    PeShape::Damaged},
        HostileCase{"AnOptionalHeaderOfNoKnownKind", [](PeImage &i) { i.put16(PeImage::kOptionalHeader, 0x999); },
                    PeShape::Damaged},
        HostileCase{"ImportTableOutsideTheFile", [](PeImage &i) { i.put32(PeImage::kOptionalHeader + 104, 0x90000); },
                    PeShape::Damaged},
        HostileCase{"ImportTableEndingPastItsSection",
                    [](PeImage &i) { i.put32(PeImage::kOptionalHeader + 104, PeImage::address(0x1F8)); },
                    PeShape::Damaged},
        HostileCase{"DllNameOutsideTheFile",
                    [](PeImage &i) { i.put32(PeImage::fileOffset(PeImage::kImports + 12), 0x7FFFFFF0u); },
                    PeShape::Damaged},
        HostileCase{"FunctionNameOutsideTheFile",
                    [](PeImage &i) { i.put32(PeImage::fileOffset(PeImage::kLookup), 0x00500000u); }, PeShape::Damaged},
        HostileCase{"FunctionListOutsideTheFile",
                    [](PeImage &i) { i.put32(PeImage::fileOffset(PeImage::kImports), 0xFFFFFFFEu); }, PeShape::Damaged},
        HostileCase{"ExportNamesOutsideTheFile",
                    [](PeImage &i) { i.put32(PeImage::fileOffset(PeImage::kExports + 32), 0xFFFFFFF0u); },
                    PeShape::Damaged},
        HostileCase{"MoreExportNamesThanTheSectionHolds",
                    [](PeImage &i) { i.put32(PeImage::fileOffset(PeImage::kExports + 24), 0x10000); }, PeShape::Damaged},
        HostileCase{"ADllNameWithoutTerminator", [](PeImage &i) { fill(i, PeImage::kDllName, 'x'); }, PeShape::Damaged},
        HostileCase{"AFunctionNameWithoutTerminator", [](PeImage &i) { fill(i, PeImage::kFunctionName + 2, 'y'); },
                    PeShape::Damaged},
        HostileCase{"AnEmptyDllName", [](PeImage &i) { i.bytes[PeImage::fileOffset(PeImage::kDllName)] = 0; },
                    PeShape::Damaged},
        HostileCase{"DescriptorsWithoutEnd", descriptorsWithoutEnd, PeShape::Damaged},
        HostileCase{"FunctionsWithoutEnd", functionsWithoutEnd, PeShape::Damaged},
        HostileCase{"ALookupThatIsTheImportTableItself", lookupIsTheTableItself, PeShape::Damaged}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST(PeReader, ANameLongerThanAnyRealOneIsDamage)
{
    PeImage image;
    growSection(image, 0x2000);
    // The name moves to the added part, since only 64 bytes follow its usual place in the section.
    // A name of 304 characters is refused and one of 204 accepted, so the limit lies between. The
    // second putText writes its own terminator, which hides the rest of the longer name.
    image.put32(PeImage::fileOffset(PeImage::kImports + 12), PeImage::address(0x1000));
    image.putText(PeImage::fileOffset(0x1000), std::string(300, 'n') + ".dll");
    EXPECT_EQ(factsOf(image.bytes).shape, PeShape::Damaged);
    image.putText(PeImage::fileOffset(0x1000), std::string(200, 'n') + ".dll");
    EXPECT_EQ(factsOf(image.bytes).shape, PeShape::Module);
}

TEST(PeReader, APlusHeaderIsSixtyFourBit)
{
    PeImage image;
    image.put16(PeImage::kCoffHeader, kPeMachineAmd64);
    image.put16(PeImage::kOptionalHeader, 0x20b);
    // The directories sit 16 bytes further on in a PE32+ header.
    image.put32(PeImage::kOptionalHeader + 108, 16);
    // Address zero means that there is no such table; exports are at 112 and imports at 120. The
    // PE32 places, 96 and 104, still hold the old addresses, which a reader of this header must
    // not take for directories.
    image.put32(PeImage::kOptionalHeader + 112, 0);
    image.put32(PeImage::kOptionalHeader + 120, 0);
    const PeFacts facts = factsOf(image.bytes);
    EXPECT_EQ(facts.shape, PeShape::Module);
    EXPECT_TRUE(facts.is64Bit);
    EXPECT_EQ(facts.machine, kPeMachineAmd64);
}

struct BuiltCase
{
    const char *dll;
    PeShape shape;
    bool is64Bit;
    const char *lastImport;  // the last DLL of its import table; null for none
};

class BuiltFiles : public ::testing::TestWithParam<BuiltCase>
{
};

TEST_P(BuiltFiles, AreReadAsTheyWereMade)
{
    PeFacts facts;
    // True here means that the file could be read, not that it is a module: CutShort.dll and
    // NotAModule.dll pass this line too, and only their shape tells them apart. readPeFacts, in
    // contrast, returns false for such bytes.
    ASSERT_TRUE(readPeFile(binaryPath(GetParam().dll).c_str(), facts));
    EXPECT_EQ(facts.shape, GetParam().shape);
    EXPECT_EQ(facts.is64Bit, GetParam().is64Bit);
    if (GetParam().lastImport)
    {
        ASSERT_FALSE(facts.imports.empty());
        EXPECT_EQ(facts.imports.back().dll, GetParam().lastImport);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BuiltFiles,
    ::testing::Values(BuiltCase{"NeedsMfc42.dll", PeShape::Module, false, "MFC42.DLL"},
                      BuiltCase{"NeedsDsplibFilters.dll", PeShape::Module, false, "dsplib.dll"},
                      BuiltCase{"SixtyFourBit.dll", PeShape::Module, true, nullptr},
                      BuiltCase{"CutShort.dll", PeShape::Truncated, false, nullptr},
                      BuiltCase{"NotAModule.dll", PeShape::NotModule, false, nullptr}),
    [](const ::testing::TestParamInfo<BuiltCase> &info) {
        std::string name = info.param.dll;
        return name.substr(0, name.find('.'));
    });

TEST(PeReader, TheMfcImportIsByOrdinalOnly)
{
    PeFacts facts;
    ASSERT_TRUE(readPeFile(binaryPath("NeedsMfc42.dll").c_str(), facts));
    ASSERT_FALSE(facts.imports.empty());
    // The DLL is still listed when its functions have no names, so an empty list does not mean
    // that nothing is imported from it.
    EXPECT_TRUE(facts.imports.back().functions.empty());
}
