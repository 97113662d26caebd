// The MDK, the base-class library many machines are built on, as it meets the host.
// Compiled on both sides of the boundary, like MachineInterface.h, with the same rules.
#pragma once

#include "MachineInterface.h"

// The helper object an MDK machine asks its host for with GetNearestWaveLevel(-1, -1).
// Positions 1 to 5 take exactly the arguments MDK machines push: the callee pops them.
class CMDKImplementation
{
public:
#if defined(_MSC_VER)
    virtual ~CMDKImplementation() {}
#else
    // Slot 0: MSVC's deleting destructor, called by a machine's own destructor.
    virtual void *deletingDestructor(unsigned flags) = 0;
#endif
    virtual bool AddInput(const char *macname, bool stereo) = 0;
    virtual bool DeleteInput(const char *macname) = 0;
    virtual void RenameInput(const char *oldname, const char *newname) = 0;
    virtual CMachineInterfaceEx *SetInputChannels(const char *macname, bool stereo) = 0;
    virtual void Input(float *psamples, int numsamples, float amp) = 0;
    virtual bool Work(float *psamples, int numsamples, int mode) = 0;
    virtual bool WorkMonoToStereo(float *pin, float *pout, int numsamples, int mode) = 0;
    virtual void Init(CMachineDataInput *pi) = 0;
    virtual void Save(CMachineDataOutput *po) = 0;
    virtual void SetOutputMode(bool stereo) = 0;
};

// An MDK machine: the machine interface's 19 methods, then the six the MDK adds (19 to 24).
class CMDKMachineInterface : public CMachineInterface
{
public:
    virtual CMachineInterfaceEx *GetEx() { return nullptr; }
    virtual void OutputModeChanged(bool stereo) {}
    virtual bool MDKWork(float *psamples, int numsamples, int mode) { return false; }
    virtual bool MDKWorkStereo(float *psamples, int numsamples, int mode) { return false; }
    virtual void MDKInit(CMachineDataInput *pi) {}
    virtual void MDKSave(CMachineDataOutput *po) {}

public:
    CMDKImplementation *pImp;
};
static_assert(sizeof(CMDKMachineInterface) == 28, "MDK machine: the helper pointer follows pCB");
