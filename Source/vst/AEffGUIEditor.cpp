/*
 * Ties a fixed-rectangle editor to its effect on construction, and holds update requests until the
 * host's idle call runs them.
 */
#include "AEffGUIEditor.h"

#include "AudioEffect.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect *effect) : AEffEditor(effect), rect(), updateRequested(false)
{
    if (effect)
        effect->setEditor(this);
}

bool AEffGUIEditor::getRect(ERect **ppRect)
{
    *ppRect = &rect;
    return true;
}

bool AEffGUIEditor::open(void *parentWindow)
{
    return AEffEditor::open(parentWindow);
}

void AEffGUIEditor::idle()
{
    if (!updateRequested)
        return;
    // Cleared first, so a request made during update() survives until the next idle.
    updateRequested = false;
    update();
}
