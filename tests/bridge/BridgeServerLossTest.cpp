// The 64-bit instrument in a 64-bit host whose server goes away in the middle of a render, and
// a host that calls the plug-in from inside its callbacks, as hosts do when told of new inputs.
#include "BridgeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Renders blocks of 512 frames with a note held, returns the last block's peak level.
float renderBlocks(CVstHost &host, int blocks, std::vector<float> &left, std::vector<float> &right)
{
    float *outputs[2] = {left.data(), right.data()};
    float *inputs[2] = {left.data(), right.data()};
    float peak = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        host.processReplacing(inputs, outputs, 512);
        peak = 0.0f;
        for (float sample : left)
            peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}
}  // namespace

TEST(BridgeServerLoss, TheHostGoesOnInSilenceAndTheUserIsToldOnce)
{
    BridgeBuzz buzz;
    ASSERT_TRUE(buzz.ready());
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath("OrvaleVst64.dll"))) << host.lastError();
    ASSERT_TRUE(restoreMachine(host, "DemoSynth.dll"));
    host.resume();
    ASSERT_EQ(host.sendEvents({noteOn(0, 0, 60, 100)}), 1);
    std::vector<float> left(512), right(512);
    ASSERT_GT(renderBlocks(host, 20, left, right), 0.01f) << "the machine must sound before its server goes";

    const DWORD server = serverProcessOf(GetCurrentProcessId());
    ASSERT_NE(server, 0u) << "no QuarnelBridge32.exe was started by this process";
    ASSERT_TRUE(endProcess(server));

    const DWORD begin = GetTickCount();
    EXPECT_EQ(renderBlocks(host, 50, left, right), 0.0f) << "the instrument must fall silent";
    EXPECT_LT(GetTickCount() - begin, 3000u) << "blocks without a server must not wait for it";

    std::string text;
    ASSERT_TRUE(waitForOwnDialog(5000, text)) << "the user was not told";
    EXPECT_NE(text.find("stopped"), std::string::npos) << text;
    closeOwnDialogs();
    renderBlocks(host, 5, left, right);
    EXPECT_FALSE(waitForOwnDialog(500, text)) << "told twice: " << text;

    // Neutral answers; the state saved last is still the project's.
    char name[64] = {};
    EXPECT_EQ(host.dispatch(effGetParamName, 0, 0, name), 0);
    void *chunk = nullptr;
    EXPECT_GT(host.dispatch(effGetChunk, 0, 0, &chunk), 0) << "the restored state must still be saved";
    host.suspend();
    host.unload();
}

TEST(BridgeServerLoss, TheEffectPassesItsInputThrough)
{
    BridgeBuzz buzz;
    ASSERT_TRUE(buzz.ready());
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath("MorvaneVst64.dll"))) << host.lastError();
    host.resume();
    ASSERT_TRUE(endProcess(serverProcessOf(GetCurrentProcessId())));
    std::vector<float> inL(512), inR(512), outL(512, 9.0f), outR(512, 9.0f);
    for (int i = 0; i < 512; ++i)
        inL[i] = inR[i] = 0.25f * std::sin(i * 0.05f);
    float *inputs[2] = {inL.data(), inR.data()};
    float *outputs[2] = {outL.data(), outR.data()};
    host.processReplacing(inputs, outputs, 512);
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
    closeOwnDialogs();
    host.unload();
}

namespace
{
// A host that reads the plug-in's names as soon as it hears its inputs changed.
class CCuriousHost : public CVstHost
{
public:
    std::vector<std::string> namesSeen;

protected:
    VstIntPtr answerCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) override
    {
        if (opcode == audioMasterIOChanged && effect())
            for (int i = 0; i < effect()->numParams; ++i)
                namesSeen.push_back(queryString(effGetParamName, i));
        return CVstHost::answerCallback(opcode, index, value, ptr, opt);
    }
};
}  // namespace

TEST(BridgeNestedCalls, AHostMayAskThePlugInInsideACallback)
{
    BridgeBuzz buzz;
    ASSERT_TRUE(buzz.ready());
    CCuriousHost host;
    ASSERT_TRUE(host.load(binaryPath("OrvaleVst64.dll"))) << host.lastError();
    ASSERT_TRUE(restoreMachine(host, "DemoSynth.dll"));
    ASSERT_FALSE(host.namesSeen.empty()) << "the plug-in said nothing of its new inputs";
    EXPECT_EQ(host.namesSeen.front(), "Wave");
    // Calls after the nested ones still get their own answers.
    EXPECT_EQ(host.queryString(effGetParamName, 0), "Wave");
    EXPECT_EQ(host.queryString(effGetEffectName), "Orvale VST");
    host.unload();
}
