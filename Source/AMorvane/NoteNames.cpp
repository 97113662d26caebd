/*
 * Holds the display texts; natural notes carry a space so octaves align.
 */
#include "NoteNames.h"

const char g_szNoteNames[12][8] = {"C %d", "C#%d", "D %d", "D#%d", "E %d", "F %d",
                                   "F#%d", "G %d", "G#%d", "A %d", "A#%d", "B %d"};
const char g_szNoneText[] = "-";
