// The host services a loaded machine calls back into (its pCB). Positions 0 to 136 are the
// machine's binary interface and keep their order; services that mean nothing in a VST host
// disable the machine and tell the user once. Guards follow, to position 199. The wave services
// answer from the instance's wavetable, which outlives every machine bound here.
#pragma once

#include "CCallbackOwner.h"
#include "CWavetable.h"
#include "MachineInterface.h"
#include "ServiceGuards.h"

#include <atomic>

class CAdapterMDK;

class CAdapterCallbacks : public CMILaterCallbacks
{
public:
    static constexpr int kAuxBufferFloats = 65536;
    static constexpr int kAuxClearedFloats = 16384;

    CAdapterCallbacks();

    const CWaveInfo *GetWave(int i) override;
    const CWaveLevel *GetWaveLevel(int i, int level) override;
    void MessageBox(const char *txt) override;
    // The machine's own exclusion of the audio thread: its owner's machine lock.
    void Lock() override;
    void Unlock() override;
    int GetWritePos() override;
    int GetPlayPos() override;
    float *GetAuxBuffer() override { return m_AuxBuffer; }
    void ClearAuxBuffer() override;
    int GetFreeWave() override;
    bool AllocateWave(int i, int size, const char *name) override;
    void ScheduleEvent(int time, dword data) override;
    void MidiOut(int dev, dword data) override;
    const short *GetOscillatorTable(int waveform) override;
    int GetEnvSize(int wave, int env) override;
    bool GetEnvPoint(int wave, int env, int i, word &x, word &y, int &flags) override;
    const CWaveLevel *GetNearestWaveLevel(int i, int note) override;
    void SetNumberOfTracks(int n) override;
    CPattern *CreatePattern(const char *name, int length) override;
    CPattern *GetPattern(int index) override;
    const char *GetPatternName(CPattern *ppat) override;
    void RenamePattern(const char *oldname, const char *newname) override;
    void DeletePattern(CPattern *ppat) override;
    int GetPatternData(CPattern *ppat, int row, int group, int track, int field) override;
    void SetPatternData(CPattern *ppat, int row, int group, int track, int field, int value) override;
    CSequence *CreateSequence() override;
    void DeleteSequence(CSequence *pseq) override;
    CPattern *GetSequenceData(int row) override;
    void SetSequenceData(int row, CPattern *ppat) override;
    void SetMachineInterfaceEx(CMachineInterfaceEx *pex) override;
    void ControlChange__obsolete__(int group, int track, int param, int value) override;
    int ADGetnumChannels(bool input) override;
    void ADWrite(int channel, float *psamples, int numsamples) override;
    void ADRead(int channel, float *psamples, int numsamples) override;
    CMachine *GetThisMachine() override { return nullptr; }
    void ControlChange(CMachine *pmac, int group, int track, int param, int value) override;
    CSequence *GetPlayingSequence(CMachine *pmac) override;
    void *GetPlayingRow(CSequence *pseq, int group, int track) override;
    int GetStateFlags() override;
    void SetnumOutputChannels(CMachine *pmac, int n) override;
    void SetEventHandler(CMachine *pmac, BEventType et, EventHandlerPtr p, void *param) override;
    const char *GetWaveName(int i) override;
    void SetInternalWaveName(CMachine *pmac, int i, const char *name) override;
    void GetMachineNames(CMachineDataOutput *pout) override;
    CMachine *GetMachine(const char *name) override;
    const CMachineInfo *GetMachineInfo(CMachine *pmac) override;
    const char *GetMachineName(CMachine *pmac) override;
    bool GetInput(int index, float *psamples, int numsamples, bool stereo, float *extrabuffer) override;

