// The machine boundary: every call into a machine's code runs inside a handler frame of ours
// (MachineBoundary.S), so that a hardware fault or an exception the machine lets out stops the
// machine, not the process. Frame-based: what a machine throws and catches itself never
// reaches us. Our own code outside such a call is not covered: its faults stay crashes.
#pragma once

#include "MachineFaultRecord.h"

#include <cstdint>
#include <type_traits>

extern "C" int __cdecl quarnelBoundaryCall(void (*call)(void *), void *context, MachineFaultRecord *fault);

// Exceptions a machine's call may end in that we contain: every error-severity status (access
// violations, divisions by zero, illegal and privileged instructions, stack overflow, float
// faults, an MSVC C++ exception), misaligned data, a breakpoint, and Wine's exception for a
// function it does not implement.
bool isContainedException(uint32_t code);

// Runs `call` across the boundary: false, with `fault` filled, when it ended in a contained
// exception. The caller's stack and registers are as they were either way.
template <class Call>
bool crossBoundary(Call &&call, MachineFaultRecord &fault)
{
    using Target = std::remove_reference_t<Call>;
    return quarnelBoundaryCall([](void *context) { (*static_cast<Target *>(context))(); }, &call, &fault) == 0;
}

// After a contained stack overflow, the thread's stack gets its guard page back, so that the
// next overflow on it is contained too. Not on the steady-state path: only after a fault.
void rearmStackGuard(uint32_t code);
