// A project is outside input: a value its chunk holds that the machine could never have been
// given (past its range, a code that is no note) goes back to what a load writes, before the
// machine sees it. The user hears of it once per restore.
#include "../AMorvane.h"

#include <algorithm>
#include <cstdio>

namespace
{
bool isWithinRange(const CMachineParameter *parameter, int value)
{
    if (value == parameter->NoValue)
        return true;
    switch (parameter->Type)
    {
    case pt_note:
        return isGivableNote(parameter, value);
    case pt_switch:
        return value == SWITCH_OFF || value == SWITCH_ON;
    default:
        return value >= parameter->MinValue && value <= parameter->MaxValue;
    }
}
} // namespace

// The first `globalBytes` of the global block and `trackBytes` of the first track's came from
// the chunk; so did the first attributes, 4 bytes each. User-interface thread, before Init.
void AMorvane::replaceRestoredValuesOutOfRange(int globalBytes, int trackBytes, int attributeBytes)
{
    int replaced = 0;
    const char *first = nullptr;
    int restored[2] = {globalBytes, trackBytes}, offset[2] = {0, 0};
    for (int i = 0; i < getNumMachineParameters(); ++i)
    {
        const CMachineParameter *parameter = parameterAt(i);
        int group = i < m_Machine.m_pInfo->numGlobalParameters ? 0 : 1;
        int size = valueSizeOf(parameter);
        offset[group] += size;
        uint8_t *at = parameterLocation(i);
        if (size == 0 || !at || offset[group] > restored[group])
            continue;
        int value = size == 2 ? (at[0] | (at[1] << 8)) : at[0];
        if (isWithinRange(parameter, value))
            continue;
        writeSlot(at, parameter, defaultValueOf(parameter));
        first = first ? first : (parameter->Name ? parameter->Name : "");
        ++replaced;
    }
    int attributes = m_Machine.m_pInterface->AttrVals ? std::min(getNumAttributes(), attributeBytes / 4) : 0;
    for (int i = 0; i < attributes; ++i)
    {
        const CMachineAttribute *attribute = attributeAt(i);
        int &value = m_Machine.m_pInterface->AttrVals[i];
        if (!attribute || (value >= attribute->MinValue && value <= attribute->MaxValue))
            continue;
        value = attribute->DefValue;
        first = first ? first : (attribute->Name ? attribute->Name : "");
        ++replaced;
    }
    if (replaced > 0)
        reportRestoredValuesReplaced(replaced, first);
}

void AMorvane::reportRestoredValuesReplaced(int count, const char *first)
{
    char message[CPendingMessage::kSize];
    std::snprintf(message, sizeof(message),
                  count == 1 ? "The project held %d value outside its range, now at its default (%.64s)."
                             : "The project held %d values outside their ranges, now at their defaults (the first: %.64s).",
                  count, first);
    reportMessage(message);
}
