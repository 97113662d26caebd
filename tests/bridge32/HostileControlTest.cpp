// Dispatcher calls no sane plug-in side would make: sizes past the data area, chunks whose size
// words disagree, texts without an end, opcodes and indices out of every range. The server
// answers each and goes on working.
#include "CreatedServer.h"

#include <climits>
#include <cmath>
#include <cstring>

using namespace bridge;

namespace
{
// One request as it goes into the control area. What it claims and what it holds are set apart, so
// a case can claim 4 GiB and write only 64 bytes.
struct ControlCase
{
    const char *name;
    int32_t opcode;
    int32_t index;
    int64_t value;
    float opt;
    uint32_t dataSize;  // what the request claims
    uint32_t written;   // bytes of the pattern actually in the area
    uint8_t pattern;
};

constexpr uint32_t kArea = kControlDataBytes;

// The plug-in takes any chunk of its own kind and answers its size: only one whose two size words
// agree, and fit, may reach it.
int64_t expectedChunkAnswer(const ControlCase &hostile)
{
    // The sizes are compared in 64 bits, so nothing is cut off: a value of 2^32 + 4096 against a
    // data size of 4096 is a mismatch, though the low 32 bits agree. A value of -1 can't match
    // either, as the data size is unsigned.
    const bool agrees = hostile.value == (int64_t)hostile.dataSize && hostile.dataSize <= kArea;
    // The index counts too: 4096 bytes with index 0 must answer 4096, the same number with index 1
    // must answer 0.
    return agrees && hostile.index == 0 ? hostile.value : 0;
}

// The cases go to the same rig in this order, so what one leaves in the data area is still there
// for the next. Keep written within kArea: it is the length of a real write, while dataSize may
// claim anything.
const ControlCase kControlCases[] = {
    {"text size past the area", effCanDo, 0, 0, 0.0f, kArea + 1, 64, 'A'},
    {"text size of 4 GiB", effSetProgramName, 0, 0, 0.0f, 0xFFFFFFFFu, 64, 'A'},
    {"chunk size past the area", effSetChunk, 0, kArea + 1, 0.0f, kArea + 1, 4096, 0xA5},
    {"chunk value below its size", effSetChunk, 0, 16, 0.0f, 4096, 4096, 0xA5},
    {"chunk value above its size", effSetChunk, 0, 8192, 0.0f, 4096, 4096, 0xA5},
    {"chunk value negative", effSetChunk, 1, -1, 0.0f, 4096, 4096, 0xA5},
    {"chunk value of 2^32 plus its size", effSetChunk, 0, (1ll << 32) + 4096, 0.0f, 4096, 4096, 0xA5},
    {"chunk of garbage bytes", effSetChunk, 0, 4096, 0.0f, 4096, 4096, 0xA5},
    {"program chunk of garbage bytes", effSetChunk, 1, 4096, 0.0f, 4096, 4096, 0x5A},
    {"chunk of garbage filling the area", effSetChunk, 0, kArea, 0.0f, kArea, kArea, 0xFF},
    {"can-do of 4096 bytes", effCanDo, 0, 0, 0.0f, 4096, 4096, 'A'},
    {"program name of 4096 bytes", effSetProgramName, 0, 0, 0.0f, 4096, 4096, 'B'},
    {"parameter text in of 4096 bytes", effString2Parameter, 0, 0, 0.0f, 4096, 4096, '9'},
    {"unknown opcode", 9999, 7, 0x4141414141414141ll, 1e30f, 0, 0, 0},
    {"negative opcode", -1, -1, -1, -1.0f, 0, 0, 0},
    {"largest opcode", INT_MAX, INT_MAX, LLONG_MAX, NAN, 0, 0, 0},
    {"opcode past ours", kGetParameter + 1, 0, 0, 0.0f, 16, 16, 0xEE},
    {"parameter read past the last", kGetParameter, INT_MAX, 0, 0.0f, 0, 0, 0},
    {"parameter read negative", kGetParameter, INT_MIN, 0, 0.0f, 0, 0, 0},
    {"parameter set past the last", kSetParameter, 1000000000, 0, NAN, 0, 0, 0},
    {"parameter set negative", kSetParameter, -1, 0, INFINITY, 0, 0, 0},
    {"parameter name past the last", effGetParamName, INT_MAX, 0, 0.0f, 0, 0, 0},
    {"parameter display negative", effGetParamDisplay, -5, 0, 0.0f, 0, 0, 0},
    {"parameter automatable past the last", effCanBeAutomated, INT_MAX, 0, 0.0f, 0, 0, 0},
    {"program past the last", effSetProgram, 0, 1000000000, 0.0f, 0, 0, 0},
    {"program negative", effSetProgram, 0, INT_MIN, 0.0f, 0, 0, 0},
    {"indexed program name past the last", effGetProgramNameIndexed, INT_MAX, -1, 0.0f, 0, 0, 0},
    {"output pin past the last", effGetOutputProperties, INT_MAX, 0, 0.0f, 0, 0, 0},
    {"input pin negative", effGetInputProperties, -1, 0, 0.0f, 0, 0, 0},
    {"editor on a window that is none", effEditOpen, 0, 0x12345678, 0.0f, 0, 0, 0},
    {"editor closed that was not open", effEditClose, 0, 0, 0.0f, 0, 0, 0},
    {"events from the control channel", effProcessEvents, 0, 0, 0.0f, 4096, 4096, 0xFF},
    {"vendor question with garbage", effVendorSpecific, INT_MAX, 0x4141414141414141ll, NAN, 0, 0, 0},
    {"plug-in made twice", kCreatePlugin, 0, 0, 0.0f, 0, 0, 0},
};
}  // namespace

class HostileControlTest : public CreatedServerTest
{
};

TEST_P(HostileControlTest, AnswersEachAndGoesOnWorking)
{
    for (const ControlCase &hostile : kControlCases)
    {
        // No zero follows the pattern, so a text of 4096 times 'A' has no end inside its claimed
        // size.
        std::memset(m_rig.area().control.data, hostile.pattern, hostile.written);
        Call call = {};
        call.opcode = hostile.opcode;
        call.index = hostile.index;
        call.value = hostile.value;
        call.opt = hostile.opt;
        call.dataSize = hostile.dataSize;
        const bool answered = m_rig.control(call);
        // control() has put the answer over the request by now, so this is the size the server
        // sent back. A claim of 0xFFFFFFFF that is merely echoed fails here.
        EXPECT_LE(call.dataSize, kControlDataBytes) << hostile.name;
        // Only for chunks is an exact result checked; the other opcodes need just an answer of a
        // fitting size and a server that goes on.
        if (hostile.opcode == effSetChunk)
        {
            EXPECT_EQ(expectedChunkAnswer(hostile), call.result) << hostile.name;
        }
        expectStillWorking(hostile.name, answered);
        // A fatal failure inside a called function returns only from that function, so the loop
        // must look for it and stop by itself.
        if (HasFatalFailure())
            return;
    }
}

QUARNEL_FOR_EACH_PLUGIN_KIND(HostileControlTest);
