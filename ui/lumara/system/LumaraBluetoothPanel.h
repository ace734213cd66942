// The video console's Bluetooth page: one line saying under which name the
// console is found, the code of a pairing to confirm or the paired device,
// and "Disconnect" while a device is paired. While active the selected
// console is kept discoverable; another console selected meanwhile takes
// that over. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class Session;

class LumaraBluetoothPanel final : public juce::Component, private juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    LumaraBluetoothPanel(Session& session, Property_Base<UID>& target);
    ~LumaraBluetoothPanel() override;

    // Shown and bound while true; the system page drives it.
    Property_Base<bool> active { false };

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::String& getStatusText() const { return statusText; }
    juce::TextButton& getDisconnectButton() { return disconnectButton; }
    juce::Label& getTitle() { return title; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnActiveChanged(bool a);
    void OnTargetChanged(UID uid);
    void UpdateStatus();
    // Sets discover on uid's console when it has a record.
    void SetDiscoverable(UID uid, bool on);

    Session& session;
    Property_Base<UID>& target;
    juce::Label title;
    std::unique_ptr<juce::Drawable> icon;
    juce::TextButton disconnectButton { "Disconnect" };
    juce::String statusText;
    UID bound, discoverable;
    sigslot::scoped_connection activeConnection, targetConnection;
    std::array<sigslot::scoped_connection, 3> statusConnections;
};

// The Bluetooth rune (29 x 42) in white, which its users recolour; the
// device configuration tab's "Bluetooth" button and this page share it.
inline constexpr const char* bluetoothIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="42" viewBox="0 0 29 42">
<path d="M12 0h3l12 11-9 10 9 10-12 11h-3V25L4 33 2 31l10-10L2 11l2-2 8 8zM15 5v13l6-7zM15 24v13l6-6z" fill="#ffffff"/></svg>)";
