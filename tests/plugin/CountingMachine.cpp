/*
 * Builds a project chunk by hand, restores it into a freshly loaded plug-in, and reads the
 * counting machine's record through the DLL's own exports. A test must get true from open before
 * it plays, because counts and resetCounts call through pointers that only open fills in. The
 * other calls go through the host's effect.
 */
#include "CountingMachine.h"

#include <cstring>

namespace
{
void appendWord(std::vector<uint8_t> &bytes, int32_t word)
{
    uint8_t raw[4];
    std::memcpy(raw, &word, sizeof(raw));
    bytes.insert(bytes.end(), raw, raw + 4);
}

template <typename Proc>
Proc exportOf(HMODULE module, const char *name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}
} // namespace

// The sizes are written as given and not checked against the length of areas, so the caller must
// keep them in step.
std::vector<uint8_t> countingProject(int voices, const std::vector<int32_t> &sizes, const std::vector<uint8_t> &areas)
{
    std::vector<uint8_t> bytes;
    // The terminating zero counts: "Count.dll" gives 10.
    int32_t length = (int32_t)std::strlen(kCountingMachine) + 1;
    appendWord(bytes, 12);
    appendWord(bytes, length);
    for (int32_t size : sizes)
        appendWord(bytes, size);
    bytes.insert(bytes.end(), kCountingMachine, kCountingMachine + length);
    bytes.insert(bytes.end(), areas.begin(), areas.end());
    for (int32_t word : {0x54414451, 1, 8, voices, 0})
        appendWord(bytes, word);
    return bytes;
}

int noteByte(int midi)
{
    // Octave in the high nibble, semitone plus one in the low: 60 gives 5 * 16 + 0 + 1 = 81.
    return (midi / 12) * 16 + midi % 12 + 1;
}

bool CountingMachine::open(const DeliverableCase &deliverable, const std::vector<uint8_t> &project, const char *built)
{
    if (!built)
        built = deliverable.isInstrument ? "TriggerCountGen.dll" : "TriggerCountEff.dll";
    if (!m_buzz.ready() || !m_buzz.add(deliverable, built, kCountingMachine) || !host.load(binaryPath(deliverable.dllName)))
        return false;
    host.resume();
    std::vector<uint8_t> bytes = project;
    host.dispatch(effSetChunk, 0, (VstIntPtr)bytes.size(), bytes.data());
    // Looked up only after the chunk is set, as the restore loads the machine; this takes no
    // reference, so the pointers last only while the DLL stays loaded.
    HMODULE machine = GetModuleHandleA(kCountingMachine);
    m_record = machine ? exportOf<RecordProc>(machine, "TriggerCountRecord") : nullptr;
    m_reset = machine ? exportOf<ResetProc>(machine, "TriggerCountReset") : nullptr;
    if (!m_record || !m_reset)
        return false;
    play(1);
    resetCounts();
    return true;
}

void CountingMachine::play(int blocks, const std::vector<HostEvent> &events)
{
    // Sent once, ahead of the first block only.
    if (!events.empty())
        host.sendEvents(events);
    for (int i = 0; i < blocks; ++i)
    {
        StereoBuffers buffers(kCountingBlock, 0.25f);
        host.processReplacing(buffers.inputs, buffers.outputs, kCountingBlock);
    }
}

triggercount::Counts CountingMachine::counts() const
{
    triggercount::Counts seen = {};
    m_record(&seen);
    return seen;
}

void CountingMachine::resetCounts() const
{
    m_reset();
}

void CountingMachine::automate(int parameter, float value)
{
    host.effect()->setParameter(host.effect(), parameter, value);
}

float CountingMachine::hostValue(int parameter)
{
    return host.effect()->getParameter(host.effect(), parameter);
}

std::string CountingMachine::display(int parameter)
{
    return host.queryString(effGetParamDisplay, parameter);
}
