// The stand-in dsplib.dll against what the plug-ins expect of Buzz's real one: the decorated
// __fastcall exports, the arithmetic, and the counters tests and the benchmark read.
#include <windows.h>

#include "RawCall.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// GetProcAddress checks no types, so each of these must repeat the calling convention and
// parameter list of its export. With a wrong one the callee would pop the wrong number of bytes or
// read amp from the wrong place.
typedef void(__fastcall *InitProc)(int samplerate);
typedef void(__fastcall *BinaryProc)(float *out, const float *in, unsigned long n);
typedef void(__fastcall *ScaledProc)(float *out, const float *in, unsigned long n, float amp);
typedef void(__fastcall *ZeroProc)(float *out, unsigned long n);
typedef void(__fastcall *AmpProc)(float *out, unsigned long n, float amp);
typedef int(__cdecl *CounterProc)();
typedef void(__cdecl *ResetProc)();

// The scaled and plain forms of DSP_Add and DSP_Copy share their readable name; only the M before
// the last @Z, for the extra float, tells them apart.
const char *const kInit = "?DSP_Init@@YIXH@Z";
const char *const kAddScaled = "?DSP_Add@@YIXPAMPBMKM@Z";
const char *const kAdd = "?DSP_Add@@YIXPAMPBMK@Z";
const char *const kCopy = "?DSP_Copy@@YIXPAMPBMK@Z";
const char *const kCopyScaled = "?DSP_Copy@@YIXPAMPBMKM@Z";
const char *const kZero = "?DSP_Zero@@YIXPAMK@Z";
const char *const kAmp = "?DSP_Amp@@YIXPAMKM@Z";

template <class Proc>
Proc procAddress(HMODULE module, const char *name)
{
    // A name the module does not export comes back as a null pointer.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
} // namespace

class DsplibStandinTest : public ::testing::Test
{
protected:
    // Loaded once for the whole suite. A failed load only leaves the handle null here; SetUp then
    // fails each test with the path.
    static void SetUpTestSuite() { s_library = LoadLibraryA(standinDsplibPath().c_str()); }

    static void TearDownTestSuite()
    {
        if (s_library)
            FreeLibrary(s_library);
        s_library = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_library, nullptr) << standinDsplibPath() << ", error " << GetLastError();
        // The library stays loaded between tests and so do its counters; the reset lets each test
        // count from zero.
        procAddress<ResetProc>(s_library, "DsplibStandinReset")();
        fillBuffers();
    }

    // Refills in place: the cases hold pointers into the buffers.
    void fillBuffers()
    {
        // Both vectors always get five values, so after the first fill assign reuses their storage
        // and earlier data() pointers stay valid.
        in.assign({1.0f, -2.0f, 0.5f, 4.0f, 8.0f});
        out.assign({10.0f, 20.0f, 30.0f, 40.0f, 50.0f});
    }

    template <class Proc>
    Proc get(const char *name) const
    {
        return procAddress<Proc>(s_library, name);
    }

    int counter(const char *name) const { return get<CounterProc>(name)(); }

    static HMODULE s_library;
    std::vector<float> in;
    std::vector<float> out;
};

HMODULE DsplibStandinTest::s_library = nullptr;

