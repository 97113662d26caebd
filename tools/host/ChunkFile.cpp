/*
 * Carries a plug-in's bank chunk to a file and back. Restoring first checks that the bytes name a
 * machine, then hands them over and asks the plug-in which machine runs. Each failure returns
 * false with a reason in the error string.
 */
#include "ChunkFile.h"

#include "FileBytes.h"
#include "RestoreCheck.h"
#include "WideText.h"

#include <cstdio>

namespace
{
// The plug-ins keep at most 16 MiB of a machine's own data; the parameter areas and the name add
// far less than the other mebibyte. A larger file is not a chunk of ours.
constexpr size_t kMaxChunkBytes = 17u << 20;
} // namespace

bool saveChunkFile(CVstHost &host, const std::string &path, std::string &error)
{
    void *data = nullptr;
    // The plug-in points data at memory it owns, so the bytes are written out at once and not
    // freed here.
    VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data)
    {
        error = "the plug-in has no state to save (no machine running)";
        return false;
    }
    FILE *file = openFile(path, "wb");
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    bool written = std::fwrite(data, 1, (size_t)size, file) == (size_t)size;
    // The file is closed even after a short write, and a failed close counts too, since buffered
    // bytes may reach the disk only then.
    written = std::fclose(file) == 0 && written;
    if (!written)
        error = "cannot write " + path;
    return written;
}

bool readChunkFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &error)
{
    if (!readFileBytes(path, kMaxChunkBytes, bytes, error))
        return false;
    std::string machine;
    if (bytes.empty())
        error = path + " is empty";
    else if (!chunkMachineName(bytes.data(), bytes.size(), machine))
        error = path + " is no state saved by these plug-ins: it names no machine";
    // Success is judged by the error text, so the caller must pass in an empty string.
    return error.empty();
}

bool restoreChunk(CVstHost &host, const std::vector<uint8_t> &bytes, std::string &error)
{
    std::string wanted, running;
    chunkMachineName(bytes.data(), bytes.size(), wanted);
    // The call takes a writable pointer, so the plug-in gets a copy and the caller's bytes stay as
    // they were.
    std::vector<uint8_t> copy(bytes);
    host.dispatch(effSetChunk, 0, (VstIntPtr)copy.size(), copy.data());
    const bool runs = runningMachine(host, running);
    if (runs && running == wanted)
        return true;
    error = "the plug-in did not bring back the machine " + wanted + " from the state: " +
            (runs ? "it runs " + running + " instead" : std::string("it runs no machine"));
    return false;
}

bool restoreChunkFile(CVstHost &host, const std::string &path, std::string &error)
{
    std::vector<uint8_t> bytes;
    return readChunkFile(path, bytes, error) && restoreChunk(host, bytes, error);
}
