// What the host services ask of the plug-in that hands them to a machine: the few things a
// machine's calls reach beyond this folder. The adapter implements it.
#pragma once

#include "MachineInterface.h"

#include <windows.h>

class CCallbackOwner
{
public:
    // The machine asked for something a VST host cannot give: it is not called again.
    virtual void disableCalledMachine() = 0;
    // A text for the user, from any thread; false when it was dropped.
    virtual bool reportFromMachine(const char *text) = 0;
    // The machine's own Lock and Unlock.
    virtual void lockFromMachine() = 0;
    virtual void unlockFromMachine() = 0;
    // The tracks the machine was given, and its library.
    virtual int tracksOfMachine() const = 0;
    virtual HMODULE moduleOfMachine() const = 0;
    // Asked once a machine is bound: the record stays where it is for as long as the owner lives,
    // so the tempo getters read it directly.
    virtual const CMasterInfo &masterInfoOfMachine() const = 0;

protected:
    // Never deleted through here: the owner is the plug-in instance.
    ~CCallbackOwner() = default;
};
