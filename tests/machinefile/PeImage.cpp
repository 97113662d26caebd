/*
 * Builds a valid 1024-byte module from zeros, writing only the fields that matter, so tables and
 * lists end in the zeros left between them. Places are written by file offset but point to each
 * other by virtual address: the DLL name is written at 0x3C0 and referred to as 0x11C0. The put
 * methods check no bounds, so a test must enlarge the bytes before writing further on.
 */
#include "PeImage.h"

#include <cstring>

PeImage::PeImage() : bytes(kSection + kSectionSize, 0)
{
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put32(0x3C, kPeHeader);
    std::memcpy(&bytes[kPeHeader], "PE\0\0", 4);
    put16(kCoffHeader, 0x14c);
    put16(kCoffHeader + 2, 1);
    put16(kCoffHeader + 16, kOptionalSize);
    put16(kCoffHeader + 18, 0x2102);
    put16(kOptionalHeader, 0x10b);
    put32(kOptionalHeader + 92, 16);
    put32(kOptionalHeader + 96, address(kExports));
    put32(kOptionalHeader + 100, 40);
    put32(kOptionalHeader + 104, address(kImports));
    put32(kOptionalHeader + 108, 40);

    putText(kSectionTable, ".rdata");
    put32(kSectionTable + 8, kSectionSize);
    put32(kSectionTable + 12, kSectionAddress);
    put32(kSectionTable + 16, kSectionSize);
    put32(kSectionTable + 20, kSection);

    put32(fileOffset(kExports + 24), 2);
    put32(fileOffset(kExports + 32), address(kExportNames));
    put32(fileOffset(kExportNames), address(kExportNames + 0x20));
    put32(fileOffset(kExportNames + 4), address(kExportNames + 0x30));
    putText(fileOffset(kExportNames + 0x20), "GetInfo");
    putText(fileOffset(kExportNames + 0x30), "CreateMachine");

    put32(fileOffset(kImports), address(kLookup));
    put32(fileOffset(kImports + 12), address(kDllName));
    put32(fileOffset(kImports + 16), address(kLookup));
    put32(fileOffset(kLookup), address(kFunctionName));
    // The top bit marks an import by ordinal, here 1243; the zero after it ends the list.
    put32(fileOffset(kLookup + 4), 0x80000000u | 1243);
    putText(fileOffset(kFunctionName + 2), "?DSP_Init@@YIXH@Z");
    putText(fileOffset(kDllName), "dsplib.dll");
}

void PeImage::put16(size_t offset, uint16_t value)
{
    std::memcpy(&bytes[offset], &value, 2);
}

void PeImage::put32(size_t offset, uint32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

void PeImage::putText(size_t offset, const std::string &text)
{
    // Copies the terminator too, so the text needs one byte more than its length.
    std::memcpy(&bytes[offset], text.c_str(), text.size() + 1);
}
