// Wall-clock time from the performance counter, and the median of repeated measurements.
#pragma once

#include <windows.h>

#include <vector>

class CStopwatch
{
public:
    CStopwatch() { QueryPerformanceCounter(&m_start); }
    double elapsedNs() const
    {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return 1e9 * (double)(now.QuadPart - m_start.QuadPart) / (double)frequency.QuadPart;
    }

private:
    LARGE_INTEGER m_start;
};

// The middle value; the mean of the two middle ones for an even count, 0 for none.
double medianOf(std::vector<double> values);

// How often every figure is measured before its median is taken.
constexpr int kRepetitions = 201;
