// The 32-bit plug-in's callbacks, answered by the real host: in the middle of a call of ours on
// the thread that made it, or, when the plug-in made them on its own (its user in its editor),
// at the host's next editor idle call, in the order they were made.
#include "BoundedText.h"
#include "BridgeOpcodes.h"
#include "CBridgePlugin.h"

#include <algorithm>
#include <cstring>

using namespace bridge;

namespace
{
// The plug-in asks its host's vendor for the ticks per beat with this index.
constexpr VstInt32 kTicksPerBeatQuery = 1;
constexpr ULONGLONG kFactsRefreshMs = 100;

}  // namespace

void CBridgePlugin::serveCallback(ChannelHeader &channel)
{
    // One reading of the server's words: its side cannot change them while they are used.
    Call call = channel.callback;
    const uint32_t received = std::min(call.dataSize, (uint32_t)kCallbackDataBytes);
    call.dataSize = 0;
    switch (kindOfCallback(call.opcode))
    {
    case CallbackKind::kPlain:
        call.result = callHostPlain(call);
        break;
    case CallbackKind::kTimeOut:
    {
        const VstTimeInfo *time = reinterpret_cast<const VstTimeInfo *>(
            m_master(&m_effect, audioMasterGetTime, 0, (VstIntPtr)call.value, nullptr, 0.0f));
        call.result = time ? 1 : 0;
        if (time)
        {
            std::memcpy(channel.callbackData, time, sizeof(VstTimeInfo));
            call.dataSize = sizeof(VstTimeInfo);
        }
        break;
    }
    case CallbackKind::kTextOut:
    {
        char text[kHostTextBytes] = {};
        call.result = m_master(&m_effect, call.opcode, call.index, (VstIntPtr)call.value, text, call.opt);
        text[kHostTextBytes - 1] = '\0';
        call.dataSize = copyBoundedText(channel.callbackData, text, kHostTextBytes);
        break;
    }
    case CallbackKind::kTextIn:
    {
        char text[kTextBytes];
        const uint32_t length = std::min(received, (uint32_t)kTextBytes - 1);
        std::memcpy(text, channel.callbackData, length);
        text[length] = '\0';
        call.result = m_master(&m_effect, call.opcode, call.index, (VstIntPtr)call.value, text, call.opt);
        break;
    }
    case CallbackKind::kDirectoryOut:
    {
        const char *folder = reinterpret_cast<const char *>(
            m_master(&m_effect, call.opcode, call.index, (VstIntPtr)call.value, nullptr, call.opt));
        call.result = folder ? 1 : 0;
        if (folder)
            call.dataSize = copyBoundedText(channel.callbackData, folder, kTextBytes);
        break;
    }
    case CallbackKind::kUnsupported:
        call.result = 0;
        break;
    }
    channel.callback = call;
}

// A later piece of a long block starts that many frames after the position the host gives for
// the block; the plug-in, called once per piece, must see the piece's own.
void CBridgePlugin::shiftTimeToPiece(VstTimeInfo &time, int pieceStart)
{
    if (pieceStart <= 0 || !(time.sampleRate > 0.0))
        return;
    const double seconds = pieceStart / time.sampleRate;
    time.samplePos += pieceStart;
    if (time.flags & kVstNanosValid)
        time.nanoSeconds += seconds * 1e9;
    if ((time.flags & kVstPpqPosValid) && (time.flags & kVstTempoValid))
        time.ppqPos += seconds * time.tempo / 60.0;
}

VstIntPtr CBridgePlugin::callHostPlain(const Call &call)
{
    // The host reads the record again after these: it must show the machine now loaded.
    if (call.opcode == audioMasterIOChanged || call.opcode == audioMasterUpdateDisplay)
        applyEffectFields();
    if (call.opcode == audioMasterAutomate)
        cacheParameter(call.index, call.opt);
    return m_master(&m_effect, call.opcode, call.index, (VstIntPtr)call.value, nullptr, call.opt);
}

void CBridgePlugin::deliverQueuedCallbacks()
{
    SharedHeader &header = m_shared.area()->header;
    const uint32_t written = header.queueWritten.load(std::memory_order_acquire);
    uint32_t read = header.queueRead.load(std::memory_order_relaxed);
    // Indices that say more is queued than the queue holds are not the server's to make.
    if (written - read > (uint32_t)kQueuedCallbacks)
        read = written;
    while (read != written)
    {
        const QueuedCallback queued = header.queue[read % kQueuedCallbacks];
        header.queueRead.store(++read, std::memory_order_release);
        if (!isQueueableCallback(queued.opcode))
            continue;
        Call call = {};
        call.value = queued.value;
        call.opcode = queued.opcode;
        call.index = queued.index;
        call.opt = queued.opt;
        callHostPlain(call);
    }
}

// What the server answers, on our host's behalf, to questions its plug-in asks on its own.
void CBridgePlugin::refreshHostFacts(bool force)
{
    const ULONGLONG now = GetTickCount64();
    if (!force && now - m_nFactsRefreshed < kFactsRefreshMs)
        return;
    m_nFactsRefreshed = now;
    SharedHeader &header = m_shared.area()->header;
    HostFacts facts = {};
    const VstTimeInfo *time =
        reinterpret_cast<const VstTimeInfo *>(m_master(&m_effect, audioMasterGetTime, 0, kAllTimeFields, nullptr, 0.0f));
    if (time)
        facts.time = *time;
    facts.hasTime = time ? 1 : 0;
    facts.version = m_master(&m_effect, audioMasterVersion, 0, 0, nullptr, 0.0f);
    facts.ticksPerBeat = m_master(&m_effect, audioMasterVendorSpecific, kTicksPerBeatQuery, 0, nullptr, 0.0f);
    facts.sampleRate = m_master(&m_effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    facts.blockSize = m_master(&m_effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    facts.vendorVersion = m_master(&m_effect, audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f);
    m_master(&m_effect, audioMasterGetVendorString, 0, 0, facts.vendor, 0.0f);
    m_master(&m_effect, audioMasterGetProductString, 0, 0, facts.product, 0.0f);
    facts.vendor[sizeof(facts.vendor) - 1] = '\0';
    facts.product[sizeof(facts.product) - 1] = '\0';
    // Odd while writing: the server retries a read that overlapped.
    header.factsSequence.fetch_add(1, std::memory_order_acq_rel);
    std::memcpy(&header.facts, &facts, sizeof(facts));
    header.factsSequence.fetch_add(1, std::memory_order_acq_rel);
}
