// What quarnel-host says of itself: its usage, its version and the hint after a bad command.
#include "HostCommand.h"

#include "HostBitness.h"

namespace
{
// Only the 64-bit host says which plug-ins it is for: the 32-bit one's are the usual ones.
const char *const kPluginsLine =
    kHostIs64Bit ? "A 64-bit host: it loads 64-bit plug-ins, such as OrvaleVst64.dll and MorvaneVst64.dll.\n" : "";
} // namespace

// The text is written by hand and not built from the option table in HostOptions.cpp, so a new row
// or a changed limit there needs its line here too. Defaults are copied as well: 30 seconds and
// quarnel-sweep.html repeat the initial values in HostCommand. --sweep-machine and --sweep-dsplib
// have rows in the table but no line here, since they are meant for the sweep's child. --seconds
// and --buzz-path are listed twice because they mean something else in a sweep.
std::string hostUsage()
{
    // The std::string at the head makes each + a string join; two plain literals cannot be added.
    // Neighbouring literals are merged at compile time, so a + is needed only around a name such
    // as kDefaultInstrument. Each line carries its own newline, and so does kPluginsLine, so the
    // 32-bit host, where it is empty, shows no blank line in its place. Descriptions start after
    // 22 characters, and an added line should keep to that.
    return std::string("usage: ") + kHostName + " [options] [--] PLUGIN.dll\n" + kPluginsLine +
           "Prints what a host sees of the plug-in; with events, a MIDI file, --out or --seconds it\n"
           "also renders it. An option's value may follow it or be joined to it: --rate=48000.\n"
           "Exit codes: 0 done; 1 the plug-in, its machine, its state or an output file failed;\n"
           "2 a bad command line or input file, found before anything was loaded; after a fault in\n"
           "the plug-in or its machine, the fault's code and a line saying where it happened.\n"
           "  -h, --help          this text\n"
           "  --version           the host's version\n"
           "Settings:\n"
           "  --buzz-path DIR     set Buzz's main folder (the one holding Gear and dsplib.dll) in the\n"
           "                      plug-ins' settings file Quarnel.INI in the Windows folder, for good\n"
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
           "  --seconds S         the whole length (default: the input file's length, or the last\n"
           "                      event and one second more, whichever ends later)\n"
           "  --accumulate        call process, adding onto cleared outputs\n"
           "  --replacing         call processReplacing even if the plug-in does not declare it\n"
           "                      (default: processReplacing if declared, else process)\n"
           "  --input-tone HZ     a sine at half scale on the effect's inputs (default silence)\n"
           "  --input FILE.wav    a 16-bit or float WAV file on the effect's inputs, sample for sample\n"
           "  --automate F:I=V    set parameter I to V (0 to 1) before the block holding frame F,\n"
           "                      as a host plays its automation (may repeat)\n"
           "Machine:\n"
           "  --machine NAME.dll  open the editor, select that machine in its list and press Load\n"
           "                      (needs a display; the machine must be in the plug-in's catalogue)\n"
           "  --slider I=POS      after --machine, move parameter I's slider to POS (may repeat)\n"
           "Saved state:\n"
           "  --load-chunk FILE   hand the plug-in a state saved with --save-chunk first; exit code 1\n"
           "                      when the plug-in does not then run the machine it names\n"
           "  --save-chunk FILE   write the plug-in's state at the end\n"
           "Sweep (no PLUGIN.dll; needs a display):\n"
           "  --sweep DIR         try every machine of the Gear folder DIR, each in a host of its\n"
           "                      own: Generators through the instrument, Effects through the effect\n"
           "  --instrument FILE   the instrument plug-in (default: " + kDefaultInstrument + " beside the program)\n"
           "  --effect FILE       the effect plug-in (default: " + kDefaultEffect + " beside the program)\n"
           "  --report FILE.html  the HTML report (default quarnel-sweep.html)\n"
           "  --time-limit S      a machine whose host is stuck in one step for longer is ended\n"
           "                      as a hang (default 30)\n"
           "  --seconds S         the length of each render (default 1)\n"
           "  --buzz-path DIR     Buzz's main folder, whose dsplib.dll the machines run against\n"
           "                      (default: the Gear folder's parent)\n";
}

// The newline is part of the text, so it can go as it stands to CHostReport::say, which takes
// whole lines.
std::string hostVersion()
{
    return std::string(kHostName) + " " + QUARNEL_VERSION + "\n";
}

// Unlike hostVersion, this ends without a newline: main prints it on the line after the error and
// adds the newline itself. The program's own name goes into the command to type, so the 64-bit
// host points at its own help and not at the other's.
std::string hostHint()
{
    return std::string("Try '") + kHostName + " --help' for the options.";
}
