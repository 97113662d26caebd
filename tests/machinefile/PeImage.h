// A small PE32 DLL made in memory for the reader's tests: one section holding an export table
// (GetInfo, CreateMachine), an import table (dsplib.dll: DSP_Init by name, one function by
// ordinal) and their names, at places the tests can reach and break.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PeImage
{
    // File offsets of the parts the tests change.
    static constexpr size_t kPeHeader = 0x40;
    static constexpr size_t kCoffHeader = kPeHeader + 4;
    static constexpr size_t kOptionalHeader = kCoffHeader + 20;
    static constexpr size_t kOptionalSize = 224;
    static constexpr size_t kSectionTable = kOptionalHeader + kOptionalSize;
    static constexpr size_t kSection = 0x200;
    static constexpr size_t kSectionSize = 0x200;
    static constexpr uint32_t kSectionAddress = 0x1000;
    // Within the section.
    static constexpr uint32_t kExports = 0x000;
    static constexpr uint32_t kExportNames = 0x040;
    static constexpr uint32_t kImports = 0x100;
    static constexpr uint32_t kLookup = 0x180;
    static constexpr uint32_t kFunctionName = 0x1A0;
    static constexpr uint32_t kDllName = 0x1C0;

    PeImage();

    void put16(size_t offset, uint16_t value);
    void put32(size_t offset, uint32_t value);
    void putText(size_t offset, const std::string &text);
    // A place in the section, as a file offset and as a virtual address.
    static size_t fileOffset(uint32_t inSection) { return kSection + inSection; }
    static uint32_t address(uint32_t inSection) { return kSectionAddress + inSection; }

    std::vector<uint8_t> bytes;
};
