// The dialogs of the built plug-ins, opened from their editors in our host, under the library's
// own name and under another name a user may give its file.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "DialogScript.h"
#include "EditorWindow.h"
#include "TestPaths.h"
#include "VstHost.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace
{
// The templates' control ids.
constexpr int kListId = 1002;
// The mapping test only asks whether a control with this id exists; its content isn't read.
constexpr int kChannelBoxId = 1004;

// One run of the test. When built and installed differ, SetUp copies the library to the installed
// name and TearDown deletes that copy; when they are equal, the built file itself is loaded and
// must not be deleted.
struct DialogsCase
{
    const char *name;
    const char *built;       // the plug-in as built
    const char *installed;   // the file name the host loads it under
    const char *adapterType;
};

const DialogsCase kCases[] = {
    {"Instrument", "OrvaleVst.dll", "OrvaleVst.dll", "Buzz Generator -> VST Instrument"},
    {"Effect", "MorvaneVst.dll", "MorvaneVst.dll", "Buzz FX -> VST FX"},
    {"RenamedInstrument", "OrvaleVst.dll", "Orvale Copy.dll", "Buzz Generator -> VST Instrument"},
    {"RenamedEffect", "MorvaneVst.dll", "My Effects.dll", "Buzz FX -> VST FX"},
};

class DialogsThroughHost : public ::testing::TestWithParam<DialogsCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.locked());
        // The generator and the effect are installed under the same file name, so the one test
        // body can load Attrs.dll whichever kind of plug-in it runs with.
        ASSERT_TRUE(m_buzz.add(m_buzz.generators(), "ProbeGenAttrs.dll", "Attrs.dll"));
        ASSERT_TRUE(m_buzz.add(m_buzz.effects(), "ProbeEffAttrs.dll", "Attrs.dll"));
        ASSERT_TRUE(m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n"));
        m_path = binaryPath(GetParam().installed);
        // Compared through std::string, because both fields are char pointers and a plain == would
        // compare addresses. The same test in TearDown must stay in step with this one, or the
        // built library could be deleted.
        if (std::string(GetParam().built) != GetParam().installed)
        {
            // FALSE lets the copy replace a file that an interrupted run left behind.
            ASSERT_TRUE(CopyFileA(binaryPath(GetParam().built).c_str(), m_path.c_str(), FALSE));
        }
    }

    // The host is a local of the test body and is gone by now, which matters because Windows won't
    // delete a library that is still loaded. GoogleTest also calls this when SetUp stopped early.
    void TearDown() override
    {
        if (std::string(GetParam().built) != GetParam().installed)
            DeleteFileA(m_path.c_str());
    }

    // Declared before m_buzz, so it is constructed first and destroyed last.
    BuzzSettings m_settings;
    BuzzInstall m_buzz;
    std::string m_path;
};

// Opens a dialog from the editor and lets the script read and end it; false if none opened.
template <typename Open>
bool runDialog(const char *caption, Open open, DialogScript::Script script)
{
    // The script is what ends the dialog, so it is set up before open is called; an opening call
    // that waits for the dialog to close would otherwise not come back.
    DialogScript driver(caption, std::move(script));
    std::string error;
    bool opened = open(error);
    // Called even if opening failed, and before problem() is read. Callers look at what their
    // script stored only after this function has returned.
    bool finished = driver.finish();
    EXPECT_TRUE(opened) << error;
    EXPECT_EQ(driver.problem(), "");
    return opened && finished;
}
} // namespace

TEST_P(DialogsThroughHost, EveryDialogOpensFromTheEditor)
{
    CVstHost host;
    ASSERT_TRUE(host.load(m_path)) << host.lastError();
    CEditorWindow window(host);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    ASSERT_TRUE(window.loadMachine("Attrs.dll", error)) << error;

    std::string adapterType;
    SIZE logo = {};
    ASSERT_TRUE(runDialog(
        "About...", [&](std::string &e) { return window.pressButton(CEditorWindow::kAboutId, e); },
        [&](HWND dialog) {
            // The script only collects values. It has no early return, so the click that ends the
            // dialog is sent even when something wasn't found, and the expectations come
            // afterwards.
            adapterType = listCell(GetDlgItem(dialog, kListId), 0, 1);
            HWND picture = FindWindowExA(dialog, nullptr, "Static", nullptr);
            HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
            BITMAP info = {};
            // Without a picture the size stays 0 by 0, and the two size checks fail instead of
            // reading an unset value.
            if (bitmap && GetObjectA(bitmap, sizeof(info), &info))
                logo = {info.bmWidth, info.bmHeight};
            sendClick(dialog, IDOK);
        }));
    EXPECT_EQ(adapterType, GetParam().adapterType);
    EXPECT_EQ(logo.cx, 132);
    EXPECT_EQ(logo.cy, 65);

    int rows = 0;
    ASSERT_TRUE(runDialog(
        "Attributes", [&](std::string &e) { return window.pressButton(CEditorWindow::kAttributesId, e); },
        [&](HWND dialog) {
            rows = listRows(GetDlgItem(dialog, kListId));
            sendClick(dialog, IDCANCEL);
        }));
    EXPECT_EQ(rows, 3);

    std::string caption;
    bool hasChannelBox = false;
    ASSERT_TRUE(runDialog(
        "Mapping", [&](std::string &e) { return window.rightClickMapField(0, e); },
        [&](HWND dialog) {
            // runDialog is given just "Mapping", so the full title, with the parameter's name in
            // it, is read here.
            char text[128] = {};
            GetWindowTextA(dialog, text, sizeof(text));
            caption = text;
            hasChannelBox = GetDlgItem(dialog, kChannelBoxId) != nullptr;
            sendClick(dialog, IDCANCEL);
        }));
    // The name stands between two apostrophes on each side, not between double quotes.
    EXPECT_EQ(caption, "Mapping ''Volume''");
    EXPECT_TRUE(hasChannelBox);
    window.close();
}

// The name field becomes part of the test's name, so it may hold only letters, digits and
// underscores and must differ from case to case.
INSTANTIATE_TEST_SUITE_P(Deliverables, DialogsThroughHost, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DialogsCase> &info) {
                             return std::string(info.param.name);
                         });
