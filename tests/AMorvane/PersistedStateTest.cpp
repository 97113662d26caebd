// The machine's state in the host's project: the chunk's layout, a save and restore into a
// new instance, and chunks that are damaged or hostile.
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "ChunkBytes.h"
#include "GuardedBuffer.h"
#include "ProbeMachines.h"

#include <cstdio>
#include <cstring>

namespace
{
using namespace probe;

// "Chunk" machine: 0 Gain (byte), 1 Freq (word), 2 Note (track note), attribute Mode.
constexpr int kGain = 0, kFreq = 1, kNote = 2;

// Each test gets its own install, with the Chunk machine as Test.dll in the folder of the kind
// under test, and a plug-in without a machine. Members are destroyed in reverse order, so the
// plug-in goes before the install it loaded from.
class PersistedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A chunk holds only the DLL's file name, so a restore depends on this global path to find
        // the gear folder.
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", install.mainDirectory().c_str());
        ASSERT_TRUE(install.add(gearFolder(), paramDllName("Chunk").c_str(), "Test.dll"));
    }
    std::string gearFolder() const { return kInstrument ? install.generators() : install.effects(); }
    std::string otherFolder() const { return kInstrument ? install.effects() : install.generators(); }

    bool loadTest(InProcessPlugin &plugin)
    {
        std::string path = gearFolder() + "Test.dll";
        return plugin.plugin->loadMachine(path.c_str(), "Test.dll", true);
    }
    std::vector<uint8_t> saveChunk(InProcessPlugin &plugin)
    {
        void *data = nullptr;
        VstIntPtr size = plugin.host.dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || !data)
            return {};
        // The buffer belongs to the plug-in and is reused by the next effGetChunk, so the bytes
        // are copied out before another save can change them.
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    // Restores from a copy that ends where an inaccessible page begins.
    VstIntPtr restore(InProcessPlugin &plugin, const std::vector<uint8_t> &chunk)
    {
        GuardedBuffer guarded(chunk);
        // The slot keeps its first message, so one left from an earlier step would hide what this
        // restore reports.
        plugin.plugin->clearPendingMessage();
        return plugin.host.dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), guarded.data());
    }
    // The fixed part of the restore's message; when the load gives a reason, it follows after a
    // colon and a space.
    std::string failure(const std::string &name) const
    {
        return "ERROR: Could not reload the specified DLL? (" + name + ")";
    }

    BuzzInstall install;
    InProcessPlugin saved;
};

TEST_F(PersistedState, ChunkLayoutByteForByte)
{
    ASSERT_TRUE(loadTest(saved));
    saved.plugin->writeParameterValue(kGain, 0x21, false);
    saved.plugin->writeParameterValue(kFreq, 0x4321, false);
    saved.plugin->writeParameterValue(kNote, 0x51, false);
    saved.plugin->setAttribute(0, 0x01020304);
    InputMapEntry &entry = saved.plugin->getInputMap()[kGain];
    // Channel, note, scale flag and three unused bytes. They all differ, so swapped or dropped
    // fields show in the comparison below.
    entry = {3, 36, 0, {0xAA, 0xBB, 0xCC}};

    std::vector<uint8_t> chunk = saveChunk(saved);
    // The 77 bytes are 24 of header, 9 of name, 4 of values, 4 of attribute and 36 of mapping,
    // three entries of 12. The data area adds five words, 20 bytes.
    ASSERT_EQ(chunk.size(), 97u) << "77 bytes of the six areas, then the data area";
    // After the first word come the sizes in bytes: the name with its terminator, the global
    // values (a byte and a word), the track values, the attributes and the mapping.
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin(), chunk.begin() + 24), words({12, 9, 3, 1, 4, 36}));
    EXPECT_EQ(std::string((const char *)&chunk[24]), "Test.dll");
    EXPECT_EQ(chunk[32], 0);
    // Values are packed without padding and words are little-endian, so 0x4321 is stored as 0x21,
    // 0x43 between the Gain and Note bytes.
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 33, chunk.begin() + 37), (std::vector<uint8_t>{0x21, 0x21, 0x43, 0x51}));
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 37, chunk.begin() + 41), words({0x01020304}));
    std::vector<uint8_t> firstEntry = words({3, 36});
    firstEntry.insert(firstEntry.end(), {0, 0xAA, 0xBB, 0xCC});
    // An entry is stored whole, with its unused bytes, so what a project holds there survives a
    // save.
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 41, chunk.begin() + 53), firstEntry);
    const int32_t noteChannel = kInstrument ? 0 : -1;
    // The Note's entry is the third: 41 + 2 * 12 = 65. The test never set it, so it shows the
    // default, channel 0 for the instrument and unmapped for the effect.
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 65, chunk.begin() + 69), words({noteChannel}));
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 77, chunk.end()), words({0x54414451, 1, 8, 1, 0}))
        << "'QDAT', version 1, eight bytes of fields: one voice, no data of the machine's own";
}

