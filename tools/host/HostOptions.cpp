// The option table of quarnel-host: a new option is one row and, if it needs one, a handler.
#include "HostCommand.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
bool integerIn(const char *text, long min, long max, long &value)
{
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && value >= min && value <= max;
}

bool realIn(const char *text, double min, double max, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == 0 && std::isfinite(value) && value >= min && value <= max;
}

bool setCall(HostCommand &command, ProcessCall call)
{
    if (command.call != ProcessCall::Auto && command.call != call)
        return false;
    command.call = call;
    return true;
}

bool setVstVersion(HostCommand &c, const char *v)
{
    long n;
    if (!integerIn(v, 0, 0x7FFFFFFF, n))
        return false;
    c.settings.vstVersion = n;
    return true;
}

bool setTicks(HostCommand &c, const char *v)
{
    long n;
    if (!integerIn(v, 0, 0x7FFFFFFF, n))
        return false;
    c.settings.ticksPerBeat = n;
    return true;
}

bool setBlock(HostCommand &c, const char *v)
{
    long n;
    if (!integerIn(v, 1, kMaxBlockFrames, n))
        return false;
    c.settings.blockSize = (VstInt32)n;
    return true;
}

bool setRate(HostCommand &c, const char *v)
{
    double rate;
    if (!realIn(v, 1000.0, 1000000.0, rate))
        return false;
    c.settings.sampleRate = (float)rate;
    return true;
}

bool setTempo(HostCommand &c, const char *v)
{
    return realIn(v, 1.0, 10000.0, c.settings.tempo);
}

bool setSeconds(HostCommand &c, const char *v)
{
    return realIn(v, 0.0, 1e7, c.seconds);
}

bool setTone(HostCommand &c, const char *v)
{
    return c.inputPath.empty() && realIn(v, 0.001, 1e6, c.toneHz);
}

bool setInput(HostCommand &c, const char *v)
{
    c.inputPath = v;
    return c.toneHz == 0.0;
}

bool noTimeInfo(HostCommand &c, const char *)
{
    c.settings.provideTimeInfo = false;
    return true;
}

bool addEvents(HostCommand &c, const char *v)
{
    c.eventTexts.push_back(v);
    return true;
}

bool setMidi(HostCommand &c, const char *v)
{
    c.midiPath = v;
    return true;
}

bool setOut(HostCommand &c, const char *v)
{
    c.outPath = v;
    return true;
}

bool loadChunk(HostCommand &c, const char *v)
{
    c.loadChunkPath = v;
    return true;
}

bool saveChunk(HostCommand &c, const char *v)
{
    c.saveChunkPath = v;
    return true;
}

// A file name as the editor's list shows it, not a path.
bool isMachineFileName(const char *v)
{
    const size_t length = std::strlen(v);
    return length > 0 && length < 260 && std::strpbrk(v, "\\/:") == nullptr;
}

bool setMachine(HostCommand &c, const char *v)
{
    c.machineName = v;
    return isMachineFileName(v);
}

// The sweep's texts may not be empty: an empty path would name the current folder or nothing.
bool setText(std::string &field, const char *v)
{
    field = v;
    return *v != 0;
}

bool setSweep(HostCommand &c, const char *v) { return setText(c.sweepFolder, v); }
bool setInstrument(HostCommand &c, const char *v) { return setText(c.instrumentPath, v); }
bool setEffect(HostCommand &c, const char *v) { return setText(c.effectPath, v); }
bool setReport(HostCommand &c, const char *v) { return setText(c.reportPath, v); }

bool setTimeLimit(HostCommand &c, const char *v)
{
    return realIn(v, 1.0, 86400.0, c.timeLimitSeconds);
}

// The sweep's child for one machine; not in the usage, the sweep writes it.
bool setSweepMachine(HostCommand &c, const char *v)
{
    c.sweepMachine = v;
    return isMachineFileName(v);
}

