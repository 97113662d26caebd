// What our host may ask the plug-ins through effVendorSpecific beyond the VST 2 opcodes.
#pragma once

// index: this; value: the buffer's size; ptr: a buffer for the text of the last fault of the
// instance's machine (which call, what, where). Answers 1 with the text, 0 when none faulted.
constexpr int kVendorFaultTextRequest = 0x51466C74;  // 'QFlt'
