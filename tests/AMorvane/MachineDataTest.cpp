// The machine's own data in the chunk: what its Save writes comes back to its Init in a new
// instance, with the voices setting; a machine that reads more gets zeros, one that writes too
// much is cut off and the user told; a damaged area reads as none, and chunks saved before the
// area existed restore as they always did. A disabled machine's project keeps what it last saved.
#include "ArmedMachine.h"
#include "BusyHost.h"
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "ChunkBytes.h"
#include "GuardedBuffer.h"
#include "ProbeMachines.h"
#include "StateBlock.h"
#include "../fixtures/real/OwnData.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{
using namespace probe;

// Compared as a prefix only, through rfind(kCutOffText, 0) == 0, so the plug-in may add further
// text behind it without failing the test.
const char kCutOffText[] = "The machine saved more of its own data than the project keeps (16 MiB)";
// 16 MiB is 16777216 bytes. The limit covers the machine's own bytes alone; the area's 20-byte
// head comes on top, so the largest area takes 16777236 bytes.
constexpr int32_t kMostData = 16 * 1024 * 1024;

// Reads through memcpy because the areas start at odd offsets: the DLL name before them has any
// length. A word that would pass the end of the chunk reads as 0, which looks the same as a stored
// 0, so a test that expects 0 has to check the chunk's size as well.
int32_t wordAt(const std::vector<uint8_t> &chunk, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= chunk.size())
        std::memcpy(&value, chunk.data() + offset, 4);
    return value;
}

// Where the data area begins: behind the six areas the header names.
size_t dataAreaOffset(const std::vector<uint8_t> &chunk)
{
    // The header is six words of 4 bytes, 24 in all. Word 0 is left out of the sum; words 1 to 5
    // are the lengths to step over. For OwnDataKeepsEff.dll, 19 characters, that is 24 + 20 for
    // the name with its terminator + 1 global byte + 12 for one mapping entry = 57.
    size_t offset = 24;
    for (int word = 1; word < 6; ++word)
        offset += (size_t)wordAt(chunk, 4 * word);
    return offset;
}

std::string ownDll(const char *shape)
{
    return std::string("OwnData") + shape + (kInstrument ? "Gen.dll" : "Eff.dll");
}

// Fetches what the machine noted about itself by calling the DLL's own export, which fills the
// record as a row of int32_t. The DLL must still be loaded, so call this while an instance that
// uses it is alive; otherwise the record comes back all zeros.
owndata::Record recordOf(const std::string &dllName)
{
    owndata::Record record = {};
    typedef void(__cdecl * RecordProc)(int32_t *);
    // This finds a module that is already in the process and takes no reference to it, so there is
    // nothing to free and the lookup does not keep the DLL loaded.
    HMODULE module = GetModuleHandleA(dllName.c_str());
    if (module)
        exportOf<RecordProc>(module, "OwnDataRecord")(reinterpret_cast<int32_t *>(&record));
    return record;
}

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check the
// size before it trusts the contents.
std::vector<uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds the temporary Buzz installation and the instance whose state gets saved. A test loads a
// machine into it, takes the chunk, and restores that chunk into further instances of its own,
// which shows that the state travelled in the chunk alone.
class MachineData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the first load: a restore hands the plug-in a chunk with just the DLL's
        // name in it, so the folder has to be found through this global path.
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", install.mainDirectory().c_str());
    }
    std::string gearFolder() const { return kInstrument ? install.generators() : install.effects(); }

    // Copies the DLL into the Gear folder and loads it from there. Once this has succeeded, later
    // instances in the same test can load or restore the machine without installing it again.
    bool loadInstalled(InProcessPlugin &plugin, const std::string &dllName)
    {
        if (!install.add(gearFolder(), dllName.c_str(), dllName))
            return false;
        std::string path = gearFolder() + dllName;
        return plugin.plugin->loadMachine(path.c_str(), dllName.c_str(), true);
    }
    std::vector<uint8_t> saveChunk(InProcessPlugin &plugin)
    {
        void *data = nullptr;
        VstIntPtr size = plugin.host.dispatch(effGetChunk, 0, 0, &data);
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        // The bytes are copied out at once, so a chunk stays comparable after later saves whatever
        // the plug-in does with its buffer. A save that yields nothing gives an empty vector.
        return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    }
    // From a copy that ends where an inaccessible page begins.
    VstIntPtr restore(InProcessPlugin &plugin, const std::vector<uint8_t> &chunk)
    {
        GuardedBuffer guarded(chunk);
        // Old messages are cleared first, so that a message found afterwards comes from this
        // restore. The tests expect the result to be the full size of the chunk, even when the
        // data area in it is damaged.
        plugin.plugin->clearPendingMessage();
        return plugin.host.dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), guarded.data());
    }
    // Runs all the frames as one block and returns the first output channel only, which is enough
    // to tell two sounds apart.
    std::vector<float> play(InProcessPlugin &plugin, int frames)
    {
        StereoBuffers buffers(frames, 0.25f);
        plugin.host.processReplacing(buffers.inputs, buffers.outputs, frames);
        return buffers.output[0];
    }

    // The order matters: members are destroyed in reverse, so the plug-in instance goes before the
    // installation its DLL was loaded from.
    BuzzInstall install;
    InProcessPlugin saved;
};

