#include "RestoreCheck.h"

#include "DialogWatcher.h"
#include "EditorWindow.h"
#include "StateBlock.h"
#include "VendorRequests.h"

#include <cstring>

namespace
{
// The editor shows a kept message from a message it posts to itself as it opens; a few idle
// turns give it the time to come round.
constexpr int kIdleTurns = 10;
constexpr DWORD kIdleTurnMs = 20;
} // namespace

bool chunkMachineName(const uint8_t *chunk, size_t size, std::string &name)
{
    StateBlock header;
    if (!chunk || size < sizeof(header))
        return false;
    std::memcpy(&header, chunk, sizeof(header));
    const size_t room = size - sizeof(header);
    if (header.nNameLength < 2 || (size_t)header.nNameLength > room)
        return false;
    const char *text = reinterpret_cast<const char *>(chunk + sizeof(header));
    const void *end = std::memchr(text, 0, (size_t)header.nNameLength);
    if (!end || end == text)
        return false;
    name.assign(text, static_cast<const char *>(end) - text);
    return true;
}

bool runsMachine(CVstHost &host)
{
    return host.dispatch(effVendorSpecific, kMachineRunsQuery, 0, nullptr, 0.0f) == 1;
}

bool runningMachine(CVstHost &host, std::string &name)
{
    if (!runsMachine(host))
        return false;
    void *data = nullptr;
    VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
    return size > 0 && data && chunkMachineName(static_cast<const uint8_t *>(data), (size_t)size, name);
}

std::vector<std::string> readEditorMessages(CVstHost &host)
{
    // Started before the editor opens, so that a box shown during the open is answered too.
    CDialogWatcher watcher;
    watcher.start();
    std::string error;
    CEditorWindow window(host);
    if (!window.open(error))
        return {};
    for (int turn = 0; turn < kIdleTurns; ++turn)
    {
        window.pump();
        Sleep(kIdleTurnMs);
    }
    window.close();
    return watcher.takeTexts();
}
