// The video console's connections page: a Wi-Fi page and an Ethernet page
// switched by two round mode buttons, the console's Wi-Fi switch, and the
// Ethernet address editor in a call-out. The pages read the selected
// console's model and act through its properties and request signals only.
// Message thread only.
//
// LumaraNetworkConnectionsPanel.cpp holds the frame, ModeButton and
// EthernetPanel; LumaraNetworkWifiPanel.cpp holds WifiPanel.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/network/DHCPPopover.h"
#include "ui/lumara/network/PasswordWidget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Session;
class LumaraInfo;
class ProgressSpinner;
class WifiAccessPointItem;
class LookAndFeelWithGradients;
class AlertWindowLookAndFeel;

class LumaraNetworkConnectionsPanel final : public juce::Component, private juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    enum class ModeType
    {
        Wifi = 0,
        Ethernet = 1
    };

    class ModeButton;
    class WifiPanel;
    class EthernetPanel;

    LumaraNetworkConnectionsPanel(Session& session, Property_Base<UID>& target);
    ~LumaraNetworkConnectionsPanel() override;

    // Set by the owner page while this page is its selected one; hidden and
    // unbound while false.
    Property_Base<bool> active { false };
    Property_Base<ModeType> mode { ModeType::Wifi };

    void resized() override;

    juce::Label& getTitleLabel() { return titleLabel; }
    juce::ToggleButton& getWifiSwitch() { return wifiSwitch; }
    WifiPanel& getWifiPanel() { return *wifiPanel; }
    EthernetPanel& getEthernetPanel() { return *ethernetPanel; }
    ModeButton& getModeButton(ModeType m) { return m == ModeType::Wifi ? *wifiButton : *ethernetButton; }
    juce::Label& getCaption(ModeType m) { return m == ModeType::Wifi ? wifiCaption : ethernetCaption; }

private:
    void buttonClicked(juce::Button*) override;
    void OnActiveChanged(bool on);
    void OnTargetChanged(UID uid);
    void OnModeChanged(ModeType m);
    void OnWifiEnabledChanged(bool enabled);
    void UpdateModeButtonColours();

    Session& session;
    Property_Base<UID>& target;
    juce::Label titleLabel;
    juce::ToggleButton wifiSwitch;
    std::unique_ptr<WifiPanel> wifiPanel;
    std::unique_ptr<EthernetPanel> ethernetPanel;
    std::unique_ptr<ModeButton> wifiButton;
    juce::Label wifiCaption;
    std::unique_ptr<ModeButton> ethernetButton;
    juce::Label ethernetCaption;
    sigslot::scoped_connection modeConnection, targetConnection;
    std::vector<sigslot::scoped_connection> deviceConnections;
    sigslot::scoped_connection activeConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraNetworkConnectionsPanel)
};

// A round button choosing one page; a white ring while chosen, its icon in
// the link's colour.
class LumaraNetworkConnectionsPanel::ModeButton final : public juce::Button
{
public:
    ModeButton(Property_Base<ModeType>& mode, ModeType value);
    ~ModeButton() override;

    Property_Base<juce::Colour> colour { juce::Colour(0xFFFFFFFF) };

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    void OnModeChanged(ModeType m);
    void OnColourChanged(juce::Colour c);

    Property_Base<ModeType>& mode;
    const ModeType value;
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection modeConnection, colourConnection;
};

// The Wi-Fi page: a state machine over the console's reported Wi-Fi state,
// with a network list (scanned every 5 s of the session clock while shown)
// and a join prompt of the user's.
class LumaraNetworkConnectionsPanel::WifiPanel final : public juce::Component, private juce::Button::Listener
{
public:
    enum class ModeType
    {
        Idle = 0,
        Scanning = 1,
        EnterCredentials = 2,
        Joining = 3,
        JoinFailed = 4,
        NoAddress = 5,
        Joined = 6,
        NoDevice = 8
    };
    static constexpr int scanPeriodMs = 5000;

    WifiPanel(Session& session, Property_Base<UID>& target);
    ~WifiPanel() override;

    Property_Base<bool> active { false };
    Property_Base<ModeType> mode { ModeType::NoDevice };

    void paint(juce::Graphics&) override;
    void resized() override;

