// What any host reads of a freshly created plug-in, before a machine is loaded.
#include "PluginFixture.h"

#include <cstring>

namespace
{
// Adds nothing to LoadedPlugin; the separate type gives these tests their own suite name, and
// `host` and `effect` are inherited.
class Identity : public LoadedPlugin
{
};

TEST_P(Identity, RecordCarriesTheDeliverablesIdentity)
{
    const DeliverableCase &expected = GetParam();
    // The value spells "VstP" from its most significant byte down (0x56 'V', 0x73 's', 0x74 't',
    // 0x50 'P'), so little-endian memory reads "PtsV", as the next check confirms.
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(0, std::memcmp(&effect->magic, "PtsV", 4)) << "magic as little-endian bytes";
    EXPECT_EQ((uint32_t)effect->uniqueID, expected.uniqueIdValue);
    EXPECT_EQ(fourCharText(effect->uniqueID), expected.uniqueId);
    // First character in the most significant byte, so memory holds the code reversed.
    EXPECT_EQ(std::string((const char *)&effect->uniqueID, 4), expected.uniqueIdInMemory);
    EXPECT_EQ(effect->flags, expected.flags) << flagNames(effect->flags);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->numPrograms, 0);
    EXPECT_EQ(effect->numParams, 0);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->object != nullptr, true);
}

TEST_P(Identity, DispatcherAnswersIdentityQueries)
{
    const DeliverableCase &expected = GetParam();
    EXPECT_EQ(host.dispatch(effGetPlugCategory), expected.category);
    EXPECT_EQ(host.queryString(effGetProductString, 0, kVstMaxProductStrLen), expected.product);
    // Asked a second time because queryString hands back only the text; this checks the return
    // value. The temporary vector lives until the dispatch has returned.
    EXPECT_EQ(host.dispatch(effGetProductString, 0, 0, std::vector<char>(64).data()), 1);
    EXPECT_EQ(host.queryString(effGetVendorString, 0, kVstMaxVendorStrLen), "Vantrel Sofware");
    EXPECT_EQ(host.dispatch(effGetVendorVersion), 1) << "the record's version";
    EXPECT_EQ(host.dispatch(effGetVstVersion), 2);
    EXPECT_EQ(host.dispatch(effKeysRequired), 0);
    EXPECT_EQ(host.queryString(effGetEffectName, 0, kVstMaxEffectNameLen), expected.product);
    EXPECT_EQ(host.dispatch(effGetEffectName, 0, 0, std::vector<char>(64).data()), 1);
}

TEST_P(Identity, CanDoAnswersDontKnow)
{
    // In VST 2, 0 means "don't know", -1 "no" and 1 "yes"; even the instrument, which asks for
    // MIDI on resume, answers 0 to the MIDI questions.
    for (const char *text : {"receiveVstMidiEvent", "receiveVstEvents", "sendVstMidiEvent", "bypass", ""})
    {
        char buffer[64] = {};
        std::strncpy(buffer, text, sizeof(buffer) - 1);
        EXPECT_EQ(host.dispatch(effCanDo, 0, 0, buffer), 0) << text;
    }
}

TEST_P(Identity, EveryProgramIsNamedNone)
{
    char name[256];
    // The filler shows which bytes the plug-in wrote: "(None)" takes bytes 0 to 5 and its
    // terminator byte 6, so the loop below starts at 7 and byte 25 must still hold 'x'.
    std::memset(name, 'x', sizeof(name));
    host.dispatch(effGetProgramName, 0, 0, name);
    EXPECT_STREQ(name, "(None)");
    for (int i = 7; i < 25; ++i)
        EXPECT_EQ(name[i], 0) << "byte " << i << " of the name buffer is cleared";
    EXPECT_EQ(name[25], 'x') << "nothing written past the 25 bytes";

    struct
    {
        VstInt32 index;
        VstIntPtr category;
    } queries[] = {{0, 0}, {1, 0}, {5, 3}, {-1, -1}, {1000, 7}};
    for (const auto &query : queries)
    {
        // Refilled on each pass, so a name left by the previous query cannot satisfy the check.
        std::memset(name, 'x', sizeof(name));
        EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, query.index, query.category, name), 1);
        EXPECT_STREQ(name, "(None)") << "index " << query.index;
    }

    // Renaming and selecting a program both leave no trace: the current program stays 0 and its
    // name unchanged.
    char newName[32] = "My program";
    host.dispatch(effSetProgramName, 0, 0, newName);
    host.dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_EQ(host.queryString(effGetProgramName), "(None)");
}

TEST_P(Identity, VendorSpecificTickRequestDoesNothingWithoutMachine)
{
    EXPECT_EQ(host.dispatch(effVendorSpecific, 100, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(host.dispatch(effVendorSpecific, 7, 1, nullptr, 1.0f), 0);
    // The same query returns 1 in HostServicesTest.cpp once a machine is running.
    EXPECT_EQ(host.dispatch(effVendorSpecific, 101, 0, nullptr, 0.0f), 0) << "no machine runs";
}

TEST_P(Identity, NoParametersNoChunkWithoutMachine)
{
    void *chunk = &chunk;
    // The return value is the chunk's size in bytes, so 0 tells the host there is nothing to save.
    EXPECT_EQ(host.dispatch(effGetChunk, 0, 0, &chunk), 0);
    // With numParams at 0, even index 0 is out of range; the answers are empty texts and 0.0.
    EXPECT_EQ(host.queryString(effGetParamName, 0), "");
    EXPECT_EQ(host.queryString(effGetParamDisplay, 0), "");
    EXPECT_EQ(host.queryString(effGetParamLabel, 0), "");
    EXPECT_EQ(effect->getParameter(effect, 0), 0.0f);
}

TEST_P(Identity, InstrumentAsksForMidiOnResume)
{
    // Drops whatever was recorded while the plug-in loaded, so the count covers the resume alone.
    host.clearCallbacks();
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(host.countCallbacks(audioMasterWantMidi), GetParam().isInstrument ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(BothDeliverables, Identity, ::testing::Values(kInstrument, kEffect), deliverableName);
} // namespace
