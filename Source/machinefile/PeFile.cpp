/*
 * Parses a PE file held in memory into PeFacts, without running or mapping it. CPeReader goes from
 * the DOS header to the PE headers and the section table, then uses the sections to turn the
 * virtual addresses in the export and import tables into file offsets. That order is needed:
 * place() finds nothing until readSections has filled m_Sections, and directory() depends on the
 * optional header's position and size. Facts are written to the caller's struct as they are read,
 * so a file that fails halfway still tells what came before.
 */
#include "PeFile.h"

#include <cstring>

namespace
{
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kPe32PlusMagic = 0x20b;
// The bytes "PE" and two zeros, read as a little-endian number.
constexpr uint32_t kPeSignature = 0x4550;
constexpr uint32_t kDllCharacteristic = 0x2000;
constexpr size_t kDosHeaderSize = 64;
// Where the DOS header keeps the file offset of the PE signature.
constexpr size_t kPeOffsetField = 0x3C;
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kImportDescriptorSize = 20;
constexpr size_t kExportDirectorySize = 40;
constexpr uint32_t kExportDirectory = 0;
constexpr uint32_t kImportDirectory = 1;
// The format's own limit.
constexpr uint32_t kMaxSections = 96;
// Far more than any real module has; a table that goes on past them is no table.
constexpr size_t kMaxImportedDlls = 256;
// Counted over all DLLs of the module together, which bounds the whole walk and not just one
// table.
constexpr size_t kMaxImportedFunctions = 16384;
constexpr uint32_t kMaxExportNames = 65536;
constexpr size_t kMaxDllNameLength = 260;
// MSVC's decorated names of templates run long; none of the names we look for does.
constexpr size_t kMaxFunctionNameLength = 1024;
// The top bit of an import entry, set when the function is taken by ordinal. For a 64-bit module
// it is tested on the entry's upper half.
constexpr uint32_t kOrdinalFlag = 0x80000000u;

struct Section
{
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// A place in the file: where an address lies, and how many of the section's bytes follow it.
struct FilePlace
{
    size_t offset;
    size_t available;
};

class CPeReader
{
public:
    // Keeps the pointer and the reference without copying: the bytes and the facts must outlive
    // the reader.
    CPeReader(const uint8_t *data, size_t size, PeFacts &facts) : m_pData(data), m_nSize(size), m_Facts(facts) {}

    bool read()
    {
        // Starts from defaults, so a struct used before carries nothing over, and a file without
        // "MZ" keeps the shape NotModule.
        m_Facts = PeFacts();
        if (m_nSize < 2 || m_pData[0] != 'M' || m_pData[1] != 'Z')
            return false;
        m_Facts.shape = readHeaders();
        if (m_Facts.shape != PeShape::Module)
            return false;
        // Exports come first, and if they fail the imports are not read: a Damaged module may have
        // an empty import list.
        if (!readExports() || !readImports())
            m_Facts.shape = PeShape::Damaged;
        return m_Facts.shape == PeShape::Module;
    }

private:
    // Subtracts instead of adding, so a huge offset or length cannot wrap round: the first test
    // guarantees that m_nSize - offset is not negative.
    bool fits(uint64_t offset, uint64_t bytes) const { return offset <= m_nSize && bytes <= m_nSize - offset; }

    bool number(uint64_t offset, size_t bytes, uint32_t &value) const
    {
        value = 0;
        if (!fits(offset, bytes))
            return false;
        // Little-endian, highest byte first into the value: the bytes 4C 01 give 0x01, then
        // 0x014C. `bytes` must be at most 4 to fit the result, which is 0 when the read fails.
        for (size_t i = bytes; i > 0; --i)
            value = (value << 8) | m_pData[offset + i - 1];
        return true;
    }

