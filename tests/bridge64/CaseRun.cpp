/*
 * Runs a built 64-bit plug-in against the hostile server for one case. The CCaseRun constructor
 * prepares a folder, names the case in the environment, loads the plug-in from that folder and
 * makes it with recordingHost as its host. dispatch() and process() then call it and measure the
 * time, with CHostBlock supplying the audio buffers. If a step of the setup fails, the effect
 * stays null and these calls do nothing. Failed checks are counted and printed but don't stop the
 * case.
 */
#include "CaseRun.h"

#include "HostRecord.h"
#include "TestPaths.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
typedef AEffect *(VSTCALLBACK *PluginEntry)(audioMasterCallback);
// With 100 ms between attempts, removal is given up after about two seconds and the folder stays.
constexpr DWORD kRemoveAttempts = 20;

// Copies the channel pointers, not the samples: two channels make 16 bytes in a 64-bit program.
// The vectors must keep their storage as long as the result is used.
std::unique_ptr<GuardedBuffer> pointerArray(std::vector<std::vector<float>> &channels)
{
    std::vector<float *> pointers;
    for (std::vector<float> &channel : channels)
        pointers.push_back(channel.data());
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(pointers.data());
    return std::make_unique<GuardedBuffer>(std::vector<uint8_t>(bytes, bytes + sizeof(float *) * pointers.size()));
}

void removeFolder(const std::string &folder)
{
    // The server's file stays in use for a moment after it ended.
    for (DWORD attempt = 0; attempt < kRemoveAttempts; ++attempt)
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            // The pattern also finds "." and "..", on which DeleteFileA merely fails.
            do
                DeleteFileA((folder + "\\" + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        // Succeeds only on an empty folder, so one file still in use leads to another attempt.
        if (RemoveDirectoryA(folder.c_str()))
            return;
        Sleep(100);
    }
}
}  // namespace

CHostBlock::CHostBlock(int inputs, int outputs, int frames)
    : m_nFrames(frames), m_in(inputs, std::vector<float>(frames)), m_out(outputs, std::vector<float>(frames, NAN))
{
    for (std::vector<float> &channel : m_in)
        for (int i = 0; i < frames; ++i)
            channel[i] = 0.5f * std::sin(0.01f * (float)i);
    // Taken once the channels have their final size; resizing one later would leave a stale
    // pointer in the array.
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

bool CHostBlock::outputsAreInputs() const
{
    // An output without an input of the same number counts as different: one input and two outputs
    // give false.
    for (size_t c = 0; c < m_out.size(); ++c)
        if (c >= m_in.size() || m_out[c] != m_in[c])
            return false;
    return true;
}

bool CHostBlock::outputsFinite() const
{
    for (const std::vector<float> &channel : m_out)
        for (float sample : channel)
            if (!std::isfinite(sample))
                return false;
    return true;
}

CCaseRun::CCaseRun(const char *caseName, const char *pluginName)
    : m_bInstrument(std::strcmp(pluginName, "OrvaleVst") == 0)
{
    if (!prepareFolder(pluginName))
    {
        expect(false, "the case's folder is made", __LINE__);
        return;
    }
    // Must come before the plug-in is made, as a process started from here inherits the
    // environment as it then is.
    SetEnvironmentVariableA("QUARNEL_HOSTILE_CASE", caseName);
    HMODULE module = LoadLibraryA((m_folder + "\\" + pluginName + "64.dll").c_str());
    m_hModule = module;
    PluginEntry entry = module ? (PluginEntry)(void *)GetProcAddress(module, "VSTPluginMain") : nullptr;
    if (!entry)
    {
        expect(false, "the 64-bit plug-in loads", __LINE__);
        return;
    }
    // A null effect adds no failure here, so a case that needs one must check effect().
    m_pEffect = entry(recordingHost);
}

CCaseRun::~CCaseRun()
{
    // The order matters: the dispatcher's code lies in the module, so closing comes before
    // unloading, and a loaded DLL can't be deleted, so the folder goes last.
    if (m_pEffect)
        m_pEffect->dispatcher(m_pEffect, effClose, 0, 0, nullptr, 0.0f);
    if (m_hModule)
        FreeLibrary(static_cast<HMODULE>(m_hModule));
    if (!m_folder.empty())
        removeFolder(m_folder);
}

bool CCaseRun::prepareFolder(const char *pluginName)
{
    static int s_nCase = 0;
    char temp[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, temp))
        return false;
    char folder[MAX_PATH];
    // The process id keeps parallel runs apart and the counter the cases of one run: the third
    // case of process 1234 gets a name ending in 1234-3. GetTempPathA's result already ends in a
    // backslash.
    std::snprintf(folder, sizeof(folder), "%squarnel-hostile-%lu-%d", temp, GetCurrentProcessId(), ++s_nCase);
    m_folder = folder;
    const std::string plugin = std::string(pluginName) + "64.dll";
    // One left by an earlier run that was stopped is used again: process ids come back.
    if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // The plug-in looks for its 32-bit twin beside it; the hostile server never loads it.
    HANDLE twin = CreateFileA((m_folder + "\\" + pluginName + ".dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                       nullptr);
    if (twin == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(twin);
    // FALSE lets the copies replace files in a folder that is used again.
    return CopyFileA(binaryPath(plugin.c_str()).c_str(), (m_folder + "\\" + plugin).c_str(), FALSE) &&
           CopyFileA(binaryPath("HostileBridge32.exe").c_str(), (m_folder + "\\QuarnelBridge32.exe").c_str(), FALSE);
}

VstIntPtr CCaseRun::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    const ULONGLONG start = GetTickCount64();
    VstIntPtr result = m_pEffect ? m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt) : 0;
    m_nDispatchMs = (unsigned)(GetTickCount64() - start);
    return result;
}

unsigned CCaseRun::process(const CHostBlock &block)
{
    if (!m_pEffect)
        return 0;
    const ULONGLONG start = GetTickCount64();
    // The lambda may refer to locals because join() follows before they go. The time includes
    // starting and joining the thread.
    std::thread audio([&] { m_pEffect->processReplacing(m_pEffect, block.inputs(), block.outputs(), block.frames()); });
    audio.join();
    return (unsigned)(GetTickCount64() - start);
}

std::string CCaseRun::effectName()
{
    // Starts as zeros, so a plug-in that writes nothing yields an empty name.
    char name[kVstMaxEffectNameLen + 1] = {};
    dispatch(effGetEffectName, 0, 0, name);
    return name;
}

void CCaseRun::expect(bool ok, const char *what, int line)
{
    if (ok)
        return;
    ++m_nFailures;
    std::printf("    line %d: expected %s\n", line, what);
    // Flushed at once, so the line is not lost if the plug-in crashes the program later.
    std::fflush(stdout);
}
