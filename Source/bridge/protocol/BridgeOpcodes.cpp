#include "BridgeOpcodes.h"

namespace
{
// Texts the 32-bit plug-in writes: parameter and program texts of 24 characters and their
// terminator, names of the VST sizes.
constexpr uint32_t kParameterTextBytes = 25;
}

OpcodeRule ruleForOpcode(VstInt32 opcode, bool hasPointer)
{
    switch (opcode)
    {
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetProgramNameIndexed:
        return {OpcodeKind::kTextOut, kParameterTextBytes};
    case effGetEffectName:
        return {OpcodeKind::kTextOut, kVstMaxEffectNameLen};
    case effGetVendorString:
        return {OpcodeKind::kTextOut, kVstMaxVendorStrLen};
    case effGetProductString:
        return {OpcodeKind::kTextOut, kVstMaxProductStrLen};
    case effSetProgramName:
    case effString2Parameter:
    case effCanDo:
        return {OpcodeKind::kTextIn, 0};
    case effEditGetRect:
        return {OpcodeKind::kRectOut, 0};
    case effEditOpen:
        return {OpcodeKind::kWindow, 0};
    case effGetChunk:
        return {OpcodeKind::kChunkOut, 0};
    case effSetChunk:
        return {OpcodeKind::kChunkIn, 0};
    case effProcessEvents:
        return {OpcodeKind::kEvents, 0};
    case effGetInputProperties:
    case effGetOutputProperties:
        return {OpcodeKind::kPinOut, sizeof(VstPinProperties)};
    case effClose:
        return {OpcodeKind::kClose, 0};
    // Their pointer, if any, is not the plug-in's to read.
    case effVendorSpecific:
    case effEditIdle:
    case effEditClose:
        return {OpcodeKind::kPlain, 0};
    }
    return {hasPointer ? OpcodeKind::kUnsupported : OpcodeKind::kPlain, 0};
}

CallbackKind kindOfCallback(VstInt32 opcode)
{
    switch (opcode)
    {
    case audioMasterGetTime:
        return CallbackKind::kTimeOut;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        return CallbackKind::kTextOut;
    case audioMasterCanDo:
        return CallbackKind::kTextIn;
    case audioMasterGetDirectory:
        return CallbackKind::kDirectoryOut;
    case audioMasterAutomate:
    case audioMasterVersion:
    case audioMasterCurrentId:
    case audioMasterIdle:
    case audioMasterWantMidi:
    case audioMasterIOChanged:
    case audioMasterNeedIdle:
    case audioMasterSizeWindow:
    case audioMasterGetSampleRate:
    case audioMasterGetBlockSize:
    case audioMasterGetInputLatency:
    case audioMasterGetOutputLatency:
    case audioMasterGetCurrentProcessLevel:
    case audioMasterGetAutomationState:
    case audioMasterGetVendorVersion:
    case audioMasterGetLanguage:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return CallbackKind::kPlain;
    // The plug-in's questions to the host's vendor carry no pointer it reads (the tick query).
    case audioMasterVendorSpecific:
        return CallbackKind::kPlain;
    }
    return CallbackKind::kUnsupported;
}

bool isQueueableCallback(VstInt32 opcode)
{
    switch (opcode)
    {
    case audioMasterAutomate:
    case audioMasterIdle:
    case audioMasterWantMidi:
    case audioMasterIOChanged:
    case audioMasterNeedIdle:
    case audioMasterSizeWindow:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return true;
    }
    return false;
}
