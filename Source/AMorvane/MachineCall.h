// The body of the adapter's one way into a machine's code, for the members that call machines:
// the boundary's template stays out of what the adapter's header shows the editor.
#pragma once

#include "AMorvane.h"
#include "machine/MachineBoundary.h"

template <class Call>
bool AMorvane::callMachine(const char *callName, Call &&call)
{
    MachineFaultRecord fault;
    if (m_Fault.m_bFaulted.load())
        return false;
    if (crossBoundary(call, fault))
        return true;
    machineFaulted(callName, fault);
    return false;
}
