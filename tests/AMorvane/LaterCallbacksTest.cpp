// Positions 48 to 136 of the host services, and the guards past them: where each sits in our
// table, what it pops, what it answers, and which of them disable the machine. The machines
// call them without asking GetNearestWaveLevel(-2, -2) first, as old machine code does.
#include "../buzz/RawCall.h"
#include "../fixtures/probe/LaterCalls.h"
#include "../fixtures/probe/LaterServices.h"
#include "ProbeMachines.h"
#include "ReportTexts.h"

#include <iterator>

namespace
{
using latercalls::kCount;
using latercalls::kFirst;
using latercalls::kPops;
using laterservices::Selection;

// One method as the compiler lays it out, to be held against the position and the byte count that
// the machines' own numbering expects of it.
struct DeclaredPosition
{
    // The method's spelling, used in SCOPED_TRACE, so that a failed comparison names the method
    // and not just an index.
    const char *name;
    // Index in the virtual table. It must equal kFirst plus the method's place in laterMethods(),
    // so the first is 48 and the sixth, GetTPB, is 53.
    int slot;
    // Bytes the method takes off the stack when it returns, compared with kPops. An argument word
    // is 4 bytes, so two words make 8.
    int bytes;
};

// Both facts are worked out from the member pointer, so a changed signature or a moved declaration
// shows up here without a hand-kept number. The type is deduced, so a method name with several
// overloads would not compile in QUARNEL_LATER.
template <class Member>
DeclaredPosition declared(const char *name, Member member)
{
    return {name, declaredSlot(member), declaredStackBytes(member)};
}
#define QUARNEL_LATER(method) declared(#method, &CMILaterCallbacks::method)

// Every method of the later interface, in the order machines number them from 48.
std::vector<DeclaredPosition> laterMethods()
{
    // The order is the test: entry i stands for position 48 + i. Inserting, dropping or swapping a
    // line shifts what follows it, and the table test then reports each shifted name.
    return {
        QUARNEL_LATER(GetHostVersion), QUARNEL_LATER(GetSongPosition), QUARNEL_LATER(SetSongPosition),
        QUARNEL_LATER(GetTempo), QUARNEL_LATER(SetTempo), QUARNEL_LATER(GetTPB), QUARNEL_LATER(SetTPB),
        QUARNEL_LATER(GetLoopStart), QUARNEL_LATER(GetLoopEnd), QUARNEL_LATER(GetSongEnd), QUARNEL_LATER(Play),
        QUARNEL_LATER(Stop), QUARNEL_LATER(RenameMachine), QUARNEL_LATER(SetModifiedFlag),
        QUARNEL_LATER(GetAudioFrame), QUARNEL_LATER(HostMIDIFiltering), QUARNEL_LATER(GetThemeColor),
        QUARNEL_LATER(WriteProfileInt), QUARNEL_LATER(WriteProfileString), QUARNEL_LATER(WriteProfileBinary),
        QUARNEL_LATER(GetProfileInt), QUARNEL_LATER(GetProfileString), QUARNEL_LATER(GetProfileBinary),
        QUARNEL_LATER(FreeProfileBinary), QUARNEL_LATER(GetNumTracks), QUARNEL_LATER(SetNumTracks),
        QUARNEL_LATER(SetPatternEditorStatusText), QUARNEL_LATER(DescribeValue), QUARNEL_LATER(GetBaseOctave),
        QUARNEL_LATER(GetSelectedWave), QUARNEL_LATER(SelectWave), QUARNEL_LATER(SetPatternLength),
        QUARNEL_LATER(GetParameterState), QUARNEL_LATER(ShowMachineWindow), QUARNEL_LATER(SetPatternEditorMachine),
        QUARNEL_LATER(GetSubTickInfo), QUARNEL_LATER(GetSequenceColumn), QUARNEL_LATER(SetGroovePattern),
        QUARNEL_LATER(ControlChangeImmediate), QUARNEL_LATER(SendControlChanges), QUARNEL_LATER(GetAttribute),
        QUARNEL_LATER(SetAttribute), QUARNEL_LATER(AttributesChanged), QUARNEL_LATER(GetMachinePosition),
        QUARNEL_LATER(SetMachinePosition), QUARNEL_LATER(MuteMachine), QUARNEL_LATER(SoloMachine),
        QUARNEL_LATER(UpdateParameterDisplays), QUARNEL_LATER(WriteLine), QUARNEL_LATER(GetOption),
        QUARNEL_LATER(GetPlayNotesState), QUARNEL_LATER(EnableMultithreading), QUARNEL_LATER(GetPatternByName),
        QUARNEL_LATER(SetPatternName), QUARNEL_LATER(GetPatternLength), QUARNEL_LATER(GetPatternOwner),
        QUARNEL_LATER(MachineImplementsFunction), QUARNEL_LATER(SendMidiNote), QUARNEL_LATER(SendMidiControlChange),
        QUARNEL_LATER(GetBuildNumber), QUARNEL_LATER(SetMidiFocus), QUARNEL_LATER(BeginWriteToPlayingPattern),
        QUARNEL_LATER(WriteToPlayingPattern), QUARNEL_LATER(EndWriteToPlayingPattern), QUARNEL_LATER(GetMainWindow),
        QUARNEL_LATER(DebugLock), QUARNEL_LATER(SetInputChannelCount), QUARNEL_LATER(SetOutputChannelCount),
        QUARNEL_LATER(IsSongClosing), QUARNEL_LATER(SetMidiInputMode), QUARNEL_LATER(RemapLoadedMachineParameterIndex),
        QUARNEL_LATER(GetThemePath), QUARNEL_LATER(InvalidateParameterValueDescription),
        QUARNEL_LATER(RemapLoadedMachineName), QUARNEL_LATER(IsMachineMuted),
        QUARNEL_LATER(GetInputChannelConnectionCount), QUARNEL_LATER(GetOutputChannelConnectionCount),
        QUARNEL_LATER(ToggleRecordMode), QUARNEL_LATER(GetSequenceCount), QUARNEL_LATER(GetSequence),
        QUARNEL_LATER(GetPlayingPattern), QUARNEL_LATER(GetPlayingPatternPosition), QUARNEL_LATER(IsValidAsciiChar),
        QUARNEL_LATER(GetConnectionCount), QUARNEL_LATER(GetConnection), QUARNEL_LATER(GetConnectionSource),
        QUARNEL_LATER(GetConnectionDestination), QUARNEL_LATER(GetTotalLatency), QUARNEL_LATER(GetMachineModuleHandle),
    };
}

// Services that need what a VST host does not have: named in the report.
const ReportedService kReported[] = {
    {50, "SetSongPosition()"},
    {52, "SetTempo()"},
    {54, "SetTPB()"},
    {55, "GetLoopStart()"},
    {56, "GetLoopEnd()"},
    {57, "GetSongEnd()"},
    {58, "Play()"},
    {59, "Stop()"},
    {60, "RenameMachine()"},
    {73, "SetNumTracks()"},
    {74, "SetPatternEditorStatusText()"},
    {75, "DescribeValue()"},
    {77, "GetSelectedWave()"},
    {78, "SelectWave()"},
    {79, "SetPatternLength()"},
    {80, "GetParameterState()"},
    {81, "ShowMachineWindow()"},
    {82, "SetPatternEditorMachine()"},
    {84, "GetSequenceColumn()"},
    {85, "SetGroovePattern()"},
    {86, "ControlChangeImmediate()"},
    {87, "SendControlChanges()"},
    {88, "GetAttribute()"},
    {89, "SetAttribute()"},
    {90, "AttributesChanged()"},
    {91, "GetMachinePosition()"},
    {92, "SetMachinePosition()"},
    {93, "MuteMachine()"},
    {94, "SoloMachine()"},
    {100, "GetPatternByName()"},
    {101, "SetPatternName()"},
    {102, "GetPatternLength()"},
    {103, "GetPatternOwner()"},
    {104, "MachineImplementsFunction()"},
    {105, "SendMidiNote()"},
    {106, "SendMidiControlChange()"},
    {109, "BeginWriteToPlayingPattern()"},
    {110, "WriteToPlayingPattern()"},
    {111, "EndWriteToPlayingPattern()"},
    {123, "GetInputChannelConnectionCount()"},
    {124, "GetOutputChannelConnectionCount()"},
    {125, "ToggleRecordMode()"},
    {126, "GetSequenceCount()"},
    {127, "GetSequence()"},
    {128, "GetPlayingPattern()"},
    {129, "GetPlayingPatternPosition()"},
    {130, "IsValidAsciiChar()"},
    {131, "GetConnectionCount()"},
    {132, "GetConnection()"},
    {133, "GetConnectionSource()"},
    {134, "GetConnectionDestination()"},
};

// Answered or taken without a word, whatever the machine passes (zeros here). DebugLock is
// left out: it takes the machine's lock until an Unlock.
const int kQuiet[] = {48, 49, 51, 53, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 76, 83,
                      95, 96, 97, 98, 99, 107, 108, 112, 116, 117, 118, 119, 120, 121, 122, 135, 136};

// Positions 114 and 115 are the input and output counts. They appear in neither kReported nor
// kQuiet because the answer depends on the argument, so they have a table and a test of their own.
struct ChannelCase
{
    int position;
    int count;
    // True when the machine keeps running with no message; false when the call is reported by name
    // and disables it.
    bool accepted;
};

// The plug-in's stereo input and output carry one or two channels, no more.
const ChannelCase kChannelCounts[] = {
    {114, 1, true},  {114, 2, true},   {115, 1, true},  {115, 2, true},
    {114, 0, false}, {114, 3, false},  {115, 8, false}, {115, -1, false},
};

// Positions past the end of a table, at the guards' ends and between.
struct GuardCase
{
    laterservices::Table table;
    int position;
    // The wording that missingText() puts in the message to tell the tables apart; empty for the
    // callbacks table, which the message does not name.
    const char *tableName;
};

const GuardCase kGuards[] = {
    {laterservices::Callbacks, 137, ""}, {laterservices::Callbacks, 160, ""},
    {laterservices::Callbacks, 199, ""}, {laterservices::MdkHelper, 11, " of the MDK helper"},
    {laterservices::MdkHelper, 26, " of the MDK helper"},
};

// Bytes popped by a position counted from the table's start: position 50 reads kPops[2]. Valid
// from kFirst up to kFirst + kCount - 1, which is 136; the guard positions lie past the array, so
// their test passes its argument count itself.
int popsAt(int position)
{
    return kPops[position - kFirst];
}

// Two kinds of test machine are loaded through this fixture. LaterServices calls one chosen
// position twice from its Init, which loadSelecting() sets up; the LaterCalls machines run a fixed
// programme and are loaded by loadLaterCalls(). Both return a record inside the machine's own
// library, which the tests read directly.
class LaterCallbacks : public ProbeFixture
{
protected:
    void TearDown() override
    {
        if (m_hHeld)
        {
            // The selection lives in the library, and FreeLibrary gives back this fixture's
            // reference alone. Should the plug-in still hold the library, a later load would find
            // the last test's selection, so a harmless one is put back first.
            exportOf<LaterServicesSelectProc>(m_hHeld, "LaterServicesSelect")(laterservices::kMultiIo);
            FreeLibrary(m_hHeld);
        }
    }

