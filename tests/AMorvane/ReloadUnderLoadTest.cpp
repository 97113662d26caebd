// Loading machines on one thread while another processes audio without pause.
#include "BusyHost.h"
#include "ProbeMachines.h"

#include <atomic>
#include <thread>

namespace
{
using namespace probe;

// The audio thread checks each block it renders while this thread goes through 200 loads, four
// shapes in turn.
TEST(ReloadUnderLoad, ProcessingNeverMeetsAHalfLoadedOrReleasedMachine)
{
    InProcessPlugin instance;
    ASSERT_NE(instance.plugin, nullptr);
    const Shape shapes[] = {Shape::Mono, Shape::Stereo, Shape::MdkStereo, Shape::Attrs};
    std::atomic<bool> done(false);
    std::atomic<int> blocks(0), badBlocks(0);

    std::thread audio([&] {
        StereoBuffers buffers(96);
        while (!done.load())
        {
            for (int i = 0; i < 96; ++i)
            {
                buffers.input[0][i] = 0.1f;
                buffers.input[1][i] = -0.1f;
            }
            instance.host.processReplacing(buffers.inputs, buffers.outputs, 96);
            if (!blockIsSound(buffers, 96))
                badBlocks.fetch_add(1);
            blocks.fetch_add(1);
        }
    });

    const int kReloads = 200;
    int loaded = 0;
    for (int i = 0; i < kReloads; ++i)
    {
        std::string name = probeDllName(shapes[i % 4]);
        // Failures are counted, not asserted: returning early would destroy a joinable
        // std::thread, which ends the program.
        loaded += instance.plugin->loadMachine(binaryPath(name.c_str()).c_str(), name.c_str(), true) ? 1 : 0;
        // Two blocks, because the first to finish may have begun before the load ended; the second
        // began after it.
        int seen = blocks.load();
        while (blocks.load() < seen + 2)  // let the machine play a little
            std::this_thread::yield();
    }
    // The join comes before the checks, so the counts are final when read.
    done = true;
    audio.join();

    EXPECT_EQ(loaded, kReloads);
    EXPECT_EQ(badBlocks.load(), 0);
    // The waits alone account for 400 blocks; this wants at least one more.
    EXPECT_GT(blocks.load(), 2 * kReloads);
    EXPECT_TRUE(instance.plugin->isRunning());
}
} // namespace
