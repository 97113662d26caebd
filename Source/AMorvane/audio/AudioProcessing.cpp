// Audio thread only. A host block reaches the machine as work calls of at most
// MAX_BUFFER_LENGTH frames, the length Buzz machines size their own buffers by.
#include "../AMorvane.h"
#include "../MachineCall.h"
#include "../MachineUse.h"
#include "../machine/CAdapterMDK.h"
#include "Deliverable.h"
#include "SampleConversion.h"

namespace
{
constexpr int kWorkMode = deliverable::kIsInstrument ? WM_WRITE : WM_READWRITE;
} // namespace

// Buzz never asks a machine for 0 samples, and real machines loop `do { } while (--n)` in Work:
// a call with nothing to do touches nothing. A negative count, or one past both the host's
// announced block size and kMaxFramesPerCall, is no block at all: its buffers are left alone.
bool AMorvane::isPlayableFrameCount(VstInt32 sampleFrames) const
{
    return sampleFrames > 0 && (sampleFrames <= blockSize || sampleFrames <= kMaxFramesPerCall);
}

void AMorvane::process(float **inputs, float **outputs, VstInt32 sampleFrames)
{
    if (!isPlayableFrameCount(sampleFrames))
        return;
    m_Audio.m_bAccumulate = true;
    processReplacing(inputs, outputs, sampleFrames);
}

// The machine runs under its lock, which this only tries: when another thread holds it (a host
// taking a chunk, the machine's own Lock), the block goes by without the machine and its events
// wait for the next block. Without a machine to play they go at once.
void AMorvane::processReplacing(float **inputs, float **outputs, VstInt32 sampleFrames)
{
    if (!isPlayableFrameCount(sampleFrames))
    {
        m_Audio.m_bAccumulate = false;
        return;
    }
    markAudioThread();
    m_Audio.m_nProcessingThread.store(currentThreadId(), std::memory_order_relaxed);
    m_Audio.m_nProcessCalls.store(m_Audio.m_nProcessCalls.load(std::memory_order_relaxed) + 1,
                                  std::memory_order_relaxed);
    refreshTimingIfDue(sampleFrames);
    {
        CMachineUse use(*this, m_Machine.m_nProcessUsers);
        MachineSnapshot machine;
        const bool ready = use.running() && takeSnapshot(machine);
        if (ready && m_Exclusion.m_MachineLock.tryLock())
        {
            startClockFor(machine);
            followHostPosition();
            processMachine(machine, inputs, outputs, sampleFrames);
            m_Exclusion.m_MachineLock.unlock();
        }
        else
        {
            if (ready)
                m_Events.m_BlockEvents.Carry();
            else
                applyWaitingEventsAtOnce();
            processWithoutMachine(inputs, outputs, 0, sampleFrames);
            // The machine's time passes all the same; a tick due meanwhile comes with the next block.
            m_Timing.m_TickClock.Advance(sampleFrames);
        }
        // Still counted as a user of the machine: a load that replaces it meanwhile clears the
        // findings after this, not before.
        noteAudioFindings();
    }
    m_Audio.m_bAccumulate = false;
}

void AMorvane::processWithoutMachine(float **inputs, float **outputs, int offset, int frames)
{
    if (m_Audio.m_bAccumulate)
        return;
    for (int channel = 0; channel < 2; ++channel)
    {
        if (deliverable::kIsInstrument)
            clearFrames(outputs[channel] + offset, frames);
        else
            copyFrames(inputs[channel] + offset, outputs[channel] + offset, frames);
    }
}

AMorvane::MdkMode AMorvane::getMdkMode() const
{
    const CAdapterMDK *mdk = m_Machine.m_Callbacks.m_pMDK;
    if (!mdk)
        return MdkMode::kNone;
    return mdk->m_bStereo ? MdkMode::kStereo : MdkMode::kMono;
}

bool AMorvane::usesMdkStereo() const
{
    return getMdkMode() == MdkMode::kStereo;
}

// Once the machine has said how many channels it puts out, that decides, as in Buzz; until
// then its flag and the MDK's mode do.
bool AMorvane::usesStereoWork() const
{
    int declared = m_Machine.m_Callbacks.declaredOutputChannels();
    if (declared != 0)
        return declared == 2;
    return (m_Machine.m_pInfo->Flags & MIF_MONO_TO_STEREO) || usesMdkStereo();
}

// The generation is read first: a machine bound after it was read shows as a new generation.
bool AMorvane::takeSnapshot(MachineSnapshot &machine) const
{
    machine.nGeneration = m_Machine.m_nMachineGeneration.load();
    machine.pMachine = m_Machine.m_pInterface;
    if (!machine.pMachine || !m_Machine.m_pInfo)
        return false;
    machine.bMdkStereo = usesMdkStereo();
    machine.bStereo = usesStereoWork();
    return isStillCurrent(machine);
}

