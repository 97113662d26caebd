/*
 * Reads a module's headers from a byte buffer: the DOS header leads to the PE signature, then to
 * the COFF header, the optional header and the section table. The import table is given by virtual
 * addresses, so the sections must be read before any of them can be found in the file. Once the
 * headers prove it a module, damage further on only shortens or empties the import list.
 */
#include "PeImports.h"

#include "ByteReader.h"

#include <cstring>

namespace
{
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kPe32PlusMagic = 0x20b;
constexpr uint16_t kDllCharacteristic = 0x2000;
constexpr uint32_t kImportDirectory = 1;
constexpr uint32_t kMaxSections = 96;
// More than any real module imports; a table that goes on is no table.
constexpr size_t kMaxImports = 512;
constexpr size_t kMaxNameLength = 260;

struct Section
{
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

bool wordAt(const uint8_t *data, size_t size, size_t offset, size_t bytes, uint32_t &value)
{
    // Without this the subtraction below would wrap to a huge size. An offset equal to size passes
    // and leaves the reader no bytes, so the read fails there.
    if (offset > size)
        return false;
    CByteReader reader(data + offset, size - offset);
    return reader.littleEndian(bytes, value);
}

// The file offset of a virtual address, through the section that holds it.
bool fileOffset(const std::vector<Section> &sections, uint32_t address, size_t &offset)
{
    for (const Section &section : sections)
    {
        // A virtual size of 0 means the raw size stands for it.
        const uint32_t extent = section.virtualSize ? section.virtualSize : section.rawSize;
        // Memory beyond the raw size has no bytes in the file, so an address there has no offset.
        // For a section at 0x2000 with raw data at 0x600, address 0x2010 maps to 0x610.
        if (address >= section.virtualAddress && address - section.virtualAddress < extent &&
            address - section.virtualAddress < section.rawSize)
        {
            offset = (size_t)section.rawOffset + (address - section.virtualAddress);
            return true;
        }
    }
    return false;
}

bool nameAt(const uint8_t *data, size_t size, size_t offset, std::string &name)
{
    if (offset >= size)
        return false;
    // The search for the terminator stops at the end of the data or at the longest name accepted,
    // whichever comes first; a name with no terminator in that room is refused.
    const size_t room = size - offset < kMaxNameLength ? size - offset : kMaxNameLength;
    const void *end = std::memchr(data + offset, 0, room);
    if (!end)
        return false;
    name.assign(reinterpret_cast<const char *>(data + offset), static_cast<const uint8_t *>(end) - (data + offset));
    return !name.empty();
}

bool readSections(const uint8_t *data, size_t size, size_t table, uint32_t count, std::vector<Section> &sections)
{
    if (count > kMaxSections)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        // A section header takes 40 bytes; the eight before the sizes and addresses hold its name,
        // which is not needed.
        const size_t at = table + 40 * (size_t)i;
        Section section;
        if (!wordAt(data, size, at + 8, 4, section.virtualSize) || !wordAt(data, size, at + 12, 4, section.virtualAddress) ||
            !wordAt(data, size, at + 16, 4, section.rawSize) || !wordAt(data, size, at + 20, 4, section.rawOffset))
            return false;
        sections.push_back(section);
    }
    return true;
}

void readImports(const uint8_t *data, size_t size, const std::vector<Section> &sections, uint32_t tableAddress,
                 std::vector<std::string> &imports)
{
    size_t table;
    if (tableAddress == 0 || !fileOffset(sections, tableAddress, table))
        return;
    for (size_t i = 0; i < kMaxImports; ++i)
    {
        uint32_t nameAddress;
        size_t nameOffset;
        std::string name;
        // Each import descriptor is 20 bytes with the address of the DLL name at byte 12. A zero
        // there ends the table, and an unreadable name ends it too, keeping the names found so
        // far.
        if (!wordAt(data, size, table + 20 * i + 12, 4, nameAddress) || nameAddress == 0 ||
            !fileOffset(sections, nameAddress, nameOffset) || !nameAt(data, size, nameOffset, name))
            return;
        imports.push_back(name);
    }
}
} // namespace

bool parsePeFacts(const uint8_t *data, size_t size, PeFacts &facts)
{
    facts = PeFacts();
    uint32_t headerOffset, signature, machine, sectionCount, optionalSize, characteristics, magic;
    // The four bytes at 0x3C hold the offset of the PE signature, which reads 50 45 00 00 in the
    // file and so 0x4550 as a little-endian number.
    if (size < 64 || data[0] != 'M' || data[1] != 'Z' || !wordAt(data, size, 0x3C, 4, headerOffset) ||
        !wordAt(data, size, headerOffset, 4, signature) || signature != 0x4550)
        return false;
    const size_t coff = (size_t)headerOffset + 4;
    const size_t optional = coff + 20;
    if (!wordAt(data, size, coff, 2, machine) || !wordAt(data, size, coff + 2, 2, sectionCount) ||
        !wordAt(data, size, coff + 16, 2, optionalSize) || !wordAt(data, size, coff + 18, 2, characteristics) ||
        !wordAt(data, size, optional, 2, magic))
        return false;
    facts.isModule = true;
    facts.machine = (uint16_t)machine;
    facts.isDll = (characteristics & kDllCharacteristic) != 0;
    // The layout past this point depends on the magic, so with an unknown one the machine and the
    // DLL flag are all that is reported.
    if (magic != kPe32Magic && magic != kPe32PlusMagic)
        return true;
    // The directories start later in PE32+ because some fields are wider. The directory count is
    // the four bytes just before them, and the import entry, at index 1, lies 8 bytes in: at 104
    // or 120 of the optional header.
    const size_t directories = optional + (magic == kPe32Magic ? 96 : 112);
    uint32_t directoryCount, importAddress = 0;
    if (!wordAt(data, size, directories - 4, 4, directoryCount) || directoryCount <= kImportDirectory ||
        !wordAt(data, size, directories + 8 * kImportDirectory, 4, importAddress))
        return true;
    std::vector<Section> sections;
    // The section table follows the optional header, whose size the COFF header states, so that
    // size is used and not a fixed one.
    if (readSections(data, size, optional + optionalSize, sectionCount, sections))
        readImports(data, size, sections, importAddress, facts.imports);
    return true;
}

const char *machineName(uint16_t machine)
{
    switch (machine)
    {
    case kPeMachineI386:
        return "32-bit x86";
    case kPeMachineAmd64:
        return "64-bit x86";
    case 0xAA64:
        return "64-bit ARM";
    case 0x1C0:
    case 0x1C4:
        return "ARM";
    }
    return "another processor";
}
