// The machine's state in the host's project. A chunk comes from a project file that people
// exchange: every size and the name in it are checked before anything is read or loaded.
#include "../AMorvane.h"
#include "../BuzzPath.h"
#include "Deliverable.h"
#include "StateBlock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kEntryBytes = sizeof(InputMapEntry);

int32_t readWord(const uint8_t *at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Only a bare file name: nothing that could name a file outside the Gear folder.
bool isBareFileName(const char *name)
{
    return *name && !std::strpbrk(name, "\\/:") && !std::strstr(name, "..");
}

void copyArea(uint8_t *&at, const void *source, int32_t size)
{
    if (source && size > 0)
        std::memcpy(at, source, size);
    at += size;
}
} // namespace

// Whatever the machine's condition: one that is disabled keeps its name, values, mapping and
// data as they last were. Without a machine, a project that named one this system lacks is
// given back as it came.
VstInt32 AMorvane::getChunk(void **data, bool isPreset)
{
    if (isPreset)
        return 0;
    if (!m_Machine.m_bLoaded || !m_Machine.m_pInterface)
        return giveBackUnloadedChunk(data);
    StateBlock header = {kStateBlockTag, (int32_t)std::strlen(m_Machine.m_szDllName) + 1, 0, 0, 0, 0};
    int globalBytes, trackBytes;
    getParameterDataSizes(globalBytes, trackBytes);
    int entries = getNumMachineParameters() < kInputMapSize ? getNumMachineParameters() : kInputMapSize;
    header.nGlobalSize = globalBytes;
    header.nTrackSize = trackBytes;
    header.nAttrSize = getNumAttributes() > 0 ? 4 * getNumAttributes() : 0;
    header.nMapSize = entries > 0 ? kEntryBytes * entries : 0;
    int32_t areas = (int32_t)sizeof(header) + header.nNameLength + header.nGlobalSize + header.nTrackSize +
                    header.nAttrSize + header.nMapSize;
    if (!reserveBlock(areas + (int32_t)sizeof(StateDataArea)))
        return 0;
    uint8_t *at = m_State.m_pBlock;
    copyArea(at, &header, sizeof(header));
    copyArea(at, m_Machine.m_szDllName, header.nNameLength);
    at = writeParameterValues(at);
    copyArea(at, m_Machine.m_pInterface->AttrVals, header.nAttrSize);
    copyArea(at, m_Events.m_InputMap, header.nMapSize);
    int32_t total = appendMachineData(areas);
    if (total <= 0)
        return 0;
    *data = m_State.m_pBlock;
    return total;
}

bool AMorvane::reserveBlock(int32_t bytes)
{
    if (m_State.m_pBlock && m_State.m_nBlockCapacity >= bytes)
        return true;
    std::free(m_State.m_pBlock);
    m_State.m_pBlock = static_cast<uint8_t *>(std::calloc(1, bytes));
    m_State.m_nBlockCapacity = m_State.m_pBlock ? bytes : 0;
    return m_State.m_pBlock != nullptr;
}

// A copy in m_pBlock, as every chunk is handed out: the kept one goes with the next load, which a
// host may start with the very bytes it was given.
VstInt32 AMorvane::giveBackUnloadedChunk(void **data)
{
    if (m_State.m_UnloadedChunk.empty() || !reserveBlock(m_State.m_UnloadedChunk.size()))
        return 0;
    std::memcpy(m_State.m_pBlock, m_State.m_UnloadedChunk.data(), m_State.m_UnloadedChunk.size());
    *data = m_State.m_pBlock;
    return m_State.m_UnloadedChunk.size();
}

// The global and first-track blocks as they are packed, with values still on their way to the
// machine already in place. A block the machine leaves out is saved as zeros.
uint8_t *AMorvane::writeParameterValues(uint8_t *at) const
{
    for (int i = 0; i < getNumMachineParameters(); ++i)
    {
        int size = valueSizeOf(parameterAt(i));
        int value = readParameterValue(i);
        for (int byte = 0; byte < size; ++byte)
            *at++ = (uint8_t)(value >> (8 * byte));
    }
    return at;
}

