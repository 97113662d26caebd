/*
 * Gathers and checks all that a render needs, then runs it and reports on it. planRender fills the
 * plan in a fixed order: state chunk, events, input, length; the length comes last because it is
 * worked out from the sorted events and the input's frame count. renderPlan takes the finished
 * plan, picks a WAV writer or a sink that drops the audio, and hands both to the block renderer
 * with the automation and a progress callback. A step that fails returns false with its reason in
 * error, and the steps after it do not run.
 */
#include "RenderPlan.h"

#include "ChunkFile.h"
#include "EventText.h"
#include "MidiFile.h"
#include "PluginFault.h"
#include "WavReader.h"
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Stands in for the WAV writer when no output path is given; write answers true so that the
// renderer sees no sink failure.
class CDiscardSink : public CAudioSink
{
public:
    bool write(const float *, const float *, int) override { return true; }
};

// Merges the events given as text with those of the MIDI file. The final sort is needed twice: the
// renderer requires frame order, and chooseLength takes the last element as the latest event.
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

void warnAboutRate(const HostCommand &command, const WavAudio &audio, CHostReport &report)
{
    // The comparison is made in whole hertz, so a host rate of 44100.4 matches a file at 44100 and
    // gives no warning.
    const long rate = std::lround(command.settings.sampleRate);
    if ((long)audio.sampleRate == rate)
        return;
    report.warn(command.inputPath + " is at " + std::to_string(audio.sampleRate) + " Hz and the host renders at " +
                std::to_string(rate) + " Hz: it is played sample for sample, so faster or slower and at another "
                "pitch; give --rate " + std::to_string(audio.sampleRate) + " to hear it as it was recorded");
}

// A tone takes precedence over an input file, and silence is used when neither is given. Only a
// file sets plan.inputFrames; it stays 0 for the others, which tells chooseLength that no input
// length counts.
bool makeInput(const HostCommand &command, RenderPlan &plan, CHostReport &report, std::string &error)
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
        warnAboutRate(command, audio, report);
        // The length has to be read before the next statement moves the samples out of audio.
        plan.inputFrames = (int64_t)audio.left.size();
        plan.input.reset(new CRecordedInput(std::move(audio.left), std::move(audio.right)));
    }
    return true;
}

// By default the render lasts as long as the input file, and up to one second past the last
// event; --seconds sets the whole length, so a longer one leaves a tail after the input.
bool chooseLength(const HostCommand &command, RenderPlan &plan, CHostReport &report, std::string &error)
{
    const double rate = command.settings.sampleRate;
    const int64_t second = (int64_t)std::llround(rate);
    // The + 1 turns the last event's frame index into a count that includes it. At 44100 Hz, a
    // last event at frame 44100 gives 44101 + 44100 = 88201 frames; with no events the result is
    // one second, 44100.
    const int64_t afterEvents = (plan.events.empty() ? 0 : plan.events.back().frame + 1) + second;
    // A negative value means that --seconds was not given, so a length of 0 counts as a choice.
    if (command.seconds >= 0.0)
        plan.frames = (int64_t)std::llround(command.seconds * rate);
    else if (plan.inputFrames > 0)
        plan.frames = plan.events.empty() ? plan.inputFrames : std::max(plan.inputFrames, afterEvents);
    else
        plan.frames = afterEvents;
    if (command.seconds >= 0.0 && plan.frames < plan.inputFrames)
        report.warn("--seconds ends the render before the end of " + command.inputPath);
    // The limit depends on the sample format and holds for a render without an output file too.
    const int64_t limit = CWavWriter::maxFrames(command.format);
    if (plan.frames <= limit)
        return true;
    char text[160];
    std::snprintf(text, sizeof(text), "a length of %.0f frames (%.1f s) is more than a WAV file holds (%.0f frames)",
                  (double)plan.frames, plan.frames / rate, (double)limit);
    error = text;
    return false;
}

// 66150 frames at 44100 Hz give "1.500 s".
std::string seconds(int64_t frames, double rate)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.3f s", frames / rate);
    return text;
}