TEST_F(MachineData, TheAreaFollowsTheMappingAreaWordByWord)
{
    const std::string dll = ownDll("Keeps");
    ASSERT_TRUE(loadInstalled(saved, dll));
    // The command changes the machine's shape to 1, so the saved data holds something the test
    // itself caused.
    saved.plugin->executeCommand(0);
    std::vector<uint8_t> chunk = saveChunk(saved);
    const size_t area = dataAreaOffset(chunk);
    ASSERT_EQ(area, 24u + dll.size() + 1 + 1 + 0 + 0 + 12) << "one global byte, one mapping entry";
    ASSERT_EQ(chunk.size(), area + 20 + owndata::kSavedBytes);
    EXPECT_EQ(std::string(chunk.begin() + area, chunk.begin() + area + 4), "QDAT");
    EXPECT_EQ(wordAt(chunk, area + 4), 1) << "version";
    // The size word counts what follows it: the voices word and the data size word, 8 bytes
    // together, and then the data. The tag, the version and the size word itself make up the other
    // 12 bytes of the head of 20.
    EXPECT_EQ(wordAt(chunk, area + 8), 8 + owndata::kSavedBytes) << "the bytes after the size word";
    EXPECT_EQ(wordAt(chunk, area + 12), saved.plugin->getVoices());
    EXPECT_EQ(wordAt(chunk, area + 16), owndata::kSavedBytes);
    const size_t data = area + 20;
    EXPECT_EQ(wordAt(chunk, data), owndata::kVersion) << "the machine's own first word";
    EXPECT_STREQ(reinterpret_cast<const char *>(&chunk[data + 4]), owndata::kName);
    // The machine's data runs: version word, name with its terminator, level, shape. The level
    // takes the 4 bytes between the name and this word.
    EXPECT_EQ(wordAt(chunk, data + 4 + sizeof(owndata::kName) + 4), 1) << "the shape the command chose";
    EXPECT_EQ(recordOf(dll).saves, 1);
}

