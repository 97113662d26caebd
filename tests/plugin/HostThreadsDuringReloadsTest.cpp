// A host's second thread asking for parameter texts, names and values in a loop while its main
// thread reopens projects, one with a machine whose texts need what its Init makes and one with
// another machine, over and over. A question that reached a machine before its Init, or after
// its library went, would end the test program; every answer is one the machine loaded then
// gives, or empty. QUARNEL_LONG_RUN=1 makes the run long.
#include "MachineThroughEditor.h"

#include "RunLength.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace
{
const std::string kInitTexts = "InitTexts.dll";
const std::string kTwenty = "Twenty.dll";
constexpr VstInt32 kAsked = 20;
constexpr size_t kHostBytes = 25;

struct ParameterAnswers
{
    std::string name, display;
    float value = 0.0f;
};

// A text query into a buffer larger than the host's 25 bytes; "(overrun)" when the plug-in
// wrote past them.
std::string askText(AEffect *effect, VstInt32 opcode, VstInt32 index)
{
    char bytes[64];
    std::memset(bytes, 0x5A, sizeof(bytes));
    effect->dispatcher(effect, opcode, index, 0, bytes, 0.0f);
    bool within = std::memchr(bytes, 0, kHostBytes) &&
                  std::all_of(bytes + kHostBytes, bytes + sizeof(bytes), [](char c) { return c == 0x5A; });
    return within ? std::string(bytes) : "(overrun)";
}

ParameterAnswers ask(AEffect *effect, VstInt32 index)
{
    ParameterAnswers answers;
    answers.name = askText(effect, effGetParamName, index);
    answers.display = askText(effect, effGetParamDisplay, index);
    answers.value = effect->getParameter(effect, index);
    return answers;
}

// What each index may answer: as one of the machines answers it when quiet, or nothing.
class CAllowedAnswers
{
public:
    CAllowedAnswers()
    {
        for (std::set<std::string> &names : m_names)
            names.insert("");
        for (std::set<std::string> &displays : m_displays)
            displays.insert("");
        for (std::set<float> &values : m_values)
            values.insert(0.0f);
    }
    void add(AEffect *effect)
    {
        for (VstInt32 i = 0; i < kAsked; ++i)
        {
            ParameterAnswers answers = ask(effect, i);
            m_names[i].insert(answers.name);
            m_displays[i].insert(answers.display);
            m_values[i].insert(answers.value);
        }
    }
    // The first answer that is none of those, or "".
    std::string unexpected(VstInt32 index, const ParameterAnswers &answers) const
    {
        if (!m_names[index].count(answers.name))
            return "name \"" + answers.name + "\"";
        if (!m_displays[index].count(answers.display))
            return "display \"" + answers.display + "\"";
        if (!m_values[index].count(answers.value))
            return "value " + std::to_string(answers.value);
        return "";
    }

private:
    std::set<std::string> m_names[kAsked];
    std::set<std::string> m_displays[kAsked];
    std::set<float> m_values[kAsked];
};

class HostThreadsDuringReloads : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_buzz.ready());
        const char *kind = GetParam().isInstrument ? "Gen" : "Eff";
        ASSERT_TRUE(m_buzz.add(GetParam(), (std::string("InitTexts") + kind + ".dll").c_str(), kInitTexts));
        ASSERT_TRUE(m_buzz.add(GetParam(), (std::string("Param") + kind + "Twenty.dll").c_str(), kTwenty));
        for (const std::string &machine : {kInitTexts, kTwenty})
            m_projects.push_back(projectAnsweredQuietly(machine));
    }

    // A project holding the machine, and what a quiet instance answers with it restored.
    std::vector<uint8_t> projectAnsweredQuietly(const std::string &machine)
    {
        std::vector<uint8_t> project = projectWith(GetParam(), machine);
        CVstHost quiet;
        EXPECT_TRUE(quiet.load(binaryPath(GetParam().dllName))) << quiet.lastError();
        quiet.resume();
        EXPECT_EQ(quiet.dispatch(effSetChunk, 0, (VstIntPtr)project.size(), project.data()), (VstIntPtr)project.size());
        m_allowed.add(quiet.effect());
        return project;
    }

    TestBuzz m_buzz;
    std::vector<std::vector<uint8_t>> m_projects;
    CAllowedAnswers m_allowed;
};
} // namespace

// Two of the host's threads ask at once, as a host's automation view and its generic editor do.
TEST_P(HostThreadsDuringReloads, EveryAnswerIsOfAMachineThatIsThereOrEmpty)
{
    ASSERT_EQ(m_projects.size(), 2u);
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath(GetParam().dllName))) << host.lastError();
    host.resume();
    AEffect *effect = host.effect();
    std::atomic<bool> done{false};
    std::atomic<long> rounds{0}, answered{0};
    std::mutex unexpectedLock;
    std::string firstUnexpected;
    auto askAll = [&] {
        while (!done)
        {
            for (VstInt32 i = 0; i < kAsked; ++i)
            {
                ParameterAnswers answers = ask(effect, i);
                std::string wrong = m_allowed.unexpected(i, answers);
                std::lock_guard<std::mutex> hold(unexpectedLock);
                if (!wrong.empty() && firstUnexpected.empty())
                    firstUnexpected = "parameter " + std::to_string(i) + ": " + wrong;
                answered += answers.name.empty() ? 0 : 1;
            }
            ++rounds;
        }
    };
    std::thread asking[2] = {std::thread(askAll), std::thread(askAll)};
    const long long reopens = runLength(400, 20000);
    long long reopened = 0;
    for (; reopened < reopens; ++reopened)
    {
        std::vector<uint8_t> &project = m_projects[(size_t)(reopened % 2)];
        if (host.dispatch(effSetChunk, 0, (VstIntPtr)project.size(), project.data()) != (VstIntPtr)project.size())
            break;
        // Each machine is asked while it is there, not only while one comes or goes.
        const long seen = rounds.load();
        const DWORD start = GetTickCount();
        while (rounds.load() < seen + 2 && GetTickCount() - start < 2000)
            SwitchToThread();
    }
    done = true;
    for (std::thread &thread : asking)
        thread.join();
    EXPECT_EQ(reopened, reopens) << "a project was not reopened";
    EXPECT_EQ(firstUnexpected, "");
    EXPECT_GE(rounds.load(), 2 * reopens) << "the host asked all along";
    EXPECT_GE(answered.load(), reopens) << "the questions met the machines";
    std::printf("host threads: %lld reopens, %ld rounds of questions, %ld named answers\n", reopens, rounds.load(),
                answered.load());
}

INSTANTIATE_TEST_SUITE_P(Deliverables, HostThreadsDuringReloads, ::testing::Values(kInstrument, kEffect),
                         deliverableName);
