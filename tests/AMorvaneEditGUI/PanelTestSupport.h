// The parameter panel under test: an editor opened with one test machine loaded, and its rows'
// controls by parameter index.
#pragma once

#include "EditorTestSupport.h"

// Opens an editor on a catalogue of one Param machine and loads it.
class PanelTest : public EditorTest
{
protected:
    bool openWith(const char *shape);
    AMorvane *plugin() const { return m_pInstance->plugin(); }
    AMRVEditor *editor() const;
    HWND mainWindow() const { return m_pInstance->mainWindow(); }

    HWND slider(int index) const;
    // The value text and the mapping field share an id; the value text is made first.
    HWND valueText(int index) const;
    HWND mapField(int index) const;
    HWND nameLabel(int index) const;

    int sliderPosition(int index) const;
    void sliderRange(int index, int &minPosition, int &maxPosition) const;
    void sendSlider(int index, int request, int position = 0) const;
    void sendVerticalScroll(int request, int position = 0) const;
    void rightClick(HWND control) const;

    std::unique_ptr<EditorInstance> m_pInstance;
};

// Sorted by their place, top to bottom and left to right.
std::vector<HWND> childrenWithId(HWND parent, int id, const char *windowClass);