    // Positions 48 to 136 (LaterCallbacks.cpp), although we answer GetNearestWaveLevel(-2, -2)
    // with none: machines call them without asking. Each pops exactly what its caller pushed.
    int GetHostVersion() override;
    int GetSongPosition() override { return m_nSongPosition.load(std::memory_order_relaxed); }
    void SetSongPosition(int pos) override;
    int GetTempo() override;
    void SetTempo(int bpm) override;
    int GetTPB() override;
    void SetTPB(int tpb) override;
    int GetLoopStart() override;
    int GetLoopEnd() override;
    int GetSongEnd() override;
    void Play() override;
    void Stop() override;
    bool RenameMachine(CMachine *pmac, const char *name) override;
    void SetModifiedFlag() override {}
    int GetAudioFrame() override { return (int)m_nAudioFrame.load(std::memory_order_relaxed); }
    bool HostMIDIFiltering() override { return false; }
    dword GetThemeColor(const char *name) override;
    void WriteProfileInt(const char *entry, int value) override {}
    void WriteProfileString(const char *entry, const char *value) override {}
    void WriteProfileBinary(const char *entry, byte *data, int nbytes) override {}
    int GetProfileInt(const char *entry, int defvalue) override { return defvalue; }
    void GetProfileString(const char *entry, char *value, const char *defvalue) override;
    void GetProfileBinary(const char *entry, byte **data, int *nbytes) override;
    void FreeProfileBinary(byte *data) override {}
    int GetNumTracks(CMachine *pmac) override;
    void SetNumTracks(CMachine *pmac, int n) override;
    void SetPatternEditorStatusText(int pane, const char *text) override;
    const char *DescribeValue(CMachine *pmac, int param, int value) override;
    int GetBaseOctave() override;
    int GetSelectedWave() override;
    void SelectWave(int i) override;
    void SetPatternLength(CPattern *p, int length) override;
    int GetParameterState(CMachine *pmac, int group, int track, int param) override;
    void ShowMachineWindow(CMachine *pmac, bool show) override;
    void SetPatternEditorMachine(CMachine *pmac, bool gotoeditor) override;
    const CSubTickInfo *GetSubTickInfo() override { return nullptr; }
    int GetSequenceColumn(CSequence *s) override;
    void SetGroovePattern(float *data, int size) override;
    void ControlChangeImmediate(CMachine *pmac, int group, int track, int param, int value) override;
    void SendControlChanges(CMachine *pmac) override;
    int GetAttribute(CMachine *pmac, int index) override;
    void SetAttribute(CMachine *pmac, int index, int value) override;
    void AttributesChanged(CMachine *pmac) override;
    void GetMachinePosition(CMachine *pmac, float &x, float &y) override;
    void SetMachinePosition(CMachine *pmac, float x, float y) override;
    void MuteMachine(CMachine *pmac, bool mute) override;
    void SoloMachine(CMachine *pmac) override;
    void UpdateParameterDisplays(CMachine *pmac) override {}
    void WriteLine(const char *text) override;
    bool GetOption(const char *name) override { return false; }
    bool GetPlayNotesState() override { return false; }
    void EnableMultithreading(bool enable) override {}
    CPattern *GetPatternByName(CMachine *pmac, const char *patname) override;
    void SetPatternName(CPattern *p, const char *name) override;
    int GetPatternLength(CPattern *p) override;
    CMachine *GetPatternOwner(CPattern *p) override;
    bool MachineImplementsFunction(CMachine *pmac, int vtblindex, bool miex) override;
    void SendMidiNote(CMachine *pmac, int channel, int value, int velocity) override;
    void SendMidiControlChange(CMachine *pmac, int ctrl, int channel, int value) override;
    int GetBuildNumber() override;
    void SetMidiFocus(CMachine *pmac) override {}
    void BeginWriteToPlayingPattern(CMachine *pmac, int quantization, CPatternWriteInfo &outpwi) override;
    void WriteToPlayingPattern(CMachine *pmac, int group, int track, int param, int value) override;
    void EndWriteToPlayingPattern(CMachine *pmac) override;
    void *GetMainWindow() override { return nullptr; }
    void DebugLock(const char *sourcelocation) override { Lock(); }
    void SetInputChannelCount(int count) override;
    void SetOutputChannelCount(int count) override;
    bool IsSongClosing() override { return m_bReleasing.load(); }
    void SetMidiInputMode(MidiInputMode mode) override {}
    int RemapLoadedMachineParameterIndex(CMachine *pmac, int i) override { return i; }
    const char *GetThemePath() override { return ""; }
    void InvalidateParameterValueDescription(CMachine *pmac, int index) override {}
    void RemapLoadedMachineName(char *name, int bufsize) override {}
    bool IsMachineMuted(CMachine *pmac) override { return false; }
    int GetInputChannelConnectionCount(CMachine *pmac, int channel) override;
    int GetOutputChannelConnectionCount(CMachine *pmac, int channel) override;
    void ToggleRecordMode() override;
    int GetSequenceCount(CMachine *pmac) override;
    CSequence *GetSequence(CMachine *pmac, int index) override;
    CPattern *GetPlayingPattern(CSequence *pseq) override;
    int GetPlayingPatternPosition(CSequence *pseq) override;
    bool IsValidAsciiChar(CMachine *pmac, int param, char ch) override;
    int GetConnectionCount(CMachine *pmac, bool output) override;
    CMachineConnection *GetConnection(CMachine *pmac, bool output, int index) override;
    CMachine *GetConnectionSource(CMachineConnection *pmc, int &channel) override;
    CMachine *GetConnectionDestination(CMachineConnection *pmc, int &channel) override;
    int GetTotalLatency() override { return 0; }
    void *GetMachineModuleHandle(CMachine *pmac) override;

