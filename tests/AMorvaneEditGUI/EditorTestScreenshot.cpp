// Pictures of the editor for people to look at, beside the build's programs.
#include "EditorTestSupport.h"

#include "DialogScript.h"
#include "ScreenCapture.h"
#include "TestPaths.h"

namespace
{
// The instrument's and the effect's test programs write beside each other.
std::string screenshotPath(const char *name)
{
    std::string folder = binaryFolder() + "\\..\\screenshots";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + (kInstrument ? "instrument-" : "effect-") + name + ".bmp";
}
} // namespace

// Captured from the display once the window's thread has painted it.
void writeScreenshot(HWND window, const char *name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    pumpMessages();
    RECT client = {};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&client), 2);
    captureScreenRect(client, screenshotPath(name));
}

void writeDialogScreenshot(HWND dialog, const char *name)
{
    bool painted = runOnThreadOf(dialog, [&] {
        RedrawWindow(dialog, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    });
    RECT frame = {};
    GetWindowRect(dialog, &frame);
    if (painted)
        captureScreenRect(frame, screenshotPath(name));
}
