// Pictures of the editor for people to look at, beside the build's programs.
#include "EditorTestSupport.h"

#include "DialogScript.h"
#include "ScreenCapture.h"
#include "TestPaths.h"

namespace
{
std::string screenshotFolder()
{
    std::string folder = binaryFolder() + "\\..\\screenshots";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}
} // namespace

// Captured from the display once the window's thread has painted it.
bool writeScreenshot(HWND window, const char *name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    pumpMessages();
    RECT client = {};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&client), 2);
    return captureScreenRect(client, screenshotFolder() + "\\" + name + ".bmp");
}

bool writeDialogScreenshot(HWND dialog, const char *name)
{
    bool painted = runOnThreadOf(dialog, [&] {
        RedrawWindow(dialog, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    });
    RECT frame = {};
    GetWindowRect(dialog, &frame);
    return painted && captureScreenRect(frame, screenshotFolder() + "\\" + name + ".bmp");
}
