/*
 * Gives each test a running server that has already made its plug-in, and takes it down again
 * afterwards. SetUp starts the process, waits until it is ready and only then asks for the
 * plug-in, while TearDown closes the plug-in and expects the process to end with it. Between the
 * two, expectStillWorking checks after each exchange that the server lives and still gives correct
 * answers.
 */
#include "CreatedServer.h"

using namespace bridge;

namespace
{
constexpr DWORD kStartMs = 20000;
constexpr DWORD kExitMs = 10000;
}  // namespace

std::string pluginKindName(const ::testing::TestParamInfo<PluginKind> &info)
{
    // Test names may not hold a dot, so "OrvaleVst.dll" becomes "OrvaleVst".
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
}

void CreatedServerTest::SetUp()
{
    ASSERT_TRUE(m_rig.made());
    ASSERT_TRUE(m_rig.startWith(GetParam().file));
    ASSERT_TRUE(m_rig.waitReady(kStartMs)) << "exit code " << m_rig.waitExit(0);
    Call call = {};
    call.opcode = kCreatePlugin;
    ASSERT_TRUE(m_rig.control(call, kStartMs));
    ASSERT_EQ(1, call.result) << m_rig.area().header.serverError;
}

void CreatedServerTest::TearDown()
{
    // After a fatal failure or with the server gone, a close request would only add a misleading
    // second failure.
    if (HasFatalFailure() || !m_rig.running())
        return;
    Call call = {};
    call.opcode = effClose;
    EXPECT_TRUE(m_rig.control(call));
    EXPECT_EQ(1, call.result);
    EXPECT_EQ(0u, m_rig.waitExit(kExitMs));
}

void CreatedServerTest::expectStillWorking(const char *caseName, bool answered)
{
    SCOPED_TRACE(caseName);
    ASSERT_TRUE(answered) << "no answer in time";
    ASSERT_TRUE(m_rig.running()) << "exit code 0x" << std::hex << m_rig.waitExit(0);
    EXPECT_EQ(GetParam().effectName, m_rig.effectName());
    EXPECT_TRUE(m_rig.saneBlockIsFinite());
}
