// The pending-message slot that keeps a message until the editor can show it.
#include "AMorvaneEdit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace
{
// Answers the version query with 2400 and every other opcode with 0, so the plug-in under test
// gets no other service from its host.
VstIntPtr VSTCALLBACK quietHost(AEffect *, VstInt32 opcode, VstInt32, VstIntPtr, void *, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class PendingMessage : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every one starts with an empty slot.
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

TEST_F(PendingMessage, LongMessageKeepsItsFirst1023Characters)
{
    std::string message;
    // The repeating alphabet makes a skipped or shifted character show, which a run of one letter
    // would hide.
    for (int i = 0; i < 1300; ++i)
        message += (char)('a' + i % 26);
    plugin->reportMessage(message.c_str());
    EXPECT_EQ(std::string(plugin->getPendingMessage()), message.substr(0, CPendingMessage::kSize - 1));
}

TEST_F(PendingMessage, NullMessageIsIgnored)
{
    plugin->reportMessage(nullptr);
    // The first message wins, so this one could not appear if the null had taken the slot.
    plugin->reportMessage("after null");
    EXPECT_STREQ(plugin->getPendingMessage(), "after null");
}

// A writer on another thread (the audio thread reports this way) and the taker on this one: every
// text arrives whole, exactly once, however the two meet.
TEST_F(PendingMessage, TextsHandedOverFromAnotherThreadArriveWholeAndOnce)
{
    constexpr int kTexts = 2000;
    std::thread writer([&] {
        for (int i = 0; i < kTexts; ++i)
        {
            // The number fixes length and letter: 27 gives "message 27 " and 127 times 'b', so the
            // taker can rebuild the text from the number alone.
            std::string text = "message " + std::to_string(i) + " " + std::string(100 + i % 150, 'a' + i % 26);
            // A text given up here would leave the taker waiting for a count it never reaches.
            while (!plugin->keepPendingMessage(text.c_str()))
                std::this_thread::yield();
        }
    });
    std::set<std::string> seen;
    std::vector<std::string> torn;
    // Holds 255 characters and the terminator; the longest text, number 1949, has 262 and arrives
    // cut.
    char text[256];
    while (seen.size() + torn.size() < static_cast<size_t>(kTexts))
    {
        if (!plugin->takePendingMessage(text, sizeof(text)))
            continue;
        int number = std::atoi(text + 8);
        std::string expected = "message " + std::to_string(number) + " " +
                               std::string(100 + number % 150, 'a' + number % 26);
        // A damaged text never enters the set; insert reports false for a repeat.
        if (expected.substr(0, 255) != text || !seen.insert(text).second)
            torn.push_back(text);
    }
    writer.join();
    EXPECT_TRUE(torn.empty()) << torn.size() << " torn or repeated, first: " << torn.front();
    EXPECT_EQ(seen.size(), static_cast<size_t>(kTexts));
}

TEST(PluginEntry, OutOfMemoryGivesEveryLaterCallNoPlugin)
{
    AEffect *effect = createPluginInstance(quietHost);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);

    g_bOutOfMemory = true;
    EXPECT_EQ(createPluginInstance(quietHost), nullptr);
    EXPECT_EQ(createPluginInstance(quietHost), nullptr);
    // The flag is global and would fail later tests in this process.
    g_bOutOfMemory = false;
}
} // namespace
