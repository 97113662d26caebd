// The 64-bit library's exports: the VST entry, also exported as main.
#include "CBridgePlugin.h"

extern "C" AEffect *VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster)
{
    return CBridgePlugin::create(audioMaster);
}
