// The plug-in's editor: a command bar to pick, load and drive a Buzz machine, and below it the
// parameter panel, on one child window of the host's plug-in window.
#pragma once

#include "AEffGUIEditor.h"
#include "CRefreshQueue.h"

#include <windows.h>

#include <atomic>

class AMorvane;
class CComboBox;
class CFont;
class CModalDialog;
class CMachineDatabase;
class CParameterRow;
class CWindow;
class CPopupMenu;
class CToolTip;
class CWindowLife;
struct MachineEntry;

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
        kVoicesId = 106,
        kFirstMachineCommandId = 400,
        kLastMachineCommandId = 499,
        // The voices menu's items: 1 voice and on.
        kFirstVoicesCommandId = 600,
        kLastVoicesCommandId = 615,
    };

    // The thread that creates the plug-in. The first editor of the process sets up the Buzz
    // directory and the catalogue, which may ask the user in modal boxes.
    explicit AMRVEditor(AMorvane *pEffect);
    ~AMRVEditor() override;

    // The plug-in's module, given by its entry as the library is loaded: the editor's window
    // class, its windows and the dialogs' default templates belong to it.
    static void SetModuleInstance(HINSTANCE hInstance) { s_hModuleInstance = hInstance; }

    // Messages the editor's window takes from other threads and from itself.
    static constexpr UINT kRebuildMessage = WM_APP + 0x43;
    static constexpr UINT kMessageWaiting = WM_APP + 0x44;
    // Marks from other threads are applied at most this often.
    static constexpr UINT kRefreshIntervalMs = 33;
    // And each turn takes at most about this long, however many rows changed.
    static constexpr DWORD kRefreshTurnMs = 10;

    // User-interface thread. Closing ends a dialog or menu the editor is running first; a
    // close of an editor that is not open does nothing.
    bool open(void *parentWindow) override;
    void close() override;
    void idle() override;
    void setParameter(VstInt32 index, float value) override;

    // User-interface thread: a box over the main window; 0 when it could not be shown.
    virtual int ShowMessage(const char *pszText, UINT nType);
    // Whether the main window exists now, not only its handle.
    virtual bool HasWindow() const;
    // Any thread: the adapter holds a message for the user. The window takes it on its own
    // thread; with no window it waits for the next open.
    virtual void AnnounceMessage();
    // Any thread: the adapter loaded another machine, or lost its machine. The panel and the
    // command bar are rebuilt on the window's thread; nothing of the window is touched here.
    virtual void RequestRebuild();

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
    static HINSTANCE s_hModuleInstance;

protected:
    static LRESULT CALLBACK EditorWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static HINSTANCE ModuleInstance();
    static HINSTANCE DialogResourceModule();

    // The window's parts.
    bool CreateMainWindow(HWND hParent);
    bool CreateCommandBar();
    void FillMachineList();
    void CreateMachineTip();
    static bool HasMachines();
    // The catalogue entry of the list's chosen item; none for the line that says there is none.
    const MachineEntry *SelectedEntry() const;
    void UpdateMachineTip();
    // The list's own items: measured and drawn here, greyed where the DLL cannot be loaded.
    bool OnListItemMessage(UINT message, LPARAM lParam);
    void MeasureListItem(MEASUREITEMSTRUCT &item) const;
    void DrawListItem(const DRAWITEMSTRUCT &item) const;
    void SetNoMachineState();
    void UpdateCommandBar();
    void SelectLoadedMachine();
    void ShowNotice(const char *pszText);
    void ShowPendingMessages();
    void DeleteWindows();
    // Other threads reach the window through its handle only, published here.
    void Publish(HWND hWnd);
    void PostToWindow(UINT message);

    // Reloads made by someone else (user-interface thread).
    void OnRebuildRequest();
    void RebuildForMachine();

    // Messages of the window itself, its requests from other threads included.
    bool OnWindowMessage(UINT message);

    // Commands. Those that run a modal loop answer whether the window they began with is
    // still open; when it is not, the caller touches nothing of the editor.
    void OnCommand(int nId);
    void OnLoad();
    bool ShowCommandsMenu();
    void OnReset();
    bool ShowVoicesMenu();
    bool TrackMenuBelow(const CPopupMenu &menu, CWindow *pButton);
    void OnVoices(int nVoices);
    void UpdateVoicesButton();

    // The dialogs (user-interface thread). RunDialog gives the dialog's result.
    bool RunDialog(CModalDialog &dialog, int nTemplateId, INT_PTR &nResult);
    bool OnAbout();
    bool OnAttributes();
    bool OnMapField(int nIndex);
    bool IsRunningModal() const { return m_pRunningDialog || m_bMenuRunning; }
    void EndModalLoops();
    // After a modal loop: what was left for it to end is asked for again.
    void ResumeRequests();

    // The panel's parts and messages (user-interface thread).
    CWindow *CreateHeading(const char *pszText, int y);
    bool BuildRow(int nIndex, int y);
    void ApplyRefresh(int nIndex);
    void ShowRowValue(int nIndex);
    void ApplyPendingRefreshes();
    // The host's idle may come far more often than the marks are worth applying.
    void ApplyPendingRefreshesIfDue();
    bool OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnSliderMessage(WPARAM wParam, LPARAM lParam);
    void OnVerticalScroll(WPARAM wParam);
    void OnMouseWheel(WPARAM wParam);
    void ScrollTo(int nPosition);
    void ResetScroll();
    void OnRightButton(LPARAM lParam);

    RECT m_EditorRect;
    CWindow *m_pMainWnd;
    CWindow *m_pLoadButton;
    CComboBox *m_pDllList;
    CToolTip *m_pMachineTip = nullptr;
    CWindow *m_pAboutButton;
    CWindow *m_pAttributesButton;
    CWindow *m_pCommandsButton;
    CWindow *m_pResetButton;
    CWindow *m_pVoicesButton = nullptr;
    CWindow *m_pGlobalMiniLabel;
    CWindow *m_pTrackMiniLabel;
    CFont *m_pFont;
    bool m_bOpen;
    CParameterRow *m_pParameters[kMaxRows];
    int m_nParameters;
    // The row whose slider the user is dragging, which the host was told of; -1 for none.
    int m_nDraggedRow = -1;
    bool m_bPanelBuilt;
    bool m_bClosing;
    int m_nScrollPos;
    int m_nScrollMax;
    AMorvane *m_pEffect;
    CRefreshQueue m_RefreshQueue;
    // The line the panel shows when it has no rows.
    CWindow *m_pNotice;
    CWindowLife *m_pWindowLife;
    CModalDialog *m_pRunningDialog;
    bool m_bMenuRunning;
    bool m_bShowingMessage;
    std::atomic<bool> m_bRebuildRequested;
    DWORD m_nLastRefreshTick;
    int m_nNextRefreshRow;
    int m_nWheelDelta;
};