    // Positions 137 to 199: past every table a Buzz host published, so a guard cannot know what
    // its caller pushed (ServiceGuards.h). No virtual destructor: it would take a position a
    // machine may call.
    QUARNEL_GUARD(137) QUARNEL_GUARD(138) QUARNEL_GUARD(139)
    QUARNEL_GUARDS_OF_TEN(14) QUARNEL_GUARDS_OF_TEN(15) QUARNEL_GUARDS_OF_TEN(16)
    QUARNEL_GUARDS_OF_TEN(17) QUARNEL_GUARDS_OF_TEN(18) QUARNEL_GUARDS_OF_TEN(19)

    // User-interface thread, during a load: ties this object to a new machine.
    void bindMachine(CCallbackOwner *owner, CMachineInterface *machine);
    void releaseMDK();
    // What the machine said it outputs through SetnumOutputChannels: 1 (Work), 2
    // (WorkMonoToStereo), or 0 while it has said nothing. Any thread; read once a block.
    int declaredOutputChannels() const { return m_nOutputChannels.load(); }
    // The audio thread, before a block: where the host's transport stands, in Buzz ticks, and
    // its play state (SF_PLAYING, SF_RECORDING).
    void noteTransport(int songPosition, int stateFlags)
    {
        m_nSongPosition.store(songPosition, std::memory_order_relaxed);
        m_nStateFlags.store(stateFlags, std::memory_order_relaxed);
    }
    // The audio thread, before each work call: Buzz counts a frame for every round of work.
    void noteAudioFrame() { m_nAudioFrame.store(m_nAudioFrame.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    // Set while the machine's library is released.
    void setReleasing(bool releasing) { m_bReleasing.store(releasing); }
    // A guard of the table `table` names ("" for this one) was called; any thread. Answers 0.
    int reportMissingService(int position, const char *table);

    CAdapterMDK *m_pMDK;
    CMachineInterface *m_pMachine;
    CWavetable m_Wavetable;
    CCallbackOwner *m_pOwner;
    // The owner's timing record, read by GetTempo and GetTPB without a call.
    const CMasterInfo *m_pMasterInfo;
    bool m_bReported;
    float m_AuxBuffer[kAuxBufferFloats];
    const short *m_pOscTables[6];

private:
    int guardCalled(int position) { return reportMissingService(position, ""); }
    // Counts a plug-in's stereo input and output can carry; any other is reported by `label`.
    void acceptChannelCount(int count, const char *label);

    std::atomic<int> m_nOutputChannels{0};
    std::atomic<int> m_nSongPosition{0};
    std::atomic<int> m_nStateFlags{0};
    std::atomic<uint32_t> m_nAudioFrame{0};
    std::atomic<bool> m_bReleasing{false};
    void reportUnsupported(const char *label);
    // Disables the machine and passes the text on, once per machine.
    void reportOnce(const char *text);
};
