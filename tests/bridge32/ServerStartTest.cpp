// What the server does before it serves: it reads nothing of a mapping whose header is not
// ours and writes nothing to it, refuses arguments it cannot use, and goes when the process it
// serves goes.
#include "ServerRig.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace bridge;

namespace
{
constexpr DWORD kExitMs = 10000;
constexpr uint32_t kNoProcess = 0x7FFFFFF0u;

// The header and both channels' headers as bytes, to see that no one wrote them.
std::vector<uint8_t> headerBytes(const SharedArea &area)
{
    // Audio and control data are left out, so the comparison shows writes to the headers only.
    std::vector<uint8_t> bytes(sizeof(SharedHeader) + 2 * sizeof(ChannelHeader));
    std::memcpy(bytes.data(), static_cast<const void *>(&area.header), sizeof(SharedHeader));
    std::memcpy(bytes.data() + sizeof(SharedHeader), static_cast<const void *>(&area.audio.header),
                sizeof(ChannelHeader));
    std::memcpy(bytes.data() + sizeof(SharedHeader) + sizeof(ChannelHeader),
                static_cast<const void *>(&area.control.header), sizeof(ChannelHeader));
    return bytes;
}

// spoil gets a header the rig has filled in correctly, so each case differs from a good start in
// one field.
struct HeaderCase
{
    const char *name;
    void (*spoil)(SharedHeader &header);
};

// The size is wrong in both directions, 64 bytes short and far too large, so a check for a minimum
// or a maximum alone would let one of them through.
const HeaderCase kHeaderCases[] = {
    {"magic", [](SharedHeader &h) { h.magic ^= 1; }},
    {"layout version", [](SharedHeader &h) { h.layoutVersion = kLayoutVersion + 1; }},
    {"total bytes too few", [](SharedHeader &h) { h.totalBytes = sizeof(SharedArea) - 64; }},
    {"total bytes too many", [](SharedHeader &h) { h.totalBytes = 0xFFFFFFFFu; }},
    {"no such process", [](SharedHeader &h) { h.clientProcessId = kNoProcess; }},
    {"process zero", [](SharedHeader &h) { h.clientProcessId = 0; }},
};

// The arguments are built from the rig because the mapping's name is known only once the rig has
// made it.
struct ArgumentsCase
{
    const char *name;
    std::wstring (*arguments)(const CServerRig &rig);
};

// A good command line has two arguments, the mapping's name and the plug-in. The cases give none,
// one or three, or two of which one can't be used.
const ArgumentsCase kArgumentsCases[] = {
    {"none", [](const CServerRig &) { return std::wstring(); }},
    {"the name only", [](const CServerRig &rig) { return std::wstring(rig.name()); }},
    {"one too many",
     [](const CServerRig &rig) { return std::wstring(rig.name()) + L" OrvaleVst.dll OrvaleVst.dll"; }},
    {"a name no one made", [](const CServerRig &) { return std::wstring(L"Local\\QuarnelBridge.none OrvaleVst.dll"); }},
    {"a name longer than any made",
     [](const CServerRig &rig) { return std::wstring(rig.name()) + std::wstring(200, L'x') + L" OrvaleVst.dll"; }},
    {"a plug-in path of 2000 characters",
     [](const CServerRig &rig) { return std::wstring(rig.name()) + L" C:\\" + std::wstring(2000, L'p'); }},
};
}  // namespace

TEST(ServerStartTest, LeavesAMappingThatIsNotOursAlone)
{
    for (const HeaderCase &hostile : kHeaderCases)
    {
        SCOPED_TRACE(hostile.name);
        CServerRig rig;
        ASSERT_TRUE(rig.made());
        // Spoiled before the bytes are taken, so any difference found later was written after the
        // test's own change.
        hostile.spoil(rig.area().header);
        const std::vector<uint8_t> before = headerBytes(rig.area());
        ASSERT_TRUE(rig.startWith("OrvaleVst.dll"));
        // waitExit gives STILL_ACTIVE when time runs out, so this checks both that the server
        // ended and that it ended with its code for a refusal.
        EXPECT_EQ(2u, rig.waitExit(kExitMs));
        EXPECT_TRUE(before == headerBytes(rig.area()));
    }
}

TEST(ServerStartTest, RefusesArgumentsItCannotUse)
{
    for (const ArgumentsCase &hostile : kArgumentsCases)
    {
        SCOPED_TRACE(hostile.name);
        CServerRig rig;
        ASSERT_TRUE(rig.made());
        // The header is a good one here, so only the arguments can be the reason to refuse.
        const std::vector<uint8_t> before = headerBytes(rig.area());
        ASSERT_TRUE(rig.start(hostile.arguments(rig)));
        EXPECT_EQ(2u, rig.waitExit(kExitMs));
        EXPECT_TRUE(before == headerBytes(rig.area()));
    }
}

// The process it serves is a copy of this program, started suspended, that the test then ends.
TEST(ServerStartTest, EndsWhenTheProcessItServesEnds)
{
    const std::string self = binaryPath("quarnel_bridge_server_tests.exe");
    std::vector<char> line(self.begin(), self.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION client = {};
    // Suspended, the copy never gets to run the tests itself and stays alive until it is
    // terminated below.
    ASSERT_TRUE(CreateProcessA(self.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &client));
    CServerRig rig;
    ASSERT_TRUE(rig.made());
    // Replaces this process's id, which the rig put there, and must come before the start. This
    // process lives on, so the server's end can only follow from the id in the header.
    rig.area().header.clientProcessId = client.dwProcessId;
    ASSERT_TRUE(rig.startWith("OrvaleVst.dll"));
    EXPECT_TRUE(rig.waitReady(kExitMs));
    // Gives the server time to leave too early; without the pause, one about to exit could still
    // count as running.
    Sleep(300);
    EXPECT_TRUE(rig.running());
    TerminateProcess(client.hProcess, 1);
    CloseHandle(client.hThread);
    CloseHandle(client.hProcess);
    // 3 is the code for a served process that ended, apart from the 2 of a refused start.
    EXPECT_EQ(3u, rig.waitExit(3000));
}
