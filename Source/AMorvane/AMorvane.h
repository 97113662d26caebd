// The adapter: a VST 2 plug-in hosting one Buzz machine.
#pragma once

#include <windows.h>

#include "AudioEffectX.h"
#include "CMachineLock.h"
#include "CPendingMessage.h"
#include "CParameterValues.h"
#include "CPendingValues.h"
#include "InputMap.h"
#include "MachineInterface.h"
#include "MachineProblem.h"
#include "WaveSource.h"
#include "audio/CBlockEvents.h"
#include "audio/CNoteVoices.h"
#include "audio/CTickClock.h"
#include "machine/CAdapterCallbacks.h"
#include "machine/MachineFaultRecord.h"
#include "state/CKeptBytes.h"

#include <atomic>

class AMRVEditor;
class CAdapterDataOutput;

// What a setChunk call left to be copied into the next loaded machine.
struct PendingRestore
{
    int32_t nGlobalSize;
    int32_t nTrackSize;
    int32_t nAttributeSize;
    int32_t nMappingSize;
    const uint8_t *pGlobals;
    const uint8_t *pTracks;
    const uint8_t *pAttributes;
    const uint8_t *pMapping;
    int32_t nVoices;  // 0: the chunk keeps no voices setting
    // What the machine's Save wrote, for its Init; null when the chunk keeps none.
    const uint8_t *pMachineData;
    int32_t nMachineDataSize;
};

// Bytes a parameter's value takes in its machine's block; 0 for none.
int valueSizeOf(const CMachineParameter *parameter);
// What a note parameter may be given: its no-value, note-off, or a valid note within its range.
bool isGivableNote(const CMachineParameter *parameter, int value);
// What a load writes: a state parameter's default, any other parameter's no-value.
int defaultValueOf(const CMachineParameter *parameter);

// What a processing call takes of the machine once, at its start: nothing it uses is read
// again from members a reload may change under it.
struct MachineSnapshot
{
    CMachineInterface *pMachine;
    bool bStereo;
    bool bMdkStereo;
    uint32_t nGeneration;
};

class AMorvane : public AudioEffectX, protected CCallbackOwner
{
public:
    static constexpr int kTextSize = 256;

