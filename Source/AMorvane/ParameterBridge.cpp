#include "AMorvane.h"
#include "BoundedText.h"
#include "Deliverable.h"
#include "MachineCall.h"
#include "MachineUse.h"
#include "NoteNames.h"
#include "NumericConversion.h"

#include <cstdio>
#include <cstring>

// Bytes a parameter's value takes in its block.
int valueSizeOf(const CMachineParameter *parameter)
{
    if (!parameter)
        return 0;
    switch (parameter->Type)
    {
    case pt_note:
    case pt_switch:
    case pt_byte:
        return 1;
    case pt_word:
        return 2;
    }
    return 0;
}

namespace
{
const char *nameOf(const CMachineParameter *parameter)
{
    return (parameter && parameter->Name) ? parameter->Name : "";
}

// Every note event looks its parameter up by name on the audio thread: a loop of ours, not the
// C runtime's strcmp, a call into a system DLL.
bool sameName(const char *a, const char *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The lowest code a range's notes may start at: the no-value below it is no note.
int lowestNoteCode(int minValue)
{
    return minValue > kNoteNone ? minValue : kNoteNone + 1;
}

// The valid notes of a range, lowest first, spread evenly over the host's 0 to 1.
int validNotesWithin(int minValue, int maxValue)
{
    int lowest = lowestNoteCode(minValue);
    int highest = maxValue < kNoteOff ? maxValue : kNoteOff - 1;
    return highest < lowest ? 0 : validNotesUpTo(highest) - validNotesUpTo(lowest - 1);
}

// Rounded to the nearest note: the host's value of a note is then the note again.
int noteAtPosition(int minValue, int maxValue, double position)
{
    int count = validNotesWithin(minValue, maxValue);
    if (count < 1)
        return -1;
    int below = validNotesUpTo(lowestNoteCode(minValue) - 1);
    return validNoteNumbered(below + 1 + truncateToInt(position * (count - 1) + 0.5));
}

float positionOfNote(int note, int minValue, int maxValue)
{
    int count = validNotesWithin(minValue, maxValue);
    if (count < 2 || !isValidNote(note) || note < minValue || note > maxValue)
        return 0.0f;
    return (float)validNotesWithin(minValue, note - 1) / (float)(count - 1);
}
} // namespace

bool isGivableNote(const CMachineParameter *parameter, int value)
{
    return value == parameter->NoValue || value == kNoteOff ||
           (isValidNote(value) && value >= parameter->MinValue && value <= parameter->MaxValue);
}

int defaultValueOf(const CMachineParameter *parameter)
{
    return (parameter->Flags & MPF_STATE) ? parameter->DefValue : parameter->NoValue;
}

const CMachineParameter *AMorvane::parameterAt(int index) const
{
    if (!m_Machine.m_pInfo || !m_Machine.m_pInfo->Parameters || index < 0 || index >= getNumMachineParameters())
        return nullptr;
    return m_Machine.m_pInfo->Parameters[index];
}

// Blocks are packed in parameter order; a machine may leave a block out.
uint8_t *AMorvane::parameterLocation(int index) const
{
    const CMachineParameter *parameter = parameterAt(index);
    if (!parameter || !m_Machine.m_pInterface || valueSizeOf(parameter) == 0)
        return nullptr;
    bool global = index < m_Machine.m_pInfo->numGlobalParameters;
    int first = global ? 0 : m_Machine.m_pInfo->numGlobalParameters;
    uint8_t *block =
        static_cast<uint8_t *>(global ? m_Machine.m_pInterface->GlobalVals : m_Machine.m_pInterface->TrackVals);
    if (!block)
        return nullptr;
    int offset = 0;
    for (int i = first; i < index; ++i)
        offset += valueSizeOf(m_Machine.m_pInfo->Parameters[i]);
    return block + offset;
}

// The newest value: one handed over and not yet written counts already. The slot itself may
// show the machine its no-value during a regular tick.
int AMorvane::readParameterValue(int index) const
{
    const uint8_t *location = parameterLocation(index);
    if (!location)
        return 0;
    bool word = valueSizeOf(parameterAt(index)) == 2;
    int pending;
    if (m_Exclusion.m_PendingValues.peek(index, pending))
        return word ? pending : (pending & 0xFF);
    if (m_Parameters.m_Values.Holds(index))
        return m_Parameters.m_Values.Value(index);
    if (!word)
        return location[0];
    return location[0] | (location[1] << 8);
}

// Where the plug-in ticked the effect on a change, the tick now goes with the value.
void AMorvane::tellHostOfEdit(int index)
{
    callHost(audioMasterAutomate, index, 0, nullptr, getParameter(index));
}

bool AMorvane::writeParameterValue(int index, int value, bool notify)
{
    const CMachineParameter *parameter = parameterAt(index);
    if (!parameter || !m_Machine.m_pInterface || (parameter->Type == pt_note && !isGivableNote(parameter, value)))
        return false;
    if (value == parameter->NoValue)
        notify = false;
    deliverValue(index, value, notify && !deliverable::kIsInstrument && !m_Machine.m_bApplyingDefaults);
    if (notify)
        refreshParameterRow(index);
    return true;
}

// A switch is normalised over 0 to 1 whatever range it declares.
bool AMorvane::getParameterRange(int index, int &minValue, int &maxValue) const
{
    const CMachineParameter *parameter = parameterAt(index);
    if (!parameter)
        return false;
    minValue = parameter->Type == pt_switch ? 0 : parameter->MinValue;
    maxValue = parameter->Type == pt_switch ? 1 : parameter->MaxValue;
    return true;
}

int AMorvane::getParameterType(int index) const
{
    const CMachineParameter *parameter = parameterAt(index);
    return parameter ? (int)parameter->Type : -1;
}

// Buzz gives a machine no value beyond its range: a host's value beyond 0 to 1 stops at the
// range's end, and one that is no number moves nothing. A note parameter's 0 to 1 runs over its
// valid notes only, as Buzz's pattern editor gives no other.
void AMorvane::setParameter(VstInt32 index, float value)
{
    CMachineUse use(*this);
    int minValue, maxValue;
    if (!use.present() || !getParameterRange(index, minValue, maxValue) || value != value)
        return;
    double position = value < 0.0f ? 0.0 : value > 1.0f ? 1.0 : (double)value;
    if (getParameterType(index) == pt_note)
    {
        writeParameterValue(index, noteAtPosition(minValue, maxValue, position), true);
        return;
    }
    // The product is exact in double; truncated, not rounded.
    double product = (double)(float)(maxValue - minValue) * position;
    writeParameterValue(index, truncateToInt(product) + minValue, true);
}

float AMorvane::getParameter(VstInt32 index)
{
    CMachineUse use(*this);
    int minValue, maxValue;
    if (!use.present() || !getParameterRange(index, minValue, maxValue))
        return 0.0f;
    if (getParameterType(index) == pt_note)
        return positionOfNote(readParameterValue(index), minValue, maxValue);
    // A range of one value has no position along it.
    if (maxValue == minValue)
        return 0.0f;
    return (float)(readParameterValue(index) - minValue) / (float)(maxValue - minValue);
}

const char *AMorvane::parameterNameAt(int index) const
{
    return nameOf(parameterAt(index));
}

// State parameters by their bare name, the others (triggers, notes) in parentheses. Written
// into the caller's buffer while the machine is held: a host may ask on several threads at once.
bool AMorvane::getParameterText(int index, bool bare, char *text, int size)
{
    CMachineUse use(*this);
    const CMachineParameter *parameter = use.initialised() ? parameterAt(index) : nullptr;
    if (!parameter || !text || size < 1)
        return false;
    if (bare || (parameter->Flags & MPF_STATE))
        copyBoundedText(text, nameOf(parameter), (unsigned)size);
    else
        std::snprintf(text, (size_t)size, "(%.*s)", size, nameOf(parameter));
    return true;
}

void AMorvane::describeNote(int value, char *text, int size) const
{
    int octave = (value - 1) / 16;
    int semitone = (value - 1) % 16;
    if (value == kNoteNone || semitone >= 12 || semitone + 12 * octave > 120)
    {
        copyBoundedText(text, g_szNoneText, (unsigned)size);
        return;
    }
    char name[16];
    std::snprintf(name, sizeof(name), g_szNoteNames[semitone], octave);
    std::snprintf(text, (size_t)size, "Note - %s", name);
}

// The caller holds the machine as a user, initialised, and has emptied the text. Machines
// describe into a buffer of their own: one thread at a time asks, and copies the text out before
// the next one may ask.
bool AMorvane::describeParameterValue(int index, int value, char *text, int size)
{
    const CMachineParameter *parameter = parameterAt(index);
    if (!parameter || !m_Machine.m_pInterface)
        return false;
    if (index >= m_Machine.m_pInfo->numGlobalParameters && value == parameter->NoValue)
    {
        copyBoundedText(text, g_szNoneText, (unsigned)size);
        return true;
    }
    CMachineLockHold describing(m_Exclusion.m_DescribeLock, kMachineLeaveTimeoutMs);
    if (!describing.held())
        return false;
    // Copied inside the call: a text the machine cannot give is the machine's fault.
    bool described = false;
    callMachine("DescribeValue", [&] {
        const char *machineText = m_Machine.m_pInterface->DescribeValue(index, value);
        if (machineText && parameter->Type != pt_note)
            copyBoundedText(text, machineText, (unsigned)size);
        described = machineText != nullptr;
    });
    if (parameter->Type == pt_note)
        describeNote(value, text, size);
    else if (described)
        return true;
    else if (parameter->Type == pt_switch)
        copyBoundedText(text, value ? "On" : "Off", (unsigned)size);
    else
        std::snprintf(text, (size_t)size, "%d", value);
    return true;
}

// Before Init a machine's texts may need what its Init makes; the use keeps a load elsewhere
// from releasing the machine while it describes.
bool AMorvane::readParameterDisplay(int index, int &value, char *text, int size)
{
    CMachineUse use(*this);
    if (!use.initialised() || !text || size < 1)
        return false;
    value = readParameterValue(index);
    text[0] = 0;
    describeParameterValue(index, value, text, size);
    return true;
}

int AMorvane::findParameterIndex(const char *name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < getNumMachineParameters(); ++i)
        if (parameterAt(i) && sameName(nameOf(parameterAt(i)), name))
            return i;
    return -1;
}

uint8_t *AMorvane::findParameterByName(const char *name, int *index) const
{
    if (!m_Machine.m_pInterface)
        return nullptr;
    int found = findParameterIndex(name);
    if (found < 0)
        return nullptr;
    if (index)
        *index = found;
    return parameterLocation(found);
}

void AMorvane::resetParameter(int index)
{
    const CMachineParameter *parameter = parameterAt(index);
    if (parameter)
        writeParameterValue(index, defaultValueOf(parameter), true);
}

void AMorvane::clearParametersAfterTick()
{
    if (!isRunning())
        return;
    for (int i = 0; i < getNumMachineParameters(); ++i)
        if (parameterAt(i))
            writeParameterValue(i, parameterAt(i)->NoValue, true);
}

bool AMorvane::getParameterDataSizes(int &globalBytes, int &trackBytes) const
{
    globalBytes = trackBytes = 0;
    if (!m_Machine.m_pInfo || !m_Machine.m_pInterface)
        return false;
    for (int i = 0; i < getNumMachineParameters(); ++i)
        (i < m_Machine.m_pInfo->numGlobalParameters ? globalBytes : trackBytes) += valueSizeOf(parameterAt(i));
    return true;
}
