// The MDK helper object: handed out on request, routing work back into the machine's MDK
// methods, and recording the output mode that decides how the adapter runs the machine.
#include "CAdapterMDK.h"
#include "ProbeMachines.h"

namespace
{
using namespace probe;

// The tests load probe machines that differ in whether they ask for the helper and in which mode.
// They then check two sides: the helper's own state and the order of calls that the machine logs.
class MdkHelper : public ProbeFixture
{
protected:
    // Looked up afresh on each call, because loading another machine releases the helper and may
    // create a new one.
    CAdapterMDK *helper() { return instance.plugin->getCallbacks().m_pMDK; }
    // Drops only the ticks, which are not what these tests compare. Any other unexpected call
    // stays in the list and fails the comparison.
    std::vector<int> workCalls(int id)
    {
        std::vector<int> calls;
        for (int method : log.methods(id))
            if (method != EvTick)
                calls.push_back(method);
        return calls;
    }
    // The log is cleared right before processing, so it then holds the calls of this one block.
    void runOneBlock()
    {
        StereoBuffers buffers(32);
        log.clear();
        processReplacing(buffers, 32);
    }
};

TEST_F(MdkHelper, PlainMachineGetsNoHelper)
{
    ASSERT_TRUE(load(Shape::Mono));
    EXPECT_EQ(helper(), nullptr);
    // The address is made up and must never be dereferenced. There is no helper to store it in, so
    // the call has to drop it.
    instance.plugin->getCallbacks().SetMachineInterfaceEx(reinterpret_cast<CMachineInterfaceEx *>(0x1234));
    EXPECT_EQ(helper(), nullptr) << "an extension given before any helper request is lost";
}

TEST_F(MdkHelper, MdkMachineTakesTheHelperInInitAndHandsItsExtension)
{
    ASSERT_TRUE(load(Shape::MdkNoMode));
    int id = probeId(Shape::MdkNoMode);
    ASSERT_NE(helper(), nullptr);
    EXPECT_NE(helper()->m_pEx, nullptr);
    EXPECT_FALSE(helper()->m_bStereo) << "no mode asked for: mono";
    EXPECT_EQ(log.count(id, EvMdkInit), 1) << "the helper's Init reached the machine's MDKInit";
    runOneBlock();
    // The adapter calls the machine's Work, which passes through the helper to the MDK method. One
    // block therefore logs two entries, the outer call first.
    EXPECT_EQ(workCalls(id), (std::vector<int>{EvWork, EvMdkWork}));
}

TEST_F(MdkHelper, OutputModeDecidesWhichWorkTheAdapterCalls)
{
    ASSERT_TRUE(load(Shape::MdkStereo));
    int id = probeId(Shape::MdkStereo);
    EXPECT_TRUE(helper()->m_bStereo);
    runOneBlock();
    EXPECT_EQ(workCalls(id), (std::vector<int>{EvWorkMonoToStereo, EvMdkWorkStereo}));

    // The command changes the mode after loading. The next block must follow it, so the choice of
    // work call cannot be fixed at load time.
    instance.plugin->executeCommand(CmdToggleMdkMode);
    EXPECT_FALSE(helper()->m_bStereo);
    runOneBlock();
    EXPECT_EQ(workCalls(id), (std::vector<int>{EvWork, EvMdkWork}));

    instance.plugin->executeCommand(CmdToggleMdkMode);
    runOneBlock();
    EXPECT_EQ(workCalls(id), (std::vector<int>{EvWorkMonoToStereo, EvMdkWorkStereo}));
}

TEST_F(MdkHelper, StereoWorkDropsTheMonoInputAndWorksOnTheInterleavedBuffer)
{
    ASSERT_TRUE(load(Shape::MdkStereo));
    // Sixteen stereo frames take 32 floats. The helper is called directly, so the logged pointer
    // can be compared with this very buffer, which shows that no copy is made.
    float mono[16] = {}, interleaved[32] = {};
    log.clear();
    helper()->WorkMonoToStereo(mono, interleaved, 16, WM_READWRITE);
    const Event *call = log.last(probeId(Shape::MdkStereo), EvMdkWorkStereo);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->pointers[0], interleaved);
    EXPECT_EQ(call->args[0], 16);
    EXPECT_EQ(call->args[1], WM_READWRITE);

    helper()->Work(mono, 9, WM_WRITE);
    const Event *mono9 = log.last(probeId(Shape::MdkStereo), EvMdkWork);
    ASSERT_NE(mono9, nullptr);
    EXPECT_EQ(mono9->pointers[0], mono);
    EXPECT_EQ(mono9->args[0], 9);
    EXPECT_EQ(mono9->args[1], WM_WRITE);
}

TEST_F(MdkHelper, ForwardingKeepsTheMachinesStackIntact)
{
    ASSERT_TRUE(load(Shape::Mdk));
    instance.plugin->executeCommand(CmdForwardLoop);
    const Event *loop = log.last(probeId(Shape::Mdk), EvForwardLoop);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->args[0], kForwardLoopCalls);
    EXPECT_EQ(loop->args[1], 0) << "stack pointer drift in bytes";
    // The log still holds the load, whose own MDKInit accounts for the extra one.
    EXPECT_EQ(log.count(probeId(Shape::Mdk), EvMdkInit), 1 + kForwardLoopCalls);
    EXPECT_EQ(log.count(probeId(Shape::Mdk), EvMdkSave), kForwardLoopCalls);
}

TEST_F(MdkHelper, NextMachineGetsAFreshHelperInMonoMode)
{
    ASSERT_TRUE(load(Shape::MdkStereo));
    CAdapterMDK *first = helper();
    ASSERT_TRUE(first && first->m_bStereo);
    const CWaveLevel *handedOut = instance.plugin->getCallbacks().GetNearestWaveLevel(-1, -1);
    // The helper is handed out as a wave level pointer. The cast to the base class comes first
    // because a base part may lie at another address than the whole object.
    EXPECT_EQ(reinterpret_cast<const void *>(handedOut), static_cast<CMDKImplementation *>(first));

    // From here on the pointer kept in first must not be used.
    ASSERT_TRUE(load(Shape::Mono));
    EXPECT_EQ(helper(), nullptr) << "released when the next machine is bound";
    ASSERT_TRUE(load(Shape::MdkNoMode));
    ASSERT_NE(helper(), nullptr);
    // The new helper may get the old one's address, so the test checks the mode and not whether
    // the pointers differ.
    EXPECT_FALSE(helper()->m_bStereo);
}
} // namespace
