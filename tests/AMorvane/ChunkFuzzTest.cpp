// Hundreds of thousands of damaged and hostile chunks: each one restores a machine from the
// Gear folder or reports the reload error, and the process survives. Every chunk ends where an
// inaccessible page begins, and so do the machines' value blocks, so a read past the chunk or a
// write past a block faults at once. QUARNEL_SEED replays a run; QUARNEL_LONG_RUN=1 tries
// every value of every byte and many more random chunks.
#include "BuzzPath.h"
#include "ChunkFuzzRig.h"
#include "RunLength.h"

#include <cstdio>

namespace
{
TEST(ChunkFuzz, EveryChunkRestoresAMachineOrReportsTheError)
{
    const uint32_t seed = runSeed();
    std::printf("chunk fuzz seed %u (QUARNEL_SEED=%u replays it)\n", seed, seed);
    std::fflush(stdout);
    SCOPED_TRACE("seed " + std::to_string(seed));

    ChunkFuzzRig rig(seed);
    ASSERT_TRUE(rig.install());
    ProcessFigures start = takeProcessFigures();
    ChunkMutations mutations(seed, isLongRun());
    FuzzVisitor visit = [&rig](const FuzzChunk &chunk) { return rig.tryChunk(chunk); };

    for (const ValidChunk &valid : rig.validChunks())
    {
        SCOPED_TRACE(valid.machine);
        ASSERT_TRUE(rig.tryChunk({"valid", valid.bytes, (int32_t)valid.bytes.size()}));
        EXPECT_TRUE(rig.restoredLastTime()) << "an unchanged chunk brings its machine back";
        ASSERT_TRUE(mutations.truncations(valid.bytes, visit));
        ASSERT_TRUE(mutations.byteChanges(valid.bytes, valid.nameEnd, visit));
        ASSERT_TRUE(mutations.extremeSizes(valid.bytes, visit));
        ASSERT_TRUE(mutations.dataAreaChanges(valid.bytes, valid.dataArea, visit));
        ASSERT_TRUE(mutations.hostileByteCounts(valid.bytes, visit));
        ASSERT_TRUE(rig.noModuleOutsideTheGearFolder());
    }
    rig.checkModulesAfterEachChunk(true);
    ASSERT_TRUE(mutations.hostileNames(rig.hostileNames(), visit));
    rig.checkModulesAfterEachChunk(false);
    ASSERT_TRUE(mutations.randomBytes(runLength(60000, 500000), 6000, visit));
    ASSERT_TRUE(mutations.randomHeaders(runLength(60000, 500000), rig.installedNames(), visit));
    EXPECT_TRUE(rig.noModuleOutsideTheGearFolder());

    ProcessFigures end = takeProcessFigures();
    std::printf("chunk fuzz: %s\n", rig.describeCounts().c_str());
    std::printf("chunk fuzz: at the start %s; at the end %s\n", describeFigures(start).c_str(),
                describeFigures(end).c_str());
    EXPECT_GE(rig.tried(), 200000) << "the run tries at least this many chunks";
    EXPECT_GT(rig.restored(), 0);
    EXPECT_GT(rig.reported(), 0);
    EXPECT_EQ(rig.tried(), rig.restored() + rig.reported() + rig.refused()) << "every chunk had one outcome";
}
} // namespace
