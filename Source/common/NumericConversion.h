// Double to int as C truncation does, but defined for every input: values past the int
// range stop at its ends and NaN becomes 0.
#pragma once

#include <climits>

inline int truncateToInt(double value)
{
    if (value != value)
        return 0;
    if (value <= (double)INT_MIN)
        return INT_MIN;
    if (value >= (double)INT_MAX)
        return INT_MAX;
    return (int)value;
}
