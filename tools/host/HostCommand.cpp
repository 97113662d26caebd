// Running quarnel-host: the inputs are read and checked before the plug-in is loaded, then the
// plug-in is described and, if asked for, rendered.
#include "HostCommand.h"

#include "ChunkFile.h"
#include "EditorWindow.h"
#include "EventText.h"
#include "MidiFile.h"
#include "SweepChild.h"
#include "SweepRun.h"
#include "WavReader.h"
#include "WavWriter.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
class CDiscardSink : public CAudioSink
{
public:
    bool write(const float *, const float *, int) override { return true; }
};

struct RenderPlan
{
    std::vector<HostEvent> events;
    std::unique_ptr<CInputSignal> input;
    int64_t frames = 0;
};

bool collectEvents(const HostCommand &command, std::vector<HostEvent> &events, std::string &error)
{
    for (const std::string &text : command.eventTexts)
        if (!parseEventText(text, events, error))
            return false;
    if (!command.midiPath.empty())
    {
        MidiFile file;
        if (!readMidiFile(command.midiPath, command.settings.sampleRate, file, error))
            return false;
        events.insert(events.end(), file.events.begin(), file.events.end());
    }
    sortByFrame(events);
    return true;
}

bool makeInput(const HostCommand &command, RenderPlan &plan, std::string &error)
{
    if (command.toneHz > 0.0)
        plan.input.reset(new CTestTone(command.toneHz, command.settings.sampleRate));
    else if (command.inputPath.empty())
        plan.input.reset(new CSilence());
    else
    {
        WavAudio audio;
        if (!readWavFile(command.inputPath, audio, error))
            return false;
        // Played sample for sample: a file at another rate plays at another speed.
        plan.input.reset(new CRecordedInput(std::move(audio.left), std::move(audio.right)));
    }
    return true;
}

bool chooseLength(const HostCommand &command, RenderPlan &plan, std::string &error)
{
    const double rate = command.settings.sampleRate;
    if (command.seconds >= 0.0)
        plan.frames = (int64_t)std::llround(command.seconds * rate);
    else
        plan.frames = (plan.events.empty() ? 0 : plan.events.back().frame + 1) + (int64_t)std::llround(rate);
    const int64_t limit = CWavWriter::maxFrames(command.format);
    if (plan.frames <= limit)
        return true;
    char text[160];
    std::snprintf(text, sizeof(text), "a length of %.0f frames (%.1f s) is more than a WAV file holds (%.0f frames)",
                  (double)plan.frames, plan.frames / rate, (double)limit);
    error = text;
    return false;
}

bool planRender(const HostCommand &command, RenderPlan &plan, std::string &error)
{
    return collectEvents(command, plan.events, error) && makeInput(command, plan, error) &&
           chooseLength(command, plan, error);
}

std::string describeRender(const RenderReport &render, const HostCommand &command)
{
    char text[256];
    std::snprintf(text, sizeof(text), "rendered %.0f frames (%.3f s) in %lu blocks through %s; sent %lu events",
                  (double)render.frames, render.frames / (double)command.settings.sampleRate,
                  (unsigned long)render.blocks, render.replacing ? "processReplacing" : "process",
                  (unsigned long)render.eventsSent);
    std::string line = text;
    if (render.eventsAfterEnd)
    {
        std::snprintf(text, sizeof(text), " (%lu more fall after the end and were not sent)",
                      (unsigned long)render.eventsAfterEnd);
        line += text;
    }
    return line + "\n";
}

std::string describeWav(const HostCommand &command, int64_t frames)
{
    const double rate = command.settings.sampleRate;
    char text[256];
    std::snprintf(text, sizeof(text), ": 2 channels, %s, %ld Hz, %.0f frames (%.3f s)\n",
                  command.format == WavSampleFormat::Float32 ? "32-bit float" : "16-bit PCM", std::lround(rate),
                  (double)frames, frames / rate);
    return "wrote " + command.outPath + text;
}

bool renderPlan(CVstHost &host, const HostCommand &command, const RenderPlan &plan, std::string &report,
                std::string &error)
{
    CWavWriter wav;
    CDiscardSink discard;
    if (!command.outPath.empty() &&
        !wav.open(command.outPath, command.settings.sampleRate, command.format, error))
        return false;
    CAudioSink &sink = command.outPath.empty() ? static_cast<CAudioSink &>(discard) : wav;
    RenderRequest request;
    request.frames = plan.frames;
    request.call = command.call;
    RenderReport render = ::render(host, plan.events, request, *plan.input, sink);
    bool closed = wav.close(error);
    if (!render.ok)
        error = render.error;
    if (!render.ok || !closed)
        return false;
    report += describeRender(render, command);
    if (!command.outPath.empty())
        report += describeWav(command, wav.frames());
    return true;
}

// As a user would: the editor opens, the machine is picked from its list and loaded, the editor
// closes again; the machine stays in the plug-in.
bool loadMachineThroughEditor(CVstHost &host, const HostCommand &command, std::string &report, std::string &error)
{
    CEditorWindow window(host);
    if (!window.open(error) || !window.loadMachine(command.machineName, error))
        return false;
    report += "loaded the machine " + command.machineName + " through the editor; the plug-in has " +
              std::to_string(host.effect()->numParams) + " parameters\n";
    for (const auto &move : command.sliderMoves)
    {
        if (!window.moveSlider(move.first, move.second, error))
            return false;
        report += "moved the slider of parameter " + std::to_string(move.first) + " to " +
                  std::to_string(move.second) + "\n";
    }
    window.close();
    return true;
}
} // namespace

int runHostCommand(const HostCommand &command, std::string &report, std::string &error)
{
    if (command.help)
    {
        report += hostUsage();
        return 0;
    }
    if (!command.sweepFolder.empty())
        return runSweep(command, report, error);
    if (!command.sweepMachine.empty())
        return runSweepChild(command);
    RenderPlan plan;
    if (wantsRender(command) && !planRender(command, plan, error))
        return 2;
    CVstHost host(command.settings);
    if (!host.load(command.pluginPath))
    {
        error = host.lastError();
        return 1;
    }
    report += "plug-in: " + command.pluginPath + "\n" + host.describeIdentity();
    if (!command.machineName.empty() && !loadMachineThroughEditor(host, command, report, error))
        return 1;
    if (!command.loadChunkPath.empty())
    {
        if (!restoreChunkFile(host, command.loadChunkPath, error))
            return 1;
        report += "restored the state in " + command.loadChunkPath + "\n";
    }
    if (wantsRender(command) && !renderPlan(host, command, plan, report, error))
        return 1;
    if (!command.saveChunkPath.empty())
    {
        if (!saveChunkFile(host, command.saveChunkPath, error))
            return 1;
        report += "saved the state in " + command.saveChunkPath + "\n";
    }
    return 0;
}
