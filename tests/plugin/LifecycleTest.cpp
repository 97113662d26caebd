// Creating and closing plug-in instances through the library's entry.
#include "PluginFixture.h"
#include "ProcessFigures.h"

namespace
{
// Derives from TestWithParam directly, not from LoadedPlugin, because these tests decide
// themselves how the library is loaded and with which host settings.
class Lifecycle : public ::testing::TestWithParam<DeliverableCase>
{
};

TEST_P(Lifecycle, HostWithoutVersionGetsNoPlugin)
{
    HostSettings refusing;
    refusing.vstVersion = 0;
    CVstHost host(refusing);
    EXPECT_FALSE(host.load(binaryPath(GetParam().dllName)));
    EXPECT_EQ(host.effect(), nullptr);
    EXPECT_EQ(host.countCallbacks(audioMasterVersion), 1u);
}

TEST_P(Lifecycle, HostWithVersionGetsAPluginThatAskedForIt)
{
    CVstHost host;
    ASSERT_TRUE(host.load(binaryPath(GetParam().dllName))) << host.lastError();
    ASSERT_NE(host.effect(), nullptr);
    std::vector<HostCallbackRecord> records = host.callbacks();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().opcode, audioMasterVersion);
    EXPECT_FALSE(records.front().hadEffect) << "the version is asked before the plug-in exists";
}

TEST_P(Lifecycle, EntryIsExportedUnderBothNames)
{
    // The flag makes Windows look for the library's own dependencies beside it instead of beside
    // the test program.
    HMODULE module = LoadLibraryExA(binaryPath(GetParam().dllName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module, nullptr);
    FARPROC modern = GetProcAddress(module, "VSTPluginMain");
    EXPECT_NE(modern, nullptr);
    EXPECT_EQ(GetProcAddress(module, "main"), modern);
    FreeLibrary(module);
}

TEST_P(Lifecycle, ClosingReleasesThePlugin)
{
    CVstHost keepLoaded;  // keeps the library mapped so only instance memory is measured
    ASSERT_TRUE(keepLoaded.load(binaryPath(GetParam().dllName)));
    // At 256 KB each, about 32 instances left behind already exceed the 8 MB allowed below, so a
    // partial leak shows too.
    const int kInstances = 200;
    ProcessFigures before = takeProcessFigures();
    for (int i = 0; i < kInstances; ++i)
    {
        // Calls the entry directly instead of through CVstHost::load, so no further host objects
        // are made inside the measured stretch. The cast turns the untyped export into a function
        // that takes the host callback and returns the effect.
        AEffect *effect = ((AEffect * (VSTCALLBACK *)(audioMasterCallback))(void *)GetProcAddress(
            keepLoaded.module(), "VSTPluginMain"))(CVstHost::hostCallback);
        ASSERT_NE(effect, nullptr);
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        // effClose destroys the instance, so the pointer must not be used after this call.
        EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    }
    // An instance holds more than 256 KB; keeping them all would add over 50 MB.
    expectNoGrowth(before, takeProcessFigures(), 8u * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, Lifecycle, ::testing::Values(kInstrument, kEffect), deliverableName);
} // namespace
