/*
 * Clears values and stamps; ticks restart at 1, so no slot reads as changed.
 */
#include "CParameterValues.h"

void CParameterValues::Reset(int count)
{
    m_nCount = count < 0 ? 0 : count > kCapacity ? kCapacity : count;
    for (int i = 0; i < kCapacity; ++i)
    {
        m_Values[i] = 0;
        m_Written[i] = 0;
    }
    m_nTicks = 1;
}
