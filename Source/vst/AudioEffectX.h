// Our VST 2 plug-in base, level 2.0: events, plug-in categories, vendor queries and the
// host services of the 2.0 set.
#pragma once

#include "AudioEffect.h"

// Base for plug-ins of the 2.0 level. The query methods default to "not supported" or a neutral
// answer, so a plug-in overrides only what it offers.
class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~AudioEffectX() override {}

    // An override in a plug-in should pass unknown opcodes on to this one, or the host loses the
    // answers of both levels.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) override;

    // Audio thread.
    virtual VstInt32 processEvents(VstEvents *events) { return 0; }

    virtual bool canParameterBeAutomated(VstInt32 index) { return true; }
    // Answers true only if the text was understood and the parameter set.
    virtual bool string2parameter(VstInt32 index, char *text) { return false; }
    virtual VstInt32 getNumCategories() { return 1; }
    // Fills in the name of a program without switching to it; false tells the host there is none.
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char *text) { return false; }
    virtual bool copyProgram(VstInt32 destination) { return false; }
    // False leaves the host without a description of the pin; an override fills in the structure
    // and answers true.
    virtual bool getInputProperties(VstInt32 index, VstPinProperties *properties) { return false; }
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties *properties) { return false; }
    virtual VstPlugCategory getPlugCategory();
    // True promises that the plug-in does the bypass itself.
    virtual bool setBypass(bool onOff) { return false; }
    virtual bool getEffectName(char *name) { return false; }
    virtual bool getVendorString(char *text) { return false; }
    virtual bool getProductString(char *text) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void *ptrArg, float floatArg) { return 0; }
    virtual VstInt32 canDo(char *text) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual bool keysRequired() { return false; }
    // Matches the 2.0 level of this base; override it together with support for later opcodes.
    virtual VstInt32 getVstVersion() { return 2; }

    // Host services.
    virtual void wantEvents(VstInt32 filter = 1);
    // The filter names the time fields wanted; check the flags in the result to see which ones the
    // host filled in.
    virtual VstTimeInfo *getTimeInfo(VstInt32 filter);
    virtual VstIntPtr hostVendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void *ptrArg, float floatArg);
    virtual double updateSampleRate();
    virtual VstInt32 updateBlockSize();
    virtual bool ioChanged();
    virtual bool updateDisplay();
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);

    // Also changes the default answer of getPlugCategory.
    void isSynth(bool state) { setFlag(effFlagsIsSynth, state); }
    void noTail(bool state) { setFlag(effFlagsNoSoundInStop, state); }
};
