// The benchmark's side of the counting server (ServerCountsLayout.h): makes the area and its
// events under a name of this process's and names them in the environment, so that the server
// a plug-in loaded afterwards starts finds them; starts and stops the count around the blocks
// and reads what the server counted.
#pragma once

#include "ServerCountsLayout.h"

#include <windows.h>

class CServerCounts
{
public:
    CServerCounts() = default;
    ~CServerCounts();
    CServerCounts(const CServerCounts &) = delete;
    CServerCounts &operator=(const CServerCounts &) = delete;

    // Before the plug-in loads; false when the objects cannot be made.
    bool create();
    // True once the server has hooked its modules and counts.
    bool start();
    // True once the server has handed over what it counted since start().
    bool stop();

    const servercounts::Area &area() const { return *m_pArea; }

private:
    bool awaitPhase(servercounts::Phase phase);

    HANDLE m_hMapping = nullptr;
    servercounts::Area *m_pArea = nullptr;
    HANDLE m_hToServer = nullptr;
    HANDLE m_hToBench = nullptr;
};