    // The VST plug-in's face (AMorvane.cpp)
    explicit AMorvane(audioMasterCallback audioMaster);
    ~AMorvane() override;
    void open() override {}
    void setProgram(VstInt32 program) override {}
    void setProgramName(char *name) override {}
    void getProgramName(char *name) override;
    void getParameterLabel(VstInt32 index, char *label) override;
    void getParameterDisplay(VstInt32 index, char *text) override;
    void getParameterName(VstInt32 index, char *text) override;
    void resume() override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char *text) override;
    bool getVendorString(char *text) override;
    bool getProductString(char *text) override;
    // A host lists the plug-in by these; the version is the record's.
    bool getEffectName(char *name) override;
    VstInt32 getVendorVersion() override { return cEffect.version; }
    VstIntPtr vendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void *ptrArg, float floatArg) override;
    int getNumMachineParameters() const;
    int getNumAttributes() const;
    void setEditorBackPointer(AMRVEditor *editorObject) { m_pEditor = editorObject; }

    // Audio processing (audio/AudioProcessing.cpp)
    // Audio thread: never allocates, locks or calls the system in the steady state.
    void process(float **inputs, float **outputs, VstInt32 sampleFrames) override;
    void processReplacing(float **inputs, float **outputs, VstInt32 sampleFrames) override;
    // Whether the machine took the MDK helper, and the output mode it set there; the stereo
    // work rule reads the same answer.
    enum class MdkMode
    {
        kNone,
        kMono,
        kStereo
    };
    MdkMode getMdkMode() const;

    // MIDI input (audio/MidiInput.cpp)
    // Audio thread. Allocates nothing and scans the mapped entries once per event.
    VstInt32 processEvents(VstEvents *events) override;
    void handleMidiEvent(const VstMidiEvent *event);
    void handleMidiBytes(const char midiData[4]);
    // The entry whose mapped value a note-on sets, or -1; noteIndex gets the note parameter
    // that plays otherwise, or stays -1.
    int findMidiTarget(int channel, int kind, int note, int &noteIndex) const;
    void applyMappedValue(const InputMapEntry *pInputMap, int index, int velocity);
    void playNote(const char *name, int channel, int kind, int data1, int data2, int data3);
    void resetInputMap();
    // The parameter named "Note" plays MIDI channel 1, unless its entry is among the first
    // `savedEntries` of the table, which a restored project brought as they were saved.
    void mapNoteParameter(int savedEntries);
    InputMapEntry *getInputMap() { return m_Events.m_InputMap; }

    // Machine lifecycle (MachineLifecycle.cpp), on the user-interface thread
    bool isRunning() const { return m_Machine.m_bLoaded && !m_Machine.m_bDisabled; }
    // The machine's Init has returned, and the machine has not been released since: nothing of
    // a machine but Init is called while this is false.
    bool isInitialised() const { return m_Machine.m_bInitialised.load(); }
    // Changes with every release of a machine; what was asked for the machine of an earlier
    // generation concerns one that has gone.
    uint32_t getMachineGeneration() const { return m_Machine.m_nMachineGeneration.load(); }
    bool loadMachine(const char *path, const char *dllName, bool useDefaults);
    void resetToDefaults();
    // The machine's AttributesChanged, and the effect's Tick after it.
    void attributesChanged();
    // `count` attributes from `first` on, then one notification for them all. False, and
    // nothing changed, when the machine stayed busy past the wait for its lock, or the indexes
    // lie outside its attributes.
    bool setAttribute(int index, int value);
    bool setAttributes(int first, const int *values, int count);
    int getAttribute(int index) const;
    const char *getAttributeName(int index) const;
    bool getAttributeRange(int index, int &minValue, int &maxValue) const;
    int getAttributeDefault(int index) const;
    void executeCommand(int index);
    bool isLoaded() const { return m_Machine.m_bLoaded; }
    // How long the last release waited for the audio thread to leave the machine.
    uint32_t getLastLeaveWaitMicroseconds() const { return m_Machine.m_nLastLeaveWaitUs; }
    const char *getDllName() const { return m_Machine.m_szDllName; }
    const CMachineInfo *getMachineInfo() const { return m_Machine.m_pInfo; }
    HMODULE getMachineModule() const { return m_Machine.m_hMachine; }
    // Why the last load failed, in the user's words; "" when it did not, or failed before it
    // looked at the DLL.
    const char *getLoadProblem() const { return m_Machine.m_LoadProblem.text(); }
    CAdapterCallbacks &getCallbacks() { return m_Machine.m_Callbacks; }

    // Machine faults (MachineFault.cpp)
    // The machine ended a call in an exception: it is stopped for good and never called again.
    bool isFaulted() const { return m_Fault.m_bFaulted.load(); }
    // User-interface thread: what the last fault was, where, and what the user may do; false,
    // and nothing written, when no machine of this instance faulted.
    bool describeMachineFault(char *text, int size) const;
    // The host's question for it (kVendorFaultTextRequest); a fault that stopped a load counts.
    VstIntPtr answerFaultText(char *text, VstIntPtr size);

    // Voices (Voices.cpp)
    // The tracks a generator's notes are spread over, 1 to getMaxVoices(); saved with the
    // project. Machines that cannot play notes on their tracks keep 1.
    int getVoices() const { return m_Voices.m_nVoices; }
    int getMaxVoices() const;
    bool setVoices(int voices);
    // The tracks the machine was given (SetNumTracks).
    int getTrackCount() const { return trackCount(); }

    // Waves (Waves.cpp), on the user-interface thread: the instance's wavetable, which every
    // machine it loads reads through the host services. Numbers run from 1 to 200. False, and
    // the wave left as it was, for a number outside them or a source that breaks a rule of
    // WaveSource.h; a cleared wave answers none to the machine from its next lookup on.
    bool setWave(int number, const WaveSource &source);
    bool clearWave(int number);
    // False for a number outside 1 to 200; an empty wave's summary says it is not present.
    bool getWaveSummary(int number, WaveSummary &summary) const;

    // Timing (audio/Timing.cpp), on the thread that loads or processes
    void updateTiming();
    const CMasterInfo &getMasterInfo() const { return m_Timing.m_MasterInfo; }
    bool isTempoAssumed() const { return m_Timing.m_bTempoAssumed; }
    bool isTicksPerBeatAssumed() const { return m_Timing.m_bTicksPerBeatAssumed; }

    // Parameters (ParameterBridge.cpp)
    // The one path to the machine's parameter values. Index i is a global parameter below
    // numGlobalParameters, then a parameter of the first track. setParameter and getParameter
    // come on the audio or the user-interface thread.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    int readParameterValue(int index) const;
    bool writeParameterValue(int index, int value, bool notify);
    bool getParameterRange(int index, int &minValue, int &maxValue) const;
    int getParameterType(int index) const;
    // Any thread: the parameter's name for the host and the editor (cut to fit `size`). False,
    // and nothing written, while no machine is ready.
    bool getParameterText(int index, bool bare, char *text, int size);
    // The machine's own text; the thread that may use the machine now.
    const char *parameterNameAt(int index) const;
    // Any thread: the value and its text (cut to fit `size`), read while the machine is held,
    // so that a load elsewhere neither releases it meanwhile nor has it described before its
    // Init. False, and nothing read, while no machine is ready.
    bool readParameterDisplay(int index, int &value, char *text, int size);
    uint8_t *findParameterByName(const char *name, int *index = nullptr) const;
    void resetParameter(int index);
    // Tells the host the parameter's value after its user changed it in the editor.
    void tellHostOfEdit(int index);
    void clearParametersAfterTick();
    bool getParameterDataSizes(int &globalBytes, int &trackBytes) const;

    // Saved state (state/PersistedState.cpp, state/MachineData.cpp), on the user-interface thread
    VstInt32 getChunk(void **data, bool isPreset) override;
    VstInt32 setChunk(void *data, VstInt32 byteSize, bool isPreset) override;
    // Bytes the machine's Init asked for past what its restored data held (it got zeros).
    int64_t getRestoredDataOverRead() const { return m_State.m_nRestoredDataOverRead; }

    // Who may be inside the machine when (MachineExclusion.cpp)
    void suspend() override;
    // Called by the host services when a machine asked for something a VST host cannot give.
    void disableMachine() { m_Machine.m_bDisabled = true; }
    // The machine's own Lock and Unlock; any thread. On the audio thread the lock is only
    // tried: it already holds it whenever the machine runs there.
    void lockMachine();
    void unlockMachine();
    // User-interface thread: hands out whatever waits for the machine when the host is not
    // processing (a host's idle, a suspend), and tells of a fault on another thread.
    void serviceIdleMachine();

    // Messages for the user (PendingMessage.cpp)
    // From any thread: the first one waits until the editor's window takes it, at once while it
    // is open, otherwise when it next opens. False when another one waited already and this one
    // was dropped.
    bool reportMessage(const char *text);
    // The user-interface thread. A text that could not be shown is kept again, unannounced,
    // unless another one waits already.
    bool takePendingMessage(char *text, int size);
    bool keepPendingMessage(const char *text);
    const char *getPendingMessage() const { return m_Message.Peek(); }
    void clearPendingMessage() { m_Message.Clear(); }