TEST_F(MachineData, WhatTheMachineSavedReachesItsInitInANewInstance)
{
    const std::string dll = ownDll("Keeps");
    ASSERT_TRUE(loadInstalled(saved, dll));
    saved.plugin->executeCommand(0);
    // Playing makes the machine tick, and each tick lowers its level. Without it the saved level
    // could equal the default, and a restore that lost the data would go unnoticed.
    play(saved, 4096);
    std::vector<uint8_t> chunk = saveChunk(saved);
    const size_t levelAt = dataAreaOffset(chunk) + 20 + 4 + sizeof(owndata::kName);
    const int32_t savedLevel = wordAt(chunk, levelAt);
    EXPECT_LT(savedLevel, owndata::kDefaultLevel) << "the ticks played lowered it";

    // The comparison: the same machine loaded without a chunk, playing the same 2000 frames from
    // its defaults.
    InProcessPlugin fresh;
    ASSERT_TRUE(fresh.plugin->loadMachine((gearFolder() + dll).c_str(), dll.c_str(), true));
    std::vector<float> freshSound = play(fresh, 2000);

    InProcessPlugin restored;
    EXPECT_EQ(restore(restored, chunk), (VstIntPtr)chunk.size());
    ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
    EXPECT_STREQ(restored.plugin->getPendingMessage(), "");
    owndata::Record seen = recordOf(dll);
    // One, although two other instances have loaded this DLL in the test before: the record is
    // read as that of the machine loaded last, not as a sum over instances. So take it before
    // anything else loads the DLL.
    EXPECT_EQ(seen.inits, 1);
    EXPECT_EQ(seen.gotStream, 1);
    EXPECT_EQ(seen.version, owndata::kVersion);
    EXPECT_EQ(seen.checksumOk, 1) << "every byte came back as saved";
    EXPECT_EQ(seen.readLevel, savedLevel);
    EXPECT_EQ(seen.shape, 1);
    EXPECT_EQ(restored.plugin->getRestoredDataOverRead(), 0);
    EXPECT_NE(play(restored, 2000), freshSound) << "it plays with what it saved, not with its defaults";
}

TEST_F(MachineData, AMachineReadingPastItsDataGetsZerosAndPlays)
{
    const std::string dll = ownDll("OverReads");
    ASSERT_TRUE(loadInstalled(saved, dll));
    std::vector<uint8_t> chunk = saveChunk(saved);
    ASSERT_EQ(wordAt(chunk, dataAreaOffset(chunk) + 16), owndata::kShortSavedBytes);

    InProcessPlugin restored;
    restore(restored, chunk);
    ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
    owndata::Record seen = recordOf(dll);
    EXPECT_EQ(seen.gotStream, 1);
    EXPECT_EQ(seen.version, owndata::kVersion);
    EXPECT_EQ(seen.readLevel, owndata::kDefaultLevel);
    EXPECT_EQ(seen.nonZeroPastEnd, 0) << "past the saved bytes the machine reads zeros";
    // The plug-in counts the bytes that were asked for beyond the saved ones: the long read less
    // the short save. A machine that reads just what it saved leaves this at 0.
    EXPECT_EQ(restored.plugin->getRestoredDataOverRead(), owndata::kLongReadBytes - owndata::kShortSavedBytes);
    for (float sample : play(restored, 1000))
        ASSERT_TRUE(std::isfinite(sample));
    EXPECT_TRUE(restored.plugin->isRunning());
}

TEST_F(MachineData, AMachineWritingTooMuchIsCutOffAndToldOnceAndItsChunkStillLoads)
{
    const std::string dll = ownDll("Huge");
    ASSERT_TRUE(loadInstalled(saved, dll));
    // Cleared so that the message checked below can only come from the save.
    saved.plugin->clearPendingMessage();
    std::vector<uint8_t> chunk = saveChunk(saved);
    const size_t area = dataAreaOffset(chunk);
    ASSERT_EQ(chunk.size(), area + 20 + kMostData);
    EXPECT_EQ(wordAt(chunk, area + 16), kMostData);
    EXPECT_EQ(wordAt(chunk, area + 8), 8 + kMostData);
    EXPECT_EQ(std::string(saved.plugin->getPendingMessage()).rfind(kCutOffText, 0), 0u)
        << saved.plugin->getPendingMessage();
    saved.plugin->clearPendingMessage();
    // The second save is cut at the same place, so its chunk has the same size, but the message
    // stays empty: the cut is repeated, the warning is not.
    EXPECT_EQ(saveChunk(saved).size(), chunk.size());
    EXPECT_STREQ(saved.plugin->getPendingMessage(), "") << "told once for the loaded machine";

    InProcessPlugin restored;
    EXPECT_EQ(restore(restored, chunk), (VstIntPtr)chunk.size());
    ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
    EXPECT_STREQ(restored.plugin->getPendingMessage(), "");
    owndata::Record seen = recordOf(dll);
    EXPECT_EQ(seen.version, owndata::kVersion);
    // Only the start of the data is checked here; the machine's own end was cut off, so it cannot
    // expect everything it wrote.
    EXPECT_EQ(seen.firstBlockOk, 1) << "what was kept comes back as written";
    EXPECT_EQ(restored.plugin->getRestoredDataOverRead(), 0);
}

