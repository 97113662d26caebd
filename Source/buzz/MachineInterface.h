// The Buzz machine interface as 32-bit machine DLLs built by Microsoft's compiler see it.
//
// This header is compiled on both sides of the boundary: by our mingw build (the host side)
// and by clang in MSVC mode (the test machines). Rules that keep the two in step:
//  - MSVC gives a virtual destructor ONE table slot (a deleting destructor taking a flag),
//    GCC gives it two. Slot 0 is therefore a placeholder method on the host side.
//  - MSVC reorders overloaded virtuals; there are none here.
//  - Member functions are __thiscall: `this` in ECX, the callee pops its arguments, so
//    every argument list must be the one machines really push.
#pragma once

// <stdint.h>, not <cstdint>: the machine side is built without a C++ standard library.
#include <stdint.h>

// <windows.h> maps MessageBox to MessageBoxA, and three profile functions likewise, which
// would rename methods of the interfaces below. On our side it is included here, once, and the
// macros dropped; our code calls the Windows functions by their A names.
#if !defined(_MSC_VER)
#include <windows.h>
#undef MessageBox
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#endif

typedef unsigned long dword;
typedef unsigned short word;
typedef unsigned char byte;

enum
{
    MT_MASTER = 0,
    MT_GENERATOR = 1,
    MT_EFFECT = 2,
};

enum CMPType
{
    pt_note = 0,
    pt_switch = 1,
    pt_byte = 2,
    pt_word = 3,
};

enum
{
    MPF_WAVE = 1,
    MPF_STATE = 2,
    MPF_TICK_ON_EDIT = 4,
};

enum
{
    MIF_MONO_TO_STEREO = 1,
    MIF_PLAYS_WAVES = 2,
    MIF_USES_LIB_INTERFACE = 4,
    MIF_USES_INSTRUMENTS = 8,
    MIF_DOES_INPUT_MIXING = 16,
    MIF_NO_OUTPUT = 32,
    MIF_CONTROL_MACHINE = 64,
    MIF_INTERNAL_AUX = 128,
    // A machine with several inputs and outputs of its own (the later interfaces).
    MIF_MULTI_IO = 1 << 14,
};

enum
{
    WM_NOIO = 0,
    WM_READ = 1,
    WM_WRITE = 2,
    WM_READWRITE = 3,
};

enum
{
    NOTE_NO = 0,
    NOTE_OFF = 255,
    NOTE_MIN = 1,
    NOTE_MAX = 156,
    SWITCH_OFF = 0,
    SWITCH_ON = 1,
    SWITCH_NO = 255,
};

// Buzz never hands a machine more than this many samples in one work call.
constexpr int MAX_BUFFER_LENGTH = 256;

class CMachineParameter
{
public:
    CMPType Type;
    const char *Name;
    const char *Description;
    int MinValue;
    int MaxValue;
    int NoValue;
    int Flags;
    int DefValue;
};
static_assert(sizeof(CMachineParameter) == 32, "machine parameter record");

class CMachineAttribute
{
public:
    const char *Name;
    int MinValue;
    int MaxValue;
    int DefValue;
};
static_assert(sizeof(CMachineAttribute) == 16, "machine attribute record");

class CMasterInfo
{
public:
    int BeatsPerMin;
    int TicksPerBeat;
    int SamplesPerSec;
    int SamplesPerTick;
    int PosInTick;
    float TicksPerSec;
    // Machines built against later interfaces read these three after the first six.
    int GrooveSize;
    int PosInGroove;
    float *GrooveData;
};
static_assert(sizeof(CMasterInfo) == 36, "timing record of the later interfaces");

class CLibInterface;

class CMachineInfo
{
public:
    int Type;
    int Version;
    int Flags;
    int minTracks;
    int maxTracks;
    int numGlobalParameters;
    int numTrackParameters;
    const CMachineParameter **Parameters;
    int numAttributes;
    const CMachineAttribute **Attributes;
    const char *Name;
    const char *ShortName;
    const char *Author;
    const char *Commands;
    CLibInterface *pLI;
};
static_assert(sizeof(CMachineInfo) == 60, "machine description record");

enum
{
    WAVE_NO = 0,
    WAVE_MIN = 1,
    WAVE_MAX = 200,
};

// A wave's flags. NOT16BIT marks sample formats later hosts keep in a layout of their own; our
// waves are 16-bit and never set it. A stereo wave's samples are interleaved, left first.
enum
{
    WF_LOOP = 1,
    WF_NOT16BIT = 4,
    WF_STEREO = 8,
    WF_BIDIR_LOOP = 16,
};

