// What the process holds, for tests that prove nothing grows: private memory, kernel handles,
// and the GDI and USER objects of its windows. Taking the figures may take a second.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ProcessFigures
{
    size_t privateBytes;
    unsigned long handles;
    unsigned long gdiObjects;
    unsigned long userObjects;
    bool counted;  // the system gave no counts: the objects were counted one by one
};

ProcessFigures takeProcessFigures();
std::string describeFigures(const ProcessFigures &figures);
// A test failure for each figure that grew from `before` to `after`; memory may grow a little.
void expectNoGrowth(const ProcessFigures &before, const ProcessFigures &after, size_t allowedBytes);

// The full paths of the modules loaded in the process right now.
std::vector<std::string> loadedModules();
