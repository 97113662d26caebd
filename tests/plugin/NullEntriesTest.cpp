// Machines whose Parameters or Attributes arrays hold null entries, through the built plug-ins:
// such an entry is a parameter or an attribute without a name, a range or value bytes, and the
// machine loads, plays, shows its dialogs, saves and restores.
#include "MachineThroughEditor.h"
#include "resource.h"

namespace
{
// The machine: globals Level, a null entry and Depth; track parameters Note and a null entry;
// attributes a null entry and Attack (0 to 100, default 50).
constexpr int kParameters = 5;
constexpr int kNullParameter = 1;
constexpr int kDepth = 2;
constexpr int kAttack = 1;
const std::string kMachine = "NullEntries.dll";

class NullEntries : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        const char *built = GetParam().isInstrument ? "HostileGenNullEntries.dll" : "HostileEffNullEntries.dll";
        ASSERT_TRUE(m_buzz.add(GetParam(), built, kMachine));
    }

    // Every attribute row as name, value, minimum, maximum and default; sets Attack on the way.
    std::vector<std::vector<std::string>> attributeRows(EditedPlugin &plugin, const char *newAttack)
    {
        std::vector<std::vector<std::string>> rows;
        EXPECT_TRUE(plugin.runDialog(CEditorWindow::kAttributesId, "Attributes", [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_LIST);
            for (int row = 0; row < listRows(list); ++row)
            {
                rows.emplace_back();
                for (int column = 0; column < 5; ++column)
                    rows.back().push_back(listCell(list, row, column));
            }
            if (newAttack)
            {
                listSelect(list, kAttack);
                setItemText(dialog, IDC_VALUE, newAttack);
                sendClick(dialog, IDC_SET);
            }
            sendClick(dialog, IDOK);
        }));
        return rows;
    }

    TestBuzz m_buzz;
};

std::string aboutRow(EditedPlugin &plugin, const std::string &label)
{
    std::string value = "(no such row)";
    EXPECT_TRUE(plugin.runDialog(CEditorWindow::kAboutId, "About", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_LIST);
        for (int row = 0; row < listRows(list); ++row)
            if (listCell(list, row, 0) == label)
                value = listCell(list, row, 1);
        sendClick(dialog, IDOK);
    }));
    return value;
}
} // namespace

TEST_P(NullEntries, TheMachineLoadsPlaysShowsItsDialogsSavesAndRestores)
{
    EditedPlugin plugin(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(plugin.openWith(kMachine, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    AEffect *effect = plugin.host.effect();
    ASSERT_EQ(effect->numParams, kParameters);
    EXPECT_EQ(plugin.host.queryString(effGetParamName, kNullParameter, 25), "");
    EXPECT_EQ(plugin.host.queryString(effGetParamName, kDepth, 25), "Depth");
    for (int i = 0; i < kParameters; ++i)
        effect->setParameter(effect, i, 0.5f);
    EXPECT_EQ(effect->getParameter(effect, kNullParameter), 0.0f) << "no value to read";
    float level = effect->getParameter(effect, 0), depth = effect->getParameter(effect, kDepth);
    expectSound(plugin, 0.5f);

    std::vector<std::vector<std::string>> expected = {{"", "0", "0", "0", "0"}, {"Attack", "50", "0", "100", "50"}};
    EXPECT_EQ(attributeRows(plugin, "70"), expected);
    EXPECT_EQ(aboutRow(plugin, "Plug"), "Null entries (Nulls)");

    std::vector<uint8_t> chunk = plugin.saveChunk();
    ASSERT_FALSE(chunk.empty());
    EditedPlugin restored(GetParam());
    ASSERT_TRUE(restored.restore(chunk, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    AEffect *again = restored.host.effect();
    ASSERT_EQ(again->numParams, kParameters);
    EXPECT_EQ(again->getParameter(again, 0), level);
    EXPECT_EQ(again->getParameter(again, kDepth), depth);
    expected[1][1] = "70";
    EXPECT_EQ(attributeRows(restored, nullptr), expected);
    expectSound(restored, 0.5f);
    restored.window.close();
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, NullEntries, ::testing::Values(kInstrument, kEffect), deliverableName);
