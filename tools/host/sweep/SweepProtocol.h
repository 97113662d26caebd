// What a sweep child tells its parent, one fact a line on its standard output: "KEY VALUE...".
// The parent reads a child that may have crashed half-way or printed anything at all, so the
// reader bounds every line and every figure and passes over lines it does not know.
#pragma once

#include <string>
#include <vector>

namespace sweep
{
constexpr const char *kFormatLine = "quarnel-sweep-child 1";
constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxOutputBytes = 256 * 1024;
constexpr size_t kMaxMessages = 8;
constexpr size_t kMaxMessageBytes = 1024;
constexpr int kMaxWavePoints = 256;
constexpr int kWaveScale = 1000;  // wave points are thousandths of full scale
constexpr double kDefaultSeconds = 1.0;  // each render, unless --seconds says
// The plug-ins' output ceiling, +36 dBFS: a render that reaches it was limited there.
constexpr float kPluginCeiling = 64.0f;

// The child's steps, in the order it takes them.
constexpr const char *kLoadStep = "load";
constexpr const char *kPlayStep = "play";
constexpr const char *kSaveStep = "save";
constexpr const char *kReopenStep = "reopen";
constexpr const char *kReloadStep = "reload";

// What the child says of its dsplib.dll when its process holds none.
constexpr const char *kNoDsplib = "none";

// The fault report writes its line itself, with no help from the C runtime.
constexpr const char *kCrashKey = "crash";
} // namespace sweep

// A waveform's outline: for each slice of the render, its lowest and highest sample, clipped
// to full scale, in thousandths.
struct WavePicture
{
    std::vector<int> low, high;
    bool empty() const { return low.empty(); }
};

struct ChildReport
{
    bool formatSeen = false;
    std::string lastStep;  // the step begun last
    std::string dsplib;  // the full path of the dsplib.dll the child's process held, or kNoDsplib; empty: not said
    bool loaded = false;
    int parameters = -1;
    bool played = false;
    double playRms = 0.0;
    WavePicture playWave;
    long savedBytes = -1;
    bool reopened = false;
    double reopenRms = 0.0;
    WavePicture reopenWave;
    bool reloaded = false;
    double reloadRms = 0.0;
    std::string limitedStep;  // the first step whose render reached the plug-ins' ceiling
    std::vector<std::string> messages;  // texts of the boxes the child answered
    std::string failedStep, failure;
    bool crashed = false;
    std::string crash;  // "0xC0000005 at 0x10001010 (CrashInit.dll+0x1010)"
    bool done = false;
};

// Lines the child prints; each ends with a newline.
std::string formatLine();
std::string stepLine(const char *step);
// The dsplib.dll module's full path; an empty path says there is none.
std::string dsplibLine(const std::string &path);
std::string loadedLine(int parameters);
std::string playedLine(double rms, const WavePicture &wave);
std::string savedLine(long bytes);
std::string reopenedLine(double rms, const WavePicture &wave);
std::string reloadedLine(double rms);
std::string limitedLine(const char *step);
std::string messageLine(const std::string &text);
std::string failedLine(const char *step, const std::string &why);
std::string doneLine();

// Everything the child printed; lines longer than kMaxLineBytes, malformed ones, unknown ones
// and a last one without its newline are passed over, and only the first kMaxOutputBytes are
// read.
ChildReport parseChildOutput(const std::string &output);

// One line of text, at most maxBytes long: line breaks and other control characters become
// spaces.
std::string flattenText(const std::string &text, size_t maxBytes);
