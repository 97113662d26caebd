// The 64-bit instrument's editor in a 64-bit host: the 32-bit plug-in's editor appears in the
// host's window at the size it asked for, a slider moved in it reaches the host, and the
// dialogs it opens can be used and closed.
#include "BridgeTestSupport.h"
#include "DialogScript.h"
#include "EditorWindow.h"

#include <gtest/gtest.h>

namespace
{
// Counts the automation records of one parameter and leaves the last reported value in `value`,
// which stays untouched when there are none.
size_t automationOf(const CVstHost &host, int index, float &value)
{
    size_t count = 0;
    for (const HostCallbackRecord &record : host.callbacks())
        if (record.opcode == audioMasterAutomate && record.index == index)
        {
            ++count;
            value = record.opt;
        }
    return count;
}
}  // namespace

// Each test starts with the editor open and DemoSynth.dll loaded through it. The window is built
// from the host, so it is declared after it and destroyed before it.
class BridgeEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        ASSERT_TRUE(m_host.load(binaryPath("OrvaleVst64.dll"))) << m_host.lastError();
        std::string error;
        ASSERT_TRUE(m_window.open(error)) << error;
        ASSERT_TRUE(m_window.loadMachine("DemoSynth.dll", error)) << error;
    }

    // GoogleTest runs this even when an ASSERT in SetUp stopped early, so close() and unload() can
    // be reached without a completed open() or load(). The window goes first because it works on
    // the host's plug-in.
    void TearDown() override
    {
        m_window.close();
        m_host.unload();
    }

    BridgeBuzz m_buzz;
    CVstHost m_host;
    CEditorWindow m_window{m_host};
};

TEST_F(BridgeEditor, TheEditorIsShownInTheHostsWindowAtItsSize)
{
    HWND editor = m_window.editor();
    ASSERT_NE(editor, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(editor, &process);
    EXPECT_NE(process, GetCurrentProcessId()) << "the editor must be the server's";
    ERect *rect = nullptr;
    ASSERT_NE(m_host.dispatch(effEditGetRect, 0, 0, &rect), 0);
    ASSERT_NE(rect, nullptr);
    RECT shown = {};
    GetWindowRect(m_window.holder(), &shown);
    // GetWindowRect answers in screen coordinates, so the frame's client origin has to be
    // converted before the two can be compared.
    POINT corner = {0, 0};
    ClientToScreen(m_window.frame(), &corner);
    EXPECT_EQ(shown.left, corner.x);
    EXPECT_EQ(shown.top, corner.y);
    EXPECT_EQ(shown.right - shown.left, rect->right - rect->left);
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(m_host.effect()->numParams, 6) << "the machine loaded in the editor shows on this side";
}

TEST_F(BridgeEditor, ASliderMovedInItReachesTheHost)
{
    std::string error;
    float before = 0.0f;
    // Loading may already have reported automation, so the move is proved by a rising count and
    // not by the mere presence of a record.
    const size_t earlier = automationOf(m_host, 3, before);
    ASSERT_TRUE(m_window.moveSlider(3, 60, error)) << error;
    // Starts outside the range of a parameter, so a value never filled in cannot pass the checks
    // below.
    float value = -1.0f;
    ASSERT_GT(automationOf(m_host, 3, value), earlier) << "the host was not told of the move";
    EXPECT_FLOAT_EQ(m_host.effect()->getParameter(m_host.effect(), 3), value);
    EXPECT_GT(value, 0.0f);
    EXPECT_LT(value, 1.0f);
}

TEST_F(BridgeEditor, ItsDialogsCanBeUsed)
{
    // The dialog belongs to the thread that owns the editor window, which is in another process,
    // so the script is given that thread to watch. It is set up before the button is pressed, and
    // `caption` is compared only after finish() has returned.
    const DWORD serverThread = GetWindowThreadProcessId(m_window.editor(), nullptr);
    std::string caption;
    DialogScript about(serverThread, "About", [&](HWND dialog) {
        char text[128] = {};
        GetWindowTextA(dialog, text, sizeof(text));
        caption = text;
        sendClick(dialog, IDOK);
    });
    std::string error;
    ASSERT_TRUE(m_window.pressButton(CEditorWindow::kAboutId, error)) << error;
    EXPECT_TRUE(about.finish()) << about.problem();
    EXPECT_EQ(caption, "About...");

    // The editor still answers after its dialog, and so does the plug-in.
    ASSERT_TRUE(m_window.moveSlider(0, 0, error)) << error;
    EXPECT_EQ(m_host.queryString(effGetParamName, 0), "Wave");
}