// INDEX=POSITION: a row of the editor's panel and where its slider goes.
bool addSliderMove(HostCommand &c, const char *v)
{
    const char *equals = std::strchr(v, '=');
    if (!equals)
        return false;
    std::string index(v, equals - v);
    long row, position;
    if (!integerIn(index.c_str(), 0, 127, row) || !integerIn(equals + 1, -32768, 32767, position))
        return false;
    c.sliderMoves.push_back({(int)row, (int)position});
    return true;
}

bool accumulate(HostCommand &c, const char *)
{
    return setCall(c, ProcessCall::Accumulating);
}

bool replacing(HostCommand &c, const char *)
{
    return setCall(c, ProcessCall::Replacing);
}

bool pcm16(HostCommand &c, const char *)
{
    c.format = WavSampleFormat::Pcm16;
    return true;
}

bool help(HostCommand &c, const char *)
{
    c.help = true;
    return true;
}

struct OptionRow
{
    const char *name;
    bool takesValue;
    bool (*apply)(HostCommand &command, const char *value);
    const char *expected;  // for the error when apply refuses
};

const OptionRow kOptions[] = {
    {"--vst-version", true, setVstVersion, "a whole number from 0"},
    {"--no-time-info", false, noTimeInfo, ""},
    {"--tempo", true, setTempo, "a tempo from 1 to 10000 BPM"},
    {"--ticks", true, setTicks, "a whole number from 0"},
    {"--rate", true, setRate, "a sample rate from 1000 to 1000000 Hz"},
    {"--block", true, setBlock, "a block size from 1 to 65536 frames"},
    {"--events", true, addEvents, ""},
    {"--midi", true, setMidi, ""},
    {"--out", true, setOut, ""},
    {"--seconds", true, setSeconds, "a length from 0 to 10000000 seconds"},
    {"--accumulate", false, accumulate, "either --accumulate or --replacing, not both"},
    {"--replacing", false, replacing, "either --accumulate or --replacing, not both"},
    {"--pcm16", false, pcm16, ""},
    {"--input-tone", true, setTone, "a frequency from 0.001 Hz, and no --input"},
    {"--input", true, setInput, "a WAV file, and no --input-tone"},
    {"--machine", true, setMachine, "a machine's file name as the editor lists it, without a folder"},
    {"--slider", true, addSliderMove, "INDEX=POSITION, a parameter row from 0 to 127"},
    {"--load-chunk", true, loadChunk, ""},
    {"--save-chunk", true, saveChunk, ""},
    {"--sweep", true, setSweep, "a Buzz Gear folder"},
    {"--instrument", true, setInstrument, "the instrument plug-in for the sweep"},
    {"--effect", true, setEffect, "the effect plug-in for the sweep"},
    {"--report", true, setReport, "a file for the sweep's HTML report"},
    {"--time-limit", true, setTimeLimit, "a time from 1 to 86400 seconds"},
    {"--sweep-machine", true, setSweepMachine, "a machine's file name, without a folder"},
    {"--help", false, help, ""},
};

// The sweep names its plug-ins by option: a plug-in of its own would be one too many.
bool checkSweep(const HostCommand &command, std::string &error)
{
    if (!command.pluginPath.empty())
        error = "--sweep takes no plug-in: it uses --instrument and --effect";
    else if (!command.sweepMachine.empty() || !command.machineName.empty())
        error = "--sweep picks every machine itself";
    return error.empty();
}

const OptionRow *findOption(const char *name)
{
    for (const OptionRow &row : kOptions)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

bool fail(std::string &error, const std::string &why)
{
    error = why;
    return false;
}
} // namespace

