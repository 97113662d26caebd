// Our side of the host callbacks table, as the ABI test machine reaches it.
//
// Every one of the 48 positions is implemented. The services the machine is meant to call
// record their arguments and answer recognisable values; every other position counts as a
// stray call, which is what a shifted table or a wrong slot looks like from here.
#pragma once

#include "MachineInterface.h"

// The overrides write what they were given into public fields, which a test reads once the machine
// has run. A later call overwrites the arguments of an earlier one, so the counters are what tells
// one call from several.
class RecordingCallbacks : public CMICallbacks
{
public:
    // Lies outside the table's positions 0 to 47, so it can't be mistaken for a slot that was
    // really called.
    static constexpr int kNoSlot = -1;

    // The last GetInput call of one kind. The pointers are kept as passed, for comparing
    // addresses; the samples behind them are not copied.
    struct InputCall
    {
        int calls = 0;
        int index = 0;
        float *samples = nullptr;
        int numsamples = 0;
        bool stereo = false;
        float *extra = nullptr;
    };

    // Host-owned answers; the machine reads through the pointers it gets back.
    CWaveInfo wave = {0x19, 0.625f};
    // One value of each sign, so lost sign extension shows: -23456 read as an unsigned 16-bit
    // number would be 42080.
    short oscillator[2] = {12345, -23456};
    // Larger than 255, so a write of one byte would be noticed: the low byte of 401 is 145.
    static constexpr word kEnvX = 401;
    static constexpr word kEnvY = 27;
    static constexpr int kEnvFlags = 0x55;

    // Stays 0 as long as the machine calls only the services that record; otherwise lastStraySlot
    // names the latest wrong position.
    int strays = 0;
    int lastStraySlot = kNoSlot;

    int waveCalls = 0;
    int waveIndex = 0;
    int oscillatorCalls = 0;
    int oscillatorWaveform = 0;
    int interfaceExCalls = 0;
    CMachineInterfaceEx *interfaceEx = nullptr;
    // Stereo and mono requests are kept apart, so a machine that makes both leaves both records to
    // check.
    InputCall stereoInput;
    InputCall monoInput;
    int envPointCalls = 0;
    int envArgs[3] = {};
    int eventHandlerCalls = 0;
    // The address 1 is only a marker for "not called yet" and must not be dereferenced.
    CMachine *eventMachine = reinterpret_cast<CMachine *>(1); // not null: the machine passes null
    BEventType eventType = DoubleClickMachine;
    EventHandlerPtr eventHandler = {};
    void *eventParam = nullptr;

    // 0
    const CWaveInfo *GetWave(int i) override
    {
        ++waveCalls;
        waveIndex = i;
        // Points into this object, so the recorder has to outlive the machine's use of the answer.
        // The same holds for the oscillator table.
        return &wave;
    }
    // 13
    const short *GetOscillatorTable(int waveform) override
    {
        ++oscillatorCalls;
        oscillatorWaveform = waveform;
        return oscillator;
    }
    // 15: the three out-arguments are references, 4 bytes each on the stack.
    bool GetEnvPoint(int wave, int env, int i, word &x, word &y, int &flags) override
    {
        ++envPointCalls;
        envArgs[0] = wave;
        envArgs[1] = env;
        envArgs[2] = i;
        // The same point is returned whatever wave, envelope and index were asked for; the test
        // learns of those from envArgs.
        x = kEnvX;
        y = kEnvY;
        flags = kEnvFlags;
        return true;
    }
    // 29
    void SetMachineInterfaceEx(CMachineInterfaceEx *pex) override
    {
        ++interfaceExCalls;
        interfaceEx = pex;
    }
    // 40: the handler is MSVC's 16-byte member pointer, 28 bytes popped in all.
    void SetEventHandler(CMachine *pmac, BEventType et, EventHandlerPtr p, void *param) override
    {
        ++eventHandlerCalls;
        eventMachine = pmac;
        eventType = et;
        eventHandler = p;
        eventParam = param;
    }
    // 47: sample k of the input becomes index * 1000 + k; the answer echoes `stereo`.
    bool GetInput(int index, float *psamples, int numsamples, bool stereo,
                  float *extrabuffer) override
    {
        InputCall &call = stereo ? stereoInput : monoInput;
        ++call.calls;
        call.index = index;
        call.samples = psamples;
        call.numsamples = numsamples;
        call.stereo = stereo;
        call.extra = extrabuffer;
        // `numsamples` counts frames, and a stereo frame is two floats, so the caller's buffer
        // must hold twice as many. With index 2 and 3 stereo frames the buffer gets 2000 to 2005;
        // a count of zero writes nothing. `extrabuffer` is recorded but not filled.
        int total = stereo ? 2 * numsamples : numsamples;
        for (int k = 0; k < total; ++k)
            psamples[k] = static_cast<float>(index * 1000 + k);
        return stereo;
    }

