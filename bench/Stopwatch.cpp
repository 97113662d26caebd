/*
 * Sorts its own by-value copy, so the caller's measurements keep the order they had.
 */
#include "Stopwatch.h"

#include <algorithm>

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}
