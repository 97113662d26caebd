// Opening and closing the editor's window: the main window and the command bar.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CComboBox.h"
#include "CFont.h"
#include "CMachineDatabase.h"
#include "CToolTip.h"
#include "CWindow.h"
#include "CWindowLife.h"
#include "WindowClass.h"

#include <cstdio>
#include <new>

namespace
{
constexpr const char *kWindowClassName = "MorvaneWindowClass";
constexpr const char *kChooseMachineNotice = "Choose a machine and press Load";
constexpr UINT_PTR kRefreshTimerId = 1;
constexpr RECT kNoticeRect = {0, 48, 480, 72};
constexpr DWORD kNoticeStyle = WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_ENDELLIPSIS;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE;
// Owner-drawn, so that the DLLs the plug-in cannot load show greyed.
constexpr DWORD kListStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED;

struct ControlSpec
{
    const char *pszClass;
    const char *pszText;
    DWORD dwStyle;
    RECT rect;
    int nId;
};

// In creation order. The list's height is the height with the list dropped down. Attributes
// and Commands are wider than the 64 pixels of Load and About: their texts would run into
// their frames.
const ControlSpec kCommandBar[] = {
    {"BUTTON", "Load", kButtonStyle, {416, 0, 480, 20}, AMRVEditor::kLoadId},
    {"COMBOBOX", nullptr, kListStyle, {0, 0, 416, 128}, AMRVEditor::kDllListId},
    {"BUTTON", "About", kButtonStyle, {416, 20, 480, 40}, AMRVEditor::kAboutId},
    {"BUTTON", "Attributes", kButtonStyle, {0, 20, 80, 40}, AMRVEditor::kAttributesId},
    {"BUTTON", "Commands", kButtonStyle, {80, 20, 160, 40}, AMRVEditor::kCommandsId},
    {"BUTTON", "Reset Parameters", kButtonStyle, {160, 20, 288, 40}, AMRVEditor::kResetId},
    {"BUTTON", "Voices: 1", kButtonStyle, {288, 20, 368, 40}, AMRVEditor::kVoicesId},
};
} // namespace

bool AMRVEditor::open(void *parentWindow)
{
    HWND parent = static_cast<HWND>(parentWindow);
    if (!parent)
        return false;
    close();
    // What waited while the editor was closed becomes its pending message, shown below.
    if (m_pEffect)
        m_pEffect->serviceIdleMachine();
    AEffGUIEditor::open(parentWindow);
    if (s_nWindowClassUsers == 0)
        RegisterWindowClass({kWindowClassName, EditorWndProc, ModuleInstance(), GetSysColorBrush(COLOR_BTNFACE)});
    // Every open editor has a font of its own; without one the controls keep the system font.
    m_pFont = new (std::nothrow) CFont();
    if (m_pFont)
        m_pFont->CreatePointFont("Tahoma", 8);
    ++s_nWindowClassUsers;
    m_bOpen = true;
    m_bClosing = false;
    m_pWindowLife = CWindowLife::Begin();
    if (!m_pWindowLife || !CreateMainWindow(parent) || !CreateCommandBar())
    {
        close();
        return false;
    }
    FillMachineList();
    // Whatever a reload asked for before the window existed is built now.
    m_bRebuildRequested.store(false);
    SetNoMachineState();
    RebuildForMachine();
    SetTimer(GetMainWindow(), kRefreshTimerId, kRefreshIntervalMs, nullptr);
    // Shown once the host's open has returned, from the window's own messages.
    AnnounceMessage();
    return true;
}

