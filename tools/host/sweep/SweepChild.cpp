#include "SweepChild.h"

#include "BackgroundAudio.h"
#include "DialogWatcher.h"
#include "DsplibModule.h"
#include "EditorWindow.h"
#include "FaultReport.h"
#include "HostBitness.h"
#include "PluginFault.h"
#include "RestoreCheck.h"
#include "SweepAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kPicturePoints = 96;
constexpr double kToneHz = 440.0;
// Blocks the audio thread plays before and after the reload, and how long it may take for them.
constexpr long kBlocksAroundReload = 8;
constexpr unsigned kAudioWaitMs = 10000;
// The plug-ins keep at most 16 MiB of a machine's own data, and far less of the rest.
constexpr VstIntPtr kMaxChunkBytes = 17 << 20;
// The editor lists every DLL of its folder, those it cannot load greyed, with the reason a
// Load then gives; it leaves out only what it has no room for.
constexpr const char *kNotListed = "the plug-in does not list it: its name or path is longer than the plug-in "
                                   "keeps, or it comes after the first 256 DLLs of the folder";

// Each line goes out at once: the process may end at the next call into the machine.
void emit(const std::string &lines)
{
    std::fputs(lines.c_str(), stdout);
    std::fflush(stdout);
}

// Three notes one after another, on the channel the plug-in maps a machine's note parameter to.
std::vector<HostEvent> notesFor(int64_t frames)
{
    const int keys[] = {60, 64, 67};
    std::vector<HostEvent> events;
    for (int i = 0; i < 3; ++i)
    {
        events.push_back(noteOn(i * frames / 3, 0, keys[i], 100));
        events.push_back(noteOff((i + 1) * frames / 3 - frames / 24, 0, keys[i]));
    }
    return events;
}

class CSweepChild
{
public:
    explicit CSweepChild(const HostCommand &command)
        : m_command(command),
          m_frames(std::llround((command.seconds >= 0.0 ? command.seconds : sweep::kDefaultSeconds) *
                                command.settings.sampleRate))
    {
    }

    bool run()
    {
        m_watcher.start();
        emit(formatLine());
        bool done = load() && play() && save() && reopen() && reload();
        if (done)
            emit(doneLine());
        return done;
    }

private:
    bool load()
    {
        emit(stepLine(sweep::kLoadStep));
        std::string error;
        if (!m_command.sweepDsplib.empty() && !preloadDsplib(m_command.sweepDsplib, error))
            return fail(sweep::kLoadStep, error);
        const bool opened = openPlugin(error);
        reportDsplib();
        if (!opened || !m_window->open(error))
            return fail(sweep::kLoadStep, error);
        if (!listed())
            return fail(sweep::kLoadStep, kNotListed);
        if (!m_window->loadMachine(m_command.sweepMachine, error))
            return fail(sweep::kLoadStep, error);
        if (!checkRunning(sweep::kLoadStep, "the plug-in did not load it"))
            return false;
        emit(loadedLine(m_host->effect()->numParams));
        return true;
    }

    bool play()
    {
        emit(stepLine(sweep::kPlayStep));
        return renderAndReport(sweep::kPlayStep, playedLine);
    }

