// The user's project through the built plug-ins, whatever became of its machine: disabled while
// it played, disabled as the project opened, or missing from the system the project was opened
// on. Each time the host saves it as it last was, and opened where the machine works it comes
// back whole: the machine, its value and attribute, the mapping, the voices and the machine's
// own data.
#include "ArmedMachine.h"
#include "MachineThroughEditor.h"
#include "RestoreCheck.h"
#include "resource.h"

#include <cstring>

namespace
{
const std::string kArmed = "Armed.dll";
// Level, the machine's first parameter, as the host's automation moved it.
constexpr float kLevel = 0.25f;
constexpr int32_t kMappedChannel = 4;
constexpr int32_t kMappedNote = 50;

int32_t wordAt(const std::vector<uint8_t> &chunk, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= chunk.size())
        std::memcpy(&value, chunk.data() + offset, 4);
    return value;
}

void putWord(std::vector<uint8_t> &chunk, size_t offset, int32_t value)
{
    if (offset + 4 <= chunk.size())
        std::memcpy(chunk.data() + offset, &value, 4);
}

// Where the mapping area and the data area begin, from the header's sizes.
size_t mappingOffset(const std::vector<uint8_t> &chunk)
{
    return 24 + (size_t)wordAt(chunk, 4) + wordAt(chunk, 8) + wordAt(chunk, 12) + wordAt(chunk, 16);
}

size_t dataAreaOffset(const std::vector<uint8_t> &chunk)
{
    return mappingOffset(chunk) + (size_t)wordAt(chunk, 20);
}

// Everything but the machine's own bytes: a machine that works saves its data anew.
std::vector<uint8_t> withoutData(const std::vector<uint8_t> &chunk)
{
    size_t end = dataAreaOffset(chunk) + 20;
    return std::vector<uint8_t>(chunk.begin(), chunk.begin() + (end < chunk.size() ? end : chunk.size()));
}

bool mentions(const std::vector<std::string> &messages, const char *text)
{
    for (const std::string &message : messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

void playTicks(EditedPlugin &plugin)
{
    for (int block = 0; block < 4; ++block)
    {
        StereoBuffers buffers(4096, 0.25f);
        plugin.play(buffers, 4096);
    }
}

class DisabledMachineProject : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        ASSERT_TRUE(m_buzz.add(GetParam(), built().c_str(), kArmed));
        makeProject();
    }
    void TearDown() override { armAsking(kArmed, false); }
    std::string built() const { return GetParam().isInstrument ? "AsksWhenArmedGen.dll" : "AsksWhenArmedEff.dll"; }
    int voices() const { return GetParam().isInstrument ? 3 : 1; }

    // Loaded in the editor, its Level moved by the host and its attribute set in the dialog;
    // then a mapping and the voices, as a project opened earlier would hold them.
    void makeProject()
    {
        EditedPlugin maker(GetParam());
        std::string error;
        std::vector<std::string> messages;
        ASSERT_TRUE(maker.openWith(kArmed, messages, error)) << error;
        maker.host.effect()->setParameter(maker.host.effect(), 0, kLevel);
        m_fLevel = maker.host.effect()->getParameter(maker.host.effect(), 0);
        ASSERT_TRUE(maker.runDialog(CEditorWindow::kAttributesId, "Attributes", [](HWND dialog) {
            setItemText(dialog, IDC_VALUE, "3");
            sendClick(dialog, IDC_SET);
            sendClick(dialog, IDOK);
        }));
        playTicks(maker);
        m_project = maker.saveChunk();
        maker.window.close();
        ASSERT_FALSE(m_project.empty());
        putWord(m_project, mappingOffset(m_project), kMappedChannel);
        putWord(m_project, mappingOffset(m_project) + 4, kMappedNote);
        putWord(m_project, dataAreaOffset(m_project) + 12, voices());
    }

    // A fresh instance restored from the chunk, which says nothing and runs the machine with
    // all of the project and the data it saved last.
    void expectWhole(const std::vector<uint8_t> &chunk, const std::string &dllName, int32_t savedTicks)
    {
        EditedPlugin reopened(GetParam());
        std::string error;
        std::vector<std::string> messages;
        ASSERT_TRUE(reopened.restore(chunk, messages, error)) << error;
        EXPECT_EQ(messages, std::vector<std::string>());
        EXPECT_TRUE(runsMachine(reopened.host));
        const askswhenarmed::Record record = armedRecord(dllName);
        EXPECT_TRUE(record.dataOk);
        EXPECT_EQ(record.readTicks, savedTicks);
        EXPECT_EQ(reopened.host.effect()->getParameter(reopened.host.effect(), 0), m_fLevel);
        std::vector<uint8_t> again = reopened.saveChunk();
        EXPECT_EQ(withoutData(again), withoutData(chunk)) << "name, value, attribute, mapping and voices";
        expectSound(reopened, 0.25f);
        reopened.window.close();
    }

    // The project opened in a fresh instance, which says why its machine does not run, then
    // saved by the host again.
    std::vector<uint8_t> openedAndSavedAgain(const std::vector<uint8_t> &chunk, const char *said)
    {
        EditedPlugin user(GetParam());
        std::string error;
        std::vector<std::string> messages;
        EXPECT_TRUE(user.restore(chunk, messages, error)) << error;
        EXPECT_TRUE(mentions(messages, said));
        EXPECT_FALSE(runsMachine(user.host));
        std::vector<uint8_t> saved = user.saveChunk();
        user.window.close();
        return saved;
    }

    TestBuzz m_buzz;
    std::vector<uint8_t> m_project;
    float m_fLevel = 0.0f;  // what the host reads back
};
} // namespace

