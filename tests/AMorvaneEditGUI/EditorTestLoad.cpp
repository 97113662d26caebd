// Loading from the list, and the command bar's state for each kind of machine.
#include "DialogDriver.h"
#include "EditorTestSupport.h"
#include "ProbeLog.h"

#include <algorithm>

namespace
{
// Drives the editor's machine list and checks what a load leaves behind: which command-bar buttons
// are enabled, what a failed load shows, what is selected on opening, and the order in which a new
// machine is called. The tests first fill the Gear folder with makeCatalogue and only then make an
// EditorInstance, because the first editor reads the folder. From there they load through the list
// or straight through the plug-in, read the controls back by id, and close. Steps that later ones
// depend on are asserted, so a failed load does not bring a string of misleading failures after
// it.
struct LoadCase
{
    const char *name;
    std::string dll;
    // The enabled state expected of the Attributes button once this machine is loaded; the next
    // field is the same for Commands.
    bool attributes;
    bool commands;
};

// The last two rows differ only in how the commands are lacking, no text against an empty text,
// and both expect Commands disabled.
std::vector<LoadCase> loadCases()
{
    return {
        {"attributes and commands", probeMachine("Attrs"), true, true},
        {"commands only", probeMachine("Mono"), false, true},
        {"no commands text", paramMachine("Five"), false, false},
        {"an empty commands text", commandsMachine("Empty"), false, false},
    };
}
} // namespace

TEST_F(EditorTest, LoadEnablesTheButtonsTheMachineNeeds)
{
    std::vector<LoadCase> cases = loadCases();
    std::vector<std::pair<std::string, std::string>> machines;
    // The index ties a file to its case: cases[2] is copied in as m2.dll, and the loop below
    // builds the same name again to load it.
    for (size_t i = 0; i < cases.size(); ++i)
        machines.push_back({cases[i].dll, "m" + std::to_string(i) + ".dll"});
    ASSERT_TRUE(makeCatalogue(machines));
    // One editor serves all the cases, so from the second on each load replaces a machine. The
    // buttons must therefore be switched off as well as on: Attributes goes off at m1.dll and
    // Commands at m2.dll.
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        std::string name = "m" + std::to_string(i) + ".dll";
        ASSERT_TRUE(loadFromList(instance, name.c_str()));
        ASSERT_TRUE(instance.plugin()->isLoaded());
        EXPECT_EQ(std::string(instance.plugin()->getDllName()), name);
        // IsWindowEnabled answers a BOOL whose true value is merely nonzero, so it is made a bool
        // before the comparison.
        EXPECT_EQ(IsWindowEnabled(instance.control(AMRVEditor::kAttributesId)) != 0, cases[i].attributes);
        EXPECT_EQ(IsWindowEnabled(instance.control(AMRVEditor::kCommandsId)) != 0, cases[i].commands);
        EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kResetId)));
        EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kLoadId)));
    }
    instance.close();
}

// A DLL the catalogue took for a machine, whose CreateMachine then gives none.
TEST_F(EditorTest, AFailedLoadSaysWhyAndShowsTheNoMachineState)
{
    ASSERT_TRUE(makeCatalogue(
        {{probeMachine("Attrs"), "good.dll"}, {kInstrument ? "NullMachine.dll" : "NullMachineEffect.dll", "null.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    // A good machine goes in first, so that the disabled buttons further down are a change and not
    // just the state the editor opened in.
    ASSERT_TRUE(loadFromList(instance, "good.dll"));
    ASSERT_TRUE(instance.plugin()->isLoaded());
    {
        // A message box holds its thread in a modal loop until it is answered, so the driver and
        // its one scripted OK must be in place before the load.
        DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}});
        ASSERT_TRUE(loadFromList(instance, "null.dll"));
        // Gives a late or second box time to come up; the size check then demands exactly one.
        pumpMessagesFor(200);
        driver.finish();
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].szCaption, "Quarnel");
        EXPECT_EQ(driver.seen()[0].szText, "null.dll's CreateMachine gives no machine");
    }
    // The good machine is gone too: a load that fails this late does not fall back to the one
    // before it.
    EXPECT_FALSE(instance.plugin()->isLoaded());
    EXPECT_FALSE(IsWindowEnabled(instance.control(AMRVEditor::kAttributesId)));
    EXPECT_FALSE(IsWindowEnabled(instance.control(AMRVEditor::kCommandsId)));
    EXPECT_FALSE(IsWindowEnabled(instance.control(AMRVEditor::kResetId)));
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kLoadId)));
    // No message box was left behind for the user.
    EXPECT_EQ(FindWindowA(nullptr, "Quarnel"), nullptr);
    instance.close();
}

