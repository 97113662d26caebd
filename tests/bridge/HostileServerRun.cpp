/*
 * Stages one case on disk, loads the plug-in from there and times the calls made to it. load()
 * builds the folder and names the case in the environment before the plug-in is loaded, and
 * dispatch() and process() then forward to the same host. A watchdog thread runs from the
 * constructor until the destructor sets the done event, so a hang while loading or unloading is
 * caught too. CHostBlock supplies the audio buffers and judges afterwards what the plug-in wrote
 * into them.
 */
#include "HostileServerRun.h"

#include "TestPaths.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
constexpr DWORD kRemoveAttempts = 20;

// Copies the channels' addresses into guarded memory: two channels make 16 bytes in a 64-bit
// program. The channel vectors must not be resized afterwards, or the copied addresses would point
// at freed memory.
std::unique_ptr<GuardedBuffer> pointerArray(std::vector<std::vector<float>> &channels)
{
    std::vector<float *> pointers;
    for (std::vector<float> &channel : channels)
        pointers.push_back(channel.data());
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(pointers.data());
    return std::make_unique<GuardedBuffer>(std::vector<uint8_t>(bytes, bytes + sizeof(float *) * pointers.size()));
}

// Tries up to 20 times with 100 ms between, so about two seconds, and then leaves the folder
// behind without a word. Only plain files are deleted; a folder inside would keep it from being
// removed.
void removeFolder(const std::string &folder)
{
    // The server's file stays in use for a moment after it ended.
    for (DWORD attempt = 0; attempt < kRemoveAttempts; ++attempt)
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            // The search also returns the entries "." and "..", on which DeleteFileA merely fails.
            do
                DeleteFileA((folder + "\\" + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            // An open search keeps the folder in use, so it has to be closed before the folder is
            // removed.
            FindClose(search);
        }
        if (RemoveDirectoryA(folder.c_str()))
            return;
        Sleep(100);
    }
}
}  // namespace

// The outputs start as NaN, which equals nothing, so a sample the plug-in never wrote fails both
// outputsAre and outputsAreInputs.
CHostBlock::CHostBlock(int inputs, int outputs, int frames)
    : m_nFrames(frames), m_in(inputs, std::vector<float>(frames)), m_out(outputs, std::vector<float>(frames, NAN))
{
    for (std::vector<float> &channel : m_in)
        for (int i = 0; i < frames; ++i)
            channel[i] = 0.5f * std::sin(0.01f * (float)i);
    m_pInputs = pointerArray(m_in);
    m_pOutputs = pointerArray(m_out);
}

bool CHostBlock::outputsAre(float value) const
{
    for (const std::vector<float> &channel : m_out)
        for (float sample : channel)
            if (sample != value)
                return false;
    return true;
}

// An output without an input of the same number makes this false; surplus inputs are ignored, and
// no outputs at all count as equal.
bool CHostBlock::outputsAreInputs() const
{
    for (size_t c = 0; c < m_out.size(); ++c)
        if (c >= m_in.size() || m_out[c] != m_in[c])
            return false;
    return true;
}

// Only measures the text on its way through; the answer is still the base class's. A null text is
// left out.
VstIntPtr CCanDoHost::answerCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    if (opcode == audioMasterCanDo && ptr)
        m_nLongestCanDo.store(std::max(m_nLongestCanDo.load(), std::strlen(static_cast<const char *>(ptr))));
    return CVstHost::answerCallback(opcode, index, value, ptr, opt);
}

CHostileRun::CHostileRun(const char *caseName, const char *pluginName)
    : m_case(caseName), m_plugin(pluginName), m_bInstrument(std::strcmp(pluginName, "OrvaleVst") == 0),
      m_hDone(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    // Started in the body, when every member the thread reads has been set.
    m_hWatchdog = CreateThread(nullptr, 0, watch, this, 0, nullptr);
}

CHostileRun::~CHostileRun()
{
    // Windows does not delete a DLL that is still loaded, so unloading comes before the folder's
    // removal.
    m_host.unload();
    if (!m_folder.empty())
        removeFolder(m_folder);
    SetEvent(m_hDone);
    // The thread waits on m_hDone, so it must have ended before that handle is closed.
    WaitForSingleObject(m_hWatchdog, INFINITE);
    CloseHandle(m_hWatchdog);
    CloseHandle(m_hDone);
}

// A plug-in stuck for ever would hold the whole run: this case's end is the program's.
DWORD WINAPI CHostileRun::watch(void *run)
{
    CHostileRun &self = *static_cast<CHostileRun *>(run);
    if (WaitForSingleObject(self.m_hDone, kCaseLimitMs) == WAIT_OBJECT_0)
        return 0;
    std::fprintf(stderr, "\nthe case %s (%s) did not end within %lu ms\n", self.m_case.c_str(), self.m_plugin.c_str(),
                 kCaseLimitMs);
    // TerminateProcess does not flush the C library's buffers, and it runs no destructors that
    // could wait on the stuck plug-in.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 4);
    return 0;
}

bool CHostileRun::prepareFolder()
{
    static int s_nCase = 0;
    char temp[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, temp))
        return false;
    char folder[MAX_PATH];
    std::snprintf(folder, sizeof(folder), "%squarnel-hostile-%lu-%d", temp, GetCurrentProcessId(), ++s_nCase);
    // Kept before the folder is made, so the destructor also clears up after a preparation that
    // failed halfway.
    m_folder = folder;
    // One left by an earlier run that was stopped is used again: process ids come back.
    if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // The plug-in looks for its 32-bit twin beside it; the hostile server never loads it.
    HANDLE twin = CreateFileA((m_folder + "\\" + m_plugin + ".dll").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (twin == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(twin);
    const std::string plugin = m_plugin + "64.dll";
    return CopyFileA(binaryPath(plugin.c_str()).c_str(), (m_folder + "\\" + plugin).c_str(), FALSE) &&
           CopyFileA(binaryPath("HostileBridge32.exe").c_str(), (m_folder + "\\QuarnelBridge32.exe").c_str(), FALSE);
}

bool CHostileRun::load()
{
    if (!prepareFolder())
        return false;
    // Child processes inherit the environment, so the case must be named before the plug-in is
    // loaded. The variable belongs to the whole process, so only one case can run at a time.
    SetEnvironmentVariableA("QUARNEL_HOSTILE_CASE", m_case.c_str());
    return m_host.load(m_folder + "\\" + m_plugin + "64.dll");
}

VstIntPtr CHostileRun::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    const ULONGLONG start = GetTickCount64();
    const VstIntPtr result = m_host.dispatch(opcode, index, value, ptr, opt);
    m_nDispatchMs = (unsigned)(GetTickCount64() - start);
    return result;
}

unsigned CHostileRun::process(const CHostBlock &block)
{
    const ULONGLONG start = GetTickCount64();
    // The time includes starting and joining the thread. Joining here also keeps the block alive
    // for as long as the plug-in uses it.
    std::thread audio([&] { m_host.processReplacing(block.inputs(), block.outputs(), block.frames()); });
    audio.join();
    return (unsigned)(GetTickCount64() - start);
}
