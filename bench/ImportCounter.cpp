#include "ImportCounter.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr int kThunkBytes = 16;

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

// lock inc dword [counter]; jmp dword [original]
void writeThunk(unsigned char *thunk, ImportSlot &slot)
{
    uint32_t counter = (uint32_t)(uintptr_t)&slot.nCalls;
    uint32_t original = (uint32_t)(uintptr_t)&slot.pOriginal;
    const unsigned char code[] = {0xF0, 0xFF, 0x05, 0, 0, 0, 0, 0xFF, 0x25, 0, 0, 0, 0, 0xCC, 0xCC, 0xCC};
    std::memcpy(thunk, code, sizeof(code));
    std::memcpy(thunk + 3, &counter, 4);
    std::memcpy(thunk + 9, &original, 4);
}
} // namespace

bool isAllocationFunction(const char *name)
{
    static const char *const allocators[] = {"HeapAlloc",    "HeapReAlloc",   "RtlAllocateHeap", "RtlReAllocateHeap",
                                             "LocalAlloc",   "LocalReAlloc",  "GlobalAlloc",     "GlobalReAlloc",
                                             "VirtualAlloc", "VirtualAllocEx", "malloc",         "calloc",
                                             "realloc",      "_aligned_malloc", "_strdup",       "strdup",
                                             "_Znwj",        "_Znaj",         "??2@YAPAXI@Z",    "??_U@YAPAXI@Z"};
    for (const char *allocator : allocators)
        if (std::strcmp(name, allocator) == 0)
            return true;
    return false;
}

bool isDsplib(const char *library)
{
    return lstrcmpiA(library, "dsplib.dll") == 0;
}

CImportCounter::CImportCounter() : m_Slots(), m_nSlots(0), m_pThunks(nullptr)
{
    m_pThunks = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, kMaxSlots * kThunkBytes, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
}

// The thunks stay: a hooked module may still call through them.
CImportCounter::~CImportCounter() {}

bool CImportCounter::hook(HMODULE module)
{
    unsigned char *base = reinterpret_cast<unsigned char *>(module);
    if (!base || !m_pThunks)
        return false;
    const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const IMAGE_NT_HEADERS32 *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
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
    IMAGE_THUNK_DATA32 *entry = reinterpret_cast<IMAGE_THUNK_DATA32 *>(base + descriptor.FirstThunk);
    // Without the name table the entries cannot be named, but they still count.
    const IMAGE_THUNK_DATA32 *name = descriptor.OriginalFirstThunk
                                         ? reinterpret_cast<const IMAGE_THUNK_DATA32 *>(base + descriptor.OriginalFirstThunk)
                                         : nullptr;
    for (; entry->u1.Function; ++entry, name = name ? name + 1 : nullptr)
    {
        if (!isCode(reinterpret_cast<const void *>(entry->u1.Function)))
            continue;
        ImportSlot *slot = newSlot(moduleName, library);
        if (!slot)
            return false;
        if (!name)
            copyName(slot->szFunction, sizeof(slot->szFunction), "?");
        else if (name->u1.Ordinal & IMAGE_ORDINAL_FLAG32)
            std::snprintf(slot->szFunction, sizeof(slot->szFunction), "#%lu",
                          (unsigned long)IMAGE_ORDINAL32(name->u1.Ordinal));
        else
            copyName(slot->szFunction, sizeof(slot->szFunction),
                     reinterpret_cast<const char *>(
                         reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + name->u1.AddressOfData)->Name));
        if (!patchEntry(entry, *slot))
            return false;
    }
    return true;
}

ImportSlot *CImportCounter::newSlot(const char *moduleName, const char *library)
{
    if (m_nSlots >= kMaxSlots)
        return nullptr;
    ImportSlot &slot = m_Slots[m_nSlots];
    copyName(slot.szModule, sizeof(slot.szModule), moduleName);
    copyName(slot.szLibrary, sizeof(slot.szLibrary), library);
    return &slot;
}

bool CImportCounter::patchEntry(IMAGE_THUNK_DATA32 *entry, ImportSlot &slot)
{
    unsigned char *thunk = m_pThunks + m_nSlots * kThunkBytes;
    slot.pOriginal = reinterpret_cast<void *>(entry->u1.Function);
    writeThunk(thunk, slot);
    DWORD old;
    if (!VirtualProtect(entry, sizeof(*entry), PAGE_READWRITE, &old))
        return false;
    entry->u1.Function = (DWORD)(uintptr_t)thunk;
    VirtualProtect(entry, sizeof(*entry), old, &old);
    FlushInstructionCache(GetCurrentProcess(), thunk, kThunkBytes);
    ++m_nSlots;
    return true;
}

void CImportCounter::reset()
{
    for (int i = 0; i < m_nSlots; ++i)
        m_Slots[i].nCalls = 0;
}

long CImportCounter::systemCalls() const
{
    long calls = 0;
    for (int i = 0; i < m_nSlots; ++i)
        calls += isDsplib(m_Slots[i].szLibrary) ? 0 : m_Slots[i].nCalls;
    return calls;
}

long CImportCounter::allocations() const
{
    long calls = 0;
    for (int i = 0; i < m_nSlots; ++i)
        calls += isAllocationFunction(m_Slots[i].szFunction) ? m_Slots[i].nCalls : 0;
    return calls;
}

long CImportCounter::dsplibCalls() const
{
    long calls = 0;
    for (int i = 0; i < m_nSlots; ++i)
        calls += isDsplib(m_Slots[i].szLibrary) ? m_Slots[i].nCalls : 0;
    return calls;
}

void CImportCounter::printCalls(FILE *out, const char *indent) const
{
    for (int i = 0; i < m_nSlots; ++i)
        if (m_Slots[i].nCalls)
            std::fprintf(out, "%s%s -> %s!%s: %ld\n", indent, m_Slots[i].szModule, m_Slots[i].szLibrary,
                         m_Slots[i].szFunction, (long)m_Slots[i].nCalls);
}
