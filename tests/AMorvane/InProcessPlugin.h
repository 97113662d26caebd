// An adapter linked into the test program, created through its entry by our host, so that
// tests can reach what no host sees.
#pragma once

#include "AMorvaneEdit.h"
#include "StereoBuffers.h"
#include "VstHost.h"

#include <gtest/gtest.h>

class InProcessPlugin
{
public:
    explicit InProcessPlugin(const HostSettings &settings = HostSettings()) : host(settings)
    {
        if (host.create(createPluginInstance))
            plugin = static_cast<AMorvane *>(static_cast<AudioEffect *>(host.effect()->object));
    }

    CVstHost host;
    AMorvane *plugin = nullptr;
};
