// A fresh AbiMachine.dll machine per test, wired to our callbacks table the way the adapter
// wires a machine: pMasterInfo and pCB set right after CreateMachine.
#pragma once

#include <windows.h>

#include "../fixtures/AbiMachine.h"
#include "MachineInterface.h"
#include "RecordingCallbacks.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

template <class Proc>
Proc procAddress(HMODULE module, const char *name)
{
    // Through the generic function pointer type, which GCC lets convert to any other.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class AbiMachineFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_library = LoadLibraryA(binaryPath("AbiMachine.dll").c_str()); }

    static void TearDownTestSuite()
    {
        if (s_library)
            FreeLibrary(s_library);
        s_library = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_library, nullptr) << "AbiMachine.dll beside the test, error " << GetLastError();
        getInfo = procAddress<GetInfoProc>(s_library, "GetInfo");
        createMachine = procAddress<CreateMachineProc>(s_library, "CreateMachine");
        recordOf = procAddress<AbiMachineRecordProc>(s_library, "AbiMachineRecord");
        ASSERT_TRUE(getInfo && createMachine && recordOf);
        machine = createMachine();
        ASSERT_NE(machine, nullptr);
        machine->pMasterInfo = &master;
        machine->pCB = &callbacks;
    }

    void TearDown() override
    {
        if (machine)
            machine->deletingDestructor(1);
    }

    const abimachine::Record &record() const { return *recordOf(); }
    const abimachine::MachineRecord &seen() const { return recordOf()->machine; }

    inline static HMODULE s_library = nullptr;
    GetInfoProc getInfo = nullptr;
    CreateMachineProc createMachine = nullptr;
    AbiMachineRecordProc recordOf = nullptr;
    CMachineInterface *machine = nullptr;
    float grooveStep = 1.0f;
    CMasterInfo master = {126, 4, 44100, 5250, 17, 8.4f, 1, 0, &grooveStep};
    RecordingCallbacks callbacks;
};
