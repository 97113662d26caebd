#include "AudioEffect.h"

#include "AEffEditor.h"

#include <cstring>

namespace
{
// Answers nullptr for a null record as well as for one without an object, so the entry points need
// a single test before they call.
AudioEffect *objectOf(AEffect *e)
{
    return e ? static_cast<AudioEffect *>(e->object) : nullptr;
}

// Takes the place of a null callback in the constructor, which lets callHost call through
// audioMaster without a test. Its 0 reads as "no answer" to the callers.
VstIntPtr VSTCALLBACK noHostCallback(AEffect *, VstInt32, VstInt32, VstIntPtr, void *, float)
{
    return 0;
}
} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster ? audioMaster : noHostCallback), editor(nullptr), sampleRate(44100.0f),
      blockSize(1024), numPrograms(numPrograms), numParams(numParams), curProgram(0)
{
    // Must come before the assignments below. The flags start at 0 for setFlag to build on, and
    // fields not assigned here, such as initialDelay, stay zero.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processEffect;
    cEffect.setParameter = setParameterEffect;
    cEffect.getParameter = getParameterEffect;
    cEffect.processReplacing = processReplacingEffect;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
}

AudioEffect::~AudioEffect()
{
    delete editor;
}

void AudioEffect::setEditor(AEffEditor *newEditor)
{
    // From here on the destructor deletes this editor, so it must come from new and must not be
    // deleted elsewhere.
    editor = newEditor;
    // The flag in the record tells the host whether there is an editor, so it has to change
    // together with the pointer.
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

VstIntPtr AudioEffect::getMasterVersion()
{
    VstIntPtr version = callHost(audioMasterVersion);
    // A host that answers 0, or the absence of one, counts as version 1.
    return version ? version : 1;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // The plug-in takes the value before the host hears of it, so a host that reads the parameter
    // back during the callback gets the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::dispatchEditor(VstInt32 opcode, void *ptr)
{
    // Without an editor each of these opcodes answers 0, and the cases below can use the pointer
    // freely.
    if (!editor)
        return 0;
    switch (opcode)
    {
    case effEditGetRect:
        if (!ptr)
            return 0;
        return editor->getRect(static_cast<ERect **>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor->open(ptr) ? 1 : 0;
    case effEditClose:
        editor->close();
        return 0;
    case effEditIdle:
        editor->idle();
        return 0;
    }
    return 0;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    char *text = static_cast<char *>(ptr);
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // The record is a member of this object, so after this line neither the object nor the
        // host's AEffect pointer may be used. close() runs first, while overrides of derived
        // classes can still be reached.
        delete this;
        return 1;
    case effSetProgram:
        // The range is tested on the full-width value, before the cast narrows it. With 16
        // programs, 0 to 15 are passed on and 16 is ignored.
        if (value >= 0 && value < numPrograms)
            setProgram((VstInt32)value);
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        // The default getters write a terminator straight into the buffer, so a null pointer has
        // to be stopped here; the parameter texts below follow the same rule.
        if (text)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text)
            getParameterName(index, text);
        return 0;
    case effGetVu:
        // Scales a level of 0 to 1 to an integer and drops the fraction: 0.5 gives 16383 and 1.0
        // gives 32767.
        return (VstIntPtr)(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize((VstInt32)value);
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
        return dispatchEditor(opcode, ptr);
    case effIdentify:
        return fourCharCode('N', 'v', 'E', 'f');
    case effGetChunk:
        // A nonzero index asks for the current preset alone, zero for the whole bank; effSetChunk
        // reads index the same way.
        return ptr ? getChunk(static_cast<void **>(ptr), index != 0) : 0;
    case effSetChunk:
        return ptr ? setChunk(ptr, (VstInt32)value, index != 0) : 0;
    }
    return 0;
}

VstIntPtr VSTCALLBACK AudioEffect::dispatchEffect(AEffect *e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                  void *ptr, float opt)
{
    AudioEffect *effect = objectOf(e);
    return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void VSTCALLBACK AudioEffect::processEffect(AEffect *e, float **inputs, float **outputs, VstInt32 frames)
{
    AudioEffect *effect = objectOf(e);
    // Zero frames are let through, so process must cope with an empty block. A refused call leaves
    // the outputs untouched.
    if (effect && inputs && outputs && frames >= 0)
        effect->process(inputs, outputs, frames);
}

void VSTCALLBACK AudioEffect::processReplacingEffect(AEffect *e, float **inputs, float **outputs,
                                                     VstInt32 frames)
{
    AudioEffect *effect = objectOf(e);
    if (effect && inputs && outputs && frames >= 0)
        effect->processReplacing(inputs, outputs, frames);
}

void VSTCALLBACK AudioEffect::setParameterEffect(AEffect *e, VstInt32 index, float value)
{
    AudioEffect *effect = objectOf(e);
    if (effect)
        effect->setParameter(index, value);
}

float VSTCALLBACK AudioEffect::getParameterEffect(AEffect *e, VstInt32 index)
{
    AudioEffect *effect = objectOf(e);
    return effect ? effect->getParameter(index) : 0.0f;
}
