// The streams a machine saves its own data to and reads it from: bounded on both sides, harmless
// with sizes a machine could not mean, and, through the MDK helper, symmetric.
#include "CAdapterDataStreams.h"
#include "CAdapterMDK.h"
#include "GuardedBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kMost = CAdapterDataOutput::kMostBytes;

// The output stream works on these two members directly: when it grows the block, both change
// here. The destructor uses free, so a block made by a test must come from malloc or calloc, as
// the first test's does.
struct OwnedBlock
{
    ~OwnedBlock() { std::free(bytes); }
    uint8_t *bytes = nullptr;
    int32_t capacity = 0;
};

TEST(DataStreams, WritesAppendBehindTheStartAndGrowTheBlock)
{
    OwnedBlock block;
    block.bytes = static_cast<uint8_t *>(std::calloc(1, 8));
    block.capacity = 8;
    // Marks the 8 bytes before the start, so a write that lands too early shows.
    std::memset(block.bytes, 0xEE, 8);
    CAdapterDataOutput output(block.bytes, block.capacity, 8);
    int32_t version = 3;
    output.Write(&version, 4);
    char text[] = "name";
    // sizeof counts the terminator, so this adds 5 bytes. The table then starts at 8 + 4 + 5 = 17
    // and its last byte lies at 1016.
    output.Write(text, sizeof(text));
    std::vector<uint8_t> table(1000, 0x5A);
    output.Write(table.data(), (int)table.size());
    ASSERT_EQ(output.written(), 4 + 5 + 1000);
    ASSERT_GE(block.capacity, 8 + output.written());
    EXPECT_EQ(block.bytes[0], 0xEE) << "what lies before the start is kept";
    EXPECT_EQ(block.bytes[7], 0xEE);
    // The low byte of the version comes first, as the platform is little-endian.
    EXPECT_EQ(block.bytes[8], 3);
    EXPECT_STREQ(reinterpret_cast<const char *>(block.bytes + 12), "name");
    EXPECT_EQ(block.bytes[8 + 9 + 999], 0x5A);
    EXPECT_FALSE(output.wasCutOff());
}

TEST(DataStreams, SizesNoMachineMeansAreIgnored)
{
    OwnedBlock block;
    // Starts with no block at all; the first real write has to allocate it.
    CAdapterDataOutput output(block.bytes, block.capacity, 0);
    uint8_t byte = 1;
    output.Write(nullptr, 4);
    output.Write(&byte, -1);
    output.Write(&byte, INT32_MIN);
    EXPECT_EQ(output.ignoredWrites(), 3);
    EXPECT_EQ(output.written(), 0);
    EXPECT_FALSE(output.wasCutOff()) << "nothing the machine meant to keep was lost";
    // A size of 0 is legal and adds nothing, so only the next write moves the count.
    output.Write(&byte, 0);
    output.Write(&byte, 1);
    EXPECT_EQ(output.written(), 1);
}

// Read from, the single byte would be a buffer of 2 GiB: the write is left out, not copied.
TEST(DataStreams, AWriteLargerThanTheLimitIsLeftOutAndCountsAsCutOff)
{
    OwnedBlock block;
    CAdapterDataOutput output(block.bytes, block.capacity, 0);
    uint8_t byte = 1;
    // The smallest size over the limit, then the largest an int can hold. Both have to be refused
    // before anything is copied, since the source is one byte long.
    output.Write(&byte, kMost + 1);
    output.Write(&byte, 0x7FFFFFFF);
    EXPECT_EQ(output.ignoredWrites(), 2);
    EXPECT_EQ(output.written(), 0);
    EXPECT_TRUE(output.wasCutOff()) << "the user hears of it";
    output.Write(&byte, 1);
    EXPECT_EQ(output.written(), 1) << "later writes still fit";
}

TEST(DataStreams, AMachineWritingMoreThanTheLimitIsCutOffThere)
{
    OwnedBlock block;
    CAdapterDataOutput output(block.bytes, block.capacity, 16);
    std::vector<uint8_t> piece(1 << 20);
    // The pattern repeats every 256 bytes and ends in 0xF9. The late byte 0x77 differs from it, so
    // the last check would show if that byte had replaced the end of the data.
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = (uint8_t)(i * 7);
    for (int i = 0; i < 17; ++i)
        output.Write(piece.data(), (int)piece.size());
    uint8_t last = 0x77;
    output.Write(&last, 1);
    EXPECT_TRUE(output.wasCutOff());
    EXPECT_EQ(output.written(), kMost);
    // The limit counts only what the stream wrote; the 16 bytes before its start come on top.
    EXPECT_EQ(block.capacity, 16 + kMost) << "the block grows no further than the limit";
    EXPECT_EQ(block.bytes[16 + kMost - 1], piece.back());
}

