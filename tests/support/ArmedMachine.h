// The armed wave-asking fixture (tests/fixtures/real/AsksWhenArmed.cpp) as tests drive it: its
// request switched on or off, and the record of its newest machine, found by the name its loaded
// module goes by.
#pragma once

#include "../fixtures/real/AsksWhenArmed.h"
#include "ProbeLog.h"

#include <windows.h>

#include <string>

// False when no module of that name is loaded.
inline bool armAsking(const std::string &dllName, bool armed)
{
    typedef void(__cdecl * ArmProc)(int32_t);
    HMODULE module = GetModuleHandleA(dllName.c_str());
    if (!module)
        return false;
    exportOf<ArmProc>(module, "AsksWhenArmedArm")(armed ? 1 : 0);
    return true;
}

// All zeros when no module of that name is loaded.
inline askswhenarmed::Record armedRecord(const std::string &dllName)
{
    typedef void(__cdecl * RecordProc)(int32_t *);
    askswhenarmed::Record record = {};
    HMODULE module = GetModuleHandleA(dllName.c_str());
    if (module)
        exportOf<RecordProc>(module, "AsksWhenArmedRecord")(reinterpret_cast<int32_t *>(&record));
    return record;
}
