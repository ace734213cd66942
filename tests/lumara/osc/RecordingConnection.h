// An OSC endpoint that keeps every message handed to it, as the wire would
// carry it, and takes no bundle: for tests of what is sent without a socket.
#pragma once

#include "lumara/osc/OscConnection.h"

#include <juce_osc/juce_osc.h>

#include <vector>

namespace testing_support {

class RecordingConnection final : public Osc::Connection
{
public:
    bool Send(const juce::OSCMessage& message) override
    {
        sent.push_back(message);
        return true;
    }
    bool Send(const juce::OSCBundle&) override { return false; }

    std::vector<juce::OSCMessage> sent;
};

} // namespace testing_support
