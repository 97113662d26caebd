#include "CBuzzDsplib.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char *kInitName = "?DSP_Init@@YIXH@Z";

template <typename Proc>
Proc lookUp(HMODULE module, const char *name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

class CSharedHold
{
public:
    explicit CSharedHold(SRWLOCK &lock) : m_Lock(lock) { AcquireSRWLockExclusive(&m_Lock); }
    ~CSharedHold() { ReleaseSRWLockExclusive(&m_Lock); }

private:
    SRWLOCK &m_Lock;
};

// folder + "\dsplib.dll", without doubling a separator the folder ends in; false when it does
// not fit.
bool libraryPathIn(const char *folder, char *path, int size)
{
    size_t length = std::strlen(folder);
    bool separated = length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/');
    int written = std::snprintf(path, size, "%s%s%s", folder, separated ? "" : "\\", CBuzzDsplib::kFileName);
    return written > 0 && written < size;
}
} // namespace

SRWLOCK CBuzzDsplib::s_Lock = SRWLOCK_INIT;
HMODULE CBuzzDsplib::s_hModule = nullptr;
int CBuzzDsplib::s_nUsers = 0;
char CBuzzDsplib::s_szSearched[kTextSize] = {};
std::atomic<CBuzzDsplib::InitProc> CBuzzDsplib::s_pInit{nullptr};

void CBuzzDsplib::addUser()
{
    CSharedHold hold(s_Lock);
    ++s_nUsers;
}

// The last instance has released its machine already: nothing of ours uses the library now.
void CBuzzDsplib::removeUser()
{
    CSharedHold hold(s_Lock);
    if (s_nUsers > 0 && --s_nUsers == 0)
        forget();
}

void CBuzzDsplib::forget()
{
    s_pInit.store(nullptr);
    if (s_hModule)
        FreeLibrary(s_hModule);
    s_hModule = nullptr;
}

bool CBuzzDsplib::loadFrom(const char *path)
{
    // No box of the system's own for a library that is missing or broken: we say it ourselves.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    s_hModule = LoadLibraryA(path);
    SetErrorMode(oldMode);
    if (!s_hModule)
        return false;
    s_pInit.store(lookUp<InitProc>(s_hModule, kInitName));
    return true;
}

// A dsplib.dll the process holds already, the host's or another plug-in's, is the module every
// machine's import of the name gets: ours must be that one too, not a second copy.
bool CBuzzDsplib::shareLoaded()
{
    HMODULE loaded = GetModuleHandleA(kFileName);
    char path[MAX_PATH];
    DWORD length = loaded ? GetModuleFileNameA(loaded, path, sizeof(path)) : 0;
    return length > 0 && length < sizeof(path) && loadFrom(path);
}

bool CBuzzDsplib::ensureLoaded(const char *buzzFolder)
{
    CSharedHold hold(s_Lock);
    if (s_hModule || shareLoaded())
        return true;
    char path[MAX_PATH];
    bool named = buzzFolder && *buzzFolder && libraryPathIn(buzzFolder, path, sizeof(path));
    if (named && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && loadFrom(path))
        return true;
    if (loadFrom(kFileName))
        return true;
    if (named)
        std::snprintf(s_szSearched, sizeof(s_szSearched), "neither at %s nor on the host's DLL search path", path);
    else
        std::snprintf(s_szSearched, sizeof(s_szSearched), "not on the host's DLL search path, and no Buzz folder is set");
    return false;
}

HMODULE CBuzzDsplib::module()
{
    CSharedHold hold(s_Lock);
    return s_hModule;
}

bool CBuzzDsplib::exports(const char *decoratedName)
{
    CSharedHold hold(s_Lock);
    return s_hModule && decoratedName && GetProcAddress(s_hModule, decoratedName) != nullptr;
}

void CBuzzDsplib::loadedPath(char *text, int size)
{
    if (size <= 0)
        return;
    text[0] = '\0';
    CSharedHold hold(s_Lock);
    if (!s_hModule)
        return;
    DWORD length = GetModuleFileNameA(s_hModule, text, static_cast<DWORD>(size));
    if (length == 0 || length >= static_cast<DWORD>(size))
        text[0] = '\0';
}

void CBuzzDsplib::describeMissing(char *text, int size)
{
    CSharedHold hold(s_Lock);
    std::snprintf(text, size, "%s, Buzz's DSP library, which is %s", kFileName,
                  s_szSearched[0] ? s_szSearched : "not loaded yet");
}

void CBuzzDsplib::initSampleRate(int samplesPerSec)
{
    InitProc init = s_pInit.load(std::memory_order_acquire);
    if (init)
        init(samplesPerSec);
}
