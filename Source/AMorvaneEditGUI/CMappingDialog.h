// Binds one parameter to incoming MIDI: a channel and, unless it is a note parameter, a note,
// with the choice to scale incoming values over the parameter's range.
#pragma once

#include "CComboBox.h"
#include "CModalDialog.h"
#include "CWindow.h"
#include "InputMap.h"

class AMorvane;
class CFont;

class CMappingDialog : public CModalDialog
{
public:
    CMappingDialog(AMorvane *pEffect, const CFont *pFont, int nIndex);

    // Writes what the dialog read back into an entry of the mapping table.
    void CopyResult(InputMapEntry *pMap) const;

    int GetChannel() const { return m_channel; }
    int GetNote() const { return m_note; }
    bool GetScale() const { return m_scale; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int nId, int nNotification) override;
    void OnDestroy() override;

private:
    void BindControls();
    void SetCaption();
    void FillNoteList();
    void EnableByType(int nType);
    bool IsMapped(int nType) const;
    void ShowEntry();
    void ReadBack();

    CWindow m_ChannelBox;
    CComboBox m_NoteList;
    CWindow m_OctaveBox;
    CWindow m_ScaleBox;
    AMorvane *m_pEffect;
    const CFont *m_pFont;
    int m_idx;
    int m_channel;
    int m_note;
    bool m_scale;
    InputMapEntry *m_pMapping;
};
