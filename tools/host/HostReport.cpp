/*
 * Adds each message to the kept text first, then writes and flushes it where a stream was given;
 * only the written copy of a warning carries the host's name.
 */
#include "HostReport.h"

#include "HostBitness.h"

void CHostReport::say(const std::string &lines)
{
    m_text += lines;
    if (!m_pOut)
        return;
    std::fputs(lines.c_str(), m_pOut);
    std::fflush(m_pOut);
}

void CHostReport::warn(const std::string &text)
{
    const std::string line = "warning: " + text + "\n";
    m_text += line;
    if (!m_pWarnings)
        return;
    std::fputs((std::string(kHostName) + ": " + line).c_str(), m_pWarnings);
    std::fflush(m_pWarnings);
}
