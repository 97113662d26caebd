// The 64-bit plug-ins against a server that breaks every rule (HostileBridge32.exe, one case a
// row): whatever the server says, the plug-in neither crashes nor hangs, and answers the host as
// if the server had said nothing it could use.
#include "BridgeLayout.h"
#include "BridgeTestSupport.h"
#include "CrashReport.h"
#include "HostileServerRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace bridge;

namespace
{
// Both values are exact in binary floating point, so the checks can compare with equality.
constexpr float kServerSample = 0.25f;     // what the server's blocks hold
constexpr float kServerParameter = 0.75f;  // what the server answers a parameter question
// A plug-in that gave up answers without waiting for its server: far sooner than the second
// a block waits, or the seconds a dispatcher call waits.
constexpr unsigned kNeutralBlockMs = 500;
constexpr unsigned kNeutralCallMs = 2500;

// One row of the table. The name is what the server reads from the environment, the plug-in is
// given without its "64.dll", and the check runs only after a successful load.
struct HostileCase
{
    const char *name;
    const char *plugin;
    void (*check)(CHostileRun &run);
};

// A stereo block answered at once with the server's samples.
void expectServedBlock(CHostileRun &run, int frames)
{
    CHostBlock block(2, 2, frames);
    EXPECT_LT(run.process(block), kAudioTimeoutMs);
    EXPECT_TRUE(block.outputsAre(kServerSample));
}

// A plug-in that gave up on its server: neutral audio and 0 at once, and the user told once.
void expectGivenUp(CHostileRun &run)
{
    // Sized by the channels the plug-in shows now, since the server may have changed them since
    // loading.
    CHostBlock block(run.effect()->numInputs, run.effect()->numOutputs, 256);
    EXPECT_LT(run.process(block), kNeutralBlockMs);
    EXPECT_TRUE(run.instrument() ? block.outputsAre(0.0f) : block.outputsAreInputs());
    char name[kVstMaxEffectNameLen + 1] = {};
    EXPECT_EQ(0, run.dispatch(effGetEffectName, 0, 0, name));
    EXPECT_STREQ("", name);
    EXPECT_LT(run.lastDispatchMs(), kNeutralCallMs);
    std::string text;
    EXPECT_TRUE(waitForOwnDialog(3000, text)) << "the user was not told";
    closeOwnDialogs();
    // Gives the plug-in another chance to speak up after its first dialog was closed; it must not
    // take it.
    run.dispatch(effEditIdle);
    EXPECT_FALSE(waitForOwnDialog(300, text)) << "told again: " << text;
}

// The rows run in this order, each with a folder and a plug-in of its own. A case name may stand
// twice, once for each plug-in.
const HostileCase kCases[] = {
    {"sane", "OrvaleVst",
     [](CHostileRun &run)
     {
         EXPECT_EQ("Hostile", run.host().queryString(effGetEffectName, 0, kVstMaxEffectNameLen));
         EXPECT_EQ(kServerParameter, run.effect()->getParameter(run.effect(), 3));
         expectServedBlock(run, 256);
     }},
    {"channels-1000", "OrvaleVst",
     [](CHostileRun &run)
     {
         const AEffect &e = *run.effect();
         // The block below is built from these counts, so they must already be within the bridge's
         // limits.
         EXPECT_TRUE(e.numInputs >= 0 && e.numInputs <= kMaxChannels) << e.numInputs;
         EXPECT_TRUE(e.numOutputs >= 0 && e.numOutputs <= kMaxChannels) << e.numOutputs;
         CHostBlock block(e.numInputs, e.numOutputs, 5000);
         EXPECT_LT(run.process(block), kAudioTimeoutMs);
         EXPECT_TRUE(block.outputsAre(kServerSample));
     }},
    {"fields-negative", "OrvaleVst",
     [](CHostileRun &run)
     {
         const AEffect &e = *run.effect();
         // Negative counts from the server must reach the host as zero, not as they came.
         EXPECT_EQ(0, e.numInputs);
         EXPECT_EQ(0, e.numOutputs);
         EXPECT_EQ(0, e.numParams);
         EXPECT_EQ(0, e.numPrograms);
         EXPECT_EQ(0, e.initialDelay);
         // With no channels there are no samples to check, only that the call returns in time.
         EXPECT_LT(run.process(CHostBlock(0, 0, 256)), kAudioTimeoutMs);
     }},
    {"params-1e9", "OrvaleVst",
     [](CHostileRun &run)
     {
         AEffect *e = run.effect();
         EXPECT_TRUE(e->numParams >= 0 && e->numParams <= (1 << 16)) << e->numParams;
         // The index lies far past the parameters the plug-in admits to: setting it must do no
         // harm, and reading it gives 0 instead of the server's 0.75.
         e->setParameter(e, 999999999, 0.5f);
         EXPECT_EQ(0.0f, e->getParameter(e, 999999999));
     }},
    {"cache-past-its-end", "OrvaleVst",
     [](CHostileRun &run)
     {
         AEffect *e = run.effect();
         // The two values tell the sources apart: 0.5 comes from the cache and 0.75 from asking
         // the server. The last cached index must still give 0.5, and the first one past it 0.75.
         EXPECT_EQ(0.5f, e->getParameter(e, kCachedParameters - 1));
         EXPECT_EQ(kServerParameter, e->getParameter(e, kCachedParameters));
         EXPECT_EQ(kServerParameter, e->getParameter(e, 1999));
     }},
    {"cache-count-negative", "OrvaleVst",
     [](CHostileRun &run) { EXPECT_EQ(kServerParameter, run.effect()->getParameter(run.effect(), 0)); }},
    {"queue-overclaimed", "OrvaleVst",
     [](CHostileRun &run)
     {
         run.dispatch(effEditIdle);
         // A queue that claims too much is not passed on even in part.
         EXPECT_EQ(0u, run.host().countCallbacks(audioMasterAutomate));
     }},
    {"queue-garbage", "OrvaleVst",
     [](CHostileRun &run)
     {
         run.dispatch(effEditIdle);
         // Usable entries among the garbage still reach the host, while the opcodes 9999 and -1
         // must not.
         EXPECT_GT(run.host().countCallbacks(audioMasterAutomate), 0u);
         EXPECT_EQ(0u, run.host().countCallbacks(9999));
         EXPECT_EQ(0u, run.host().countCallbacks(-1));
         EXPECT_EQ(kServerParameter, run.effect()->getParameter(run.effect(), 0));
     }},
    {"chunk-answers", "OrvaleVst",
     [](CHostileRun &run)
     {
         // The first four answers are unusable and must each become 0. The fifth is a proper chunk
         // of 16 bytes, which shows that bad answers do not make the plug-in give up.
         for (int answer = 0; answer < 4; ++answer)
         {
             void *chunk = nullptr;
             EXPECT_EQ(0, run.dispatch(effGetChunk, 0, 0, &chunk)) << "answer " << answer;
         }
         void *chunk = nullptr;
         EXPECT_EQ(16, run.dispatch(effGetChunk, 0, 0, &chunk));
         EXPECT_NE(nullptr, chunk);
     }},
    {"text-answers", "OrvaleVst",
     [](CHostileRun &run)
     {
         // Exactly the bytes an effect name may take, and then a page that faults.
         GuardedBuffer name(std::vector<uint8_t>(kVstMaxEffectNameLen, 'x'));
         char *text = reinterpret_cast<char *>(name.data());
         for (int answer = 0; answer < 4; ++answer)
         {
             // Filled anew each time, so that an end of text left by the answer before cannot pass
             // for this one's.
             std::memset(text, 'x', kVstMaxEffectNameLen);
             run.dispatch(effGetEffectName, 0, 0, text);
             // A length below the limit means that the end of the text lies within the buffer.
             EXPECT_LT(strnlen(text, kVstMaxEffectNameLen), kVstMaxEffectNameLen) << "answer " << answer;
         }
     }},
    {"rect-answers", "OrvaleVst",
     [](CHostileRun &run)
     {
         for (int answer = 0; answer < 3; ++answer)
         {
             // Starts null and must stay null: after a refused answer the host may not be left
             // with a pointer to a rectangle.
             ERect *rect = nullptr;
             EXPECT_EQ(0, run.dispatch(effEditGetRect, 0, 0, &rect)) << "answer " << answer;
             EXPECT_EQ(nullptr, rect) << "answer " << answer;
         }
         ERect *rect = nullptr;
         EXPECT_EQ(1, run.dispatch(effEditGetRect, 0, 0, &rect));
         EXPECT_NE(nullptr, rect);
     }},
    {"pin-answers", "OrvaleVst",
     [](CHostileRun &run)
     {
         for (int answer = 0; answer < 3; ++answer)
         {
             VstPinProperties pin = {};
             EXPECT_EQ(0, run.dispatch(effGetOutputProperties, 0, 0, &pin)) << "answer " << answer;
         }
         // The fourth answer is a good one and must be taken, despite the three refused before it.
         VstPinProperties pin = {};
         EXPECT_EQ(1, run.dispatch(effGetOutputProperties, 0, 0, &pin));
     }},
    {"nested-callbacks", "OrvaleVst",
     [](CHostileRun &run)
     {
         EXPECT_EQ("Hostile", run.host().queryString(effGetEffectName, 0, kVstMaxEffectNameLen));
         expectServedBlock(run, 256);
         // Exactly the two questions the host can understand arrive, each with its text cut to fit
         // the bridge's text buffer.
         EXPECT_EQ(2u, run.host().countCallbacks(audioMasterCanDo));
         EXPECT_LT(run.host().longestCanDo(), (size_t)kTextBytes);
         EXPECT_EQ(0u, run.host().countCallbacks(9999));
         EXPECT_EQ(0u, run.host().countCallbacks(-1));
     }},
    {"io-grows-in-block", "OrvaleVst",
     [](CHostileRun &run)
     {
         // Two pieces: the second must still use the channels the host's arrays have.
         expectServedBlock(run, kMaxFrames + 100);
         // The plug-in now shows the grown count, though the host's arrays for that block held two
         // channels.
         EXPECT_EQ(kMaxChannels, run.effect()->numOutputs);
     }},
    {"audio-callback-storm", "OrvaleVst",
     [](CHostileRun &run)
     {
         CHostBlock block(2, 2, 256);
         // Callbacks may stretch the wait, but not without end: the block has to be back, silent,
         // within three timeouts.
         EXPECT_LT(run.process(block), 3 * kAudioTimeoutMs);
         EXPECT_TRUE(block.outputsAre(0.0f));
         expectGivenUp(run);
     }},
    {"never-answers", "OrvaleVst",
     [](CHostileRun &run)
     {
         CHostBlock block(2, 2, 256);
         const unsigned ms = run.process(block);
         // The lower bound shows that the plug-in really waited for its server, with 100 ms
         // allowed for coarse clocks. The upper one shows that it stopped waiting.
         EXPECT_TRUE(ms >= kAudioTimeoutMs - 100 && ms < kAudioTimeoutMs + 1000) << ms;
         EXPECT_TRUE(block.outputsAre(0.0f));
         expectGivenUp(run);
     }},
    {"never-answers", "MorvaneVst",
     [](CHostileRun &run)
     {
         CHostBlock block(2, 2, 256);
         EXPECT_LT(run.process(block), kAudioTimeoutMs + 1000);
         // An effect passes its input through where the instrument falls silent.
         EXPECT_TRUE(block.outputsAreInputs());
         expectGivenUp(run);
     }},
    {"control-never-answers", "OrvaleVst",
     [](CHostileRun &run)
     {
         char name[kVstMaxEffectNameLen + 1] = {};
         EXPECT_EQ(0, run.dispatch(effGetEffectName, 0, 0, name));
         // The first call waits out the whole stall limit. expectGivenUp then asks the same
         // question and wants the answer in under 2500 ms.
         EXPECT_TRUE(run.lastDispatchMs() >= kControlStallMs - 200 && run.lastDispatchMs() < kControlStallMs + 3000)
             << run.lastDispatchMs();
         expectGivenUp(run);
     }},
    {"exits-after-open", "OrvaleVst",
     [](CHostileRun &run)
     {
         // Leaves the server time to end, so that the calls below meet a process that is gone.
         Sleep(300);
         expectGivenUp(run);
     }},
    {"exits-after-open", "MorvaneVst",
     [](CHostileRun &run)
     {
         Sleep(300);
         expectGivenUp(run);
     }},
};
}  // namespace