// Another thread inside the machine for longer than a save waits: the project is saved with what
// the machine saved last (here, fresh from the load, nothing), and the user is told so, not left to find it missing on reopening.
TEST_F(MachineData, ASaveThatCannotGetInsideTheMachineSaysSo)
{
    const std::string dll = ownDll("Keeps");
    ASSERT_TRUE(loadInstalled(saved, dll));
    saved.plugin->clearPendingMessage();
    // Both events are manual-reset and start unsignalled: "held" tells the test that the lock is
    // taken, "done" tells the holder to let go.
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr), done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The lock is taken and released on the same second thread, so the save on the test's thread
    // really meets a foreign owner. The wait of 10 seconds keeps a failing test from hanging, but
    // it also sets a bound: a save that waited longer than that would get in after all, and the
    // checks below would fail.
    std::thread holder([&] {
        saved.plugin->lockMachine();
        SetEvent(held);
        WaitForSingleObject(done, 10000);
        saved.plugin->unlockMachine();
    });
    // Saving before this signal could win the race for the lock and store the data normally.
    WaitForSingleObject(held, 5000);
    std::vector<uint8_t> chunk = saveChunk(saved);
    // Has to come before the join, which would otherwise sit out the rest of the holder's 10
    // seconds.
    SetEvent(done);
    holder.join();
    CloseHandle(held);
    CloseHandle(done);
    const size_t area = dataAreaOffset(chunk);
    // The area is still written, with its 20-byte head and a data size of 0, so the chunk keeps
    // its regular form.
    ASSERT_EQ(chunk.size(), area + 20);
    EXPECT_EQ(wordAt(chunk, area + 16), 0) << "no data of the machine's";
    EXPECT_EQ(std::string(saved.plugin->getPendingMessage()).rfind("The machine was busy", 0), 0u)
        << saved.plugin->getPendingMessage();
    EXPECT_EQ(saveChunk(saved).size(), area + 20 + owndata::kSavedBytes) << "the next save has it";
}

// An MDK machine saves through the helper, which puts its own version byte first; the helper
// takes that byte off again, so the machine's MDKInit reads from where its MDKSave began.
TEST_F(MachineData, AnMdkMachinesDataGoesThroughTheHelperBothWays)
{
    const std::string dll = ownDll("Mdk");
    ASSERT_TRUE(loadInstalled(saved, dll));
    saved.plugin->executeCommand(0);
    std::vector<uint8_t> chunk = saveChunk(saved);
    const size_t data = dataAreaOffset(chunk) + 20;
    // One byte from the helper and three words from the machine: version, level and shape, at data
    // + 1, + 5 and + 9.
    ASSERT_EQ(chunk.size(), data + 1 + 12);
    EXPECT_EQ(chunk[data], 2) << "the helper's byte";
    EXPECT_EQ(wordAt(chunk, data + 1), owndata::kVersion);
    EXPECT_EQ(wordAt(chunk, data + 5), owndata::kDefaultLevel / 2);
    EXPECT_EQ(wordAt(chunk, data + 9), 1);

    InProcessPlugin restored;
    restore(restored, chunk);
    ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
    owndata::Record seen = recordOf(dll);
    EXPECT_EQ(seen.gotStream, 1);
    EXPECT_EQ(seen.version, owndata::kVersion);
    EXPECT_EQ(seen.readLevel, owndata::kDefaultLevel / 2);
    EXPECT_EQ(seen.shape, 1);
    EXPECT_EQ(restored.plugin->getRestoredDataOverRead(), 0) << "it read exactly what it saved";
    // Compares from the data onwards. If the helper's byte were not taken off at the restore, or
    // were put on twice, the second save would differ in length or contents.
    std::vector<uint8_t> again = saveChunk(restored);
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + (long)data, again.end()),
              std::vector<uint8_t>(chunk.begin() + (long)data, chunk.end()))
        << "saved again, the data is the same";
}

