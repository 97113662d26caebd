/*
 * Moves whole files between disk and memory, opening them through openFile and reporting failure
 * as a false result with a message naming the path.
 */
#include "FileBytes.h"

#include "WideText.h"

#include <cstdio>

bool readFileBytes(const std::string &path, size_t maxBytes, std::vector<uint8_t> &bytes, std::string &error)
{
    bytes.clear();
    FILE *stream = openFile(path, "rb");
    if (!stream)
    {
        error = "cannot open " + path;
        return false;
    }
    // Read in pieces, so that a file that grows or lies about its size still stops at the limit.
    uint8_t piece[65536];
    size_t got;
    // May overshoot by up to one piece: with a limit of 100000, two full pieces make 131072 bytes
    // and the loop ends.
    while (bytes.size() <= maxBytes && (got = std::fread(piece, 1, sizeof(piece), stream)) > 0)
        bytes.insert(bytes.end(), piece, piece + got);
    bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed)
        error = "cannot read " + path;
    else if (bytes.size() > maxBytes)
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    // Nothing here clears error first, so it must come in empty.
    return error.empty();
}

bool writeTextFile(const std::string &path, const std::string &text, std::string &error)
{
    FILE *stream = openFile(path, "wb");
    bool written = stream && std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // fclose stands before written so that the stream is closed even after a short write; it also
    // flushes, which can fail.
    written = stream && std::fclose(stream) == 0 && written;
    if (!written)
        error = "cannot write " + path;
    return written;
}
