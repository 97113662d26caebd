// A machine's Commands text: one command per line, separated by "\n". The last line is what
// follows the last separator, so a text ending in "\n" ends with an empty command.
#pragma once

// Copies the line starting at pszText into pszLine (nSize bytes, cut to fit, always
// terminated) and answers where the next line starts, or null after the last one.
const char *NextCommandLine(const char *pszText, char *pszLine, int nSize);
