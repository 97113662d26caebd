// The editor under test: plug-in instances linked into the test program, their editors opened
// in top-level windows of the test's own, and a catalogue of test machines.
#pragma once

#include "AMRVEditor.h"
#include "AMorvane.h"
#include "BuzzInstall.h"
#include "DialogScript.h"
#include "Deliverable.h"
#include "HostWindow.h"
#include "TestPaths.h"
#include "VstHost.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

constexpr bool kInstrument = deliverable::kIsInstrument;

// Test machines of the deliverable's kind, by the part of their name after "ProbeGen" etc.
std::string probeMachine(const char *shape);
std::string paramMachine(const char *shape);
std::string commandsMachine(const char *shape);

// One plug-in instance with its host window.
struct EditorInstance
{
    EditorInstance();
    AMorvane *plugin() const;
    bool open();
    void close();
    HWND mainWindow() const;
    HWND control(int id) const;

    CVstHost host;
    HostWindow window;
};

// A catalogue of the given machines (installed names), set up before the first editor.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // Installs the machines and scans them into the editors' catalogue; false if an editor
    // already exists, so the catalogue would not be taken.
    bool makeCatalogue(const std::vector<std::pair<std::string, std::string>> &machines);
    std::string gearFolder() const { return kInstrument ? m_install.generators() : m_install.effects(); }

    BuzzInstall m_install;
};

// The window's text and class.
std::string windowText(HWND window);
std::string className(HWND window);
// The window's rectangle relative to another window's client area.
RECT rectIn(HWND window, HWND reference);
std::vector<std::string> listItems(HWND list);
// Pictures for people to look at, not checks: writes the window's pixels to
// build/screenshots/<deliverable>-<name>.bmp, the deliverable being "instrument" or "effect".
void writeScreenshot(HWND window, const char *name);
// The same for a whole dialog, frame and caption included, from a thread other than its own.
void writeDialogScreenshot(HWND dialog, const char *name);
// Selects the list item with exactly this text and presses Load.
bool loadFromList(EditorInstance &instance, const char *dllName);
bool isClassRegistered();
// Presses a command-bar button that opens a dialog and plays the script in it; false if no
// dialog with a caption beginning so ran or it did not end.
bool runFromCommandBar(EditorInstance &instance, int buttonId, const char *caption, DialogScript::Script script);
