// The parameter panel's input: sliders, the window's scroll bar and right clicks.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CParameterRow.h"
#include "CWindow.h"
#include "SliderScale.h"

namespace
{
constexpr int kLine = 24;
constexpr int kPage = AMRVEditor::kHeight;
constexpr int kPageAmount = 10;
constexpr int kRowsPerNotch = 3;

int clampedTo(int value, int lowest, int highest)
{
    return value < lowest ? lowest : value > highest ? highest : value;
}
} // namespace

bool AMRVEditor::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_HSCROLL:
        OnSliderMessage(wParam, lParam);
        return true;
    case WM_VSCROLL:
        OnVerticalScroll(wParam);
        return true;
    case WM_MOUSEWHEEL:
        OnMouseWheel(wParam);
        return true;
    case WM_RBUTTONDOWN:
        OnRightButton(lParam);
        return true;
    case WM_TIMER:
        // A timer's message comes only when no input, painting or posted message waits.
        ApplyPendingRefreshes();
        return true;
    default:
        return false;
    }
}

// Thumb messages come continuously while the thumb is dragged, each writing the parameter.
void AMRVEditor::OnSliderMessage(WPARAM wParam, LPARAM lParam)
{
    HWND slider = reinterpret_cast<HWND>(lParam);
    switch (LOWORD(wParam))
    {
    case SB_LINELEFT:
    case SB_LEFT:
        OnSliderScroll(slider, -1, true);
        break;
    case SB_LINERIGHT:
    case SB_RIGHT:
        OnSliderScroll(slider, 1, true);
        break;
    case SB_PAGELEFT:
        OnSliderScroll(slider, -kPageAmount, true);
        break;
    case SB_PAGERIGHT:
        OnSliderScroll(slider, kPageAmount, true);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        OnSliderScroll(slider, static_cast<short>(HIWORD(wParam)), false);
        break;
    case SB_ENDSCROLL:
        // A host records a drag as one gesture, from its first move to the thumb's release.
        if (m_nDraggedRow >= 0 && m_pEffect)
            m_pEffect->endEdit(m_nDraggedRow);
        m_nDraggedRow = -1;
        break;
    default:
        break;
    }
}

void AMRVEditor::OnSliderScroll(HWND hSlider, int nAmount, bool bRelative)
{
    int index = 0;
    while (index < m_nParameters && !(m_pParameters[index] && m_pParameters[index]->Slider() == hSlider))
        ++index;
    if (!hSlider || index >= m_nParameters || !m_pEffect)
        return;
    CParameterRow *row = m_pParameters[index];
    INT minPosition = 0, maxPosition = 0;
    SendMessageA(hSlider, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minPosition), reinterpret_cast<LPARAM>(&maxPosition));
    int position = widenThumbPosition(nAmount, minPosition, maxPosition);
    if (bRelative)
    {
        bool page = nAmount == kPageAmount || nAmount == -kPageAmount;
        int step = page ? sliderPageStep(minPosition, maxPosition, nAmount) : nAmount;
        position = clampedTo(static_cast<int>(SendMessageA(hSlider, SBM_GETPOS, 0, 0)) + step, minPosition, maxPosition);
    }
    // The row's range is the machine's as the panel was built; a value outside the machine's
    // range now would corrupt its state.
    int minValue = 0, maxValue = 0;
    m_pEffect->getParameterRange(index, minValue, maxValue);
    if (m_nDraggedRow != index)
    {
        if (m_nDraggedRow >= 0)
            m_pEffect->endEdit(m_nDraggedRow);
        m_pEffect->beginEdit(index);
        m_nDraggedRow = index;
    }
    m_pEffect->writeParameterValue(index, clampedTo(row->ValueFromPosition(position), minValue, maxValue), true);
    // The user's move is the host's to record, as automation it could have made itself.
    m_pEffect->tellHostOfEdit(index);
    row->SetSliderPosition(position);
    int written = 0;
    char text[AMorvane::kTextSize];
    if (m_pEffect->readParameterDisplay(index, written, text, sizeof(text)))
        row->SetValueText(text);
}

void AMRVEditor::OnVerticalScroll(WPARAM wParam)
{
    int p = m_nScrollPos;
    switch (LOWORD(wParam))
    {
    case SB_LINEUP:
    case SB_TOP:
        ScrollTo(p - kLine > 0 ? p - kLine : 0);
        break;
    case SB_LINEDOWN:
    case SB_BOTTOM:
        ScrollTo(p + kLine < m_nScrollMax ? p + kLine : m_nScrollMax);
        break;
    case SB_PAGEUP:
        ScrollTo(p - kPage > 0 ? p - kPage : 0);
        break;
    case SB_PAGEDOWN:
        ScrollTo(p + kPage < m_nScrollMax ? p + kPage : m_nScrollMax);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        if (static_cast<short>(HIWORD(wParam)) >= 0)
            ScrollTo(static_cast<short>(HIWORD(wParam)));
        break;
    default:
        break;
    }
}

// A notch is WHEEL_DELTA; finer wheels send parts of one, which add up.
void AMRVEditor::OnMouseWheel(WPARAM wParam)
{
    m_nWheelDelta += static_cast<short>(HIWORD(wParam));
    int notches = m_nWheelDelta / WHEEL_DELTA;
    m_nWheelDelta -= notches * WHEEL_DELTA;
    if (notches != 0)
        ScrollTo(m_nScrollPos - notches * kRowsPerNotch * kLine);
}

// The whole client area moves, command bar included; the rows keep their coordinates. Nothing
// moves past the panel's end, nor at all without a panel.
void AMRVEditor::ScrollTo(int nPosition)
{
    HWND window = GetMainWindow();
    nPosition = clampedTo(nPosition, 0, m_nScrollMax);
    if (!window || nPosition == m_nScrollPos)
        return;
    ScrollWindow(window, 0, m_nScrollPos - nPosition, nullptr, nullptr);
    SetScrollPos(window, SB_VERT, nPosition, TRUE);
    m_nScrollPos = nPosition;
}

// The mapping field opens the Mapping dialog, the value text resets the parameter.
void AMRVEditor::OnRightButton(LPARAM lParam)
{
    HWND window = GetMainWindow();
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    HWND child = window ? ChildWindowFromPoint(window, point) : nullptr;
    if (!child || child == window || !m_pEffect)
        return;
    for (int i = 0; i < m_nParameters; ++i)
        if (m_pParameters[i] && m_pParameters[i]->MapField() == child && !OnMapField(i))
            return;
    for (int i = 0; i < m_nParameters; ++i)
        if (m_pParameters[i] && m_pParameters[i]->ValueText() == child)
            m_pEffect->resetParameter(i);
}