// The host saves its project while it plays: the machine's Save never runs beside its Tick or
// Work, and every chunk saved meanwhile holds whole data.
TEST_F(MachineData, SavingWhileTheHostPlaysKeepsTheAudioThreadOutOfSave)
{
    const std::string dll = ownDll("Keeps");
    ASSERT_TRUE(loadInstalled(saved, dll));
    BusyHost busy(saved, 256);
    busy.start();
    std::vector<uint8_t> chunk;
    for (int i = 0; i < 200; ++i)
    {
        chunk = saveChunk(saved);
        // Waits on rounds 0, 20, 40 and so on up to 180, ten times for 4 blocks. Without these
        // waits the 200 saves could be over before the audio thread has played much, and the test
        // would prove little. The bound of 40 blocks below matches them.
        if (i % 20 == 0)
            busy.waitForBlocks(4);
    }
    // The playing stops before the record is read, so its counts no longer move.
    busy.stop();
    owndata::Record seen = recordOf(dll);
    // Every one of the 200 saves reached the machine; none was skipped because the audio thread
    // was inside it.
    EXPECT_EQ(seen.saves, 200);
    EXPECT_EQ(seen.overlaps, 0);
    EXPECT_GT(busy.blocks(), 40);

    InProcessPlugin restored;
    restore(restored, chunk);
    ASSERT_TRUE(restored.plugin->isRunning());
    EXPECT_EQ(recordOf(dll).checksumOk, 1);
}

// Each damage makes the area count as absent: the machine loads and its Init gets no stream.
TEST_F(MachineData, ADamagedAreaReadsAsNone)
{
    const std::string dll = ownDll("Keeps");
    ASSERT_TRUE(loadInstalled(saved, dll));
    const std::vector<uint8_t> valid = saveChunk(saved);
    const size_t area = dataAreaOffset(valid);
    // One way to spoil a valid chunk: a word of the area is overwritten, then the chunk may be
    // cut. Rows that only cut write the correct tag back over itself, which changes nothing.
    struct Damage
    {
        const char *name;
        size_t word;  // the area's word to change
        int32_t value;
        size_t keep;  // bytes kept of the chunk, 0 for all
    };
    // The tag row holds the right letters in reverse byte order. "Size one more" claims a byte
    // past the chunk's end, "one less" leaves a byte over, and the data size rows contradict the
    // size word. The huge value is 2147483632: adding the head's 20 bytes would pass the largest
    // int32_t, so a check has to avoid that sum. "Head cut short" keeps 19 of the 20 bytes.
    const Damage damages[] = {
        {"tag", 0, 0x51444154, 0},
        {"version 0", 1, 0, 0},
        {"version 2", 1, 2, 0},
        {"size one more", 2, 8 + owndata::kSavedBytes + 1, 0},
        {"size one less", 2, 8 + owndata::kSavedBytes - 1, 0},
        {"size negative", 2, -1, 0},
        {"data size one more", 4, owndata::kSavedBytes + 1, 0},
        {"data size negative", 4, -8, 0},
        {"data size huge", 4, 0x7FFFFFF0, 0},
        {"data cut short", 0, kStateDataTag, valid.size() - 1},
        {"head cut short", 0, kStateDataTag, area + 19},
        {"no data saved", 4, 0, area + 20},
    };
    for (const Damage &damage : damages)
    {
        SCOPED_TRACE(damage.name);
        std::vector<uint8_t> chunk = valid;
        putWord(chunk, area + 4 * damage.word, damage.value);
        // This row is a well-formed area, not a damaged one: data size 0 and a size word of 8
        // agree. It belongs here because the outcome is the same, an Init without a stream.
        if (std::string(damage.name) == "no data saved")
            putWord(chunk, area + 8, 8);
        if (damage.keep)
            chunk.resize(damage.keep);
        InProcessPlugin restored;
        EXPECT_EQ(restore(restored, chunk), (VstIntPtr)chunk.size());
        // A bad data area must cost the machine its own data only: the load succeeds, and the user
        // gets no message.
        ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
        EXPECT_STREQ(restored.plugin->getPendingMessage(), "");
        owndata::Record seen = recordOf(dll);
        EXPECT_EQ(seen.inits, 1);
        EXPECT_EQ(seen.gotStream, 0);
        EXPECT_EQ(seen.level, owndata::kDefaultLevel - owndata::kLevelStepPerTick) << "defaults, and the load's Tick";
    }
}

