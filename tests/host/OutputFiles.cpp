/*
 * Reads a run's output back: text byte for byte, and a WAV file reduced to one level for tests to
 * compare.
 */
#include "OutputFiles.h"

#include "WavReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double rmsOf(const std::string &wavPath)
{
    WavAudio audio;
    std::string error;
    if (!readWavFile(wavPath, audio, error) || audio.left.empty())
        return -1.0;
    // Summing in double limits rounding error over many samples.
    double sum = 0.0;
    for (float sample : audio.left)
        sum += (double)sample * sample;
    return std::sqrt(sum / (double)audio.left.size());
}