    // The LaterServices machine loaded anew, calling what `selection` says from its Init. Held,
    // the library keeps the selection from one load to the next.
    const laterservices::Record *loadSelecting(const Selection &selection)
    {
        std::string dll = kindDllName("LaterServices");
        // Loaded once and kept for the whole test: the loops call this function for dozens of
        // positions and reuse the handle.
        if (!m_hHeld)
            m_hHeld = LoadLibraryA(binaryPath(dll.c_str()).c_str());
        if (!m_hHeld)
            return nullptr;
        // The selection has to be in place before loadFile(), since the machine makes its calls
        // from the Init that runs during the load.
        exportOf<LaterServicesSelectProc>(m_hHeld, "LaterServicesSelect")(selection);
        // Emptied before the load, so that a message found afterwards comes from this machine's
        // calls and not from the previous round of a loop.
        instance.plugin->clearPendingMessage();
        if (!loadFile(dll))
            return nullptr;
        return exportOf<LaterServicesRecordProc>(m_hHeld, "LaterServicesRecord")();
    }

    const latercalls::Record *loadLaterCalls(const char *machine)
    {
        std::string dll = kindDllName(machine);
        instance.plugin->clearPendingMessage();
        if (!loadFile(dll))
            return nullptr;
        // GetModuleHandleA adds no reference, so the record is valid only while the plug-in keeps
        // the machine loaded. Unlike loadSelecting(), nothing here holds the library.
        HMODULE module = GetModuleHandleA(dll.c_str());
        return module ? exportOf<LaterCallsRecordProc>(module, "LaterCallsRecord")() : nullptr;
    }

