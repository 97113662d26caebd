/*
 * Writes and reads the line protocol between a sweep child and its parent. The formatters build
 * the child's newline-ended lines; parseChildOutput cuts the collected output back into lines,
 * splits each at its first space into key and rest, and lets readLine store the fact in one
 * ChildReport. Figures pass through range checks first, so a bad line leaves the report's earlier
 * value or default in place. Keys and value layouts are spelled out on both sides and must be
 * changed together.
 */
#include "SweepProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double kMaxRms = 1e6;        // far above any sound; a larger figure is garbage
// Small enough that the cast to int in readLine keeps the value.
constexpr long kMaxParameters = 100000;
// 1073741824, which fits a 32-bit long; strtol's result for an overflowing number, LONG_MAX, lies
// above it and is refused.
constexpr long kMaxSavedBytes = 1L << 30;

// Six significant digits: 0.0123456789 goes out as 0.0123457. An infinity or NaN is printed as a
// word, which rmsIn refuses.
std::string numberLine(const char *key, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%s %.6g\n", key, value);
    return text;
}

std::string waveLine(const char *key, const WavePicture &wave)
{
    // The shorter list decides, so that the count always matches the pairs written. An empty
    // picture gives a count of 0, which readWave refuses, leaving the parent's picture empty. The
    // longest line, 256 pairs of -1000 after "reopened-wave 256", is 17 + 256 * 12 = 3089 bytes,
    // within kMaxLineBytes.
    const size_t points = std::min(wave.low.size(), wave.high.size());
    std::string line = std::string(key) + " " + std::to_string(points);
    for (size_t i = 0; i < points; ++i)
        line += " " + std::to_string(wave.low[i]) + " " + std::to_string(wave.high[i]);
    return line + "\n";
}

// Whole numbers and reals that must be all of the word and within bounds.
bool wholeIn(const std::string &word, long min, long max, long &value)
{
    char *end = nullptr;
    // value is written even when the word is refused, so callers use it only after a true result.
    value = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && *end == 0 && value >= min && value <= max;
}

bool rmsIn(const std::string &word, double &value)
{
    char *end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // strtod also accepts "inf" and "nan", hence the test for a finite value.
    return !word.empty() && *end == 0 && std::isfinite(value) && value >= 0.0 && value <= kMaxRms;
}

std::vector<std::string> wordsOf(const std::string &text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        // Runs of spaces give no empty words: "2  -5 7" yields three.
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// "N l0 h0 l1 h1 ...": exactly N pairs, each point within full scale and low <= high.
bool readWave(const std::string &rest, WavePicture &wave)
{
    std::vector<std::string> words = wordsOf(rest);
    long points = 0;
    // The count is held to 1..kMaxWavePoints before it is used to work out the number of words. "2
    // -5 7 0 3" passes with 5 = 1 + 2 * 2 words.
    if (words.empty() || !wholeIn(words[0], 1, sweep::kMaxWavePoints, points) ||
        words.size() != 1 + 2 * (size_t)points)
        return false;
    // Points gather in a local picture, so a bad pair half-way leaves wave as it was.
    WavePicture read;
    for (long i = 0; i < points; ++i)
    {
        long low, high;
        if (!wholeIn(words[1 + 2 * i], -sweep::kWaveScale, sweep::kWaveScale, low) ||
            !wholeIn(words[2 + 2 * i], -sweep::kWaveScale, sweep::kWaveScale, high) || low > high)
            return false;
        read.low.push_back((int)low);
        read.high.push_back((int)high);
    }
    wave = read;
    return true;
}

// seen turns true only together with a valid figure; a malformed "played" line therefore leaves
// the step unreported, and classify finds the report incomplete.
bool readRms(const std::string &rest, bool &seen, double &rms)
{
    double value = 0.0;
    if (!rmsIn(rest, value))
        return false;
    rms = value;
    seen = true;
    return true;
}

// A known key whose value fails its condition falls through the chain and is dropped. Repeated
// steps and figures overwrite earlier ones, whereas the first "limited", "failed" and "crash" are
// kept, as are the first kMaxMessages messages.
void readLine(const std::string &key, const std::string &rest, ChildReport &report)
{
    long number = 0;
    if (key == "step" && !rest.empty())
        report.lastStep = flattenText(rest, 32);
    else if (key == "dsplib" && !rest.empty())
        report.dsplib = flattenText(rest, sweep::kMaxMessageBytes);
    else if (key == "loaded" && wholeIn(rest, 0, kMaxParameters, number))
    {
        report.loaded = true;
        report.parameters = (int)number;
    }
    else if (key == "played")
        readRms(rest, report.played, report.playRms);
    else if (key == "played-wave")
        readWave(rest, report.playWave);
    else if (key == "saved" && wholeIn(rest, 0, kMaxSavedBytes, number))
        report.savedBytes = number;
    else if (key == "reopened")
        readRms(rest, report.reopened, report.reopenRms);
    else if (key == "reopened-wave")
        readWave(rest, report.reopenWave);
    else if (key == "reloaded")
        readRms(rest, report.reloaded, report.reloadRms);
    else if (key == "limited" && report.limitedStep.empty() && !rest.empty())
        report.limitedStep = flattenText(rest, 32);
    else if (key == "message" && report.messages.size() < sweep::kMaxMessages)
        report.messages.push_back(flattenText(rest, sweep::kMaxMessageBytes));
    else if (key == "failed" && report.failedStep.empty())
    {
        // "play no sound" gives the step "play" and the failure "no sound"; with no space the
        // whole rest is the step and the failure stays empty.
        const size_t space = rest.find(' ');
        report.failedStep = flattenText(rest.substr(0, space), 32);
        report.failure = space == std::string::npos ? "" : flattenText(rest.substr(space + 1), sweep::kMaxMessageBytes);
    }
    else if (key == sweep::kCrashKey && !report.crashed)
    {
        report.crashed = true;
        report.crash = flattenText(rest, sweep::kMaxMessageBytes);
    }
    else if (key == "done")
        report.done = true;
}
} // namespace

