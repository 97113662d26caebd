// Positions 48 to 136 of the host services, which later Buzz versions added. What a VST host
// has an answer for is answered: its transport and timing, the machine's own module and
// tracks, defaults for Buzz's options, theme and profile. What needs Buzz's song (patterns,
// sequences, its transport controls), other machines, Buzz's windows or routing beyond the
// plug-in's stereo pair reports its name once and disables the machine.
#include "CAdapterCallbacks.h"
#include "Deliverable.h"

#include <cstring>

namespace
{
// Hosts number their later services in levels, and 2 is the one with the song position,
// tempo and ticks-per-beat getters, which we answer. A machine that reads a low level as an
// older host keeps to fewer services, which suits us: most of the later ones disable it here.
constexpr int kHostVersion = 2;
// Buzz's keyboard starts at octave 4 until its user moves it.
constexpr int kBaseOctave = 4;
// Every theme colour is the same neutral grey: black text and a white background both stay
// readable on it, whichever of the two a machine asked for.
constexpr dword kThemeColor = 0x00C0C0C0;
// Longest debug line passed on, and longest default profile text copied.
constexpr int kLineSize = 512;
constexpr int kProfileTextSize = 256;
} // namespace

// A service a VST host cannot give: named in the report, it answers `answer`.
#define QUARNEL_REPORTS(Result, Method, Parameters, Answer)                                             \
    Result CAdapterCallbacks::Method Parameters                                                         \
    {                                                                                                   \
        reportUnsupported(#Method "()");                                                                \
        return Answer;                                                                                  \
    }
#define QUARNEL_REPORTS_NOTHING(Method, Parameters) QUARNEL_REPORTS(void, Method, Parameters, void())

int CAdapterCallbacks::GetHostVersion()
{
    return kHostVersion;
}

int CAdapterCallbacks::GetTempo()
{
    return m_pMasterInfo ? m_pMasterInfo->BeatsPerMin : 0;
}

int CAdapterCallbacks::GetTPB()
{
    return m_pMasterInfo ? m_pMasterInfo->TicksPerBeat : 0;
}

dword CAdapterCallbacks::GetThemeColor(const char *name)
{
    return kThemeColor;
}

// Nothing is kept, so the default is the answer. The machine sized `value` for its own default;
// the copy is bounded all the same.
void CAdapterCallbacks::GetProfileString(const char *entry, char *value, const char *defvalue)
{
    if (!value || !defvalue || value == defvalue)
        return;
    size_t length = strnlen(defvalue, kProfileTextSize - 1);
    std::memmove(value, defvalue, length);
    value[length] = '\0';
}

void CAdapterCallbacks::GetProfileBinary(const char *entry, byte **data, int *nbytes)
{
    if (data)
        *data = nullptr;
    if (nbytes)
        *nbytes = 0;
}

// The tracks the plug-in gave the machine; it is the only machine there is.
int CAdapterCallbacks::GetNumTracks(CMachine *pmac)
{
    return m_pOwner ? m_pOwner->tracksOfMachine() : 0;
}

int CAdapterCallbacks::GetBaseOctave()
{
    return kBaseOctave;
}

void CAdapterCallbacks::WriteLine(const char *text)
{
    if (!text)
        return;
    char line[kLineSize];
    size_t length = strnlen(text, sizeof(line) - 2);
    std::memcpy(line, text, length);
    line[length] = '\n';
    line[length + 1] = '\0';
    OutputDebugStringA(line);
}

// Our own build, not Buzz's: a machine that compares it with Buzz's numbers takes us for an
// old host and keeps to the older services.
int CAdapterCallbacks::GetBuildNumber()
{
    return deliverable::kPluginVersion;
}

void CAdapterCallbacks::SetInputChannelCount(int count)
{
    acceptChannelCount(count, "SetInputChannelCount()");
}

void CAdapterCallbacks::SetOutputChannelCount(int count)
{
    acceptChannelCount(count, "SetOutputChannelCount()");
}

// The plug-in has one stereo input and one stereo output, which carry one or two channels; the
// machine's audio goes through them as before whatever it says here.
void CAdapterCallbacks::acceptChannelCount(int count, const char *label)
{
    if (count != 1 && count != 2)
        reportUnsupported(label);
}

void *CAdapterCallbacks::GetMachineModuleHandle(CMachine *pmac)
{
    return m_pOwner ? m_pOwner->moduleOfMachine() : nullptr;
}

QUARNEL_REPORTS_NOTHING(SetSongPosition, (int pos))
QUARNEL_REPORTS_NOTHING(SetTempo, (int bpm))
QUARNEL_REPORTS_NOTHING(SetTPB, (int tpb))
QUARNEL_REPORTS(int, GetLoopStart, (), 0)
QUARNEL_REPORTS(int, GetLoopEnd, (), 0)
QUARNEL_REPORTS(int, GetSongEnd, (), 0)
QUARNEL_REPORTS_NOTHING(Play, ())
QUARNEL_REPORTS_NOTHING(Stop, ())
QUARNEL_REPORTS(bool, RenameMachine, (CMachine * pmac, const char *name), false)
QUARNEL_REPORTS_NOTHING(SetNumTracks, (CMachine * pmac, int n))
QUARNEL_REPORTS_NOTHING(SetPatternEditorStatusText, (int pane, const char *text))
QUARNEL_REPORTS(const char *, DescribeValue, (CMachine * pmac, int param, int value), nullptr)
QUARNEL_REPORTS(int, GetSelectedWave, (), 0)
QUARNEL_REPORTS_NOTHING(SelectWave, (int i))
QUARNEL_REPORTS_NOTHING(SetPatternLength, (CPattern * p, int length))
QUARNEL_REPORTS(int, GetParameterState, (CMachine * pmac, int group, int track, int param), 0)
QUARNEL_REPORTS_NOTHING(ShowMachineWindow, (CMachine * pmac, bool show))
QUARNEL_REPORTS_NOTHING(SetPatternEditorMachine, (CMachine * pmac, bool gotoeditor))
QUARNEL_REPORTS(int, GetSequenceColumn, (CSequence * s), 0)
QUARNEL_REPORTS_NOTHING(SetGroovePattern, (float *data, int size))
QUARNEL_REPORTS_NOTHING(ControlChangeImmediate, (CMachine * pmac, int group, int track, int param, int value))
QUARNEL_REPORTS_NOTHING(SendControlChanges, (CMachine * pmac))
QUARNEL_REPORTS(int, GetAttribute, (CMachine * pmac, int index), 0)
QUARNEL_REPORTS_NOTHING(SetAttribute, (CMachine * pmac, int index, int value))
QUARNEL_REPORTS_NOTHING(AttributesChanged, (CMachine * pmac))
QUARNEL_REPORTS_NOTHING(GetMachinePosition, (CMachine * pmac, float &x, float &y))
QUARNEL_REPORTS_NOTHING(SetMachinePosition, (CMachine * pmac, float x, float y))
QUARNEL_REPORTS_NOTHING(MuteMachine, (CMachine * pmac, bool mute))
QUARNEL_REPORTS_NOTHING(SoloMachine, (CMachine * pmac))
QUARNEL_REPORTS(CPattern *, GetPatternByName, (CMachine * pmac, const char *patname), nullptr)
QUARNEL_REPORTS_NOTHING(SetPatternName, (CPattern * p, const char *name))
QUARNEL_REPORTS(int, GetPatternLength, (CPattern * p), 0)
QUARNEL_REPORTS(CMachine *, GetPatternOwner, (CPattern * p), nullptr)
QUARNEL_REPORTS(bool, MachineImplementsFunction, (CMachine * pmac, int vtblindex, bool miex), false)
QUARNEL_REPORTS_NOTHING(SendMidiNote, (CMachine * pmac, int channel, int value, int velocity))
QUARNEL_REPORTS_NOTHING(SendMidiControlChange, (CMachine * pmac, int ctrl, int channel, int value))
QUARNEL_REPORTS_NOTHING(BeginWriteToPlayingPattern, (CMachine * pmac, int quantization, CPatternWriteInfo &outpwi))
QUARNEL_REPORTS_NOTHING(WriteToPlayingPattern, (CMachine * pmac, int group, int track, int param, int value))
QUARNEL_REPORTS_NOTHING(EndWriteToPlayingPattern, (CMachine * pmac))
QUARNEL_REPORTS(int, GetInputChannelConnectionCount, (CMachine * pmac, int channel), 0)
QUARNEL_REPORTS(int, GetOutputChannelConnectionCount, (CMachine * pmac, int channel), 0)
QUARNEL_REPORTS_NOTHING(ToggleRecordMode, ())
QUARNEL_REPORTS(int, GetSequenceCount, (CMachine * pmac), 0)
QUARNEL_REPORTS(CSequence *, GetSequence, (CMachine * pmac, int index), nullptr)
QUARNEL_REPORTS(CPattern *, GetPlayingPattern, (CSequence * pseq), nullptr)
QUARNEL_REPORTS(int, GetPlayingPatternPosition, (CSequence * pseq), 0)
QUARNEL_REPORTS(bool, IsValidAsciiChar, (CMachine * pmac, int param, char ch), false)
QUARNEL_REPORTS(int, GetConnectionCount, (CMachine * pmac, bool output), 0)
QUARNEL_REPORTS(CMachineConnection *, GetConnection, (CMachine * pmac, bool output, int index), nullptr)
QUARNEL_REPORTS(CMachine *, GetConnectionSource, (CMachineConnection * pmc, int &channel), nullptr)
QUARNEL_REPORTS(CMachine *, GetConnectionDestination, (CMachineConnection * pmc, int &channel), nullptr)
