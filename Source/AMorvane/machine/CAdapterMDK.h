// The MDK helper object handed to MDK-built machines. It mixes no inputs: the work calls go
// straight back into the machine's own MDK methods, and it records the output mode.
#pragma once

#include "MdkInterface.h"
#include "ServiceGuards.h"

class CAdapterCallbacks;

class CAdapterMDK final : public CMDKImplementation
{
public:
    // The byte the helper writes before an MDK machine's own data.
    static constexpr unsigned char kHelperDataVersion = 2;

    // The callbacks object that hands this one out reports for its guards.
    explicit CAdapterMDK(CAdapterCallbacks *callbacks)
        : m_pMachine(nullptr), m_pEx(nullptr), m_bStereo(false), m_pCallbacks(callbacks)
    {
    }

    // We never destroy machines, so no machine deletes us through here.
    void *deletingDestructor(unsigned flags) override { return this; }
    bool AddInput(const char *macname, bool stereo) override { return false; }
    bool DeleteInput(const char *macname) override { return false; }
    void RenameInput(const char *oldname, const char *newname) override {}
    CMachineInterfaceEx *SetInputChannels(const char *macname, bool stereo) override { return m_pEx; }
    void Input(float *psamples, int numsamples, float amp) override {}
    bool Work(float *psamples, int numsamples, int mode) override;
    bool WorkMonoToStereo(float *pin, float *pout, int numsamples, int mode) override;
    void Init(CMachineDataInput *pi) override;
    void Save(CMachineDataOutput *po) override;
    void SetOutputMode(bool stereo) override { m_bStereo = stereo; }

    // Positions 11 to 29 (ServiceGuards.h).
    QUARNEL_GUARD(11) QUARNEL_GUARD(12) QUARNEL_GUARD(13) QUARNEL_GUARD(14) QUARNEL_GUARD(15)
    QUARNEL_GUARD(16) QUARNEL_GUARD(17) QUARNEL_GUARD(18) QUARNEL_GUARD(19) QUARNEL_GUARDS_OF_TEN(2)

    // MDK machines write themselves here (the first data member) after the hand-out.
    CMachineInterface *m_pMachine;
    CMachineInterfaceEx *m_pEx;
    bool m_bStereo;

private:
    CMDKMachineInterface *machine() const { return static_cast<CMDKMachineInterface *>(m_pMachine); }
    int guardCalled(int position);

    CAdapterCallbacks *m_pCallbacks;
};