const char *hostUsage()
{
    return "usage: quarnel-host [options] PLUGIN.dll\n"
           "Prints what a host sees of the plug-in; with events, a MIDI file, --out or --seconds it\n"
           "also renders it.\n"
           "Host answers:\n"
           "  --vst-version N     answer to the host version query (default 2400, 0 refuses)\n"
           "  --no-time-info      answer no time information\n"
           "  --tempo BPM         tempo in the time information (default 120)\n"
           "  --ticks N           ticks per beat answered to the vendor query (default 0: none)\n"
           "  --rate HZ           sample rate (default 44100)\n"
           "  --block N           block size (default 512)\n"
           "Rendering:\n"
           "  --events LIST       \"FRAME:STATUS DATA1 DATA2,...\", frames in decimal, bytes in hex\n"
           "                      (0:90 3C 64,22050:80 3C 00); bytes from F0 on make a sysex event\n"
           "  --midi FILE.mid     a standard MIDI file (format 0 or 1), played with the events\n"
           "  --out FILE.wav      write the output, stereo 32-bit float\n"
           "  --pcm16             write 16-bit PCM instead\n"
           "  --seconds S         length (default: the last event and one second more)\n"
           "  --accumulate        call process, adding onto cleared outputs\n"
           "  --replacing         call processReplacing even if the plug-in does not declare it\n"
           "                      (default: processReplacing if declared, else process)\n"
           "  --input-tone HZ     a sine at half scale on the effect's inputs (default silence)\n"
           "  --input FILE.wav    a 16-bit or float WAV file on the effect's inputs\n"
           "Machine:\n"
           "  --machine NAME.dll  open the editor, select that machine in its list and press Load\n"
           "                      (needs a display; the machine must be in the plug-in's catalogue)\n"
           "  --slider I=POS      after --machine, move parameter I's slider to POS (may repeat)\n"
           "Saved state:\n"
           "  --load-chunk FILE   hand the plug-in a state saved with --save-chunk first\n"
           "  --save-chunk FILE   write the plug-in's state at the end\n"
           "Sweep (no PLUGIN.dll; needs a display):\n"
           "  --sweep DIR         try every machine of the Gear folder DIR, each in a host of its\n"
           "                      own: Generators through the instrument, Effects through the effect\n"
           "  --instrument FILE   the instrument plug-in (default: OrvaleVst.dll beside the program)\n"
           "  --effect FILE       the effect plug-in (default: MorvaneVst.dll beside the program)\n"
           "  --report FILE.html  the HTML report (default quarnel-sweep.html)\n"
           "  --time-limit S      a machine whose host is stuck in one step for longer is ended\n"
           "                      as a hang (default 30)\n"
           "  --seconds S         the length of each render (default 1)\n";
}

bool parseHostCommand(int argc, const char *const *argv, HostCommand &command, std::string &error)
{
    for (int i = 1; i < argc; ++i)
    {
        const char *arg = argv[i];
        if (arg[0] != '-' && !command.pluginPath.empty())
            return fail(error, "more than one plug-in: " + command.pluginPath + " and " + arg);
        if (arg[0] != '-')
        {
            command.pluginPath = arg;
            continue;
        }
        const OptionRow *row = findOption(arg);
        if (!row)
            return fail(error, std::string("unknown option ") + arg);
        if (row->takesValue && i + 1 >= argc)
            return fail(error, std::string(arg) + " needs a value");
        const char *value = row->takesValue ? argv[++i] : "";
        if (!row->apply(command, value))
            return fail(error, std::string(arg) + (row->takesValue ? " " : "") + value + ": expected " +
                                   row->expected);
    }
    if (!command.sweepFolder.empty())
        return checkSweep(command, error);
    if (command.pluginPath.empty() && !command.help)
        return fail(error, "no plug-in given");
    if (!command.sliderMoves.empty() && command.machineName.empty())
        return fail(error, "--slider needs --machine: the sliders are those of the loaded machine");
    return true;
}

bool wantsRender(const HostCommand &command)
{
    return !command.eventTexts.empty() || !command.midiPath.empty() || !command.outPath.empty() ||
           command.seconds >= 0.0;
}
