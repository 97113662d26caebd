// The values the plug-in gave its machine's parameters, kept apart from the machine's own
// blocks. A regular tick shows the machine no-value in every slot nothing was written to since
// its last tick, for the length of that Tick; hosts, the editor and saved projects keep reading
// the values themselves here meanwhile. Each value also remembers the tick it was written
// after. Written by the machine lock's holder (or while no machine runs); read by any thread.
#pragma once

#include <cstdint>

class CParameterValues
{
public:
    // Parameters beyond this many are read from the machine's blocks and keep their values
    // through regular ticks.
    static constexpr int kCapacity = 1024;

    // For a machine of `count` parameters, before its values are first stored.
    void Reset(int count);
    bool Holds(int index) const { return index >= 0 && index < m_nCount; }
    int Count() const { return m_nCount; }

    void Store(int index, int value)
    {
        m_Values[index] = (uint16_t)value;
        m_Written[index] = m_nTicks;
    }
    int Value(int index) const { return m_Values[index]; }
    // Written since the machine's last tick.
    bool Changed(int index) const { return m_Written[index] == m_nTicks; }
    // The machine was ticked: every value so far has reached it.
    void Ticked() { ++m_nTicks; }

private:
    uint16_t m_Values[kCapacity] = {};
    uint32_t m_Written[kCapacity] = {};
    uint32_t m_nTicks = 1;
    int m_nCount = 0;
};
