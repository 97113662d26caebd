// Guard positions for the tables we hand machines (the callbacks, the MDK helper). Old machine
// code calls what it believes its host has, past the end of a table without asking first: a
// multi-I/O machine calls callbacks 114 and 115 from its Init, and the later interface's table
// runs to 136. Without guards such a call lands in whatever our binary holds next.
//
// QUARNEL_GUARD(n) declares a method that must sit at position n of its class's table, so the
// guards follow the last real method in order. Each calls the class's guardCalled(n), which
// reports and disables the machine and answers 0.
//
// A guard cannot know what the caller pushed: it pops no arguments and answers 0 in EAX. A
// caller that pushed arguments (the callee pops them under __thiscall) finds its stack pointer
// off by their bytes after the call; the machine is disabled at once, and what it runs into
// next (often a return to a wrong address) ends at the machine boundary.
#pragma once

#define QUARNEL_GUARD(position)                                                                          \
    virtual int guard##position() { return guardCalled(position); }
#define QUARNEL_GUARDS_OF_TEN(tens)                                                                      \
    QUARNEL_GUARD(tens##0) QUARNEL_GUARD(tens##1) QUARNEL_GUARD(tens##2) QUARNEL_GUARD(tens##3)           \
    QUARNEL_GUARD(tens##4) QUARNEL_GUARD(tens##5) QUARNEL_GUARD(tens##6) QUARNEL_GUARD(tens##7)           \
    QUARNEL_GUARD(tens##8) QUARNEL_GUARD(tens##9)
