// The pending-message slot that keeps a message until the editor can show it.
#include "AMorvaneEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
VstIntPtr VSTCALLBACK quietHost(AEffect *, VstInt32 opcode, VstInt32, VstIntPtr, void *, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class PendingMessage : public ::testing::Test
{
protected:
    std::unique_ptr<AMorvaneEdit> plugin = std::make_unique<AMorvaneEdit>(quietHost);
};

TEST_F(PendingMessage, FirstMessageWinsUntilEmptied)
{
    EXPECT_STREQ(plugin->getPendingMessage(), "");
    plugin->reportMessage("first");
    plugin->reportMessage("second");
    EXPECT_STREQ(plugin->getPendingMessage(), "first");

    plugin->clearPendingMessage();
    EXPECT_STREQ(plugin->getPendingMessage(), "");
    plugin->reportMessage("third");
    EXPECT_STREQ(plugin->getPendingMessage(), "third");
}

TEST_F(PendingMessage, LongMessageKeepsItsFirst255Characters)
{
    std::string message;
    for (int i = 0; i < 300; ++i)
        message += (char)('a' + i % 26);
    plugin->reportMessage(message.c_str());
    EXPECT_EQ(std::string(plugin->getPendingMessage()), message.substr(0, 255));
}

TEST_F(PendingMessage, NullMessageIsIgnored)
{
    plugin->reportMessage(nullptr);
    plugin->reportMessage("after null");
    EXPECT_STREQ(plugin->getPendingMessage(), "after null");
}

TEST(PluginEntry, OutOfMemoryGivesEveryLaterCallNoPlugin)
{
    AEffect *effect = createPluginInstance(quietHost);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);

    g_bOutOfMemory = true;
    EXPECT_EQ(createPluginInstance(quietHost), nullptr);
    EXPECT_EQ(createPluginInstance(quietHost), nullptr);
    g_bOutOfMemory = false;
}
} // namespace
