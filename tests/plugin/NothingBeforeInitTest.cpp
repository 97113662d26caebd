// A machine whose value texts, Tick, AttributesChanged and Work need what its Init makes, on
// every path by which a machine comes into a plug-in: the editor's Load over another machine and
// over itself, a project reopened over a loaded machine (on the editor's thread, or on a thread
// of the host's own while the editor refreshes), a project opened in a fresh instance, and
// reloads while the audio thread plays notes and automation. All the while a thread of the
// host's asks for every parameter's text and automates one. A single call before Init ends the
// test program.
#include "MachineThroughEditor.h"

#include "HostEvent.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <tuple>

namespace
{
const std::string kMachine = "InitTexts.dll";
const std::string kOther = "Twenty.dll";
constexpr int kReloads = 8;
// The Cutoff byte, 1..127: the host's 0.5 writes 64, its default, which the machine shows as this.
constexpr float kAutomatedCutoff = 0.5f;
const std::string kCutoffText = "6400 Hz";

// A buffer for effGetParamDisplay, larger than the 25 bytes a host must give, so that a text
// written past them shows.
struct GuardedText
{
    static constexpr size_t kHostBytes = 25;
    static constexpr char kUntouched = 0x5A;
    char bytes[64];

    void clear() { std::memset(bytes, kUntouched, sizeof(bytes)); }
    bool withinHostBytes() const
    {
        return std::memchr(bytes, 0, kHostBytes) &&
               std::all_of(bytes + kHostBytes, bytes + sizeof(bytes), [](char c) { return c == kUntouched; });
    }
};

// Runs a step over and over on a thread of its own, from start until stop.
class CLoopThread
{
public:
    explicit CLoopThread(std::function<void()> step) : m_step(std::move(step)) {}
    ~CLoopThread() { stop(); }

    void start()
    {
        m_bStop = false;
        m_thread = std::thread([this] {
            m_nThread = GetCurrentThreadId();
            while (!m_bStop)
                m_step();
        });
    }
    void stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool stopping() const { return m_bStop; }
    bool onThread() const { return m_nThread.load() == GetCurrentThreadId(); }

private:
    std::function<void()> m_step;
    std::atomic<bool> m_bStop{false};
    std::atomic<DWORD> m_nThread{0};
    std::thread m_thread;
};

// A host's thread of its own, asking for every parameter's text over and over, as a host's
// automation view does, and automating the Cutoff, as its automation does. It asks for the
// project's parameters even before the plug-in has told it of them, as a host whose automation
// lanes come from the project it reopens. While it runs, the host is slow to answer the
// ticks-per-beat question that a load asks between making the machine and its Init: every load
// waits there until this thread has asked once more for every text, so that each load meets
// the host's questions in that window.
class CHostAsking
{
public:
    explicit CHostAsking(CVstHost &host) : m_host(host), m_pEffect(host.effect()) {}
    ~CHostAsking() { stop(); }

    void start()
    {
        m_host.settings().beforeAnswer = [this](VstInt32 opcode, VstInt32 index) {
            if (opcode == audioMasterVendorSpecific && index == kTicksPerBeatQuestion && !m_loop.onThread())
                waitForRound();
        };
        m_loop.start();
    }
    void stop()
    {
        m_loop.stop();
        m_host.settings().beforeAnswer = nullptr;
    }
    long answers() const { return m_nAnswers.load(); }
    long overruns() const { return m_nOverruns.load(); }
    // Rounds asked while the plug-in waited for the host's answer to the question a load asks.
    long roundsInLoads() const { return m_nRoundsInLoads.load(); }

private:
    static constexpr VstInt32 kTicksPerBeatQuestion = 1;
    static constexpr VstInt32 kProjectParameters = 4;
    static constexpr DWORD kRoundTimeoutMs = 2000;

    // Two rounds ahead: the first may have begun before the wait did.
    void waitForRound()
    {
        const long target = m_nRounds.load() + 2;
        const DWORD start = GetTickCount();
        while (m_nRounds.load() < target && !m_loop.stopping() && GetTickCount() - start < kRoundTimeoutMs)
            SwitchToThread();
        m_nRoundsInLoads += m_nRounds.load() >= target ? 1 : 0;
    }

    void askRound()
    {
        GuardedText text;
        VstInt32 count = std::min<VstInt32>(std::max(m_pEffect->numParams, kProjectParameters), 32);
        for (VstInt32 i = 0; i < count; ++i)
        {
            text.clear();
            m_pEffect->dispatcher(m_pEffect, effGetParamDisplay, i, 0, text.bytes, 0.0f);
            m_nOverruns += text.withinHostBytes() ? 0 : 1;
            ++m_nAnswers;
        }
        m_pEffect->setParameter(m_pEffect, 0, kAutomatedCutoff);
        ++m_nRounds;
        SwitchToThread();
    }

