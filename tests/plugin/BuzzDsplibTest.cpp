// Buzz's dsplib.dll in the host's own process, as a host with a plug-in and its machine has it:
// the plug-in loads the one in the Buzz folder of its settings, the machine's import of the
// name gets that same module, both call into it, the last instance lets it go, and the host's
// DLL search path is left as it was.
#include "MachineThroughEditor.h"

#include <windows.h>

namespace
{
typedef int(__cdecl *CounterProc)();
typedef void(__cdecl *ResetProc)();
typedef const void *(__cdecl *ImportProc)();

// A little over a second of blocks at 44100 Hz: the plug-in refreshes its timing at least once.
constexpr int kBlocks = 200;
constexpr int kBlockFrames = 256;

template <class Proc>
Proc exported(HMODULE module, const char *name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

int counter(HMODULE dsplib, const char *name)
{
    CounterProc read = exported<CounterProc>(dsplib, name);
    return read ? read() : -1;
}

HMODULE moduleAt(const void *address)
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<const char *>(address), &module);
    return module;
}

std::string modulePath(HMODULE module)
{
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

// Where the process looks for the DLLs it loads by name.
struct SearchPlaces
{
    std::wstring dllDirectory, path, currentDirectory;
    bool operator==(const SearchPlaces &other) const
    {
        return dllDirectory == other.dllDirectory && path == other.path && currentDirectory == other.currentDirectory;
    }
};

SearchPlaces searchPlaces()
{
    static wchar_t text[32768];
    SearchPlaces places;
    DWORD length = GetDllDirectoryW(32768, text);
    places.dllDirectory.assign(text, length < 32768 ? length : 0);
    length = GetEnvironmentVariableW(L"PATH", text, 32768);
    places.path.assign(text, length < 32768 ? length : 0);
    length = GetCurrentDirectoryW(32768, text);
    places.currentDirectory.assign(text, length < 32768 ? length : 0);
    return places;
}

const char *machineFor(const DeliverableCase &deliverable)
{
    return deliverable.isInstrument ? "UsesDsplibGen.dll" : "UsesDsplibEff.dll";
}

class BuzzDsplibInProcess : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetModuleHandleA("dsplib.dll"), nullptr)
            << "an earlier test left " << modulePath(GetModuleHandleA("dsplib.dll")) << " loaded";
        ASSERT_TRUE(m_buzz.ready());
        ASSERT_TRUE(m_buzz.add(GetParam(), machineFor(GetParam()), machineFor(GetParam())));
    }

    TestBuzz m_buzz;
};
} // namespace

TEST_P(BuzzDsplibInProcess, ThePluginAndItsMachineShareTheBuzzFoldersModule)
{
    const char *machine = machineFor(GetParam());
    {
        EditedPlugin plugin(GetParam());
        std::vector<std::string> messages;
        std::string error;
        ASSERT_TRUE(plugin.openWith(machine, messages, error)) << error;
        EXPECT_TRUE(messages.empty()) << messages.front();

        HMODULE dsplib = GetModuleHandleA("dsplib.dll");
        ASSERT_NE(dsplib, nullptr) << "the plug-in loaded no dsplib.dll";
        EXPECT_EQ(lstrcmpiA(modulePath(dsplib).c_str(), m_buzz.dsplibPath().c_str()), 0) << modulePath(dsplib);
        HMODULE machineModule = GetModuleHandleA(machine);
        ASSERT_NE(machineModule, nullptr);
        ImportProc imported = exported<ImportProc>(machineModule, "UsesDsplibImport");
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(moduleAt(imported()), dsplib) << "the machine's import led to " << modulePath(moduleAt(imported()));

        exported<ResetProc>(dsplib, "DsplibStandinReset")();
        StereoBuffers buffers(kBlockFrames, 0.25f);
        for (int block = 0; block < kBlocks; ++block)
            plugin.host.processReplacing(buffers.inputs, buffers.outputs, kBlockFrames);
        const int inits = counter(dsplib, "DsplibStandinInitCalls");
        EXPECT_GE(inits, 1) << "the plug-in's timing refresh initialises the library";
        EXPECT_EQ(counter(dsplib, "DsplibStandinLastInitRate"), 44100);
        EXPECT_GE(counter(dsplib, "DsplibStandinCalls") - inits, kBlocks) << "the machine's work calls into it";
    }
    EXPECT_EQ(GetModuleHandleA("dsplib.dll"), nullptr) << "the last instance lets the library go";
}

// A host, or another plug-in in it, that loaded a dsplib.dll of its own: every machine's import
// of the name gets that module, so the plug-in takes it too rather than a second copy from the
// Buzz folder.
TEST_P(BuzzDsplibInProcess, ALibraryTheHostHoldsAlreadyIsTheOneTaken)
{
    BuzzInstall elsewhere;  // holds a copy of the stand-in, named by no settings
    HMODULE held = LoadLibraryA(elsewhere.dsplibPath().c_str());
    ASSERT_NE(held, nullptr);
    exported<ResetProc>(held, "DsplibStandinReset")();
    {
        EditedPlugin plugin(GetParam());
        std::vector<std::string> messages;
        std::string error;
        ASSERT_TRUE(plugin.openWith(machineFor(GetParam()), messages, error)) << error;
        EXPECT_EQ(GetModuleHandleA(m_buzz.dsplibPath().c_str()), nullptr) << "a second copy was loaded";
        HMODULE machineModule = GetModuleHandleA(machineFor(GetParam()));
        ASSERT_NE(machineModule, nullptr);
        EXPECT_EQ(moduleAt(exported<ImportProc>(machineModule, "UsesDsplibImport")()), held);
        StereoBuffers buffers(kBlockFrames, 0.25f);
        for (int block = 0; block < kBlocks; ++block)
            plugin.host.processReplacing(buffers.inputs, buffers.outputs, kBlockFrames);
        EXPECT_GE(counter(held, "DsplibStandinInitCalls"), 1) << "the plug-in initialises the library it took";
    }
    EXPECT_EQ(GetModuleHandleA("dsplib.dll"), held) << "the host's own reference stays";
    FreeLibrary(held);
    EXPECT_EQ(GetModuleHandleA("dsplib.dll"), nullptr);
}

TEST_P(BuzzDsplibInProcess, TheHostsSearchPathIsLeftAsItWas)
{
    const SearchPlaces before = searchPlaces();
    {
        EditedPlugin plugin(GetParam());
        std::vector<std::string> messages;
        std::string error;
        ASSERT_TRUE(plugin.openWith(machineFor(GetParam()), messages, error)) << error;
        ASSERT_NE(GetModuleHandleA("dsplib.dll"), nullptr);
        StereoBuffers buffers(kBlockFrames, 0.25f);
        plugin.host.processReplacing(buffers.inputs, buffers.outputs, kBlockFrames);
        EXPECT_TRUE(searchPlaces() == before) << "while the plug-in runs its machine";
    }
    EXPECT_TRUE(searchPlaces() == before) << "after the plug-in closed";
}

INSTANTIATE_TEST_SUITE_P(Deliverables, BuzzDsplibInProcess, ::testing::Values(kInstrument, kEffect), deliverableName);
