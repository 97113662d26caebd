// Lists the loaded machine's attributes with their ranges and defaults; Set changes a row,
// OK writes every row to the machine, Cancel leaves the machine as it was.
#pragma once

#include "CListView.h"
#include "CModalDialog.h"
#include "CWindow.h"

#include <commctrl.h>

class AMorvane;
class CFont;

class CAttributesDialog : public CModalDialog
{
public:
    CAttributesDialog(AMorvane *pEffect, const CFont *pFont);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int nId, int nNotification) override;
    bool OnNotify(NMHDR *pHeader, LRESULT &nResult) override;

private:
    enum Column
    {
        kName,
        kValue,
        kMin,
        kMax,
        kDefault,
    };

    void BindControls();
    void AddColumns();
    void AddRow(int nIndex);
    void SetCell(int nRow, Column column, int value);
    void ShowMachineValue(int nIndex);
    bool OnItemChanged(const NMLISTVIEW *pChange);
    LRESULT OnListCustomDraw(NMLVCUSTOMDRAW *pDraw) const;
    void OnSet();
    void OnOk();
    int RowValue(int nRow) const;

    CListView m_List;
    CWindow m_SetButton;
    CWindow m_ValueLabel;
    CWindow m_ValueBox;
    CWindow m_OkButton;
    CWindow m_CancelButton;
    int m_selected;
    AMorvane *m_pEffect;
    const CFont *m_pFont;
};
