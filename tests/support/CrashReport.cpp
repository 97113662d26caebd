/*
 * While a CrashReport exists, an unhandled fault prints its code, address and the current context
 * to stderr and ends the process with exit code 3.
 */
#include "CrashReport.h"

#include <cstdio>

namespace
{
char s_szContext[256];

LONG WINAPI reportAndEnd(EXCEPTION_POINTERS *exception)
{
    const EXCEPTION_RECORD *record = exception ? exception->ExceptionRecord : nullptr;
    std::fprintf(stderr, "\nFAULT 0x%08lX at %p while %s\n", record ? record->ExceptionCode : 0UL,
                 record ? record->ExceptionAddress : nullptr, s_szContext);
    // TerminateProcess skips the C library's exit work, so buffered text has to go out first.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

CrashReport::CrashReport(const char *context) : m_previous(SetUnhandledExceptionFilter(reportAndEnd))
{
    describe(context);
}

CrashReport::~CrashReport()
{
    SetUnhandledExceptionFilter(m_previous);
}

void CrashReport::describe(const char *context)
{
    std::snprintf(s_szContext, sizeof(s_szContext), "%s", context ? context : "");
}
