// A deliverable in our host with the trigger-counting machine (TriggerCountGen.dll or
// TriggerCountEff.dll, installed as Count.dll) restored into it from a project, and what the
// machine's Ticks found since.
#pragma once

#include "MachineThroughEditor.h"

#include "../fixtures/probe/TriggerCounts.h"
#include "HostEvent.h"

#include <cstdint>
#include <vector>

constexpr const char *kCountingMachine = "Count.dll";
// Host blocks of 512 frames; this many last more than a second at 44.1 kHz: eight regular
// ticks at 120 BPM.
constexpr int kCountingBlock = 512;
constexpr int kSecondOfBlocks = 90;

// A project naming the machine with the six areas' sizes and bytes (none by default), and the
// voices it plays with.
std::vector<uint8_t> countingProject(int voices, const std::vector<int32_t> &sizes = {0, 0, 0, 0},
                                     const std::vector<uint8_t> &areas = {});

// Buzz's note value of a MIDI note.
int noteByte(int midi);

class CountingMachine : public ::testing::Test
{
protected:
    // Installs the machine of the deliverable's kind (or the built DLL named) and restores the
    // project into a fresh instance; the counts start from the first block after that.
    bool open(const DeliverableCase &deliverable, const std::vector<uint8_t> &project, const char *built = nullptr);
    bool open(const DeliverableCase &deliverable, int voices) { return open(deliverable, countingProject(voices)); }
    void play(int blocks, const std::vector<HostEvent> &events = {});
    triggercount::Counts counts() const;
    void resetCounts() const;
    void automate(int parameter, float value);
    float hostValue(int parameter);
    std::string display(int parameter);

    TestBuzz m_buzz;
    CVstHost host;

private:
    typedef void(__cdecl *RecordProc)(triggercount::Counts *);
    typedef void(__cdecl *ResetProc)();
    RecordProc m_record = nullptr;
    ResetProc m_reset = nullptr;
};
