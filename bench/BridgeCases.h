// The cases of the bridge's rows: each plug-in kind with the bench machine of one of the audio
// rows, timed as the 32-bit plug-in in a 32-bit process, and as the 64-bit one that runs it in
// its server. The 32-bit benchmark prints its figures for them as lines the 64-bit one reads.
#pragma once

struct BridgeCase
{
    const char *name;
    const char *plugin32;  // beside the benchmark programs
    const char *plugin64;
    const char *machineDll;
};

// Stereo: the most audio crosses, two channels each way.
inline constexpr BridgeCase kBridgeCases[] = {
    {"instrument stereo", "OrvaleVst.dll", "OrvaleVst64.dll", "BenchGenStereo.dll"},
    {"effect stereo", "MorvaneVst.dll", "MorvaneVst64.dll", "BenchEffStereo.dll"},
};
constexpr int kBridgeCaseCount = sizeof(kBridgeCases) / sizeof(kBridgeCases[0]);

// quarnel-bench.exe --bridge-figures prints one line per case and block size, the case by its
// index, and nothing else.
constexpr char kBridgeFiguresOption[] = "--bridge-figures";
constexpr char kBridgeFigureLine[] = "bridge-figure %d %d %.4f\n";
constexpr char kBridgeFigureScan[] = "bridge-figure %d %d %lf";
