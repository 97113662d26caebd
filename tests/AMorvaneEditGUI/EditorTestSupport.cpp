/*
 * Drives the plug-in's editor as a host and a user would, with VST dispatches and window messages.
 * An EditorInstance holds one plug-in and the window its editor opens in, and controls are then
 * looked up by id below the editor's main window. A test that needs machines calls makeCatalogue
 * before the first editor opens, because the catalogue sits in a static of AMRVEditor and is
 * refused once an editor exists. Clicks are sent as WM_COMMAND straight to the main window, so the
 * handler has run when the send returns.
 */
#include "EditorTestSupport.h"

#include "AMorvaneEdit.h"
#include "BuzzPath.h"
#include "CMachineDatabase.h"
#include "TestPaths.h"

namespace
{
// Where kInstrument is true, "Probe" and "Mono" give "ProbeGenMono.dll"; otherwise they give
// "ProbeEffMono.dll".
std::string ofKind(const char *family, const char *shape)
{
    return std::string(family) + (kInstrument ? "Gen" : "Eff") + shape + ".dll";
}
} // namespace

std::string probeMachine(const char *shape)
{
    return ofKind("Probe", shape);
}

std::string paramMachine(const char *shape)
{
    return ofKind("Param", shape);
}

std::string commandsMachine(const char *shape)
{
    return ofKind("Commands", shape);
}

EditorInstance::EditorInstance()
{
    host.create(createPluginInstance);
}

AMorvane *EditorInstance::plugin() const
{
    AEffect *effect = host.effect();
    // The void pointer goes back to AudioEffect first and only then down to AMorvane, so that the
    // compiler can adjust for the base's place in the object.
    return effect ? static_cast<AMorvane *>(static_cast<AudioEffect *>(effect->object)) : nullptr;
}

bool EditorInstance::open()
{
    bool opened = host.effect() && host.dispatch(effEditOpen, 0, 0, window.handle()) == 1;
    pumpMessages();
    return opened;
}

void EditorInstance::close()
{
    host.dispatch(effEditClose);
    pumpMessages();
}

HWND EditorInstance::mainWindow() const
{
    return FindWindowExA(window.handle(), nullptr, "MorvaneWindowClass", nullptr);
}

HWND EditorInstance::control(int id) const
{
    return GetDlgItem(mainWindow(), id);
}

void EditorTest::SetUp()
{
    // A fatal failure in SetUp makes gtest skip the test's body, so no test runs with an editor
    // left over.
    ASSERT_EQ(AMRVEditor::s_nInstances, 0) << "an editor of an earlier test is still alive";
}

bool EditorTest::makeCatalogue(const std::vector<std::pair<std::string, std::string>> &machines)
{
    // A catalogue already in place is refused too, so a second call in one test fails instead of
    // replacing it.
    if (AMRVEditor::s_nInstances != 0 || AMRVEditor::s_pDatabase)
        return false;
    for (const auto &machine : machines)
        if (!m_install.add(gearFolder(), machine.first.c_str(), machine.second))
            return false;
    // The Buzz folder the plug-in loads machines with is the one the catalogue was made of, as
    // when the first editor resolves it.
    std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", m_install.mainDirectory().c_str());
    // The last editor to go deletes it.
    AMRVEditor::s_pDatabase = new CMachineDatabase();
    AMRVEditor::s_pDatabase->Scan(m_install.mainDirectory().c_str());
    return true;
}

std::string windowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

std::string className(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

RECT rectIn(HWND window, HWND reference)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    // The RECT is mapped as two points, its top left and bottom right corners; the null source
    // stands for screen coordinates.
    MapWindowPoints(nullptr, reference, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

std::vector<std::string> listItems(HWND list)
{
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        char text[512] = {};
        // The length leaves out the terminator, so up to 511 characters fit. A longer item is kept
        // as an empty string, so positions still match the list's.
        if (SendMessageA(list, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof(text)))
            SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

bool loadFromList(EditorInstance &instance, const char *dllName)
{
    HWND list = instance.control(AMRVEditor::kDllListId);
    // Starting at -1 searches the whole list. The match covers the full text but ignores case.
    LRESULT index = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(dllName));
    if (index == CB_ERR)
        return false;
    SendMessageA(list, CB_SETCURSEL, index, 0);
    HWND load = instance.control(AMRVEditor::kLoadId);
    SendMessageA(instance.mainWindow(), WM_COMMAND, MAKEWPARAM(AMRVEditor::kLoadId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(load));
    pumpMessages();
    // True means the item was found and Load pressed, not that the machine loaded; callers check
    // that on the plug-in.
    return true;
}

bool isClassRegistered()
{
    WNDCLASSA info = {};
    return GetClassInfoA(GetModuleHandleA(nullptr), "MorvaneWindowClass", &info) != 0;
}

bool runFromCommandBar(EditorInstance &instance, int buttonId, const char *caption, DialogScript::Script script)
{
    // The driver must exist before the click: a modal dialog holds up SendMessage until it closes,
    // so nothing after the send could play the script.
    DialogScript driver(caption, std::move(script));
    SendMessageA(instance.mainWindow(), WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(instance.control(buttonId)));
    bool finished = driver.finish();
    EXPECT_EQ(driver.problem(), "");
    return finished;
}
