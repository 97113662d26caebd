// The Commands menu: its items from the machine's Commands text, and running a command.
#include "EditorTestSupport.h"

#include "../fixtures/probe/ProbeShared.h"
#include "CommandLines.h"

#include <atomic>
#include <thread>

namespace
{
// A copy of what the menu showed, taken while it is up, so that the tests can compare it after the
// menu has closed.
struct SeenItem
{
    UINT id;
    std::string text;
    bool grayed;
    bool submenu;
};

// Watches for the popup menu from a second thread, records its items, then closes it by
// keyboard: either cancels it or moves down to an item and chooses it.
class MenuDriver
{
public:
    // The thread starts inside the initialiser list. Members are initialised in the order of their
    // declaration, so m_thread has to stay the last one: run() uses items, found, m_nChoose and
    // m_bStop at once.
    explicit MenuDriver(int choose) : m_nChoose(choose), m_thread([this] { run(); }) {}
    // The flag ends the wait for a menu that never came, so the join does not have to sit out the
    // full five seconds. Destroying a std::thread that is still joinable would end the program.
    ~MenuDriver()
    {
        m_bStop = true;
        m_thread.join();
    }
    // Filled by the thread before it sets found. A reader that has seen found as true therefore
    // sees the complete list without a lock.
    std::vector<SeenItem> items;
    std::atomic<bool> found{false};

private:
    void run()
    {
        HWND menuWindow = nullptr;
        // Polls every 10 ms for about five seconds at most, and gives up earlier when the
        // destructor sets m_bStop.
        for (int waited = 0; waited < 5000 && !m_bStop && !menuWindow; waited += 10)
        {
            Sleep(10);
            // "#32768" is the window class Windows uses for menus. A window of that class may
            // exist while hidden, so only a visible one counts.
            HWND candidate = FindWindowA("#32768", nullptr);
            menuWindow = candidate && IsWindowVisible(candidate) ? candidate : nullptr;
        }
        if (!menuWindow)
            return;
        // The menu's window answers MN_GETHMENU with the handle of the menu it displays. The items
        // must be recorded before the keys below are posted, since those close the menu.
        record(reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0)));
        found = true;
        // The first Down selects the first item, so item n takes n + 1 presses: choosing 2 posts
        // three. With -1 the loop does not run and only the Escape below is posted. Posting leaves
        // the keys in the queue for the menu's own loop to fetch.
        for (int i = 0; i <= m_nChoose; ++i)
            PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(menuWindow, WM_KEYDOWN, m_nChoose < 0 ? VK_ESCAPE : VK_RETURN, 0);
    }
    void record(HMENU menu)
    {
        // A null menu gives no items, so the failure shows up as a wrong count in the test.
        int count = menu ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < count; ++i)
        {
            char text[256] = {};
            MENUITEMINFOA info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_SUBMENU;
            info.dwTypeData = text;
            // The size counts the terminating null, so at most 255 characters of an item's text
            // are read back.
            info.cch = sizeof(text);
            if (GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info))
                items.push_back({info.wID, text, (info.fState & MFS_GRAYED) != 0, info.hSubMenu != nullptr});
        }
    }

    // Zero-based position of the item to choose; negative to cancel the menu.
    int m_nChoose;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// Opens the menu with a button's command (Commands unless said); returns when the menu has
// closed.
std::vector<SeenItem> showMenu(EditorInstance &instance, int choose, bool &found, int button = AMRVEditor::kCommandsId)
{
    // The driver has to be running before the command is sent: SendMessageA does not return while
    // the menu is up, and the driver's keys are what close it.
    MenuDriver driver(choose);
    SendMessageA(instance.mainWindow(), WM_COMMAND, static_cast<WPARAM>(button), 0);
    // Handles whatever the menu left in the queue, so that a choice has taken effect before the
    // caller looks at it.
    pumpMessages();
    found = driver.found;
    return driver.items;
}

// Reads the probe's log from the start and keeps overwriting the answer, so the latest command of
// that machine wins. It gives -1 when there is no such entry or the log's functions cannot be
// found.
int lastProbeCommand(int machine)
{
    HMODULE log = GetModuleHandleA("ProbeLog.dll");
    auto count = reinterpret_cast<ProbeLogCountProc>(reinterpret_cast<void *>(GetProcAddress(log, "ProbeLogCount")));
    auto at = reinterpret_cast<ProbeLogAtProc>(reinterpret_cast<void *>(GetProcAddress(log, "ProbeLogAt")));
    int last = -1;
    for (int i = 0; count && at && i < count(); ++i)
        if (at(i)->machine == machine && at(i)->method == probe::EvCommand)
            last = at(i)->args[0];
    return last;
}

