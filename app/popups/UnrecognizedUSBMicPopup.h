// The notice that a microphone on a console's USB port has firmware the
// console does not fully support. Built once by the main component as a hidden
// child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window, the notice and its own record of the
// console's flag; it never opens itself.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

class SyncMultiClient;

class UnrecognizedUSBMicPopup final : public RequestedPopup
{
public:
    UnrecognizedUSBMicPopup(SyncMultiClient& client, Property_Base<bool>& interactionEnabled)
        : RequestedPopup("UnrecognizedUSBMicPopup", &interactionEnabled)
    {
        juce::ignoreUnused(client);
    }
};
