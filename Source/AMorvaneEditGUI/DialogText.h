// Numbers as the dialogs' boxes and cells hold them.
#pragma once

#include <cstdint>

namespace dialogtext
{
constexpr int kNumberSize = 16;

// The decimal integer a text starts with (leading blanks and a sign allowed), saturated to
// the 32-bit range. False when the text does not start with one.
bool LeadingInteger(const char *pszText, int32_t &value);
// The decimal text of a value, in a buffer of kNumberSize bytes.
void FormatInteger(int32_t value, char *pszText);
} // namespace dialogtext
