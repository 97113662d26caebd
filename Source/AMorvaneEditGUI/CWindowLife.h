// Whether the editor window that was open when a modal loop began is still the open one.
//
// A dialog, a menu or a message box runs a message loop of its own, and the host's messages
// run inside it: a host may close the editor, or the whole plug-in, from a timer or a menu of
// its own meanwhile. Whoever runs such a loop holds the window's life across it and touches
// nothing of the editor afterwards unless the life is still on. User-interface thread only.
#pragma once

class CWindowLife
{
public:
    // A life that is on, held once by its maker; null when out of memory.
    static CWindowLife *Begin();

    void Hold() { ++m_nHolders; }
    // The last holder frees the object.
    void Release();
    void End() { m_bAlive = false; }
    bool IsAlive() const { return m_bAlive; }

private:
    CWindowLife() : m_nHolders(1), m_bAlive(true) {}

    int m_nHolders;
    bool m_bAlive;
};

// Holds a life for one scope. A scope begun without a life sees it as ended.
class CLifeHold
{
public:
    explicit CLifeHold(CWindowLife *pLife) : m_pLife(pLife)
    {
        if (m_pLife)
            m_pLife->Hold();
    }
    ~CLifeHold()
    {
        if (m_pLife)
            m_pLife->Release();
    }
    CLifeHold(const CLifeHold &) = delete;
    CLifeHold &operator=(const CLifeHold &) = delete;

    bool Alive() const { return m_pLife && m_pLife->IsAlive(); }

private:
    CWindowLife *m_pLife;
};
