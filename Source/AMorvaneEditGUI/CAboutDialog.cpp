#include "CAboutDialog.h"

#include "AMorvane.h"
#include "BuzzPath.h"
#include "Deliverable.h"
#include "MachineInterface.h"
#include "resource.h"

#include <cassert>
#include <cstdio>

namespace
{
constexpr int kLabelWidth = 128;
constexpr int kValueWidth = 256;
constexpr int kRowTextSize = 512;

// Indexed by bit number: entry 0 names the flag of value 1, entry 7 the flag of value 128.
const char *const kFlagNames[8] = {
    "MIF_MONO_TO_STEREO",    "MIF_PLAYS_WAVES", "MIF_USES_LIB_INTERFACE", "MIF_USES_INSTRUMENTS",
    "MIF_DOES_INPUT_MIXING", "MIF_NO_OUTPUT",   "MIF_CONTROL_MACHINE",    "MIF_INTERNAL_AUX",
};

const char *typeName(int nType)
{
    switch (nType)
    {
    case MT_MASTER:
        return "Master";
    case MT_GENERATOR:
        return "Buzz Generator";
    case MT_EFFECT:
        return "Buzz Effect";
    default:
        return "";
    }
}

// Passing a null pointer to a %s format is undefined, so a missing text becomes an empty one.
const char *textOf(const char *pszText)
{
    return pszText ? pszText : "";
}
} // namespace

CAboutDialog::CAboutDialog(AMorvane *pEffect, const CFont *pFont) : m_pEffect(pEffect), m_pFont(pFont), m_flagsRow(0)
{
    // A dialog template can only create controls whose window class is already registered, so this
    // comes before the dialog's window exists.
    CListView::EnsureClassRegistered();
}

bool CAboutDialog::OnInitDialog()
{
    assert(m_pEffect);
    m_List.Attach(GetItem(IDC_LIST));
    m_FlagsButton.Attach(GetItem(IDC_FLAGS));
    m_List.SetFont(m_pFont);
    m_List.AppendColumn("Thing", kLabelWidth);
    m_List.AppendColumn("Value", kValueWidth);
    if (!m_pEffect)
        return true;
    AddAdapterRows();
    const CMachineInfo *info = m_pEffect->getMachineInfo();
    if (info)
        AddMachineRows(info);
    else
        AddRow("<no active plug>", nullptr);
    SizeColumns();
    return true;
}

// The labels are ours, but how wide they are is the font's: their column grows to the
// widest, and the values, often a machine's long texts, take the rest of the list.
void CAboutDialog::SizeColumns()
{
    m_List.WidenColumnToTexts(0);
    // With 500 pixels inside and a first column of 140, the values get 360; with 350 inside, the
    // remaining 210 is too little and they keep their 256.
    int rest = m_List.GetClientWidth() - m_List.GetColumnWidth(0);
    if (rest > kValueWidth)
        m_List.SetColumnWidth(1, rest);
}

void CAboutDialog::AddRow(const char *pszLabel, const char *pszValue)
{
    int row = m_List.AppendRow(pszLabel);
    if (row >= 0 && pszValue)
        m_List.SetCellText(row, 1, pszValue);
}

void CAboutDialog::AddAdapterRows()
{
    const CMasterInfo &timing = m_pEffect->getMasterInfo();
    char text[kRowTextSize];
    AddRow("Adapter Type", deliverable::kIsInstrument ? "Buzz Generator -> VST Instrument" : "Buzz FX -> VST FX");
    AddRow("Adapter Version", "v1.2");
    AddRow("Buzz Path", g_szBuzzPath);
    std::snprintf(text, sizeof(text), "%d%s", timing.BeatsPerMin,
                  m_pEffect->isTempoAssumed() ? " (assuming Basic Timing Information)" : "");
    AddRow("Beats Per Minute", text);
    std::snprintf(text, sizeof(text), "%d%s", timing.TicksPerBeat,
                  m_pEffect->isTicksPerBeatAssumed() ? " (assuming Ticks Per Beat)" : "");
    AddRow("Ticks Per Beat", text);
    std::snprintf(text, sizeof(text), "%d", timing.SamplesPerSec);
    AddRow("Samples Per Sec", text);
}

// Machine texts are bounded where they are formatted; a longer one is cut.
void CAboutDialog::AddMachineRows(const CMachineInfo *pInfo)
{
    char text[kRowTextSize];
    // Two full 255-character names need 513 characters, so the buffer's size cuts the last two.
    std::snprintf(text, sizeof(text), "%.255s (%.255s)", textOf(pInfo->Name), textOf(pInfo->ShortName));
    AddRow("Plug", text);
    std::snprintf(text, sizeof(text), "%.255s", textOf(pInfo->Author));
    AddRow("Author", text);
    std::snprintf(text, sizeof(text), "%d", pInfo->Version);
    AddRow("Version", text);
    AddRow("Type", typeName(pInfo->Type));
    AddFlagsRow(pInfo->Flags);
    AddRow("Using MDK?", MdkText());
    std::snprintf(text, sizeof(text), "%d of %d", m_pEffect->getVoices(), m_pEffect->getMaxVoices());
    AddRow("Voices", text);
}

// Flags of 5 (bits 0 and 2) give "MIF_MONO_TO_STEREO,MIF_USES_LIB_INTERFACE". Bits above 7 have no
// name here and are passed over, so a value with only those reads "(none)".
void CAboutDialog::AddFlagsRow(int nFlags)
{
    char text[kRowTextSize] = "";
    for (int bit = 0; bit < 8; ++bit)
        if (nFlags & (1 << bit))
        {
            lstrcatA(text, kFlagNames[bit]);
            lstrcatA(text, ",");
        }
    size_t length = lstrlenA(text);
    if (length > 0)
    {
        // Each name brought its own comma; the last one is dropped.
        text[length - 1] = 0;
        m_FlagsButton.Enable(true);
    }
    else
        lstrcpynA(text, "(none)", sizeof(text));
    // The count before appending is the index the new row gets.
    m_flagsRow = m_List.GetRowCount();
    AddRow("Flags", text);
}

const char *CAboutDialog::MdkText() const
{
    switch (m_pEffect->getMdkMode())
    {
    case AMorvane::MdkMode::kStereo:
        return "Yes (Stereo Mode)";
    case AMorvane::MdkMode::kMono:
        return "Yes (Mono Mode)";
    default:
        return "No";
    }
}

bool CAboutDialog::OnCommand(int nId, int nNotification)
{
    switch (nId)
    {
    case IDOK:
        End(IDOK);
        return true;
    case IDC_FLAGS:
        ShowFlags();
        return true;
    default:
        // Escape's Cancel command among them: the dialog stays open.
        return true;
    }
}

void CAboutDialog::ShowFlags()
{
    char text[kRowTextSize];
    m_List.GetCellText(m_flagsRow, 1, text, sizeof(text));
    // One character replaces another, so the text is split into lines in place.
    for (char *p = text; *p; ++p)
        if (*p == ',')
            *p = '\r';
    HWND focus = GetFocus();
    MessageBoxA(GetHandle(), text, "Flags", MB_ICONQUESTION | MB_OK);
    if (focus)
        SetFocus(focus);
}
