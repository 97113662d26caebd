#include "AMorvane.h"

// The editing subclass learns of a waiting text through announcePendingMessage and shows it on
// its own thread; the core never touches a window.
bool AMorvane::reportMessage(const char *text)
{
    if (!m_Message.Post(text))
        return false;
    announcePendingMessage();
    return true;
}

bool AMorvane::reportFromMachine(const char *text)
{
    return reportMessage(text);
}

bool AMorvane::takePendingMessage(char *text, int size)
{
    return m_Message.Take(text, size);
}

bool AMorvane::keepPendingMessage(const char *text)
{
    return m_Message.Post(text);
}