TEST(DataStreams, ReadsNeverPassTheDataAndCountWhatTheyMissed)
{
    const std::vector<uint8_t> saved = {1, 2, 3, 4, 5, 6};
    GuardedBuffer guarded(saved);
    CAdapterDataInput input(guarded.data(), (int32_t)saved.size());
    uint8_t first[4] = {};
    input.Read(first, 4);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    uint8_t rest[8];
    // Filled with a value that is neither saved nor zero, so the zeros expected below must come
    // from Read. Two bytes are left of the 8 asked for, which makes 6 missed.
    std::memset(rest, 0xCC, sizeof(rest));
    input.Read(rest, 8);
    EXPECT_EQ(std::vector<uint8_t>(rest, rest + 8), (std::vector<uint8_t>{5, 6, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(input.overRead(), 6);
    uint8_t more[3] = {9, 9, 9};
    // Nothing is left, so all 3 bytes are missed and the total goes from 6 to 9, while consumed
    // stays at 6.
    input.Read(more, 3);
    EXPECT_EQ(std::vector<uint8_t>(more, more + 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(input.overRead(), 9);
    EXPECT_EQ(input.consumed(), 6);
}

TEST(DataStreams, NullAndNegativeReadsAreHarmless)
{
    const std::vector<uint8_t> saved = {7, 8};
    GuardedBuffer guarded(saved);
    CAdapterDataInput input(guarded.data(), 2);
    // Differs from both saved bytes and from zero, so any write by the four calls below would
    // show.
    uint8_t byte = 0x11;
    input.Read(nullptr, 2);
    input.Read(&byte, -1);
    input.Read(&byte, 0);
    input.Read(&byte, INT32_MIN);
    EXPECT_EQ(byte, 0x11);
    EXPECT_EQ(input.consumed(), 0);
    EXPECT_EQ(input.overRead(), 0);
    input.Read(&byte, 1);
    EXPECT_EQ(byte, 7);
    // No data and a negative size count as an empty stream.
    CAdapterDataInput none(nullptr, -5);
    none.Read(&byte, 1);
    EXPECT_EQ(byte, 0) << "an empty stream reads zeros";
}

// An MDK machine's side, built here: its data goes through the helper both ways.
class MdkSaver : public CMDKMachineInterface
{
public:
    // Frees nothing, because the tests keep these machines on the stack.
    void *deletingDestructor(unsigned) override { return this; }
    void MDKSave(CMachineDataOutput *po) override
    {
        if (po)
            po->Write(&m_nValue, sizeof(m_nValue));
    }
    void MDKInit(CMachineDataInput *pi) override
    {
        // Without a stream the value stays as it was, which is how a new machine starts.
        m_bGotStream = pi != nullptr;
        if (pi)
            pi->Read(&m_nValue, sizeof(m_nValue));
    }
    int32_t m_nValue = 0;
    bool m_bGotStream = false;
};

TEST(DataStreams, TheMdkHelpersInitReadsWhatItsSaveWrote)
{
    MdkSaver saver;
    saver.m_nValue = 0x12345678;
    CAdapterMDK helper(nullptr);
    helper.m_pMachine = &saver;
    OwnedBlock block;
    CAdapterDataOutput output(block.bytes, block.capacity, 0);
    helper.Save(&output);
    // One version byte from the helper and four bytes of the machine's value.
    ASSERT_EQ(output.written(), 5);
    EXPECT_EQ(block.bytes[0], CAdapterMDK::kHelperDataVersion) << "the helper's byte leads, as in a Buzz song";

    // A second machine whose value is still 0, so the number expected below can only come from the
    // stream.
    MdkSaver reader;
    helper.m_pMachine = &reader;
    CAdapterDataInput input(block.bytes, output.written());
    helper.Init(&input);
    EXPECT_TRUE(reader.m_bGotStream);
    EXPECT_EQ(reader.m_nValue, 0x12345678);
    EXPECT_EQ(input.overRead(), 0);

    MdkSaver fresh;
    helper.m_pMachine = &fresh;
    helper.Init(nullptr);
    helper.Save(nullptr);
    EXPECT_FALSE(fresh.m_bGotStream) << "a new machine gets no stream, and nothing is read for it";
}
} // namespace
