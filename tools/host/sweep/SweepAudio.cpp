#include "SweepAudio.h"

#include <algorithm>
#include <cmath>

namespace
{
int thousandths(float sample)
{
    if (!std::isfinite(sample))
        return 0;
    const float clipped = std::min(1.0f, std::max(-1.0f, sample));
    return (int)std::lround(clipped * sweep::kWaveScale);
}
} // namespace

double rmsOf(const CMemorySink &audio)
{
    const size_t frames = std::min(audio.left.size(), audio.right.size());
    if (frames == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i)
        sum += (double)audio.left[i] * audio.left[i] + (double)audio.right[i] * audio.right[i];
    return std::sqrt(sum / (2.0 * (double)frames));
}

bool allFinite(const CMemorySink &audio)
{
    auto finite = [](float sample) { return std::isfinite(sample); };
    return std::all_of(audio.left.begin(), audio.left.end(), finite) &&
           std::all_of(audio.right.begin(), audio.right.end(), finite);
}

bool reachesCeiling(const CMemorySink &audio)
{
    auto atCeiling = [](float sample) { return std::fabs(sample) >= sweep::kPluginCeiling; };
    return std::any_of(audio.left.begin(), audio.left.end(), atCeiling) ||
           std::any_of(audio.right.begin(), audio.right.end(), atCeiling);
}

WavePicture pictureOf(const CMemorySink &audio, int points)
{
    WavePicture wave;
    const size_t frames = std::min(audio.left.size(), audio.right.size());
    const size_t slices = std::min(frames, (size_t)std::max(0, std::min(points, sweep::kMaxWavePoints)));
    for (size_t slice = 0; slice < slices; ++slice)
    {
        const size_t first = slice * frames / slices, end = (slice + 1) * frames / slices;
        float low = audio.left[first], high = low;
        for (size_t i = first; i < end; ++i)
        {
            low = std::min({low, audio.left[i], audio.right[i]});
            high = std::max({high, audio.left[i], audio.right[i]});
        }
        wave.low.push_back(thousandths(low));
        wave.high.push_back(thousandths(high));
    }
    return wave;
}
