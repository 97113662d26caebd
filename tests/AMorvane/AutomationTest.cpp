// What a machine is given while a host automates it, held against what Buzz gives a machine:
// at every Tick each value is the parameter's no-value or within MinValue..MaxValue, a value is
// shown where one was set since the last Tick and no-value where none was, PosInTick counts the
// frames since the tick began and stays below SamplesPerTick, and a tick starts (PosInTick 0)
// only on the tick grid. The machines are shaped as an organ whose Attack moved while a note was
// held and a spectral effect whose Threshold moved, two real machines that blew up so.
#include "ProbeMachines.h"
#include "TimedEvents.h"

#include <cmath>
#include <limits>
#include <random>

namespace
{
using namespace probe;

constexpr int kPosInTick = 4;       // in the record a probe copies at each call
constexpr int kSamplesPerTick = 3;
constexpr int kOrganNote = 2;       // the organ's track note
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One exposed parameter as the machine declared it, and what the plug-in set since the last
// Tick.
struct Slot
{
    const CMachineParameter *parameter;
    int offset;    // in the block its Tick event copies: globals, or the first track
    bool global;
    bool due = false;
    int expected = 0;
};

// A value a host sends: anything in 0..1, and what hostile hosts send.
float hostValue(std::mt19937 &random)
{
    static const float kHostile[] = {-0.5f, 1.5f, kNaN, kInfinity, -kInfinity, -0.01f, 1.004f, 1e30f, -1e-40f};
    std::uniform_real_distribution<float> position(0.0f, 1.0f);
    if (random() % 4 == 0)
        return kHostile[random() % (sizeof(kHostile) / sizeof(kHostile[0]))];
    return random() % 8 == 0 ? (float)(random() % 2) : position(random);
}

// The organ's note is left out of the automation: what becomes of a note value is the note's
// own business.
struct AutomationCase
{
    const char *name;
    const char *shape;
    std::vector<int> automated;
    bool noteHeld;
    bool playing;
    bool tempoMoves;
    uint32_t seed;
};

const AutomationCase kCases[] = {
    {"OrganAttack", "Organ", {0}, true, false, false, 1},
    {"OrganAttackPlaying", "Organ", {0}, true, true, false, 2},
    {"OrganAll", "Organ", {0, 1, 3}, true, false, false, 3},
    {"OrganAllPlayingTempoMoving", "Organ", {0, 1, 3}, true, true, true, 4},
    {"SpectralThreshold", "Spectral", {0}, false, false, false, 5},
    {"SpectralThresholdPlaying", "Spectral", {0}, false, true, false, 6},
    {"SpectralAllPlaying", "Spectral", {0, 1, 2}, false, true, false, 7},
    {"SpectralAllPlayingTempoMoving", "Spectral", {0, 1, 2}, false, true, true, 8},
    {"SpectralAllTempoMoving", "Spectral", {0, 1, 2}, false, false, true, 9},
};

class Automation : public ProbeFixture, public ::testing::WithParamInterface<AutomationCase>
{
protected:
    bool start(const char *shape, bool playing)
    {
        instance.host.settings().sampleRate = 44100.0f;
        m_bPlaying = playing;
        if (!loadFile(paramDllName(shape)))
            return false;
        m_Slots.clear();
        int offsets[2] = {0, 0};
        const CMachineInfo *info = instance.plugin->getMachineInfo();
        for (int i = 0; i < info->numGlobalParameters + info->numTrackParameters; ++i)
        {
            Slot slot;
            slot.parameter = info->Parameters[i];
            slot.global = i < info->numGlobalParameters;
            slot.offset = offsets[slot.global ? 0 : 1];
            offsets[slot.global ? 0 : 1] += slot.parameter->Type == pt_word ? 2 : 1;
            m_Slots.push_back(slot);
        }
        // The load's own Tick gave the machine every value; what follows is held against Buzz.
        log.clear();
        m_nPosition = 0;
        m_dBeats = 0.0;
        m_nSinceTick = -1;
        return true;
    }

    // What Buzz would give the machine for a host's value: the range's end for a value beyond
    // it, nothing for one that is no number.
    void noteSet(int index, float value)
    {
        if (std::isnan(value))
            return;
        int minValue, maxValue;
        ASSERT_TRUE(instance.plugin->getParameterRange(index, minValue, maxValue));
        double position = value < 0.0f ? 0.0 : value > 1.0f ? 1.0 : (double)value;
        m_Slots[index].due = true;
        m_Slots[index].expected = minValue + (int)((double)(float)(maxValue - minValue) * position);
    }

    void block(int frames, const std::vector<std::pair<int, float>> &automation)
    {
        for (const auto &set : automation)
        {
            instance.host.effect()->setParameter(instance.host.effect(), set.first, set.second);
            noteSet(set.first, set.second);
        }
        StereoBuffers buffers(frames, 0.25f);
        // A host's musical position goes on across a change of tempo; our host's follows from
        // the sample position at the tempo it has now.
        const double rate = instance.host.settings().sampleRate, tempo = instance.host.settings().tempo;
        instance.host.setTransport(m_dBeats * 60.0 / tempo * rate, m_bPlaying);
        processReplacing(buffers, frames);
        m_nPosition += frames;
        m_dBeats += frames / rate * tempo / 60.0;
        for (const Event &event : log.events())
            check(event);
        log.clear();
    }

