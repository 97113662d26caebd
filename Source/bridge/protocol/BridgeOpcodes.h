// How each dispatcher call and each host callback crosses between the processes: what its
// pointer carries, and how much of it. Both sides read the same table.
#pragma once

#include "AEffect.h"

#include <cstdint>

enum class OpcodeKind
{
    kPlain,        // no pointer
    kTextOut,      // the plug-in writes a text of at most textBytes (terminator included)
    kTextIn,       // the host hands a text
    kRectOut,      // effEditGetRect: the plug-in hands a pointer to its rectangle
    kWindow,       // effEditOpen: the host's window
    kChunkOut,     // effGetChunk
    kChunkIn,      // effSetChunk
    kEvents,       // effProcessEvents: travels with the next block
    kPinOut,       // a VstPinProperties record
    kClose,        // effClose: ends the server too
    kUnsupported,  // a pointer of unknown meaning: not passed on
};

struct OpcodeRule
{
    OpcodeKind kind;
    uint32_t textBytes;
};

// Unknown opcodes without a pointer go across as they are; with one they are answered 0.
OpcodeRule ruleForOpcode(VstInt32 opcode, bool hasPointer);

enum class CallbackKind
{
    kPlain,        // no pointer: index, value and opt say it all
    kTimeOut,      // audioMasterGetTime: the host's record comes back
    kTextOut,      // the host writes a text of at most 64 bytes
    kTextIn,       // audioMasterCanDo
    kDirectoryOut, // audioMasterGetDirectory: the host hands back a text of its own
    kUnsupported,  // answered 0 by the server
};

CallbackKind kindOfCallback(VstInt32 opcode);
// Callbacks that need no answer and may wait for the host's next editor idle call when the
// plug-in makes them outside any call of the host's.
bool isQueueableCallback(VstInt32 opcode);

// The text a host writes for the vendor and product questions, terminator included.
constexpr uint32_t kHostTextBytes = 64;
