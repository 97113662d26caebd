// The adapter that owns an editor: one of these per plug-in instance.
#pragma once

#include "AMorvane.h"

// Set once an editor could not be made: the process is out of memory for good.
extern bool g_bOutOfMemory;

class AMorvaneEdit : public AMorvane
{
public:
    // Creates the editor, which becomes the base's editor; without one the process is marked
    // out of memory.
    explicit AMorvaneEdit(audioMasterCallback audioMaster);
    // The editor's window goes first, while the whole adapter is still there for its dialogs.
    ~AMorvaneEdit() override;

    void setParameter(VstInt32 index, float value) override;
    void setProgram(VstInt32 program) override { AMorvane::setProgram(program); }
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char *text) override
    {
        return AMorvane::getProgramNameIndexed(category, index, text);
    }
    // The editor's rows are refreshed instead; the host is never sent a display update.
    bool updateDisplay() override;
    VstIntPtr vendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void *ptrArg, float floatArg) override
    {
        return AMorvane::vendorSpecific(lArg1, lArg2, ptrArg, floatArg);
    }

protected:
    void refreshParameterRow(int index) override;
    void announcePendingMessage() override;
    void machineChanged() override;
};

// The plug-in's entry: checks the host's version and creates one instance.
AEffect *createPluginInstance(audioMasterCallback audioMaster);
