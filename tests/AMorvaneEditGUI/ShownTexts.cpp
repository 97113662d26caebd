#include "ShownTexts.h"

#include <commctrl.h>

#include <algorithm>

namespace
{
constexpr UINT kAskTimeoutMs = 5000;
// A text that runs up to a frame, a focus rectangle or the next control reads as cut off even
// when every pixel of it is drawn: it keeps this much air on either side.
constexpr int kAir = 2;
// A push button draws its frame (2 pixels) and, inside it, its focus rectangle (1 pixel).
constexpr int kButtonFrame = 3;
// A check box's focus rectangle stands one pixel round its text.
constexpr int kFocusMargin = 1;
// A list's cell text stands clear of the cell's edges; the list's own autosize leaves this
// much beside the widest text.
constexpr int kCellPadding = 12;

LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAskTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

std::string textOf(HWND window)
{
    std::string text(static_cast<size_t>(ask(window, WM_GETTEXTLENGTH)) + 1, '\0');
    LRESULT copied = ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

std::string classOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

bool isClass(HWND window, const char *name)
{
    return lstrcmpiA(classOf(window).c_str(), name) == 0;
}

// "&Set" shows as "Set", "&&" as "&".
std::string withoutPrefix(const std::string &text)
{
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

SIZE sizeOf(const RECT &rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE shrunk(SIZE size, int dx, int dy)
{
    return {size.cx - 2 * dx, size.cy - 2 * dy};
}

SIZE clientSize(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return sizeOf(client);
}

// A memory context that measures in a window's font, the system font when it answers none.
class Measure
{
public:
    Measure() : m_hDC(CreateCompatibleDC(nullptr)) {}
    ~Measure() { DeleteDC(m_hDC); }
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;

    SIZE textIn(HWND fontOwner, const std::string &text) const
    {
        HGDIOBJ old = SelectObject(m_hDC, fontOf(fontOwner));
        SIZE extent = {};
        GetTextExtentPoint32A(m_hDC, text.c_str(), static_cast<int>(text.size()), &extent);
        TEXTMETRICA metrics = {};
        GetTextMetricsA(m_hDC, &metrics);
        SelectObject(m_hDC, old);
        return {extent.cx, metrics.tmHeight};
    }

    int charWidth(HWND fontOwner, char c) const { return textIn(fontOwner, std::string(1, c)).cx; }

private:
    static HGDIOBJ fontOf(HWND window)
    {
        HFONT font = reinterpret_cast<HFONT>(ask(window, WM_GETFONT));
        return font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
    }

    HDC m_hDC;
};

std::string nameOf(HWND control)
{
    return classOf(control) + " " + std::to_string(GetDlgCtrlID(control));
}

class Survey
{
public:
    explicit Survey(TextSurvey &result) : m_result(result) {}

    void control(HWND window)
    {
        m_hControl = window;
        if (isClass(window, "Button"))
            button(window);
        else if (isClass(window, "Static"))
            staticText(window);
        else if (isClass(window, "Edit"))
            edit(window);
        else if (isClass(window, "ComboBox"))
            comboBox(window);
        else if (isClass(window, WC_LISTVIEWA))
            listView(window);
        else if (!isClass(window, "ScrollBar") && !textOf(window).empty())
            m_result.unmeasured.push_back(nameOf(window) + " \"" + textOf(window) + "\"");
    }

private:
    void add(HWND fontOwner, const std::string &where, const std::string &text, SIZE room, bool ellipsised)
    {
        m_result.texts.push_back({m_hControl, where, text, m_measure.textIn(fontOwner, text), room, ellipsised});
    }

    void button(HWND window)
    {
        LONG style = GetWindowLongA(window, GWL_STYLE);
        std::string text = withoutPrefix(textOf(window));
        switch (style & BS_TYPEMASK)
        {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            add(window, nameOf(window), text, shrunk(clientSize(window), kButtonFrame + kAir, kButtonFrame), false);
            return;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
        {
            // The box, then half a digit's width, then the text.
            int box = GetSystemMetrics(SM_CXMENUCHECK) + m_measure.charWidth(window, '0') / 2;
            SIZE room = shrunk(clientSize(window), kFocusMargin, kFocusMargin);
            room.cx -= box + kAir;
            add(window, nameOf(window), text, room, false);
            return;
        }
        default:
            m_result.unmeasured.push_back(nameOf(window) + " of button kind " + std::to_string(style & BS_TYPEMASK));
        }
    }

    void staticText(HWND window)
    {
        LONG style = GetWindowLongA(window, GWL_STYLE);
        switch (style & SS_TYPEMASK)
        {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            break;
        default:
            return;  // pictures, frames and rectangles show no text
        }
        std::string text = textOf(window);
        if (!(style & SS_NOPREFIX))
            text = withoutPrefix(text);
        SIZE room = clientSize(window);
        // A sunken frame not made by the extended style is drawn inside the client area.
        if ((style & SS_SUNKEN) && !(GetWindowLongA(window, GWL_EXSTYLE) & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE)))
            room = shrunk(room, 1, 1);
        room.cx -= 2 * kAir;
        add(window, nameOf(window), text, room, (style & SS_ELLIPSISMASK) != 0);
    }

    // An empty box is measured too: what is typed into it must fit its height.
    void edit(HWND window)
    {
        RECT format = {};
        ask(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        add(window, nameOf(window), textOf(window), sizeOf(format), false);
    }

    // Whichever item is chosen shows in the item field, left of the arrow, inside the focus
    // rectangle.
    void comboBox(HWND window)
    {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        if (!GetComboBoxInfo(window, &info))
        {
            m_result.unmeasured.push_back(nameOf(window) + " answers no item field");
            return;
        }
        SIZE room = shrunk(sizeOf(info.rcItem), kFocusMargin, kFocusMargin);
        room.cx -= 2 * kAir;
        int count = static_cast<int>(ask(window, CB_GETCOUNT));
        for (int i = 0; i < count; ++i)
        {
            std::string text(static_cast<size_t>(std::max<LRESULT>(ask(window, CB_GETLBTEXTLEN, i), 0)) + 1, '\0');
            ask(window, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
            text.resize(text.size() - 1);
            add(window, nameOf(window) + " item " + std::to_string(i), text, room, false);
        }
    }

    void listView(HWND list)
    {
        HWND header = reinterpret_cast<HWND>(ask(list, LVM_GETHEADER));
        int columns = static_cast<int>(ask(header, HDM_GETITEMCOUNT));
        if (!(GetWindowLongA(list, GWL_STYLE) & LVS_NOCOLUMNHEADER))
            headerItems(list, header, columns);
        int rows = static_cast<int>(ask(list, LVM_GETITEMCOUNT));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                cell(list, row, column);
    }

    void headerItems(HWND list, HWND header, int columns)
    {
        int margin = static_cast<int>(ask(header, HDM_GETBITMAPMARGIN));
        if (margin <= 0)
            margin = 3 * GetSystemMetrics(SM_CXEDGE);
        for (int column = 0; column < columns; ++column)
        {
            char text[256] = {};
            HDITEMA item = {};
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            ask(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
            RECT rect = {};
            ask(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
            SIZE room = visibleIn(list, rect, header);
            room.cx -= 2 * margin;
            add(header, nameOf(list) + " header " + std::to_string(column), text, room, false);
        }
    }

    void cell(HWND list, int row, int column)
    {
        char text[1024] = {};
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        ask(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        // Column 0's label starts after the room kept for an item's icon.
        RECT rect = {};
        rect.left = LVIR_LABEL;
        rect.top = column;
        ask(list, column == 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        SIZE room = visibleIn(list, rect, list);
        room.cx -= kCellPadding;
        add(list, nameOf(list) + " row " + std::to_string(row) + " column " + std::to_string(column), text, room, true);
    }

    // The width of the part of a rectangle of `owner` that the list's client area shows; the
    // height as it is, since rows scrolled out of sight are not cut by the layout.
    static SIZE visibleIn(HWND list, RECT rect, HWND owner)
    {
        MapWindowPoints(owner, list, reinterpret_cast<POINT *>(&rect), 2);
        RECT client = {};
        GetClientRect(list, &client);
        LONG left = std::max(rect.left, client.left), right = std::min(rect.right, client.right);
        return {std::max<LONG>(right - left, 0), rect.bottom - rect.top};
    }

    TextSurvey &m_result;
    Measure m_measure;
    HWND m_hControl = nullptr;
};
} // namespace

TextSurvey surveyTexts(HWND window)
{
    TextSurvey result;
    Survey survey(result);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child))
            survey.control(child);
    return result;
}

std::string describeText(const ShownText &shown)
{
    return shown.where + " \"" + shown.text + "\" needs " + std::to_string(shown.needed.cx) + "x" +
           std::to_string(shown.needed.cy) + ", has " + std::to_string(shown.room.cx) + "x" +
           std::to_string(shown.room.cy);
}
