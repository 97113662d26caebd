// The command line of quarnel-host: what it asks for, and running it.
#pragma once

#include "HostReport.h"
#include "Render.h"
#include "VstHost.h"
#include "WavFormat.h"

#include <string>
#include <utility>
#include <vector>

struct HostCommand
{
    HostSettings settings;
    std::string pluginPath;
    std::vector<std::string> eventTexts;  // one per --events, all played together
    std::string midiPath;
    std::string outPath;
    double seconds = -1.0;  // negative: until the last event and one second more
    ProcessCall call = ProcessCall::Auto;
    WavSampleFormat format = WavSampleFormat::Float32;
    double toneHz = 0.0;     // 0: no test tone
    std::string inputPath;   // a WAV file for the effect's input
    std::string machineName;    // loaded through the editor before rendering
    std::vector<std::pair<int, int>> sliderMoves;  // parameter index, slider position, after the load
    std::vector<HostAutomation> automation;        // in the order given; sorted by frame to render
    std::string loadChunkPath;  // state handed to the plug-in before rendering
    std::string saveChunkPath;  // the plug-in's state written out after rendering
    std::string sweepFolder;    // a Gear folder whose every machine is tried in a child host
    std::string instrumentPath, effectPath;  // the sweep's plug-ins; empty: beside the program
    std::string reportPath = "quarnel-sweep.html";
    double timeLimitSeconds = 30.0;  // a sweep's child that prints nothing for so long is a hang
    std::string sweepMachine;   // the child's one machine, by file name
    std::string sweepDsplib;    // the child's dsplib.dll, loaded before the plug-in; empty: the plug-in's own
    // Without --sweep: written to the plug-ins' settings file before the plug-in loads. With it:
    // the Buzz folder whose dsplib.dll the machines run against, in place of the Gear folder's parent.
    std::string buzzPath;
    bool help = false;
    bool version = false;
};

// The exit codes, as docs/host.md lists them.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;      // the plug-in, its machine or an output file failed
constexpr int kExitBadCommand = 2;  // the command line or an input file is wrong; nothing was loaded

std::string hostUsage();
// "quarnel-host VERSION" (quarnel-host64 in the 64-bit host), a line.
std::string hostVersion();
// The line after an error in the command line, pointing at --help.
std::string hostHint();

bool parseHostCommand(int argc, const char *const *argv, HostCommand &command, std::string &error);

// Anything beyond the identity: events, a MIDI file, an output file or a length.
bool wantsRender(const HostCommand &command);

// The exit code. Each step is said through report as it ends; error is the reason for a code
// other than 0.
int runHostCommand(const HostCommand &command, CHostReport &report, std::string &error);
int runHostCommand(const HostCommand &command, std::string &report, std::string &error);
