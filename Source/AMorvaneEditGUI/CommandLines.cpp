/*
 * Splits a text at its newlines, one line per call; the caller passes each returned pointer back
 * in until it gets null.
 */
#include "CommandLines.h"

#include <cstdio>
#include <cstring>

const char *NextCommandLine(const char *pszText, char *pszLine, int nSize)
{
    if (!pszText || !pszLine || nSize <= 0)
        return nullptr;
    const char *end = std::strchr(pszText, '\n');
    size_t length = end ? static_cast<size_t>(end - pszText) : std::strlen(pszText);
    std::snprintf(pszLine, static_cast<size_t>(nSize), "%.*s", static_cast<int>(length), pszText);
    return end ? end + 1 : nullptr;
}
