// Reads a whole file into memory, refusing one larger than a limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool readFileBytes(const std::string &path, size_t maxBytes, std::vector<uint8_t> &bytes, std::string &error);

bool writeTextFile(const std::string &path, const std::string &text, std::string &error);
