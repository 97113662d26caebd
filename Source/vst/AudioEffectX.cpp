/*
 * Adds the VST 2.0 opcodes and host requests to the base plug-in. The dispatcher answers the newer
 * opcodes through virtual methods and leaves the rest to AudioEffect::dispatcher, so both levels
 * share one entry point. The remaining methods go the opposite way: each wraps one callHost
 * request and turns the integer answer into a pointer, a flag or a stored setting.
 */
#include "AudioEffectX.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    // Follows the bit that isSynth sets; plug-ins of another category override this method.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    char *text = static_cast<char *>(ptr);
    switch (opcode)
    {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents *>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // The test groups as (text && call) ? 1 : 0, so a null buffer answers 0 without reaching
        // the method. The cases below with the same shape rely on this too.
        return text && string2parameter(index, text) ? 1 : 0;
    case effGetNumProgramCategories:
        return getNumCategories();
    case effGetProgramNameIndexed:
        // Here value carries the category and index the program, the reverse of what their order
        // might suggest.
        return text && getProgramNameIndexed((VstInt32)value, index, text) ? 1 : 0;
    case effCopyProgram:
        return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties *>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties *>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        // The VST convention is 1 for yes, -1 for no and 0 for don't know, so a missing question
        // gets "don't know".
        return text ? canDo(text) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effKeysRequired:
        return keysRequired() ? 1 : 0;
    case effGetVstVersion:
        return getVstVersion();
    }
    // Opcodes not handled above, effClose among them, go to the base. The object may be deleted
    // when this returns, so nothing may touch it afterwards.
    return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffectX::wantEvents(VstInt32 filter)
{
    callHost(audioMasterWantMidi, 0, filter);
}

VstTimeInfo *AudioEffectX::getTimeInfo(VstInt32 filter)
{
    // The host owns the structure. The result is null when the host has no time to give or there
    // is no host, so callers must test it.
    return reinterpret_cast<VstTimeInfo *>(callHost(audioMasterGetTime, 0, filter));
}

VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void *ptrArg, float floatArg)
{
    return callHost(audioMasterVendorSpecific, lArg1, lArg2, ptrArg, floatArg);
}

double AudioEffectX::updateSampleRate()
{
    VstIntPtr rate = callHost(audioMasterGetSampleRate);
    // Only a positive answer replaces the stored rate: 48000 is taken over, while 0 keeps the
    // present value, 44100 at first. The field is written directly, so an override of
    // setSampleRate is not run.
    if (rate > 0)
        sampleRate = (float)rate;
    return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize()
{
    VstIntPtr size = callHost(audioMasterGetBlockSize);
    // Same rule as for the rate: a host without an answer leaves the stored size alone, and
    // setBlockSize is not called.
    if (size > 0)
        blockSize = (VstInt32)size;
    return blockSize;
}

bool AudioEffectX::ioChanged()
{
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
    // The width travels in index and the height in value.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::beginEdit(VstInt32 index)
{
    // Opens an edit gesture on one parameter. Pair it with endEdit for the same index, with the
    // setParameterAutomated calls in between.
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index)
{
    return callHost(audioMasterEndEdit, index) != 0;
}