    void check(const Event &event)
    {
        const int posInTick = event.masterInfo[kPosInTick], samplesPerTick = event.masterInfo[kSamplesPerTick];
        ASSERT_GE(posInTick, 0);
        ASSERT_LT(posInTick, samplesPerTick) << "at frame " << m_nPosition;
        // A Tick at PosInTick 0 starts a tick, unless it comes where one started just now.
        if (event.method == EvTick && posInTick == 0 && m_nSinceTick != 0)
            startTick(samplesPerTick);
        if (m_nSinceTick >= 0)
        {
            ASSERT_EQ(posInTick, std::min(m_nSinceTick, samplesPerTick - 1))
                << (event.method == EvTick ? "a Tick" : "a work call") << " at frame " << m_nPosition;
        }
        if (event.method == EvTick)
            checkValues(event);
        if (event.method == EvWork)
            m_nSinceTick = m_nSinceTick < 0 ? -1 : m_nSinceTick + event.args[0];
    }

    // A tick's start: a whole tick after the last one, on the grid (5512 frames while the
    // clock runs free, 5512 or 5513 on the grid of a playing host at 44.1 kHz and 120 BPM).
    // While the tempo moves a tick's length moves with it.
    void startTick(int samplesPerTick)
    {
        if (m_nSinceTick >= 0 && !m_bTempoMoves)
        {
            ASSERT_GE(m_nSinceTick, samplesPerTick) << "a tick started off the grid";
            ASSERT_LE(m_nSinceTick, samplesPerTick + (m_bPlaying ? 1 : 0)) << "a tick late";
        }
        m_nSinceTick = 0;
    }

    void checkValues(const Event &event)
    {
        for (size_t i = 0; i < m_Slots.size(); ++i)
        {
            Slot &slot = m_Slots[i];
            const uint8_t *block = slot.global ? event.globals : event.tracks;
            int value = block[slot.offset] | (slot.parameter->Type == pt_word ? block[slot.offset + 1] << 8 : 0);
            SCOPED_TRACE(testing::Message() << slot.parameter->Name << " at frame " << m_nPosition);
            if (slot.due)
            {
                EXPECT_EQ(value, slot.expected) << "the value set since the last Tick";
            }
            else
            {
                EXPECT_EQ(value, slot.parameter->NoValue) << "nothing was set since the last Tick";
            }
            slot.due = false;
        }
    }

    // The first block, which makes the test's thread the host's audio thread: from then on the
    // effect's changes tick it at the start of the next block, not at once. The organ's note is
    // held from it on, as the organ's player held one.
    void firstBlock(bool noteHeld)
    {
        if (noteHeld)
        {
            instance.plugin->getInputMap()[kOrganNote].nChannel = 0;
            sendEvents(instance.host, {{0, 0x90, 60, 100}});
            m_Slots[kOrganNote].due = true;
            m_Slots[kOrganNote].expected = noteByte(60);
        }
        block(64, {});
    }

    // Random blocks, each after a few random host values at some of the parameters; the host's
    // tempo moves too where asked.
    void automate(uint32_t seed, int seconds, const std::vector<int> &parameters, bool tempoMoves)
    {
        static const double kTempos[] = {120.0, 60.0, 180.0, 97.3};
        std::mt19937 random(seed);
        m_bTempoMoves = tempoMoves;
        for (int64_t end = m_nPosition + 44100 * seconds; m_nPosition < end && !HasFatalFailure();)
        {
            std::vector<std::pair<int, float>> automation;
            for (int sets = (int)(random() % 4); sets > 0; --sets)
                automation.push_back({parameters[random() % parameters.size()], hostValue(random)});
            if (tempoMoves && random() % 64 == 0)
                instance.host.settings().tempo = kTempos[random() % 4];
            block(1 + (int)(random() % 1024), automation);
        }
    }

    std::vector<Slot> m_Slots;
    bool m_bPlaying = false;
    bool m_bTempoMoves = false;
    int64_t m_nPosition = 0;
    double m_dBeats = 0.0;
    int m_nSinceTick = -1;  // frames since the last tick began; -1 before the first one seen
};
} // namespace

TEST_P(Automation, RandomHostValuesAtAnyFrameReachTheMachineAsBuzzGivesThem)
{
    const AutomationCase &test = GetParam();
    ASSERT_TRUE(start(test.shape, test.playing));
    firstBlock(test.noteHeld);
    automate(test.seed, 3, test.automated, test.tempoMoves);
}

INSTANTIATE_TEST_SUITE_P(Machines, Automation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AutomationCase> &info) { return std::string(info.param.name); });
