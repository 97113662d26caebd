// What a benchmark program asks of its own process: where it lies, what it runs on, and the
// priority that keeps a busy machine's figures steady. Shared by the 32-bit and 64-bit programs.
#pragma once

#include <cstdio>
#include <string>

// The folder the benchmark program sits in, with a trailing backslash.
std::string programFolder();
std::string processorName();
// The highest priority, so that the figures of a busy machine stay steady.
void settleThread();
// "TITLE, date UTC, processor" as the first line of a table.
void printRunLine(FILE *out, const char *title);
