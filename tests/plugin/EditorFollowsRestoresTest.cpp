// A host restoring a project or a preset while the editor is open, in both orders hosts use:
// the editor shows the restored machine's rows, ranges and command bar, whoever reloaded it.
#include "MachineThroughEditor.h"

namespace
{
// Twenty: 20 "Level" bytes 0..127, no attributes. Chunk: "Gain" 0..254, "Freq" 0..65534, a
// note per track, one attribute.
constexpr int kChunkRows = 3;

class EditorFollowsRestores : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        const char *kind = GetParam().isInstrument ? "Gen" : "Eff";
        ASSERT_TRUE(m_buzz.add(GetParam(), (std::string("Param") + kind + "Twenty.dll").c_str(), "Twenty.dll"));
        ASSERT_TRUE(m_buzz.add(GetParam(), (std::string("Param") + kind + "Chunk.dll").c_str(), "Chunk.dll"));
        std::vector<std::string> messages;
        std::string error;
        EditedPlugin source(GetParam());
        ASSERT_TRUE(source.openWith("Chunk.dll", messages, error)) << error;
        m_chunk = source.saveChunk();
        ASSERT_FALSE(m_chunk.empty());
        source.window.close();
    }

    void restoreInto(EditedPlugin &plugin)
    {
        std::vector<uint8_t> bytes = m_chunk;
        EXPECT_EQ(plugin.host.dispatch(effSetChunk, 0, (VstIntPtr)bytes.size(), bytes.data()), (VstIntPtr)bytes.size());
        plugin.window.pump();
    }

    TestBuzz m_buzz;
    std::vector<uint8_t> m_chunk;
};

int sliderCount(CEditorWindow &window)
{
    int count = 0;
    while (window.control(CEditorWindow::kFirstSliderId + count, "ScrollBar"))
        ++count;
    return count;
}

std::pair<int, int> sliderRange(CEditorWindow &window, int index)
{
    INT lowest = -1, highest = -1;
    HWND slider = window.control(CEditorWindow::kFirstSliderId + index, "ScrollBar");
    SendMessageA(slider, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lowest), reinterpret_cast<LPARAM>(&highest));
    return {lowest, highest};
}

std::string selectedMachine(CEditorWindow &window)
{
    HWND list = window.control(CEditorWindow::kMachineListId, "ComboBox");
    LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (selected != CB_ERR && SendMessageA(list, CB_GETLBTEXTLEN, selected, 0) < static_cast<LRESULT>(sizeof(text)))
        SendMessageA(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    return text;
}

void expectChunkMachineShown(CEditorWindow &window)
{
    EXPECT_EQ(sliderCount(window), kChunkRows);
    EXPECT_EQ(sliderRange(window, 0), std::make_pair(0, 254));
    EXPECT_EQ(sliderRange(window, 1), std::make_pair(0, 32767)) << "a word's slider runs at half scale";
    EXPECT_EQ(selectedMachine(window), "Chunk.dll");
    EXPECT_TRUE(IsWindowEnabled(window.control(CEditorWindow::kAttributesId, "Button")));
    EXPECT_TRUE(IsWindowEnabled(window.control(CEditorWindow::kResetId, "Button")));
}
} // namespace

TEST_P(EditorFollowsRestores, ARestoreOfAnotherMachineWhileOpenRebuildsThePanel)
{
    EditedPlugin plugin(GetParam());
    std::vector<std::string> messages;
    std::string error;
    ASSERT_TRUE(plugin.openWith("Twenty.dll", messages, error)) << error;
    ASSERT_EQ(sliderCount(plugin.window), 20);
    ASSERT_FALSE(IsWindowEnabled(plugin.window.control(CEditorWindow::kAttributesId, "Button")));
    restoreInto(plugin);
    expectChunkMachineShown(plugin.window);
    // The rebuilt row writes within the restored machine's range: the top of Gain is 254.
    ASSERT_TRUE(plugin.window.moveSlider(0, 254, error)) << error;
    EXPECT_FLOAT_EQ(plugin.host.effect()->getParameter(plugin.host.effect(), 0), 1.0f);
    plugin.window.close();
}

// The order of a host that opens the editor of a reopened project before restoring its chunk.
TEST_P(EditorFollowsRestores, AnEditorOpenedBeforeTheRestoreShowsTheRestoredMachine)
{
    EditedPlugin plugin(GetParam());
    std::string error;
    ASSERT_TRUE(plugin.open(error)) << error;
    ASSERT_EQ(sliderCount(plugin.window), 0);
    restoreInto(plugin);
    expectChunkMachineShown(plugin.window);
    plugin.window.close();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EditorFollowsRestores, ::testing::Values(kInstrument, kEffect), deliverableName);
