// Which DLL a module needs that Windows cannot find for it, read from the module's own import
// table: what "error 126" leaves unsaid. Our host and the bridge's 32-bit server both say it.
#pragma once

#include "PeFile.h"

#include <string>

// The folder part of a path; "." for a bare file name.
std::string folderOf(const std::string &path);

// The module's headers and import table, from a file read up to a bounded size; true once its
// file header was read (its processor is known), whatever follows it.
bool readModuleFacts(const std::string &modulePath, PeFacts &facts, std::vector<uint8_t> &bytes);

// The first DLL the module imports that is neither loaded in this process already, nor beside
// the module, nor on this process's DLL search path; empty when each one is there, or the file
// cannot be read.
std::string firstMissingImport(const std::string &modulePath);