TEST_F(EditorTest, OpeningWithAMachineSelectsItAndSetsTheButtons)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Alpha.dll"}, {probeMachine("Attrs"), "Beta.dll"}}));
    EditorInstance instance;
    // The file name is appended directly, so gearFolder() has to end with a separator.
    std::string path = gearFolder() + "Beta.dll";
    ASSERT_TRUE(instance.plugin()->loadMachine(path.c_str(), "Beta.dll", true));
    ASSERT_TRUE(instance.open());
    HWND list = instance.control(AMRVEditor::kDllListId);
    // The list is sorted, so Alpha.dll is 0 and Beta.dll 1. An editor without a machine opens on
    // item 0, so 1 can only come from the loaded machine.
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kAttributesId)));
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kCommandsId)));
    EXPECT_TRUE(IsWindowEnabled(instance.control(AMRVEditor::kResetId)));
    writeScreenshot(instance.mainWindow(), "editor-machine");
    instance.close();
}

TEST_F(EditorTest, AMachineMissingFromTheListLeavesNothingSelected)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Alpha.dll"}}));
    EditorInstance instance;
    std::string path = binaryPath(probeMachine("Attrs").c_str());
    ASSERT_TRUE(instance.plugin()->loadMachine(path.c_str(), "Elsewhere.dll", true));
    ASSERT_TRUE(instance.open());
    // CB_ERR means no selection. Falling back to item 0 would show Alpha.dll as though it were the
    // loaded machine.
    EXPECT_EQ(SendMessageA(instance.control(AMRVEditor::kDllListId), CB_GETCURSEL, 0, 0), CB_ERR);
    instance.close();
}

TEST_F(EditorTest, ResetParametersWritesTheDefaults)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Alpha.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    ASSERT_TRUE(loadFromList(instance, "Alpha.dll"));
    AMorvane *plugin = instance.plugin();
    int defaultValue = plugin->readParameterValue(0);
    // One above the default must still be in the parameter's range, or the write is refused and
    // the test stops here.
    ASSERT_TRUE(plugin->writeParameterValue(0, defaultValue + 1, false));
    // Sent rather than posted, so the reset has finished when the value is read. The high word of
    // wParam is 0, which is BN_CLICKED.
    SendMessageA(instance.mainWindow(), WM_COMMAND, AMRVEditor::kResetId, 0);
    EXPECT_EQ(plugin->readParameterValue(0), defaultValue);
    instance.close();
}

// The probes log every call. The load writes the new machine's defaults while the old machine's
// rows are still shown, and a refresh of those rows would describe values by the new machine:
// its Init comes first all the same, and the rebuilt panel describes its values afterwards.
TEST_F(EditorTest, LoadingOverAMachineCallsNothingOfTheNewOneBeforeItsInit)
{
    ASSERT_TRUE(makeCatalogue({{probeMachine("Mono"), "Mono.dll"}, {probeMachine("Attrs"), "Attrs.dll"}}));
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    ProbeLog log;
    // The second pair loads a DLL over itself, where old and new machine share one library.
    const std::pair<const char *, const char *> kLoads[] = {{"Mono.dll", "Attrs.dll"}, {"Attrs.dll", "Attrs.dll"}};
    for (const auto &load : kLoads)
    {
        SCOPED_TRACE(std::string(load.second) + " over " + load.first);
        ASSERT_TRUE(loadFromList(instance, load.first));
        // Drops the events of the first load, leaving only those of the replacement.
        log.clear();
        ASSERT_TRUE(loadFromList(instance, load.second));
        std::vector<probe::Event> events = log.events();
        auto init = std::find_if(events.begin(), events.end(),
                                 [](const probe::Event &event) { return event.method == probe::EvInit; });
        // The loop below runs up to init, so it needs a real Init event to stop at.
        ASSERT_NE(init, events.end());
        std::vector<int> beforeInit;
        // The old machine's library logs its release; the rest is the new machine's.
        for (auto event = events.begin(); event != init; ++event)
            if (event->method != probe::EvDetach)
                beforeInit.push_back(event->method);
        // An exact list: information, then creation, and nothing else before Init.
        EXPECT_EQ(beforeInit, std::vector<int>({probe::EvGetInfo, probe::EvCreate}));
        EXPECT_TRUE(std::any_of(init, events.end(),
                                [](const probe::Event &event) { return event.method == probe::EvDescribeValue; }));
    }
    instance.close();
}