TEST_F(PersistedState, SavedProjectComesBackInANewInstance)
{
    ASSERT_TRUE(loadTest(saved));
    saved.plugin->writeParameterValue(kGain, 77, false);
    // 65000 is 0xFDE8: it needs both bytes and lies above 32767, so a lost high byte or a signed
    // read would change it.
    saved.plugin->writeParameterValue(kFreq, 65000, false);
    saved.plugin->writeParameterValue(kNote, 0x45, false);
    saved.plugin->setAttribute(0, 3);
    saved.plugin->getInputMap()[kGain] = {2, 40, 0, {1, 2, 3}};
    // 5 is neither default channel (0 or -1), so it can only have come from the chunk.
    saved.plugin->getInputMap()[kNote].nChannel = 5;
    std::vector<uint8_t> chunk = saveChunk(saved);

    InProcessPlugin restored;
    EXPECT_EQ(restore(restored, chunk), (VstIntPtr)chunk.size());
    ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
    EXPECT_STREQ(restored.plugin->getDllName(), "Test.dll");
    EXPECT_EQ(restored.plugin->readParameterValue(kGain), 77);
    EXPECT_EQ(restored.plugin->readParameterValue(kFreq), 65000);
    EXPECT_EQ(restored.plugin->readParameterValue(kNote), 0x45);
    EXPECT_EQ(restored.plugin->getAttribute(0), 3);
    const InputMapEntry &gain = restored.plugin->getInputMap()[kGain];
    EXPECT_EQ(gain.nChannel, 2);
    EXPECT_EQ(gain.nNote, 40);
    EXPECT_EQ(gain.bScale, 0);
    EXPECT_EQ(gain.unused[2], 3);
    EXPECT_EQ(restored.plugin->getInputMap()[kNote].nChannel, 5) << "the Note's channel as saved";
    EXPECT_EQ(restored.host.effect()->numParams, 3);
}

// The default binding of the instrument's Note is for a machine whose project keeps no entry of
// it: a table saved without one (an area cut short, or none), never one that was saved.
TEST_F(PersistedState, TheNotesSavedBindingStandsTheDefaultOnlyWhereNoneWasSaved)
{
    // The mapping starts after header, name, values and attribute: 24 + 9 + 4 + 4 = 41.
    constexpr size_t kMapStart = 41, kEntryBytes = 12, kEntries = 3;
    const int32_t defaultChannel = kInstrument ? 0 : -1;
    struct
    {
        const char *title;
        int32_t savedChannel;
        size_t keptEntries;
        int32_t restoredChannel;
    } cases[] = {
        {"channel 6 saved", 5, kEntries, 5},
        {"unmapped", -1, kEntries, -1},
        {"no mapping area", 5, 0, defaultChannel},
        {"an area without the Note's entry", 5, 2, defaultChannel},
    };
    ASSERT_TRUE(loadTest(saved));
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.title);
        saved.plugin->getInputMap()[kNote].nChannel = test.savedChannel;
        saved.plugin->getInputMap()[kGain] = {2, 40, 0, {}};
        std::vector<uint8_t> chunk = saveChunk(saved);
        ASSERT_GT(chunk.size(), kMapStart + kEntries * kEntryBytes);
        // Byte 20 holds the sixth header word, the size of the mapping area. With two entries kept
        // it becomes 24.
        putWord(chunk, 20, (int32_t)(test.keptEntries * kEntryBytes));
        // The bytes go as well as the size, so that the data area still follows the mapping
        // directly. With two entries kept, bytes 65 to 76 are removed.
        chunk.erase(chunk.begin() + kMapStart + test.keptEntries * kEntryBytes,
                    chunk.begin() + kMapStart + kEntries * kEntryBytes);

        InProcessPlugin restored;
        restore(restored, chunk);
        ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
        EXPECT_EQ(restored.plugin->getInputMap()[kNote].nChannel, test.restoredChannel);
        // Gain's entry is the first, so it survives whenever any is kept; without one the
        // parameter is unmapped for both kinds.
        EXPECT_EQ(restored.plugin->getInputMap()[kGain].nChannel, test.keptEntries > 0 ? 2 : -1);
    }
}

