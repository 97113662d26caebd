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
static_assert(sizeof(VstMidiSysexEvent) == 32, "sysex event record");