    bool save()
    {
        emit(stepLine(sweep::kSaveStep));
        void *data = nullptr;
        VstIntPtr size = m_host->dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || !data)
            return fail(sweep::kSaveStep, "the plug-in gave no state");
        if (size > kMaxChunkBytes)
            return fail(sweep::kSaveStep, "the plug-in's state is larger than 17 MiB");
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        m_chunk.assign(bytes, bytes + size);
        emit(savedLine((long)size));
        // The project is closed: the instance goes, and with it the plug-in's library.
        m_window.reset();
        m_host.reset();
        return true;
    }

    // A fresh instance given the saved state, as a host does when it opens the project again;
    // its editor opens afterwards, and shows any message the plug-in kept meanwhile.
    bool reopen()
    {
        emit(stepLine(sweep::kReopenStep));
        std::string error;
        if (!openPlugin(error))
            return fail(sweep::kReopenStep, error);
        m_host->dispatch(effSetChunk, 0, (VstIntPtr)m_chunk.size(), m_chunk.data());
        if (!m_window->open(error))
            return fail(sweep::kReopenStep, error);
        return checkRunning(sweep::kReopenStep, "the plug-in did not bring it back from its state") &&
               renderAndReport(sweep::kReopenStep, reopenedLine);
    }

    // Load pressed again while the audio thread plays, then a render of its own.
    bool reload()
    {
        emit(stepLine(sweep::kReloadStep));
        std::string error;
        CBackgroundAudio audio(*m_host, *m_input);
        audio.start();
        bool played = audio.waitForBlocks(kBlocksAroundReload, kAudioWaitMs);
        bool loaded = played && m_window->loadMachine(m_command.sweepMachine, error);
        played = loaded && audio.waitForBlocks(kBlocksAroundReload, kAudioWaitMs);
        audio.stop();
        if (!loaded)
            return fail(sweep::kReloadStep, played ? error : "the audio thread did not get through its blocks");
        if (!played)
            return fail(sweep::kReloadStep, "the audio thread did not get through its blocks after the reload");
        if (!checkRunning(sweep::kReloadStep, "the plug-in did not load it again"))
            return false;
        CMemorySink after;
        if (!renderInto(sweep::kReloadStep, after))
            return false;
        emit(reloadedLine(rmsOf(after)));
        return true;
    }

    // The plug-in in a new instance, with an editor that is not open yet: boxes the plug-in shows
    // while it is open have a window, others wait for it.
    bool openPlugin(std::string &error)
    {
        m_window.reset();
        m_host.reset(new CVstHost(m_command.settings));
        if (!m_host->load(m_command.pluginPath))
        {
            error = m_host->lastError();
            return false;
        }
        const bool instrument = (m_host->effect()->flags & effFlagsIsSynth) != 0;
        m_events = instrument ? notesFor(m_frames) : std::vector<HostEvent>();
        m_input.reset(instrument ? static_cast<CInputSignal *>(new CSilence())
                                 : new CTestTone(kToneHz, m_command.settings.sampleRate));
        m_window.reset(new CEditorWindow(*m_host));
        return true;
    }

    // The 32-bit plug-in has taken its dsplib.dll once it is made. A 64-bit one runs the 32-bit
    // plug-in in a server process, whose modules this process does not see.
    static void reportDsplib()
    {
        if (!kHostIs64Bit)
            emit(dsplibLine(loadedDsplibPath()));
    }

    bool listed() const
    {
        const std::vector<std::string> names = m_window->machineNames();
        return std::find(names.begin(), names.end(), m_command.sweepMachine) != names.end();
    }

    bool renderAndReport(const char *step, std::string (*line)(double rms, const WavePicture &wave))
    {
        CMemorySink audio;
        if (!renderInto(step, audio))
            return false;
        emit(line(rmsOf(audio), pictureOf(audio, kPicturePoints)));
        return true;
    }

    bool renderInto(const char *step, CMemorySink &audio)
    {
        RenderRequest request;
        request.frames = m_frames;
        RenderReport rendered = render(*m_host, m_events, request, *m_input, audio);
        reportMessages();
        if (!rendered.ok)
            return fail(step, rendered.error);
        if (!allFinite(audio))
            return fail(step, "its output holds samples that are not finite numbers");
        if (reachesCeiling(audio))
            emit(limitedLine(step));
        return checkRunning(step, "the plug-in disabled it while it played");
    }

    // The plug-in says whether its machine runs: one that failed or was disabled does not. One
    // whose machine faulted says where.
    bool checkRunning(const char *step, const char *why)
    {
        reportMessages();
        const std::string fault = machineFaultText(*m_host);
        if (!fault.empty())
            return fail(step, fault);
        if (runsMachine(*m_host))
            return true;
        return fail(step, why);
    }

    // The plug-in shows its messages from its editor's window, so the editor's messages are
    // handled first, as a host's message loop would between two steps.
    void reportMessages()
    {
        if (m_window)
            m_window->pump();
        for (const std::string &text : m_watcher.takeTexts())
            emit(messageLine(text));
    }

    bool fail(const char *step, const std::string &why)
    {
        reportMessages();
        emit(failedLine(step, why));
        return false;
    }

    const HostCommand &m_command;
    const int64_t m_frames;
    // Declared before the plug-in's objects, so that it still answers while they close.
    CDialogWatcher m_watcher;
    std::vector<HostEvent> m_events;
    std::unique_ptr<CInputSignal> m_input;
    std::unique_ptr<CVstHost> m_host;
    std::unique_ptr<CEditorWindow> m_window;
    std::vector<uint8_t> m_chunk;
};
} // namespace

int runSweepChild(const HostCommand &command)
{
    installFaultReport();
    CSweepChild child(command);
    return child.run() ? 0 : 1;
}
