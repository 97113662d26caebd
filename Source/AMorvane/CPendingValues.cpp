/*
 * Packs each parameter's newest value and its flags into one atomic word for the taker.
 */
#include "CPendingValues.h"

void CPendingValues::reset(int count)
{
    m_nCount = count < 0 ? 0 : (count < kCapacity ? count : kCapacity);
    for (auto &slot : m_Slots)
        slot.store(0, std::memory_order_relaxed);
    m_bAny.store(false);
}

// A tick asked for stays asked for when a newer value without one replaces it.
void CPendingValues::post(int index, int value, bool tick)
{
    if (!fits(index))
        return;
    uint32_t slot = ((uint32_t)value & kValueMask) | kPosted | (tick ? kTicks : 0);
    uint32_t previous = m_Slots[index].exchange(slot);
    // If a take empties the slot in between, the tick bit stands alone and the next take reports
    // it without storing a value.
    if ((previous & kTicks) && !tick)
        m_Slots[index].fetch_or(kTicks);
    // Raised last, so a take that cleared it earlier cannot strand this value.
    m_bAny.store(true);
}

bool CPendingValues::peek(int index, int &value) const
{
    if (!fits(index))
        return false;
    uint32_t slot = m_Slots[index].load();
    if (!(slot & kPosted))
        return false;
    value = (int)(slot & kValueMask);
    return true;
}
