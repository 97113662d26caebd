/*
 * Runs the sweep from the checks to the exit code. CSweep::run checks the folder, the library
 * choice and the plug-ins, points the Buzz path setting at the Gear folder's main directory, and
 * then takes the machines one after another. For each, sweepOne starts this same program as a
 * child, parses its output and classifies the result into a row. The setting is restored before
 * the rows become the text table and the HTML file.
 */
#include "SweepRun.h"

#include "BuzzPathOverride.h"
#include "BuzzPathSetting.h"
#include "ChildProcess.h"
#include "DsplibModule.h"
#include "FileBytes.h"
#include "GearFolder.h"
#include "HostBitness.h"
#include "LoadFailure.h"
#include "SweepHtml.h"
#include "WideText.h"

#include <windows.h>

#include <cstdio>

namespace
{
std::string programPath()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // GetModuleFileNameW returns the buffer size when the path was cut short, so a length of
    // MAX_PATH counts as no path at all.
    return length < MAX_PATH ? narrow(path) : std::string();
}

std::string besideProgram(const char *fileName)
{
    const std::string program = programPath();
    // Keeps the backslash: "C:\host\sweep.exe" gives "C:\host\" plus the name. With no backslash,
    // npos + 1 wraps to 0 and the bare file name is left.
    return program.substr(0, program.find_last_of('\\') + 1) + fileName;
}

// Keeps a path with spaces as one argument. Windows file names cannot contain a double quote, so
// none has to be escaped inside.
std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

class CSweep
{
public:
    // command is held by reference and must outlive the sweep, as it does in runSweep.
    explicit CSweep(const HostCommand &command)
        : m_command(command),
          m_instrument(command.instrumentPath.empty() ? besideProgram(kDefaultInstrument) : command.instrumentPath),
          m_effect(command.effectPath.empty() ? besideProgram(kDefaultEffect) : command.effectPath)
    {
    }

    // The checks come before the setting is touched, so a refused sweep changes nothing there.
    // chooseDsplib must also precede the first child, because childCommand reads the m_dsplib it
    // sets. A bad Gear folder or --buzz-path returns 2, later failures 1.
    int run(std::string &report, std::string &error)
    {
        GearFolder gear;
        if (!readGearFolder(m_command.sweepFolder, gear, error) || !chooseDsplib(gear, error))
            return 2;
        if (!pluginsThere(error) || !m_settings.point(gear.mainDirectory, error))
            return 1;
        std::vector<SweepRow> rows;
        for (const SweepMachine &machine : gear.machines)
            rows.push_back(sweepOne(machine, rows.size() + 1, gear.machines.size()));
        // Restored before the report is written, so a failed write does not leave the setting
        // pointing at the Gear folder.
        m_settings.restore();
        // Appended before the file is written: the caller has the table even when the HTML report
        // fails.
        report += sweepTable(rows) + "\n" + summaryLine(rows) + "\n";
        if (!writeTextFile(m_command.reportPath, sweepHtml(gear.path, rows), error))
            return 1;
        report += "wrote the report to " + m_command.reportPath + "\n";
        // Anything but a pass counts here, a limited machine included.
        for (const SweepRow &row : rows)
            if (row.verdict.verdict != Verdict::Pass)
                return 1;
        return 0;
    }

private:
    // The plug-ins take dsplib.dll from the Buzz folder of their settings, the Gear folder's
    // parent meanwhile; one from --buzz-path is loaded by each machine's host before the plug-in,
    // which then shares it. Never one from elsewhere without a word.
    bool chooseDsplib(const GearFolder &gear, std::string &error)
    {
        std::string folder = gear.mainDirectory;
        if (!m_command.buzzPath.empty() && !existingFolder(m_command.buzzPath, folder))
        {
            error = "--buzz-path " + m_command.buzzPath + ": there is no such folder";
            return false;
        }
        // A missing library is only warned of, since machines that do not import it can still
        // load. m_dsplib is set only for a folder given by --buzz-path; otherwise it stays empty
        // and the child gets no --sweep-dsplib.
        if (!holdsDsplib(folder))
            warnOfNoDsplib(folder);
        else if (!m_command.buzzPath.empty())
            m_dsplib = folder + "\\" + kDsplibFileName;
        return true;
    }

    static void warnOfNoDsplib(const std::string &folder)
    {
        std::fprintf(stderr,
                     "warning: there is no %s in %s: machines that import Buzz's DSP library load only if one is "
                     "on the host's DLL search path (--buzz-path DIR names Buzz's folder)\n",
                     kDsplibFileName, folder.c_str());
    }

    bool pluginsThere(std::string &error)
    {
        for (const std::string &plugin : {m_instrument, m_effect})
        {
            if (GetFileAttributesW(widen(plugin).c_str()) == INVALID_FILE_ATTRIBUTES)
            {
                error = "no plug-in " + plugin;
                return false;
            }
            // Every machine's host would fail to load a 32-bit plug-in: one line says it, not a row each.
            const std::string otherProcessor = kHostIs64Bit ? otherProcessorReason(plugin) : std::string();
            if (!otherProcessor.empty())
            {
                error = "cannot sweep with " + plugin + ": " + otherProcessor;
                return false;
            }
        }
        return true;
    }

    // The child's whole command line, with the plug-in last, chosen by the machine's kind. A
    // negative m_command.seconds selects the default, so the line then reads "--seconds 1", while
    // 0 is passed on as given.
    std::string childCommand(const SweepMachine &machine) const
    {
        const HostSettings &settings = m_command.settings;
        return quoted(programPath()) + " --sweep-machine " + quoted(machine.name) + " --seconds " +
               number(m_command.seconds >= 0.0 ? m_command.seconds : sweep::kDefaultSeconds) + " --rate " +
               number(settings.sampleRate) + " --block " + std::to_string(settings.blockSize) + " " +
               (m_dsplib.empty() ? "" : "--sweep-dsplib " + quoted(m_dsplib) + " ") +
               quoted(machine.effect ? m_effect : m_instrument);
    }

    SweepRow sweepOne(const SweepMachine &machine, size_t place, size_t count)
    {
        std::fprintf(stderr, "[%lu/%lu] %s\\%s ... ", (unsigned long)place, (unsigned long)count,
                     machine.folder.c_str(), machine.name.c_str());
        // The line has no newline yet; flushing shows which machine is under way while its child
        // runs.
        std::fflush(stderr);
        // The limit goes from seconds to milliseconds, 2.5 becoming 2500. The output cap is the
        // one parseChildOutput reads up to.
        ChildRun child = runChild(childCommand(machine), (unsigned)(m_command.timeLimitSeconds * 1000.0),
                                  sweep::kMaxOutputBytes);
        SweepRow row;
        row.machine = machine;
        row.report = parseChildOutput(child.output);
        // Filled by position, so this list must follow the order of ChildEnd's fields.
        row.end = {child.started, child.timedOut, child.exitCode, child.seconds, m_command.timeLimitSeconds};
        row.verdict = classify(row.report, row.end);
        std::fprintf(stderr, "%s (%.1f s)\n", verdictName(row.verdict.verdict), child.seconds);
        return row;
    }

    const HostCommand &m_command;
    const std::string m_instrument, m_effect;
    // Full path of the library each child is told to load first; empty when --buzz-path named
    // none.
    std::string m_dsplib;
    CBuzzPathOverride m_settings;
};
} // namespace

int runSweep(const HostCommand &command, std::string &report, std::string &error)
{
    CSweep sweep(command);
    return sweep.run(report, error);
}
