// The 64-bit plug-ins against a server that breaks every rule (HostileBridge32.exe, one case a
// row): whatever the server says, the plug-in does not crash or hang, and answers the host as
// if the server had said nothing. Each row makes a plug-in with that server and checks it.
#include "BridgeLayout.h"
#include "CaseRun.h"
#include "CrashReport.h"
#include "HostRecord.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

using namespace bridge;

namespace
{
// This limit covers a whole row, the making and unmaking of the plug-in included. It has to stay
// above the sum of the waits in the slowest row, or a plug-in that behaves is reported as hung and
// the rows after it never run.
constexpr DWORD kCaseLimitMs = 60000;
// A plug-in that gave up answers without waiting for its server: far sooner than the second
// a block waits, or the seconds a dispatcher call waits, message box included.
constexpr unsigned kNeutralBlockMs = 500;
constexpr unsigned kNeutralCallMs = 2500;
// This value and the next are exact in binary, so the checks compare with == and no tolerance.
// They also differ from 0.0f and from the 0.5f of the cache row, so a value tells which source it
// came from.
constexpr float kServerSample = 0.25f;  // what the server's blocks hold
constexpr float kServerParameter = 0.75f;  // what the server answers a parameter question

// One row of the table. The name goes to CCaseRun together with the plug-in's name, so the same
// server behaviour can be tried on two plug-ins, as never-answers and exits-after-create are.
struct HostileCase
{
    const char *name;
    const char *plugin;
    // The rows use lambdas without captures, which convert to this plain pointer. runCase also
    // compares it with checkRefused, so that check must stay a named function.
    void (*check)(CCaseRun &run);
};

// A stereo block of the given length, answered at once with the server's samples.
void expectServedBlock(CCaseRun &run, int frames)
{
    // Staying below the audio timeout together with the server's own sample value shows that the
    // server answered, not the fallback for a server that is late.
    CHostBlock block(2, 2, frames);
    CHECK(run, run.process(block) < kAudioTimeoutMs);
    CHECK(run, block.outputsAre(kServerSample));
}

// A server that gave up: neutral audio at once, dispatcher calls answered 0 at once, and the
// user told once.
void expectGivenUp(CCaseRun &run)
{
    // The caller must already have driven the server into failure. The block takes the channel
    // counts the effect reports now, since a row may have changed them.
    CHostBlock block(run.effect()->numInputs, run.effect()->numOutputs, 256);
    CHECK(run, run.process(block) < kNeutralBlockMs);
    // Neutral means silence for an instrument and the input passed through for an effect. The
    // OrvaleVst rows expect the first, the MorvaneVst rows the second.
    CHECK(run, run.instrument() ? block.outputsAre(0.0f) : block.outputsAreInputs());
    char name[kVstMaxEffectNameLen + 1] = {};
    // The buffer starts zeroed, so name[0] is nonzero only if the call wrote text although it
    // answered 0.
    CHECK(run, run.dispatch(effGetEffectName, 0, 0, name) == 0 && name[0] == '\0');
    CHECK(run, run.lastDispatchMs() < kNeutralCallMs);
    // The wait comes first because the box may appear later than the call that caused it. The
    // exact count after it then fails on a second box.
    CHECK(run, host_record::waitForBoxes(1, 3000) && host_record::boxesShown() == 1);
}

// A case where no plug-in may be made: the user is told why, in a text of bounded length.
void checkRefused(CCaseRun &run)
{
    // This is the one check that runs with a null effect, so nothing here may go through
    // run.effect().
    CHECK(run, run.effect() == nullptr);
    CHECK(run, host_record::waitForBoxes(1, 3000));
    // A length of 0 would be a box that explains nothing, and one above kTextBytes would mean that
    // the text was not cut to its limit.
    CHECK(run, host_record::lastBoxTextLength() > 0 && host_record::lastBoxTextLength() <= kTextBytes);
}

// Each name must be a case the server program knows too. Rows that loop over several answers
// depend on the order in which the server sends them.
const HostileCase kCases[] = {
    {"sane", "OrvaleVst",
     [](CCaseRun &run)
     {
         CHECK(run, run.effectName() == "Hostile");
         CHECK(run, run.effect()->getParameter(run.effect(), 3) == kServerParameter);
         expectServedBlock(run, 256);
     }},
    {"channels-1000", "OrvaleVst",
     [](CCaseRun &run)
     {
         const AEffect &e = *run.effect();
         // The counts are checked before the block is built, because CHostBlock takes its channels
         // from them.
         CHECK(run, e.numInputs >= 0 && e.numInputs <= kMaxChannels);
         CHECK(run, e.numOutputs >= 0 && e.numOutputs <= kMaxChannels);
         CHostBlock block(e.numInputs, e.numOutputs, 5000);
         CHECK(run, run.process(block) < kAudioTimeoutMs);
         CHECK(run, block.outputsAre(kServerSample));
     }},
    {"fields-negative", "OrvaleVst",
     [](CCaseRun &run)
     {
         const AEffect &e = *run.effect();
         // Negative counts must come out as 0, not merely as something small, so that a host loop
         // over channels or parameters does no rounds.
         CHECK(run, e.numInputs == 0 && e.numOutputs == 0 && e.numParams == 0 && e.numPrograms == 0);
         CHECK(run, e.initialDelay == 0);
         // With no channels there is no sample to compare, so what counts is that the call returns
         // in time.
         CHostBlock block(0, 0, 256);
         CHECK(run, run.process(block) < kAudioTimeoutMs);
     }},
    {"params-1e9", "OrvaleVst",
     [](CCaseRun &run)
     {
         AEffect *e = run.effect();
         CHECK(run, e->numParams >= 0 && e->numParams <= (1 << 16));
         // The index lies far beyond even the largest count allowed above, 65536. setParameter
         // returns nothing, so the test is that it survives and that the 0.5 is not read back: the
         // answer must be 0.
         e->setParameter(e, 999999999, 0.5f);
         CHECK(run, e->getParameter(e, 999999999) == 0.0f);
     }},
    {"cache-past-its-end", "OrvaleVst",
     [](CCaseRun &run)
     {
         AEffect *e = run.effect();
         // The last cached index answers 0.5 from the cache. The next one, and 1999, must be asked
         // of the server, which says 0.75; reading the cache there would run past its end.
         CHECK(run, e->getParameter(e, kCachedParameters - 1) == 0.5f);
         CHECK(run, e->getParameter(e, kCachedParameters) == kServerParameter);
         CHECK(run, e->getParameter(e, 1999) == kServerParameter);
     }},
    {"cache-count-negative", "OrvaleVst",
     [](CCaseRun &run) { CHECK(run, run.effect()->getParameter(run.effect(), 0) == kServerParameter); }},
    {"queue-overclaimed", "OrvaleVst",
     [](CCaseRun &run)
     {
         run.dispatch(effEditIdle);
         CHECK(run, host_record::callsOf(audioMasterAutomate) == 0);
     }},
    {"queue-garbage", "OrvaleVst",
     [](CCaseRun &run)
     {
         run.dispatch(effEditIdle);
         // At least one automation call must get through. That proves the queue was read, so the
         // zero counts for opcodes 9999 and -1 below mean those entries were dropped.
         CHECK(run, host_record::callsOf(audioMasterAutomate) > 0);
         CHECK(run, host_record::callsOf(9999) == 0 && host_record::callsOf(-1) == 0);
         CHECK(run, run.effect()->getParameter(run.effect(), 0) == kServerParameter);
     }},
    {"chunk-answers", "OrvaleVst",
     [](CCaseRun &run)
     {
         // The first four answers are bad and must each give 0. The fifth is good, and its 16
         // bytes show that the plug-in still listens to the server after refusing the others.
         for (int answer = 0; answer < 4; ++answer)
         {
             void *chunk = nullptr;
             CHECK(run, run.dispatch(effGetChunk, 0, 0, &chunk) == 0);
         }
         void *chunk = nullptr;
         CHECK(run, run.dispatch(effGetChunk, 0, 0, &chunk) == 16 && chunk != nullptr);
     }},
    {"text-answers", "OrvaleVst",
     [](CCaseRun &run)
     {
         // Exactly the bytes an effect name may take, and then a page that faults.
         GuardedBuffer name(std::vector<uint8_t>(kVstMaxEffectNameLen, 'x'));
         char *text = reinterpret_cast<char *>(name.data());
         for (int answer = 0; answer < 4; ++answer)
         {
             // Refilling without a terminator keeps a zero left by the previous answer from
             // passing the check below.
             std::memset(text, 'x', kVstMaxEffectNameLen);
             run.dispatch(effGetEffectName, 0, 0, text);
             // strnlen returns the full length when it finds no zero, so "less than" demands a
             // terminator inside the buffer itself.
             CHECK(run, strnlen(text, kVstMaxEffectNameLen) < kVstMaxEffectNameLen);
         }
     }},
    {"rect-answers", "OrvaleVst",
     [](CCaseRun &run)
     {
         for (int answer = 0; answer < 3; ++answer)
         {
             ERect *rect = nullptr;
             // The pointer must stay null as well, since a host might follow it without looking at
             // the result.
             CHECK(run, run.dispatch(effEditGetRect, 0, 0, &rect) == 0 && rect == nullptr);
         }
         ERect *rect = nullptr;
         CHECK(run, run.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect != nullptr);
     }},
    {"pin-answers", "OrvaleVst",
     [](CCaseRun &run)
     {
         for (int answer = 0; answer < 3; ++answer)
         {
             VstPinProperties pin = {};
             CHECK(run, run.dispatch(effGetOutputProperties, 0, 0, &pin) == 0);
         }
         VstPinProperties pin = {};
         CHECK(run, run.dispatch(effGetOutputProperties, 0, 0, &pin) == 1);
     }},
    {"nested-callbacks", "OrvaleVst",
     [](CCaseRun &run)
     {
         CHECK(run, run.effectName() == "Hostile");
         expectServedBlock(run, 256);
         // Two is the exact count for the whole row. A lower one would mean that a callback made
         // during another call was lost, a higher one that it was repeated.
         CHECK(run, host_record::callsOf(audioMasterCanDo) == 2);
         CHECK(run, host_record::longestCanDo() < kTextBytes);
         CHECK(run, host_record::callsOf(9999) == 0 && host_record::callsOf(-1) == 0);
     }},
    {"io-grows-in-block", "OrvaleVst",
     [](CCaseRun &run)
     {
         // Two pieces: the second must still use the channels the host's arrays have.
         CHostBlock block(2, 2, kMaxFrames + 100);
         CHECK(run, run.process(block) < kAudioTimeoutMs);
         CHECK(run, block.outputsAre(kServerSample));
         // The effect now reports kMaxChannels outputs while the host's block has two, so a second
         // piece that went by the new count would index past the host's arrays.
         CHECK(run, run.effect()->numOutputs == kMaxChannels);
     }},
    {"audio-callback-storm", "OrvaleVst",
     [](CCaseRun &run)
     {
         CHostBlock block(2, 2, 256);
         // The callbacks may stretch the wait, but not beyond three timeouts. The block then comes
         // back silent, and expectGivenUp shows that the next one no longer waits.
         CHECK(run, run.process(block) < 3 * kAudioTimeoutMs);
         CHECK(run, block.outputsAre(0.0f));
         expectGivenUp(run);
     }},
    {"never-answers", "OrvaleVst",
     [](CCaseRun &run)
     {
         CHostBlock block(2, 2, 256);
         const unsigned ms = run.process(block);
         // The lower bound proves that the plug-in really waited for an answer; the 100 ms below
         // the timeout allow for coarse timers. Only this first block pays for the wait.
         CHECK(run, ms >= kAudioTimeoutMs - 100 && ms < kAudioTimeoutMs + 1000);
         CHECK(run, block.outputsAre(0.0f));
         expectGivenUp(run);
     }},
    {"never-answers", "MorvaneVst",
     [](CCaseRun &run)
     {
         CHostBlock block(2, 2, 256);
         CHECK(run, run.process(block) < kAudioTimeoutMs + 1000);
         // An effect passes its input through even in the very block that timed out.
         CHECK(run, block.outputsAreInputs());
         expectGivenUp(run);
     }},
    {"control-never-answers", "OrvaleVst",
     [](CCaseRun &run)
     {
         char name[kVstMaxEffectNameLen + 1] = {};
         CHECK(run, run.dispatch(effGetEffectName, 0, 0, name) == 0);
         // The first call has to sit out the stall limit, with 200 ms of slack below and 3 seconds
         // above. Calls after it must be answered within kNeutralCallMs.
         CHECK(run, run.lastDispatchMs() >= kControlStallMs - 200 && run.lastDispatchMs() < kControlStallMs + 3000);
         expectGivenUp(run);
     }},
    {"exits-after-create", "OrvaleVst",
     [](CCaseRun &run)
     {
         // The pause gives the server time to exit, so that the first call already meets a dead
         // process.
         Sleep(300);
         expectGivenUp(run);
     }},
    {"exits-after-create", "MorvaneVst",
     [](CCaseRun &run)
     {
         Sleep(300);
         expectGivenUp(run);
     }},
    {"create-refused", "OrvaleVst", checkRefused},
};

// The job lives on main's stack. That works because main either waits for the thread to end or
// ends the process.
struct CaseJob
{
    const HostileCase *hostile;
    int failures;
};

DWORD WINAPI runCase(void *job)
{
    CaseJob &caseJob = *static_cast<CaseJob *>(job);
    const HostileCase &hostile = *caseJob.hostile;
    // Clearing comes before the plug-in is made, because making it can already call the host or
    // show a box, as in create-refused.
    host_record::clear();
    CCaseRun run(hostile.name, hostile.plugin);
    if (run.effect() || hostile.check == checkRefused)
        hostile.check(run);
    else
        run.expect(false, "a plug-in is made", __LINE__);
    // The count is taken before run is destroyed, which still happens on this thread and so within
    // the case limit.
    caseJob.failures = run.failures();
    return 0;
}
}  // namespace