    PeShape readHeaders()
    {
        uint32_t peOffset, signature;
        if (!fits(0, kDosHeaderSize) || !number(kPeOffsetField, 4, peOffset) || !number(peOffset, 4, signature))
            return PeShape::Truncated;
        if (signature != kPeSignature)
            return PeShape::NotModule;
        const uint64_t coff = (uint64_t)peOffset + 4;
        uint32_t machine, sectionCount, optionalSize, characteristics, magic;
        if (!number(coff, 2, machine) || !number(coff + 2, 2, sectionCount) || !number(coff + 16, 2, optionalSize) ||
            !number(coff + 18, 2, characteristics))
            return PeShape::Truncated;
        // Stored before the optional header is looked at, so a file cut off after this point still
        // names its processor; readModuleFacts relies on that.
        m_Facts.machine = (uint16_t)machine;
        m_Facts.isDll = (characteristics & kDllCharacteristic) != 0;
        m_nOptional = coff + kCoffHeaderSize;
        m_nOptionalSize = optionalSize;
        if (!fits(m_nOptional, optionalSize))
            return PeShape::Truncated;
        if (optionalSize < 2 || !number(m_nOptional, 2, magic) || (magic != kPe32Magic && magic != kPe32PlusMagic))
            return PeShape::Damaged;
        m_Facts.is64Bit = magic == kPe32PlusMagic;
        return readSections(m_nOptional + optionalSize, sectionCount);
    }

    PeShape readSections(uint64_t table, uint32_t count)
    {
        if (count > kMaxSections)
            return PeShape::Damaged;
        // Covers the whole table at once, which is why the results of number() in the loop need no
        // test.
        if (!fits(table, (uint64_t)count * kSectionHeaderSize))
            return PeShape::Truncated;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint64_t at = table + (uint64_t)i * kSectionHeaderSize;
            Section section;
            number(at + 8, 4, section.virtualSize);
            number(at + 12, 4, section.virtualAddress);
            number(at + 16, 4, section.rawSize);
            number(at + 20, 4, section.rawOffset);
            // A file cut short loses the data of its last sections first.
            if (section.rawSize > 0 && !fits(section.rawOffset, section.rawSize))
                return PeShape::Truncated;
            m_Sections.push_back(section);
        }
        return PeShape::Module;
    }

    // Where `bytes` bytes at a virtual address lie in the file; false when a section's data does
    // not hold them all.
    bool place(uint64_t address, size_t bytes, FilePlace &found) const
    {
        // Only bytes stored in the file count, so rawSize decides and not virtualSize. With a
        // section at address 0x1000, raw offset 0x400 and raw size 0x200, address 0x1010 lies at
        // offset 0x410 with 0x1F0 bytes available. readSections has checked that the raw data lies
        // within the file, so the place found does too.
        for (const Section &section : m_Sections)
        {
            if (address < section.virtualAddress)
                continue;
            const uint64_t into = address - section.virtualAddress;
            if (into < section.rawSize && bytes <= section.rawSize - into)
            {
                found = {(size_t)(section.rawOffset + into), (size_t)(section.rawSize - into)};
                return true;
            }
        }
        return false;
    }

    bool numberAt(uint64_t address, size_t bytes, uint32_t &value) const
    {
        FilePlace found;
        return place(address, bytes, found) && number(found.offset, bytes, value);
    }

    // A terminated, non-empty name of at most `longest` characters, within its section.
    bool nameAt(uint64_t address, size_t longest, std::string &name) const
    {
        FilePlace found;
        if (!place(address, 1, found))
            return false;
        // One more than `longest`, for the terminator: with a limit of 260, a name of 260
        // characters passes and one of 261 fails.
        const size_t room = found.available < longest + 1 ? found.available : longest + 1;
        const uint8_t *start = m_pData + found.offset;
        const void *end = std::memchr(start, 0, room);
        if (!end || end == start)
            return false;
        name.assign(reinterpret_cast<const char *>(start), static_cast<const uint8_t *>(end) - start);
        return true;
    }

    // The directory's address, 0 for a module without one.
    bool directory(uint32_t index, uint32_t &address) const
    {
        address = 0;
        // The directories start 96 bytes into a 32-bit optional header and 112 into a 64-bit one,
        // with their count in the 4 bytes before. In a 32-bit header the import entry, index 1, is
        // at 104 and needs a header of at least 112 bytes. An entry beyond the header or the count
        // is an absent directory, not an error.
        const uint64_t directories = m_nOptional + (m_Facts.is64Bit ? 112 : 96);
        const uint64_t end = m_nOptional + m_nOptionalSize;
        uint32_t count;
        if (directories + 8 * (uint64_t)(index + 1) > end || !number(directories - 4, 4, count) || index >= count)
            return true;
        return number(directories + 8 * (uint64_t)index, 4, address);
    }

