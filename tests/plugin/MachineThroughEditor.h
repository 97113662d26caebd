// A deliverable with a machine loaded as a user loads one: from a Buzz installation of the
// test's own, chosen in the editor that our host opened in a window, with Load pressed. The
// message boxes the plug-in shows on the way are answered with OK and kept.
#pragma once

#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "DialogScript.h"
#include "EditorWindow.h"
#include "PluginFixture.h"
#include "StereoBuffers.h"

#include <functional>
#include <string>
#include <vector>

// The texts of the message boxes this thread showed while the call ran, each answered with OK.
std::vector<std::string> messagesDuring(const std::function<void()> &call);

// The installation the plug-ins' settings file names while the object lives. Make it before
// the first instance: the first editor of a process reads the Gear folders.
class TestBuzz
{
public:
    explicit TestBuzz(BuzzDsplib dsplib = BuzzDsplib::Standin);
    bool ready() const { return m_bReady; }
    std::string dsplibPath() const { return m_buzz.dsplibPath(); }
    // Copies a built machine into the Gear folder of the deliverable's kind.
    bool add(const DeliverableCase &deliverable, const char *builtDll, const std::string &name);
    // Where add put it.
    std::string installedPath(const DeliverableCase &deliverable, const std::string &name) const;

private:
    BuzzSettings m_settings;  // first: its lock is held while the installation is made and removed
    BuzzInstall m_buzz;
    bool m_bReady;
};

// One instance of a deliverable in our host, its editor open.
class EditedPlugin
{
public:
    explicit EditedPlugin(const DeliverableCase &deliverable) : window(host), m_deliverable(deliverable) {}
    bool open(std::string &error);
    // A new instance restored from the chunk, then its editor opened, as a host restores a
    // project before the user opens an editor; the boxes both steps showed.
    bool restore(const std::vector<uint8_t> &chunk, std::vector<std::string> &messages, std::string &error);
    // Picks the machine in the editor and presses Load.
    bool load(const std::string &machine, std::vector<std::string> &messages, std::string &error);
    // Both: the plug-in with its editor open and the machine loaded through it.
    bool openWith(const std::string &machine, std::vector<std::string> &messages, std::string &error)
    {
        return open(error) && load(machine, messages, error);
    }
    std::vector<uint8_t> saveChunk();
    // One block through process (accumulating) or processReplacing; the boxes it showed.
    std::vector<std::string> play(StereoBuffers &buffers, int frames, bool accumulate = false);
    // Presses a button of the command bar and plays the script in the dialog it opens.
    bool runDialog(int buttonId, const char *caption, DialogScript::Script script);

    CVstHost host;
    CEditorWindow window;

private:
    const DeliverableCase &m_deliverable;
};

// Loaded through the editor, saved, and the editor closed: a project holding the machine.
std::vector<uint8_t> projectWith(const DeliverableCase &deliverable, const std::string &machine);

// A block of 256 frames played with every input sample at `input`: no box, and every output
// sample finite and not 0.
void expectSound(EditedPlugin &plugin, float input);
