// One transmitter slot of a receiver in the settings page's header: "TX1:"
// or "TX2:", the slot's state or its transmitter's name, and the text that
// pairs, cancels pairing or unpairs. It writes the receiver's pairing
// states only; every 500 ms while the receiver has a record it looks again.
// Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneSession;

class WirelessTxPairing final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int refreshMs = 500;

    // The product name of a transmitter's product id (empty for others) and
    // the factory label its units carry until the user names them (empty
    // for none).
    static juce::String productName(int productId);
    static juce::String factoryLabel(int productId);

    // index: the slot, 0 or 1.
    WirelessTxPairing(OrvaneSession& session, int index, Clock& clock = systemClock());
    ~WirelessTxPairing() override;

    Property_Base<UID> targetDevice;

    void Refresh();
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // --- for the owner's tests --------------------------------------------------
    juce::Label& getTxLabel() { return txLabel; }
    juce::Label& getStatusLabel() { return statusLabel; }
    juce::Label& getActionLabel() { return actionLabel; }
    bool isRefreshing() const { return refreshTimer.isRunning(); }

private:
    void OnTargetChanged(UID uid);
    void OnSessionDeviceUpdated();

    OrvaneSession& session;
    juce::Label txLabel, statusLabel, actionLabel;
    const int txIndex;
    bool noPairingAction = false;
    ClockTimer refreshTimer;
    sigslot::scoped_connection sessionLink, firstStateLink, secondStateLink, targetLink;
};
