// Figures of a rendered output for the sweep's table and pictures.
#pragma once

#include "AudioSink.h"
#include "SweepProtocol.h"

// Over both channels; a render of no frames is silent.
double rmsOf(const CMemorySink &audio);
bool allFinite(const CMemorySink &audio);
// Some sample of either channel lies at the plug-ins' ceiling or beyond it.
bool reachesCeiling(const CMemorySink &audio);
// The lowest and highest sample of each of `points` equal slices of the render, both channels
// together; fewer points when the render has fewer frames.
WavePicture pictureOf(const CMemorySink &audio, int points);
