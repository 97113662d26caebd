/*
 * Converts between integers and the text of edit boxes and list cells, without depending on the
 * locale or failing on overlong numbers.
 */
#include "DialogText.h"

#include <cctype>
#include <cstdio>

namespace dialogtext
{
bool LeadingInteger(const char *pszText, int32_t &value)
{
    if (!pszText)
        return false;
    const char *p = pszText;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // On failure value is left untouched, so callers keep what they had or choose their own
    // default.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    // Long texts of digits saturate instead of overflowing.
    int64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (magnitude <= INT32_MAX)
            magnitude = magnitude * 10 + (*p - '0');
    int64_t signedValue = negative ? -magnitude : magnitude;
    value = signedValue > INT32_MAX ? INT32_MAX : signedValue < INT32_MIN ? INT32_MIN : static_cast<int32_t>(signedValue);
    return true;
}

void FormatInteger(int32_t value, char *pszText)
{
    std::snprintf(pszText, kNumberSize, "%ld", static_cast<long>(value));
}
} // namespace dialogtext
