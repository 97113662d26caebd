/*
 * Forwards the adapter's parameter, message and machine changes to its editor, skipping each while
 * m_pEditor is null.
 */
#include "AMorvaneEdit.h"

#include "AMRVEditor.h"

#include <new>

// Nothing here clears it, so after one failure createPluginInstance returns null for later
// instances too.
bool g_bOutOfMemory = false;

AMorvaneEdit::AMorvaneEdit(audioMasterCallback audioMaster) : AMorvane(audioMaster)
{
    // The editor hands itself to the base and to m_pEditor as it is made.
    if (!new (std::nothrow) AMRVEditor(this))
        g_bOutOfMemory = true;
}

AMorvaneEdit::~AMorvaneEdit()
{
    // The editor object is not deleted here; its destructor calls close again, which then does
    // nothing.
    if (m_pEditor)
        m_pEditor->close();
}

void AMorvaneEdit::setParameter(VstInt32 index, float value)
{
    AMorvane::setParameter(index, value);
    if (m_pEditor)
        m_pEditor->setParameter(index, value);
}

bool AMorvaneEdit::updateDisplay()
{
    if (m_pEditor)
        m_pEditor->RefreshParameter(-1);
    return true;
}

void AMorvaneEdit::refreshParameterRow(int index)
{
    if (m_pEditor)
        m_pEditor->RefreshParameter(index);
}

void AMorvaneEdit::announcePendingMessage()
{
    if (m_pEditor)
        m_pEditor->AnnounceMessage();
}

void AMorvaneEdit::machineChanged()
{
    if (m_pEditor)
        m_pEditor->RequestRebuild();
}