    // The comma runs stray() first and then yields the empty answer. The number is typed by hand
    // and must match the method's position in the CMICallbacks table: overrides take their slots
    // from the base class, so the order of the lines here has no effect. The gaps in the
    // numbering, such as 13 and 15, are the recording services above.
    const CWaveLevel *GetWaveLevel(int, int) override { return stray(1), nullptr; }
    void MessageBox(const char *) override { stray(2); }
    void Lock() override { stray(3); }
    void Unlock() override { stray(4); }
    int GetWritePos() override { return stray(5), 0; }
    int GetPlayPos() override { return stray(6), 0; }
    float *GetAuxBuffer() override { return stray(7), nullptr; }
    void ClearAuxBuffer() override { stray(8); }
    int GetFreeWave() override { return stray(9), 0; }
    bool AllocateWave(int, int, const char *) override { return stray(10), false; }
    void ScheduleEvent(int, dword) override { stray(11); }
    void MidiOut(int, dword) override { stray(12); }
    int GetEnvSize(int, int) override { return stray(14), 0; }
    const CWaveLevel *GetNearestWaveLevel(int, int) override { return stray(16), nullptr; }
    void SetNumberOfTracks(int) override { stray(17); }
    CPattern *CreatePattern(const char *, int) override { return stray(18), nullptr; }
    CPattern *GetPattern(int) override { return stray(19), nullptr; }
    const char *GetPatternName(CPattern *) override { return stray(20), nullptr; }
    void RenamePattern(const char *, const char *) override { stray(21); }
    void DeletePattern(CPattern *) override { stray(22); }
    int GetPatternData(CPattern *, int, int, int, int) override { return stray(23), 0; }
    void SetPatternData(CPattern *, int, int, int, int, int) override { stray(24); }
    CSequence *CreateSequence() override { return stray(25), nullptr; }
    void DeleteSequence(CSequence *) override { stray(26); }
    CPattern *GetSequenceData(int) override { return stray(27), nullptr; }
    void SetSequenceData(int, CPattern *) override { stray(28); }
    void ControlChange__obsolete__(int, int, int, int) override { stray(30); }
    int ADGetnumChannels(bool) override { return stray(31), 0; }
    void ADWrite(int, float *, int) override { stray(32); }
    void ADRead(int, float *, int) override { stray(33); }
    CMachine *GetThisMachine() override { return stray(34), nullptr; }
    void ControlChange(CMachine *, int, int, int, int) override { stray(35); }
    CSequence *GetPlayingSequence(CMachine *) override { return stray(36), nullptr; }
    void *GetPlayingRow(CSequence *, int, int) override { return stray(37), nullptr; }
    int GetStateFlags() override { return stray(38), 0; }
    void SetnumOutputChannels(CMachine *, int) override { stray(39); }
    const char *GetWaveName(int) override { return stray(41), nullptr; }
    void SetInternalWaveName(CMachine *, int, const char *) override { stray(42); }
    void GetMachineNames(CMachineDataOutput *) override { stray(43); }
    CMachine *GetMachine(const char *) override { return stray(44), nullptr; }
    const CMachineInfo *GetMachineInfo(CMachine *) override { return stray(45), nullptr; }
    const char *GetMachineName(CMachine *) override { return stray(46), nullptr; }

private:
    // Keeps only the latest slot: a call to 5 and then to 9 leaves strays at 2 and lastStraySlot
    // at 9.
    void stray(int slot)
    {
        ++strays;
        lastStraySlot = slot;
    }
};