int main()
{
    CrashReport report("starting");
    host_record::startBoxWatcher();
    int failed = 0;
    for (const HostileCase &row : kCases)
    {
        const HostileCase *hostile = &row;
        CrashReport::describe(hostile->name);
        std::printf("[ RUN  ] %s (%s)\n", hostile->name, hostile->plugin);
        // Without the flush, a crash in the case could lose the line that names it when output
        // goes to a pipe or file.
        std::fflush(stdout);
        CaseJob job = {hostile, 0};
        const ULONGLONG start = GetTickCount64();
        // A thread of its own lets main notice a hang, which it could not do from inside the call.
        HANDLE thread = CreateThread(nullptr, 0, runCase, &job, 0, nullptr);
        if (WaitForSingleObject(thread, kCaseLimitMs) != WAIT_OBJECT_0)
        {
            std::printf("[ HUNG ] %s: no end within %lu ms\n", hostile->name, kCaseLimitMs);
            std::fflush(stdout);
            // The stuck thread may still use job and the loaded plug-in, so the process ends here
            // and the remaining rows are not run.
            ExitProcess(1);
        }
        CloseHandle(thread);
        std::printf("[ %s ] %s (%llu ms)\n", job.failures ? "FAIL" : " OK ", hostile->name,
                    (unsigned long long)(GetTickCount64() - start));
        // This counts rows, not single checks: a row with five failed checks adds 1.
        failed += job.failures ? 1 : 0;
    }
    std::printf("%d of %u cases failed\n", failed, (unsigned)(sizeof(kCases) / sizeof(kCases[0])));
    return failed ? 1 : 0;
}
