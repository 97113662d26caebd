// What the machine boundary's handler notes of a contained fault: plain stores, on whichever
// thread it happened.
#pragma once

#include <cstdint>

struct MachineFaultRecord
{
    uint32_t nCode = 0;
    uint32_t nAddress = 0;
};
