// The editor a plug-in hands to the host: a rectangle, and a window inside the host's.
#pragma once

#include "AEffect.h"

class AudioEffect;

class AEffEditor
{
public:
    explicit AEffEditor(AudioEffect *effect) : effect(effect), systemWindow(nullptr) {}
    virtual ~AEffEditor() {}

    // User-interface thread, all of them.
    virtual bool getRect(ERect **rect)
    {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void *parentWindow)
    {
        systemWindow = parentWindow;
        return true;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}

    AudioEffect *getEffect() const { return effect; }
    void *getSystemWindow() const { return systemWindow; }

protected:
    AudioEffect *effect;
    void *systemWindow;
};
