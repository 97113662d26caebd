#include "CAdapterMDK.h"

#include "CAdapterCallbacks.h"

bool CAdapterMDK::Work(float *psamples, int numsamples, int mode)
{
    return machine()->MDKWork(psamples, numsamples, mode);
}

// The MDK's stereo work is in place on the interleaved buffer; the mono input is not passed.
bool CAdapterMDK::WorkMonoToStereo(float *pin, float *pout, int numsamples, int mode)
{
    return machine()->MDKWorkStereo(pout, numsamples, mode);
}

// The helper's own version byte leads the machine's data, as in a Buzz song: what Save wrote,
// Init skips, and the machine's MDKInit reads from where its MDKSave began.
void CAdapterMDK::Init(CMachineDataInput *pi)
{
    if (pi)
    {
        unsigned char version = 0;
        pi->Read(&version, 1);
    }
    machine()->MDKInit(pi);
}

void CAdapterMDK::Save(CMachineDataOutput *po)
{
    if (po)
    {
        unsigned char version = kHelperDataVersion;
        po->Write(&version, 1);
    }
    machine()->MDKSave(po);
}

int CAdapterMDK::guardCalled(int position)
{
    return m_pCallbacks ? m_pCallbacks->reportMissingService(position, " of the MDK helper") : 0;
}