    CVstHost &m_host;
    AEffect *m_pEffect;
    std::atomic<long> m_nRounds{0};
    std::atomic<long> m_nRoundsInLoads{0};
    std::atomic<long> m_nAnswers{0};
    std::atomic<long> m_nOverruns{0};
    CLoopThread m_loop{[this] { askRound(); }};  // last: it stops before the rest goes
};

// The host's audio thread: a note on or off and the Cutoff's automation before every block, at
// about the pace of the sample rate.
class CAudioWithNotes
{
public:
    explicit CAudioWithNotes(CVstHost &host) : m_host(host), m_buffers(kFrames, 0.25f) {}

    void start() { m_loop.start(); }
    void stop() { m_loop.stop(); }
    long blocks() const { return m_nBlocks.load(); }

private:
    static constexpr int kFrames = 256;

    void playBlock()
    {
        AEffect *effect = m_host.effect();
        int64_t start = (int64_t)m_nBlocks.load() * kFrames;
        std::vector<HostEvent> events = {m_nBlocks % 2 == 0 ? noteOn(start, 0, 60, 100) : noteOff(start, 0, 60)};
        m_host.sendEvents(events, start);
        effect->setParameter(effect, 0, kAutomatedCutoff);
        m_host.processReplacing(m_buffers.inputs, m_buffers.outputs, kFrames);
        ++m_nBlocks;
        Sleep(5);
    }

    CVstHost &m_host;
    StereoBuffers m_buffers;
    std::atomic<long> m_nBlocks{0};
    CLoopThread m_loop{[this] { playBlock(); }};
};

// The text the plug-in gives the host for a parameter.
std::string hostText(CVstHost &host, int index)
{
    GuardedText text;
    text.clear();
    host.dispatch(effGetParamDisplay, index, 0, text.bytes);
    return text.withinHostBytes() ? std::string(text.bytes) : "(written past the host's 25 bytes)";
}

// Runs the call on a thread of the host's own while this thread, the editor's, keeps handling
// its messages and idling it, as a host that opens projects on a worker thread does.
void runWhileTheEditorIdles(EditedPlugin &plugin, const std::function<void()> &call)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        call();
        done = true;
    });
    while (!done)
    {
        plugin.window.pump();
        Sleep(1);
    }
    worker.join();
}

void restore(EditedPlugin &plugin, std::vector<uint8_t> chunk)
{
    EXPECT_EQ(plugin.host.dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), chunk.data()), (VstIntPtr)chunk.size());
}

void loadThroughEditor(EditedPlugin &plugin, const std::string &machine)
{
    std::vector<std::string> messages;
    std::string error;
    EXPECT_TRUE(plugin.load(machine, messages, error)) << error;
    EXPECT_EQ(messages, std::vector<std::string>());
}

// The host reopens the project on the editor's own thread, as most hosts do.
void reopenOnTheEditorsThread(EditedPlugin &plugin, const std::vector<uint8_t> &project)
{
    restore(plugin, project);
    plugin.window.pump();
}

// The host reopens it on a thread of its own while the editor applies the refreshes that the
// host's automation queued for the machine before, over the same machine and over another.
void reopenOnTheHostsThread(EditedPlugin &plugin, const std::vector<uint8_t> &project)
{
    runWhileTheEditorIdles(plugin, [&] { restore(plugin, project); });
    loadThroughEditor(plugin, kOther);
    runWhileTheEditorIdles(plugin, [&] { restore(plugin, project); });
}

// One way a machine comes into a plug-in that has one, repeated kReloads times.
struct ReloadCase
{
    const char *name;
    bool withAudio;  // while the audio thread plays notes and automates
    void (*reload)(EditedPlugin &plugin, const std::vector<uint8_t> &project);
};

const ReloadCase kReloadCases[] = {
    {"EditorLoadOverAnotherMachine", false,
     [](EditedPlugin &plugin, const std::vector<uint8_t> &) {
         loadThroughEditor(plugin, kOther);
         loadThroughEditor(plugin, kMachine);
     }},
    {"EditorLoadOverItself", false,
     [](EditedPlugin &plugin, const std::vector<uint8_t> &) { loadThroughEditor(plugin, kMachine); }},
    {"ProjectReopenedOnTheEditorsThread", false, reopenOnTheEditorsThread},
    {"ProjectReopenedOnTheHostsThreadWhileTheEditorRefreshes", false, reopenOnTheHostsThread},
    {"EveryReloadWhileAudioRuns", true,
     [](EditedPlugin &plugin, const std::vector<uint8_t> &project) {
         loadThroughEditor(plugin, kMachine);
         reopenOnTheEditorsThread(plugin, project);
         reopenOnTheHostsThread(plugin, project);
     }},
};