TEST_P(DisabledMachineProject, ADisabledMachinesProjectIsSavedAsItLastWasAndComesBackWhereTheMachineWorks)
{
    EditedPlugin user(GetParam());
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(user.restore(m_project, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
    playTicks(user);
    std::vector<uint8_t> before = user.saveChunk();
    ASSERT_EQ(withoutData(before), withoutData(m_project));
    const int32_t savedTicks = armedRecord(kArmed).savedTicks;

    ASSERT_TRUE(runsMachine(user.host));
    ASSERT_TRUE(armAsking(kArmed, true));
    StereoBuffers buffers(4096, 0.25f);
    EXPECT_TRUE(mentions(user.play(buffers, 4096), "MidiOut()")) << "the user hears why it stopped";
    EXPECT_FALSE(runsMachine(user.host)) << "our host hears that the machine stopped";
    EXPECT_EQ(user.saveChunk(), before) << "the project as it last was, the machine's data included";
    EXPECT_EQ(armedRecord(kArmed).saves, 1);
    EXPECT_EQ(armedRecord(kArmed).savesAfterAsking, 0) << "a disabled machine is not asked to save";
    std::vector<uint8_t> after = user.saveChunk();
    user.window.close();

    armAsking(kArmed, false);
    expectWhole(after, kArmed, savedTicks);
}

TEST_P(DisabledMachineProject, AMachineDisabledAsTheProjectOpensKeepsTheProjectAsItCame)
{
    const int32_t savedTicks = wordAt(m_project, dataAreaOffset(m_project) + 24);
    // Loaded here as well, to be armed before any instance has it.
    HMODULE machine = LoadLibraryA(m_buzz.installedPath(GetParam(), kArmed).c_str());
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(armAsking(kArmed, true));
    std::vector<uint8_t> saved = openedAndSavedAgain(m_project, "MidiOut()");
    EXPECT_EQ(armedRecord(kArmed).saves, 0);
    EXPECT_EQ(saved, m_project);

    armAsking(kArmed, false);
    expectWhole(saved, kArmed, savedTicks);
    FreeLibrary(machine);
}

TEST_P(DisabledMachineProject, AProjectOpenedWithoutItsMachineIsSavedAsItCameAndComesBackWhereTheMachineIs)
{
    std::vector<uint8_t> moved = m_project;
    std::memcpy(&moved[24], "Moved.dll", 9);
    const int32_t savedTicks = wordAt(moved, dataAreaOffset(moved) + 24);
    std::vector<uint8_t> saved = openedAndSavedAgain(moved, "Could not reload the specified DLL? (Moved.dll)");
    EXPECT_EQ(saved, moved);

    ASSERT_TRUE(m_buzz.add(GetParam(), built().c_str(), "Moved.dll"));
    expectWhole(saved, "Moved.dll", savedTicks);
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, DisabledMachineProject, ::testing::Values(kInstrument, kEffect),
                         deliverableName);
