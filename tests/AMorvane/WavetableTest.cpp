// The instance's wavetable: the answers of the wave services, called by their positions in the
// callbacks table as a machine calls them; the rules a new wave must keep; and readers on another
// thread that keep using what the services returned while the user replaces and clears the wave.
#include "../buzz/RawCall.h"
#include "ProbeMachines.h"
#include "SampleConversion.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace probe;

// Buzz notes: octave in the high nibble, 1 to 12 below.
constexpr int kC2 = 0x21, kD3 = 0x33, kC4 = 0x41, kB5 = 0x5C, kC6 = 0x61, kB9 = 0x9C;

// One level's samples, every one of them `value`, and the level made from them.
struct LevelSamples
{
    LevelSamples(int frames, int channels, int value, int rootNote)
        : samples((size_t)frames * channels, (int16_t)value),
          level{samples.data(), frames, rootNote, 44100, 0, frames}
    {
    }
    std::vector<int16_t> samples;
    WaveLevelSource level;
};

// The source keeps pointing at the levels given: they must outlive it.
WaveSource sourceOf(const char *name, const std::vector<WaveLevelSource> &levels, bool stereo = false)
{
    return {name, stereo, false, false, 1.0f, levels.data(), (int)levels.size()};
}

WaveSource sourceOf(const char *name, const WaveLevelSource &level, bool stereo = false)
{
    return {name, stereo, false, false, 1.0f, &level, 1};
}

class WaveServices : public ProbeFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(load(Shape::Mono));
        instance.plugin->clearPendingMessage();
    }
    CAdapterCallbacks &callbacks() { return instance.plugin->getCallbacks(); }
    // A call through the machine's view of the table: the position, MSVC's convention, and the
    // bytes the service must pop.
    uint32_t callAt(int position, const std::vector<uint32_t> &args)
    {
        RawResult result = callSlot(static_cast<CMICallbacks *>(&callbacks()), position, args);
        EXPECT_EQ(result.popped, 4 * (int)args.size()) << "position " << position;
        return result.eax;
    }
    // Wave 1: three mono levels given out of order, each sample its root note; wave 2: one
    // stereo level that loops both ways; wave 200: one unnamed level; wave 5 set and cleared.
    void setWaves()
    {
        LevelSamples c4(40, 1, kC4, kC4), c2(20, 1, kC2, kC2), c6(60, 1, kC6, kC6);
        std::vector<WaveLevelSource> three = {c4.level, c2.level, c6.level};
        WaveSource first = sourceOf("Kick", three);
        first.bLoop = true;
        first.fVolume = 0.5f;
        ASSERT_TRUE(instance.plugin->setWave(1, first));
        LevelSamples d3(30, 2, kD3, kD3);
        WaveSource second = sourceOf("Pad", d3.level, true);
        second.bLoop = second.bBidirectional = true;
        ASSERT_TRUE(instance.plugin->setWave(2, second));
        LevelSamples b5(10, 1, kB5, kB5);
        ASSERT_TRUE(instance.plugin->setWave(200, sourceOf(nullptr, b5.level)));
        ASSERT_TRUE(instance.plugin->setWave(5, sourceOf("Gone", b5.level)));
        ASSERT_TRUE(instance.plugin->clearWave(5));
    }
};

uint32_t bits(int value)
{
    return (uint32_t)value;
}

// What a level answer must be: none (0), or the level of that root note, whose samples say so.
struct LevelCase
{
    int position;
    int wave;
    int second;  // the level's index, or the note
    int root;
};

const LevelCase kLevelCases[] = {
    {1, 1, 0, kC2}, {1, 1, 1, kC4}, {1, 1, 2, kC6}, {1, 1, 3, 0}, {1, 1, -1, 0}, {1, 2, 0, kD3},
    {1, 0, 0, 0}, {1, 201, 0, 0}, {1, -1, 0, 0}, {1, 5, 0, 0}, {1, 7, 0, 0},
    // The nearest level: the last not above the note, the first when all are above it.
    {16, 1, kC2 - 0x10, kC2}, {16, 1, 0, kC2}, {16, 1, kC2, kC2}, {16, 1, kC4 - 1, kC2}, {16, 1, kC4, kC4},
    {16, 1, kB5, kC4}, {16, 1, kC6, kC6}, {16, 1, kB9, kC6}, {16, 1, 255, kC6}, {16, 2, kB9, kD3},
    {16, 200, kC2, kB5}, {16, 0, kC4, 0}, {16, 201, kC4, 0}, {16, 5, kC4, 0}, {16, 7, kC4, 0},
    {16, -2, -2, 0}, {16, -7, kC4, 0},
};

