// Editor base with a fixed rectangle and a deferred-update request, run at the host's idle.
#pragma once

#include "AEffEditor.h"

class AEffGUIEditor : public AEffEditor
{
public:
    explicit AEffGUIEditor(AudioEffect *effect);
    ~AEffGUIEditor() override {}

    bool getRect(ERect **ppRect) override;
    bool open(void *parentWindow) override;
    void idle() override;

    virtual void update() {}
    virtual void postUpdate() { updateRequested = true; }
    virtual void setParameter(VstInt32 index, float value) {}
    virtual void draw(ERect *area) {}

protected:
    ERect rect;
    bool updateRequested;
};
