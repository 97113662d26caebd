// The host services a loaded machine calls back into (its pCB). Positions 0 to 47 are the
// machine's binary interface and keep their order; services that mean nothing in a VST host
// disable the machine and tell the user once. Guards follow, to position 199.
#pragma once

#include "MachineInterface.h"
#include "ServiceGuards.h"

class AMorvane;
class CAdapterMDK;

class CAdapterCallbacks : public CMICallbacks
{
public:
    static constexpr int kAuxBufferFloats = 65536;
    static constexpr int kAuxClearedFloats = 16384;

    CAdapterCallbacks();

    const CWaveInfo *GetWave(int i) override;
    const CWaveLevel *GetWaveLevel(int i, int level) override;
    void MessageBox(const char *txt) override;
    // The machine's own exclusion of the audio thread (MachineExclusion.cpp).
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

    // Positions 48 to 199, although we answer GetNearestWaveLevel(-2, -2) with none: machines
    // call there without asking (ServiceGuards.h). No virtual destructor: it would take a
    // position a machine may call.
    QUARNEL_GUARD(48) QUARNEL_GUARD(49)
    QUARNEL_GUARDS_OF_TEN(5) QUARNEL_GUARDS_OF_TEN(6) QUARNEL_GUARDS_OF_TEN(7) QUARNEL_GUARDS_OF_TEN(8)
    QUARNEL_GUARDS_OF_TEN(9) QUARNEL_GUARDS_OF_TEN(10) QUARNEL_GUARDS_OF_TEN(11) QUARNEL_GUARDS_OF_TEN(12)
    QUARNEL_GUARDS_OF_TEN(13) QUARNEL_GUARDS_OF_TEN(14) QUARNEL_GUARDS_OF_TEN(15) QUARNEL_GUARDS_OF_TEN(16)
    QUARNEL_GUARDS_OF_TEN(17) QUARNEL_GUARDS_OF_TEN(18) QUARNEL_GUARDS_OF_TEN(19)

    // User-interface thread, during a load: ties this object to a new machine.
    void bindMachine(AMorvane *effect, CMachineInterface *machine);
    void releaseMDK();
    // A guard of the table `table` names ("" for this one) was called; any thread. Answers 0.
    int reportMissingService(int position, const char *table);

    CAdapterMDK *m_pMDK;
    CMachineInterface *m_pMachine;
    AMorvane *m_pEffect;
    bool m_bReported;
    float m_AuxBuffer[kAuxBufferFloats];
    const short *m_pOscTables[6];

private:
    int guardCalled(int position) { return reportMissingService(position, ""); }
    void reportUnsupported(const char *label);
    // Disables the machine and passes the text on, once per machine.
    void reportOnce(const char *text);
};