TEST_F(WaveServices, LevelsAnswerFromTheWavetable)
{
    setWaves();
    for (const LevelCase &test : kLevelCases)
    {
        SCOPED_TRACE("position " + std::to_string(test.position) + " (" + std::to_string(test.wave) + ", " +
                     std::to_string(test.second) + ")");
        auto level = reinterpret_cast<const CWaveLevel *>(callAt(test.position, {bits(test.wave), bits(test.second)}));
        if (test.root == 0)
        {
            EXPECT_EQ(level, nullptr);
            continue;
        }
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->RootNote, test.root);
        const int channels = test.wave == 2 ? 2 : 1;
        EXPECT_EQ(level->pSamples[0], test.root);
        EXPECT_EQ(level->pSamples[level->numSamples * channels - 1], test.root) << "every frame of the level";
        EXPECT_EQ(level->SamplesPerSec, 44100);
        EXPECT_EQ(level->LoopStart, 0);
        EXPECT_EQ(level->LoopEnd, level->numSamples);
    }
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}

// What GetWave answers: none (-1), or a wave with these flags and volume.
struct InfoCase
{
    int wave;
    int flags;
    float volume;
};

TEST_F(WaveServices, WavesAndNamesAnswerFromTheWavetable)
{
    setWaves();
    const InfoCase infos[] = {{1, WF_LOOP, 0.5f},  {2, WF_LOOP | WF_BIDIR_LOOP | WF_STEREO, 1.0f},
                              {200, 0, 1.0f},      {0, -1, 0},
                              {201, -1, 0},        {-1, -1, 0},
                              {5, -1, 0},          {7, -1, 0}};
    for (const InfoCase &test : infos)
    {
        SCOPED_TRACE(test.wave);
        auto info = reinterpret_cast<const CWaveInfo *>(callAt(0, {bits(test.wave)}));
        if (test.flags < 0)
        {
            EXPECT_EQ(info, nullptr);
            EXPECT_EQ(callAt(41, {bits(test.wave)}), 0u) << "no name either";
            continue;
        }
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Flags, test.flags);
        EXPECT_EQ(info->Volume, test.volume);
    }
    EXPECT_STREQ(reinterpret_cast<const char *>(callAt(41, {1})), "Kick");
    EXPECT_STREQ(reinterpret_cast<const char *>(callAt(41, {2})), "Pad");
    EXPECT_STREQ(reinterpret_cast<const char *>(callAt(41, {200})), "") << "a wave given no name has an empty one";
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}

TEST_F(WaveServices, NoEnvelopesAndNoWavesForMachinesToMake)
{
    setWaves();
    word x = 7, y = 7;
    int flags = 7;
    for (int wave : {0, 1, 2, 200, 201})
    {
        SCOPED_TRACE(wave);
        EXPECT_EQ(callAt(14, {bits(wave), 0}), 0u) << "GetEnvSize";
        const uint32_t got = callAt(15, {bits(wave), 0, 0, rawBits(&x), rawBits(&y), rawBits(&flags)});
        EXPECT_EQ(got & 0xFF, 0u) << "GetEnvPoint";
    }
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(flags, 7) << "nothing written where no point is";
    EXPECT_EQ(callAt(9, {}), 0u) << "GetFreeWave";
    EXPECT_EQ(callAt(10, {3, 100, rawBits("made")}) & 0xFF, 0u) << "AllocateWave";
    EXPECT_EQ(callbacks().GetWave(3), nullptr) << "AllocateWave made nothing";
    EXPECT_EQ(callbacks().GetEnvSize(-1, 0), 0x41C67EA8) << "the host check stays";
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}

// A rule of WaveSource.h broken in a source that keeps all the others.
struct BrokenSource
{
    const char *rule;
    int number;
    std::function<void(WaveSource &, WaveLevelSource &)> breakIt;
};

