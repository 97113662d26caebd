#include "CMappingDialog.h"

#include "AMorvane.h"
#include "DialogText.h"
#include "MachineInterface.h"
#include "resource.h"

#include <cassert>
#include <cstdio>

namespace
{
// The first two characters of the note names the value texts use.
const char *const kNoteNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
constexpr int kNoteListHeight = 128;
constexpr int kHighestNote = 120;
constexpr int kChannels = 16;
constexpr int kNone = -1;
} // namespace

CMappingDialog::CMappingDialog(AMorvane *pEffect, const CFont *pFont, int nIndex)
    : m_pEffect(pEffect), m_pFont(pFont), m_idx(nIndex), m_channel(kNone), m_note(kNone), m_scale(false),
      m_pMapping(nullptr)
{
}

bool CMappingDialog::OnInitDialog()
{
    assert(m_pEffect);
    assert(m_idx >= 0);
    if (m_pEffect && m_idx >= 0 && m_idx < kInputMapSize)
        m_pMapping = &m_pEffect->getInputMap()[m_idx];
    assert(m_pMapping);
    if (!m_pMapping)
    {
        End(IDCANCEL);
        return true;
    }
    BindControls();
    SetCaption();
    FillNoteList();
    int type = m_pEffect->getParameterType(m_idx);
    EnableByType(type);
    // An unmapped parameter has no entry worth showing, so it only gets scaling ticked as its
    // starting choice.
    if (IsMapped(type))
        ShowEntry();
    else
        m_ScaleBox.Send(BM_SETCHECK, BST_CHECKED);
    return true;
}

void CMappingDialog::BindControls()
{
    CWindow *controls[] = {&m_ChannelBox, &m_OctaveBox, &m_NoteList, &m_ScaleBox};
    const int ids[] = {IDC_CHANNEL, IDC_OCTAVE, IDC_NOTE, IDC_SCALE};
    for (int i = 0; i < 4; ++i)
    {
        controls[i]->Attach(GetItem(ids[i]));
        controls[i]->SetFont(m_pFont);
    }
}

void CMappingDialog::SetCaption()
{
    char name[AMorvane::kTextSize] = "";
    m_pEffect->getParameterText(m_idx, false, name, sizeof(name));
    char caption[AMorvane::kTextSize + 16];
    std::snprintf(caption, sizeof(caption), "Mapping ''%s''", name);
    SetWindowTextA(GetHandle(), caption);
}

void CMappingDialog::FillNoteList()
{
    for (const char *name : kNoteNames)
        m_NoteList.AddString(name);
    // Opened, the list shows several names instead of the template's one line.
    RECT client = {};
    GetClientRect(m_NoteList.GetHandle(), &client);
    SetWindowPos(m_NoteList.GetHandle(), nullptr, 0, 0, client.right, kNoteListHeight, SWP_NOMOVE | SWP_NOZORDER);
    m_NoteList.SetCurSel(0);
}

void CMappingDialog::EnableByType(int nType)
{
    if (nType == pt_note)
    {
        m_OctaveBox.Enable(false);
        m_NoteList.Enable(false);
    }
    if (nType == pt_note || nType == pt_switch)
        m_ScaleBox.Enable(false);
}

bool CMappingDialog::IsMapped(int nType) const
{
    // A note parameter is bound by its channel alone; the others need a note as well.
    if (nType == pt_note)
        return m_pMapping->nChannel != kNone;
    return m_pMapping->nChannel != kNone && m_pMapping->nNote != kNone;
}

void CMappingDialog::ShowEntry()
{
    char number[dialogtext::kNumberSize];
    m_ScaleBox.Send(BM_SETCHECK, m_pMapping->bScale);
    dialogtext::FormatInteger(m_pMapping->nChannel + 1, number);
    m_ChannelBox.SetText(number);
    int note = m_pMapping->nNote;
    if (note == kNone)
    {
        // Only a note parameter gets here without a note. The text does not start with a number,
        // so ReadBack leaves the note at kNone.
        m_OctaveBox.SetText("n/a");
        return;
    }
    dialogtext::FormatInteger(note / 12, number);
    m_OctaveBox.SetText(number);
    // A table restored from a project may hold any number; the list has twelve names.
    int name = note % 12;
    m_NoteList.SetCurSel(name < 0 ? name + 12 : name);
}

bool CMappingDialog::OnCommand(int nId, int nNotification)
{
    switch (nId)
    {
    case IDOK:
        End(IDOK);
        return true;
    case IDCANCEL:
        End(IDCANCEL);
        return true;
    case IDC_UNMAP:
        // A lone dash is no integer, so ReadBack leaves channel and note at kNone, and ending with
        // IDOK reports the unmapping as an accepted change.
        m_ChannelBox.SetText("-");
        m_OctaveBox.SetText("-");
        End(IDOK);
        return true;
    default:
        return false;
    }
}

void CMappingDialog::OnDestroy()
{
    ReadBack();
}

void CMappingDialog::ReadBack()
{
    char text[AMorvane::kTextSize];
    int32_t value = 0;
    m_ChannelBox.GetText(text, sizeof(text));
    if (dialogtext::LeadingInteger(text, value))
        m_channel = value;
    m_OctaveBox.GetText(text, sizeof(text));
    if (dialogtext::LeadingInteger(text, value))
    {
        // Computed in 64 bits because the octave may be as large as the 32-bit range allows.
        // Octave 5 with "E " gives 5 * 12 + 4 = 64, and octave 11 with "C " gives 132, cut to 120.
        // Octave -2 with "C " gives -24, held at -2 so that it is not taken for kNone, and raised
        // to 0 below.
        int64_t note = static_cast<int64_t>(value) * 12 + m_NoteList.GetCurSel();
        m_note = note < kNone ? kNone - 1 : note > kHighestNote ? kHighestNote : static_cast<int>(note);
    }
    m_scale = m_ScaleBox.Send(BM_GETCHECK) != 0;
    if (m_channel != kNone)
        m_channel = m_channel < 1 ? 1 : m_channel > kChannels ? kChannels : m_channel;
    if (m_note != kNone)
        m_note = m_note < 0 ? 0 : m_note;
}

void CMappingDialog::CopyResult(InputMapEntry *pMap) const
{
    assert(pMap);
    if (!pMap)
        return;
    // Channels 1 to 16 become 0 to 15, while kNone passes through unchanged.
    pMap->nChannel = m_channel > 0 ? m_channel - 1 : m_channel;
    pMap->nNote = m_note;
    pMap->bScale = m_scale ? 1 : 0;
}
