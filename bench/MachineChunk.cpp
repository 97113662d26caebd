#include "MachineChunk.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr int32_t kChunkTag = 12;
constexpr int kMapEntries = 128;
constexpr int kEntryBytes = 12;
// No event of the benchmark plays this note.
constexpr int32_t kQuietNote = 127;

void appendWord(std::vector<unsigned char> &bytes, int32_t word)
{
    unsigned char raw[4];
    std::memcpy(raw, &word, sizeof(raw));
    bytes.insert(bytes.end(), raw, raw + 4);
}
} // namespace

std::vector<unsigned char> machineChunk(const char *machineDll, int mapped, int voices)
{
    std::vector<unsigned char> chunk;
    int32_t nameLength = (int32_t)std::strlen(machineDll) + 1;
    const int32_t header[] = {kChunkTag, nameLength, 0, 0, 0, kMapEntries * kEntryBytes};
    for (int32_t word : header)
        appendWord(chunk, word);
    chunk.insert(chunk.end(), machineDll, machineDll + nameLength);
    for (int i = 0; i < kMapEntries; ++i)
    {
        appendWord(chunk, i < mapped ? 0 : -1);
        appendWord(chunk, i < mapped ? kQuietNote : -1);
        appendWord(chunk, 0);
    }
    if (voices > 1)
    {
        // Tag, version, the size of what follows, the voices, no data of the machine's own.
        const int32_t trailing[] = {0x54414451, 1, 8, voices, 0};
        for (int32_t word : trailing)
            appendWord(chunk, word);
    }
    return chunk;
}
