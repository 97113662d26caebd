// What a DLL file says of itself in its headers: whether it is a Windows module at all, for
// which processor, and which DLLs it imports. The file is outside input: every offset in it is
// checked against the bytes that are there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PeFacts
{
    bool isModule = false;  // "MZ" and "PE" headers where they belong
    uint16_t machine = 0;   // 0x14c for 32-bit x86
    bool isDll = false;
    std::vector<std::string> imports;  // in the order of its import table
};

constexpr uint16_t kPeMachineI386 = 0x14c;
constexpr uint16_t kPeMachineAmd64 = 0x8664;

bool parsePeFacts(const uint8_t *data, size_t size, PeFacts &facts);

// A few words for the processor a module is built for ("64-bit x86", "ARM", ...).
const char *machineName(uint16_t machine);
