// One row of the parameter panel: name, slider, value text and mapping field of one parameter.
#pragma once

#include <windows.h>

class AMRVEditor;
class CFont;
class CWindow;

class CParameterRow
{
public:
    static constexpr int kHeight = 24;
    // From the name label's left edge to the mapping field's right edge.
    static constexpr int kWidth = 480;

    explicit CParameterRow(AMRVEditor *pEditor);
    virtual ~CParameterRow();
    CParameterRow(const CParameterRow &) = delete;
    CParameterRow &operator=(const CParameterRow &) = delete;

    // The four controls at row top y for parameter i, children of the editor's main window.
    bool Create(HWND hParent, HINSTANCE hInstance, int y, int nIndex, const CFont *pFont);

    void SetName(const char *pszName);
    void SetRange(int minValue, int maxValue);
    void ShowValue(int value, const char *pszText);
    void SetSliderPosition(int position);
    void SetValueText(const char *pszText);
    void SetMapText(const char *pszText);
    int ValueFromPosition(int position) const;

    HWND Slider() const;
    HWND ValueText() const;
    HWND MapField() const;

private:
    AMRVEditor *m_pEditor;
    CWindow *m_pShortName;
    CWindow *m_pSlider;
    CWindow *m_pValue;
    CWindow *m_pMap;
    float m_fScale;
};
