// The library's exports: the VST entry (also exported as main) and the module entry.
#include "AMRVEditor.h"
#include "AMorvaneEdit.h"

extern "C" AEffect *VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster)
{
    return createPluginInstance(audioMaster);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    AMRVEditor::SetModuleInstance(hInstance);
    return TRUE;
}