// ECX and EDX carry the first two integer or pointer arguments; the rest, floats included,
// are pushed, and each export must pop exactly those.
TEST_F(DsplibStandinTest, ExportsTheDecoratedFastcallNames)
{
    struct Case
    {
        const char *name;
        uint32_t ecx;
        uint32_t edx;
        std::vector<uint32_t> stackArgs;
    };
    std::vector<float> buffer(8, 1.0f);
    // The address must fit the one 32-bit word that a register or stack slot holds, so this works
    // only in a 32-bit process.
    uint32_t data = rawBits(buffer.data());
    // Input and output may share one buffer here, since only the stack clean-up is checked, not
    // the samples. The length 4 stays within the 8 floats.
    const Case cases[] = {
        {kInit, 44100, 0, {}},
        {kAddScaled, data, data, {4, rawBits(0.5f)}},
        {kAdd, data, data, {4}},
        {kCopy, data, data, {4}},
        {kCopyScaled, data, data, {4, rawBits(2.0f)}},
        {kZero, data, 4, {}},
        {kAmp, data, 4, {rawBits(3.0f)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const void *code = reinterpret_cast<const void *>(GetProcAddress(s_library, c.name));
        ASSERT_NE(code, nullptr);
        RawResult result = callRaw(code, c.ecx, c.edx, c.stackArgs);
        // Four bytes per pushed argument: the scaled add pushes the length and the factor, so it
        // must pop 8; DSP_Init pushes nothing and must pop 0.
        EXPECT_EQ(result.popped, static_cast<int>(4 * c.stackArgs.size()));
    }
}

// Through our own __fastcall declarations, as the plug-ins call the library.
TEST_F(DsplibStandinTest, ArithmeticIsThePlainOne)
{
    struct Case
    {
        const char *name;
        std::function<void()> run;
        std::vector<float> expected; // the fifth sample is past n and stays
    };
    float *o = out.data();
    const float *i = in.data();
    // For the scaled add, 10 + 0.5 x 1 = 10.5 and 20 + 0.5 x -2 = 19. All values are exact in
    // binary floating point, so the results can be compared without a tolerance.
    const Case cases[] = {
        {"Add scaled", [&] { get<ScaledProc>(kAddScaled)(o, i, 4, 0.5f); },
         {10.5f, 19.0f, 30.25f, 42.0f, 50.0f}},
        {"Add", [&] { get<BinaryProc>(kAdd)(o, i, 4); }, {11.0f, 18.0f, 30.5f, 44.0f, 50.0f}},
        {"Copy", [&] { get<BinaryProc>(kCopy)(o, i, 4); }, {1.0f, -2.0f, 0.5f, 4.0f, 50.0f}},
        {"Copy scaled", [&] { get<ScaledProc>(kCopyScaled)(o, i, 4, -2.0f); },
         {-2.0f, 4.0f, -1.0f, -8.0f, 50.0f}},
        {"Zero", [&] { get<ZeroProc>(kZero)(o, 4); }, {0.0f, 0.0f, 0.0f, 0.0f, 50.0f}},
        {"Amp", [&] { get<AmpProc>(kAmp)(o, 4, 0.25f); }, {2.5f, 5.0f, 7.5f, 10.0f, 50.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has overwritten out, and the expected values assume the original
        // samples.
        fillBuffers();
        // The count grows from case to case, so each one is measured as a difference.
        const int callsBefore = counter("DsplibStandinCalls");
        c.run();
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(counter("DsplibStandinCalls"), callsBefore + 1) << "each call is counted, whatever it is";
    }
}

TEST_F(DsplibStandinTest, CountsInitAndScaledAddsForTests)
{
    EXPECT_EQ(counter("DsplibStandinInitCalls"), 0);
    EXPECT_EQ(counter("DsplibStandinLastInitRate"), 0);
    InitProc init = get<InitProc>(kInit);
    init(44100);
    init(96000);
    EXPECT_EQ(counter("DsplibStandinInitCalls"), 2);
    EXPECT_EQ(counter("DsplibStandinLastInitRate"), 96000);

    get<ScaledProc>(kAddScaled)(out.data(), in.data(), 5, 1.0f);
    get<BinaryProc>(kAdd)(out.data(), in.data(), 5);
    // The plain add that followed must not be counted as a scaled one.
    EXPECT_EQ(counter("DsplibStandinAddScaledCalls"), 1);

    // Two inits, one scaled add and one plain add; reading the counters adds nothing.
    EXPECT_EQ(counter("DsplibStandinCalls"), 4);

    get<ResetProc>("DsplibStandinReset")();
    EXPECT_EQ(counter("DsplibStandinInitCalls"), 0);
    EXPECT_EQ(counter("DsplibStandinAddScaledCalls"), 0);
    EXPECT_EQ(counter("DsplibStandinCalls"), 0);
}