TEST_F(MachineData, TheVoicesSettingComesBackFromTheArea)
{
    const std::string dll = probeDllName(Shape::Mono);
    ASSERT_TRUE(loadInstalled(saved, dll));
    // The effect stays at one voice even when two are asked for, so the value to expect depends on
    // the build.
    const int wanted = kInstrument ? 2 : 1;
    saved.plugin->setVoices(2);
    ASSERT_EQ(saved.plugin->getVoices(), wanted) << "only the instrument spreads notes over tracks";
    std::vector<uint8_t> chunk = saveChunk(saved);
    const size_t area = dataAreaOffset(chunk);
    ASSERT_EQ(chunk.size(), area + 20) << "the probe saves no data of its own";
    EXPECT_EQ(wordAt(chunk, area + 12), wanted);
    EXPECT_EQ(wordAt(chunk, area + 16), 0);

    InProcessPlugin restored;
    restore(restored, chunk);
    ASSERT_TRUE(restored.plugin->isRunning());
    EXPECT_EQ(restored.plugin->getVoices(), wanted);

    // As a tool on the host's side writes it: the voices word alone changed.
    putWord(chunk, area + 12, 1);
    InProcessPlugin one;
    restore(one, chunk);
    EXPECT_EQ(one.plugin->getVoices(), 1);
    putWord(chunk, area + 12, 1000);
    InProcessPlugin many;
    restore(many, chunk);
    EXPECT_EQ(many.plugin->getVoices(), many.plugin->getMaxVoices()) << "clamped to what the machine can play";
}

// Chunks the plug-ins saved before the data area existed (tests/AMorvane/chunks): each restores
// its values, attributes and mapping exactly, saves them again byte for byte, and its machine's
// Init gets no stream.
TEST_F(MachineData, ChunksSavedBeforeTheAreaRestoreAsBefore)
{
    // One name per kind of old chunk, each in a generator or an effect form to match the build.
    // The name serves for both the DLL and the .bin file, so the two must be kept alike.
    const char *const names[] = {kInstrument ? "ProbeGenMono" : "ProbeEffMono", kInstrument ? "DemoSynth" : "DemoDelay",
                                 kInstrument ? "ProbeGenAttrs" : "ProbeEffAttrs"};
    for (const char *name : names)
    {
        SCOPED_TRACE(name);
        const std::string dll = std::string(name) + ".dll";
        const std::vector<uint8_t> old = fileBytes(binaryPath(("chunks\\" + std::string(name) + ".bin").c_str()));
        // Also catches a missing file, which reads as empty. The strict comparison leaves room for
        // the header, the name and its terminator.
        ASSERT_GT(old.size(), 24u + dll.size());
        // The header's lengths end exactly at the end of the file, so no data area can follow.
        ASSERT_EQ(dataAreaOffset(old), old.size()) << "the file holds the six areas only";
        ASSERT_TRUE(install.add(gearFolder(), dll.c_str(), dll));
        ProbeLog log;
        // Emptied before the restore, so the Init counted below is the one this restore caused.
        log.clear();
        InProcessPlugin restored;
        EXPECT_EQ(restore(restored, old), (VstIntPtr)old.size());
        ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
        EXPECT_STREQ(restored.plugin->getPendingMessage(), "");
        EXPECT_EQ(restored.plugin->getDllName(), dll);
        // With no area there is no voices word to read, and the setting stays at 1.
        EXPECT_EQ(restored.plugin->getVoices(), 1);
        int inits = 0;
        for (const Event &event : log.events())
        {
            if (event.method == EvInit)
            {
                ++inits;
                EXPECT_EQ(event.args[0], 0) << "Init got no stream";
            }
        }
        const bool logs = std::string(name).rfind("Probe", 0) == 0;
        // The demo machines write no such log, so for them the count is 0 and the loop above
        // checks nothing about the stream.
        EXPECT_EQ(inits, logs ? 1 : 0) << "the probes log their Init";

        std::vector<uint8_t> again = saveChunk(restored);
        // The old bytes must come first and unchanged, header included: the header does not
        // mention the new area. What is added is just its head: tag, version 1, size 8, one voice,
        // no data.
        ASSERT_EQ(again.size(), old.size() + 20);
        EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + old.size()), old);
        EXPECT_EQ(std::vector<uint8_t>(again.begin() + old.size(), again.end()),
                  words({kStateDataTag, 1, 8, 1, 0}));
    }
}

