#include "CommonControls.h"

#include <commctrl.h>

namespace
{
using InitCommonControlsExFn = BOOL(WINAPI *)(const INITCOMMONCONTROLSEX *);
} // namespace

bool RegisterCommonControls(DWORD classes)
{
    HMODULE library = LoadLibraryA("comctl32.dll");
    if (!library)
        return false;
    // The library stays loaded: the classes it registers live in it.
    auto initialise = reinterpret_cast<InitCommonControlsExFn>(
        reinterpret_cast<void *>(GetProcAddress(library, "InitCommonControlsEx")));
    INITCOMMONCONTROLSEX wanted = {sizeof(wanted), classes};
    return initialise && initialise(&wanted);
}
