/*
 * Plays the client's side of the bridge against a real server process. The constructor makes the
 * shared area and fills in its header, which must be done before the server starts, since a server
 * that finds a wrong header exits. After start() and waitReady(), control() and block() each run
 * one exchange: they post a request, answer the callbacks the server makes meanwhile, and return
 * when the answer is there. The destructor ends the server if it still runs.
 */
#include "ServerRig.h"

#include "TestPaths.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace bridge;

namespace
{
constexpr int kSaneFrames = 256;

// The answers of a host that knows nothing: its version, its rate and block size, and 0.
void answerCallback(ChannelHeader &header)
{
    // The callback's answer goes back in the same Call it came in, so result and dataSize are
    // overwritten in place.
    Call &call = header.callback;
    switch (call.opcode)
    {
    case audioMasterVersion:
        call.result = 2400;
        break;
    case audioMasterGetSampleRate:
        call.result = 44100;
        break;
    case audioMasterGetBlockSize:
        call.result = 512;
        break;
    default:
        call.result = 0;
        break;
    }
    // Clears the size the server sent with its question, so the answer claims no data.
    call.dataSize = 0;
}
}  // namespace

std::wstring widen(const std::string &text)
{
    // Each char becomes one wchar_t without a code page, which is right for ASCII text only.
    return std::wstring(text.begin(), text.end());
}

void fillSaneBlock(BlockArea &block)
{
    block.frames = kSaneFrames;
    block.numInputs = 2;
    block.numOutputs = 2;
    block.accumulating = 0;
    block.numEvents = 0;
    block.sysexUsed = 0;
    block.numParameters = 0;
    block.hasTime = 0;
    for (int channel = 0; channel < kMaxChannels; ++channel)
        for (int i = 0; i < kSaneFrames; ++i)
        {
            block.inputs[channel][i] = 0.5f * std::sin(0.05f * (float)i);
            // A sample the server leaves unwritten stays NaN and so fails the finite check in
            // saneBlockIsFinite().
            block.outputs[channel][i] = NAN;
        }
}

CServerRig::CServerRig()
{
    // Without an area there is nothing to fill in or attach; made() tells the test.
    if (!m_shared.create())
        return;
    SharedHeader &header = area().header;
    header.magic = kMagic;
    header.layoutVersion = kLayoutVersion;
    header.totalBytes = sizeof(SharedArea);
    header.clientProcessId = GetCurrentProcessId();
    // The same three values as answerCallback() gives; keep them in step, so that the server hears
    // one story.
    header.facts.version = 2400;
    header.facts.sampleRate = 44100;
    header.facts.blockSize = 512;
    m_control.attach(&area().control.header, m_shared.controlToServer(), m_shared.controlToClient(), false,
                     kControlSpinUs);
    m_audio.attach(&area().audio.header, m_shared.audioToServer(), m_shared.audioToClient(), false,
                   kAudioSpinUs);
}

CServerRig::~CServerRig()
{
    if (!m_process.hProcess)
        return;
    if (waitExit(0) == STILL_ACTIVE)
        TerminateProcess(m_process.hProcess, 1);
    // TerminateProcess only begins the end. The wait lets the process go before the members, the
    // shared area among them, are destroyed.
    WaitForSingleObject(m_process.hProcess, 5000);
    CloseHandle(m_process.hProcess);
    CloseHandle(m_process.hThread);
}

bool CServerRig::start(const std::wstring &arguments)
{
    const std::wstring program = widen(binaryPath("QuarnelBridge32.exe"));
    std::wstring line = L"\"" + program + L"\" " + arguments;
    // CreateProcessW may write into its command line, so it gets a buffer of its own with a
    // closing zero.
    std::vector<wchar_t> writable(line.begin(), line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    return CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &m_process) != FALSE;
}

bool CServerRig::startWith(const char *pluginFile)
{
    return start(L"\"" + std::wstring(name()) + L"\" \"" + widen(binaryPath(pluginFile)) + L"\"");
}

bool CServerRig::waitReady(DWORD ms) const
{
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < ms)
    {
        // The state is read before the process is checked, so a server that got ready and then
        // ended still counts as ready.
        if (area().header.serverState.load() == kServerReady)
            return true;
        if (!running())
            return false;
        Sleep(10);
    }
    return false;
}

DWORD CServerRig::waitExit(DWORD ms) const
{
    if (!m_process.hProcess || WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

bool CServerRig::exchange(CBridgeChannel &channel, DWORD ms)
{
    const ULONGLONG start = GetTickCount64();
    channel.post(kRequest);
    for (;;)
    {
        // The limit covers the whole exchange, callbacks included: with 10000 ms and a callback
        // after 4000, 6000 are left for the rest.
        const ULONGLONG spent = GetTickCount64() - start;
        if (spent >= ms)
            return false;
        if (channel.waitFor(kCallback, kAnswer, (DWORD)(ms - spent), m_process.hProcess, false) !=
            WaitResult::kArrived)
            return false;
        if (channel.state() == kAnswer)
        {
            // Back to idle, so the channel is free for the next request.
            channel.header().state.store(kIdle);
            return true;
        }
        answerCallback(channel.header());
        channel.post(kCallbackDone);
    }
}

bool CServerRig::control(Call &call, DWORD ms)
{
    area().control.header.request = call;
    if (!exchange(m_control, ms))
        return false;
    // The answer lies where the request was. On a timeout call keeps the caller's own values.
    call = area().control.header.request;
    return true;
}

bool CServerRig::block(DWORD ms)
{
    return exchange(m_audio, ms);
}

std::string CServerRig::effectName()
{
    Call call = {};
    call.opcode = effGetEffectName;
    // Overwrites what an earlier call left, so an old name can't pass for a new answer.
    std::memset(area().control.data, 0x7F, kVstMaxEffectNameLen + 1);
    if (!control(call) || call.dataSize == 0 || call.dataSize > kVstMaxEffectNameLen)
        return "(no answer)";
    const char *text = reinterpret_cast<const char *>(area().control.data);
    // Ends at the first zero or at dataSize, so a name without a zero is not read past its stated
    // size.
    return std::string(text, strnlen(text, call.dataSize));
}

bool CServerRig::saneBlockIsFinite()
{
    BlockArea &block = area().audio.block;
    fillSaneBlock(block);
    // The local variable block hides the method, hence this->.
    if (!this->block())
        return false;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < kSaneFrames; ++i)
            if (!std::isfinite(block.outputs[channel][i]))
                return false;
    return true;
}
