// What a DLL file says of itself in its headers: whether it is a Windows module at all, cut
// short or damaged, for which processor, whether it is a DLL, which of the exports a Buzz
// machine or a VST plug-in has, and what it imports from which DLL. The file is outside input:
// every offset, size and count in it is checked against the bytes that are there, and every
// name is bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PeShape
{
    NotModule,  // no "MZ" at its start, or no "PE" signature where the DOS header points
    Truncated,  // the file ends before what its headers describe does
    Damaged,    // its headers point outside the file, or its tables never end
    Module,
};

struct PeImport
{
    std::string dll;
    // The functions it takes from that DLL by name; those taken by ordinal have none.
    std::vector<std::string> functions;
};

struct PeFacts
{
    PeShape shape = PeShape::NotModule;
    uint16_t machine = 0;  // 0x14c for 32-bit x86
    bool is64Bit = false;  // a PE32+ optional header
    bool isDll = false;
    bool exportsGetInfo = false;
    bool exportsCreateMachine = false;
    // A VST 2 plug-in's entry: VSTPluginMain, or main in older ones.
    bool exportsPluginEntry = false;
    std::vector<PeImport> imports;  // in the order of its import table
};

constexpr uint16_t kPeMachineI386 = 0x14c;
constexpr uint16_t kPeMachineAmd64 = 0x8664;

// Most a reader takes of a file: headers and tables of real machines lie far below it.
constexpr size_t kMaxPeFileBytes = 64u << 20;

// True for a module (shape Module); the facts say as much as could be read either way.
bool readPeFacts(const uint8_t *data, size_t size, PeFacts &facts);

// A few words for the processor a module is built for ("64-bit x86", "ARM", ...).
const char *machineName(uint16_t machine);
