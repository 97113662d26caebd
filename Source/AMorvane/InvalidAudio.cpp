// The report of a machine whose samples were NaN or infinite; they left the plug-in as 0.0.
#include "AMorvane.h"

#include <cstdio>

// User-interface thread, once per loaded machine. The name is our copy, not the machine's text.
void AMorvane::reportInvalidAudio()
{
    if (!m_bInvalidAudioToReport.exchange(false))
        return;
    char text[2 * kTextSize];
    std::snprintf(text, sizeof(text),
                  "Quarnel: The machine %s produced invalid audio (not a number or infinite); those samples "
                  "were silenced.",
                  m_szDllName);
    reportMessage(text);
}
