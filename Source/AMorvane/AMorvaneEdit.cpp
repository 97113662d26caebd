#include "AMorvaneEdit.h"

HINSTANCE g_hInstance = nullptr;
bool g_bOutOfMemory = false;

AMorvaneEdit::AMorvaneEdit(audioMasterCallback audioMaster) : AMorvane(audioMaster) {}

void AMorvaneEdit::setParameter(VstInt32 index, float value)
{
    AMorvane::setParameter(index, value);
}

bool AMorvaneEdit::updateDisplay()
{
    return true;
}
