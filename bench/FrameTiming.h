// How every audio row times a plug-in's blocks: medians of measurements of 32768 frames, the
// host buffers moving between measurements. Used by the 32-bit and the 64-bit programs alike.
#pragma once

#include "HostBuffers.h"
#include "Stopwatch.h"

#include <vector>

// Enough frames per measurement that the counter's resolution does not matter.
constexpr int kFramesPerMeasurement = 32768;
constexpr int kWarmUpBlocks = 64;
inline constexpr int kBlockSizes[] = {32, 64, 512, 4096};
constexpr int kBlockSizeCount = sizeof(kBlockSizes) / sizeof(kBlockSizes[0]);

// One measurement: the work called for a measurement's frames in blocks of blockSize.
template <class Work>
double timePerFrame(CHostBuffers &buffers, int blockSize, Work work)
{
    int blocks = kFramesPerMeasurement / blockSize;
    buffers.restoreInputs();
    CStopwatch watch;
    for (int b = 0; b < blocks; ++b)
        work();
    return watch.elapsedNs() / ((double)blocks * blockSize);
}

// The median of kRepetitions measurements of the work alone, after a warm-up.
template <class Work>
double medianTimePerFrame(CHostBuffers &buffers, int blockSize, Work work)
{
    for (int b = 0; b < kWarmUpBlocks; ++b)
        work();
    std::vector<double> times;
    for (int r = 0; r < kRepetitions; ++r)
    {
        buffers.place(r);
        times.push_back(timePerFrame(buffers, blockSize, work));
    }
    return medianOf(times);
}
