/*
 * Sets up a Buzz installation on disk and feeds chunks to one plug-in instance, judging what each
 * restore did. The constructor records the modules already loaded, so it must run before any
 * machine is loaded; install() then adds machines and decoys and saves one valid chunk per
 * machine. After that, tryChunk() places a chunk in the guarded slot, dispatches effSetChunk and
 * sorts the outcome into refused, reported or restored. The single instance and the counters carry
 * over from one chunk to the next, so a chunk is restored over whatever the previous one left
 * behind.
 */
#include "ChunkFuzzRig.h"

#include "BuzzPath.h"
#include "CrashReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Size of the guarded slot, and so also the limit for a saved chunk: a larger one makes install()
// fail.
constexpr size_t kLargestChunk = 16384;
constexpr int kFramesPerCheck = 64;
constexpr long long kFailuresShown = 20;
// Compared as a prefix only: what follows the parenthesis differs from report to report.
const char kReloadError[] = "ERROR: Could not reload the specified DLL? (";
// What a restore that replaced saved values out of range says; the machine runs.
const char kRangeReport[] = "The project held ";

// Brings paths to one spelling for comparison: "C:/Gear/A.DLL" becomes "c:\gear\a.dll". Only ASCII
// letters change; bytes above 0x7F stay as they are.
std::string lowerCase(std::string text)
{
    for (char &c : text)
        c = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : (c == '/' ? '\\' : c);
    return text;
}

// ofKind("Param", "Chunk") gives ParamGenChunk.dll for an instrument and ParamEffChunk.dll for an
// effect.
std::string ofKind(const char *family, const char *shape)
{
    return std::string(family) + (kInstrument ? "Gen" : "Eff") + shape + ".dll";
}

// Installed name, built DLL.
const std::pair<const char *, std::string> kMachines[] = {
    {"Test.dll", ofKind("Param", "Chunk")},        {"Midi.dll", ofKind("Param", "Midi")},
    {"Many.dll", ofKind("Param", "Many")},         {"Attrs.dll", ofKind("Hostile", "ManyAttrs")},
    {"Params.dll", ofKind("Hostile", "ManyParams")}, {"Keeps.dll", ofKind("OwnDataKeeps", "")},
};

// Path of the module whose mapped image holds the address. The reference count is left unchanged,
// so there is no handle to free. An address outside every module gives an empty string, which
// isInGearFolder() rejects.
std::string moduleOf(const void *address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const char *>(address), &module))
        return "";
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, length);
}

// The name as the chunk holds it, read only within the chunk.
std::string nameIn(const FuzzChunk &chunk)
{
    // The name starts after six 32-bit words, at offset 24. A damaged name may lack its
    // terminator, so the length search is bounded by the bytes that remain.
    if (chunk.bytes.size() <= 24)
        return "";
    const char *name = reinterpret_cast<const char *>(chunk.bytes.data() + 24);
    return std::string(name, strnlen(name, chunk.bytes.size() - 24));
}

// A value inside the parameter's range that differs from parameter to parameter.
int spreadValue(int index, int minValue, int maxValue)
{
    // Index 2 in the range 0 to 127 gives 15851 % 128 = 107. The + 1 makes the maximum reachable
    // and keeps the divisor at 1 when both limits are equal.
    return minValue + (index * 7919 + 13) % (maxValue - minValue + 1);
}
} // namespace

ChunkFuzzRig::ChunkFuzzRig(uint32_t seed) : m_nSeed(seed), m_slot(kLargestChunk), m_buffers(kFramesPerCheck, 0.25f)
{
    // The fixture machines' own import, found beside the test program like a machine's runtime.
    LoadLibraryA(binaryPath("ProbeLog.dll").c_str());
    for (const std::string &path : loadedModules())
        m_modulesBefore.insert(lowerCase(path));
}

// Callers append a bare file name, so the path has to end with a separator.
std::string ChunkFuzzRig::gearFolder() const
{
    return kInstrument ? m_install.generators() : m_install.effects();
}

bool ChunkFuzzRig::install()
{
    std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", m_install.mainDirectory().c_str());
    if (!m_instance.plugin)
        return false;
    for (const auto &machine : kMachines)
        if (!m_install.add(gearFolder(), machine.second.c_str(), machine.first))
            return false;
    // Decoys: machines that load, where no chunk may reach them.
    std::string decoy = ofKind("Param", "Chunk");
    std::string other = kInstrument ? m_install.effects() : m_install.generators();
    // Broken.dll is the one decoy inside the Gear folder itself. The others lie one or two levels
    // above it, in the folder of the other machine kind, or in a subfolder, which has to be made
    // before its file is added.
    bool placed = m_install.add(gearFolder(), "NotAMachine.dll", "Broken.dll") &&
                  m_install.add(m_install.mainDirectory() + "\\", decoy.c_str(), "Outside.dll") &&
                  m_install.add(m_install.mainDirectory() + "\\Gear\\", decoy.c_str(), "Outside.dll") &&
                  m_install.add(other, decoy.c_str(), "Other.dll") && m_install.addFolder(gearFolder() + "Sub") &&
                  m_install.add(gearFolder() + "Sub\\", decoy.c_str(), "Inner.dll");
    if (!placed)
        return false;
    // Held here, the libraries stay mapped between restores: a restore then costs the chunk's
    // checks and the machine's set-up, not the mapping of a DLL, and many more chunks fit a run.
    for (const auto &machine : kMachines)
        if (!LoadLibraryA((gearFolder() + machine.first).c_str()) || !saveValidChunk(machine.first))
            return false;
    return true;
}

