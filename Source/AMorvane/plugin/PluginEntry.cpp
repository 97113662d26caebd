#include "AMorvaneEdit.h"

#include <new>

AEffect *createPluginInstance(audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    AMorvaneEdit *plugin = new (std::nothrow) AMorvaneEdit(audioMaster);
    if (!plugin)
        return nullptr;
    // Once an editor could not be made, the process is out of memory for good.
    if (g_bOutOfMemory)
    {
        delete plugin;
        return nullptr;
    }
    return plugin->getAeffect();
}
