/*
 * A one-slot mailbox: Post takes the state from empty through writing to waiting, Take from
 * waiting through taking to empty, and whoever wins the compare-exchange has the text to itself
 * until its release store.
 */
#include "CPendingMessage.h"

#include "BoundedText.h"

CPendingMessage::CPendingMessage() : m_nState(kEmpty), m_szText()
{
}

bool CPendingMessage::Post(const char *pszText)
{
    int expected = kEmpty;
    if (!pszText || !m_nState.compare_exchange_strong(expected, kWriting, std::memory_order_acquire))
        return false;
    copyBoundedText(m_szText, pszText, kSize);
    // Stored only after the copy, so a thread that acquires kWaiting sees the whole text.
    m_nState.store(kWaiting, std::memory_order_release);
    return true;
}

bool CPendingMessage::Take(char *pszText, int nSize)
{
    int expected = kWaiting;
    if (!pszText || nSize <= 0 || !m_nState.compare_exchange_strong(expected, kTaking, std::memory_order_acquire))
        return false;
    copyBoundedText(pszText, m_szText, (uint32_t)nSize);
    m_szText[0] = 0;
    m_nState.store(kEmpty, std::memory_order_release);
    return true;
}

// A waiting text stays put until its taker takes it, and the taker is the caller.
const char *CPendingMessage::Peek() const
{
    return m_nState.load(std::memory_order_acquire) == kWaiting ? m_szText : "";
}

void CPendingMessage::Clear()
{
    // Take refuses a size of 0, so one byte is the least that still frees the slot.
    char discarded[1];
    Take(discarded, sizeof(discarded));
}
