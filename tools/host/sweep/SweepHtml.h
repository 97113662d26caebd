// The sweep's report as one HTML file with nothing outside it: the text table's rows, and for
// each machine that played a small picture of its output before and after the reopen.
#pragma once

#include "SweepTable.h"

#include <string>
#include <vector>

// Text made safe inside HTML elements and attribute values.
std::string escapeHtml(const std::string &text);

// An inline SVG of the outline; a line across the middle shows silence.
std::string waveSvg(const WavePicture &wave);

std::string sweepHtml(const std::string &gearFolder, const std::vector<SweepRow> &rows);
