// What the adapter is, where Buzz lives, the timing in use and who the loaded machine is, in
// one two-column list; Flags shows the machine's flags one per line.
#pragma once

#include "CListView.h"
#include "CModalDialog.h"
#include "CWindow.h"

class AMorvane;
class CFont;
struct CMachineInfo;

class CAboutDialog : public CModalDialog
{
public:
    CAboutDialog(AMorvane *pEffect, const CFont *pFont);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int nId, int nNotification) override;

private:
    void AddRow(const char *pszLabel, const char *pszValue);
    void AddAdapterRows();
    void AddMachineRows(const CMachineInfo *pInfo);
    void AddFlagsRow(int nFlags);
    void SizeColumns();
    const char *MdkText() const;
    void ShowFlags();

    CListView m_List;
    CWindow m_FlagsButton;
    AMorvane *m_pEffect;
    const CFont *m_pFont;
    int m_flagsRow;
};
