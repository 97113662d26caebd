// The rows of what is not audio: MIDI events, parameter calls, chunks, the editor and the
// machine catalogue. Each prints the median cost of one call (or event, or DLL).
#pragma once

#include <cstdio>
#include <string>

// Opening the editor and scanning the catalogue take milliseconds: fewer measurements.
constexpr int kEditorRepetitions = 11;

void printEventRows(FILE *out);
void printParameterRows(FILE *out);
void printChunkRows(FILE *out);
// The cost the machine boundary adds to a call, beside a call without it.
void printBoundaryRows(FILE *out);
// The editor needs a display; the catalogue is scanned in-process from the Gear folder below
// buzzDirectory.
void printEditorRows(FILE *out, const std::string &buzzDirectory);

// One "| operation | figure | unit |" row.
void printCostRow(FILE *out, const char *operation, double figure, const char *unit);
