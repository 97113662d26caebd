// What the chunk fuzzer needs around one plug-in instance: a Buzz installation with several
// machines in the deliverable's Gear folder and decoys outside it, a valid chunk of each
// machine, and the check of what each chunk did.
#pragma once

#include "BuzzInstall.h"
#include "ChunkMutations.h"
#include "CrashReport.h"
#include "GuardedBuffer.h"
#include "ProbeMachines.h"
#include "ProcessFigures.h"

#include <set>
#include <string>
#include <vector>

struct ValidChunk
{
    std::string machine;
    std::vector<uint8_t> bytes;
    size_t nameEnd;   // the offset just past the name's terminator
    size_t dataArea;  // the offset of the machine's data area, past the six areas
};

class ChunkFuzzRig
{
public:
    explicit ChunkFuzzRig(uint32_t seed);

    // Installs the machines and decoys and saves a chunk of each machine with values of its own.
    bool install();
    const std::vector<ValidChunk> &validChunks() const { return m_valid; }
    std::vector<std::string> installedNames() const;
    // Names that must never load anything: path parts, decoys, system DLLs, odd lengths.
    std::vector<std::string> hostileNames() const;

    // Restores one chunk and checks its outcome; false after too many failures, to stop.
    bool tryChunk(const FuzzChunk &chunk);
    bool restoredLastTime() const { return m_bRestored; }
    void checkModulesAfterEachChunk(bool each) { m_bCheckModules = each; }
    // Every module loaded since the rig was made lies directly in the Gear folder.
    bool noModuleOutsideTheGearFolder();

    long long tried() const { return m_nTried; }
    long long restored() const { return m_nRestored; }
    long long reported() const { return m_nReported; }
    long long refused() const { return m_nRefused; }
    std::string describeCounts() const;

private:
    std::string gearFolder() const;
    bool saveValidChunk(const std::string &name);
    bool checkRestored(const FuzzChunk &chunk);
    bool checkReported(const FuzzChunk &chunk);
    bool fail(const FuzzChunk &chunk, const std::string &why);
    bool isInGearFolder(const std::string &path) const;

    uint32_t m_nSeed;
    CrashReport m_crashReport{"setting up the chunk fuzzer"};
    BuzzInstall m_install;
    InProcessPlugin m_instance;
    GuardedSlot m_slot;
    StereoBuffers m_buffers;
    std::vector<ValidChunk> m_valid;
    std::set<std::string> m_modulesBefore;
    bool m_bCheckModules = false;
    bool m_bRestored = false;
    long long m_nTried = 0, m_nRestored = 0, m_nReported = 0, m_nRefused = 0, m_nFailures = 0;
};