// The machine file to install and the items its menu should show, from top to bottom.
struct MenuCase
{
    const char *name;
    std::string dll;
    std::vector<SeenItem> expected;
};
} // namespace

TEST_F(EditorTest, TheCommandsMenuHasOneItemPerLine)
{
    // The ids are 400 plus the line's index, and empty or disabled lines use up a number too. In
    // the second case the closing newline starts a fourth, empty line, which becomes item 403.
    const std::vector<MenuCase> cases = {
        {"three lines", probeMachine("Mono"),
         {{400, "Toggle silence", false, false}, {401, "Toggle MDK mode", false, false}, {402, "Forward loop", false, false}}},
        // A submenu line cannot have its submenu: it shows without the "/", disabled.
        {"a submenu line and a closing newline", commandsMachine("Slash"),
         {{400, "First", false, false}, {401, "Sub menu", true, false}, {402, "Third", false, false}, {403, "", false, false}}},
    };
    ASSERT_TRUE(makeCatalogue({{cases[0].dll, "probe.dll"}, {cases[1].dll, "slash.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    // Same order as cases, and the same names the catalogue was built with; the loop pairs them by
    // index.
    const char *names[] = {"probe.dll", "slash.dll"};
    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE(cases[c].name);
        ASSERT_TRUE(loadFromList(instance, names[c]));
        bool found = false;
        // Cancelled rather than chosen, so reading the items runs no command on the machine.
        std::vector<SeenItem> items = showMenu(instance, -1, found);
        ASSERT_TRUE(found) << "no popup menu appeared";
        ASSERT_EQ(items.size(), cases[c].expected.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].id, cases[c].expected[i].id);
            EXPECT_EQ(items[i].text, cases[c].expected[i].text);
            EXPECT_EQ(items[i].grayed, cases[c].expected[i].grayed);
            EXPECT_FALSE(items[i].submenu);
        }
    }
    instance.close();
}

// 150 lines, every tenth longer than a line buffer: each becomes an item, the long ones cut.
TEST_F(EditorTest, ACommandsTextOf150LinesGivesAsManyItems)
{
    std::string dll = std::string(kInstrument ? "HostileGen" : "HostileEff") + "LongTexts.dll";
    ASSERT_TRUE(makeCatalogue({{dll, "long.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    ASSERT_TRUE(loadFromList(instance, "long.dll"));
    bool found = false;
    std::vector<SeenItem> items = showMenu(instance, -1, found);
    ASSERT_TRUE(found) << "no popup menu appeared";
    ASSERT_EQ(items.size(), 150u);
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::string head = "Command " + std::to_string(i);
        EXPECT_EQ(items[i].id, 400 + i);
        EXPECT_EQ(items[i].text.compare(0, head.size(), head), 0) << items[i].text;
        // The long lines are those at 9, 19, 29 and so on. 255 is what a 256-byte buffer holds
        // beside its terminating null; the other lines are exactly their head, for example
        // "Command 12" with 10 characters.
        EXPECT_EQ(items[i].text.size(), i % 10 == 9 ? 255u : head.size());
    }
    instance.close();
}

TEST_F(EditorTest, ChoosingTheThirdItemRunsCommandTwo)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "probe.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    ASSERT_TRUE(loadFromList(instance, "probe.dll"));
    // The number under which the probe's log entries name this machine; it differs between the
    // instrument and the effect build.
    int machine = kInstrument ? 1 : 11;
    bool found = false;
    // Position 2 is the third item. The machine should receive the position, not the menu id 402.
    showMenu(instance, 2, found);
    ASSERT_TRUE(found);
    pumpMessages();
    EXPECT_EQ(lastProbeCommand(machine), 2);
    instance.close();
}

TEST_F(EditorTest, MachineCommandIdsRunTheirCommandOnly)
{
    ASSERT_TRUE(makeCatalogue({{commandsMachine("Slash"), "slash.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    ASSERT_TRUE(loadFromList(instance, "slash.dll"));
    // Finds the module the editor has already loaded, by the name it has in the catalogue, so the
    // export asked below belongs to the very copy that received the commands.
    HMODULE machine = GetModuleHandleA("slash.dll");
    ASSERT_NE(machine, nullptr);
    auto last = reinterpret_cast<int(__cdecl *)()>(reinterpret_cast<void *>(GetProcAddress(machine, "CommandsMachineLast")));
    ASSERT_NE(last, nullptr);
    struct IdCase
    {
        int id;
        int expected;  // the last command run afterwards
    };
    // The order matters, as each row starts from the command the row before left behind. 400 to
    // 499 reach the machine as 0 to 99, even past the lines its text has. 500, 399 and the Reset
    // button must run nothing, so the last command stays what it was: 99 for the first two, 1 for
    // Reset after 401.
    const IdCase cases[] = {{400, 0}, {499, 99}, {500, 99}, {399, 99}, {401, 1}, {AMRVEditor::kResetId, 1}};
    for (const IdCase &c : cases)
    {
        SCOPED_TRACE(c.id);
        SendMessageA(instance.mainWindow(), WM_COMMAND, static_cast<WPARAM>(c.id), 0);
        EXPECT_EQ(last(), c.expected);
    }
    instance.close();
}

// The Voices button offers 1 to the most the machine plays, the present number checked; a
// choice goes to the adapter and shows on the button. A machine with one track, or the effect,
// leaves the button disabled.
TEST_F(EditorTest, TheVoicesMenuSetsTheVoices)
{
    std::string poly = kInstrument ? "PolyTracksGen.dll" : "PolyTracksEff.dll";
    ASSERT_TRUE(makeCatalogue({{poly, "poly.dll"}, {probeMachine("GlobalsOnly"), "globals.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    HWND button = GetDlgItem(instance.mainWindow(), AMRVEditor::kVoicesId);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(IsWindowEnabled(button)) << "no machine";
    ASSERT_TRUE(loadFromList(instance, "poly.dll"));
    // In the effect build the test ends here, with the button still disabled after a machine has
    // been loaded.
    if (!kInstrument)
    {
        EXPECT_FALSE(IsWindowEnabled(button)) << "effects play no notes";
        instance.close();
        return;
    }
    ASSERT_TRUE(IsWindowEnabled(button));
    bool found = false;
    // Position 3 is the fourth item. The numbers start at 1, so this chooses four voices.
    std::vector<SeenItem> items = showMenu(instance, 3, found, AMRVEditor::kVoicesId);
    ASSERT_TRUE(found) << "no popup menu appeared";
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[0].text, "1");
    EXPECT_EQ(items[15].text, "16");
    // Ties the last id of the editor's range to the sixteenth item, so that the ids and the number
    // of choices cannot drift apart unnoticed.
    EXPECT_EQ(items[15].id, static_cast<UINT>(AMRVEditor::kLastVoicesCommandId));
    pumpMessages();
    EXPECT_EQ(instance.plugin()->getVoices(), 4);
    char text[32] = {};
    GetWindowTextA(button, text, sizeof(text));
    EXPECT_STREQ(text, "Voices: 4");
    // Loading a second machine has to bring the button back to disabled after it was in use.
    ASSERT_TRUE(loadFromList(instance, "globals.dll"));
    EXPECT_FALSE(IsWindowEnabled(button)) << "a machine without a note on its tracks";
    instance.close();
}

TEST(CommandLines, SplitsAtEachNewline)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> lines;
    };
    // A newline separates lines and does not end them: "a\n" gives "a" and an empty line, and an
    // empty text still gives one empty line. The "/" that marks a submenu is kept by the
    // splitting.
    const Case cases[] = {
        {"a\nb\nc", {"a", "b", "c"}},
        {"a\n", {"a", ""}},
        {"", {""}},
        {"\n\n", {"", "", ""}},
        {"/sub\nx", {"/sub", "x"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        char line[16];
        // NextCommandLine returns where the next line starts, or null after the last one. The
        // limit of 10 is there so that a splitter which never returned null would fail the
        // comparison instead of hanging the test.
        for (const char *next = c.text; next && lines.size() < 10;)
        {
            next = NextCommandLine(next, line, sizeof(line));
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CommandLines, CutsALongLineToTheBuffer)
{
    // Filled with other characters so that the comparison passes only if a terminating null is
    // written. Four bytes hold "abc" and the null; "def" is skipped, and the next line starts
    // after the newline, not at the cut.
    char line[4] = {'x', 'x', 'x', 'x'};
    const char *next = NextCommandLine("abcdef\nz", line, sizeof(line));
    EXPECT_STREQ(line, "abc");
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "z");
}
