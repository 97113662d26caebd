// Running quarnel-host: the inputs are read and checked before the plug-in is loaded, then the
// plug-in is described and, if asked for, given its machine and state and rendered. Each step
// is said as it ends.
#include "HostCommand.h"

#include "BuzzPathSetting.h"
#include "ChunkFile.h"
#include "DialogWatcher.h"
#include "DsplibModule.h"
#include "EditorWindow.h"
#include "HostBitness.h"
#include "RenderPlan.h"
#include "RestoreCheck.h"
#include "SweepChild.h"
#include "SweepRun.h"

#include <cstdio>

namespace
{
constexpr const char *kMayAsk =
    "Quarnel.INI holds no Buzz folder yet: the plug-in may ask for Buzz's folder in a window of its own "
    "(--buzz-path DIR sets it)\n";

// What the plug-in told the host of a parameter since the record held `before` callbacks.
std::string automationSince(const CVstHost &host, size_t before, int index)
{
    const std::vector<HostCallbackRecord> records = host.callbacks();
    for (size_t i = records.size(); i > before; --i)
        if (records[i - 1].opcode == audioMasterAutomate && records[i - 1].index == index)
        {
            char value[32];
            std::snprintf(value, sizeof(value), "%.4f", records[i - 1].opt);
            return std::string("the host was told its value is now ") + value;
        }
    return "the host was not told of it";
}

// The plug-in says why in a box of its editor, which the watcher answered; its words are the
// error's.
bool checkMachineLoaded(CVstHost &host, CEditorWindow &window, CDialogWatcher &watcher, const std::string &name,
                        std::string &error)
{
    window.pump();
    std::string running;
    if (runningMachine(host, running) && running == name)
        return true;
    error = "the plug-in did not load the machine " + name;
    for (const std::string &text : watcher.takeTexts())
        error += ": " + text;
    return false;
}

// As a user would: the editor opens, the machine is picked from its list and loaded, the editor
// closes again; the machine stays in the plug-in.
bool loadMachineThroughEditor(CVstHost &host, const HostCommand &command, CHostReport &report, std::string &error)
{
    report.say("opening the editor to load the machine " + command.machineName + "\n");
    CDialogWatcher watcher;
    watcher.start();
    CEditorWindow window(host);
    if (!window.open(error) || !window.loadMachine(command.machineName, error) ||
        !checkMachineLoaded(host, window, watcher, command.machineName, error))
        return false;
    report.say("loaded the machine " + command.machineName + " through the editor; the plug-in has " +
               std::to_string(host.effect()->numParams) + " parameters\n");
    for (const auto &move : command.sliderMoves)
    {
        const size_t before = host.callbacks().size();
        if (!window.moveSlider(move.first, move.second, error))
            return false;
        report.say("moved the slider of parameter " + std::to_string(move.first) + " to " +
                   std::to_string(move.second) + "; " + automationSince(host, before, move.first) + "\n");
    }
    window.close();
    return true;
}

// A plug-in that could not reload the machine keeps its message for the editor; the editor is
// opened to read it, so that the reason is the plug-in's own.
bool restoreState(CVstHost &host, const HostCommand &command, const RenderPlan &plan, CHostReport &report,
                  std::string &error)
{
    if (restoreChunk(host, plan.chunk, error))
    {
        report.say("restored the state in " + command.loadChunkPath + "\n");
        return true;
    }
    error = command.loadChunkPath + ": " + error;
    const std::vector<std::string> messages = readEditorMessages(host);
    for (const std::string &text : messages)
        error += "; the plug-in says: " + text;
    if (messages.empty())
        error += " (is the machine in the Gear folder below the Buzz folder that Quarnel.INI names?)";
    return false;
}

// A machine's plug-in keeps what it has to say of the render (a machine limited at its
// ceiling, say) for its editor, which is closed by then: it is opened to read it. The 64-bit
// plug-ins show their boxes in their server's process, where this host's watcher sees none.
void sayKeptMessages(CVstHost &host, const HostCommand &command, CHostReport &report)
{
    if (kHostIs64Bit || (command.machineName.empty() && command.loadChunkPath.empty()))
        return;
    for (const std::string &text : readEditorMessages(host))
        report.say("the plug-in says: " + text + "\n");
}

bool setBuzzFolder(const HostCommand &command, CHostReport &report, std::string &error)
{
    std::string written;
    if (!setBuzzPath(command.buzzPath, written, error))
        return false;
    report.say("set Buzz's folder in Quarnel.INI to " + written + "\n");
    if (!holdsGearFolder(written))
        report.warn(written + " holds no Gear\\Generators or Gear\\Effects folder: the plug-ins list the machines "
                    "found there");
    if (!holdsDsplib(written))
        report.warn(written + " holds no " + kDsplibFileName + ": the plug-ins take Buzz's DSP library from there, "
                    "and machines that import it load only if one is on the host's DLL search path");
    return true;
}

// The 32-bit plug-in took Buzz's DSP library, if it found one, as it was made; a 64-bit one's is
// in its server's process.
void sayDsplib(CHostReport &report)
{
    if (kHostIs64Bit)
        return;
    const std::string path = loadedDsplibPath();
    report.say("Buzz's DSP library: " +
               (path.empty() ? std::string("none (no dsplib.dll in the Buzz folder Quarnel.INI names, nor on the "
                                           "host's DLL search path): machines that import it do not load")
                             : path) +
               "\n");
}

int runPlugin(const HostCommand &command, CHostReport &report, std::string &error)
{
    RenderPlan plan;
    if (!planRender(command, plan, report, error))
        return kExitBadCommand;
    if (!command.buzzPath.empty() && !setBuzzFolder(command, report, error))
        return kExitBadCommand;
    if (command.pluginPath.empty())
        return kExitDone;
    if (!buzzPathIsSet())
        report.say(kMayAsk);
    report.say("loading " + command.pluginPath + "\n");
    CVstHost host(command.settings);
    if (!host.load(command.pluginPath))
    {
        error = host.lastError();
        return kExitFailed;
    }
    report.say("plug-in: " + command.pluginPath + "\n" + host.describeIdentity());
    sayDsplib(report);
    if (!command.machineName.empty() && !loadMachineThroughEditor(host, command, report, error))
        return kExitFailed;
    if (!command.loadChunkPath.empty() && !restoreState(host, command, plan, report, error))
        return kExitFailed;
    if (wantsRender(command) && !renderPlan(host, command, plan, report, error))
        return kExitFailed;
    if (wantsRender(command))
        sayKeptMessages(host, command, report);
    if (!command.saveChunkPath.empty())
    {
        if (!saveChunkFile(host, command.saveChunkPath, error))
            return kExitFailed;
        report.say("saved the state in " + command.saveChunkPath + "\n");
    }
    return kExitDone;
}
} // namespace

int runHostCommand(const HostCommand &command, CHostReport &report, std::string &error)
{
    if (command.help)
    {
        report.say(hostUsage());
        return kExitDone;
    }
    if (command.version)
    {
        report.say(hostVersion());
        return kExitDone;
    }
    if (!command.sweepFolder.empty() || !command.sweepMachine.empty())
    {
        std::string text;
        int code = !command.sweepFolder.empty() ? runSweep(command, text, error) : runSweepChild(command);
        report.say(text);
        return code;
    }
    return runPlugin(command, report, error);
}

int runHostCommand(const HostCommand &command, std::string &report, std::string &error)
{
    CHostReport kept;
    int code = runHostCommand(command, kept, error);
    report = kept.text();
    return code;
}
