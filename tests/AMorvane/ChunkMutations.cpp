/*
 * Makes damaged chunks from valid ones and hands them to the visitor one at a time. As soon as the
 * visitor answers false, the running family stops and passes that false to its caller. The fixed
 * families depend on their input alone. The others draw from the shared generator m_random, so a
 * seed repeats a run only if the families are called in the same order with the same input. The
 * byte count handed over matches the bytes except in hostileByteCounts.
 */
#include "ChunkMutations.h"

#include "ChunkBytes.h"

#include <climits>

namespace
{
// Six 32-bit words; the name follows directly behind them.
constexpr size_t kHeaderBytes = 24;

// Sizes that break arithmetic that is not careful: signs, the top of the range, overflow
// when added to an offset.
const int32_t kExtremes[] = {0,          1,          -1,         -24,        INT_MIN,    INT_MIN + 1,
                             INT_MAX,    INT_MAX - 23, INT_MAX - 100, 0x40000000, 0x7FFFFFF0, 1 << 24,
                             65536,      4096,       1536,       1537,       255,        256};

// Values a single changed byte most often turns into trouble.
const uint8_t kTellingValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};

// Changes one byte in place and puts it back even when the visitor stops the run, so callers can
// reuse one buffer and each chunk differs from the valid one in a single byte. A value already
// there is skipped and counts as going on.
bool sendChanged(const char *family, std::vector<uint8_t> &chunk, size_t at, uint8_t value,
                 const FuzzVisitor &visit)
{
    uint8_t original = chunk[at];
    if (value == original)
        return true;
    chunk[at] = value;
    bool go = visit({family, chunk, (int32_t)chunk.size()});
    chunk[at] = original;
    return go;
}
} // namespace

bool ChunkMutations::truncations(const std::vector<uint8_t> &valid, const FuzzVisitor &visit)
{
    for (size_t length = 0; length < valid.size(); ++length)
        if (!visit({"truncation", std::vector<uint8_t>(valid.begin(), valid.begin() + length), (int32_t)length}))
            return false;
    return true;
}

bool ChunkMutations::byteChanges(const std::vector<uint8_t> &valid, size_t nameEnd, const FuzzVisitor &visit)
{
    std::vector<uint8_t> chunk = valid;
    for (size_t at = 0; at < chunk.size(); ++at)
    {
        // The header and the name get all 255 other values. Elsewhere a short run sends the
        // telling values and two flips: 0x41 also becomes 0x40 and 0xC1.
        if (m_bEveryValue || at < nameEnd)
        {
            for (int value = 0; value < 256; ++value)
                if (!sendChanged("byte change", chunk, at, (uint8_t)value, visit))
                    return false;
            continue;
        }
        for (uint8_t value : kTellingValues)
            if (!sendChanged("byte change", chunk, at, value, visit))
                return false;
        if (!sendChanged("byte change", chunk, at, (uint8_t)(chunk[at] ^ 0x01), visit) ||
            !sendChanged("byte change", chunk, at, (uint8_t)(chunk[at] ^ 0x80), visit))
            return false;
    }
    return true;
}

bool ChunkMutations::extremeSizes(const std::vector<uint8_t> &valid, const FuzzVisitor &visit)
{
    std::vector<int32_t> values(std::begin(kExtremes), std::end(kExtremes));
    // Sizes that are nearly right: the whole chunk, one byte more, and what remains behind the
    // header.
    values.push_back((int32_t)valid.size());
    values.push_back((int32_t)valid.size() + 1);
    values.push_back((int32_t)valid.size() - (int32_t)kHeaderBytes);
    for (int32_t value : values)
    {
        for (size_t word = 1; word < 6; ++word)
        {
            std::vector<uint8_t> chunk = valid;
            putWord(chunk, 4 * word, value);
            if (!visit({"extreme size", chunk, (int32_t)chunk.size()}))
                return false;
        }
        std::vector<uint8_t> chunk = valid;
        // Word 1 holds the name's length in the chunks built below. It stays valid here, so a
        // reader that checks the name first still gets to the other sizes.
        for (size_t word = 2; word < 6; ++word)
            putWord(chunk, 4 * word, value);
        if (!visit({"extreme sizes", chunk, (int32_t)chunk.size()}))
            return false;
    }
    return true;
}

