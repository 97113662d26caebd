// The system exclusive event record (type kVstSysExType), which Source/vst/AEffect.h does not
// declare: only the host sends it, for plug-ins to survive.
#pragma once

#include "AEffect.h"

struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char *sysexDump;
    VstIntPtr resvd2;
};
// Five words and three pointer-sized fields: 32 bytes for 32-bit plug-ins, 48 for 64-bit ones,
// where the pointers sit on 8-byte boundaries.
static_assert(sizeof(VstMidiSysexEvent) == (sizeof(void *) == 8 ? 48 : 32), "sysex event record");
