// A 64-bit plug-in that faults in its entry: the 64-bit host prints the whole 64-bit address,
// the module and what was touched, and ends with the fault's code.
#include "HostProgram.h"
#include "TempFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
constexpr int kAccessViolation = (int)0xC0000005;

// The number of hex digits from at on.
size_t hexDigitsAt(const std::string &text, size_t at)
{
    size_t digits = 0;
    while (at + digits < text.size() && std::isxdigit((unsigned char)text[at + digits]))
        ++digits;
    return digits;
}

TEST(Host64Fault, TheCrashLineHoldsTheWholeAddress)
{
    CTempFile printed(".txt");
    const std::string plugin = binaryPath("CrashOnEntry64.dll");
    const int code = runProgramAt(binaryPath("quarnel-host64.exe"), "\"" + plugin + "\"", printed.path(), 30000);
    const std::vector<uint8_t> bytes = printed.read();
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_EQ(code, kAccessViolation) << report;
    EXPECT_NE(report.find("loading " + plugin), std::string::npos) << report;
    const std::string head = "crash 0xC0000005 at 0x";
    const size_t crash = report.find(head);
    ASSERT_NE(crash, std::string::npos) << report;
    const size_t address = crash + head.size();
    EXPECT_EQ(hexDigitsAt(report, address), 16u) << report;
    EXPECT_EQ(report.compare(address + 16, 25, " in CrashOnEntry64.dll+0x"), 0) << report;
    EXPECT_NE(report.find(", writing 0x0000000000000010", crash), std::string::npos) << report;
}
} // namespace
