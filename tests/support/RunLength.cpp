/*
 * Reads two environment variables to settle how long a test runs and which seed it starts from.
 */
#include "RunLength.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace
{
std::string environment(const char *name)
{
    char value[64] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    // A value of 64 characters or more does not fit and counts as unset.
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}
} // namespace

bool isLongRun()
{
    return environment("QUARNEL_LONG_RUN") == "1";
}

long long runLength(long long shortForm, long long longForm)
{
    return isLongRun() ? longForm : shortForm;
}

uint32_t runSeed()
{
    std::string given = environment("QUARNEL_SEED");
    // Base 0 accepts decimal, octal and 0x forms; text without a number gives seed 0.
    if (!given.empty())
        return (uint32_t)std::strtoul(given.c_str(), nullptr, 0);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint32_t)(now.QuadPart ^ (now.QuadPart >> 32)) ^ (GetCurrentProcessId() << 16);
}
