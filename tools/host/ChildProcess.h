// A program started with its standard output and error in a pipe of ours, read until it ends,
// or ended once it has printed nothing for a time limit: a program that announces each step
// of its work is ended when a step does not end, however long all steps take together. Only
// a bounded amount of what it prints is kept, and only that much counts as a sign of life.
#pragma once

#include <string>

struct ChildRun
{
    bool started = false;
    bool timedOut = false;  // ended by us after the quiet limit
    unsigned long exitCode = 0;
    double seconds = 0.0;
    std::string output;  // at most the bound given
    std::string error;   // why it did not start
};

ChildRun runChild(const std::string &commandLine, unsigned quietLimitMs, size_t maxOutputBytes);
