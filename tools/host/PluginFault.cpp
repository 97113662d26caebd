/*
 * Asks the plug-in for its fault text and passes a non-empty one on as a warning.
 */
#include "PluginFault.h"

#include "VendorRequests.h"

std::string machineFaultText(CVstHost &host)
{
    char text[2048] = {};
    // The size offered is one less than the buffer, so the zeroed last byte ends the text.
    if (!host.effect() || host.dispatch(effVendorSpecific, kVendorFaultTextRequest, sizeof(text) - 1, text) != 1)
        return std::string();
    return std::string(text);
}

void warnOfMachineFault(CVstHost &host, CHostReport &report)
{
    const std::string text = machineFaultText(host);
    if (!text.empty())
        report.warn(text);
}
