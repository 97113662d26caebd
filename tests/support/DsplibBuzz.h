// A Buzz folder of a test's own holding the machines that import dsplib.dll (UsesDsplibGen.dll
// and UsesDsplibEff.dll), with the stand-in dsplib.dll in it or none, and named by the plug-ins'
// settings file while the object lives.
#pragma once

#include "BuzzInstall.h"
#include "BuzzSettings.h"

class DsplibBuzz
{
public:
    explicit DsplibBuzz(BuzzDsplib dsplib);
    bool ready() const { return m_bReady; }
    const BuzzInstall &install() const { return m_buzz; }

private:
    BuzzSettings m_settings;  // first: its lock is held while the folder is made and removed
    BuzzInstall m_buzz;
    bool m_bReady;
};
