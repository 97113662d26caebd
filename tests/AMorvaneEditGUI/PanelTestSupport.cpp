/*
 * Finds the controls of a parameter row by control id, window class and place, and sends the main
 * window the scroll and mouse messages that using them would cause. openWith must succeed first,
 * since the other methods go through the instance it creates. Handles are looked up anew on each
 * call, so none is kept after the panel changes. A lookup that does not find what it expects gives
 * null.
 */
#include "PanelTestSupport.h"

#include <algorithm>

namespace
{
struct IdSearch
{
    int id;
    const char *windowClass;
    std::vector<HWND> found;
};

BOOL CALLBACK collectById(HWND window, LPARAM lParam)
{
    // EnumChildWindows also visits nested children. The class is compared because different
    // controls can have the same id.
    IdSearch *search = reinterpret_cast<IdSearch *>(lParam);
    if (GetDlgCtrlID(window) == search->id && className(window) == search->windowClass)
        search->found.push_back(window);
    // Continues after a match, so that callers can see duplicates and reject them.
    return TRUE;
}

// Sorted top to bottom, then left to right, so the order is the layout's and not the z order's.
void sortByPosition(std::vector<HWND> &windows)
{
    std::sort(windows.begin(), windows.end(), [](HWND a, HWND b) {
        RECT ra = {}, rb = {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
}
} // namespace

std::vector<HWND> childrenWithId(HWND parent, int id, const char *windowClass)
{
    IdSearch search = {id, windowClass, {}};
    EnumChildWindows(parent, collectById, reinterpret_cast<LPARAM>(&search));
    sortByPosition(search.found);
    return search.found;
}

bool PanelTest::openWith(const char *shape)
{
    // The machine is installed as panel.dll whatever its shape, so the list lookup below needs
    // only one name. The catalogue comes before the instance because it is refused once an editor
    // exists.
    if (!makeCatalogue({{paramMachine(shape), "panel.dll"}}))
        return false;
    m_pInstance.reset(new EditorInstance());
    return m_pInstance->open() && loadFromList(*m_pInstance, "panel.dll") && plugin()->isLoaded();
}

AMRVEditor *PanelTest::editor() const
{
    return static_cast<AMRVEditor *>(plugin()->getEditor());
}

HWND PanelTest::slider(int index) const
{
    // Past 100 rows the slider ids run into the value texts' ids.
    std::vector<HWND> found = childrenWithId(mainWindow(), 200 + index, "ScrollBar");
    // With no match or several the answer is null, not a guess at one of them.
    return found.size() == 1 ? found[0] : nullptr;
}

HWND PanelTest::valueText(int index) const
{
    std::vector<HWND> found = childrenWithId(mainWindow(), 300 + index, "Static");
    // Both statics of the row must be there. After sorting, the value text is the first, being
    // further left at the same height, and the mapping field the second.
    return found.size() == 2 ? found[0] : nullptr;
}

HWND PanelTest::mapField(int index) const
{
    std::vector<HWND> found = childrenWithId(mainWindow(), 300 + index, "Static");
    return found.size() == 2 ? found[1] : nullptr;
}

// The label left of the slider, at the slider's height.
HWND PanelTest::nameLabel(int index) const
{
    RECT rect = rectIn(slider(index), mainWindow());
    POINT point = {10, (rect.top + rect.bottom) / 2};
    // The answer is the parent itself where no child lies, which becomes null here. The row must
    // be scrolled into view, or the point misses the label.
    HWND found = ChildWindowFromPoint(mainWindow(), point);
    return found != mainWindow() ? found : nullptr;
}

int PanelTest::sliderPosition(int index) const
{
    return static_cast<int>(SendMessageA(slider(index), SBM_GETPOS, 0, 0));
}

void PanelTest::sliderRange(int index, int &minPosition, int &maxPosition) const
{
    // Starting from -1 shows a range that was never filled in.
    INT low = -1, high = -1;
    SendMessageA(slider(index), SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    minPosition = low;
    maxPosition = high;
}

void PanelTest::sendSlider(int index, int request, int position) const
{
    // Sends only the notice and does not move the slider: that is left to the window, as with a
    // real scroll bar. The position is cut to 16 bits.
    SendMessageA(mainWindow(), WM_HSCROLL, MAKEWPARAM(request, position), reinterpret_cast<LPARAM>(slider(index)));
}

void PanelTest::sendVerticalScroll(int request, int position) const
{
    // A zero lParam means the window's own scroll bar, not a control.
    SendMessageA(mainWindow(), WM_VSCROLL, MAKEWPARAM(request, position), 0);
}

void PanelTest::rightClick(HWND control) const
{
    RECT rect = rectIn(control, mainWindow());
    LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // The message goes to the main window, so the point alone, in its client coordinates, tells
    // which field was meant.
    SendMessageA(mainWindow(), WM_RBUTTONDOWN, MK_RBUTTON, point);
}