TEST_F(PersistedState, RestoredValuesReachTheMachineBeforeItsInit)
{
    ASSERT_TRUE(loadTest(saved));
    saved.plugin->writeParameterValue(kGain, 9, false);
    std::vector<uint8_t> chunk = saveChunk(saved);
    ProbeLog log;
    // Cleared after the first load and the save, so the first event found below belongs to the
    // restore.
    log.clear();
    InProcessPlugin restored;
    restore(restored, chunk);
    std::vector<Event> events = log.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().method, EvTick);
    EXPECT_EQ(events.front().globals[0], 9) << "the first Tick already sees the saved value";
}

TEST_F(PersistedState, NoChunkForPresetsOrWithoutAMachine)
{
    void *data = nullptr;
    // This has to come before the load, while the plug-in is still empty.
    EXPECT_EQ(saved.host.dispatch(effGetChunk, 0, 0, &data), 0) << "no machine";
    ASSERT_TRUE(loadTest(saved));
    EXPECT_EQ(saved.host.dispatch(effGetChunk, 1, 0, &data), 0) << "program chunks are not supported";
    // The chunk is well formed, so the two refusals below come from the index, which is 1 for a
    // single program, and from the size of zero.
    std::vector<uint8_t> chunk = chunkOf("Test.dll", {12, 9, 0, 0, 0, 0}, {});
    EXPECT_EQ(saved.host.dispatch(effSetChunk, 1, (VstIntPtr)chunk.size(), chunk.data()), 0);
    EXPECT_EQ(saved.host.dispatch(effSetChunk, 0, 0, chunk.data()), 0);
}

TEST_F(PersistedState, LaterChunksReuseTheBufferUntilOneNeedsMore)
{
    ASSERT_TRUE(loadTest(saved));
    void *first = nullptr, *second = nullptr, *third = nullptr;
    saved.host.dispatch(effGetChunk, 0, 0, &first);
    saved.host.dispatch(effGetChunk, 0, 0, &second);
    // A pointer from an earlier save therefore shows the bytes of the latest one.
    EXPECT_EQ(first, second);
    std::string bigger = binaryPath(paramDllName("Midi").c_str());
    ASSERT_TRUE(saved.plugin->loadMachine(bigger.c_str(), paramDllName("Midi").c_str(), true));
    EXPECT_GT(saved.host.dispatch(effGetChunk, 0, 0, &third), 77);
    // Only null is ruled out: a buffer allocated anew may lie at any address, even the old one.
    EXPECT_NE(third, nullptr);
}

TEST_F(PersistedState, FailedReloadIsReportedAndStillAccepted)
{
    std::vector<uint8_t> chunk = chunkOf("Missing.dll", {12, 12, 0, 0, 0, 0}, {});
    // The host is told that the whole chunk was taken although the load failed; the failure shows
    // only in the pending message.
    EXPECT_EQ(restore(saved, chunk), (VstIntPtr)chunk.size());
    EXPECT_EQ(std::string(saved.plugin->getPendingMessage()),
              failure("Missing.dll") + ": Missing.dll cannot be read: there is no such file, or it is not ours to read");
    EXPECT_FALSE(saved.plugin->isLoaded());
}

// A project opened where its machine is missing is saved again as it came, byte for byte, until
// a machine is loaded in its place; a chunk refused for its name changes nothing of that.
TEST_F(PersistedState, AProjectWhoseMachineIsMissingIsSavedAsItCame)
{
    ASSERT_TRUE(loadTest(saved));
    saved.plugin->writeParameterValue(kFreq, 4321, false);
    saved.plugin->setAttribute(0, 2);
    std::vector<uint8_t> project = saveChunk(saved);
    ASSERT_EQ(project.size(), 97u);
    // Both names have eight characters, so the name length of 9 and every later offset stay valid.
    std::memcpy(&project[24], "Gone.dll", 8);
    restore(saved, project);
    EXPECT_FALSE(saved.plugin->isLoaded());
    // The whole chunk is compared, so the values, the attribute, the mapping and the data area
    // must all survive with no machine there to hold them.
    EXPECT_EQ(saveChunk(saved), project);
    EXPECT_EQ(saveChunk(saved), project) << "each time";
    restore(saved, chunkOf("..\\Gone.dll", {12, 12, 0, 0, 0, 0}, {}));
    EXPECT_EQ(saveChunk(saved), project) << "a refused chunk loads nothing and keeps nothing";

    // With the machine back under the missing name, the kept bytes must still restore the values
    // set at the start.
    ASSERT_TRUE(install.add(gearFolder(), paramDllName("Chunk").c_str(), "Gone.dll"));
    InProcessPlugin reopened;
    restore(reopened, saveChunk(saved));
    ASSERT_TRUE(reopened.plugin->isRunning()) << reopened.plugin->getPendingMessage();
    EXPECT_EQ(reopened.plugin->readParameterValue(kFreq), 4321);
    EXPECT_EQ(reopened.plugin->getAttribute(0), 2);

    ASSERT_TRUE(loadTest(saved));
    std::vector<uint8_t> loaded = saveChunk(saved);
    EXPECT_EQ(std::string((const char *)&loaded[24]), "Test.dll") << "a load replaces the kept project";
}

