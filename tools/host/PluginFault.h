// What our plug-ins say of a fault their machine ended in and that they contained: the host
// goes on, and tells its user.
#pragma once

#include "HostReport.h"
#include "VstHost.h"

#include <string>

// "" when the machine did not fault, or the plug-in is none of ours.
std::string machineFaultText(CVstHost &host);
// "warning: TEXT" when there is one.
void warnOfMachineFault(CVstHost &host, CHostReport &report);
