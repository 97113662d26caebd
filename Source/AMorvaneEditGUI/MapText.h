// The text of a parameter's mapping field, from its type and its MIDI mapping entry.
#pragma once

#include "InputMap.h"

#include <cstddef>

// False, and the buffer untouched, for a type whose field keeps the text it has.
bool formatMapText(int type, const InputMapEntry &entry, char *text, size_t size);