// The project names a DLL that is there but no machine this plug-in loads: the restore says so
// after its own words, in the words of the load.
TEST_F(PersistedState, AFailedReloadSaysWhyTheDllIsNoMachineOfThisPlugIn)
{
    const struct
    {
        const char *built;
        const char *says;
    } cases[] = {
        {kInstrument ? "EffectAmongGenerators.dll" : "GeneratorAmongEffects.dll",
         kInstrument ? "Saved.dll is a Buzz effect: load it in Morvane VST"
                     : "Saved.dll is a Buzz generator: load it in Orvale VST"},
        {"NeedsMfc42.dll", "Saved.dll needs MFC42.DLL"},
        {"NeedsDsplibFilters.dll", "Saved.dll needs DSP_BW_InitLowpass"},
        {"CutShort.dll", "Saved.dll is cut short"},
    };
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.built);
        // Every case installs another DLL under the same name, so each has its own install and
        // points the global path at it. The next test's SetUp sets the path again.
        BuzzInstall own;
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", own.mainDirectory().c_str());
        ASSERT_TRUE(own.add(kInstrument ? own.generators() : own.effects(), test.built, "Saved.dll"));
        InProcessPlugin fresh;
        std::vector<uint8_t> chunk = chunkOf("Saved.dll", {12, 10, 0, 0, 0, 0}, {});
        EXPECT_EQ(restore(fresh, chunk), (VstIntPtr)chunk.size());
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix; the message may go on after the expected words.
        EXPECT_EQ(std::string(fresh.plugin->getPendingMessage()).rfind(failure("Saved.dll") + ": " + test.says, 0),
                  0u)
            << fresh.plugin->getPendingMessage();
        EXPECT_FALSE(fresh.plugin->isLoaded());
    }
}

TEST_F(PersistedState, ChunkLooksInTheDeliverablesOwnGearFolder)
{
    // The DLL exists, but only in the other kind's folder, so "cannot be read" shows that the
    // restore does not search there.
    ASSERT_TRUE(install.add(otherFolder(), paramDllName("Chunk").c_str(), "OtherKind.dll"));
    std::vector<uint8_t> other = chunkOf("OtherKind.dll", {12, 14, 0, 0, 0, 0}, {});
    restore(saved, other);
    EXPECT_EQ(std::string(saved.plugin->getPendingMessage()).rfind(failure("OtherKind.dll") + ": OtherKind.dll cannot be read", 0), 0u)
        << saved.plugin->getPendingMessage();
    std::vector<uint8_t> own = chunkOf("Test.dll", {7, 9, 0, 0, 0, 0}, {});
    restore(saved, own);
    EXPECT_TRUE(saved.plugin->isRunning()) << "a first word other than 12 is read all the same";
}

// A chunk that cannot be used is refused with the reload message and leaves the loaded
// machine as it was; one whose areas do not fit loads, copying only what fits.
struct HostileCase
{
    const char *name;
    std::vector<uint8_t> chunk;
    bool loads;          // a clean load of Test.dll, or the error message
    // Null checks only the message's start and length; an empty string expects the parentheses to
    // be empty, as for a name that cannot be read from the chunk.
    const char *shownName;
};

