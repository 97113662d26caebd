// DLLs of the Gear folder that the plug-in cannot load: listed greyed, the reason as the list's
// tip while one is chosen, and Load on one says why and leaves the loaded machine alone.
#include "CMachineDatabase.h"
#include "DialogDriver.h"
#include "EditorTestSupport.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

namespace
{
// Puts one loadable machine and three refused DLLs in the Gear folder and checks how the editor
// treats the refused ones: drawn grey, explained by the list's tooltip when chosen, and answered
// with a message box when loaded. The fixture builds the folder and the editor together in
// openWithRefused, which each test must call first because the other helpers use that instance.
// Those helpers act as the user and Windows would, choosing items, requesting an item's drawing
// and reading the tooltip. The reasons expected depend on whether the tests are built for the
// instrument or the effect.
const char *otherKindMachine()
{
    return kInstrument ? "EffectAmongGenerators.dll" : "GeneratorAmongEffects.dll";
}

std::string otherKindReason(const char *name)
{
    return std::string(name) + (kInstrument ? " is a Buzz effect: load it in Morvane VST"
                                            : " is a Buzz generator: load it in Orvale VST");
}

class RefusedMachines : public EditorTest
{
protected:
    bool openWithRefused()
    {
        // The three refused files fail for different reasons: a library that is missing, a machine
        // of the other kind, and a file that is no module.
        if (!makeCatalogue({{probeMachine("Mono"), "Good.dll"},
                            {"NeedsMfc42.dll", "Old.dll"},
                            {otherKindMachine(), "Other.dll"},
                            {"NotAModule.dll", "ReadMe.dll"}}))
            return false;
        m_pInstance.reset(new EditorInstance());
        return m_pInstance->open();
    }

    HWND list() const { return m_pInstance->control(AMRVEditor::kDllListId); }

    int indexOf(const char *name) const
    {
        // Starting from -1 searches the whole list for the full name, ignoring case. The list is
        // sorted, so positions are looked up and not assumed; a name that is not there gives
        // CB_ERR.
        return (int)SendMessageA(list(), CB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(name));
    }

    // As a user picks an item: the selection, and the list's notification to its parent.
    void choose(const char *name)
    {
        // CB_SETCURSEL sends no CBN_SELCHANGE of its own, hence the second message. The selection
        // is set first so that a handler reading it finds the new item.
        SendMessageA(list(), CB_SETCURSEL, indexOf(name), 0);
        SendMessageA(m_pInstance->mainWindow(), WM_COMMAND, MAKEWPARAM(AMRVEditor::kDllListId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list()));
    }

    // The darkest channel of what the editor draws for the item: black text shows near 0, greyed
    // text no darker than the system's grey.
    int darkestOfItem(const char *name) const
    {
        const int index = indexOf(name);
        const RECT place = {0, 0, 300, 16};
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        // Made to match the screen and not the memory context, which starts with a monochrome
        // bitmap and would lose the greys.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, place.right, place.bottom);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        // The item state stays zero, neither selected nor focused, so highlight colours do not
        // enter the measurement.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = AMRVEditor::kDllListId;
        item.itemID = (UINT)index;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = list();
        item.hDC = memory;
        item.rcItem = place;
        item.itemData = (ULONG_PTR)SendMessageA(list(), CB_GETITEMDATA, index, 0);
        // An owner-drawn control has its parent draw the items, so the request goes to the main
        // window and lands in the memory bitmap.
        SendMessageA(m_pInstance->mainWindow(), WM_DRAWITEM, AMRVEditor::kDllListId, reinterpret_cast<LPARAM>(&item));
        // White is the starting point: if nothing darker is drawn, the answer stays 255.
        int darkest = 255;
        for (int y = 0; y < place.bottom; ++y)
            for (int x = 0; x < place.right; ++x)
            {
                const COLORREF pixel = GetPixel(memory, x, y);
                darkest = std::min({darkest, (int)GetRValue(pixel), (int)GetGValue(pixel), (int)GetBValue(pixel)});
            }
        // A bitmap cannot be deleted while a context holds it, so the earlier one is put back
        // first. The screen's context was borrowed and is released, not deleted.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return darkest;
    }

    // What the list's tooltip holds for it.
    std::string tipText() const
    {
        TipSearch search = {list(), "", false};
        // A tooltip is a top-level window of the thread that made it, so searching the children of
        // the editor would miss it.
        EnumThreadWindows(GetCurrentThreadId(), findTip, reinterpret_cast<LPARAM>(&search));
        // A missing tooltip gets a text of its own, so it cannot pass for a tip that is empty.
        return search.found ? search.text : "(no tooltip for the list)";
    }

    struct TipSearch
    {
        HWND list;
        std::string text;
        bool found;
    };

