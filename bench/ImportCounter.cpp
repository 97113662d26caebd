#include "ImportCounter.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr int kThunkBytes = 48;

bool isCode(const void *address)
{
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(address, &info, sizeof(info)))
        return false;
    const DWORD execute = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (info.Protect & execute) != 0;
}

void copyName(char *to, size_t size, const char *from)
{
    std::snprintf(to, size, "%s", from ? from : "?");
}

// Writes instructions whose memory operand, where they have one, is their last field: an
// address on x86, a distance from the instruction's end on x86_64 (the same encoding means
// either, by the mode). The thunks lie in one allocation with what they address, well within
// the reach of a 32-bit distance.
class CThunkCode
{
public:
    explicit CThunkCode(unsigned char *at) : m_pAt(at) {}
    void bytes(std::initializer_list<unsigned char> code)
    {
        for (unsigned char byte : code)
            *m_pAt++ = byte;
    }
    void operand(const void *target)
    {
        m_pAt += 4;
#if defined(__x86_64__)
        const int32_t field = (int32_t)((intptr_t)target - (intptr_t)m_pAt);
#else
        const int32_t field = (int32_t)(uintptr_t)target;
#endif
        std::memcpy(m_pAt - 4, &field, 4);
    }

private:
    unsigned char *m_pAt;
};

// push eax; eax = the thread's id; cmp eax, [apart]; pop eax; je 1f; lock inc [nCalls]; jmp 2f;
// 1: lock inc [nApartCalls]; 2: jmp [original]. Only the flags change, which no call keeps.
void writeThunk(unsigned char *thunk, const DWORD *apartThread, CountedCall &call, void *const *original)
{
    CThunkCode code(thunk);
    code.bytes({0x50});
#if defined(__x86_64__)
    code.bytes({0x65, 0x8B, 0x04, 0x25, 0x48, 0x00, 0x00, 0x00});  // mov eax, gs:[0x48]
#else
    code.bytes({0x64, 0xA1, 0x24, 0x00, 0x00, 0x00});  // mov eax, fs:[0x24]
#endif
    code.bytes({0x3B, 0x05});
    code.operand(apartThread);
    code.bytes({0x58, 0x74, 0x09, 0xF0, 0xFF, 0x05});
    code.operand(&call.nCalls);
    code.bytes({0xEB, 0x07, 0xF0, 0xFF, 0x05});
    code.operand(&call.nApartCalls);
    code.bytes({0xFF, 0x25});
    code.operand(original);
}
} // namespace

// One allocation: the thunks on pages of their own (writes near code that runs would make the
// processor throw away what it decoded), then what they read and count.
struct CImportCounter::Page
{
    alignas(4096) unsigned char thunks[kMaxSlots][kThunkBytes];
    alignas(4096) DWORD apartThread;
    void *originals[kMaxSlots];
    CountedCall calls[kMaxSlots];
};

CImportCounter::CImportCounter() : m_pPage(nullptr), m_nSlots(0)
{
    // Zeroed by the system: no thread is counted apart until one is named.
    m_pPage = static_cast<Page *>(
        VirtualAlloc(nullptr, sizeof(Page), MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
}

// The thunks stay: a hooked module may still call through them.
CImportCounter::~CImportCounter() {}

const CountedCall *CImportCounter::calls() const
{
    return m_pPage ? m_pPage->calls : nullptr;
}

void CImportCounter::countApart(DWORD threadId)
{
    if (m_pPage)
        m_pPage->apartThread = threadId;
}

bool CImportCounter::hook(HMODULE module)
{
    unsigned char *base = reinterpret_cast<unsigned char *>(module);
    if (!base || !m_pPage)
        return false;
    const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const IMAGE_NT_HEADERS *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return true;
    char moduleName[MAX_PATH] = {};
    GetModuleFileNameA(module, moduleName, sizeof(moduleName));
    const char *shortName = std::strrchr(moduleName, '\\') ? std::strrchr(moduleName, '\\') + 1 : moduleName;
    const IMAGE_IMPORT_DESCRIPTOR *descriptor =
        reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
    for (; descriptor->Name; ++descriptor)
        if (!hookDescriptor(shortName, base, *descriptor))
            return false;
    return true;
}

bool CImportCounter::hookDescriptor(const char *moduleName, unsigned char *base,
                                    const IMAGE_IMPORT_DESCRIPTOR &descriptor)
{
    const char *library = reinterpret_cast<const char *>(base + descriptor.Name);
    IMAGE_THUNK_DATA *entry = reinterpret_cast<IMAGE_THUNK_DATA *>(base + descriptor.FirstThunk);
    // Without the name table the entries cannot be named, but they still count.
    const IMAGE_THUNK_DATA *name = descriptor.OriginalFirstThunk
                                       ? reinterpret_cast<const IMAGE_THUNK_DATA *>(base + descriptor.OriginalFirstThunk)
                                       : nullptr;
    for (; entry->u1.Function; ++entry, name = name ? name + 1 : nullptr)
    {
        if (!isCode(reinterpret_cast<const void *>(entry->u1.Function)))
            continue;
        CountedCall *slot = newSlot(moduleName, library);
        if (!slot)
            return false;
        if (!name)
            copyName(slot->szFunction, sizeof(slot->szFunction), "?");
        else if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal))
            std::snprintf(slot->szFunction, sizeof(slot->szFunction), "#%lu",
                          (unsigned long)IMAGE_ORDINAL(name->u1.Ordinal));
        else
            copyName(slot->szFunction, sizeof(slot->szFunction),
                     reinterpret_cast<const char *>(
                         reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + name->u1.AddressOfData)->Name));
        if (!patchEntry(entry))
            return false;
    }
    return true;
}

CountedCall *CImportCounter::newSlot(const char *moduleName, const char *library)
{
    if (m_nSlots >= kMaxSlots)
        return nullptr;
    CountedCall &slot = m_pPage->calls[m_nSlots];
    copyName(slot.szModule, sizeof(slot.szModule), moduleName);
    copyName(slot.szLibrary, sizeof(slot.szLibrary), library);
    return &slot;
}

bool CImportCounter::patchEntry(IMAGE_THUNK_DATA *entry)
{
    unsigned char *thunk = m_pPage->thunks[m_nSlots];
    m_pPage->originals[m_nSlots] = reinterpret_cast<void *>(entry->u1.Function);
    writeThunk(thunk, &m_pPage->apartThread, m_pPage->calls[m_nSlots], &m_pPage->originals[m_nSlots]);
    FlushInstructionCache(GetCurrentProcess(), thunk, kThunkBytes);
    DWORD old;
    if (!VirtualProtect(entry, sizeof(*entry), PAGE_READWRITE, &old))
        return false;
    entry->u1.Function = (ULONG_PTR)thunk;
    VirtualProtect(entry, sizeof(*entry), old, &old);
    ++m_nSlots;
    return true;
}

void CImportCounter::reset()
{
    for (int i = 0; i < m_nSlots; ++i)
    {
        m_pPage->calls[i].nCalls = 0;
        m_pPage->calls[i].nApartCalls = 0;
    }
}
