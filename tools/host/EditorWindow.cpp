// The host's top-level window around the plug-in's editor, and the user's actions in it.
#include "EditorWindow.h"

#include "HostBitness.h"

#include <climits>

namespace
{
const char kFrameClass[] = "QuarnelHostFrame";
// The number FrameProc looks for in WM_TIMER; open starts the timer under it and close stops it.
const UINT_PTR kIdleTimer = 1;
const UINT kIdleMilliseconds = 50;
// The longest list entry machineNames takes, in characters; longer ones are left out, which also
// bounds the buffer made for each.
const size_t kMaxNameLength = 260;

struct ControlSearch
{
    int id;
    const char *className;
    HWND found;
};

// EnumChildWindows also walks children of children, so a control nested in a panel is found too.
// FALSE ends the walk, which makes the first match the result; the class name is compared without
// regard to case.
BOOL CALLBACK matchControl(HWND window, LPARAM data)
{
    ControlSearch *search = reinterpret_cast<ControlSearch *>(data);
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    if (GetDlgCtrlID(window) != search->id || lstrcmpiA(className, search->className) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

// Always false, so that a caller can set the reason and leave in one return statement.
bool fail(std::string &error, const std::string &why)
{
    error = why;
    return false;
}

// What a click or a choice in the list tells the control's parent. BM_CLICK would go through the
// mouse capture and the button's place on screen; the editor acts on this notification alone.
void notifyParent(HWND control, int id, WORD code)
{
    // Sent, not posted: the parent has handled the notification by the time this returns, so the
    // callers' pump sees what it led to.
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}
} // namespace

CEditorWindow::CEditorWindow(CVstHost &host) : m_host(host)
{
}

CEditorWindow::~CEditorWindow()
{
    close();
}

// The class stays registered after a window is gone, so a second open finds it here and must not
// register it again, which would fail.
bool CEditorWindow::registerFrameClass()
{
    WNDCLASSA frameClass = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), kFrameClass, &frameClass))
        return true;
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A window class takes a system colour as its index plus one.
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frameClass.lpszClassName = kFrameClass;
    return RegisterClassA(&frameClass) != 0;
}

