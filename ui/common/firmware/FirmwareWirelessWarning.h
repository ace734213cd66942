// The firmware window's panel before wireless units are updated: it asks for
// every wireless unit to be connected, and on a second page warns of mixed
// firmware. Going on is the window's business (proceedRequested). Message
// thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FirmwareWirelessWarning : public juce::Component, public juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    enum ModeType : int
    {
        Ready = 0,
        Missing = 1,
    };

    FirmwareWirelessWarning();
    ~FirmwareWirelessWarning() override;

    // The device to update afterwards; the empty UID: all ready devices.
    Property_Base<UID> device { UID {} };
    Property_Base<ModeType> mode { Ready };
    Property_Base<bool> shown { false };
    sigslot::signal_st<> proceedRequested;

    juce::TextButton& getReadyButton() { return readyButton; }
    juce::TextButton& getMissingButton() { return missingButton; }
    juce::TextButton& getGoBackButton() { return goBackButton; }
    juce::TextButton& getContinueButton() { return continueButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void OnModeChanged(ModeType value);
    void OnShownChanged(bool value);

    std::unique_ptr<juce::Drawable> headerPicture;
    std::unique_ptr<juce::Drawable> warningIcon;
    juce::TextButton readyButton { "I have my wireless devices ready" };
    juce::TextButton missingButton { "I don't have all of my devices" };
    juce::TextButton goBackButton { "Go Back" };
    juce::TextButton continueButton { "Continue Anyway" };
    std::vector<sigslot::scoped_connection> links;
};
