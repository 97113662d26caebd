// The plug-in's editor in a top-level window of the host's own, driven as a user would drive it:
// pick a machine in the list, press Load or another button of the command bar.
#pragma once

#include "VstHost.h"

#include <windows.h>

#include <string>
#include <vector>

class CEditorWindow
{
public:
    // The editor's controls, as the plug-in numbers them.
    static const int kLoadId = 100;
    static const int kMachineListId = 101;
    static const int kAboutId = 102;
    static const int kAttributesId = 103;
    static const int kCommandsId = 104;
    static const int kResetId = 105;
    static const int kVoicesId = 106;
    static const int kFirstSliderId = 200;
    static const int kFirstValueId = 300;

    explicit CEditorWindow(CVstHost &host);
    ~CEditorWindow();
    CEditorWindow(const CEditorWindow &) = delete;
    CEditorWindow &operator=(const CEditorWindow &) = delete;

    // A window sized by effEditGetRect, then effEditOpen with its handle.
    bool open(std::string &error);
    // effEditClose, then the window goes.
    void close();
    bool isOpen() const { return m_hFrame != nullptr; }

    HWND frame() const { return m_hFrame; }
    // The plug-in's own window inside the frame.
    HWND editor() const;
    // The window whose children are the plug-in's editor: the frame, or one kept over it.
    HWND holder() const;
    // The first window below the frame with this control id and window class.
    HWND control(int id, const char *className) const;

    // Runs the messages waiting for the host's thread and gives the editor its idle call.
    void pump();

    std::vector<std::string> machineNames() const;
    bool selectMachine(const std::string &fileName, std::string &error);
    // A click on an enabled button of the command bar, as its parent sees it.
    bool pressButton(int id, std::string &error);
    bool loadMachine(const std::string &fileName, std::string &error);
    // Drags the slider of a parameter's row to a position within its range and lets go.
    bool moveSlider(int parameterIndex, int position, std::string &error);
    // A right click on a row's mapping field, which shares its id with the value text left of it.
    bool rightClickMapField(int parameterIndex, std::string &error);
    // The text a row shows for the parameter's value; empty when there is no such row.
    std::string valueText(int parameterIndex) const;

private:
    // Of the two static controls of a row that share an id: the mapping field on the right, or
    // the value text on the left.
    HWND rowStatic(int parameterIndex, bool mapField) const;
    static LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static bool registerFrameClass();

    CVstHost &m_host;
    HWND m_hFrame = nullptr;
};
