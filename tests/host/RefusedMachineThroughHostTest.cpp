// A machine the plug-in refuses, asked for on our host's command line: the host's error is the
// plug-in's reason, in its own words, and nothing is rendered.
#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace
{
// Each case puts one built DLL into a BuzzInstall folder under the name Refused.dll, points the
// settings file at that folder and runs the host with --machine. Exit code, captured text and
// output file are then checked together, so a refusal has to be reported and also has to stop the
// render.
struct RefusedCase
{
    const char *name;
    const char *plugin;
    // Chooses the folder the DLL goes into. In the two Among cases the folder suits the plug-in
    // and the DLL is of the other kind, so the kind is the reason expected.
    bool inEffects;
    const char *built;
    // Parts that must each occur somewhere in the report, in any order; the wording between them
    // is left free.
    std::vector<std::string> says;
};

class RefusedThroughHost : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedThroughHost, SaysWhyInThePlugInsWords)
{
    const RefusedCase &test = GetParam();
    BuzzSettings settings;
    ASSERT_TRUE(settings.locked());
    BuzzInstall buzz;
    // The installed name is the same whatever DLL was built, so the expected texts can name
    // Refused.dll throughout.
    ASSERT_TRUE(buzz.add(test.inEffects ? buzz.effects() : buzz.generators(), test.built, "Refused.dll"));
    ASSERT_TRUE(settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + buzz.mainDirectory() + "\r\n"));
    CTempFile out(".wav"), printed(".txt");
    const int code = runProgram("--machine Refused.dll --seconds 1 --out \"" + out.path() + "\" \"" +
                                    binaryPath(test.plugin) + "\"",
                                printed.path(), 60000);
    std::vector<uint8_t> bytes = printed.read();
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_EQ(code, 1) << report;
    for (const std::string &part : test.says)
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    // A WAV file starts with a header, so even a render without samples would leave bytes here.
    EXPECT_TRUE(out.read().empty()) << "nothing was rendered";
}

INSTANTIATE_TEST_SUITE_P(
    Machines, RefusedThroughHost,
    ::testing::Values(
        RefusedCase{"Mfc", "OrvaleVst.dll", false, "NeedsMfc42.dll",
                    {"the plug-in did not load the machine Refused.dll: Refused.dll needs MFC42.DLL",
                     "Microsoft's MFC runtime", "Buzz's main folder"}},
        RefusedCase{"DsplibFunction", "OrvaleVst.dll", false, "NeedsDsplibFilters.dll",
                    {"Refused.dll needs DSP_BW_InitLowpass (?DSP_BW_InitLowpass@@YIXAAUCBWState@@M@Z) from dsplib.dll"}},
        RefusedCase{"GeneratorAmongEffects", "MorvaneVst.dll", true, "GeneratorAmongEffects.dll",
                    {"the plug-in did not load the machine Refused.dll: Refused.dll is a Buzz generator: load it in "
                     "Orvale VST"}},
        RefusedCase{"EffectAmongGenerators", "OrvaleVst.dll", false, "EffectAmongGenerators.dll",
                    {"Refused.dll is a Buzz effect: load it in Morvane VST"}},
        RefusedCase{"SixtyFourBit", "MorvaneVst.dll", true, "SixtyFourBit.dll", {"Refused.dll is a 64-bit DLL"}}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });
} // namespace
