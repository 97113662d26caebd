// The option table of quarnel-host: a new option is one row and, if it needs one, a handler.
#include "HostBitness.h"
#include "HostCommand.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Accepts the text only if the whole of it is a decimal number from min to max. An empty text
// leaves end at its start and 12x leaves it at the x, so both are refused. value is written even
// then, so a caller must not use it after false.
bool integerIn(const char *text, long min, long max, long &value)
{
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && value >= min && value <= max;
}

// The same whole-text rule as integerIn, for fractions. strtod also reads inf and nan, which
// isfinite turns away. Some handlers pass a field of the command straight in, so a refused number
// can stay there; the parse fails with it.
bool realIn(const char *text, double min, double max, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == 0 && std::isfinite(value) && value >= min && value <= max;
}

// Auto means neither option has been seen: the first choice is kept, a repeat of it passes, and
// the opposite one is refused.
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

// Zero is the least accepted, so a negative length stays free to mean that none was given;
// wantsRender relies on that.
bool setSeconds(HostCommand &c, const char *v)
{
    return realIn(v, 0.0, 1e7, c.seconds);
}

// The tone and the input file exclude each other in either order: this handler looks for a path
// already set, setInput for a tone already set. The lower limit of 0.001 keeps 0 free to mean no
// tone.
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
    // The colon is barred along with the slashes, as a drive prefix such as C:a.dll would also
    // name a place. The length must be from 1 to 259.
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

bool setSweepDsplib(HostCommand &c, const char *v) { return setText(c.sweepDsplib, v); }

// INDEX=POSITION: a row of the editor's panel and where its slider goes.
bool addSliderMove(HostCommand &c, const char *v)
{
    const char *equals = std::strchr(v, '=');
    if (!equals)
        return false;
    // For 3=-100 the part before the equals sign is copied out because integerIn needs its text to
    // end there; the part after it already ends with the argument. With =5 the copy is empty and
    // integerIn refuses it.
    std::string index(v, equals - v);
    long row, position;
    if (!integerIn(index.c_str(), 0, 127, row) || !integerIn(equals + 1, -32768, 32767, position))
        return false;
    c.sliderMoves.push_back({(int)row, (int)position});
    return true;
}

// FRAME:INDEX=VALUE: the host sets a parameter before the block holding the frame.
bool addAutomation(HostCommand &c, const char *v)
{
    const char *colon = std::strchr(v, ':');
    const char *equals = colon ? std::strchr(colon, '=') : nullptr;
    if (!equals)
        return false;
    // For 44100:2=0.5 the colon is at 5 and the equals sign at 7, so the index is 7 - 5 - 1 = 1
    // character long: frame 44100, parameter 2, value 0.5. All three must pass before anything is
    // added.
    std::string frame(v, colon - v), index(colon + 1, equals - colon - 1);
    long frameValue, indexValue;
    double value;
    if (!integerIn(frame.c_str(), 0, 0x7fffffff, frameValue) || !integerIn(index.c_str(), 0, 65535, indexValue) ||
        !realIn(equals + 1, 0.0, 1.0, value))
        return false;
    c.automation.push_back({frameValue, (VstInt32)indexValue, (float)value});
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

bool version(HostCommand &c, const char *)
{
    c.version = true;
    return true;
}

bool setBuzzPath(HostCommand &c, const char *v) { return setText(c.buzzPath, v); }

// One option as typed and what it does. apply gets an empty text when takesValue is false, and
// returns false to refuse; expected then completes the message, so it may be empty only for a
// handler that cannot refuse.
struct OptionRow
{
    const char *name;
    bool takesValue;
    bool (*apply)(HostCommand &command, const char *value);
    const char *expected;  // for the error when apply refuses
};

// findOption compares whole names, so an alias such as -h needs a row of its own. The ranges in
// the last column are typed by hand and must follow the limits in the handlers.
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
    {"--automate", true, addAutomation, "FRAME:INDEX=VALUE, a value from 0 to 1"},
    {"--load-chunk", true, loadChunk, ""},
    {"--save-chunk", true, saveChunk, ""},
    {"--sweep", true, setSweep, "a Buzz Gear folder"},
    {"--instrument", true, setInstrument, "the instrument plug-in for the sweep"},
    {"--effect", true, setEffect, "the effect plug-in for the sweep"},
    {"--report", true, setReport, "a file for the sweep's HTML report"},
    {"--time-limit", true, setTimeLimit, "a time from 1 to 86400 seconds"},
    {"--sweep-machine", true, setSweepMachine, "a machine's file name, without a folder"},
    {"--sweep-dsplib", true, setSweepDsplib, "the dsplib.dll the machine runs against"},
    {"--buzz-path", true, setBuzzPath, "Buzz's main folder, the one that holds Gear"},
    {"--help", false, help, ""},
    {"-h", false, help, ""},
    {"--version", false, version, ""},
};

