// Our VST 2 plug-in base, level 1.0: the AEffect record, the host's entry points into the
// plug-in object, and the operations every plug-in answers.
#pragma once

#include "AEffect.h"

class AEffEditor;

// Plug-ins derive from this class and override what they support; the defaults do nothing beyond
// storing a value, answering 0 or writing an empty string. Objects must be created with new,
// because the dispatcher deletes the object on effClose.
class AudioEffect
{
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    // User-interface thread: every opcode the host sends.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    // Called for effMainsChanged with value 0; any other value calls resume.
    virtual void suspend() {}
    virtual void resume() {}
    // An override should still store the rate, or call this one, since getSampleRate reads the
    // field.
    virtual void setSampleRate(float newRate) { sampleRate = newRate; }
    virtual void setBlockSize(VstInt32 newSize) { blockSize = newSize; }

    // Audio thread.
    virtual void process(float **inputs, float **outputs, VstInt32 sampleFrames) {}
    // By VST convention this overwrites the output buffers, where process adds to what they
    // already hold. Announce support with canProcessReplacing.
    virtual void processReplacing(float **inputs, float **outputs, VstInt32 sampleFrames) {}

    // The dispatcher has already checked the range; a direct caller must keep program within 0 to
    // numPrograms - 1 itself.
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char *name) {}
    virtual VstInt32 getProgram() { return curProgram; }
    // No buffer size is passed, so an override has to keep to the VST length limit itself;
    // vstStringCopy helps with that.
    virtual void getProgramName(char *name) { *name = 0; }

    virtual void getParameterLabel(VstInt32 index, char *label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32 index, char *text) { *text = 0; }
    virtual void getParameterName(VstInt32 index, char *text) { *text = 0; }
    virtual float getVu() { return 0.0f; }

    // Answers the number of bytes and points *data at them. The memory stays the plug-in's and
    // must outlive the call, as the host reads it afterwards.
    virtual VstInt32 getChunk(void **data, bool isPreset) { return 0; }
    virtual VstInt32 setChunk(void *data, VstInt32 byteSize, bool isPreset) { return 0; }

    // Audio or user-interface thread.
    virtual void setParameter(VstInt32 index, float value) {}
    virtual float getParameter(VstInt32 index) { return 0.0f; }
    // For changes that start in the plug-in, such as a moved control; the host's own changes
    // arrive through setParameter.
    virtual void setParameterAutomated(VstInt32 index, float value);

    // The record to hand to the host. It is valid only as long as this object lives.
    AEffect *getAeffect() { return &cEffect; }
    AEffEditor *getEditor() const { return editor; }
    void setEditor(AEffEditor *newEditor);

    // These setters write to the record the host reads, so call them before the host receives it,
    // normally in the derived constructor.
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    // The capability setters only raise or clear a bit in the record; the entry points do not
    // consult it.
    void canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state) { setFlag(effFlagsProgramChunks, state); }
    void canMono(bool state) { setFlag(effFlagsCanMono, state); }
    void hasVu(bool state) { setFlag(effFlagsHasVu, state); }
    void hasClip(bool state) { setFlag(effFlagsHasClip, state); }

    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }
    VstIntPtr getMasterVersion();

    // The host's entry points; each recovers the object from the record first.
    static VstIntPtr VSTCALLBACK dispatchEffect(AEffect *e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                void *ptr, float opt);
    static void VSTCALLBACK processEffect(AEffect *e, float **inputs, float **outputs, VstInt32 frames);
    static void VSTCALLBACK processReplacingEffect(AEffect *e, float **inputs, float **outputs,
                                                   VstInt32 frames);
    static void VSTCALLBACK setParameterEffect(AEffect *e, VstInt32 index, float value);
    static float VSTCALLBACK getParameterEffect(AEffect *e, VstInt32 index);

protected:
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr,
                       float opt = 0.0f);
    void setFlag(VstInt32 flag, bool state);
    VstIntPtr dispatchEditor(VstInt32 opcode, void *ptr);

    // Never null after construction.
    audioMasterCallback audioMaster;
    // Owned; null while the plug-in has no editor.
    AEffEditor *editor;
    float sampleRate;
    VstInt32 blockSize;
    // Both counts are also held in cEffect, where the host reads them; the two copies must agree.
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram;
    // The host holds a pointer to this member, which is one reason the object must not be copied
    // or moved.
    AEffect cEffect;
};

