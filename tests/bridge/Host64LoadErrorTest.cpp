// The 64-bit host handed a 32-bit plug-in: Windows does not load it into a 64-bit process, and
// the host says what the file is and which plug-ins a 64-bit host takes instead.
#include "HostBitness.h"
#include "TempFile.h"
#include "TestPaths.h"
#include "VstHost.h"

#include <gtest/gtest.h>

namespace
{
static_assert(kHostIs64Bit, "the bridge tests are a 64-bit program");

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST(Host64LoadError, AThirtyTwoBitPluginFailsCleanlyAndNamesTheSixtyFourBitOnes)
{
    for (const char *plugin : {"OrvaleVst.dll", "MorvaneVst.dll"})
    {
        const std::string path = binaryPath(plugin);
        CVstHost host;
        EXPECT_FALSE(host.load(path)) << plugin;
        EXPECT_EQ(host.effect(), nullptr) << plugin;
        EXPECT_EQ(host.module(), nullptr) << plugin;
        const std::string &error = host.lastError();
        EXPECT_TRUE(contains(error, "cannot load " + path + " (error 193): it is not a 64-bit Windows DLL: it is "
                                    "built for 32-bit x86, and quarnel-host64 is a 64-bit host that loads 64-bit "
                                    "plug-ins only"))
            << error;
        EXPECT_TRUE(contains(error, "OrvaleVst64.dll and MorvaneVst64.dll")) << error;
        // Nothing was loaded, so a second try says the same.
        EXPECT_FALSE(host.load(path)) << plugin;
        EXPECT_EQ(host.lastError(), error);
    }
}

TEST(Host64LoadError, AFileThatIsNoModuleIsNoSixtyFourBitDll)
{
    CTempFile plugin(".dll");
    ASSERT_TRUE(plugin.write(std::vector<uint8_t>(600, 'x')));
    CVstHost host;
    EXPECT_FALSE(host.load(plugin.path()));
    EXPECT_TRUE(contains(host.lastError(), "(error 193): it is not a 64-bit Windows DLL: it is no Windows module at all"))
        << host.lastError();
}

} // namespace