TEST_F(WaveServices, ASourceBreakingARuleLeavesTheWaveAsItWas)
{
    LevelSamples kept(100, 1, 1234, kC4);
    ASSERT_TRUE(instance.plugin->setWave(9, sourceOf("Kept", kept.level)));
    LevelSamples offered(100, 2, -99, kC4);
    const BrokenSource cases[] = {
        {"number 0", 0, [](WaveSource &, WaveLevelSource &) {}},
        {"number 201", 201, [](WaveSource &, WaveLevelSource &) {}},
        {"no levels", 9, [](WaveSource &s, WaveLevelSource &) { s.nLevels = 0; }},
        {"null levels", 9, [](WaveSource &s, WaveLevelSource &) { s.pLevels = nullptr; }},
        {"17 levels", 9, [](WaveSource &s, WaveLevelSource &) { s.nLevels = waves::kMaxLevels + 1; }},
        {"null samples", 9, [](WaveSource &, WaveLevelSource &l) { l.pSamples = nullptr; }},
        {"no frames", 9, [](WaveSource &, WaveLevelSource &l) { l.nFrames = l.nLoopEnd = 0; }},
        {"too many frames", 9, [](WaveSource &, WaveLevelSource &l) { l.nFrames = l.nLoopEnd = waves::kMaxFrames + 1; }},
        {"loop past the end", 9, [](WaveSource &, WaveLevelSource &l) { l.nLoopEnd = l.nFrames + 1; }},
        {"loop before the start", 9, [](WaveSource &, WaveLevelSource &l) { l.nLoopStart = -1; }},
        {"empty loop", 9, [](WaveSource &, WaveLevelSource &l) { l.nLoopStart = l.nLoopEnd = 50; }},
        {"loop backwards", 9, [](WaveSource &, WaveLevelSource &l) { l.nLoopStart = 60, l.nLoopEnd = 40; }},
        {"no note", 9, [](WaveSource &, WaveLevelSource &l) { l.nRootNote = NOTE_NO; }},
        {"note 13 of an octave", 9, [](WaveSource &, WaveLevelSource &l) { l.nRootNote = 0x4D; }},
        {"note off", 9, [](WaveSource &, WaveLevelSource &l) { l.nRootNote = NOTE_OFF; }},
        {"rate 0", 9, [](WaveSource &, WaveLevelSource &l) { l.nSampleRate = 0; }},
        {"rate too high", 9, [](WaveSource &, WaveLevelSource &l) { l.nSampleRate = waves::kMaxSampleRate + 1; }},
        {"negative volume", 9, [](WaveSource &s, WaveLevelSource &) { s.fVolume = -0.1f; }},
        {"volume too high", 9, [](WaveSource &s, WaveLevelSource &) { s.fVolume = waves::kMaxVolume * 2; }},
        {"volume NaN", 9, [](WaveSource &s, WaveLevelSource &) { s.fVolume = std::nanf(""); }},
        {"both ways without a loop", 9, [](WaveSource &s, WaveLevelSource &) { s.bBidirectional = true; }},
    };
    for (const BrokenSource &test : cases)
    {
        SCOPED_TRACE(test.rule);
        WaveLevelSource level = offered.level;
        WaveSource source = sourceOf("Offered", level, true);
        std::vector<WaveLevelSource> many(waves::kMaxLevels + 1, level);
        test.breakIt(source, level);
        if (source.nLevels > 1)
            source.pLevels = many.data();
        EXPECT_FALSE(instance.plugin->setWave(test.number, source));
        const CWaveLevel *now = callbacks().GetWaveLevel(9, 0);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->pSamples[0], 1234);
        EXPECT_STREQ(callbacks().GetWaveName(9), "Kept");
    }
    EXPECT_EQ(callbacks().m_Wavetable.retiredCount(), 0) << "nothing was replaced";
}

TEST_F(WaveServices, TheEdgesOfTheRulesAreWaves)
{
    LevelSamples one(1, 1, 5, NOTE_MIN);
    std::vector<WaveLevelSource> sixteen(waves::kMaxLevels, one.level);
    // Given from the highest note down: octaves 8 to 0, then 6 to 0 a note higher.
    for (int i = 0; i < waves::kMaxLevels; ++i)
    {
        const int from = waves::kMaxLevels - 1 - i;
        sixteen[i].nRootNote = ((from % 9) << 4) + 1 + from / 9;
    }
    WaveSource most = sourceOf("", sixteen);
    most.fVolume = waves::kMaxVolume;
    EXPECT_TRUE(instance.plugin->setWave(waves::kFirstWave, most));
    WaveSource silent = sourceOf("", one.level);
    silent.fVolume = 0.0f;
    EXPECT_TRUE(instance.plugin->setWave(waves::kLastWave, silent));
    ASSERT_NE(callbacks().GetWaveLevel(1, waves::kMaxLevels - 1), nullptr);
    for (int i = 1; i < waves::kMaxLevels; ++i)
        EXPECT_LE(callbacks().GetWaveLevel(1, i - 1)->RootNote, callbacks().GetWaveLevel(1, i)->RootNote)
            << "levels in rising root-note order";
    EXPECT_EQ(callbacks().GetWaveLevel(200, 0)->numSamples, 1);
    EXPECT_EQ(callbacks().GetWave(200)->Volume, 0.0f);
}

