// A host that closes the editor and the plug-in from its own messages (a timer, a menu) while
// one of the editor's dialogs or its commands menu runs: the dialog ends, nothing of the gone
// editor is touched when its loop returns, and the host goes on with a new instance.
#include "MachineThroughEditor.h"

#include <functional>

namespace
{
constexpr UINT kCloseAfterMs = 150;

struct ModalCase
{
    const char *name;
    const char *machine;  // installed as Machine.dll
    std::function<bool(CEditorWindow &, std::string &)> open;
    bool instrumentOnly = false;  // the effect has no such loop
};

std::string built(const DeliverableCase &deliverable, const char *family, const char *shape)
{
    return std::string(family) + (deliverable.isInstrument ? "Gen" : "Eff") + shape + ".dll";
}

const ModalCase kModals[] = {
    {"About", "Attrs", [](CEditorWindow &w, std::string &e) { return w.pressButton(CEditorWindow::kAboutId, e); }},
    {"Attributes", "Attrs",
     [](CEditorWindow &w, std::string &e) { return w.pressButton(CEditorWindow::kAttributesId, e); }},
    {"Mapping", "Attrs", [](CEditorWindow &w, std::string &e) { return w.rightClickMapField(0, e); }},
    {"CommandsMenu", "Slash",
     [](CEditorWindow &w, std::string &e) { return w.pressButton(CEditorWindow::kCommandsId, e); }},
    {"VoicesMenu", "Poly", [](CEditorWindow &w, std::string &e) { return w.pressButton(CEditorWindow::kVoicesId, e); },
     true},
    // Machines that count ticks and that keep data of their own, under a dialog of ours.
    {"About over a tick counter", "Length",
     [](CEditorWindow &w, std::string &e) { return w.pressButton(CEditorWindow::kAboutId, e); }},
    {"About over a data keeper", "Keeps",
     [](CEditorWindow &w, std::string &e) { return w.pressButton(CEditorWindow::kAboutId, e); }},
};

// What the host's timer closes: the one instance under test.
EditedPlugin *s_pClosing = nullptr;
bool s_bKeepWindow = false;
bool s_bClosed = false;
bool s_bOutlived = false;

void CALLBACK closeFromTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    if (!s_pClosing)
        return;
    // effEditClose, then effClose: what a host does when the user closes the plug-in. Some
    // hosts destroy their window with it, some keep it for the next plug-in.
    if (s_bKeepWindow)
        s_pClosing->host.dispatch(effEditClose);
    else
        s_pClosing->window.close();
    s_pClosing->host.unload();
    s_bClosed = true;
}

BOOL CALLBACK endDialog(HWND window, LPARAM)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(window))
    {
        s_bOutlived = true;
        EndDialog(window, IDCANCEL);
    }
    return TRUE;
}

// Ends whatever modal loop outlived its plug-in, so that a failing run ends.
void CALLBACK endLeftovers(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EnumThreadWindows(GetCurrentThreadId(), endDialog, 0);
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof(thread);
    if (GetGUIThreadInfo(GetCurrentThreadId(), &thread) && (thread.flags & GUI_INMENUMODE))
    {
        s_bOutlived = true;
        EndMenu();
    }
}
class ClosedUnderDialog : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        ASSERT_TRUE(m_buzz.add(GetParam(), built(GetParam(), "Probe", "Attrs").c_str(), "Attrs.dll"));
        ASSERT_TRUE(m_buzz.add(GetParam(), built(GetParam(), "Commands", "Slash").c_str(), "Slash.dll"));
        ASSERT_TRUE(m_buzz.add(GetParam(), built(GetParam(), "PolyTracks", "").c_str(), "Poly.dll"));
        ASSERT_TRUE(m_buzz.add(GetParam(), built(GetParam(), "TickLength", "").c_str(), "Length.dll"));
        ASSERT_TRUE(m_buzz.add(GetParam(), built(GetParam(), "OwnDataKeeps", "").c_str(), "Keeps.dll"));
        // The host keeps the library loaded after effClose, as hosts do while a call returns.
        m_hPinned = LoadLibraryA(binaryPath(GetParam().dllName).c_str());
        ASSERT_NE(m_hPinned, nullptr);
    }

    void TearDown() override
    {
        s_pClosing = nullptr;
        if (m_hPinned)
            FreeLibrary(m_hPinned);
    }

    TestBuzz m_buzz;
    HMODULE m_hPinned = nullptr;
};
} // namespace

TEST_P(ClosedUnderDialog, TheDialogEndsAndTheHostGoesOn)
{
    for (bool keepWindow : {false, true})
        for (const ModalCase &modal : kModals)
        {
            if (modal.instrumentOnly && !GetParam().isInstrument)
                continue;
            SCOPED_TRACE(std::string(modal.name) + (keepWindow ? ", the host keeps its window" : ""));
            std::vector<std::string> messages;
            std::string error;
            EditedPlugin plugin(GetParam());
            ASSERT_TRUE(plugin.openWith(std::string(modal.machine) + ".dll", messages, error)) << error;
            s_pClosing = &plugin;
            s_bKeepWindow = keepWindow;
            s_bClosed = s_bOutlived = false;
            SetTimer(nullptr, 0, kCloseAfterMs, closeFromTimer);
            UINT_PTR leftovers = SetTimer(nullptr, 0, kCloseAfterMs + 2000, endLeftovers);
            modal.open(plugin.window, error);
            KillTimer(nullptr, leftovers);
            s_pClosing = nullptr;
            EXPECT_TRUE(s_bClosed) << "the modal loop ended before the host closed the plug-in";
            EXPECT_FALSE(s_bOutlived) << "the dialog outlived its plug-in";

            // A new instance of the same library works as the first did.
            EditedPlugin next(GetParam());
            ASSERT_TRUE(next.openWith("Attrs.dll", messages, error)) << error;
            EXPECT_TRUE(
                next.runDialog(CEditorWindow::kAboutId, "About", [](HWND dialog) { sendClick(dialog, IDOK); }));
            next.window.close();
        }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, ClosedUnderDialog, ::testing::Values(kInstrument, kEffect), deliverableName);