    // A block from the machine: its constant, or the mono mix of its input raised by its offset.
    void expectSound()
    {
        StereoBuffers buffers(64, 0.5f);
        processReplacing(buffers, 64);
        // The machine's numbers are on the 16-bit scale: the instrument gives 1000 / 32767, about
        // 0.0305, and the effect 0.75 + 100 / 32767, about 0.7531. Neither equals silence or the
        // plain input, so a machine that did not run cannot pass.
        float expected = kInstrument ? 1000.0f / 32767.0f : 0.75f + 100.0f / 32767.0f;
        EXPECT_NEAR(buffers.output[0][7], expected, 1e-6f);
        EXPECT_EQ(buffers.output[1][7], buffers.output[0][7]);
    }

    void expectNotRun()
    {
        StereoBuffers buffers(64, 0.5f, 0.75f);
        processReplacing(buffers, 64);
        // The instrument's output is silence, and the effect passes the left input's 0.5 through.
        // The comparison is exact because no arithmetic should have touched the sample.
        EXPECT_EQ(buffers.output[0][3], kInstrument ? 0.0f : 0.5f) << "a disabled machine is not run";
    }

    // For a machine disabled cleanly, with its stack intact: besides not running, it must still
    // yield a chunk of more than zero bytes, and the vendor call 101 must answer 0.
    void expectSilenced()
    {
        expectNotRun();
        void *chunk = nullptr;
        EXPECT_GT(instance.host.dispatch(effGetChunk, 0, 0, &chunk), 0) << "its project is kept";
        EXPECT_EQ(instance.host.dispatch(effVendorSpecific, 101), 0) << "the host hears it does not run";
    }

