// The machine's parameters as host parameters: locations, normalisation, names and texts.
#include "ProbeMachines.h"

#include <cstring>
#include <limits>

namespace
{
using namespace probe;

// Checks how a machine's parameters appear as VST parameters: where each value lies in the
// machine's packed memory, how it maps to the host's 0 to 1, and which names and texts the host
// reads. Tests write raw values through the plug-in and read them through the AEffect functions
// and dispatcher, or the other way round. "Five" has a byte and a word as globals, then a note, a
// switch and a byte per track; "Names", "Midi" and "NoBlocks" supply the special cases. The flag
// passed to writeParameterValue matters, because a notifying write ticks the effect's machine.
class ParameterBridge : public ProbeFixture
{
protected:
    bool loadShape(const char *shape) { return loadFile(paramDllName(shape)); }
    AEffect *effect() { return instance.host.effect(); }
    std::string hostText(VstInt32 opcode, int index)
    {
        char buffer[64];
        // The buffer is filled with a visible character so that any byte written past the limit
        // shows up, and an answer that was never written does not look like an empty one.
        std::memset(buffer, 'x', sizeof(buffer));
        instance.host.dispatch(opcode, index, 0, buffer);
        EXPECT_EQ(buffer[25], 'x') << "nothing written past 25 bytes";
        // Ends the string even if the plug-in wrote no terminator, so building the result cannot
        // run off the buffer.
        buffer[63] = 0;
        return buffer;
    }
    int ticks(const char *shape) { return log.count(paramId(shape), EvTick); }
};

TEST_F(ParameterBridge, ValuesLiveInTheMachinesPackedBlocks)
{
    ASSERT_TRUE(loadShape("Five"));
    EXPECT_EQ(effect()->numParams, 5);
    int globalBytes = 0, trackBytes = 0;
    EXPECT_TRUE(instance.plugin->getParameterDataSizes(globalBytes, trackBytes));
    EXPECT_EQ(globalBytes, 3);
    EXPECT_EQ(trackBytes, 3);

    // These writes do not notify. In the effect a tick in between would hand the values over
    // early, and the tick requested below would no longer show all of them together.
    instance.plugin->writeParameterValue(0, 0x11, false);
    instance.plugin->writeParameterValue(1, 0xBEEF, false);
    instance.plugin->writeParameterValue(2, 0x51, false);
    instance.plugin->writeParameterValue(3, 1, false);
    instance.plugin->writeParameterValue(4, 0x7F, false);
    EXPECT_EQ(instance.plugin->readParameterValue(1), 0xBEEF) << "a word reads unsigned";
    log.clear();
    // The log is cleared first and the request ticks once, so the last tick event holds a copy of
    // both blocks just as the machine received them.
    instance.host.dispatch(effVendorSpecific, 100);
    const Event *tick = log.last(paramId("Five"), EvTick);
    ASSERT_NE(tick, nullptr);
    const uint8_t globals[] = {0x11, 0xEF, 0xBE};  // the word at offset 1, little-endian
    const uint8_t tracks[] = {0x51, 0x01, 0x7F};   // the switch at 1, the byte at 2
    EXPECT_EQ(0, std::memcmp(tick->globals, globals, 3));
    EXPECT_EQ(0, std::memcmp(tick->tracks, tracks, 3));
}

// A host's value beyond 0 to 1 stops at the range's end, as no value Buzz gives a machine lies
// beyond it (below 0 it would have wrapped to the no-value); one that is no number moves nothing.
TEST_F(ParameterBridge, SetParameterTruncatesWithinTheRange)
{
    // The fraction is cut off, not rounded: 0.5 of 127 is 63.5 and gives 63, and 0.25 of 65534 is
    // 16383.5 and gives 16383. The word's range stops at 65534 because 65535 is its no-value.
    ASSERT_TRUE(loadShape("Five"));
    struct
    {
        int index;
        float value;
        int written;
    } cases[] = {
        {0, 0.5f, 63}, {0, 1.0f, 127}, {0, 1.5f, 127},    {0, 0.0f, 0},      {0, -0.01f, 0},
        {3, 0.6f, 0},  {3, 1.0f, 1},   {3, 2.0f, 1},      {3, -1.0f, 0},     {1, 1.0f, 65534},
        {1, 0.25f, 16383}, {1, 1e30f, 65534}, {1, -0.5f, 0}, {4, 100.0f / 127.0f, 99},
        {0, 255.0f / 127.0f, 127}, {0, 2.0078741f, 127}, {0, -1e-40f, 0},
        {0, std::numeric_limits<float>::infinity(), 127}, {1, -std::numeric_limits<float>::infinity(), 0},
        {0, std::numeric_limits<float>::quiet_NaN(), 5}, {1, std::numeric_limits<float>::quiet_NaN(), 5},
    };
    for (const auto &test : cases)
    {
        // The 5 is there for the NaN cases, which must leave it untouched; the other cases
        // overwrite it.
        instance.plugin->writeParameterValue(test.index, 5, false);
        effect()->setParameter(effect(), test.index, test.value);
        EXPECT_EQ(instance.plugin->readParameterValue(test.index), test.written)
            << "index " << test.index << " value " << test.value;
    }
}

TEST_F(ParameterBridge, GetParameterIsTheValueAlongItsRange)
{
    ASSERT_TRUE(loadShape("Five"));
    instance.plugin->writeParameterValue(0, 100, false);
    EXPECT_EQ(effect()->getParameter(effect(), 0), 100.0f / 127.0f);
    // 255 is the byte's no-value and lies above the range, so the host reads about 2.008. Reading
    // passes this on, while setParameter would bring the same number back to 127.
    instance.plugin->writeParameterValue(0, 255, false);
    EXPECT_FLOAT_EQ(effect()->getParameter(effect(), 0), 255.0f / 127.0f) << "no clamping";
    instance.plugin->writeParameterValue(1, 65534, false);
    EXPECT_EQ(effect()->getParameter(effect(), 1), 1.0f);
    EXPECT_EQ(effect()->getParameter(effect(), 5), 0.0f) << "past the last parameter";
    EXPECT_EQ(effect()->getParameter(effect(), -1), 0.0f);
}

TEST_F(ParameterBridge, RoundTripComesBackOneLowerExceptForPowerOfTwoWidths)
{
    ASSERT_TRUE(loadShape("Five"));
    int lower = 0;
    for (int v = 0; v <= 127; ++v)
    {
        instance.plugin->writeParameterValue(0, v, false);
        // The division by 127 rounds in float, and where the product comes out just under the
        // whole number, truncation drops it by one: 100 returns as 99.
        effect()->setParameter(effect(), 0, effect()->getParameter(effect(), 0));
        int back = instance.plugin->readParameterValue(0);
        EXPECT_TRUE(back == v || back == v - 1) << v;
        lower += back == v - 1 ? 1 : 0;
    }
    // The exact count pins the float arithmetic of both directions. Computing either in double, or
    // rounding instead of truncating, may well change it even if each single value looks
    // plausible.
    EXPECT_EQ(lower, 67);
    instance.plugin->writeParameterValue(3, 1, false);
    // The switch has a range of width 1, so 1 divides and multiplies back without any rounding.
    effect()->setParameter(effect(), 3, effect()->getParameter(effect(), 3));
    EXPECT_EQ(instance.plugin->readParameterValue(3), 1);
}

TEST_F(ParameterBridge, RangeOfOneValueHasPositionZero)
{
    ASSERT_TRUE(loadShape("Names"));
    EXPECT_EQ(instance.plugin->readParameterValue(2), 5);
    // The minimum equals the maximum here, so a plain division would be 0 by 0 and give the host
    // NaN. The position is 0 instead, and any position set leads back to the single value 5.
    EXPECT_EQ(effect()->getParameter(effect(), 2), 0.0f);
    effect()->setParameter(effect(), 2, 0.7f);
    EXPECT_EQ(instance.plugin->readParameterValue(2), 5);
}

TEST_F(ParameterBridge, NamesToTheHost)
{
    ASSERT_TRUE(loadShape("Five"));
    EXPECT_EQ(hostText(effGetParamName, 0), "Volume");
    // The host sees notes and triggers in parentheses; getParameterText can return the same name
    // without them, as checked below.
    EXPECT_EQ(hostText(effGetParamName, 3), "(Trigger)");
    EXPECT_EQ(hostText(effGetParamName, 2), "(Note)");
    EXPECT_EQ(hostText(effGetParamName, 5), "");
    char bare[AMorvane::kTextSize];
    EXPECT_TRUE(instance.plugin->getParameterText(3, true, bare, sizeof(bare)));
    EXPECT_STREQ(bare, "Trigger");

    ASSERT_TRUE(loadShape("Names"));
    // The name is cut to 24 characters, which with the terminator fills the 25 bytes that hostText
    // guards. The opening parenthesis counts, and the closing one is lost.
    EXPECT_EQ(hostText(effGetParamName, 1), "(A parameter named thirt");
    EXPECT_EQ(hostText(effGetParamName, 1).size(), 24u);
    EXPECT_EQ(hostText(effGetParamName, 4), "") << "a machine may leave a name out";
    EXPECT_EQ(hostText(effGetParamLabel, 0), "");
}

struct DisplayCase
{
    int index;
    int value;
    // The complete text expected, compared for equality.
    const char *text;
};

TEST_F(ParameterBridge, ValueTexts)
{
    ASSERT_TRUE(loadShape("Five"));
    // Code 0x34 is octave 3, semitone 4 counted from 1, hence D#3. Texts such as M4=7 give the
    // index and the value. At 255 the track parameter 4 shows a dash, but the global parameter 0
    // still gets its own text.
    const DisplayCase cases[] = {
        {2, 0x51, "Note - C 5"}, {2, 0x5C, "Note - B 5"}, {2, 0x01, "Note - C 0"}, {2, 0, "-"},
        {2, 255, "-"},           {2, 0x34, "Note - D#3"}, {4, 255, "-"},        {4, 7, "M4=7"},
        {0, 255, "M0=255"},      {3, 1, "M3=1"},          {1, 65534, "M1=65534"},
    };
    for (const DisplayCase &test : cases)
    {
        instance.plugin->writeParameterValue(test.index, test.value, false);
        EXPECT_EQ(hostText(effGetParamDisplay, test.index), test.text) << test.index << " = " << test.value;
    }
    EXPECT_EQ(hostText(effGetParamDisplay, 9), "");

    ASSERT_TRUE(loadShape("Midi"));
    // This machine's values come out in general form, a number for a byte and On or Off for a
    // switch.
    instance.plugin->writeParameterValue(0, 42, false);
    EXPECT_EQ(hostText(effGetParamDisplay, 0), "42");
    instance.plugin->writeParameterValue(5, 255, false);
    EXPECT_EQ(hostText(effGetParamDisplay, 5), "-") << "a track parameter at its no-value";
    instance.plugin->writeParameterValue(3, 1, false);
    EXPECT_EQ(hostText(effGetParamDisplay, 3), "On");
    instance.plugin->writeParameterValue(3, 0, false);
    EXPECT_EQ(hostText(effGetParamDisplay, 3), "Off");
    instance.plugin->writeParameterValue(3, 255, false);
    EXPECT_EQ(hostText(effGetParamDisplay, 3), "On") << "a global at its no-value is not special";
}

// Codes no pattern gives a machine as a note (semitones 0 and 13 to 15, octaves past the
// parameter's B-9) are refused wherever they come from: the note stays as it was.
TEST_F(ParameterBridge, CodesOfNoNoteAreRefused)
{
    ASSERT_TRUE(loadShape("Five"));
    ASSERT_TRUE(instance.plugin->writeParameterValue(2, 0x51, false));
    // 0x4D to 0x4F have semitones 13 to 15, 0x50 and 0x10 have semitone 0, and 0xA1 lies one
    // octave above the last. -1 and 256 do not fit a byte; cut down to one they would turn into
    // 255 and 0, which are both allowed, so the check has to come before any narrowing.
    for (int code : {0x4D, 0x4E, 0x4F, 0x50, 0x10, 0xA1, 0xA2, 0xFE, -1, 256})
    {
        EXPECT_FALSE(instance.plugin->writeParameterValue(2, code, false)) << code;
        EXPECT_EQ(instance.plugin->readParameterValue(2), 0x51) << code;
        EXPECT_EQ(hostText(effGetParamDisplay, 2), "Note - C 5") << code;
    }
    EXPECT_TRUE(instance.plugin->writeParameterValue(2, 255, false)) << "note-off";
    EXPECT_TRUE(instance.plugin->writeParameterValue(2, 0x9C, false)) << "B-9";
    EXPECT_TRUE(instance.plugin->writeParameterValue(2, 0, false)) << "the no-value";
}

TEST_F(ParameterBridge, FindingByNameIsExactAndGlobalsComeFirst)
{
    ASSERT_TRUE(loadShape("Names"));
    // -7 is no possible index, so it shows whether the call wrote its result at all.
    int index = -7;
    EXPECT_NE(instance.plugin->findParameterByName("Note", &index), nullptr);
    EXPECT_EQ(index, 3) << "the global Note before the track Note";
    index = -7;
    EXPECT_NE(instance.plugin->findParameterByName("note", &index), nullptr);
    EXPECT_EQ(index, 0);
    index = -7;
    EXPECT_EQ(instance.plugin->findParameterByName("NOTE", &index), nullptr);
    EXPECT_EQ(index, -7) << "no match leaves the index alone";
}

TEST_F(ParameterBridge, DefaultsOnLoadAndReset)
{
    ASSERT_TRUE(loadShape("Five"));
    EXPECT_EQ(instance.plugin->readParameterValue(0), 64) << "state parameter: its default";
    EXPECT_EQ(instance.plugin->readParameterValue(1), 1000);
    EXPECT_EQ(instance.plugin->readParameterValue(3), 255) << "trigger: its no-value";
    instance.plugin->writeParameterValue(0, 3, false);
    instance.plugin->writeParameterValue(4, 3, false);
    log.clear();
    // Parameter 0 goes back to its default, which counts as a change and ticks the effect.
    // Parameter 4 is a trigger and only returns to its no-value, so one tick is expected for the
    // two resets.
    instance.plugin->resetParameter(0);
    instance.plugin->resetParameter(4);
    EXPECT_EQ(instance.plugin->readParameterValue(0), 64);
    EXPECT_EQ(instance.plugin->readParameterValue(4), 255);
    EXPECT_EQ(ticks("Five"), kInstrument ? 0 : 1) << "only the default write notifies";
}

TEST_F(ParameterBridge, EffectTicksOncePerSetParameterInstrumentNever)
{
    ASSERT_TRUE(loadShape("Five"));
    log.clear();
    effect()->setParameter(effect(), 0, 0.5f);
    effect()->setParameter(effect(), 4, 0.25f);
    EXPECT_EQ(ticks("Five"), kInstrument ? 0 : 2);
    log.clear();
    // Notification is asked for here, and it is the value 255 that suppresses it.
    instance.plugin->writeParameterValue(4, 255, true);
    EXPECT_EQ(ticks("Five"), 0) << "a no-value write neither ticks nor refreshes";
}

TEST_F(ParameterBridge, TickRequestTicksThenClearsEveryParameter)
{
    ASSERT_TRUE(loadShape("Five"));
    // In the effect this already ticks the machine, so the log is cleared afterwards to leave only
    // the requested tick.
    effect()->setParameter(effect(), 0, 1.0f);
    log.clear();
    instance.host.dispatch(effVendorSpecific, 100);
    EXPECT_EQ(ticks("Five"), 1);
    // The effect's own Tick on the change took the value already; a value reaches the machine
    // once, as in Buzz.
    EXPECT_EQ(log.last(paramId("Five"), EvTick)->globals[0], kInstrument ? 127 : 255)
        << "the machine saw the value first";
    // One no-value per parameter, in index order: 255 for a byte or switch, 65535 for the word and
    // 0 for the note.
    const int noValues[] = {255, 65535, 0, 255, 255};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(instance.plugin->readParameterValue(i), noValues[i]) << i;
}

TEST_F(ParameterBridge, MachineWithoutValueBlocksReadsZeroAndIgnoresWrites)
{
    ASSERT_TRUE(loadShape("NoBlocks"));
    // The parameters are still described and counted although there is no memory behind them, so
    // names and texts keep working while values read as 0.
    EXPECT_EQ(effect()->numParams, 2);
    effect()->setParameter(effect(), 0, 1.0f);
    EXPECT_EQ(instance.plugin->readParameterValue(0), 0);
    EXPECT_EQ(effect()->getParameter(effect(), 1), 0.0f) << "0 read: no note, which has no place among the notes";
    EXPECT_EQ(hostText(effGetParamDisplay, 0), "0");
    EXPECT_EQ(hostText(effGetParamName, 1), "(Note)");
}

TEST_F(ParameterBridge, NothingWithoutAMachine)
{
    effect()->setParameter(effect(), 0, 1.0f);
    EXPECT_EQ(effect()->getParameter(effect(), 0), 0.0f);
    // hostText fills its buffer beforehand, so an empty result means the plug-in wrote an empty
    // string and did not just leave the buffer alone.
    EXPECT_EQ(hostText(effGetParamName, 0), "");
    EXPECT_EQ(hostText(effGetParamDisplay, 0), "");
    EXPECT_EQ(instance.plugin->readParameterValue(0), 0);
    EXPECT_FALSE(instance.plugin->writeParameterValue(0, 1, true));
    int g = 1, t = 1;
    EXPECT_FALSE(instance.plugin->getParameterDataSizes(g, t));
    EXPECT_EQ(instance.plugin->findParameterByName("Note"), nullptr);
}
} // namespace
