// The plug-in's editor: a command bar to pick, load and drive a Buzz machine, and below it the
// parameter panel, on one child window of the host's plug-in window.
#pragma once

#include "AEffGUIEditor.h"
#include "CRefreshQueue.h"

#include <windows.h>

class AMorvane;
class CComboBox;
class CFont;
class CModalDialog;
class CMachineDatabase;
class CParameterRow;
class CWindow;

class AMRVEditor : public AEffGUIEditor
{
public:
    static constexpr int kWidth = 496;
    static constexpr int kHeight = 320;
    static constexpr int kMaxRows = 128;

    // Command ids, the low word of WM_COMMAND's wParam.
    enum
    {
        kLoadId = 100,
        kDllListId = 101,
        kAboutId = 102,
        kAttributesId = 103,
        kCommandsId = 104,
        kResetId = 105,
        kFirstMachineCommandId = 400,
        kLastMachineCommandId = 499,
    };

    // The thread that creates the plug-in. The first editor of the process sets up the Buzz
    // directory and the catalogue, which may ask the user in modal boxes.
    explicit AMRVEditor(AMorvane *pEffect);
    ~AMRVEditor() override;

    // User-interface thread.
    bool open(void *parentWindow) override;
    void close() override;
    void idle() override;
    void setParameter(VstInt32 index, float value) override;

    // Any thread: blocks the caller until the user answers, which is meant.
    virtual int ShowMessage(const char *pszText, UINT nType);
    // Any thread: whether ShowMessage has a window to show its box over.
    virtual bool HasWindow() const;

    // The parameter panel.
    virtual void BuildPanel();
    virtual void DestroyPanel();
    // Any thread, the audio thread included: must never wait for the user-interface thread.
    // On that thread the row is set at once; from any other it is left to the queue.
    virtual void RefreshParameter(int nIndex);
    // User-interface thread.
    void UpdateMapText(int nIndex);
    void OnSliderScroll(HWND hSlider, int nAmount, bool bRelative);

    HWND GetMainWindow() const;

    // The catalogue shared by every editor of this library, from the first to the last. A
    // catalogue set before the first editor is made is taken as it is.
    static CMachineDatabase *s_pDatabase;
    static int s_nInstances;
    static int s_nWindowClassUsers;

protected:
    static LRESULT CALLBACK EditorWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static HINSTANCE ModuleInstance();
    static HINSTANCE DialogResourceModule();

    // The window's parts.
    bool CreateMainWindow(HWND hParent);
    bool CreateCommandBar();
    void FillMachineList();
    void SetNoMachineState();
    void UpdateCommandBar();
    void SelectLoadedMachine();
    void ShowPendingMessage();
    void DeleteWindows();

    // Commands.
    void OnCommand(int nId);
    void OnLoad();
    void ShowCommandsMenu();
    void OnReset();

    // The dialogs (user-interface thread). RunDialog answers the dialog's result.
    INT_PTR RunDialog(CModalDialog &dialog, int nTemplateId);
    void OnAbout();
    void OnAttributes();
    void OnMapField(int nIndex);

    // The panel's parts and messages (user-interface thread).
    CWindow *CreateHeading(const char *pszText, int y);
    bool BuildRow(int nIndex, int y);
    void ApplyRefresh(int nIndex);
    void ApplyPendingRefreshes();
    bool OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnSliderMessage(WPARAM wParam, LPARAM lParam);
    void OnVerticalScroll(WPARAM wParam);
    void ScrollTo(int nPosition);
    void OnRightButton(LPARAM lParam);

    RECT m_EditorRect;
    CWindow *m_pMainWnd;
    CWindow *m_pLoadButton;
    CComboBox *m_pDllList;
    CWindow *m_pAboutButton;
    CWindow *m_pAttributesButton;
    CWindow *m_pCommandsButton;
    CWindow *m_pResetButton;
    CWindow *m_pGlobalMiniLabel;
    CWindow *m_pTrackMiniLabel;
    CFont *m_pFont;
    bool m_bOpen;
    CParameterRow *m_pParameters[kMaxRows];
    int m_nParameters;
    bool m_bPanelBuilt;
    bool m_bClosing;
    int m_nScrollPos;
    int m_nScrollMax;
    AMorvane *m_pEffect;
    CRefreshQueue m_RefreshQueue;
};