TEST_F(MachineData, AnOldChunksValuesAttributesAndMappingComeBack)
{
    const std::string name = kInstrument ? "ProbeGenAttrs" : "ProbeEffAttrs";
    ASSERT_TRUE(install.add(gearFolder(), (name + ".dll").c_str(), name + ".dll"));
    InProcessPlugin restored;
    restore(restored, fileBytes(binaryPath(("chunks\\" + name + ".bin").c_str())));
    ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
    EXPECT_EQ(restored.plugin->getAttribute(0), 321);
    EXPECT_EQ(restored.plugin->getAttribute(1), 4000);
    EXPECT_EQ(restored.plugin->getAttribute(2), -77);
    const InputMapEntry &first = restored.plugin->getInputMap()[0];
    EXPECT_EQ(first.nChannel, 3);
    EXPECT_EQ(first.nNote, 40);
    EXPECT_EQ(first.bScale, 1);
    EXPECT_EQ(first.unused[0], 9);
    EXPECT_EQ(first.unused[2], 7);
    EXPECT_EQ(restored.plugin->getInputMap()[1].nChannel, 7);
    EXPECT_EQ(restored.plugin->getInputMap()[1].nNote, 50);
    EXPECT_EQ(restored.plugin->readParameterValue(0), kInstrument ? 0x32 : 0x80);
}

// A machine the plug-in disabled (it asked for what a VST host cannot give) is never asked to
// save again, yet its project keeps it all as it last was: the machine's name, values,
// attribute, mapping, voices and its own data, the last its Save gave or, before it ever saved,
// what it was restored from. Opened where the machine works, the project comes back whole.
const std::string kArmed = "Armed.dll";
constexpr int kArmedLevel = 0;  // its global byte; a note follows on its tracks
const int kArmedVoices = kInstrument ? 3 : 1;

class DisabledMachineData : public MachineData
{
protected:
    void SetUp() override
    {
        MachineData::SetUp();
        ASSERT_TRUE(install.add(gearFolder(), kindDllName("AsksWhenArmed").c_str(), kArmed));
    }
    void TearDown() override { armAsking(kArmed, false); }

