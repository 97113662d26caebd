/*
 * Fills the folder with both machines, then names it in the settings file, stopping at the first
 * failed step.
 */
#include "DsplibBuzz.h"

DsplibBuzz::DsplibBuzz(BuzzDsplib dsplib) : m_buzz(dsplib)
{
    m_bReady = m_settings.locked() && m_buzz.add(m_buzz.generators(), "UsesDsplibGen.dll", "UsesDsplibGen.dll") &&
               m_buzz.add(m_buzz.effects(), "UsesDsplibEff.dll", "UsesDsplibEff.dll") &&
               m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n");
}
