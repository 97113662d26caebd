// The marks other threads leave for the editor's rows belong to the machine the rows show: those
// made for another machine generation never reach the rows.
#include "CRefreshQueue.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kShown = 7;

class RefreshQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hWindow = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hWindow, nullptr);
        m_queue.Attach(m_hWindow);
        m_queue.Reset(kShown);
    }
    void TearDown() override
    {
        m_queue.Attach(nullptr);
        DestroyWindow(m_hWindow);
    }

    HWND m_hWindow = nullptr;
    CRefreshQueue m_queue;
};
} // namespace

TEST_F(RefreshQueueTest, AMarkForTheShownMachineIsTakenOnce)
{
    m_queue.Mark(3, kShown);
    m_queue.Mark(-1, kShown);
    EXPECT_TRUE(m_queue.Take(3));
    EXPECT_FALSE(m_queue.Take(3));
    EXPECT_TRUE(m_queue.TakeAll());
    EXPECT_FALSE(m_queue.TakeAll());
}

TEST_F(RefreshQueueTest, AMarkForAnotherMachineIsDropped)
{
    for (uint32_t generation : {kShown - 1, kShown + 1})
    {
        SCOPED_TRACE(generation);
        m_queue.Mark(3, generation);
        m_queue.Mark(-1, generation);
        EXPECT_FALSE(m_queue.Take(3));
        EXPECT_FALSE(m_queue.TakeAll());
    }
}

// The marks made while the rows showed the machine that went are dropped with its rows.
TEST_F(RefreshQueueTest, RowsForAnotherMachineDropEveryMarkMadeBefore)
{
    m_queue.Mark(3, kShown);
    m_queue.Mark(-1, kShown);
    m_queue.Reset(kShown + 1);
    EXPECT_FALSE(m_queue.IsFor(kShown));
    EXPECT_TRUE(m_queue.IsFor(kShown + 1));
    EXPECT_FALSE(m_queue.Take(3));
    EXPECT_FALSE(m_queue.TakeAll());
    m_queue.Mark(3, kShown);
    EXPECT_FALSE(m_queue.Take(3)) << "a late mark for the machine that went";
    m_queue.Mark(3, kShown + 1);
    EXPECT_TRUE(m_queue.Take(3));
}

TEST_F(RefreshQueueTest, DroppingAllLeavesNoMark)
{
    m_queue.Mark(0, kShown);
    m_queue.Mark(127, kShown);
    m_queue.Mark(-1, kShown);
    m_queue.DropAll();
    EXPECT_FALSE(m_queue.Take(0));
    EXPECT_FALSE(m_queue.Take(127));
    EXPECT_FALSE(m_queue.TakeAll());
    EXPECT_TRUE(m_queue.IsFor(kShown));
}