// The header words are in the order the layout test checks. Two sizes of 0x7FFFFFF0 add up to more
// than 32 signed bits hold, so a plain sum would turn negative. A name length of 8 leaves out the
// terminator of "Test.dll", and 23 bytes are one short of a header.
std::vector<HostileCase> hostileCases()
{
    std::vector<uint8_t> values = {1, 2, 3, 4, 5, 6, 7, 8};
    return {
        {"AreasLargerThanTheChunk", chunkOf("Test.dll", {12, 9, 1000, 1000, 1000, 1000}, values), true, ""},
        {"AreasLargerThanTheMachine", chunkOf("Test.dll", {12, 9, 8, 0, 0, 0}, values), true, ""},
        {"NegativeSizes", chunkOf("Test.dll", {12, 9, -5, -100000, -1, -1}, values), true, ""},
        {"SizesNearTheLimit", chunkOf("Test.dll", {12, 9, 0x7FFFFFF0, 0x7FFFFFF0, 4, 12}, values), true, ""},
        {"NameLengthPastTheChunk", chunkOf("Test.dll", {12, 5000, 0, 0, 0, 0}, {}), false, ""},
        {"NameLengthNegative", chunkOf("Test.dll", {12, -9, 0, 0, 0, 0}, {}), false, ""},
        {"NameLengthZero", chunkOf("Test.dll", {12, 0, 0, 0, 0, 0}, {}), false, ""},
        {"NameWithoutTerminator", chunkOf("Test.dll", {12, 8, 0, 0, 0, 0}, {}), false, ""},
        {"ParentFolder", chunkOf("..\\Outside.dll", {12, 15, 0, 0, 0, 0}, {}), false, "..\\Outside.dll"},
        {"Backslash", chunkOf("Sub\\Test.dll", {12, 13, 0, 0, 0, 0}, {}), false, "Sub\\Test.dll"},
        {"Slash", chunkOf("../Outside.dll", {12, 15, 0, 0, 0, 0}, {}), false, "../Outside.dll"},
        {"Drive", chunkOf("C:Outside.dll", {12, 14, 0, 0, 0, 0}, {}), false, "C:Outside.dll"},
        {"EmptyName", chunkOf("", {12, 1, 0, 0, 0, 0}, {}), false, ""},
        {"OverLongName", chunkOf(std::string(300, 'n'), {12, 301, 0, 0, 0, 0}, {}), false, nullptr},
        {"ShorterThanAHeader", std::vector<uint8_t>(23, 0), false, ""},
    };
}

TEST_F(PersistedState, HostileChunksNeverLoadOutsideTheGearFolderNorReadOutsideTheChunk)
{
    // The file is really there, so a path that was followed would load it; the refusal cannot be
    // put down to a missing DLL.
    ASSERT_TRUE(install.add(install.mainDirectory() + "\\Gear\\", paramDllName("Chunk").c_str(), "Outside.dll"));
    // One plug-in goes through all the cases, and those that load come first, so the refused
    // chunks meet a plug-in with a machine in it.
    for (const HostileCase &test : hostileCases())
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(restore(saved, test.chunk), (VstIntPtr)test.chunk.size());
        if (test.loads)
        {
            EXPECT_TRUE(saved.plugin->isRunning());
            EXPECT_STREQ(saved.plugin->getPendingMessage(), "");
        }
        else
        {
            std::string message = saved.plugin->getPendingMessage();
            EXPECT_EQ(message.rfind("ERROR: Could not reload the specified DLL? (", 0), 0u) << message;
            if (test.shownName)
            {
                EXPECT_EQ(message, failure(test.shownName));
            }
            // This matters for the name of 300 characters, which cannot appear whole in so short a
            // message.
            EXPECT_LT(message.size(), 256u);
        }
        // Asks the process itself whether the DLL was loaded, whatever the message says.
        EXPECT_EQ(GetModuleHandleA("Outside.dll"), nullptr);
    }
}

TEST_F(PersistedState, EveryTruncationOfAValidChunkRestoresOrReports)
{
    ASSERT_TRUE(loadTest(saved));
    std::vector<uint8_t> chunk = saveChunk(saved);
    ASSERT_EQ(chunk.size(), 97u);
    for (size_t length = 1; length < chunk.size(); ++length)
    {
        SCOPED_TRACE(length);
        std::vector<uint8_t> cut(chunk.begin(), chunk.begin() + length);
        EXPECT_EQ(restore(saved, cut), (VstIntPtr)length);
        bool reported = std::string(saved.plugin->getPendingMessage()).rfind("ERROR", 0) == 0;
        // The name fills bytes 24 to 32 with its terminator, so 33 bytes are the shortest chunk
        // that restores; later areas may be cut or absent.
        EXPECT_EQ(reported, length < 33) << "the name ends at byte 32";
        EXPECT_TRUE(saved.plugin->isRunning()) << "restored, or the refused chunk left the machine alone";
    }
}
} // namespace