protected:
    friend class CMachineUse;

    // The editing subclass's hooks (plugin/AMorvaneEdit.cpp)
    // Any thread, so they only hand requests over. The editor's row of a parameter, once the
    // editor exists.
    virtual void refreshParameterRow(int index) {}
    // A text waits in the pending message.
    virtual void announcePendingMessage() {}
    // A load replaced, or failed to replace, the machine, whoever asked for it.
    virtual void machineChanged() {}
    AMRVEditor *m_pEditor;

    // What the host services ask of the adapter (Voices.cpp, MachineExclusion.cpp, PendingMessage.cpp)
    void disableCalledMachine() override { disableMachine(); }
    bool reportFromMachine(const char *text) override;
    void lockFromMachine() override;
    void unlockFromMachine() override;
    int tracksOfMachine() const override;
    HMODULE moduleOfMachine() const override { return m_Machine.m_hMachine; }
    const CMasterInfo &masterInfoOfMachine() const override { return m_Timing.m_MasterInfo; }

    // Machine lifecycle (MachineLifecycle.cpp)
    // Longest a load waits for the audio thread to leave the old machine.
    static constexpr DWORD kMachineLeaveTimeoutMs = 2000;
    bool replaceMachine(const char *path, const char *dllName, bool useDefaults);
    void releaseMachineLibrary();
    bool waitUntilMachineIsIdle();
    bool hasNoMachineUsers() const
    {
        return m_Machine.m_nMachineUsers.load() == 0 && m_Machine.m_nProcessUsers.load() == 0 &&
               m_Machine.m_nEventUsers.load() == 0;
    }
    bool failLoad();
    bool bindNewMachine(const char *path);
    const CMachineAttribute *attributeAt(int index) const;
    struct MachineState
    {
        std::atomic<bool> m_bLoaded{false};
        std::atomic<bool> m_bDisabled{false};
        // Set once Init has returned, cleared before the machine is released; every path into
        // the machine's DescribeValue, Tick and AttributesChanged checks it.
        std::atomic<bool> m_bInitialised{false};
        bool m_bApplyingDefaults = false;
        char m_szDllName[kTextSize] = {};
        HMODULE m_hMachine = nullptr;
        const CMachineInfo *m_pInfo = nullptr;
        CMachineInterface *m_pInterface = nullptr;
        CMachineProblem m_LoadProblem;
        CAdapterCallbacks m_Callbacks;
        // Users inside the machine right now; a load waits for all three to be 0 before
        // releasing it. The processing calls count themselves apart (MachineUse.h).
        std::atomic<int> m_nMachineUsers{0};
        std::atomic<int> m_nProcessUsers{0};
        std::atomic<int> m_nEventUsers{0};
        uint32_t m_nLastLeaveWaitUs = 0;
        // Changes with every release; a processing call stops using its machine when it does.
        std::atomic<uint32_t> m_nMachineGeneration{0};
    } m_Machine;

    // Machine faults (MachineFault.cpp, MachineCall.h)
    // Every call into the machine's code, on any thread: false when the machine faulted in it,
    // or had faulted before (then it is not called). The check and the frame cost no system call.
    // Defined in MachineCall.h, which the files that call machines include.
    template <class Call>
    bool callMachine(const char *callName, Call &&call);
    // Where the fault happened: plain stores and flags, what the machine held given back; the
    // text waits for the user-interface thread unless this is it.
    void machineFaulted(const char *callName, const MachineFaultRecord &fault);
    void releaseMachineLocks();
    void reportMachineFault();
    void takeFaultAsLoadProblem();
    struct FaultState
    {
        // Set by the first fault of the loaded machine; cleared only when another one is opened.
        std::atomic<bool> m_bFaulted{false};
        std::atomic<bool> m_bFaultToReport{false};
        // The first fault of the instance's machine: which call, what, where, in which module.
        struct FaultSeen
        {
            const char *szCall;
            MachineFaultRecord record;
            HMODULE hMachine;
        } m_FaultSeen = {"", {}, nullptr};
    } m_Fault;

    // Audio processing (audio/AudioProcessing.cpp, audio/AudioFindings.cpp)
    // Frames a processing call may ask for beyond the host's announced block size: 2^20, about
    // 24 seconds at 44.1 kHz.
    static constexpr VstInt32 kMaxFramesPerCall = 1 << 20;
    // Audio thread: whether a processing call of this many frames is a block to play.
    bool isPlayableFrameCount(VstInt32 sampleFrames) const;
    void processWithoutMachine(float **inputs, float **outputs, int offset, int frames);
    int sliceLength(int offset, int sampleFrames) const;
    int posInTick() const;
    bool takeSnapshot(MachineSnapshot &machine) const;
    bool isStillCurrent(const MachineSnapshot &machine) const;
    void processMachine(const MachineSnapshot &machine, float **inputs, float **outputs, VstInt32 sampleFrames);
    void runMonoSlice(CMachineInterface *pMachine, float **inputs, float **outputs, int offset, int frames);
    void runStereoSlice(const MachineSnapshot &machine, float **inputs, float **outputs, int offset, int frames);
    // Audio thread, after the machine was left: two reads. The report waits for the
    // user-interface thread (serviceIdleMachine): a box shown here would hold the audio thread
    // until the user closed it.
    void noteAudioFindings()
    {
        unsigned fresh = m_Audio.m_nAudioFindings & ~m_Audio.m_nAudioFindingsReported;
        if (fresh)
        {
            m_Audio.m_nAudioFindingsReported |= fresh;
            m_Audio.m_nAudioFindingsToReport.fetch_or(fresh);
        }
    }
    void reportAudioFindings();
    bool usesStereoWork() const;
    bool usesMdkStereo() const;
    struct AudioState
    {
        bool m_bAccumulate = false;
        // Processing calls so far, counted by the audio thread, and what other threads saw of it.
        std::atomic<uint32_t> m_nProcessCalls{0};
        // The thread of the last processing call; events given on it wait for their frames.
        std::atomic<uint32_t> m_nProcessingThread{0};
        // Work buffers: machines never get more than MAX_BUFFER_LENGTH frames per call. They
        // start on a 16-byte boundary inside storage with room to spare: the heap gives 32-bit
        // objects 8-byte alignment only, and vector stores that straddle cache lines cost a
        // third more.
        float m_MonoStorage[MAX_BUFFER_LENGTH + 4] = {};
        float m_StereoStorage[2 * MAX_BUFFER_LENGTH + 4] = {};
        float *m_MonoBuffer = nullptr;
        float *m_StereoBuffer = nullptr;
        // What the level guard found in the loaded machine's samples (ResultFinding bits), what
        // of it the user was told, and what waits for the user-interface thread to tell.
        unsigned m_nAudioFindings = 0;
        unsigned m_nAudioFindingsReported = 0;
        std::atomic<unsigned> m_nAudioFindingsToReport{0};
    } m_Audio;

    // MIDI input and the block's events (audio/MidiInput.cpp)
    // Before the first block, whichever thread it comes on: a host sends the first block's
    // events before that block.
    bool isProcessingThread() const
    {
        uint32_t thread = m_Audio.m_nProcessingThread.load(std::memory_order_relaxed);
        return (thread == 0 || thread == currentThreadId()) && !m_Exclusion.m_bSuspended.load();
    }
    // Audio thread: the waiting events of the block whose frame the audio has reached, then the
    // tick they ask for; or every waiting event at once, where the block goes by without the
    // machine.
    void applyEventsAt(int offset, CMachineInterface *pMachine);
    void applyCarriedEvents();
    void applyWaitingEventsAtOnce();
    struct EventState
    {
        InputMapEntry m_InputMap[kInputMapSize];
        CBlockEvents m_BlockEvents;
        // Events of the loaded machine that came past the block table while the machine was
        // busy elsewhere (only the audio thread counts them), and whether the user heard of them.
        std::atomic<uint32_t> m_nEventsPastHold{0};
        bool m_bEventsPastHoldReported = false;
    } m_Events;

    // Ticks and timing (audio/RegularTicks.cpp, audio/Timing.cpp)
    // Audio thread: one addition and one comparison per call, and at most one refresh.
    void refreshTimingIfDue(VstInt32 sampleFrames)
    {
        m_Timing.m_nTimingSamples += sampleFrames;
        if (m_Timing.m_nTimingSamples >= m_Timing.m_MasterInfo.SamplesPerSec)
            refreshTiming();
    }
    void refreshTiming();
    // Audio thread, at each slice's start: what was handed over (at the block's start), the
    // events due here, and the regular tick when one starts here, all in one Tick then.
    void applyChangesAt(int offset, CMachineInterface *pMachine)
    {
        if (offset == 0 || m_Events.m_BlockEvents.DueAt(offset) || m_Timing.m_TickClock.TickDue())
            applyChanges(offset, pMachine);
    }
    void applyChanges(int offset, CMachineInterface *pMachine);
    // Before a block: the clock follows the host's position while its transport plays.
    void followHostPosition();
    void noteHostTransport(const VstTimeInfo *info, int ticksPerBeat);
    void startClockFor(const MachineSnapshot &machine);
    // Every Tick of the machine goes through these. Each shows no-value in every slot nothing
    // was written to since the last one, as an empty pattern row does, and Buzz's record says
    // where the audio stands: a regular tick starts a tick (PosInTick 0), a note's, a change's,
    // an attribute's or the load's comes within the current one.
    void tickMachine(CMachineInterface *pMachine);
    void tickWithNoValues(CMachineInterface *pMachine, bool startsTick);
    // Reads back what a restore copied into the blocks.
    void captureParameterValues();
    template <class Visit>
    void forEachHeldSlot(Visit visit);
    struct TimingState
    {
        CMasterInfo m_MasterInfo = {};
        int m_nTimingSamples = 0;
        bool m_bTicksPerBeatAssumed = false;
        bool m_bTempoAssumed = false;
        CTickClock m_TickClock;
        // The machine generation the clock counts for; none at first.
        uint32_t m_nClockGeneration = 0xFFFFFFFFu;
        // While the due regular tick waits for the events at its frame, notes only write.
        bool m_bDeferTicks = false;
    } m_Timing;

    // Who may be inside the machine when (MachineExclusion.cpp)
    // Values written where the machine may be running elsewhere are handed over; the lock
    // holder writes them.
    void markAudioThread() { m_Exclusion.m_nAudioThread.store(currentThreadId(), std::memory_order_relaxed); }
    bool isAudioThread() const
    {
        return m_Exclusion.m_nAudioThread.load(std::memory_order_relaxed) == currentThreadId();
    }
    bool isHostProcessing();
    void deliverValue(int index, int value, bool tick);
    bool lockUnlessAudioThread();
    void tickIfHostIdle();
    // The lock holder: writes what was handed over, then ticks once if anything asked for it.
    void takeHandedOverValues();
    void applyPendingChanges(CMachineInterface *pMachine, bool regularTick = false);
    void resetHandOver(int parameterCount);
    void reportEventsPastHold();
    struct ExclusionState
    {
        // Levels of the machine lock the machine took with its Lock and has not given back;
        // only the lock's holder changes it.
        int m_nMachineLocks = 0;
        CMachineLock m_MachineLock;
        // Held by the thread asking the machine for a text, until it has copied the text out.
        CMachineLock m_DescribeLock;
        CPendingValues m_PendingValues;
        // The machine has values it has not been ticked with; only the lock holder touches it.
        bool m_bTickPending = false;
        // The host asked for a tick and a reset to no-values (vendorSpecific 100).
        std::atomic<bool> m_bTickRequested{false};
        std::atomic<uint32_t> m_nSeenProcessCalls{0};
        std::atomic<DWORD> m_nSeenProcessAt{0};
        std::atomic<DWORD> m_nAudioThread{0};
        std::atomic<bool> m_bSuspended{false};
    } m_Exclusion;

    // Parameters (ParameterBridge.cpp, ParameterSlots.cpp)
    // `key` is a parameter's index, whose track value goes to every track the voices use, or a
    // value for one track of those (keyForTrack).
    void storeParameterValue(int key, int value);
    // The slots of the machine's blocks: the globals, then every track in use, parameter by
    // parameter. A track's first slot numbers as its exposed parameter.
    int slotCount() const;
    int writeKeyCount() const;
    int keyForTrack(int index, int track) const;
    uint8_t *slotLocation(int slot, const CMachineParameter *&parameter) const;
    void writeSlotValue(int slot, int value);
    // Tracks 1 and on take the first track's values, but no note.
    void copyFirstTrackToOthers();
    void writeSlot(uint8_t *location, const CMachineParameter *parameter, int value) const;
    const CMachineParameter *parameterAt(int index) const;
    uint8_t *parameterLocation(int index) const;
    int findParameterIndex(const char *name) const;
    bool describeParameterValue(int index, int value, char *text, int size);
    void describeNote(int value, char *text, int size) const;
    struct ParameterState
    {
        CParameterValues m_Values;
        int m_nTrackBytes = 0;
    } m_Parameters;

    // Voices (Voices.cpp)
    int clampVoices(int voices) const;
    int voiceKey(int index, int track) const;
    int trackCount() const;
    int tracksInUse() const;
    struct VoiceState
    {
        int m_nVoices = 1;
        // Which track each held key plays on; the thread that handles notes owns it.
        CNoteVoices m_NoteVoices;
    } m_Voices;

    // Saved state (state/PersistedState.cpp, state/MachineData.cpp, state/RestoredRanges.cpp)
    void restoreStateData();
    // m_pBlock holds at least `bytes`, zero-filled where it was made anew; false without memory.
    bool reserveBlock(int32_t bytes);
    VstInt32 giveBackUnloadedChunk(void **data);
    // The entries of the mapping table that the restore in progress copies in whole.
    int restoredMapEntries() const;
    void replaceRestoredValuesOutOfRange(int globalBytes, int trackBytes, int attributeBytes);
    void reportRestoredValuesReplaced(int count, const char *first);
    uint8_t *writeParameterValues(uint8_t *at) const;
    bool takePendingRestore(const uint8_t *chunk, int32_t byteSize, const char *&name);
    // The machine's own data (MachineData.cpp): appended behind `start` bytes of m_pBlock, found
    // behind the mapping area at `offset`, and handed to the machine's Init.
    int32_t appendMachineData(int32_t start);
    bool saveMachineData(CAdapterDataOutput &output, int32_t dataStart);
    void takeMachineData(const uint8_t *chunk, int32_t byteSize, int64_t offset);
    void initMachine(bool restoring);
    bool buildMachinePath(const char *name, char *path) const;
    void reportFailedReload(const char *name);
    struct SavedState
    {
        uint8_t *m_pBlock = nullptr;
        int32_t m_nBlockCapacity = 0;
        PendingRestore m_PendingRestore = {};
        // What the machine's Save last gave, or the restored chunk's data until it saves: a
        // machine that is not running is not asked again, and its project keeps this.
        CKeptBytes m_SavedMachineData;
        // A restored chunk whose machine could not be loaded, until the next load: given back as
        // it came, so that a project saved where the machine is missing keeps it.
        CKeptBytes m_UnloadedChunk;
        // The user heard that this machine saves more than a chunk keeps; once per load.
        bool m_bDataCutOffReported = false;
        int64_t m_nRestoredDataOverRead = 0;
    } m_State;

    // Messages for the user (PendingMessage.cpp)
    CPendingMessage m_Message;
};
