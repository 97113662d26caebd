// The two deliverables as a host sees them, and a host that has one loaded.
#pragma once

#include "TestPaths.h"
#include "VstHost.h"

#include <gtest/gtest.h>

struct DeliverableCase
{
    const char *dllName;
    bool isInstrument;
    const char *uniqueId;
    uint32_t uniqueIdValue;
    const char *uniqueIdInMemory;
    VstInt32 flags;
    VstIntPtr category;
    const char *product;
};

extern const DeliverableCase kInstrument;
extern const DeliverableCase kEffect;

class LoadedPlugin : public ::testing::TestWithParam<DeliverableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.load(binaryPath(GetParam().dllName))) << host.lastError();
        effect = host.effect();
    }

    CVstHost host;
    AEffect *effect = nullptr;
};

std::string deliverableName(const ::testing::TestParamInfo<DeliverableCase> &info);
