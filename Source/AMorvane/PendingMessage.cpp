#include "AMorvane.h"

#include "../AMorvaneEditGUI/AMRVEditor.h"
#include "AudioEffect.h"

// Reached through the editor's virtual operations only, so the core links without the editor.
void AMorvane::reportMessage(const char *text)
{
    if (!text)
        return;
    if (m_pEditor && m_pEditor->HasWindow())
    {
        m_pEditor->ShowMessage(text, MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_szMessage[0] != 0)
        return;
    vstStringCopy(m_szMessage, text, kTextSize);
}