// The idle call comes from the frame's timer, so it runs whenever messages are pumped.
LRESULT CALLBACK CEditorWindow::FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null while the window is being created and again once close has cleared it; messages at
    // those times go to DefWindowProcA alone.
    CEditorWindow *window = reinterpret_cast<CEditorWindow *>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (window && message == WM_TIMER && wParam == kIdleTimer)
        window->m_host.dispatch(effEditIdle);
    if (window && message == WM_CLOSE)
    {
        // close destroys the frame itself, so the message ends here; DefWindowProcA would answer
        // it by destroying the window a second time.
        window->close();
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

bool CEditorWindow::open(std::string &error)
{
    if (isOpen())
        return true;
    AEffect *effect = m_host.effect();
    ERect *rect = nullptr;
    if (!effect || !(effect->flags & effFlagsHasEditor))
        return fail(error, "the plug-in has no editor");
    // The plug-in points rect at a record of its own. A size that is empty or inverted is refused
    // before any window is made.
    if (!m_host.dispatch(effEditGetRect, 0, 0, &rect) || !rect || rect->right <= rect->left ||
        rect->bottom <= rect->top)
        return fail(error, "the plug-in gave no editor size");
    RECT frame = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Grows the wanted client area by the borders and caption, which can make left and top
    // negative; the window's size is therefore the difference of the sides. With sides of -3 and
    // 403 the width is 406, around a client width of 400.
    AdjustWindowRect(&frame, style, FALSE);
    if (!registerFrameClass())
        return fail(error, "cannot register the host's window class");
    m_hFrame = CreateWindowA(kFrameClass, kHostName, style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                             frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!m_hFrame)
        return fail(error, "cannot create the host's window");
    // Stored before effEditOpen, so that messages the frame gets while the editor is being built
    // already reach this object.
    SetWindowLongPtrA(m_hFrame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Either sign is enough: a non-zero answer, or a child window that is there although the
    // answer was zero. Only when both are missing is the frame taken down again.
    if (!m_host.dispatch(effEditOpen, 0, 0, m_hFrame) && !editor())
    {
        close();
        return fail(error, "the plug-in did not open its editor");
    }
    // Shown without activation, so the window the user is working in keeps the focus.
    ShowWindow(m_hFrame, SW_SHOWNOACTIVATE);
    SetTimer(m_hFrame, kIdleTimer, kIdleMilliseconds, nullptr);
    pump();
    return true;
}

void CEditorWindow::close()
{
    if (!m_hFrame)
        return;
    // The member is cleared first: a close that comes in again while the plug-in shuts its editor,
    // through WM_CLOSE for instance, then returns at once, and isOpen is already false.
    HWND frame = m_hFrame;
    m_hFrame = nullptr;
    KillTimer(frame, kIdleTimer);
    m_host.dispatch(effEditClose);
    // Cut only after effEditClose, which needs the frame alive, and before DestroyWindow, so that
    // the messages of destruction no longer reach an object whose destructor may be running.
    SetWindowLongPtrA(frame, GWLP_USERDATA, 0);
    DestroyWindow(frame);
}

namespace
{
struct OwnedSearch
{
    HWND owner;
    HWND found;
};

BOOL CALLBACK matchOwned(HWND window, LPARAM context)
{
    OwnedSearch &search = *reinterpret_cast<OwnedSearch *>(context);
    // An owned window without children is passed over, since it cannot be the one that holds the
    // editor.
    if (GetWindow(window, GW_OWNER) != search.owner || !GetWindow(window, GW_CHILD))
        return TRUE;
    search.found = window;
    return FALSE;
}
} // namespace

// The frame, or the window of another process that a 64-bit plug-in's server keeps over the
// frame under Wine, which does not draw a child window of one process inside another's.
HWND CEditorWindow::holder() const
{
    if (!m_hFrame || GetWindow(m_hFrame, GW_CHILD))
        return m_hFrame;
    OwnedSearch search = {m_hFrame, nullptr};
    EnumWindows(matchOwned, reinterpret_cast<LPARAM>(&search));
    // With neither a child nor such a window the frame itself is the answer, so editor() gives
    // null; open relies on that to tell that nothing was opened.
    return search.found ? search.found : m_hFrame;
}

HWND CEditorWindow::editor() const
{
    return m_hFrame ? GetWindow(holder(), GW_CHILD) : nullptr;
}

HWND CEditorWindow::control(int id, const char *className) const
{
    ControlSearch search = {id, className, nullptr};
    if (m_hFrame)
        EnumChildWindows(holder(), matchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace
{
void dispatchWaitingMessages()
{
    MSG message;
    // A null window takes the messages of every window of this thread; the loop ends when the
    // queue is empty and never waits.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
} // namespace

// What the idle call posts (a message for the user, a rebuild) is handled before returning.
void CEditorWindow::pump()
{
    dispatchWaitingMessages();
    // One of the messages just handled may have been the WM_CLOSE that closed the editor.
    if (!isOpen())
        return;
    m_host.dispatch(effEditIdle);
    dispatchWaitingMessages();
}

std::vector<std::string> CEditorWindow::machineNames() const
{
    std::vector<std::string> names;
    HWND list = control(kMachineListId, "ComboBox");
    LRESULT count = list ? SendMessageA(list, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i)
    {
        LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, (WPARAM)i, 0);
        // CB_ERR is negative, so an entry that cannot be read is skipped like one that is too
        // long.
        if (length < 0 || (size_t)length > kMaxNameLength)
            continue;
        // CB_GETLBTEXT writes a terminating null after the text: the buffer has one character
        // more, which the resize takes off again.
        std::string name((size_t)length + 1, '\0');
        SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, reinterpret_cast<LPARAM>(&name[0]));
        name.resize((size_t)length);
        names.push_back(name);
    }
    return names;
}

bool CEditorWindow::selectMachine(const std::string &fileName, std::string &error)
{
    HWND list = control(kMachineListId, "ComboBox");
    if (!list)
        return fail(error, "the editor has no machine list");
    // Starting at -1 searches the whole list. The entry must match in full, though not in case.
    LRESULT index = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(fileName.c_str()));
    if (index == CB_ERR)
    {
        std::string known;
        for (const std::string &name : machineNames())
            known += (known.empty() ? "" : ", ") + name;
        return fail(error, "no machine " + fileName + " in the editor's list (it holds: " +
                               (known.empty() ? "nothing" : known) + ")");
    }
    // CB_SETCURSEL does not notify the parent, so the choice is announced separately.
    SendMessageA(list, CB_SETCURSEL, (WPARAM)index, 0);
    notifyParent(list, kMachineListId, CBN_SELCHANGE);
    pump();
    return true;
}

bool CEditorWindow::pressButton(int id, std::string &error)
{
    HWND button = control(id, "Button");
    if (!button)
        return fail(error, "the editor has no button " + std::to_string(id));
    // The notification goes straight to the parent, which would get it even for a disabled button;
    // a user could not press that one.
    if (!IsWindowEnabled(button))
        return fail(error, "the editor's button " + std::to_string(id) + " is disabled");
    notifyParent(button, id, BN_CLICKED);
    pump();
    return true;
}

bool CEditorWindow::loadMachine(const std::string &fileName, std::string &error)
{
    // True says that the entry was chosen and the button pressed, not that the machine runs; the
    // caller has to ask the plug-in for that.
    return selectMachine(fileName, error) && pressButton(kLoadId, error);
}

namespace
{
// The static control with the id farthest to one side; its place on screen, negated for the
// left side so that one comparison serves both.
struct SideSearch
{
    int id;
    bool rightmost;
    HWND found;
    LONG farthest;
};

BOOL CALLBACK matchStaticFarthestToSide(HWND window, LPARAM context)
{
    SideSearch *search = reinterpret_cast<SideSearch *>(context);
    char name[32] = {};
    GetClassNameA(window, name, sizeof(name));
    RECT rect = {};
    GetWindowRect(window, &rect);
    // For the left side, edges at 120 and 300 become -120 and -300, and the greater, -120, is the
    // control farther left.
    LONG side = search->rightmost ? rect.right : -rect.left;
    if (GetDlgCtrlID(window) == search->id && lstrcmpiA(name, "Static") == 0 && side > search->farthest)
    {
        search->found = window;
        search->farthest = side;
    }
    return TRUE;
}
} // namespace

HWND CEditorWindow::rowStatic(int parameterIndex, bool mapField) const
{
    // Parameter 3 has id 303. Starting from LONG_MIN, the first control that matches is taken
    // whatever its place, even at negative coordinates on a second screen.
    SideSearch search = {kFirstValueId + parameterIndex, mapField, nullptr, LONG_MIN};
    if (m_hFrame)
        EnumChildWindows(holder(), matchStaticFarthestToSide, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string CEditorWindow::valueText(int parameterIndex) const
{
    HWND value = rowStatic(parameterIndex, false);
    char text[256] = {};
    if (value)
        GetWindowTextA(value, text, sizeof(text));
    return text;
}

bool CEditorWindow::rightClickMapField(int parameterIndex, std::string &error)
{
    HWND field = rowStatic(parameterIndex, true);
    if (!field)
        return fail(error, "the editor has no mapping field for parameter " + std::to_string(parameterIndex));
    // The field takes no clicks itself: they reach the window beneath it, as they would from a mouse.
    HWND parent = GetParent(field);
    RECT rect = {};
    GetWindowRect(field, &rect);
    // Edges at 300 and 360 give 330, still in screen coordinates; mouse messages carry client
    // coordinates of the window they go to, hence the conversion.
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(parent, &centre);
    SendMessageA(parent, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(centre.x, centre.y));
    SendMessageA(parent, WM_RBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    pump();
    return true;
}

bool CEditorWindow::moveSlider(int parameterIndex, int position, std::string &error)
{
    HWND slider = control(kFirstSliderId + parameterIndex, "ScrollBar");
    if (!slider)
        return fail(error, "the editor has no slider for parameter " + std::to_string(parameterIndex));
    int low = 0, high = 0;
    GetScrollRange(slider, SB_CTL, &low, &high);
    // Both ends of the range are allowed. The check comes before any message, so a refused
    // position leaves the slider as it was.
    if (position < low || position > high)
        return fail(error, "slider " + std::to_string(parameterIndex) + " goes from " + std::to_string(low) +
                               " to " + std::to_string(high));
    HWND parent = GetParent(slider);
    // The order of a real drag: the thumb moves, is dropped, and the scrolling ends. A scroll bar
    // control reports to its parent, with its own handle as the last argument to tell the sliders
    // apart.
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(slider));
    pump();
    return true;
}