// The sweep names its plug-ins by option: a plug-in of its own would be one too many.
bool checkSweep(const HostCommand &command, std::string &error)
{
    // The first clash found gives the message. The result is read from error, so error must be
    // empty on entry.
    if (!command.pluginPath.empty())
        error = "--sweep takes no plug-in: it uses --instrument and --effect";
    else if (!command.sweepMachine.empty() || !command.machineName.empty())
        error = "--sweep picks every machine itself";
    else if (!command.sweepDsplib.empty())
        error = "--sweep picks each machine's dsplib.dll itself: --buzz-path names the folder that holds it";
    else if (kHostIs64Bit && !command.buzzPath.empty())
        error = "--buzz-path: the 64-bit plug-ins' machines run in their 32-bit server, which takes dsplib.dll "
                "from the Gear folder's parent";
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

// "--name=value" gives an option its value in the same argument.
bool applyOption(const char *const *argv, int argc, int &i, HostCommand &command, std::string &error)
{
    const std::string arg = argv[i];
    // Only an argument that starts with two dashes is split, at its first equals sign:
    // --slider=3=100 gives --slider and 3=100, while -h=1 is looked up whole and is unknown.
    // Without a split, equals is npos and substr returns the whole argument.
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const OptionRow *row = findOption(name.c_str());
    if (!row)
        return fail(error, "unknown option " + name);
    if (!row->takesValue && equals != std::string::npos)
        return fail(error, name + " takes no value");
    if (row->takesValue && equals == std::string::npos && i + 1 >= argc)
        return fail(error, name + " needs a value");
    // Stepping i on keeps parseHostCommand's loop from reading the value as an argument of its
    // own. The next argument is taken whatever it starts with, so --out --help sets the output
    // path to --help.
    std::string value;
    if (equals != std::string::npos)
        value = arg.substr(equals + 1);
    else if (row->takesValue)
        value = argv[++i];
    if (!row->apply(command, value.c_str()))
        return fail(error, name + (row->takesValue ? " " : "") + value + ": expected " + row->expected);
    return true;
}

bool takePlugin(const char *arg, HostCommand &command, std::string &error)
{
    if (!command.pluginPath.empty())
        return fail(error, "more than one plug-in: " + command.pluginPath + " and " + arg);
    // An empty argument does not start with a dash and so gets here. It must be refused, as an
    // empty pluginPath stands for no plug-in given.
    if (!*arg)
        return fail(error, "an empty plug-in path");
    command.pluginPath = arg;
    return true;
}
} // namespace

// The loop applies the arguments one by one and stops at the first error. The checks after it need
// the whole command, so --slider may stand before --machine.
bool parseHostCommand(int argc, const char *const *argv, HostCommand &command, std::string &error)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i)
    {
        const char *arg = argv[i];
        // The first -- ends the options, so a plug-in whose name starts with a dash can follow it;
        // a second -- is then itself taken as the plug-in's path.
        if (!optionsEnd && std::strcmp(arg, "--") == 0)
            optionsEnd = true;
        else if (optionsEnd || arg[0] != '-')
        {
            if (!takePlugin(arg, command, error))
                return false;
        }
        else if (!applyOption(argv, argc, i, command, error))
            return false;
    }
    // Help and version need no plug-in, so they leave before the checks below. An argument that is
    // wrong in itself has failed already, even with --help beside it.
    if (command.help || command.version)
        return true;
    if (!command.sweepFolder.empty())
        return checkSweep(command, error);
    // --buzz-path is enough by itself: it writes a setting, which needs no plug-in.
    if (command.pluginPath.empty() && command.buzzPath.empty())
        return fail(error, "no plug-in given");
    if (!command.sliderMoves.empty() && command.machineName.empty())
        return fail(error, "--slider needs --machine: the sliders are those of the loaded machine");
    return true;
}

bool wantsRender(const HostCommand &command)
{
    // --seconds 0 counts as a wish to render, while the default of -1 does not. --input,
    // --input-tone and --automate do not count by themselves.
    return !command.eventTexts.empty() || !command.midiPath.empty() || !command.outPath.empty() ||
           command.seconds >= 0.0;
}
