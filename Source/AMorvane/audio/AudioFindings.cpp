// The reports of what the level guard found in a machine's samples: samples that were NaN or
// infinite left the plug-in as 0.0, finite ones beyond +36 dBFS at the ceiling.
#include "../AMorvane.h"
#include "SampleConversion.h"

#include <cstdio>

namespace
{
struct FindingText
{
    unsigned nFinding;
    const char *szWhat;
};

const FindingText kFindingTexts[] = {
    {kResultNotFinite, "invalid audio (not a number or infinite); those samples were silenced."},
    {kResultOverCeiling, "audio far beyond full scale, above +36 dBFS; it was limited to +36 dBFS."},
};
} // namespace

// User-interface thread, each finding once per loaded machine. One waits while another message
// holds the editor's slot. The name is our copy, not the machine's text.
void AMorvane::reportAudioFindings()
{
    unsigned waiting = m_Audio.m_nAudioFindingsToReport.load();
    for (const FindingText &finding : kFindingTexts)
    {
        if (!(waiting & finding.nFinding))
            continue;
        char text[2 * kTextSize];
        std::snprintf(text, sizeof(text), "Quarnel: The machine %s produced %s", m_Machine.m_szDllName, finding.szWhat);
        if (reportMessage(text))
            m_Audio.m_nAudioFindingsToReport.fetch_and(~finding.nFinding);
    }
}
