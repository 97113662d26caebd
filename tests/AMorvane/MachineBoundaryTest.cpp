// The machine boundary itself: what it contains, what it leaves to the frames outside it, and
// that nothing of it stays on the thread's handler chain once a call is over, so that a fault
// of ours after the call is no machine's.
#include "../fixtures/probe/HandlerChain.h"
#include "MachineBoundary.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace
{
constexpr DWORD kNoncontinuable = EXCEPTION_NONCONTINUABLE;
constexpr DWORD kOurOwnCode = 0x20000001u;

// A frame of the test's own outside the boundary, as a host's catch-all would be: it takes
// whatever reaches it and goes back to where it was set.
struct OuterFrame
{
    void *pPrevious;
    void *pHandler;
    void *jump[5];
    DWORD nCaught;
};

EXCEPTION_DISPOSITION __cdecl outerHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *, void *)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    OuterFrame *outer = static_cast<OuterFrame *>(frame);
    outer->nCaught = record->ExceptionCode;
    __builtin_longjmp(outer->jump, 1);
}

// The code that reached the outer frame while `run` ran, 0 for none.
template <class Run>
__attribute__((noinline)) DWORD caughtOutside(Run run)
{
    OuterFrame frame;
    frame.nCaught = 0;
    frame.pHandler = reinterpret_cast<void *>(&outerHandler);
    frame.pPrevious = handlerChainHead();
    setHandlerChainHead(&frame);
    if (__builtin_setjmp(frame.jump) == 0)
        run();
    setHandlerChainHead(frame.pPrevious);
    return frame.nCaught;
}

void raise(DWORD code)
{
    RaiseException(code, kNoncontinuable, 0, nullptr);
}

TEST(MachineBoundary, ContainsWhatMachinesEndInAndLeavesTheRestToTheFramesOutside)
{
    struct Case
    {
        DWORD code;
        bool contained;
    };
    const Case cases[] = {
        {EXCEPTION_ACCESS_VIOLATION, true}, {EXCEPTION_INT_DIVIDE_BY_ZERO, true}, {EXCEPTION_STACK_OVERFLOW, true},
        {0xE06D7363u, true},                {0x80000100u, true},                  {EXCEPTION_BREAKPOINT, true},
        {EXCEPTION_DATATYPE_MISALIGNMENT, true}, {kOurOwnCode, false},             {0x40010006u, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(isContainedException(test.code), test.contained);
        MachineFaultRecord fault;
        bool returned = true;
        DWORD outside = caughtOutside([&] { returned = crossBoundary([&] { raise(test.code); }, fault); });
        EXPECT_EQ(outside, test.contained ? 0u : test.code);
        if (test.contained)
        {
            EXPECT_FALSE(returned);
            EXPECT_EQ(fault.nCode, test.code);
            EXPECT_NE(fault.nAddress, 0u);
        }
    }
}

// Our own fault after the call, of a kind the boundary contains inside one, reaches the frames
// outside: the boundary's frame was unlinked as the call ended, either way.
TEST(MachineBoundary, LeavesTheChainAsItWasAndAFaultOfOursAfterwardsIsNotCaught)
{
    void *before = handlerChainHead();
    MachineFaultRecord fault;
    EXPECT_TRUE(crossBoundary([] {}, fault));
    EXPECT_EQ(handlerChainHead(), before);
    EXPECT_FALSE(crossBoundary([] { raise(EXCEPTION_ACCESS_VIOLATION); }, fault));
    EXPECT_EQ(handlerChainHead(), before);
    EXPECT_EQ(caughtOutside([&] {
                  crossBoundary([] {}, fault);
                  raise(EXCEPTION_ACCESS_VIOLATION);
              }),
              (DWORD)EXCEPTION_ACCESS_VIOLATION);
}

// A machine that faults with values on the x87 stack leaves it empty again, its control word
// kept, and our own values where they were.
TEST(MachineBoundary, AFaultedCallLeavesOurRegistersAndFloatingPointAsTheyWere)
{
    unsigned short controlBefore, controlAfter;
    __asm__ volatile("fnstcw %0" : "=m"(controlBefore));
    MachineFaultRecord fault;
    volatile double kept = 1.25;
    EXPECT_FALSE(crossBoundary(
        [] { __asm__ volatile("fld1\n\tfld1\n\tfld1\n\txorl %%eax, %%eax\n\tmovl (%%eax), %%eax" ::: "eax", "memory"); },
        fault));
    __asm__ volatile("fnstcw %0" : "=m"(controlAfter));
    EXPECT_EQ(controlAfter, controlBefore);
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    EXPECT_EQ((status >> 11) & 7, 0) << "the x87 stack is empty";
    EXPECT_EQ(kept * 2.0, 2.5);
}
} // namespace
