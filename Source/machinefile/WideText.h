// Our host and the bridge's server keep every text as UTF-8 and talk to Windows in UTF-16, so that
// paths outside the ANSI code page reach the file system as the user typed them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

std::wstring widen(const std::string &utf8);
std::string narrow(const wchar_t *utf16);

// The program's arguments as Windows gave them, in UTF-8; the C runtime's argv holds them in
// the ANSI code page, where other characters are lost.
std::vector<std::string> commandLineArguments();

// The text in the ANSI code page, for the programs that read it so; false when a character of
// it has no place there.
bool toAnsi(const std::string &utf8, std::string &ansi);

// fopen for a UTF-8 path.
FILE *openFile(const std::string &path, const char *mode);
