#include "CParameterRow.h"

#include "CWindow.h"
#include "SliderScale.h"

#include <new>

namespace
{
// No SS_NOTIFY: clicks on the texts, right clicks included, go on to the main window.
constexpr DWORD kStaticStyle = WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_CENTERIMAGE | SS_CENTER;
// The machine's names and value texts may be of any length: one too long for its field shows
// its beginning and an ellipsis, rather than its middle cut at both ends.
constexpr DWORD kMachineTextStyle = kStaticStyle | SS_ENDELLIPSIS;
constexpr DWORD kSliderStyle = WS_CHILD | WS_VISIBLE | SBS_HORZ;
constexpr int kNameId = 99;
constexpr int kFirstSliderId = 200;
constexpr int kFirstValueId = 300;

struct RowControl
{
    const char *pszClass;
    const char *pszText;
    DWORD dwStyle;
    int nLeft, nTop, nRight, nBottom;  // relative to the row's top
    bool bFont;
};

// In creation order: name, slider, value text, mapping field. The mapping field's longest text
// ("Ch 16/Note C 10") needs 93 pixels of Tahoma 8 inside its frame: the slider gives it 8.
const RowControl kControls[] = {
    {"STATIC", "<Label>", kMachineTextStyle, 0, 0, 96, 24, true},
    {"SCROLLBAR", nullptr, kSliderStyle, 96, 2, 280, 22, false},
    {"STATIC", "<Value>", kMachineTextStyle, 280, 0, 376, 24, true},
    {"STATIC", "-", kStaticStyle, 376, 0, CParameterRow::kWidth, 24, true},
};

// Nothing finds these controls by id; the value text and the mapping field share theirs.
int controlId(int control, int index)
{
    return control == 0 ? kNameId : control == 1 ? kFirstSliderId + index : kFirstValueId + index;
}
} // namespace

CParameterRow::CParameterRow(AMRVEditor *pEditor)
    : m_pEditor(pEditor), m_pShortName(nullptr), m_pSlider(nullptr), m_pValue(nullptr), m_pMap(nullptr),
      m_fScale(1.0f)
{
}

CParameterRow::~CParameterRow()
{
    delete m_pShortName;
    delete m_pSlider;
    delete m_pValue;
    delete m_pMap;
}

bool CParameterRow::Create(HWND hParent, HINSTANCE hInstance, int y, int nIndex, const CFont *pFont)
{
    CWindow **members[] = {&m_pShortName, &m_pSlider, &m_pValue, &m_pMap};
    for (int c = 0; c < 4; ++c)
    {
        const RowControl &control = kControls[c];
        CWindow *window = new (std::nothrow) CWindow();
        *members[c] = window;
        RECT rect = {control.nLeft, y + control.nTop, control.nRight, y + control.nBottom};
        WindowSpec spec = {control.pszClass, control.pszText, control.dwStyle, rect, hParent,
                           controlId(c, nIndex), hInstance, nullptr};
        if (!window || !window->Create(spec))
            return false;
        if (control.bFont)
            window->SetFont(pFont);
    }
    return true;
}

void CParameterRow::SetName(const char *pszName)
{
    if (m_pShortName)
        SetWindowTextA(m_pShortName->GetHandle(), pszName ? pszName : "");
}

void CParameterRow::SetRange(int minValue, int maxValue)
{
    SliderScale scale = sliderScaleFor(minValue, maxValue);
    m_fScale = scale.fScale;
    if (m_pSlider)
        m_pSlider->Send(SBM_SETRANGE, static_cast<WPARAM>(scale.nMin), static_cast<LPARAM>(scale.nMax));
}

// Painting a control costs far more than asking it what it shows, under Wine above all, and
// automation asks for the same value again and again.
void CParameterRow::ShowValue(int value, const char *pszText)
{
    int position = sliderPositionFromValue(m_fScale, value);
    if (!m_pSlider || m_pSlider->Send(SBM_GETPOS) != position)
        SetSliderPosition(position);
    char shown[256];
    if (m_pValue)
        m_pValue->GetText(shown, sizeof(shown));
    if (!m_pValue || lstrcmpA(shown, pszText ? pszText : "") != 0)
        SetValueText(pszText);
}

void CParameterRow::SetSliderPosition(int position)
{
    if (m_pSlider)
        m_pSlider->Send(SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
}

void CParameterRow::SetValueText(const char *pszText)
{
    if (m_pValue)
        SetWindowTextA(m_pValue->GetHandle(), pszText ? pszText : "");
}

void CParameterRow::SetMapText(const char *pszText)
{
    if (m_pMap)
        SetWindowTextA(m_pMap->GetHandle(), pszText ? pszText : "");
}

int CParameterRow::ValueFromPosition(int position) const
{
    return valueFromSliderPosition(m_fScale, position);
}

HWND CParameterRow::Slider() const
{
    return m_pSlider ? m_pSlider->GetHandle() : nullptr;
}

HWND CParameterRow::ValueText() const
{
    return m_pValue ? m_pValue->GetHandle() : nullptr;
}

HWND CParameterRow::MapField() const
{
    return m_pMap ? m_pMap->GetHandle() : nullptr;
}