class CWaveInfo
{
public:
    int Flags;
    float Volume;
};
static_assert(sizeof(CWaveInfo) == 8, "wave record");
static_assert(__builtin_offsetof(CWaveInfo, Flags) == 0 && __builtin_offsetof(CWaveInfo, Volume) == 4,
              "wave record's fields");

// numSamples counts frames; RootNote is a Buzz note (octave in the high nibble, 1 to 12 below).
class CWaveLevel
{
public:
    int numSamples;
    short *pSamples;
    int RootNote;
    int SamplesPerSec;
    int LoopStart;
    int LoopEnd;
};
static_assert(sizeof(CWaveLevel) == 24, "wave level record");
static_assert(__builtin_offsetof(CWaveLevel, pSamples) == 4 && __builtin_offsetof(CWaveLevel, RootNote) == 8 &&
                  __builtin_offsetof(CWaveLevel, SamplesPerSec) == 12 &&
                  __builtin_offsetof(CWaveLevel, LoopStart) == 16 && __builtin_offsetof(CWaveLevel, LoopEnd) == 20,
              "wave level record's fields");

class CEnvelopeInfo
{
public:
    const char *Name;
    int Flags;
};

class CMachineDataInput
{
public:
    virtual void Read(void *pbuf, int numbytes) = 0;
};

class CMachineDataOutput
{
public:
    virtual void Write(void *pbuf, int numbytes) = 0;
};

// Opaque objects of the Buzz host; machines only pass their pointers around.
class CMachine;
class CPattern;
class CSequence;
class CMachineInterfaceEx;

enum BEventType
{
    DoubleClickMachine = 0,
    gDeleteMachine = 1,
};

// A pointer to a member function of a class that was still incomplete where the type was
// declared: MSVC passes the most general form, 16 bytes, by value.
struct EventHandlerPtr
{
    uint32_t words[4];
};
static_assert(sizeof(EventHandlerPtr) == 16, "MSVC's general member-function pointer");

// The host services a machine calls, positions 0 to 47 of the 1.2 interface.
class CMICallbacks
{
public:
    virtual const CWaveInfo *GetWave(int i) = 0;
    virtual const CWaveLevel *GetWaveLevel(int i, int level) = 0;
    virtual void MessageBox(const char *txt) = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual int GetWritePos() = 0;
    virtual int GetPlayPos() = 0;
    virtual float *GetAuxBuffer() = 0;
    virtual void ClearAuxBuffer() = 0;
    virtual int GetFreeWave() = 0;
    virtual bool AllocateWave(int i, int size, const char *name) = 0;
    virtual void ScheduleEvent(int time, dword data) = 0;
    virtual void MidiOut(int dev, dword data) = 0;
    virtual const short *GetOscillatorTable(int waveform) = 0;
    virtual int GetEnvSize(int wave, int env) = 0;
    virtual bool GetEnvPoint(int wave, int env, int i, word &x, word &y, int &flags) = 0;
    virtual const CWaveLevel *GetNearestWaveLevel(int i, int note) = 0;
    virtual void SetNumberOfTracks(int n) = 0;
    virtual CPattern *CreatePattern(const char *name, int length) = 0;
    virtual CPattern *GetPattern(int index) = 0;
    virtual const char *GetPatternName(CPattern *ppat) = 0;
    virtual void RenamePattern(const char *oldname, const char *newname) = 0;
    virtual void DeletePattern(CPattern *ppat) = 0;
    virtual int GetPatternData(CPattern *ppat, int row, int group, int track, int field) = 0;
    virtual void SetPatternData(CPattern *ppat, int row, int group, int track, int field, int value) = 0;
    virtual CSequence *CreateSequence() = 0;
    virtual void DeleteSequence(CSequence *pseq) = 0;
    virtual CPattern *GetSequenceData(int row) = 0;
    virtual void SetSequenceData(int row, CPattern *ppat) = 0;
    virtual void SetMachineInterfaceEx(CMachineInterfaceEx *pex) = 0;
    virtual void ControlChange__obsolete__(int group, int track, int param, int value) = 0;
    virtual int ADGetnumChannels(bool input) = 0;
    virtual void ADWrite(int channel, float *psamples, int numsamples) = 0;
    virtual void ADRead(int channel, float *psamples, int numsamples) = 0;
    virtual CMachine *GetThisMachine() = 0;
    virtual void ControlChange(CMachine *pmac, int group, int track, int param, int value) = 0;
    virtual CSequence *GetPlayingSequence(CMachine *pmac) = 0;
    virtual void *GetPlayingRow(CSequence *pseq, int group, int track) = 0;
    virtual int GetStateFlags() = 0;
    virtual void SetnumOutputChannels(CMachine *pmac, int n) = 0;
    virtual void SetEventHandler(CMachine *pmac, BEventType et, EventHandlerPtr p, void *param) = 0;
    virtual const char *GetWaveName(int i) = 0;
    virtual void SetInternalWaveName(CMachine *pmac, int i, const char *name) = 0;
    virtual void GetMachineNames(CMachineDataOutput *pout) = 0;
    virtual CMachine *GetMachine(const char *name) = 0;
    virtual const CMachineInfo *GetMachineInfo(CMachine *pmac) = 0;
    virtual const char *GetMachineName(CMachine *pmac) = 0;
    virtual bool GetInput(int index, float *psamples, int numsamples, bool stereo, float *extrabuffer) = 0;
};