// Keeps the areas that lie wholly inside the chunk; false when the name cannot be used.
bool AMorvane::takePendingRestore(const uint8_t *chunk, int32_t byteSize, const char *&name)
{
    m_State.m_PendingRestore = PendingRestore();
    name = "";
    if (byteSize < (int32_t)sizeof(StateBlock))
        return false;
    int32_t nameLength = readWord(chunk + 4);
    if (nameLength < 1 || nameLength > byteSize - (int32_t)sizeof(StateBlock) ||
        !std::memchr(chunk + sizeof(StateBlock), 0, nameLength))
        return false;
    name = reinterpret_cast<const char *>(chunk + sizeof(StateBlock));
    int32_t *sizes[] = {&m_State.m_PendingRestore.nGlobalSize, &m_State.m_PendingRestore.nTrackSize,
                        &m_State.m_PendingRestore.nAttributeSize, &m_State.m_PendingRestore.nMappingSize};
    const uint8_t **areas[] = {&m_State.m_PendingRestore.pGlobals, &m_State.m_PendingRestore.pTracks,
                               &m_State.m_PendingRestore.pAttributes, &m_State.m_PendingRestore.pMapping};
    int64_t offset = (int64_t)sizeof(StateBlock) + nameLength;
    int i = 0;
    for (; i < 4; ++i)
    {
        int32_t size = readWord(chunk + 8 + 4 * i);
        // Past a negative size the positions of the later areas mean nothing.
        if (size < 0)
            break;
        if (offset + size <= byteSize)
        {
            *sizes[i] = size;
            *areas[i] = chunk + offset;
        }
        offset += size;
    }
    // The machine's data lies behind the mapping area: only where every size could be read.
    if (i == 4)
        takeMachineData(chunk, byteSize, offset);
    return isBareFileName(name);
}

bool AMorvane::buildMachinePath(const char *name, char *path) const
{
    int written = std::snprintf(path, kTextSize, "%s%s%s", g_szBuzzPath, deliverable::kGearFolder, name);
    return written > 0 && written < kTextSize;
}

// With the reason, where the load got as far as the DLL. The name alone stays within the
// 255 characters it always had.
void AMorvane::reportFailedReload(const char *name)
{
    char message[CPendingMessage::kSize];
    int written = std::snprintf(message, kTextSize, "ERROR: Could not reload the specified DLL? (%s)", name);
    if (written > 0 && written < kTextSize && *m_Machine.m_LoadProblem.text())
        std::snprintf(message + written, sizeof(message) - written, ": %s", m_Machine.m_LoadProblem.text());
    reportMessage(message);
}

VstInt32 AMorvane::setChunk(void *data, VstInt32 byteSize, bool isPreset)
{
    if (isPreset || byteSize <= 0 || !data)
        return 0;
    m_Machine.m_LoadProblem.clear();
    const char *name = nullptr;
    char path[kTextSize];
    const uint8_t *chunk = static_cast<const uint8_t *>(data);
    bool usable = takePendingRestore(chunk, byteSize, name) && buildMachinePath(name, path);
    if (!usable)
        reportFailedReload(name);
    else if (!loadMachine(path, name, false))
    {
        // The project stays as it came for a system that has the machine.
        m_State.m_UnloadedChunk.keep(chunk, byteSize);
        reportFailedReload(name);
    }
    m_State.m_PendingRestore = PendingRestore();
    return byteSize;
}

// Copies each saved area into place, never more than the machine's own block holds. Nothing of
// the machine is called here: this runs before its Init, and machines make the objects their
// Tick and AttributesChanged use in Init. The load's own calls that follow show it the values.
void AMorvane::restoreStateData()
{
    if (!m_Machine.m_pInterface)
        return;
    int globalBytes, trackBytes;
    getParameterDataSizes(globalBytes, trackBytes);
    int attributeBytes = getNumAttributes() > 0 ? 4 * getNumAttributes() : 0;
    const PendingRestore &saved = m_State.m_PendingRestore;
    struct
    {
        void *target;
        int capacity;
        const uint8_t *source;
        int32_t size;
    } areas[] = {
        {m_Machine.m_pInterface->GlobalVals, globalBytes, saved.pGlobals, saved.nGlobalSize},
        {m_Machine.m_pInterface->TrackVals, trackBytes, saved.pTracks, saved.nTrackSize},
        {m_Machine.m_pInterface->AttrVals, attributeBytes, saved.pAttributes, saved.nAttributeSize},
        {m_Events.m_InputMap, (int)sizeof(m_Events.m_InputMap), saved.pMapping, saved.nMappingSize},
    };
    int copied[4] = {};
    for (int i = 0; i < 4; ++i)
        if (areas[i].target && areas[i].source)
        {
            copied[i] = areas[i].size < areas[i].capacity ? areas[i].size : areas[i].capacity;
            std::memcpy(areas[i].target, areas[i].source, copied[i]);
        }
    replaceRestoredValuesOutOfRange(copied[0], copied[1], copied[2]);
    m_State.m_PendingRestore.pGlobals = m_State.m_PendingRestore.pTracks = m_State.m_PendingRestore.pAttributes =
        nullptr;
}

int AMorvane::restoredMapEntries() const
{
    const PendingRestore &saved = m_State.m_PendingRestore;
    if (!saved.pMapping || saved.nMappingSize <= 0)
        return 0;
    int bytes = saved.nMappingSize < (int32_t)sizeof(m_Events.m_InputMap) ? saved.nMappingSize
                                                                          : (int)sizeof(m_Events.m_InputMap);
    return bytes / kEntryBytes;
}
