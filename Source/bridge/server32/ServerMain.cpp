// QuarnelBridge32.exe NAME PLUGIN: serves the 64-bit plug-in that made the shared objects
// called NAME with the 32-bit plug-in PLUGIN. Exit codes: 0 closed, 2 bad arguments or shared
// objects, 3 the plug-in's process ended.
#include "CBridgeServer.h"

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 3)
        return 2;
    // A machine's fault is this process's end, not a dialog no one sees.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    static CBridgeServer server;
    const bool attached = server.attach(arguments[1], arguments[2]);
    LocalFree(arguments);
    return attached ? server.run() : 2;
}