// Opaque objects of the later interfaces.
class CMachineConnection;
class CPatternWriteInfo;
class CSubTickInfo;

// How a machine wants its MIDI; an enumeration, 4 bytes, whose values we never read.
typedef int MidiInputMode;

enum
{
    SF_PLAYING = 1,
    SF_RECORDING = 2,
};

// Positions 48 to 136: what the later interfaces added to the host services, in their order.
// Buzz hands machines one table with all of them; a class of its own here keeps them apart
// from what every machine may call. Every argument takes 4 bytes on the stack, references and
// `char` included, and the callee pops them all.
class CMILaterCallbacks : public CMICallbacks
{
public:
    // 48
    virtual int GetHostVersion() = 0;
    virtual int GetSongPosition() = 0;
    virtual void SetSongPosition(int pos) = 0;
    virtual int GetTempo() = 0;
    virtual void SetTempo(int bpm) = 0;
    virtual int GetTPB() = 0;
    virtual void SetTPB(int tpb) = 0;
    virtual int GetLoopStart() = 0;
    virtual int GetLoopEnd() = 0;
    virtual int GetSongEnd() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // 60
    virtual bool RenameMachine(CMachine *pmac, const char *name) = 0;
    virtual void SetModifiedFlag() = 0;
    virtual int GetAudioFrame() = 0;
    virtual bool HostMIDIFiltering() = 0;
    virtual dword GetThemeColor(const char *name) = 0;
    virtual void WriteProfileInt(const char *entry, int value) = 0;
    virtual void WriteProfileString(const char *entry, const char *value) = 0;
    virtual void WriteProfileBinary(const char *entry, byte *data, int nbytes) = 0;
    virtual int GetProfileInt(const char *entry, int defvalue) = 0;
    virtual void GetProfileString(const char *entry, char *value, const char *defvalue) = 0;
    // 70
    virtual void GetProfileBinary(const char *entry, byte **data, int *nbytes) = 0;
    virtual void FreeProfileBinary(byte *data) = 0;
    virtual int GetNumTracks(CMachine *pmac) = 0;
    virtual void SetNumTracks(CMachine *pmac, int n) = 0;
    virtual void SetPatternEditorStatusText(int pane, const char *text) = 0;
    virtual const char *DescribeValue(CMachine *pmac, int param, int value) = 0;
    virtual int GetBaseOctave() = 0;
    virtual int GetSelectedWave() = 0;
    virtual void SelectWave(int i) = 0;
    virtual void SetPatternLength(CPattern *p, int length) = 0;
    // 80
    virtual int GetParameterState(CMachine *pmac, int group, int track, int param) = 0;
    virtual void ShowMachineWindow(CMachine *pmac, bool show) = 0;
    virtual void SetPatternEditorMachine(CMachine *pmac, bool gotoeditor) = 0;
    virtual const CSubTickInfo *GetSubTickInfo() = 0;
    virtual int GetSequenceColumn(CSequence *s) = 0;
    virtual void SetGroovePattern(float *data, int size) = 0;
    virtual void ControlChangeImmediate(CMachine *pmac, int group, int track, int param, int value) = 0;
    virtual void SendControlChanges(CMachine *pmac) = 0;
    virtual int GetAttribute(CMachine *pmac, int index) = 0;
    virtual void SetAttribute(CMachine *pmac, int index, int value) = 0;
    // 90
    virtual void AttributesChanged(CMachine *pmac) = 0;
    virtual void GetMachinePosition(CMachine *pmac, float &x, float &y) = 0;
    virtual void SetMachinePosition(CMachine *pmac, float x, float y) = 0;
    virtual void MuteMachine(CMachine *pmac, bool mute) = 0;
    virtual void SoloMachine(CMachine *pmac) = 0;
    virtual void UpdateParameterDisplays(CMachine *pmac) = 0;
    virtual void WriteLine(const char *text) = 0;
    virtual bool GetOption(const char *name) = 0;
    virtual bool GetPlayNotesState() = 0;
    virtual void EnableMultithreading(bool enable) = 0;
    // 100
    virtual CPattern *GetPatternByName(CMachine *pmac, const char *patname) = 0;
    virtual void SetPatternName(CPattern *p, const char *name) = 0;
    virtual int GetPatternLength(CPattern *p) = 0;
    virtual CMachine *GetPatternOwner(CPattern *p) = 0;
    virtual bool MachineImplementsFunction(CMachine *pmac, int vtblindex, bool miex) = 0;
    virtual void SendMidiNote(CMachine *pmac, int channel, int value, int velocity) = 0;
    virtual void SendMidiControlChange(CMachine *pmac, int ctrl, int channel, int value) = 0;
    virtual int GetBuildNumber() = 0;
    virtual void SetMidiFocus(CMachine *pmac) = 0;
    virtual void BeginWriteToPlayingPattern(CMachine *pmac, int quantization, CPatternWriteInfo &outpwi) = 0;
    // 110
    virtual void WriteToPlayingPattern(CMachine *pmac, int group, int track, int param, int value) = 0;
    virtual void EndWriteToPlayingPattern(CMachine *pmac) = 0;
    virtual void *GetMainWindow() = 0;
    virtual void DebugLock(const char *sourcelocation) = 0;
    virtual void SetInputChannelCount(int count) = 0;
    virtual void SetOutputChannelCount(int count) = 0;
    virtual bool IsSongClosing() = 0;
    virtual void SetMidiInputMode(MidiInputMode mode) = 0;
    virtual int RemapLoadedMachineParameterIndex(CMachine *pmac, int i) = 0;
    virtual const char *GetThemePath() = 0;
    // 120
    virtual void InvalidateParameterValueDescription(CMachine *pmac, int index) = 0;
    virtual void RemapLoadedMachineName(char *name, int bufsize) = 0;
    virtual bool IsMachineMuted(CMachine *pmac) = 0;
    virtual int GetInputChannelConnectionCount(CMachine *pmac, int channel) = 0;
    virtual int GetOutputChannelConnectionCount(CMachine *pmac, int channel) = 0;
    virtual void ToggleRecordMode() = 0;
    virtual int GetSequenceCount(CMachine *pmac) = 0;
    virtual CSequence *GetSequence(CMachine *pmac, int index) = 0;
    virtual CPattern *GetPlayingPattern(CSequence *pseq) = 0;
    virtual int GetPlayingPatternPosition(CSequence *pseq) = 0;
    // 130
    virtual bool IsValidAsciiChar(CMachine *pmac, int param, char ch) = 0;
    virtual int GetConnectionCount(CMachine *pmac, bool output) = 0;
    virtual CMachineConnection *GetConnection(CMachine *pmac, bool output, int index) = 0;
    virtual CMachine *GetConnectionSource(CMachineConnection *pmc, int &channel) = 0;
    virtual CMachine *GetConnectionDestination(CMachineConnection *pmc, int &channel) = 0;
    virtual int GetTotalLatency() = 0;
    // The machine DLL's module handle.
    virtual void *GetMachineModuleHandle(CMachine *pmac) = 0;
};

