// The editor with what old third-party machines bring: a Gear folder of 300 machines, texts
// that do not fit, texts that are not there, more parameters and attributes than it has room for.
#include "CMachineDatabase.h"
#include "PanelTestSupport.h"

#include <set>

namespace
{
// The build decides which kind is installed, so the same tests run against generators in one and
// effects in the other.
std::string hostileMachine(const char *shape)
{
    return std::string(kInstrument ? "HostileGen" : "HostileEff") + shape + ".dll";
}

// The name a row shows: the machine's own, in parentheses unless it is a state parameter,
// as much of it as a window text read back in 256 bytes holds.
std::string rowName(const CMachineParameter *parameter)
{
    // A missing name counts as empty, which still gives "()" for a parameter that is not a state;
    // a missing parameter gives plain "". The cut comes after the parentheses are added, so a name
    // that is too long loses its closing one.
    std::string name = parameter && parameter->Name ? parameter->Name : "";
    if (parameter && !(parameter->Flags & MPF_STATE))
        name = "(" + name + ")";
    return name.substr(0, 255);
}

bool isEnabled(EditorInstance &instance, int id)
{
    return IsWindowEnabled(instance.control(id)) != 0;
}

class HostileEditor : public PanelTest
{
protected:
    // All the shapes go into one catalogue and one editor, so the test can load them one after
    // another and notice anything the previous machine left behind.
    bool openWithAll()
    {
        const char *shapes[] = {"LongTexts", "NullTexts", "ManyAttrs", "ManyParams", "Fickle", "NullEntries"};
        std::vector<std::pair<std::string, std::string>> machines;
        for (const char *shape : shapes)
            machines.push_back({hostileMachine(shape), std::string(shape) + ".dll"});
        if (!makeCatalogue(machines))
            return false;
        m_pInstance.reset(new EditorInstance());
        return m_pInstance->open();
    }
};
} // namespace

TEST_F(EditorTest, AGearFolderOf300MachinesListsTheFirst256AndLoadsThem)
{
    std::vector<std::pair<std::string, std::string>> machines;
    std::set<std::string> installed;
    for (int i = 0; i < 300; ++i)
    {
        // The number is padded to three digits, so the 300 names are distinct and of equal length.
        char name[16];
        std::snprintf(name, sizeof(name), "M%03d.dll", i);
        machines.push_back({paramMachine("Five"), name});
        installed.insert(name);
    }
    ASSERT_TRUE(makeCatalogue(machines));
    // The database itself stops at its limit, before an editor is opened; the list below has to
    // show that same number.
    EXPECT_EQ(AMRVEditor::s_pDatabase->m_nCount, CMachineDatabase::kMaxEntries);
    EditorInstance instance;
    ASSERT_TRUE(instance.open());
    std::vector<std::string> items = listItems(instance.control(AMRVEditor::kDllListId));
    ASSERT_EQ(items.size(), (size_t)CMachineDatabase::kMaxEntries);
    // A set drops repeats, so equal sizes mean no name appears twice. The loop below then checks
    // that each name was really installed.
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size()) << "each listed once";
    for (const std::string &item : items)
        EXPECT_EQ(installed.count(item), 1u) << item;
    // The last entry is the one nearest the limit, where an index that is off by one would load
    // the wrong machine or none.
    ASSERT_TRUE(loadFromList(instance, items.back().c_str()));
    EXPECT_TRUE(instance.plugin()->isRunning());
    EXPECT_EQ(instance.plugin()->getDllName(), items.back());
    instance.close();
}

TEST_F(HostileEditor, EachMachineLoadsAndItsRowsShowOnlyItsOwnTexts)
{
    ASSERT_TRUE(openWithAll());
    struct Case
    {
        const char *dll;
        bool commands;
        bool attributes;
    };
    // The two flags say whether the Commands and Attributes buttons should be enabled. They change
    // from row to row in the same editor, so a button left in its earlier state is noticed.
    const Case cases[] = {{"LongTexts.dll", true, true},
                          {"NullTexts.dll", false, true},
                          {"ManyAttrs.dll", false, true},
                          {"ManyParams.dll", false, false},
                          {"Fickle.dll", true, false},
                          {"NullEntries.dll", false, true}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.dll);
        ASSERT_TRUE(loadFromList(*m_pInstance, test.dll));
        ASSERT_TRUE(plugin()->isRunning());
        // Asked for again after each load, because the description belongs to the machine now
        // running.
        const CMachineInfo *info = plugin()->getMachineInfo();
        // At most the first three rows are compared; a machine with fewer parameters is checked
        // for those it has.
        int rows = plugin()->getNumMachineParameters() < 3 ? plugin()->getNumMachineParameters() : 3;
        for (int i = 0; i < rows; ++i)
        {
            SCOPED_TRACE(i);
            ASSERT_NE(nameLabel(i), nullptr);
            EXPECT_EQ(windowText(nameLabel(i)), rowName(info->Parameters[i]));
            std::string value = windowText(valueText(i));
            // No control characters may reach the window. The cast matters where char is signed: a
            // byte such as 0xE9 would be negative there and fail although it is a printable one.
            for (char c : value)
                EXPECT_GE((unsigned char)c, 0x20u) << value;
        }
        EXPECT_EQ(isEnabled(*m_pInstance, AMRVEditor::kCommandsId), test.commands);
        EXPECT_EQ(isEnabled(*m_pInstance, AMRVEditor::kAttributesId), test.attributes);
        if (std::string(test.dll) == "LongTexts.dll")
            writeScreenshot(mainWindow(), "editor-long-texts");
    }
    m_pInstance->close();
}
