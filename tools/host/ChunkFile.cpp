#include "ChunkFile.h"

#include "FileBytes.h"

#include <cstdio>

namespace
{
// Far more than any machine's state; a larger file is not a chunk of ours.
constexpr size_t kMaxChunkBytes = 16u << 20;
} // namespace

bool saveChunkFile(CVstHost &host, const std::string &path, std::string &error)
{
    void *data = nullptr;
    VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data)
    {
        error = "the plug-in has no state to save (no machine running)";
        return false;
    }
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    bool written = std::fwrite(data, 1, (size_t)size, file) == (size_t)size;
    written = std::fclose(file) == 0 && written;
    if (!written)
        error = "cannot write " + path;
    return written;
}

bool restoreChunkFile(CVstHost &host, const std::string &path, std::string &error)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, kMaxChunkBytes, bytes, error))
        return false;
    if (bytes.empty())
    {
        error = path + " is empty";
        return false;
    }
    host.dispatch(effSetChunk, 0, (VstIntPtr)bytes.size(), bytes.data());
    return true;
}
