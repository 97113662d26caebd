// The command line of quarnel-host: what it asks for, and running it.
#pragma once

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
    std::string loadChunkPath;  // state handed to the plug-in before rendering
    std::string saveChunkPath;  // the plug-in's state written out after rendering
    std::string sweepFolder;    // a Gear folder whose every machine is tried in a child host
    std::string instrumentPath, effectPath;  // the sweep's plug-ins; empty: beside the program
    std::string reportPath = "quarnel-sweep.html";
    double timeLimitSeconds = 30.0;  // a sweep's child that prints nothing for so long is a hang
    std::string sweepMachine;   // the child's one machine, by file name
    bool help = false;
};

const char *hostUsage();

bool parseHostCommand(int argc, const char *const *argv, HostCommand &command, std::string &error);

// Anything beyond the identity: events, a MIDI file, an output file or a length.
bool wantsRender(const HostCommand &command);

// The exit code; report is what goes to standard output, error to standard error.
int runHostCommand(const HostCommand &command, std::string &report, std::string &error);
