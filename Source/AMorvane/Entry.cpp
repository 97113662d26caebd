// The library's exports: the VST entry (also exported as main) and the module entry.
#include "AMorvane.h"

extern "C" AEffect *VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster)
{
    return createPluginInstance(audioMaster);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    g_hInstance = hInstance;
    return TRUE;
}
