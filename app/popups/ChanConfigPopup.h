// The channel configuration of the two mixer consoles: the flagship or the
// compact page over the right-hand area, following the current device's
// model. Built once by the main component as a hidden child, shown and
// hidden through its show signal, which also clears the interaction flag
// while it is open. Message thread only.
#pragma once

#include "app/popups/ChanConfigCompBase.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/RequestedPopup.h"
#include "ui/console/channels/ChanConfigCompBase.h"

#include <memory>
#include <vector>

class HidDevices;
class OrvanePropertyEngine;
class SyncMultiClient;

class ChanConfigPopup final : public RequestedPopup
{
public:
    using UID = BaseSessionInfo::UID;

    ChanConfigPopup(SyncMultiClient& client, Property_Base<UID>& currentDevice, OrvanePropertyEngine& propertyEngine,
                    HidDevices& hid, Property_Base<bool>& interactionEnabled);
    ~ChanConfigPopup() override;

    // The reference names the pages use for the show signal.
    sigslot::signal<bool>& shown = show;
    sigslot::signal<bool>& showSignal = show;

    // The page of the device's model becomes the content; a device without
    // a HID record closes the popup, another model keeps the page.
    void OnCurrentDeviceChanged(UID device);

    // A press outside the page hides both pages' colour selectors.
    void mouseDown(const juce::MouseEvent& e) override;

    // The popup's own mirror of the console's selected channel.
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    std::unique_ptr<ChanConfigMXS> flagshipPage;
    std::unique_ptr<ChanConfigCompact> compactPage;

    // The children installed into the pages, kept for a look at them.
    popup_standins::SourceSetupMXS* flagshipSetup = nullptr;
    popup_standins::SourceSetupCompact* compactSetup = nullptr;

private:
    HidDevices& hid;
    sigslot::scoped_connection deviceConnection;
    std::vector<sigslot::scoped_connection> pageConnections;
};