// The machine object. Machines derive from it and override what they need.
class CMachineInterface
{
public:
#if defined(_MSC_VER)
    virtual ~CMachineInterface() {}
#else
    // Slot 0 is MSVC's deleting destructor; we never destroy machines, the library takes them.
    virtual void *deletingDestructor(unsigned flags) = 0;
#endif
    virtual void Init(CMachineDataInput *pi) {}
    virtual void Tick() {}
    virtual bool Work(float *psamples, int numsamples, int mode) { return false; }
    virtual bool WorkMonoToStereo(float *pin, float *pout, int numsamples, int mode) { return false; }
    virtual void Stop() {}
    virtual void Save(CMachineDataOutput *po) {}
    virtual void AttributesChanged() {}
    virtual void Command(int i) {}
    virtual void SetNumTracks(int n) {}
    virtual void MuteTrack(int i) {}
    virtual bool IsTrackMuted(int i) const { return false; }
    virtual void MidiNote(int channel, int value, int velocity) {}
    virtual void Event(dword data) {}
    virtual const char *DescribeValue(int param, int value) { return nullptr; }
    virtual const CEnvelopeInfo **GetEnvelopeInfos() { return nullptr; }
    virtual bool PlayWave(int wave, int note, float volume) { return false; }
    virtual void StopWave() {}
    virtual int GetWaveEnvPlayPos(int env) { return -1; }

public:
    void *GlobalVals;
    void *TrackVals;
    int *AttrVals;
    CMasterInfo *pMasterInfo;
    CMICallbacks *pCB;
};
static_assert(sizeof(CMachineInterface) == 24, "machine object: table pointer and five members");

// The two exports of every machine DLL, plain C and __cdecl.
typedef const CMachineInfo *(__cdecl *GetInfoProc)();
typedef CMachineInterface *(__cdecl *CreateMachineProc)();
