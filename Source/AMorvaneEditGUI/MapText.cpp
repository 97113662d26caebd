/*
 * Turns one input-mapping entry into the short text for a parameter row; on false the buffer is
 * left unwritten, and the editor keeps the row's present text.
 */
#include "MapText.h"

#include "MachineInterface.h"
#include "NoteNames.h"

#include <cstdio>

namespace
{
void formatNoteName(int note, char *text, size_t size)
{
    // The remainder keeps the note's sign, so adding 12 keeps the index in 0 to 11: -3 gives 9.
    int semitone = ((note % 12) + 12) % 12;
    // The table entry is itself the format string, and the octave its argument: note 61 uses entry
    // 1 with 5.
    std::snprintf(text, size, g_szNoteNames[semitone], note / 12);
}
} // namespace

bool formatMapText(int type, const InputMapEntry &entry, char *text, size_t size)
{
    if (!text || size == 0)
        return false;
    // A note parameter takes every note of its channel, so only the channel counts.
    if (type == pt_note)
    {
        if (entry.nChannel == -1)
            std::snprintf(text, size, "-");
        else
            std::snprintf(text, size, "Channel %d", entry.nChannel + 1);
        return true;
    }
    if (type != pt_switch && type != pt_byte && type != pt_word)
        return false;
    // These types need both channel and note, so -1 in either shows as unmapped.
    if (entry.nChannel == -1 || entry.nNote == -1)
    {
        std::snprintf(text, size, "-");
        return true;
    }
    char note[16];
    formatNoteName(entry.nNote, note, sizeof(note));
    std::snprintf(text, size, "Ch %d/Note %s", entry.nChannel + 1, note);
    return true;
}
