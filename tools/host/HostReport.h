// What quarnel-host says as it works. Each line is kept for the caller and, for the program
// itself, written out and flushed at once: a plug-in that crashes or hangs in the next step
// leaves the lines of the steps before it.
#pragma once

#include <cstdio>
#include <string>

class CHostReport
{
public:
    // Null streams keep the lines only, as the tests that run the command in-process want.
    explicit CHostReport(FILE *out = nullptr, FILE *warnings = nullptr) : m_pOut(out), m_pWarnings(warnings) {}

    // One or more whole lines, each ending in a newline.
    void say(const std::string &lines);
    // "warning: TEXT", on standard error when written out.
    void warn(const std::string &text);

    const std::string &text() const { return m_text; }

private:
    FILE *m_pOut;
    FILE *m_pWarnings;
    std::string m_text;
};