    bool readExports()
    {
        uint32_t address, count, names;
        if (!directory(kExportDirectory, address))
            return false;
        if (address == 0)
            return true;
        FilePlace table;
        // Offset 24 holds the number of names and 32 the address of their table. That table must
        // lie whole in one section; with no names its address is not looked at. Exports by ordinal
        // alone have no name and are not seen.
        if (!place(address, kExportDirectorySize, table) || !numberAt((uint64_t)address + 24, 4, count) ||
            !numberAt((uint64_t)address + 32, 4, names) || count > kMaxExportNames ||
            (count > 0 && !place(names, 4 * (size_t)count, table)))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t nameAddress;
            std::string name;
            if (!numberAt((uint64_t)names + 4 * (uint64_t)i, 4, nameAddress) ||
                !nameAt(nameAddress, kMaxFunctionNameLength, name))
                return false;
            noteExport(name);
        }
        return true;
    }

    void noteExport(const std::string &name)
    {
        // Each flag stays set once its name was met, since later names are other ones. The
        // comparison is exact, case included.
        m_Facts.exportsGetInfo = m_Facts.exportsGetInfo || name == "GetInfo";
        m_Facts.exportsCreateMachine = m_Facts.exportsCreateMachine || name == "CreateMachine";
        m_Facts.exportsPluginEntry = m_Facts.exportsPluginEntry || name == "VSTPluginMain" || name == "main";
    }

    bool readImports()
    {
        uint32_t table;
        if (!directory(kImportDirectory, table))
            return false;
        if (table == 0)
            return true;
        for (size_t i = 0;; ++i)
        {
            const uint64_t at = (uint64_t)table + kImportDescriptorSize * (uint64_t)i;
            uint32_t lookup, nameAddress, bound;
            // The limit is tested before the descriptor is read, so the table must end within 256
            // descriptors, the closing one included.
            if (i == kMaxImportedDlls || !numberAt(at, 4, lookup) || !numberAt(at + 12, 4, nameAddress) ||
                !numberAt(at + 16, 4, bound))
                return false;
            if (nameAddress == 0 && bound == 0)
                return true;
            PeImport import;
            // The lookup table may be absent, with 0 as its address; the address table then holds
            // the same entries in the file. The import is added only once its name and functions
            // were read whole, so the list never holds half an entry.
            if (!nameAt(nameAddress, kMaxDllNameLength, import.dll) ||
                !readFunctions(lookup ? lookup : bound, import.functions))
                return false;
            m_Facts.imports.push_back(import);
        }
    }

    // One entry per function, ended by a zero entry: an ordinal, or the address of a hint and
    // a name.
    bool readFunctions(uint32_t thunks, std::vector<std::string> &functions)
    {
        const size_t entry = m_Facts.is64Bit ? 8 : 4;
        for (uint64_t i = 0;; ++i)
        {
            uint32_t low, high = 0;
            const uint64_t at = (uint64_t)thunks + entry * i;
            if (m_nFunctions == kMaxImportedFunctions || !numberAt(at, 4, low) ||
                (m_Facts.is64Bit && !numberAt(at + 4, 4, high)))
                return false;
            // A 32-bit entry leaves `high` at 0, so this one test ends both kinds of table.
            if (low == 0 && high == 0)
                return true;
            ++m_nFunctions;
            const uint32_t flags = m_Facts.is64Bit ? high : low;
            if (flags & kOrdinalFlag)
                continue;
            std::string name;
            // The name follows a 2-byte hint: an entry of 0x2100 has its name at 0x2102. A 64-bit
            // entry by name must have an empty upper half, as the address fits in the lower one.
            if ((m_Facts.is64Bit && high != 0) || !nameAt((uint64_t)(low & ~kOrdinalFlag) + 2, kMaxFunctionNameLength, name))
                return false;
            functions.push_back(name);
        }
    }

    const uint8_t *m_pData;
    size_t m_nSize;
    PeFacts &m_Facts;
    uint64_t m_nOptional = 0;
    uint32_t m_nOptionalSize = 0;
    std::vector<Section> m_Sections;
    size_t m_nFunctions = 0;
};
} // namespace

bool readPeFacts(const uint8_t *data, size_t size, PeFacts &facts)
{
    // Null counts as an empty file: the facts are reset and the shape is NotModule.
    if (!data)
        size = 0;
    CPeReader reader(data, size, facts);
    return reader.read();
}

const char *machineName(uint16_t machine)
{
    // The result is a literal and never null, so it can go straight into a "%s".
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