std::string describeRender(const RenderReport &render, const HostCommand &command)
{
    char text[256];
    std::snprintf(text, sizeof(text), "rendered %.0f frames (%s) in %lu blocks through %s; sent %lu events",
                  (double)render.frames, seconds(render.frames, command.settings.sampleRate).c_str(),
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

// The path is joined on outside the fixed buffer, so a long one is not cut short.
std::string describeWav(const HostCommand &command, int64_t frames)
{
    const double rate = command.settings.sampleRate;
    char text[256];
    std::snprintf(text, sizeof(text), ": 2 channels, %s, %ld Hz, %.0f frames (%s)\n",
                  command.format == WavSampleFormat::Float32 ? "32-bit float" : "16-bit PCM", std::lround(rate),
                  (double)frames, seconds(frames, rate).c_str());
    return "wrote " + command.outPath + text;
}

// Says each tenth of a long render as it is passed.
class CProgressLine
{
public:
    // At 48000 Hz the lines start with renders of more than 240000 frames.
    CProgressLine(CHostReport &report, double rate, int64_t total)
        : m_report(report), m_dRate(rate), m_total(total), m_bOn(total > kProgressAfterSeconds * rate)
    {
    }

    // RenderRequest takes a plain function pointer and a context, so this static method turns the
    // context back into the object.
    static void step(void *self, int64_t done) { static_cast<CProgressLine *>(self)->at(done); }

private:
    void at(int64_t done)
    {
        if (!m_bOn || m_total <= 0)
            return;
        // The whole render is said by the line that follows it.
        const int tenth = (int)(done * 10 / m_total);
        // A block that passes several tenths at once gives one line, for the latest. With a total
        // of 441000, 100000 frames done is tenth 2; it is said once, and nothing more until
        // 132300.
        if (tenth <= m_nTenths || tenth >= 10)
            return;
        m_nTenths = tenth;
        m_report.say("rendering: " + std::to_string(tenth * 10) + " % (" + seconds(done, m_dRate) + " of " +
                     seconds(m_total, m_dRate) + ")\n");
    }

    CHostReport &m_report;
    double m_dRate;
    int64_t m_total;
    bool m_bOn;
    int m_nTenths = 0;
};
} // namespace

// The state chunk is read even when nothing is rendered. In that case the plan is left without an
// input, and renderPlan must not be called with it, since it dereferences plan.input.
bool planRender(const HostCommand &command, RenderPlan &plan, CHostReport &report, std::string &error)
{
    if (!command.loadChunkPath.empty() && !readChunkFile(command.loadChunkPath, plan.chunk, error))
        return false;
    if (!wantsRender(command))
        return true;
    return collectEvents(command, plan.events, error) && makeInput(command, plan, report, error) &&
           chooseLength(command, plan, report, error);
}

bool renderPlan(CVstHost &host, const HostCommand &command, const RenderPlan &plan, CHostReport &report,
                std::string &error)
{
    CWavWriter wav;
    CDiscardSink discard;
    // The output file is opened before any audio is rendered, so a path that cannot be written
    // fails at once.
    if (!command.outPath.empty() &&
        !wav.open(command.outPath, command.settings.sampleRate, command.format, error))
        return false;
    CAudioSink &sink = command.outPath.empty() ? static_cast<CAudioSink &>(discard) : wav;
    const double rate = command.settings.sampleRate;
    report.say("rendering " + std::to_string(plan.frames) + " frames (" + seconds(plan.frames, rate) + ")\n");
    CProgressLine progress(report, rate, plan.frames);
    RenderRequest request;
    request.frames = plan.frames;
    request.call = command.call;
    std::vector<HostAutomation> automation = command.automation;
    // The sort works on a copy because the command is const. It is stable, so changes at the same
    // frame keep the order in which they were given.
    std::stable_sort(automation.begin(), automation.end(),
                     [](const HostAutomation &a, const HostAutomation &b) { return a.frame < b.frame; });
    // The request holds bare pointers to automation and progress, so both must outlive the render
    // call.
    request.automation = &automation;
    request.progress = CProgressLine::step;
    request.progressContext = &progress;
    // The :: is needed because the variable being declared already hides the function of the same
    // name.
    RenderReport render = ::render(host, plan.events, request, *plan.input, sink);
    // The writer is closed after a failed render too. If both fail, the render's error replaces
    // the one from closing, as it came first.
    bool closed = wav.close(error);
    if (!render.ok)
        error = render.error;
    if (!render.ok || !closed)
        return false;
    report.say(describeRender(render, command));
    warnOfMachineFault(host, report);
    if (!command.outPath.empty())
        report.say(describeWav(command, wav.frames()));
    return true;
}