    // The children, by what they show.
    enum class Child
    {
        joinLabel,
        searchButton,
        scanSpinner,
        searchingLabel,
        list,
        promptHeader,
        password,
        cancelButton,
        connectButton,
        progressLabel,
        joinSpinner,
        failureLabel,
        okButton,
        connectedLabel,
        addressLabel,
        retryButton,
        networkButton,
        disconnectButton
    };
    juce::Component& getChild(Child c);
    juce::TextButton& getButton(Child c) { return static_cast<juce::TextButton&>(getChild(c)); }
    juce::Label& getLabel(Child c) { return static_cast<juce::Label&>(getChild(c)); }
    PasswordWidget& getPasswordWidget() { return passwordWidget; }
    ProgressSpinner& getScanSpinner() { return *scanSpinner; }
    ProgressSpinner& getJoinSpinner() { return *joinSpinner; }
    juce::Viewport& getListViewport() { return listViewport; }
    juce::Component& getListContent() { return listContent; }
    const std::vector<std::unique_ptr<WifiAccessPointItem>>& getRows() const { return rows; }
    WifiAccessPointItem* getPromptRow() { return promptRow.get(); }
    int getRetryCount() const { return retryCount; }
    bool isScanTimerRunning() const { return scanTimer.isRunning(); }
    juce::Colour getStatusIconColour() const { return statusColour; }

    // Where the status icon and the cross are drawn in Idle.
    juce::Rectangle<int> statusIconBox() const;
    juce::Rectangle<int> crossBox() const;

private:
    void buttonClicked(juce::Button*) override;
    void OnActiveChanged(bool on);
    void OnTargetChanged(UID uid);
    void UpdateMode();
    void OnModeChanged(ModeType m);
    void OnWifiAddressChanged(const juce::String& address);
    void OnWifiSSIDChanged(const juce::String& ssid);
    void OnWifiScanComplete();
    void UpdateRunning();
    void RequestScan();
    void Connect();
    LumaraInfo& model();

    Session& session;
    Property_Base<UID>& target;
    std::unique_ptr<juce::Drawable> statusIcon, crossIcon;
    juce::Colour statusColour { 0xFFFFFFFF };

    juce::Label joinLabel, searchingLabel, promptHeader, progressLabel, failureLabel, connectedLabel, addressLabel;
    juce::TextButton searchButton { "Search" }, cancelButton { "Cancel" }, connectButton { "Connect" },
        okButton { "OK" }, retryButton { "Retry" }, networkButton { "Network" }, disconnectButton { "Disconnect" };
    std::unique_ptr<ProgressSpinner> scanSpinner, joinSpinner;
    juce::Viewport listViewport;
    PasswordWidget passwordWidget;

    std::vector<std::unique_ptr<WifiAccessPointItem>> rows;
    juce::Component listContent;
    std::unique_ptr<WifiAccessPointItem> promptRow;
    std::unique_ptr<LookAndFeelWithGradients> cancelLook;
    LumaraSystemRecords::WifiAccessPoint selectedAccessPoint;
    int retryCount = 0;
    UID boundUid; // the console the password was typed for
    ClockTimer scanTimer;

    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> modelConnections;
    std::vector<sigslot::scoped_connection> ownConnections;
};

// The Ethernet page: the link's state and addresses, and "Advanced", which
// opens the address editor in a call-out and applies what it checks.
class LumaraNetworkConnectionsPanel::EthernetPanel final : public juce::Component
{
public:
    EthernetPanel(Session& session, Property_Base<UID>& target);
    ~EthernetPanel() override;

    Property_Base<bool> active { false };

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::Label& getStatusLabel() { return statusLabel; }
    juce::TextButton& getAdvancedButton() { return advancedButton; }
    DHCPPopover& getPopover() { return popover; }
    // The call-out showing the editor; null while closed.
    juce::CallOutBox* getCallOut() { return popover.findParentComponentOfClass<juce::CallOutBox>(); }
    bool hasStatusIcon() const { return statusIcon != nullptr; }
    juce::Colour getStatusColour() const { return statusColour; }

    // The rectangles paint uses for the cable icon and the cross.
    juce::Rectangle<int> statusIconBox() const;
    juce::Rectangle<int> crossBox() const;

    // The message of the check's alert while it shows; empty otherwise.
    juce::String getShownAlert() const { return alert != nullptr ? alertMessage : juce::String(); }

    void ShowDHCPPopover();
    void ApplyDHCPSettings(DHCPPopover::ApplyMode how);

private:
    void OnActiveChanged(bool on);
    void OnTargetChanged(UID uid);
    void UpdateConnectionState();
    void CloseCallOut();
    void ShowAlert(const juce::String& message);

    Session& session;
    Property_Base<UID>& target;
    std::unique_ptr<juce::Drawable> statusIcon, crossIcon;
    juce::Colour statusColour { 0x00000000 };
    juce::Label statusLabel;
    juce::TextButton advancedButton { "Advanced" };
    DHCPPopover popover;
    std::unique_ptr<AlertWindowLookAndFeel> alertLookAndFeel;
    juce::Component::SafePointer<juce::Component> alert;
    juce::String alertMessage;
    int cachedStatus = 0;
    juce::String cachedAddress, cachedSubnet, cachedGateway;
    sigslot::scoped_connection targetConnection, activeConnection, applyConnection;
    std::vector<sigslot::scoped_connection> connections;
};