bool AMRVEditor::CreateMainWindow(HWND hParent)
{
    m_pMainWnd = new (std::nothrow) CWindow();
    if (!m_pMainWnd)
        return false;
    m_nScrollPos = 0;
    WindowSpec spec = {kWindowClassName, "Window", WS_CHILD | WS_VISIBLE | WS_VSCROLL, m_EditorRect, hParent, 0,
                       ModuleInstance(), nullptr};
    if (!m_pMainWnd->Create(spec))
        return false;
    SetWindowLongPtrA(m_pMainWnd->GetHandle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Publish(m_pMainWnd->GetHandle());
    return true;
}

bool AMRVEditor::CreateCommandBar()
{
    m_pLoadButton = new (std::nothrow) CWindow();
    m_pDllList = new (std::nothrow) CComboBox();
    m_pAboutButton = new (std::nothrow) CWindow();
    m_pAttributesButton = new (std::nothrow) CWindow();
    m_pCommandsButton = new (std::nothrow) CWindow();
    m_pResetButton = new (std::nothrow) CWindow();
    m_pVoicesButton = new (std::nothrow) CWindow();
    CWindow *controls[] = {m_pLoadButton,       m_pDllList,        m_pAboutButton, m_pAttributesButton,
                           m_pCommandsButton, m_pResetButton, m_pVoicesButton};
    int index = 0;
    for (const ControlSpec &control : kCommandBar)
    {
        CWindow *window = controls[index++];
        WindowSpec spec = {control.pszClass, control.pszText, control.dwStyle, control.rect,
                           m_pMainWnd->GetHandle(), control.nId, ModuleInstance(), nullptr};
        if (!window || !window->Create(spec))
            return false;
        window->SetFont(m_pFont);
    }
    CreateMachineTip();
    return true;
}

void AMRVEditor::SetNoMachineState()
{
    m_pLoadButton->Enable(HasMachines());
    m_pAttributesButton->Enable(false);
    m_pCommandsButton->Enable(false);
    m_pResetButton->Enable(false);
    UpdateVoicesButton();
    ResetScroll();
    ShowNotice(kChooseMachineNotice);
}

// One line where the rows would be; a null text takes it away.
void AMRVEditor::ShowNotice(const char *pszText)
{
    delete m_pNotice;
    m_pNotice = nullptr;
    if (!pszText || !m_pMainWnd)
        return;
    m_pNotice = new (std::nothrow) CWindow();
    WindowSpec spec = {"STATIC", pszText, kNoticeStyle, kNoticeRect, m_pMainWnd->GetHandle(), 0, ModuleInstance(),
                       nullptr};
    if (m_pNotice && m_pNotice->Create(spec))
        m_pNotice->SetFont(m_pFont);
}

void AMRVEditor::UpdateCommandBar()
{
    if (!m_pMainWnd || !m_pEffect)
        return;
    const CMachineInfo *info = m_pEffect->getMachineInfo();
    m_pAttributesButton->Enable(info && info->numAttributes > 0);
    m_pCommandsButton->Enable(info && info->Commands && info->Commands[0] != 0);
    m_pResetButton->Enable(true);
    UpdateVoicesButton();
}

// Machines that cannot play notes on several tracks leave the button disabled.
void AMRVEditor::UpdateVoicesButton()
{
    if (!m_pVoicesButton || !m_pEffect)
        return;
    char text[32];
    std::snprintf(text, sizeof(text), "Voices: %d", m_pEffect->getVoices());
    m_pVoicesButton->SetText(text);
    m_pVoicesButton->Enable(m_pEffect->isLoaded() && m_pEffect->getMaxVoices() > 1);
}

void AMRVEditor::SelectLoadedMachine()
{
    // CB_ERR deselects, which is what no match should show.
    m_pDllList->SetCurSel(m_pDllList->FindString(m_pEffect->getDllName()));
}

void AMRVEditor::close()
{
    if (!m_bOpen)
        return;
    m_bClosing = true;
    EndModalLoops();
    m_pRunningDialog = nullptr;
    m_bMenuRunning = false;
    if (m_pWindowLife)
        m_pWindowLife->End();
    if (m_pWindowLife)
        m_pWindowLife->Release();
    m_pWindowLife = nullptr;
    m_bShowingMessage = false;
    Publish(nullptr);
    DestroyPanel();
    ShowNotice(nullptr);
    DeleteWindows();
    if (--s_nWindowClassUsers == 0)
        UnregisterWindowClass(kWindowClassName, ModuleInstance());
    m_bOpen = false;
    AEffGUIEditor::close();
}

// The main window takes its children with it; their objects then own nothing.
void AMRVEditor::DeleteWindows()
{
    delete m_pMachineTip;
    m_pMachineTip = nullptr;
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    delete m_pFont;
    m_pFont = nullptr;
    CWindow **controls[] = {&m_pLoadButton, &m_pAboutButton, &m_pAttributesButton,
                            &m_pCommandsButton, &m_pResetButton, &m_pVoicesButton};
    for (CWindow **control : controls)
    {
        delete *control;
        *control = nullptr;
    }
    delete m_pDllList;
    m_pDllList = nullptr;
}
