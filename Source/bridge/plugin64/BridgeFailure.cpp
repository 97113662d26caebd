// A server that stopped or stopped answering: the plug-in goes on without it, says why once,
// and never starts another behind the user's back.
#include "BridgeMessages.h"
#include "CBridgePlugin.h"
#include "Deliverable.h"

#include <cstdio>

// Any thread, the audio one included; this happens once per instance, never in the steady state.
void CBridgePlugin::fail(const char *reason)
{
    if (m_bFailed.exchange(true))
        return;
    char exitText[48] = "";
    if (m_server.hasEnded())
        std::snprintf(exitText, sizeof(exitText), " (exit code 0x%08lX)", m_server.exitCode());
    std::snprintf(m_szFailure, sizeof(m_szFailure),
                  "The 32-bit process that runs this plug-in's Buzz machine %s%s. The plug-in is silent now%s; "
                  "the machine's last saved state is kept in the project. Save the project and open it again "
                  "to start the machine anew.",
                  reason, exitText, deliverable::kIsInstrument ? "" : " and passes its input through");
    // A server that is stuck rather than gone holds nothing of the host's any longer.
    m_server.terminate();
    tellUserAside(m_szFailure);
}
