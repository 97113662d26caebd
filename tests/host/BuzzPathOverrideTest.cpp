// The sweep's hold on the plug-ins' settings file: the value it names while the sweep runs,
// and the file put back as it was.
#include "BuzzPathOverride.h"

#include "BuzzSettings.h"

#include <gtest/gtest.h>

namespace
{
TEST(BuzzPathOverride, NamesTheDirectoryThenPutsTheFileBackByteForByte)
{
    BuzzSettings settings;
    // An ASSERT, so that without the lock the test ends before it writes the settings file.
    ASSERT_TRUE(settings.locked());
    // Holds things that a rewrite of the file could lose: a comment, a foreign section, CRLF line
    // ends and a space in the value.
    const std::string before = "; the user's own\r\n[Other]\r\nKey=1\r\n[Quarnel]\r\nBuzzPath=D:\\My Buzz\r\n";
    ASSERT_TRUE(settings.writeSettingsFile(before));
    {
        // There is no call to restore() in this test: leaving the block has to put the file back.
        CBuzzPathOverride override;
        std::string error;
        ASSERT_TRUE(override.point("C:\\Sweep here", error)) << error;
        EXPECT_EQ(settings.settingsValue("<none>"), "C:\\Sweep here");
    }
    std::string after;
    ASSERT_TRUE(settings.readSettingsFile(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(settings.settingsValue("<none>"), "D:\\My Buzz");
}

// No settings file is written first, so restoring means removing the one that point() made, not
// leaving an empty one behind.
TEST(BuzzPathOverride, AFileThatWasNotThereGoesAgain)
{
    BuzzSettings settings;
    ASSERT_TRUE(settings.locked());
    CBuzzPathOverride override;
    std::string error;
    ASSERT_TRUE(override.point("C:\\Sweep here", error)) << error;
    EXPECT_EQ(settings.settingsValue("<none>"), "C:\\Sweep here");
    override.restore();
    std::string after;
    EXPECT_FALSE(settings.readSettingsFile(after)) << after;
    override.restore();
    EXPECT_FALSE(settings.readSettingsFile(after)) << "a second restore changes nothing";
}

TEST(BuzzPathOverride, PointingAgainKeepsTheFirstFile)
{
    BuzzSettings settings;
    ASSERT_TRUE(settings.locked());
    const std::string before = "[Quarnel]\r\nBuzzPath=E:\\Buzz\r\n";
    ASSERT_TRUE(settings.writeSettingsFile(before));
    CBuzzPathOverride override;
    std::string error;
    ASSERT_TRUE(override.point("C:\\One", error)) << error;
    // If the second point() saved the file afresh, restore() would bring back C:\One instead of
    // the user's E:\Buzz.
    ASSERT_TRUE(override.point("C:\\Two", error)) << error;
    EXPECT_EQ(settings.settingsValue("<none>"), "C:\\Two");
    override.restore();
    std::string after;
    ASSERT_TRUE(settings.readSettingsFile(after));
    EXPECT_EQ(after, before);
}
} // namespace
