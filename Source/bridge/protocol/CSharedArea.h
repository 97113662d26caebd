// The named mapping and the four wake-up events of one plug-in instance. The plug-in creates
// them under a name no one has used; its server opens them by that name and checks the mapping
// is the size the layout says before it reads a byte of it.
#pragma once

#include "BridgeLayout.h"

#include <windows.h>

class CSharedArea
{
public:
    static constexpr int kNameChars = 96;

    CSharedArea() = default;
    ~CSharedArea();
    CSharedArea(const CSharedArea &) = delete;
    CSharedArea &operator=(const CSharedArea &) = delete;

    // The plug-in's side: a fresh mapping and events.
    bool create();
    // The server's side: the objects the plug-in named.
    bool open(const wchar_t *baseName);
    void close();

    bridge::SharedArea *area() const { return m_pArea; }
    const wchar_t *baseName() const { return m_szBase; }
    HANDLE audioToServer() const { return m_hEvents[0]; }
    HANDLE audioToClient() const { return m_hEvents[1]; }
    HANDLE controlToServer() const { return m_hEvents[2]; }
    HANDLE controlToClient() const { return m_hEvents[3]; }

private:
    bool createNamed(const wchar_t *baseName);
    bool openEvents(bool create);
    void objectName(wchar_t *name, const wchar_t *suffix) const;

    wchar_t m_szBase[kNameChars] = {};
    HANDLE m_hMapping = nullptr;
    bridge::SharedArea *m_pArea = nullptr;
    HANDLE m_hEvents[4] = {};
};
