// A server that made its 32-bit plug-in, for each kind; at the end of each test it must close
// the plug-in on request and end with code 0.
#pragma once

#include "ServerRig.h"

#include <gtest/gtest.h>

struct PluginKind
{
    const char *file;
    const char *effectName;
};

class CreatedServerTest : public ::testing::TestWithParam<PluginKind>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // After a hostile exchange: the server answered it, and still does its work.
    void expectStillWorking(const char *caseName, bool answered);

    CServerRig m_rig;
};

std::string pluginKindName(const ::testing::TestParamInfo<PluginKind> &info);

#define QUARNEL_FOR_EACH_PLUGIN_KIND(suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Kinds, suite,                                                                 \
                             ::testing::Values(PluginKind{"OrvaleVst.dll", "Orvale VST"},                  \
                                               PluginKind{"MorvaneVst.dll", "Morvane VST"}),               \
                             pluginKindName)