    // Loaded anew, given a project's worth of state, and played so that it ticks.
    void loadWithState(InProcessPlugin &plugin)
    {
        ASSERT_TRUE(plugin.plugin->loadMachine((gearFolder() + kArmed).c_str(), kArmed.c_str(), true));
        plugin.plugin->writeParameterValue(kArmedLevel, 77, false);
        ASSERT_TRUE(plugin.plugin->setAttribute(0, 3));
        plugin.plugin->getInputMap()[kArmedLevel] = {4, 50, 1, {7, 8, 9}};
        plugin.plugin->setVoices(kArmedVoices);
        play(plugin, 8192);
    }
    // Opened where the machine works: all of it comes back, and the data its last Save gave.
    void expectWholeStateFrom(const std::vector<uint8_t> &chunk, int32_t savedTicks)
    {
        armAsking(kArmed, false);
        InProcessPlugin reopened;
        restore(reopened, chunk);
        AMorvane &plugin = *reopened.plugin;
        ASSERT_TRUE(plugin.isRunning()) << plugin.getPendingMessage();
        EXPECT_STREQ(plugin.getDllName(), kArmed.c_str());
        EXPECT_EQ(plugin.readParameterValue(kArmedLevel), 77);
        EXPECT_EQ(plugin.getAttribute(0), 3);
        const InputMapEntry &level = plugin.getInputMap()[kArmedLevel];
        EXPECT_EQ(level.nChannel, 4);
        EXPECT_EQ(level.nNote, 50);
        EXPECT_EQ(level.bScale, 1);
        EXPECT_EQ(plugin.getVoices(), kArmedVoices);
        EXPECT_TRUE(armedRecord(kArmed).dataOk);
        EXPECT_EQ(armedRecord(kArmed).readTicks, savedTicks);
    }
};

TEST_F(DisabledMachineData, ADisabledMachineIsNotAskedToSaveAndItsProjectStaysAsItLastWas)
{
    loadWithState(saved);
    std::vector<uint8_t> before = saveChunk(saved);
    ASSERT_FALSE(before.empty());
    const askswhenarmed::Record saving = armedRecord(kArmed);
    ASSERT_EQ(saving.saves, 1);
    ASSERT_TRUE(armAsking(kArmed, true));
    play(saved, 8192);
    ASSERT_FALSE(saved.plugin->isRunning()) << "its request disabled it";
    ASSERT_GT(armedRecord(kArmed).ticks, saving.savedTicks) << "it went on ticking before it asked";

    EXPECT_EQ(saveChunk(saved), before) << "its data is what its last Save gave";
    EXPECT_EQ(saveChunk(saved), before) << "each time";
    EXPECT_EQ(armedRecord(kArmed).saves, 1);
    EXPECT_EQ(armedRecord(kArmed).savesAfterAsking, 0);

    expectWholeStateFrom(saveChunk(saved), saving.savedTicks);
}

// Disabled in the first Tick of its restore, it never saved: the project keeps the data it was
// restored from.
TEST_F(DisabledMachineData, AMachineDisabledWhileItIsRestoredKeepsTheDataItWasRestoredFrom)
{
    loadWithState(saved);
    std::vector<uint8_t> project = saveChunk(saved);
    const int32_t savedTicks = armedRecord(kArmed).savedTicks;
    ASSERT_TRUE(armAsking(kArmed, true));
    InProcessPlugin restored;
    restore(restored, project);
    ASSERT_TRUE(restored.plugin->isLoaded());
    ASSERT_FALSE(restored.plugin->isRunning());
    EXPECT_EQ(armedRecord(kArmed).readTicks, savedTicks) << "its Init had the data";
    EXPECT_EQ(saveChunk(restored), project);
    EXPECT_EQ(armedRecord(kArmed).saves, 0);

    expectWholeStateFrom(saveChunk(restored), savedTicks);
}

// Loaded anew over a restored project and disabled before it ever saved: no data to keep.
TEST_F(DisabledMachineData, AMachineDisabledBeforeItEverSavedKeepsNoDataOfItsOwn)
{
    loadWithState(saved);
    InProcessPlugin restored;
    restore(restored, saveChunk(saved));
    ASSERT_TRUE(armAsking(kArmed, true));
    ASSERT_TRUE(restored.plugin->loadMachine((gearFolder() + kArmed).c_str(), kArmed.c_str(), true));
    ASSERT_FALSE(restored.plugin->isRunning());
    std::vector<uint8_t> chunk = saveChunk(restored);
    ASSERT_GE(chunk.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(chunk.end() - 20, chunk.end()), words({kStateDataTag, 1, 8, kArmedVoices, 0}))
        << "the restored project's data went with the load that replaced it";
}
} // namespace
