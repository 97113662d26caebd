#include "ChildProcess.h"

#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr DWORD kPollMs = 10;

class CHandle
{
public:
    explicit CHandle(HANDLE handle = nullptr) : m_h(handle) {}
    ~CHandle() { reset(); }
    CHandle(const CHandle &) = delete;
    CHandle &operator=(const CHandle &) = delete;
    void reset(HANDLE handle = nullptr)
    {
        if (m_h && m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
        m_h = handle;
    }
    HANDLE get() const { return m_h; }
    HANDLE *out() { return &m_h; }

private:
    HANDLE m_h;
};

// What is waiting in the pipe; past the bound it is read and dropped, so the child never
// blocks on a full pipe.
bool drain(HANDLE pipe, size_t maxBytes, std::string &output)
{
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr))
        return false;
    char piece[4096];
    while (waiting > 0)
    {
        DWORD got = 0;
        if (!ReadFile(pipe, piece, std::min<DWORD>(waiting, sizeof(piece)), &got, nullptr) || got == 0)
            return false;
        output.append(piece, std::min<size_t>(got, maxBytes - std::min(maxBytes, output.size())));
        waiting -= std::min(waiting, got);
    }
    return true;
}

// A job that ends its processes when its last handle closes: a child dies with its parent, also
// when the parent is stopped with Ctrl+C while a machine hangs. Without one, the child is
// still ended at the time limit.
HANDLE makeKillingJob()
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job && !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
    {
        CloseHandle(job);
        job = nullptr;
    }
    return job;
}

// Started suspended, so that it is in the job before it runs any code.
bool startChild(const std::string &commandLine, HANDLE output, HANDLE job, PROCESS_INFORMATION &process)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line = widen(commandLine);
    if (line.empty() || !CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (job)
        AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    return true;
}
} // namespace

ChildRun runChild(const std::string &commandLine, unsigned quietLimitMs, size_t maxOutputBytes)
{
    ChildRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    CHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0) ||
        !SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0))
    {
        run.error = "cannot make a pipe (error " + std::to_string(GetLastError()) + ")";
        return run;
    }
    PROCESS_INFORMATION process = {};
    CHandle job(makeKillingJob());
    const auto begin = std::chrono::steady_clock::now();
    run.started = startChild(commandLine, writeEnd.get(), job.get(), process);
    writeEnd.reset();
    if (!run.started)
    {
        run.error = "cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")";
        return run;
    }
    CHandle child(process.hProcess), thread(process.hThread);
    double lastSign = 0.0;
    for (;;)
    {
        const bool ended = WaitForSingleObject(child.get(), kPollMs) == WAIT_OBJECT_0;
        const size_t before = run.output.size();
        drain(readEnd.get(), maxOutputBytes, run.output);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (run.output.size() > before)
            lastSign = run.seconds;
        if (ended)
            break;
        if ((run.seconds - lastSign) * 1000.0 >= quietLimitMs)
        {
            run.timedOut = true;
            TerminateProcess(child.get(), 1);
            WaitForSingleObject(child.get(), INFINITE);
            break;
        }
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(child.get(), &exitCode);
    run.exitCode = exitCode;
    return run;
}
