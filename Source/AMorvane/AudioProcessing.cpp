// Audio thread only. A host block reaches the machine as work calls of at most
// MAX_BUFFER_LENGTH frames, the length Buzz machines size their own buffers by.
#include "AMorvane.h"
#include "CAdapterMDK.h"
#include "Deliverable.h"
#include "MachineUse.h"
#include "SampleConversion.h"
#include "dsplib.h"

namespace
{
constexpr int kWorkMode = deliverable::kIsInstrument ? WM_WRITE : WM_READWRITE;
} // namespace

void AMorvane::process(float **inputs, float **outputs, VstInt32 sampleFrames)
{
    m_bAccumulate = true;
    processReplacing(inputs, outputs, sampleFrames);
}

void AMorvane::processReplacing(float **inputs, float **outputs, VstInt32 sampleFrames)
{
    refreshTimingIfDue(sampleFrames);
    {
        CMachineUse use(*this, m_nProcessUsers);
        if (use.running())
            processMachine(inputs, outputs, sampleFrames);
        else
            processWithoutMachine(inputs, outputs, sampleFrames);
    }
    reportInvalidAudioOnce();
    m_bAccumulate = false;
}

void AMorvane::processWithoutMachine(float **inputs, float **outputs, VstInt32 sampleFrames)
{
    if (m_bAccumulate)
        return;
    for (int channel = 0; channel < 2; ++channel)
    {
        if (deliverable::kIsInstrument)
            clearFrames(outputs[channel], sampleFrames);
        else
            copyFrames(inputs[channel], outputs[channel], sampleFrames);
    }
}

bool AMorvane::usesMdkStereo() const
{
    return m_Callbacks.m_pMDK && m_Callbacks.m_pMDK->m_bStereo;
}

bool AMorvane::usesStereoWork() const
{
    return (m_pInfo->Flags & MIF_MONO_TO_STEREO) || usesMdkStereo();
}

void AMorvane::processMachine(float **inputs, float **outputs, VstInt32 sampleFrames)
{
    bool stereo = usesStereoWork();
    // The effect feeds a mono machine left + right / 2, in the host's own left input buffer.
    if (!deliverable::kIsInstrument && !usesMdkStereo())
        dsplibAddScaled(inputs[0], inputs[1], (unsigned long)sampleFrames, 0.5f);
    int offset = 0;
    do
    {
        int frames = sampleFrames - offset < MAX_BUFFER_LENGTH ? sampleFrames - offset : MAX_BUFFER_LENGTH;
        if (stereo)
            runStereoSlice(inputs, outputs, offset, frames);
        else
            runMonoSlice(inputs, outputs, offset, frames);
        offset += frames;
    } while (offset < sampleFrames);
}

void AMorvane::runMonoSlice(float **inputs, float **outputs, int offset, int frames)
{
    if (!deliverable::kIsInstrument)
        scaleToBuzz(inputs[0] + offset, m_MonoBuffer, frames);
    bool ok = m_pInterface->Work(m_MonoBuffer, frames, kWorkMode);
    // The right channel copies the left, also when accumulating.
    m_bInvalidAudio |=
        writeMonoResult(m_MonoBuffer, ok, outputs[0] + offset, outputs[1] + offset, frames, m_bAccumulate);
}

void AMorvane::runStereoSlice(float **inputs, float **outputs, int offset, int frames)
{
    if (!deliverable::kIsInstrument)
        stereoToBuzz(inputs[0] + offset, inputs[1] + offset, m_MonoBuffer, m_StereoBuffer, frames);
    bool ok = m_pInterface->WorkMonoToStereo(m_MonoBuffer, m_StereoBuffer, frames, kWorkMode);
    m_bInvalidAudio |=
        writeStereoResult(m_StereoBuffer, ok, outputs[0] + offset, outputs[1] + offset, frames, m_bAccumulate);
}
