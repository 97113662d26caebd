// A fault in a long test run ends the program at once with what it was doing, instead of
// leaving it to Wine's debugger, which waits for ever where nobody is watching.
#pragma once

#include <windows.h>

class CrashReport
{
public:
    explicit CrashReport(const char *context);
    ~CrashReport();
    CrashReport(const CrashReport &) = delete;
    CrashReport &operator=(const CrashReport &) = delete;

    // What the program is doing now; copied, bounded.
    static void describe(const char *context);

private:
    LPTOP_LEVEL_EXCEPTION_FILTER m_previous;
};