    // The assertions leave this helper only, not the test that called it, so a missing record
    // fails here and the caller's later checks still run. The count is asserted before the two
    // stack entries are read, since an entry means nothing for a call that did not return.
    void expectBothPopped(const laterservices::Record *seen)
    {
        ASSERT_NE(seen, nullptr);
        ASSERT_EQ(seen->calls, 2) << "the machine came back from both calls";
        EXPECT_EQ(seen->leftOnStack[0], 0);
        EXPECT_EQ(seen->leftOnStack[1], 0);
        EXPECT_EQ(seen->initDone, 1) << "and went on to the end of its Init";
    }

    HMODULE m_hHeld = nullptr;
};

TEST(LaterCallbacksTable, EachPositionHoldsItsMethodWithItsArgumentBytes)
{
    std::vector<DeclaredPosition> methods = laterMethods();
    // Fatal, because the loop indexes both the list and kPops up to kCount and would run past the
    // shorter one.
    ASSERT_EQ(methods.size(), (size_t)kCount);
    for (int i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(methods[i].name);
        EXPECT_EQ(methods[i].slot, kFirst + i);
        EXPECT_EQ(methods[i].bytes, kPops[i]);
    }
    // Slot 137 comes straight after GetMachineModuleHandle at 136. A method added to the interface
    // without taking a guard away would move both ends, and 199 would no longer be the last number
    // covered.
    EXPECT_EQ(declaredSlot(&CAdapterCallbacks::guard137), 137) << "the guards follow the last method";
    EXPECT_EQ(declaredSlot(&CAdapterCallbacks::guard199), 199);
}

// Init calls 48 to 136 by number, each pushing what its method takes.
TEST_F(LaterCallbacks, EveryPositionPopsWhatItsMethodTakes)
{
    const latercalls::Record *seen = loadLaterCalls("LaterCallsSweep");
    ASSERT_NE(seen, nullptr);
    // Fatal: a sweep that broke off leaves the remaining entries unwritten, and checking them
    // would only bury the real failure.
    ASSERT_EQ(seen->swept, kCount) << "the machine came back from every call";
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(seen->leftOnStack[i], 0) << "position " << kFirst + i << ", which pops " << (int)kPops[i];
    // Positions 48 and 49 are answered quietly, so 50 is the first to be reported. The exact
    // comparison also proves that the dozens of unsupported calls after it in the same Init add
    // nothing to the message.
    EXPECT_EQ(std::string(instance.plugin->getPendingMessage()), unsupportedText("SetSongPosition()"))
        << "the first of them a VST host cannot give, alone";
    EXPECT_FALSE(instance.plugin->isRunning());
    EXPECT_TRUE(instance.plugin->isLoaded());
    expectSilenced();
}

// Each service gets a freshly loaded machine, so one disabled in an earlier round does not mask
// the next. The position is called twice and the message must equal a single report, which is what
// shows that the repeat stays silent.
TEST_F(LaterCallbacks, ServicesThatNeedBuzzAreReportedByNameOnceAndDisableTheMachine)
{
    for (const ReportedService &test : kReported)
    {
        SCOPED_TRACE(test.label);
        // The selection reads: table, the two positions to call, argument words pushed for each,
        // and the value pushed. The bytes popped divided by 4 give the words, so a method popping
        // 8 gets two. Pushing any other number would leave the stack off even with a correct
        // method.
        const laterservices::Record *seen = loadSelecting({laterservices::Callbacks, {test.position, test.position},
                                                           popsAt(test.position) / 4, 0, 0});
        expectBothPopped(seen);
        EXPECT_EQ(std::string(instance.plugin->getPendingMessage()), unsupportedText(test.label));
        EXPECT_FALSE(instance.plugin->isRunning());
        expectSilenced();
    }
}

TEST_F(LaterCallbacks, ServicesAVstHostCanGiveNeverDisable)
{
    for (int position : kQuiet)
    {
        SCOPED_TRACE(position);
        // The same double call as for the reported services, but the machine has to stay audible:
        // expectSound() below fails if the call disabled it without a message.
        expectBothPopped(loadSelecting({laterservices::Callbacks, {position, position}, popsAt(position) / 4, 0, 0}));
        EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
        EXPECT_TRUE(instance.plugin->isRunning());
        expectSound();
    }
}

// As the multi-I/O machine calls them, and with counts no stereo pair carries.
TEST_F(LaterCallbacks, ChannelCountsOfOneOrTwoAreTakenOthersReportedAndDisabling)
{
    expectBothPopped(loadSelecting(laterservices::kMultiIo));
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
    EXPECT_TRUE(instance.plugin->isRunning());
    expectSound();
    for (const ChannelCase &test : kChannelCounts)
    {
        SCOPED_TRACE(testing::Message() << test.position << " with " << test.count);
        // One argument word, holding the count under test. A refused count must still pop its
        // argument and return, so the stack check applies to accepted and refused counts alike.
        expectBothPopped(loadSelecting({laterservices::Callbacks, {test.position, test.position}, 1, test.count, 0}));
        EXPECT_EQ(instance.plugin->isRunning(), test.accepted);
        const char *label = test.position == 114 ? "SetInputChannelCount()" : "SetOutputChannelCount()";
        EXPECT_EQ(std::string(instance.plugin->getPendingMessage()), test.accepted ? "" : unsupportedText(label));
    }
}

// The machine calls the position twice from Init, pushing two arguments each time.
// The machine's compiled code goes on with the stack pointer the guard left it, 8 bytes off:
// whatever it stumbles into next, the user hears of the call, the machine stays stopped, and
// the host plays on.
TEST_F(LaterCallbacks, PositionsPastATablesEndAreReportedOnceAndStopTheMachineWhateverItDoesNext)
{
    for (const GuardCase &test : kGuards)
    {
        SCOPED_TRACE(test.position);
        // Two words are pushed and a guard cannot know how many to pop, so expectBothPopped()
        // would be wrong here. Only the record's presence is asked for, which shows that the load
        // itself came through.
        ASSERT_NE(loadSelecting({test.table, {test.position, test.position}, 2, 0, 1}), nullptr);
        EXPECT_EQ(std::string(instance.plugin->getPendingMessage()), missingText(test.position, test.tableName));
        EXPECT_FALSE(instance.plugin->isRunning());
        expectNotRun();
    }
}

TEST_F(LaterCallbacks, AnsweredServicesGiveTheTimingTheTracksTheModuleAndDefaults)
{
    // Set before the load, because the machine asks for the tempo and the ticks from its Init,
    // before any block has carried time information.
    instance.host.settings().tempo = 125.0;
    instance.host.settings().ticksPerBeat = 6;
    const latercalls::Record *seen = loadLaterCalls("LaterCallsAnswers");
    ASSERT_NE(seen, nullptr);
    // Fatal: without it, a machine that never got through its questions would produce a long list
    // of misleading failures below.
    ASSERT_EQ(seen->answered, 1);
    EXPECT_EQ(seen->hostVersion, 2);
    EXPECT_EQ(seen->songPosition, 0);
    EXPECT_EQ(seen->tempo, 125);
    EXPECT_EQ(seen->ticksPerBeat, 6);
    EXPECT_EQ(seen->midiFiltering, 0);
    EXPECT_EQ(seen->themeColor, 0x00C0C0C0u);
    EXPECT_EQ(seen->profileInt, 77) << "nothing is kept: the default";
    EXPECT_STREQ(seen->profileText, "fallback");
    EXPECT_EQ(seen->profileData, nullptr);
    EXPECT_EQ(seen->profileBytes, 0);
    EXPECT_EQ(seen->tracks, 1) << "the machine's one track";
    EXPECT_EQ(seen->baseOctave, 4);
    EXPECT_EQ(seen->subTickInfo, nullptr);
    EXPECT_EQ(seen->option, 0);
    EXPECT_EQ(seen->playNotes, 0);
    // Compared with the version the plug-in publishes in its own effect structure, so raising that
    // version needs no change here.
    EXPECT_EQ(seen->buildNumber, instance.host.effect()->version);
    EXPECT_EQ(seen->mainWindow, nullptr);
    EXPECT_EQ(seen->songClosing, 0);
    EXPECT_EQ(seen->remappedIndex, 7) << "an index stays what it was";
    ASSERT_NE(seen->themePath, nullptr);
    EXPECT_STREQ(seen->themePath, "");
    EXPECT_EQ(seen->machineMuted, 0);
    EXPECT_EQ(seen->latency, 0);
    EXPECT_EQ(seen->stateFlags, 0) << "no block came yet";
    EXPECT_EQ(seen->moduleHandle, seen->ownModule) << "the machine's own module";
    EXPECT_EQ(seen->moduleHandle, (const void *)GetModuleHandleA(kindDllName("LaterCallsAnswers").c_str()));
    EXPECT_STREQ(instance.plugin->getPendingMessage(), "");
    EXPECT_TRUE(instance.plugin->isRunning());
    // This also plays the block that fills the work fields: the two checks below read what the
    // machine was told from its Work, so they must come after it.
    expectSound();
    EXPECT_EQ(seen->workTempo, 125);
    EXPECT_EQ(seen->workTicksPerBeat, 6);
}

// The host's position in beats times the ticks per beat, and its transport's play state, as
// the block's time information gave them.
TEST_F(LaterCallbacks, TheSongPositionAndPlayStateFollowTheHostsTransport)
{
    instance.host.settings().ticksPerBeat = 6;
    const latercalls::Record *seen = loadLaterCalls("LaterCallsAnswers");
    ASSERT_NE(seen, nullptr);
    const struct
    {
        double seconds;
        bool playing;
        int position;
        // At the 120 beats per minute these numbers imply, 10 s is 20 beats, times 6 ticks gives
        // 120; 10.5 s is 21 beats and gives 126; 0.25 s is half a beat and gives 3. The second
        // step is stopped, yet its position still follows the host.
        int flags;
    } steps[] = {{10.0, true, 120, SF_PLAYING}, {10.5, false, 126, 0}, {0.25, true, 3, SF_PLAYING}, {0.0, true, 0, SF_PLAYING}};
    for (const auto &step : steps)
    {
        SCOPED_TRACE(step.seconds);
        // The transport counts samples, so the seconds are multiplied by the 44100 Hz rate.
        instance.host.setTransport(step.seconds * 44100.0, step.playing);
        StereoBuffers buffers(64);
        processReplacing(buffers, 64);
        EXPECT_EQ(seen->workSongPosition, step.position);
        EXPECT_EQ(seen->workStateFlags, step.flags);
    }
    // One second in would be position 12 and playing, had the host given its time information. The
    // last step ended at 0, so reading 0 and no flags shows that neither was taken from the
    // transport.
    instance.host.setTransport(44100.0, true);
    instance.host.settings().provideTimeInfo = false;
    StereoBuffers buffers(64);
    processReplacing(buffers, 64);
    EXPECT_EQ(seen->workSongPosition, 0) << "without time information the position stays where it was";
    EXPECT_EQ(seen->workStateFlags, 0);
    EXPECT_TRUE(instance.plugin->isRunning());
}

// Every work call is a frame of its own, however the blocks are cut.
TEST_F(LaterCallbacks, TheAudioFrameCountsEveryWorkCall)
{
    const latercalls::Record *seen = loadLaterCalls("LaterCallsAnswers");
    ASSERT_NE(seen, nullptr);
    // Blocks below, above and at a multiple of 256 frames: 600 needs at least three work calls
    // (256 + 256 + 88) and 4096 at least 16. The check is a lower bound, 21 in all, since a block
    // may be cut finer than that.
    for (int frames : {64, 600, 1, 4096})
    {
        StereoBuffers buffers(frames);
        processReplacing(buffers, frames);
    }
    EXPECT_GE(seen->works, 1 + 3 + 1 + 16) << "no work call is longer than 256 frames";
    // Consecutive numbers from first to last: with 21 work calls the difference is 20. A counter
    // advancing by samples or by host blocks would miss this.
    EXPECT_EQ(seen->lastWorkFrame - seen->firstWorkFrame, seen->works - 1);
    EXPECT_GT(seen->firstWorkFrame, seen->audioFrame) << "Init came before the first";
}

TEST_F(LaterCallbacks, TheSongClosesOnlyWhileTheMachinesLibraryIsReleased)
{
    int id = kInstrument ? latercalls::kGeneratorId : latercalls::kEffectId;
    const latercalls::Record *seen = loadLaterCalls("LaterCallsAnswers");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->songClosing, 0);
    expectSound();
    EXPECT_EQ(seen->workSongClosing, 0);
    // The load releases the former machine's library, so `seen` must not be read from here on.
    // What the machine was told while leaving is read from the probe log instead, which outlives
    // it.
    ASSERT_TRUE(load(Shape::Mono)) << "another machine takes its place";
    const probe::Event *released = log.last(id, probe::EvDetach);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->args[0], 1);

    // The first release is already logged under the same id. Cleared, the log can only yield the
    // second one below.
    log.clear();
    {
        // The inner scope destroys this plug-in with its machine still loaded, which is the second
        // way a library is released. The log is read after the scope for that reason.
        InProcessPlugin closing;
        std::string dll = kindDllName("LaterCallsAnswers");
        ASSERT_TRUE(closing.plugin->loadMachine(binaryPath(dll.c_str()).c_str(), dll.c_str(), true));
    }
    released = log.last(id, probe::EvDetach);
    ASSERT_NE(released, nullptr) << "the plug-in closed with the machine in it";
    EXPECT_EQ(released->args[0], 1);
    // Asked of the fixture's own plug-in, which has also released a machine by now: the state must
    // have been taken back once that release was over.
    EXPECT_FALSE(instance.plugin->getCallbacks().IsSongClosing()) << "and only then";
}
} // namespace
