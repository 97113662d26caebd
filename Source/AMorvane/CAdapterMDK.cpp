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

void CAdapterMDK::Init(CMachineDataInput *pi)
{
    machine()->MDKInit(pi);
}

void CAdapterMDK::Save(CMachineDataOutput *po)
{
    machine()->MDKSave(po);
}

int CAdapterMDK::guardCalled(int position)
{
    return m_pCallbacks ? m_pCallbacks->reportMissingService(position, " of the MDK helper") : 0;
}