// The host asked while the machine loaded, within its buffer; the plug-in then runs the
// machine, shows its texts to the host and in the editor, and plays. The machine has one buffer
// for its texts, as real ones do: the row is refreshed once the asking has stopped.
void expectTheMachineRuns(EditedPlugin &plugin, CHostAsking &asking)
{
    asking.stop();
    EXPECT_GT(asking.roundsInLoads(), 0) << "the host asked while a machine loaded";
    EXPECT_GT(asking.answers(), 0);
    EXPECT_EQ(asking.overruns(), 0);
    AEffect *effect = plugin.host.effect();
    EXPECT_EQ(effect->numParams, 4);
    EXPECT_EQ(hostText(plugin.host, 0), kCutoffText);
    EXPECT_EQ(hostText(plugin.host, 1), "300 ms");
    effect->setParameter(effect, 0, kAutomatedCutoff);
    plugin.window.pump();
    EXPECT_EQ(plugin.window.valueText(0), kCutoffText);
    expectSound(plugin, 0.25f);
}

// The machine and another one in the Gear folder of the deliverable's kind.
class WithInitTexts : public ::testing::Test
{
protected:
    void install(const DeliverableCase &deliverable)
    {
        ASSERT_TRUE(m_buzz.ready());
        const char *kind = deliverable.isInstrument ? "Gen" : "Eff";
        ASSERT_TRUE(m_buzz.add(deliverable, (std::string("InitTexts") + kind + ".dll").c_str(), kMachine));
        ASSERT_TRUE(m_buzz.add(deliverable, (std::string("Param") + kind + "Twenty.dll").c_str(), kOther));
    }

    static std::vector<uint8_t> savedProject(const DeliverableCase &deliverable)
    {
        return projectWith(deliverable, kMachine);
    }

    TestBuzz m_buzz;
};

class NothingBeforeInit : public WithInitTexts,
                          public ::testing::WithParamInterface<std::tuple<DeliverableCase, ReloadCase>>
{
protected:
    void SetUp() override { install(deliverable()); }
    const DeliverableCase &deliverable() const { return std::get<0>(GetParam()); }
};

class NothingBeforeInitInAFreshInstance : public WithInitTexts, public ::testing::WithParamInterface<DeliverableCase>
{
protected:
    void SetUp() override { install(GetParam()); }
};

std::string reloadCaseName(const ::testing::TestParamInfo<std::tuple<DeliverableCase, ReloadCase>> &info)
{
    return std::string(std::get<0>(info.param).isInstrument ? "Instrument" : "Effect") + "_" +
           std::get<1>(info.param).name;
}
} // namespace

TEST_P(NothingBeforeInit, OverALoadedMachine)
{
    const ReloadCase &test = std::get<1>(GetParam());
    std::vector<uint8_t> project = savedProject(deliverable());
    ASSERT_FALSE(project.empty());
    EditedPlugin plugin(deliverable());
    std::string error;
    ASSERT_TRUE(plugin.open(error)) << error;
    loadThroughEditor(plugin, kMachine);
    CAudioWithNotes audio(plugin.host);
    CHostAsking asking(plugin.host);
    asking.start();
    if (test.withAudio)
        audio.start();
    for (int i = 0; i < kReloads; ++i)
        test.reload(plugin, project);
    audio.stop();
    EXPECT_EQ(audio.blocks() > kReloads, test.withAudio) << audio.blocks() << " blocks played";
    expectTheMachineRuns(plugin, asking);
    plugin.window.close();
}

// A project opened in new instances, each editor opened afterwards, as a host opens a project.
TEST_P(NothingBeforeInitInAFreshInstance, ProjectOpened)
{
    std::vector<uint8_t> project = savedProject(GetParam());
    ASSERT_FALSE(project.empty());
    for (int i = 0; i < kReloads; ++i)
    {
        SCOPED_TRACE(i);
        EditedPlugin plugin(GetParam());
        ASSERT_TRUE(plugin.host.load(binaryPath(GetParam().dllName))) << plugin.host.lastError();
        plugin.host.resume();
        CHostAsking asking(plugin.host);
        asking.start();
        restore(plugin, project);
        std::string error;
        ASSERT_TRUE(plugin.window.open(error)) << error;
        expectTheMachineRuns(plugin, asking);
        plugin.window.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, NothingBeforeInit,
                         ::testing::Combine(::testing::Values(kInstrument, kEffect), ::testing::ValuesIn(kReloadCases)),
                         reloadCaseName);
INSTANTIATE_TEST_SUITE_P(Deliverables, NothingBeforeInitInAFreshInstance, ::testing::Values(kInstrument, kEffect),
                         deliverableName);
