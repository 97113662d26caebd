// Machines that do what old third-party machines do: texts that do not fit, texts that are not
// there, more parameters or attributes than anything expects, a GetInfo that changes its mind.
// Each is loaded, asked for every text a host asks for, automated, played, saved and restored.
// Every text buffer handed to the plug-in ends where an inaccessible page begins.
#include "BuzzInstall.h"
#include "BuzzPath.h"
#include "GuardedBuffer.h"
#include "ProbeMachines.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kVstTextBytes = 25;  // what hosts hand over for names and displays
constexpr int kFrames = 256;

std::string hostileDllName(const char *shape)
{
    return std::string(kInstrument ? "HostileGen" : "HostileEff") + shape + ".dll";
}

struct HostileCase
{
    const char *dll;     // built DLL
    int parameters;      // what the plug-in exposes
    int attributes;
};

const HostileCase kCases[] = {
    {"LongTexts", 3, 2},     {"NullTexts", 3, 1},  {"ManyAttrs", 1, 1000},
    {"ManyParams", 203, 0},  {"NullEntries", 5, 2},
};

// The name a host is to see: the machine's own, in parentheses unless it is a state
// parameter, cut to what the host's buffer holds.
std::string expectedName(const CMachineParameter *parameter)
{
    std::string name = parameter && parameter->Name ? parameter->Name : "";
    if (parameter && !(parameter->Flags & MPF_STATE))
        name = "(" + name + ")";
    return name.substr(0, kVstTextBytes - 1);
}

// Readable characters only, and within the buffer.
bool isCleanText(const char *text, size_t size)
{
    size_t length = strnlen(text, size);
    if (length == size)
        return false;
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)text[i] < 0x20)
            return false;
    return true;
}

class HostileMachines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::snprintf(g_szBuzzPath, sizeof(g_szBuzzPath), "%s", install.mainDirectory().c_str());
        ASSERT_NE(instance.plugin, nullptr);
    }
    std::string gearFolder() const { return kInstrument ? install.generators() : install.effects(); }
    bool load(InProcessPlugin &plugin, const std::string &name)
    {
        return plugin.plugin->loadMachine((gearFolder() + name).c_str(), name.c_str(), true);
    }
    std::string hostText(VstInt32 opcode, VstInt32 index)
    {
        GuardedBuffer buffer(std::vector<uint8_t>(kVstTextBytes, 0));
        instance.host.dispatch(opcode, index, 0, buffer.data());
        const char *text = reinterpret_cast<const char *>(buffer.data());
        EXPECT_TRUE(isCleanText(text, kVstTextBytes)) << "opcode " << opcode << ", parameter " << index;
        return std::string(text, strnlen(text, kVstTextBytes));
    }
    void checkTexts(const HostileCase &test)
    {
        const CMachineInfo *info = instance.plugin->getMachineInfo();
        ASSERT_NE(info, nullptr);
        for (int i = 0; i < test.parameters + 2; ++i)
        {
            SCOPED_TRACE(i);
            const CMachineParameter *parameter = i < test.parameters ? info->Parameters[i] : nullptr;
            EXPECT_EQ(hostText(effGetParamName, i), i < test.parameters ? expectedName(parameter) : "");
            hostText(effGetParamDisplay, i);
            EXPECT_EQ(hostText(effGetParamLabel, i), "");
        }
    }
    void automateAndPlay(const HostileCase &test)
    {
        AEffect *effect = instance.host.effect();
        for (int i = 0; i < test.parameters; ++i)
        {
            effect->setParameter(effect, i, 0.75f);
            float value = effect->getParameter(effect, i);
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << i;
        }
        std::vector<HostEvent> notes = {midiMessage(0, 0x90, 60, 100), midiMessage(100, 0x80, 60, 0)};
        StereoBuffers buffers(kFrames, 0.5f);
        for (int block = 0; block < 4; ++block)
        {
            instance.host.sendEvents(notes);
            instance.host.processReplacing(buffers.inputs, buffers.outputs, kFrames);
        }
        for (int channel = 0; channel < 2; ++channel)
            for (float sample : buffers.output[channel])
                ASSERT_TRUE(std::isfinite(sample));
    }
    // Saved, then restored into a new instance from the Gear folder: every value comes back.
    void saveAndRestore(const HostileCase &test, const std::string &name)
    {
        void *data = nullptr;
        VstIntPtr size = instance.host.dispatch(effGetChunk, 0, 0, &data);
        int globalBytes, trackBytes;
        instance.plugin->getParameterDataSizes(globalBytes, trackBytes);
        int mapped = test.parameters < kInputMapSize ? test.parameters : kInputMapSize;
        size_t areas = globalBytes + trackBytes + 4 * test.attributes + 12 * mapped;
        // Then the data area's 20 bytes: these machines save nothing of their own.
        ASSERT_EQ(size, (VstIntPtr)(24 + name.size() + 1 + areas + 20));
        GuardedBuffer chunk(std::vector<uint8_t>(static_cast<uint8_t *>(data), static_cast<uint8_t *>(data) + size));
        InProcessPlugin restored;
        restored.host.dispatch(effSetChunk, 0, size, chunk.data());
        ASSERT_TRUE(restored.plugin->isRunning()) << restored.plugin->getPendingMessage();
        for (int i = 0; i < test.parameters; ++i)
            ASSERT_EQ(restored.plugin->readParameterValue(i), instance.plugin->readParameterValue(i)) << i;
        for (int i = 0; i < test.attributes; ++i)
            ASSERT_EQ(restored.plugin->getAttribute(i), instance.plugin->getAttribute(i)) << i;
    }

    BuzzInstall install;
    InProcessPlugin instance;
};

