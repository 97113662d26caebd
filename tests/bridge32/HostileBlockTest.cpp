// Blocks no sane plug-in side would send: counts negative or past their arrays, parameter
// indices out of range, odd channel counts and modes. The server answers each and goes on working.
#include "CreatedServer.h"

#include <climits>
#include <cmath>

using namespace bridge;

namespace
{
// Fills every slot whatever the count claims, so a server that cuts the count to the array's size
// still meets these events. Each is a note-on of velocity 100: slot 17 gets the status 0x91 and
// note 17.
void midiEvents(BlockArea &block, int count, int32_t deltaFrames, int32_t byteSize)
{
    block.numEvents = count;
    for (int i = 0; i < kMaxEvents; ++i)
    {
        BridgeEvent &event = block.events[i];
        event = BridgeEvent{};
        event.type = kVstMidiType;
        event.byteSize = byteSize;
        event.deltaFrames = deltaFrames;
        event.data[0] = (uint8_t)(0x90 | (i & 15));
        event.data[1] = (uint8_t)(i & 127);
        event.data[2] = 100;
    }
}

// Changes of parameters out of every range; the block claims `claimed` of them.
void farParameters(BlockArea &block, int32_t claimed, float value)
{
    // The four indices repeat through the whole array, so slot 5 holds INT_MAX again. Claiming 4
    // changes covers each of them once.
    static const int32_t kFarIndices[4] = {-1, INT_MAX, INT_MIN, 1000000000};
    block.numParameters = claimed;
    for (int i = 0; i < kMaxBlockParameters; ++i)
        block.parameters[i] = {kFarIndices[i % 4], value};
}

// A row spoils a block that was sane before, so what it does not touch stays valid and the failure
// can be put down to its name.
struct BlockCase
{
    const char *name;
    void (*spoil)(BlockArea &block);
};

const BlockCase kBlockCases[] = {
    {"frames negative", [](BlockArea &b) { b.frames = -1; }},
    {"frames the least number", [](BlockArea &b) { b.frames = INT_MIN; }},
    {"frames 1e9", [](BlockArea &b) { b.frames = 1000000000; }},
    {"events negative", [](BlockArea &b) { midiEvents(b, -5, 0, sizeof(VstMidiEvent)); }},
    {"events past the array", [](BlockArea &b) { midiEvents(b, INT_MAX, 0, sizeof(VstMidiEvent)); }},
    {"events a full array", [](BlockArea &b) { midiEvents(b, kMaxEvents, 10, sizeof(VstMidiEvent)); }},
    {"event times far out", [](BlockArea &b) { midiEvents(b, 2, INT_MAX, -1); }},
    {"event times far before", [](BlockArea &b) { midiEvents(b, 2, INT_MIN, INT_MAX); }},
    {"events of unknown type",
     [](BlockArea &b)
     {
         midiEvents(b, 3, 0, 1000000000);
         // Set after midiEvents, which gives every slot the MIDI type. The third event keeps that
         // type and has only its size wrong.
         b.events[0].type = 77;
         b.events[1].type = -1;
     }},
    {"parameters past the array", [](BlockArea &b) { farParameters(b, INT_MAX, 0.5f); }},
    {"parameters negative", [](BlockArea &b) { farParameters(b, -1, 0.5f); }},
    {"parameter indices out of range", [](BlockArea &b) { farParameters(b, 4, 0.5f); }},
    {"parameter values not numbers", [](BlockArea &b) { farParameters(b, kMaxBlockParameters, NAN); }},
    {"time of no numbers",
     [](BlockArea &b)
     {
         b.hasTime = 1;
         b.timeFilter = -1;
         // No comparison of order with NaN is true, so a range check written as "too small or too
         // large" lets it through.
         b.time.samplePos = b.time.ppqPos = b.time.barStartPos = NAN;
         b.time.sampleRate = b.time.tempo = INFINITY;
         b.time.timeSigNumerator = b.time.timeSigDenominator = 0;
         b.time.flags = -1;
     }},
    {"time of zero rate and tempo",
     [](BlockArea &b)
     {
         // A flag that is neither 0 nor 1, to go with a time whose rate and tempo are cleared by
         // the next line.
         b.hasTime = 7;
         b.time = VstTimeInfo{};
         b.time.samplePos = -1e300;
         b.time.timeSigDenominator = INT_MIN;
         b.time.flags = -1;
     }},
    {"channels negative", [](BlockArea &b) { b.numInputs = b.numOutputs = -1; }},
    {"channels 100", [](BlockArea &b) { b.numInputs = b.numOutputs = 100; }},
    {"channels the least number", [](BlockArea &b) { b.numInputs = b.numOutputs = INT_MIN; }},
    {"accumulating odd", [](BlockArea &b) { b.accumulating = 7; }},
    {"accumulating negative", [](BlockArea &b) { b.accumulating = -1; }},
    {"everything at once",
     [](BlockArea &b)
     {
         // The two helpers set only the events, the parameters and their counts, so the fields
         // spoiled below do not get in their way.
         midiEvents(b, INT_MAX, INT_MIN, -1);
         farParameters(b, INT_MAX, INFINITY);
         b.frames = INT_MAX;
         b.numInputs = b.numOutputs = 100;
         b.sysexUsed = 0xFFFFFFFFu;
         b.accumulating = INT_MIN;
     }},
};
}  // namespace

class HostileBlockTest : public CreatedServerTest
{
};

// Suspended, then resumed: the plug-in's own audio path and its events run only in the second.
TEST_P(HostileBlockTest, AnswersEachAndGoesOnWorking)
{
    for (int resumed : {0, 1})
    {
        Call call = {};
        call.opcode = effMainsChanged;
        call.value = resumed;
        ASSERT_TRUE(m_rig.control(call));
        for (const BlockCase &hostile : kBlockCases)
        {
            // The same shared memory serves every case, so it is made sane again first; otherwise
            // one case's damage would leak into the next.
            BlockArea &block = m_rig.area().audio.block;
            fillSaneBlock(block);
            hostile.spoil(block);
            expectStillWorking(hostile.name, m_rig.block());
            // An ASSERT inside expectStillWorking leaves only that function, so the loop has to
            // stop itself once the server no longer answers.
            if (HasFatalFailure())
                return;
        }
    }
}

// Runs the test once for each plug-in, each run with a server of its own.
QUARNEL_FOR_EACH_PLUGIN_KIND(HostileBlockTest);