bool ChunkMutations::dataAreaChanges(const std::vector<uint8_t> &valid, size_t area, const FuzzVisitor &visit)
{
    // The area opens with five words, 20 bytes. A chunk without room for them has nothing to
    // change, and true lets the run go on.
    if (area + 20 > valid.size())
        return true;
    const int32_t rest = (int32_t)(valid.size() - area);
    const int32_t dataSize = rest - 20;
    std::vector<int32_t> values(std::begin(kExtremes), std::end(kExtremes));
    // With 100 bytes from the area to the chunk's end, rest is 100 and dataSize 80. The list then
    // holds 100, 88 and 80 and their neighbours 79, 81 and 89.
    for (int32_t near : {rest, rest - 12, rest - 20, dataSize - 1, dataSize + 1, dataSize + 8, dataSize + 9, 7, 8, 9, 2})
        values.push_back(near);
    for (int32_t value : values)
        for (size_t word = 0; word < 5; ++word)
        {
            std::vector<uint8_t> chunk = valid;
            putWord(chunk, area + 4 * word, value);
            if (!visit({"data area word", chunk, (int32_t)chunk.size()}))
                return false;
        }
    // Sizes that agree with each other, so only the chunk's end can refuse them.
    for (int32_t claimed : {dataSize + 1, dataSize + 4096, INT_MAX - 8, INT_MAX, 0})
    {
        std::vector<uint8_t> chunk = valid;
        // Word 2 counts 8 bytes more than word 4. The sum is unsigned because INT_MAX + 8 would
        // overflow a signed int; here it wraps to -2147483641.
        putWord(chunk, area + 8, (int32_t)((uint32_t)claimed + 8u));
        putWord(chunk, area + 16, claimed);
        if (!visit({"data area sizes", chunk, (int32_t)chunk.size()}))
            return false;
    }
    std::vector<uint8_t> chunk = valid;
    for (size_t at = area; at < area + 8; ++at)
    {
        for (uint8_t value : kTellingValues)
            if (!sendChanged("data area head", chunk, at, value, visit))
                return false;
        // Flipping 0x20 changes the case of an ASCII letter, so 'A' becomes 'a'.
        if (!sendChanged("data area head", chunk, at, (uint8_t)(chunk[at] ^ 0x20), visit))
            return false;
    }
    const long long dataChanges = m_bEveryValue ? 4096 : 256;
    // The test of dataSize also keeps the remainder below from dividing by zero. A draw that
    // equals the byte already there sends nothing.
    for (long long i = 0; i < dataChanges && dataSize > 0; ++i)
        if (!sendChanged("data area data", chunk, area + 20 + m_random() % dataSize, (uint8_t)m_random(), visit))
            return false;
    // The size words stay as they were, so the 100 extra bytes belong to no area.
    std::vector<uint8_t> longer = valid;
    for (int i = 0; i < 100; ++i)
        longer.push_back((uint8_t)m_random());
    return visit({"data area followed", longer, (int32_t)longer.size()});
}

bool ChunkMutations::hostileByteCounts(const std::vector<uint8_t> &valid, const FuzzVisitor &visit)
{
    for (int32_t count : {0, -1, -24, INT_MIN})
        if (!visit({"byte count", valid, count}))
            return false;
    return true;
}

bool ChunkMutations::hostileNames(const std::vector<std::string> &names, const FuzzVisitor &visit)
{
    for (const std::string &name : names)
    {
        // Counts the terminator. For "abc" exact declares 4, unterminated declares 3 and ends at
        // the 'c', longer declares 5, and cut declares 2, which ends inside the name.
        int32_t length = (int32_t)name.size() + 1;
        std::vector<uint8_t> exact = chunkOf(name, {12, length, 0, 0, 0, 0}, {});
        std::vector<uint8_t> unterminated = words({12, length - 1, 0, 0, 0, 0});
        unterminated.insert(unterminated.end(), name.begin(), name.end());
        std::vector<uint8_t> longer = chunkOf(name, {12, length + 1, 1, 0, 0, 0}, {0});
        std::vector<uint8_t> cut = chunkOf(name, {12, length / 2, 0, 0, 0, 0}, {});
        for (const std::vector<uint8_t> *chunk : {&exact, &unterminated, &longer, &cut})
            if (!visit({"name", *chunk, (int32_t)chunk->size()}))
                return false;
    }
    return true;
}

bool ChunkMutations::randomBytes(long long count, size_t maxSize, const FuzzVisitor &visit)
{
    // Starts at 1, as truncations already sends the empty chunk; maxSize must therefore be at
    // least 1.
    std::uniform_int_distribution<size_t> sizes(1, maxSize);
    for (long long i = 0; i < count; ++i)
    {
        std::vector<uint8_t> chunk(sizes(m_random));
        for (uint8_t &byte : chunk)
            byte = (uint8_t)m_random();
        if (!visit({"random bytes", chunk, (int32_t)chunk.size()}))
            return false;
    }
    return true;
}

// Mostly sizes near the real ones, sometimes extreme or negative.
int32_t ChunkMutations::randomSize()
{
    // Two of the four remainders reach the default, so about half the sizes lie from 0 to 4199.
    switch (m_random() % 4)
    {
    case 0:
        return kExtremes[m_random() % (sizeof(kExtremes) / sizeof(kExtremes[0]))];
    case 1:
        return (int32_t)m_random();
    default:
        return (int32_t)(m_random() % 4200);
    }
}

bool ChunkMutations::randomHeaders(long long count, const std::vector<std::string> &names, const FuzzVisitor &visit)
{
    for (long long i = 0; i < count; ++i)
    {
        // The list must not be empty, or the remainder divides by zero.
        const std::string &name = names[m_random() % names.size()];
        std::vector<uint8_t> chunk =
            chunkOf(name, {(int32_t)m_random(), (int32_t)name.size() + 1, randomSize(), randomSize(), randomSize(),
                           randomSize()},
                    {});
        chunk.resize(chunk.size() + m_random() % 4200);
        // Starts behind the name's terminator, so the name stays readable: for 8 letters at byte
        // 33.
        for (size_t at = kHeaderBytes + name.size() + 1; at < chunk.size(); ++at)
            chunk[at] = (uint8_t)m_random();
        if (!visit({"random header", chunk, (int32_t)chunk.size()}))
            return false;
    }
    return true;
}
