// Reads numbers out of a byte range without ever reading past its end: every read says whether
// the bytes were there.
#pragma once

#include <cstddef>
#include <cstdint>

class CByteReader
{
public:
    CByteReader(const uint8_t *data, size_t size) : m_pData(data), m_size(size) {}

    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_size - m_offset; }

    bool u8(uint8_t &value)
    {
        if (remaining() < 1)
            return false;
        value = m_pData[m_offset++];
        return true;
    }

    bool bigEndian(size_t bytes, uint32_t &value) { return number(bytes, true, value); }
    bool littleEndian(size_t bytes, uint32_t &value) { return number(bytes, false, value); }

    // A MIDI file's variable-length quantity: seven bits a byte, at most four bytes.
    bool variableLength(uint32_t &value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            uint8_t byte;
            if (!u8(byte))
                return false;
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }

    // Points at the next bytes and steps over them.
    bool take(size_t bytes, const uint8_t *&start)
    {
        if (remaining() < bytes)
            return false;
        start = m_pData + m_offset;
        m_offset += bytes;
        return true;
    }

    bool skip(size_t bytes)
    {
        const uint8_t *ignored;
        return take(bytes, ignored);
    }

private:
    bool number(size_t bytes, bool bigEndianOrder, uint32_t &value)
    {
        const uint8_t *start;
        if (bytes > 4 || !take(bytes, start))
            return false;
        value = 0;
        for (size_t i = 0; i < bytes; ++i)
        {
            size_t index = bigEndianOrder ? i : bytes - 1 - i;
            value = (value << 8) | start[index];
        }
        return true;
    }

    const uint8_t *m_pData;
    size_t m_size;
    size_t m_offset = 0;
};