TEST_F(HostileMachines, EachWorksWithWhatFitsAndShowsNoGarbage)
{
    for (const HostileCase &test : kCases)
    {
        SCOPED_TRACE(test.dll);
        std::string name = std::string(test.dll) + ".dll";
        ASSERT_TRUE(install.add(gearFolder(), hostileDllName(test.dll).c_str(), name));
        ASSERT_TRUE(load(instance, name));
        ASSERT_TRUE(instance.plugin->isRunning());
        EXPECT_EQ(instance.host.effect()->numParams, test.parameters);
        EXPECT_EQ(instance.plugin->getNumAttributes(), test.attributes);
        for (int i = 0; i < test.attributes; ++i)
            instance.plugin->setAttribute(i, (i * 7) % (i + 1));
        checkTexts(test);
        automateAndPlay(test);
        saveAndRestore(test, name);
    }
}

TEST_F(HostileMachines, LongDescriptionsAreCutToTheHostsBuffer)
{
    std::string name = "LongTexts.dll";
    ASSERT_TRUE(install.add(gearFolder(), hostileDllName("LongTexts").c_str(), name));
    ASSERT_TRUE(load(instance, name));
    instance.plugin->writeParameterValue(0, 42, false);
    std::string shown = hostText(effGetParamDisplay, 0);
    EXPECT_EQ(shown.size(), kVstTextBytes - 1);
    EXPECT_EQ(shown.rfind("Value 42 ", 0), 0u) << shown;
    EXPECT_EQ(std::strlen(instance.plugin->getMachineInfo()->Name), 300u);
}

TEST_F(HostileMachines, NullTextsShowAsEmptyTextsAndNumbers)
{
    std::string name = "NullTexts.dll";
    ASSERT_TRUE(install.add(gearFolder(), hostileDllName("NullTexts").c_str(), name));
    ASSERT_TRUE(load(instance, name));
    instance.plugin->writeParameterValue(0, 17, false);
    EXPECT_EQ(hostText(effGetParamName, 0), "");
    EXPECT_EQ(hostText(effGetParamName, 2), "()") << "a note parameter without a name";
    EXPECT_EQ(hostText(effGetParamDisplay, 0), "17") << "no machine text: the value itself";
    EXPECT_EQ(instance.plugin->getAttributeName(0), nullptr);
}

// The plug-in keeps the record GetInfo answered at the load, whatever later calls answer.
TEST_F(HostileMachines, AFickleGetInfoIsAskedOncePerLoad)
{
    std::string name = "Fickle.dll";
    ASSERT_TRUE(install.add(gearFolder(), hostileDllName("Fickle").c_str(), name));
    // Held here, the library keeps its statics between loads, and so its count of calls.
    HMODULE held = LoadLibraryA((gearFolder() + name).c_str());
    ASSERT_NE(held, nullptr);
    typedef const CMachineInfo *(__cdecl * InfoProc)();
    InfoProc getInfo = reinterpret_cast<InfoProc>(reinterpret_cast<void *>(GetProcAddress(held, "GetInfo")));
    const int expected[] = {1, 203, 0};
    for (int load = 0; load < 6; ++load)
    {
        SCOPED_TRACE(load);
        ASSERT_TRUE(this->load(instance, name));
        const int parameters = expected[load % 3];
        EXPECT_EQ(instance.host.effect()->numParams, parameters);
        // Twice more round: the record of this load comes next again, for the restore.
        getInfo();
        getInfo();
        HostileCase test = {"Fickle", parameters, parameters == 203 ? 3 : 0};
        checkTexts(test);
        automateAndPlay(test);
        saveAndRestore(test, name);
    }
    FreeLibrary(held);
}
} // namespace