TEST_F(WaveServices, ANameIsCutToFitAndTheSummaryTellsTheWave)
{
    const std::string longName(200, 'n');
    LevelSamples high(50, 1, 1, kC6), low(80, 1, 2, kC2);
    std::vector<WaveLevelSource> levels = {high.level, low.level};
    levels[1].nLoopStart = 10;
    levels[1].nLoopEnd = 70;
    WaveSource source = sourceOf(longName.c_str(), levels);
    source.bLoop = true;
    source.fVolume = 0.25f;
    ASSERT_TRUE(instance.plugin->setWave(42, source));
    EXPECT_EQ(std::string(callbacks().GetWaveName(42)), longName.substr(0, waves::kNameSize - 1));

    WaveSummary summary;
    ASSERT_TRUE(instance.plugin->getWaveSummary(42, summary));
    EXPECT_TRUE(summary.bPresent);
    EXPECT_EQ(std::string(summary.szName), longName.substr(0, waves::kNameSize - 1));
    EXPECT_EQ(summary.nFlags, WF_LOOP);
    EXPECT_EQ(summary.fVolume, 0.25f);
    EXPECT_EQ(summary.nLevels, 2);
    EXPECT_EQ(summary.nRootNote, kC2) << "the lowest level's";
    EXPECT_EQ(summary.nFrames, 80);
    EXPECT_EQ(summary.nSampleRate, 44100);
    EXPECT_EQ(summary.nLoopStart, 10);
    EXPECT_EQ(summary.nLoopEnd, 70);

    ASSERT_TRUE(instance.plugin->getWaveSummary(43, summary));
    EXPECT_FALSE(summary.bPresent);
    EXPECT_FALSE(instance.plugin->getWaveSummary(0, summary));
    EXPECT_FALSE(instance.plugin->getWaveSummary(201, summary));
    EXPECT_FALSE(instance.plugin->clearWave(0));
    EXPECT_FALSE(instance.plugin->clearWave(201));
}

// A voice of the machine may still play a replaced wave: it is freed when the machine goes,
// and the waves themselves stay for the next machine.
TEST_F(WaveServices, ReplacedWavesLastUntilTheMachineIsReleased)
{
    LevelSamples first(100, 1, 111, kC4), second(100, 1, 222, kC4);
    ASSERT_TRUE(instance.plugin->setWave(3, sourceOf("First", first.level)));
    const CWaveLevel *playing = callbacks().GetNearestWaveLevel(3, kC4);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(instance.plugin->setWave(3, sourceOf("Second", second.level)));
    ASSERT_TRUE(instance.plugin->clearWave(3));
    ASSERT_TRUE(instance.plugin->setWave(3, sourceOf("Second", second.level)));
    EXPECT_EQ(callbacks().m_Wavetable.retiredCount(), 2);
    EXPECT_EQ(playing->pSamples[99], 111) << "what the voice kept is still the first wave";
    StereoBuffers buffers(64);
    processReplacing(buffers, 64);
    EXPECT_EQ(callbacks().m_Wavetable.retiredCount(), 2) << "a work call ends no voice";

    ASSERT_TRUE(load(Shape::Mono));
    EXPECT_EQ(callbacks().m_Wavetable.retiredCount(), 0);
    ASSERT_NE(callbacks().GetNearestWaveLevel(3, kC4), nullptr);
    EXPECT_EQ(callbacks().GetNearestWaveLevel(3, kC4)->pSamples[0], 222) << "the new machine finds the wave";
}

// What a reader saw of the wave while it was replaced: a wave whole, or none.
struct ReadsSeen
{
    std::atomic<int> torn{0};
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    std::atomic<int> none{0};
};

constexpr int kFirstFrames = 3000, kFirstValue = 1111, kSecondFrames = 700, kSecondValue = -2222;