// Before every slice: a machine that asked for something we lack, or that a reload replaced
// while this call was inside it, gets no more work.
bool AMorvane::isStillCurrent(const MachineSnapshot &machine) const
{
    return !m_Machine.m_bDisabled.load() && m_Machine.m_nMachineGeneration.load() == machine.nGeneration;
}

// Slices end at MAX_BUFFER_LENGTH frames, at the frames the block's events are for and at the
// start of the next tick.
int AMorvane::sliceLength(int offset, int sampleFrames) const
{
    int frames = m_Events.m_BlockEvents.NextFrame(sampleFrames) - offset;
    int toTick = m_Timing.m_TickClock.FramesToTick();
    if (toTick < frames)
        frames = toTick;
    if (frames > MAX_BUFFER_LENGTH)
        frames = MAX_BUFFER_LENGTH;
    // Never an empty slice inside a block, whatever the host's position said.
    return frames < 1 && offset < sampleFrames ? 1 : frames;
}

// Frames since the tick began, below the record's SamplesPerTick, as machines were always given
// it: a tick on the host's grid can be a frame longer than the record says, and longer still
// after the host's tempo moved (the record is refreshed once a second).
int AMorvane::posInTick() const
{
    int position = m_Timing.m_TickClock.PosInTick(), last = m_Timing.m_MasterInfo.SamplesPerTick - 1;
    return position < last ? position : (last > 0 ? last : 0);
}

void AMorvane::processMachine(const MachineSnapshot &machine, float **inputs, float **outputs, VstInt32 sampleFrames)
{
    m_Events.m_BlockEvents.Arrange(sampleFrames);
    int offset = 0;
    do
    {
        applyChangesAt(offset, machine.pMachine);
        int frames = sliceLength(offset, sampleFrames);
        if (!isStillCurrent(machine))
        {
            // Nothing more reaches a machine that was disabled or replaced under this call.
            m_Events.m_BlockEvents.Clear();
            processWithoutMachine(inputs, outputs, offset, sampleFrames - offset);
            return;
        }
        m_Timing.m_MasterInfo.PosInTick = posInTick();
        m_Machine.m_Callbacks.noteAudioFrame();
        if (machine.bStereo)
            runStereoSlice(machine, inputs, outputs, offset, frames);
        else
            runMonoSlice(machine.pMachine, inputs, outputs, offset, frames);
        m_Timing.m_TickClock.Advance(frames);
        offset += frames;
    } while (offset < sampleFrames);
    m_Events.m_BlockEvents.Clear();
}

// The effect's mono machines hear left + right / 2, mixed into our own buffer: the host may
// read its input again after us.
void AMorvane::runMonoSlice(CMachineInterface *pMachine, float **inputs, float **outputs, int offset, int frames)
{
    if (!deliverable::kIsInstrument)
        downmixToBuzz(inputs[0] + offset, inputs[1] + offset, m_Audio.m_MonoBuffer, frames);
    bool ok = false;
    if (!callMachine("Work", [&] { ok = pMachine->Work(m_Audio.m_MonoBuffer, frames, kWorkMode); }))
        return processWithoutMachine(inputs, outputs, offset, frames);
    // Both channels get the one result; accumulating adds it to what each of them held.
    m_Audio.m_nAudioFindings |= writeMonoResult(m_Audio.m_MonoBuffer, ok, outputs[0] + offset, outputs[1] + offset,
                                                frames, m_Audio.m_bAccumulate);
}

// A stereo effect of the MDK hears its input as it is; one that works mono to stereo hears the
// mono mix on the left, as its mono input.
void AMorvane::runStereoSlice(const MachineSnapshot &machine, float **inputs, float **outputs, int offset, int frames)
{
    if (!deliverable::kIsInstrument && machine.bMdkStereo)
        stereoToBuzz(inputs[0] + offset, inputs[1] + offset, m_Audio.m_MonoBuffer, m_Audio.m_StereoBuffer, frames);
    else if (!deliverable::kIsInstrument)
        downmixStereoToBuzz(inputs[0] + offset, inputs[1] + offset, m_Audio.m_MonoBuffer, m_Audio.m_StereoBuffer,
                            frames);
    bool ok = false;
    if (!callMachine("WorkMonoToStereo", [&] {
            ok = machine.pMachine->WorkMonoToStereo(m_Audio.m_MonoBuffer, m_Audio.m_StereoBuffer, frames, kWorkMode);
        }))
        return processWithoutMachine(inputs, outputs, offset, frames);
    m_Audio.m_nAudioFindings |= writeStereoResult(m_Audio.m_StereoBuffer, ok, outputs[0] + offset, outputs[1] + offset,
                                                  frames, m_Audio.m_bAccumulate);
}