// Bytes are replaced one for one, so the cut made first still bounds the result. The cast to
// unsigned char keeps bytes from 128 up, which would be negative as signed chars and turn into
// spaces.
std::string flattenText(const std::string &text, size_t maxBytes)
{
    std::string flat = text.substr(0, maxBytes);
    for (char &c : flat)
        if ((unsigned char)c < 32 || c == 127)
            c = ' ';
    return flat;
}

std::string formatLine()
{
    return std::string(sweep::kFormatLine) + "\n";
}

std::string stepLine(const char *step)
{
    return std::string("step ") + step + "\n";
}

// An empty path goes out as a word of its own, so the parent can tell "no library" from a child
// that never got this far.
std::string dsplibLine(const std::string &path)
{
    return "dsplib " + (path.empty() ? std::string(sweep::kNoDsplib) : flattenText(path, sweep::kMaxMessageBytes)) +
           "\n";
}

std::string loadedLine(int parameters)
{
    return "loaded " + std::to_string(parameters) + "\n";
}

std::string playedLine(double rms, const WavePicture &wave)
{
    return numberLine("played", rms) + waveLine("played-wave", wave);
}

std::string savedLine(long bytes)
{
    return "saved " + std::to_string(bytes) + "\n";
}

std::string reopenedLine(double rms, const WavePicture &wave)
{
    return numberLine("reopened", rms) + waveLine("reopened-wave", wave);
}

std::string reloadedLine(double rms)
{
    return numberLine("reloaded", rms);
}

std::string limitedLine(const char *step)
{
    return std::string("limited ") + step + "\n";
}

std::string messageLine(const std::string &text)
{
    return "message " + flattenText(text, sweep::kMaxMessageBytes) + "\n";
}

// The step must be a single word, since the reader takes everything after the first space as the
// reason.
std::string failedLine(const char *step, const std::string &why)
{
    return std::string("failed ") + step + " " + flattenText(why, sweep::kMaxMessageBytes) + "\n";
}

std::string doneLine()
{
    return "done\n";
}

ChildReport parseChildOutput(const std::string &output)
{
    ChildReport report;
    const size_t length = std::min(output.size(), sweep::kMaxOutputBytes);
    size_t at = 0;
    while (at < length)
    {
        // A line counts only once its newline is there: a child ended mid-line leaves half a figure.
        const size_t end = output.find('\n', at);
        if (end == std::string::npos || end >= length)
            break;
        // One byte beyond the limit is enough to show that a line is too long without copying all
        // of it. It also leaves room for a '\r': 4096 bytes plus '\r' still pass once that is
        // removed.
        std::string line = output.substr(at, std::min(end - at, sweep::kMaxLineBytes + 1));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > sweep::kMaxLineBytes)
            continue;
        // Compared whole, before the split, because the format line itself contains a space.
        if (line == sweep::kFormatLine)
        {
            report.formatSeen = true;
            continue;
        }
        // A line with no space, such as "done", is all key with an empty rest.
        const size_t space = line.find(' ');
        readLine(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1), report);
    }
    return report;
}