TEST(HostileServer, EachCaseGetsNeutralAnswersAndNoCrash)
{
    CrashReport report("the hostile server's cases");
    for (const HostileCase &hostile : kCases)
    {
        const std::string name = std::string(hostile.name) + " (" + hostile.plugin + ")";
        SCOPED_TRACE(name);
        CrashReport::describe(name.c_str());
        // Lives for one pass of the loop, so this plug-in is unloaded and its folder cleared
        // before the next row changes the environment.
        CHostileRun run(hostile.name, hostile.plugin);
        if (!run.load())
        {
            // Does not end the test, so the remaining rows still run.
            ADD_FAILURE() << "no plug-in was made: " << run.host().lastError();
            continue;
        }
        hostile.check(run);
        // A dialog the check left open is closed before the plug-in is unloaded at the end of the
        // pass.
        closeOwnDialogs();
    }
}

// A server that refuses to make the plug-in, its reason without an end and more text after it:
// the host gets no plug-in, and the user the server's reason as far as its buffer goes.
TEST(HostileServer, ARefusedCreationTellsTheReasonWithinItsBuffer)
{
    CHostileRun run("create-refused", "OrvaleVst");
    // Starts as true, so the false expected below can only come from load().
    bool loaded = true;
    // The dialog holds up the thread that loads, so this one has to find and close it.
    std::thread loader([&] { loaded = run.load(); });
    std::string text;
    // Must not be an ASSERT: returning with the loader not yet joined would end the whole program.
    EXPECT_TRUE(waitForOwnDialog(10000, text)) << "the user was not told";
    closeOwnDialogs();
    loader.join();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(nullptr, run.effect());
    // The text holds a full buffer of the reason's E, and no F from what the server put after it.
    EXPECT_NE(std::string::npos, text.find(std::string(kTextBytes, 'E'))) << text;
    EXPECT_EQ(std::string::npos, text.find('F')) << text;
}
