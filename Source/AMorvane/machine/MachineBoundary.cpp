#include "MachineBoundary.h"

#include <windows.h>

#include <excpt.h>
#include <malloc.h>

namespace
{
constexpr uint32_t kWineUnimplemented = 0x80000100u;

// The frame MachineBoundary.S builds on its stack; the handler gets its address.
struct BoundaryFrame
{
    void *pPrevious;
    void *pHandler;
    void *pStack;
    void *pFramePointer;
    MachineFaultRecord *pFault;
    uint32_t nMxcsr;
};
} // namespace

extern "C" [[noreturn]] void __cdecl quarnelBoundaryResume(BoundaryFrame *frame);

bool isContainedException(uint32_t code)
{
    return (code >> 30) == 3 || code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_BREAKPOINT ||
           code == kWineUnimplemented;
}

// An unwind passing through is none of ours, nor an exception we leave to the host. A contained
// one is not continued: an MSVC C++ exception is raised noncontinuable, and continuing it raises
// another. The routine's recovery point takes over instead.
extern "C" EXCEPTION_DISPOSITION __cdecl quarnelBoundaryHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *,
                                                                void *)
{
    if ((record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) ||
        !isContainedException(record->ExceptionCode))
        return ExceptionContinueSearch;
    BoundaryFrame *boundary = static_cast<BoundaryFrame *>(frame);
    boundary->pFault->nCode = record->ExceptionCode;
    boundary->pFault->nAddress = (uint32_t)(uintptr_t)record->ExceptionAddress;
    quarnelBoundaryResume(boundary);
}

void rearmStackGuard(uint32_t code)
{
    if (code == EXCEPTION_STACK_OVERFLOW)
        _resetstkoflw();
}