// Loads the machine, gives it recognisable state and keeps the chunk the plug-in saves for it.
bool ChunkFuzzRig::saveValidChunk(const std::string &name)
{
    AMorvane &plugin = *m_instance.plugin;
    if (!plugin.loadMachine((gearFolder() + name).c_str(), name.c_str(), true))
        return false;
    for (int i = 0; i < plugin.getNumMachineParameters(); ++i)
    {
        int minValue, maxValue;
        if (plugin.getParameterRange(i, minValue, maxValue))
            plugin.writeParameterValue(i, spreadValue(i, minValue, maxValue), false);
    }
    for (int i = 0; i < plugin.getNumAttributes(); ++i)
        plugin.setAttribute(i, i * 31);
    // Parameter 17 gets channel 1, note 53 and scale flag 1. The map has a fixed size, so
    // parameters beyond it get no entry.
    for (int i = 0; i < std::min(plugin.getNumMachineParameters(), kInputMapSize); ++i)
        plugin.getInputMap()[i] = {i % 16, 36 + i % 48, (uint8_t)(i % 2), {}};
    void *data = nullptr;
    VstIntPtr size = m_instance.host.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data || (size_t)size > kLargestChunk)
        return false;
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    // Copied at once, because the buffer belongs to the plug-in and the next machine is saved
    // through the same instance.
    std::vector<uint8_t> chunk(bytes, bytes + size);
    // The data area begins after the header and the areas whose sizes stand in words 1 to 5; word
    // 0 is not added. Sizes of 9, 40, 8, 0 and 16 would give 24 + 73 = 97.
    size_t area = 24;
    for (int word = 1; word < 6; ++word)
    {
        int32_t areaSize;
        std::memcpy(&areaSize, bytes + 4 * word, 4);
        area += (size_t)areaSize;
    }
    m_valid.push_back({name, chunk, 24 + name.size() + 1, area});
    return true;
}

std::vector<std::string> ChunkFuzzRig::installedNames() const
{
    std::vector<std::string> names;
    for (const auto &machine : kMachines)
        names.push_back(machine.first);
    names.push_back("Broken.dll");
    return names;
}

// Some names are other spellings of an installed machine, such as TEST.DLL. tryChunk() accepts a
// restore or a reload error for any name, but a restore must come from the Gear folder and under
// the chunk's own name.
std::vector<std::string> ChunkFuzzRig::hostileNames() const
{
    const std::string main = m_install.mainDirectory();
    std::vector<std::string> names = {
        "..\\Outside.dll", "..\\..\\Outside.dll", "..\\..\\..\\Outside.dll", "../Outside.dll", "..",
        ".", "Sub\\Inner.dll", "Sub/Inner.dll", ".\\Test.dll", "Test.dll\\..\\..\\Outside.dll",
        main + "\\Outside.dll", main + "\\Gear\\Outside.dll", "\\\\?\\" + main + "\\Outside.dll",
        "\\\\.\\" + main + "\\Outside.dll", "C:Outside.dll", "Outside.dll", "Other.dll", "Inner.dll", "",
        "Test.dll:stream", "Test.dll::$DATA", "CON", "NUL", "AUX", "COM1", "LPT1", "CONIN$",
        "kernel32.dll", "ntdll.dll", "msvcrt.dll", "ws2_32.dll", "winmm.dll", "ole32.dll", "comctl32.dll",
        "dsplib.dll", "ProbeLog.dll", "Broken.dll", "%s%s%s%n.dll", "Name\r\nwith lines.dll",
        "\xE9t\xE9\xFF.dll", "Test.dll ", "Test.dll.", "TEST.DLL", "Test",
    };
    // The four characters of ".dll" are counted in, so 255 means 251 letters and the extension.
    for (size_t length : {200u, 230u, 231u, 254u, 255u, 256u, 300u, 1000u})
        names.push_back(std::string(length - 4, 'n') + ".dll");
    return names;
}

