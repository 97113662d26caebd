/*
 * Runs a built plug-in in the test's host and gathers the text of the message boxes it shows.
 * Loading a machine, restoring a chunk and playing a block each run inside messagesDuring, which
 * answers the boxes and hands their texts back to the caller. An instance is loaded and resumed
 * before its editor opens, and a machine is loaded through that open editor. Failures come back as
 * false with an error text, or are recorded as test expectations.
 */
#include "MachineThroughEditor.h"

#include "DialogDriver.h"

#include <cmath>

std::vector<std::string> messagesDuring(const std::function<void()> &call)
{
    // The driver has to exist before the call, since a box shown during it waits for an answer.
    // Three OKs are scripted.
    DialogDriver driver(GetCurrentThreadId(), {{IDOK, ""}, {IDOK, ""}, {IDOK, ""}});
    call();
    driver.finish();
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    std::vector<std::string> texts;
    for (const SeenDialog &box : driver.seen())
        texts.push_back(box.szText);
    return texts;
}

TestBuzz::TestBuzz(BuzzDsplib dsplib) : m_buzz(dsplib), m_bReady(false)
{
    // The settings are written only once the lock is held; if either step fails, ready() stays
    // false.
    m_bReady = m_settings.locked() &&
               m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n");
}

bool TestBuzz::add(const DeliverableCase &deliverable, const char *builtDll, const std::string &name)
{
    return m_buzz.add(deliverable.isInstrument ? m_buzz.generators() : m_buzz.effects(), builtDll, name);
}

std::string TestBuzz::installedPath(const DeliverableCase &deliverable, const std::string &name) const
{
    return (deliverable.isInstrument ? m_buzz.generators() : m_buzz.effects()) + name;
}

namespace
{
bool loadPlugin(CVstHost &host, const DeliverableCase &deliverable, std::string &error)
{
    if (!host.load(binaryPath(deliverable.dllName)))
    {
        error = host.lastError();
        return false;
    }
    host.resume();
    return true;
}
} // namespace

bool EditedPlugin::open(std::string &error)
{
    // The window is not opened when loading fails, so error holds the text of the first step that
    // failed.
    return loadPlugin(host, m_deliverable, error) && window.open(error);
}

bool EditedPlugin::restore(const std::vector<uint8_t> &chunk, std::vector<std::string> &messages,
                           std::string &error)
{
    if (!loadPlugin(host, m_deliverable, error))
        return false;
    // A copy, because the dispatch takes a pointer to mutable bytes and the caller's chunk is
    // const.
    std::vector<uint8_t> bytes = chunk;
    bool opened = false;
    // Both steps share one call, so boxes from the restore and from the editor's opening land in
    // one list, in order.
    messages = messagesDuring([&] {
        host.dispatch(effSetChunk, 0, (VstIntPtr)bytes.size(), bytes.data());
        opened = window.open(error);
    });
    return opened;
}

bool EditedPlugin::load(const std::string &machine, std::vector<std::string> &messages, std::string &error)
{
    bool loaded = false;
    messages = messagesDuring([&] { loaded = window.loadMachine(machine, error); });
    return loaded;
}

std::vector<uint8_t> EditedPlugin::saveChunk()
{
    void *data = nullptr;
    VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data)
        return {};
    // Copied out because the chunk's memory belongs to the plug-in, while the result may outlive
    // the instance.
    return std::vector<uint8_t>(static_cast<uint8_t *>(data), static_cast<uint8_t *>(data) + size);
}

std::vector<std::string> EditedPlugin::play(StereoBuffers &buffers, int frames, bool accumulate)
{
    return messagesDuring([&] {
        if (accumulate)
            host.process(buffers.inputs, buffers.outputs, frames);
        else
            host.processReplacing(buffers.inputs, buffers.outputs, frames);
        // What the block has to report reaches the editor at its idle.
        window.pump();
    });
}

bool EditedPlugin::runDialog(int buttonId, const char *caption, DialogScript::Script script)
{
    // Made before the button is pressed, so that the script is ready when the dialog appears.
    DialogScript driver(caption, std::move(script));
    std::string error;
    bool opened = window.pressButton(buttonId, error);
    // Finished even when the press failed, so both outcomes are reported.
    bool finished = driver.finish();
    EXPECT_TRUE(opened) << error;
    EXPECT_EQ(driver.problem(), "");
    return opened && finished;
}

std::vector<uint8_t> projectWith(const DeliverableCase &deliverable, const std::string &machine)
{
    EditedPlugin source(deliverable);
    std::vector<std::string> messages;
    std::string error;
    EXPECT_TRUE(source.openWith(machine, messages, error)) << error;
    std::vector<uint8_t> chunk = source.saveChunk();
    source.window.close();
    return chunk;
}

// The first silent or non-finite sample ends this function only; the calling test goes on.
void expectSound(EditedPlugin &plugin, float input)
{
    StereoBuffers buffers(256, input);
    EXPECT_EQ(plugin.play(buffers, 256), std::vector<std::string>());
    for (int channel = 0; channel < 2; ++channel)
        for (float sample : buffers.output[channel])
            ASSERT_TRUE(std::isfinite(sample) && sample != 0.0f) << "channel " << channel << ": " << sample;
}
