// The texts the host services show the user when they disable a machine.
#pragma once

#include <cstdio>
#include <string>

// A service of the callbacks table, by its position, and the label its report names it by.
struct ReportedService
{
    int position;
    const char *label;
};

// A service a VST host has no answer for, by the label it reports.
inline std::string unsupportedText(const char *label)
{
    char text[512];
    std::snprintf(text, sizeof(text),
                  "Quarnel: The Plug-in requested one or more Buzz resources (%s) that are currently "
                  "unsupported by this version of the wrapper.  The plug-in has been disabled, but it is "
                  "possible that your host may now have already become unstable!!",
                  label);
    return text;
}

// A position past the end of a table; `table` names which ("" for the callbacks).
inline std::string missingText(int position, const char *table)
{
    char text[512];
    std::snprintf(text, sizeof(text),
                  "Quarnel: The machine asked for a host service this plug-in does not have (position %d%s). "
                  "The plug-in has disabled the machine; your host may have become unstable, so save your work "
                  "and restart it.",
                  position, table);
    return text;
}