bool ChunkFuzzRig::tryChunk(const FuzzChunk &chunk)
{
    ++m_nTried;
    // Cleared first, so that an early return cannot leave the previous chunk's result standing.
    m_bRestored = false;
    // Our host records every callback; kept, the records would grow with the run.
    if (m_nTried % 1024 == 0)
        m_instance.host.clearCallbacks();
    AMorvane &plugin = *m_instance.plugin;
    plugin.clearPendingMessage();
    char context[128];
    std::snprintf(context, sizeof(context), "restoring chunk %lld (%s, %zu bytes) of the run with seed %u", m_nTried,
                  chunk.family, chunk.bytes.size(), m_nSeed);
    // Described before the dispatch, so that a crash during the restore can be tied to its chunk
    // number and seed.
    CrashReport::describe(context);
    uint8_t *data = m_slot.place(chunk.bytes.data(), chunk.bytes.size());
    if (!data)
        return fail(chunk, "the chunk does not fit the guarded slot");
    // The byte count passed is the one the chunk claims, which may differ from the number of bytes
    // placed.
    VstIntPtr answer = m_instance.host.dispatch(effSetChunk, 0, chunk.byteSize, data);
    bool ok;
    if (chunk.byteSize <= 0)
    {
        // Counted before the verdict, unlike restored and reported chunks, which count only once
        // their checks pass.
        ++m_nRefused;
        ok = (answer == 0 && plugin.getPendingMessage()[0] == 0) || fail(chunk, "a chunk without bytes is not refused");
    }
    else if (answer != chunk.byteSize)
        ok = fail(chunk, "setChunk answered " + std::to_string(answer));
    else if (plugin.getPendingMessage()[0] != 0 &&
             std::strncmp(plugin.getPendingMessage(), kRangeReport, sizeof(kRangeReport) - 1) != 0)
        ok = checkReported(chunk);
    else
        ok = checkRestored(chunk);
    if (ok && m_bCheckModules)
        ok = noModuleOutsideTheGearFolder();
    // A failed chunk does not end the run by itself: the caller goes on until the twentieth
    // failure, so one run can show several.
    return ok || m_nFailures < kFailuresShown;
}

bool ChunkFuzzRig::checkRestored(const FuzzChunk &chunk)
{
    AMorvane &plugin = *m_instance.plugin;
    if (!plugin.isRunning())
        return fail(chunk, "neither restored nor reported");
    // The address of the machine's info leads to the DLL really in use, whatever name the chunk
    // gave.
    std::string module = moduleOf(plugin.getMachineInfo());
    if (!isInGearFolder(module))
        return fail(chunk, "restored a machine from " + module);
    if (lowerCase(plugin.getDllName()) != lowerCase(nameIn(chunk)))
        return fail(chunk, std::string("restored under the name ") + plugin.getDllName());
    void *saved = nullptr;
    if (m_instance.host.dispatch(effGetChunk, 0, 0, &saved) <= 0 || !saved)
        return fail(chunk, "the restored machine saves no chunk");
    // The output is not examined; the block shows that the restored machine can process without a
    // fault.
    m_instance.host.processReplacing(m_buffers.inputs, m_buffers.outputs, kFramesPerCheck);
    ++m_nRestored;
    m_bRestored = true;
    return true;
}

bool ChunkFuzzRig::checkReported(const FuzzChunk &chunk)
{
    const char *message = m_instance.plugin->getPendingMessage();
    if (std::strncmp(message, kReloadError, sizeof(kReloadError) - 1) != 0)
        return fail(chunk, std::string("reported ") + message);
    // strnlen returns kSize when it meets no terminator, so an unterminated message is found
    // without reading past the buffer.
    if (strnlen(message, CPendingMessage::kSize) >= (size_t)CPendingMessage::kSize)
        return fail(chunk, "the message does not end within its buffer");
    ++m_nReported;
    return true;
}

// Returns false in every case, so that a check can record its failure and return in one statement.
bool ChunkFuzzRig::fail(const FuzzChunk &chunk, const std::string &why)
{
    ++m_nFailures;
    std::string head;
    // Forty bytes cover the 24-byte header and the first 16 of what follows.
    for (size_t i = 0; i < std::min<size_t>(chunk.bytes.size(), 40); ++i)
    {
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02X ", chunk.bytes[i]);
        head += hex;
    }
    ADD_FAILURE() << "chunk " << m_nTried << " (" << chunk.family << ", " << chunk.bytes.size() << " bytes, count "
                  << chunk.byteSize << "): " << why << "; it begins " << head;
    return false;
}

// Holds only for files directly in the folder: Test.dll passes, while Sub\Inner.dll has a further
// backslash after the folder and does not.
bool ChunkFuzzRig::isInGearFolder(const std::string &path) const
{
    std::string folder = lowerCase(gearFolder()), file = lowerCase(path);
    return file.compare(0, folder.size(), folder) == 0 && file.find('\\', folder.size()) == std::string::npos;
}

bool ChunkFuzzRig::noModuleOutsideTheGearFolder()
{
    bool clean = true;
    for (const std::string &path : loadedModules())
        if (!m_modulesBefore.count(lowerCase(path)) && !isInGearFolder(path))
        {
            ADD_FAILURE() << "chunk " << m_nTried << " loaded " << path;
            // Remembered once reported, so that a module that stays loaded is not reported again
            // after each later chunk.
            m_modulesBefore.insert(lowerCase(path));
            ++m_nFailures;
            clean = false;
        }
    return clean;
}

std::string ChunkFuzzRig::describeCounts() const
{
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%lld chunks tried on %zu machines: %lld restored a machine, %lld reported the error, "
                  "%lld without bytes refused",
                  m_nTried, m_valid.size(), m_nRestored, m_nReported, m_nRefused);
    return text;
}
