#include "AMRVEditor.h"

#include "CModalDialog.h"

#include "AMorvane.h"
#include "BuzzPath.h"
#include "BuzzPathSettings.h"
#include "CMachineDatabase.h"
#include "CWindow.h"
#include "Deliverable.h"

#include <new>

CMachineDatabase *AMRVEditor::s_pDatabase = nullptr;
int AMRVEditor::s_nInstances = 0;
int AMRVEditor::s_nWindowClassUsers = 0;
HINSTANCE AMRVEditor::s_hModuleInstance = nullptr;

namespace
{
void setUpCatalogue()
{
    AMRVEditor::s_pDatabase = new (std::nothrow) CMachineDatabase();
    ResolveBuzzPath();
    // The catalogue adds the deliverable's gear folder itself.
    if (AMRVEditor::s_pDatabase)
        AMRVEditor::s_pDatabase->Scan(g_szBuzzPath);
}
} // namespace

AMRVEditor::AMRVEditor(AMorvane *pEffect)
    : AEffGUIEditor(pEffect), m_EditorRect{0, 0, kWidth, kHeight}, m_pMainWnd(nullptr), m_pLoadButton(nullptr),
      m_pDllList(nullptr), m_pAboutButton(nullptr), m_pAttributesButton(nullptr), m_pCommandsButton(nullptr),
      m_pResetButton(nullptr), m_pGlobalMiniLabel(nullptr), m_pTrackMiniLabel(nullptr), m_pFont(nullptr),
      m_bOpen(false), m_pParameters(), m_nParameters(0), m_bPanelBuilt(false), m_bClosing(false), m_nScrollPos(0),
      m_nScrollMax(0), m_pEffect(pEffect), m_pNotice(nullptr), m_pWindowLife(nullptr), m_pRunningDialog(nullptr),
      m_bMenuRunning(false), m_bShowingMessage(false), m_bRebuildRequested(false), m_nLastRefreshTick(0), m_nNextRefreshRow(0),
      m_nWheelDelta(0)
{
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<int16_t>(m_EditorRect.bottom);
    rect.right = static_cast<int16_t>(m_EditorRect.right);
    if (m_pEffect)
        m_pEffect->setEditorBackPointer(this);
    // A library renamed by its user is not found by name; its templates are still its own.
    CModalDialog::SetDefaultResourceModule(ModuleInstance());
    if (!s_pDatabase && s_nInstances == 0)
        setUpCatalogue();
    ++s_nInstances;
}

AMRVEditor::~AMRVEditor()
{
    close();
    if (--s_nInstances == 0)
    {
        delete s_pDatabase;
        s_pDatabase = nullptr;
    }
}

// The host's idle work is the deferred update, and the rows marked by other threads when the
// host idles more often than the refresh timer ticks; nothing is drawn by us. Changes handed to
// an audio thread that stopped are applied here.
void AMRVEditor::idle()
{
    m_pEffect->serviceIdleMachine();
    ApplyPendingRefreshesIfDue();
    if (!updateRequested)
        return;
    updateRequested = false;
    update();
}

// The panel hears of parameter changes through RefreshParameter instead.
void AMRVEditor::setParameter(VstInt32 index, float value) {}

HWND AMRVEditor::GetMainWindow() const
{
    return m_pMainWnd ? m_pMainWnd->GetHandle() : nullptr;
}

// Linked into a program instead of a library (the tests), the module is the program.
HINSTANCE AMRVEditor::ModuleInstance()
{
    return s_hModuleInstance ? s_hModuleInstance : GetModuleHandleA(nullptr);
}

// The templates live in the deliverable's own library, found by its name; renamed, it is not.
HINSTANCE AMRVEditor::DialogResourceModule()
{
    // Null lets the dialog take the window-object layer's default module.
    return GetModuleHandleA(deliverable::kModuleName);
}
