// A sweep child that faults prints one line saying where and ends at once, instead of waiting
// for Wine's debugger (or Windows' fault box), which nobody in a sweep is there to answer.
#pragma once

// No fault boxes, no critical-error boxes, and an unhandled-exception filter that writes
// "crash CODE at ADDRESS in MODULE+OFFSET" to standard output and ends the process with the
// exception code. For the whole process, every thread; call once, first.
void installFaultReport();