    // Returning TRUE goes on to the next window. FALSE ends the search at the first tooltip that
    // knows the list.
    static BOOL CALLBACK findTip(HWND window, LPARAM context)
    {
        TipSearch &search = *reinterpret_cast<TipSearch *>(context);
        char name[64] = {};
        GetClassNameA(window, name, sizeof(name));
        if (lstrcmpiA(name, TOOLTIPS_CLASSA) != 0)
            return TRUE;
        char text[2048] = {};
        TOOLINFOA tool = {};
        // The size of the older structure, which common controls accept with or without the
        // version 6 manifest.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        // A tool is identified by its owner window and id together: here the list's parent and the
        // list's own handle.
        tool.hwnd = GetParent(search.list);
        tool.uId = reinterpret_cast<UINT_PTR>(search.list);
        tool.lpszText = text;
        if (!SendMessageA(window, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)))
            return TRUE;
        // The query may have replaced the pointer, so it is aimed at the buffer again before the
        // text is fetched.
        tool.lpszText = text;
        SendMessageA(window, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
        search.text = text;
        search.found = true;
        return FALSE;
    }

    // Made once the catalogue is: the first editor would make one of its own.
    std::unique_ptr<EditorInstance> m_pInstance;
};
} // namespace

TEST_F(RefusedMachines, AreListedGreyedBesideTheMachines)
{
    ASSERT_TRUE(openWithRefused());
    EXPECT_NE(GetWindowLongA(list(), GWL_STYLE) & CBS_OWNERDRAWFIXED, 0);
    EXPECT_EQ(listItems(list()), (std::vector<std::string>{"Good.dll", "Old.dll", "Other.dll", "ReadMe.dll"}));
    // The grey's darkest channel, to compare with the darkest one drawn. If it is 109, Good.dll
    // must go below 54 and a refused name must stay at 93 or above; the 16 leaves room for
    // smoothed text edges.
    const int grey = std::min({GetRValue(GetSysColor(COLOR_GRAYTEXT)), GetGValue(GetSysColor(COLOR_GRAYTEXT)),
                               GetBValue(GetSysColor(COLOR_GRAYTEXT))});
    EXPECT_LT(darkestOfItem("Good.dll"), grey / 2) << "a machine it loads is drawn in the window's text colour";
    for (const char *refused : {"Old.dll", "Other.dll", "ReadMe.dll"})
    {
        const int darkest = darkestOfItem(refused);
        EXPECT_GE(darkest, grey - 16) << refused;
        EXPECT_LT(darkest, 255) << refused << ": its name is drawn";
    }
    writeScreenshot(m_pInstance->mainWindow(), "editor-refused-machines");
    m_pInstance->close();
}

TEST_F(RefusedMachines, TheChosenOnesReasonIsTheListsTip)
{
    ASSERT_TRUE(openWithRefused());
    EXPECT_EQ(tipText(), "") << "the first item, a machine it loads, has no tip";
    const std::pair<const char *, std::string> cases[] = {
        {"Old.dll", "Old.dll needs MFC42.DLL, which is neither beside it"},
        {"Other.dll", otherKindReason("Other.dll")},
        {"ReadMe.dll", "ReadMe.dll is not a DLL: it is no Windows module at all"},
        {"Good.dll", ""},
    };
    // Good.dll comes last, so the tip left by a refused DLL has to be cleared again.
    for (const auto &test : cases)
    {
        choose(test.first);
        const std::string tip = tipText();
        // Only the beginning is compared, so the rest of a longer reason may vary. For Good.dll
        // the expected beginning is empty and matches anything; the next check is what demands no
        // tip.
        EXPECT_EQ(tip.substr(0, test.second.size()), test.second) << test.first;
        EXPECT_EQ(tip.empty(), test.second.empty()) << tip;
        if (std::string(test.first) == "Old.dll")
            writeScreenshot(m_pInstance->mainWindow(), "editor-refused-machine-chosen");
    }
    m_pInstance->close();
}

TEST_F(RefusedMachines, LoadOnOneSaysWhyAndKeepsTheMachineThere)
{
    ASSERT_TRUE(openWithRefused());
    // Loaded once before the loop, so the same machine has to survive all three refusals.
    ASSERT_TRUE(loadFromList(*m_pInstance, "Good.dll"));
    ASSERT_TRUE(m_pInstance->plugin()->isRunning());
    for (const char *refused : {"Old.dll", "Other.dll", "ReadMe.dll"})
    {
        SCOPED_TRACE(refused);
        // A new driver for each DLL, so its record starts empty and must hold exactly one box.
        DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}});
        ASSERT_TRUE(loadFromList(*m_pInstance, refused));
        pumpMessagesFor(200);
        driver.finish();
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].szCaption, "Quarnel");
        const MachineEntry *entry = AMRVEditor::s_pDatabase->GetEntry(AMRVEditor::s_pDatabase->FindByFileName(refused));
        ASSERT_NE(entry, nullptr);
        // The box must show the database's reason in full, unlike the tip test, which compares
        // only the beginning.
        EXPECT_EQ(driver.seen()[0].szText, entry->szReason);
        EXPECT_TRUE(m_pInstance->plugin()->isRunning());
        EXPECT_STREQ(m_pInstance->plugin()->getDllName(), "Good.dll");
        EXPECT_TRUE(IsWindowEnabled(m_pInstance->control(AMRVEditor::kResetId))) << "the panel stays";
    }
    // GetModuleHandle finds only modules already in the process and loads nothing, so null shows
    // that the attempt did not leave Old.dll mapped.
    EXPECT_EQ(GetModuleHandleA("Old.dll"), nullptr);
    m_pInstance->close();
}