// A level is whole when its length and every sample are one wave's.
bool isWholeLevel(const CWaveLevel *level, ReadsSeen &seen)
{
    const int value = level->pSamples[0];
    const int frames = value == kFirstValue ? kFirstFrames : kSecondFrames;
    if ((value != kFirstValue && value != kSecondValue) || level->numSamples != frames)
        return false;
    for (int i = 0; i < frames; ++i)
        if (level->pSamples[i] != value)
            return false;
    (value == kFirstValue ? seen.first : seen.second).fetch_add(1);
    return true;
}

// As a sampler's voice works: it looks the wave up, then keeps playing the level it found for a
// while, across calls, before it looks again.
void playLikeAVoice(CAdapterCallbacks &services, std::atomic<bool> &stop, ReadsSeen &seen)
{
    const CWaveLevel *kept = nullptr;
    for (int call = 0; !stop.load(); ++call)
    {
        if (call % 8 == 0)
        {
            const CWaveInfo *info = services.GetWave(1);
            kept = info ? services.GetNearestWaveLevel(1, kC4) : nullptr;
        }
        if (!kept)
        {
            seen.none.fetch_add(1);
            continue;
        }
        if (!isWholeLevel(kept, seen))
            seen.torn.fetch_add(1);
    }
}

TEST_F(WaveServices, AVoiceSeesOneWholeWaveWhileTheUserReplacesAndClearsIt)
{
    LevelSamples first(kFirstFrames, 1, kFirstValue, kC4), second(kSecondFrames, 1, kSecondValue, kC4);
    ASSERT_TRUE(instance.plugin->setWave(1, sourceOf("First", first.level)));
    std::atomic<bool> stop{false};
    ReadsSeen seen;
    std::thread voice(playLikeAVoice, std::ref(callbacks()), std::ref(stop), std::ref(seen));
    for (int round = 0; round < 300 || (round < 3000 && (seen.first == 0 || seen.second == 0 || seen.none == 0));
         ++round)
    {
        EXPECT_TRUE(instance.plugin->setWave(1, sourceOf("Second", second.level)));
        std::this_thread::yield();
        EXPECT_TRUE(instance.plugin->clearWave(1));
        std::this_thread::yield();
        EXPECT_TRUE(instance.plugin->setWave(1, sourceOf("First", first.level)));
        std::this_thread::yield();
    }
    stop = true;
    voice.join();
    EXPECT_EQ(seen.torn.load(), 0);
    EXPECT_GT(seen.first.load(), 0);
    EXPECT_GT(seen.second.load(), 0);
    EXPECT_GT(seen.none.load(), 0) << "the voice saw the wave cleared too";
    ASSERT_TRUE(load(Shape::Mono));
    EXPECT_EQ(callbacks().m_Wavetable.retiredCount(), 0) << "the machine's release freed what was replaced";
}

// A sampler that looks its wave up from Work plays the level's samples, and is never disabled
// for it; without the wave it is silent, still running.
TEST(WavePlayer, PlaysTheLevelItLooksUpWithoutBeingDisabled)
{
    InProcessPlugin instance;
    const std::string dll = kindDllName("WavePlayer");
    ASSERT_TRUE(instance.plugin->loadMachine(binaryPath(dll.c_str()).c_str(), dll.c_str(), true));
    StereoBuffers silent(64, 0.5f, 0.75f);
    instance.host.processReplacing(silent.inputs, silent.outputs, 64);
    EXPECT_EQ(silent.output[0][10], 0.0f) << "no wave: nothing to play";
    EXPECT_TRUE(instance.plugin->isRunning());

    std::vector<int16_t> ramp(2 * 256);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (int16_t)(i % 2 ? -30000 : 50 * (int)i);
    WaveLevelSource level = {ramp.data(), 256, kC4, 22050, 0, 256};
    ASSERT_TRUE(instance.plugin->setWave(1, sourceOf("Ramp", level, true)));
    StereoBuffers played(64);
    instance.host.processReplacing(played.inputs, played.outputs, 64);
    for (int frame : {0, 1, 2, 63})
    {
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(played.output[0][frame], 100.0f * frame * kBuzzToHost) << "the left channel's samples";
        EXPECT_FLOAT_EQ(played.output[1][frame], played.output[0][frame]);
    }
    EXPECT_TRUE(instance.plugin->isRunning());
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
}
} // namespace
