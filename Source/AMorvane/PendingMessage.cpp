#include "AMorvane.h"

#include "AudioEffect.h"

void AMorvane::reportMessage(const char *text)
{
    if (!text || m_szMessage[0] != 0)
        return;
    vstStringCopy(m_szMessage, text, kTextSize);
}
