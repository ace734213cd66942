// The video console's network page: the connections page and the three NDI
// pages (sender, receiver, discovery) of one size, one shown at a time by
// mode. Each page binds to the selected console itself. The connections page
// is active (bound, and searching for Wi-Fi networks when asked) only while
// this page itself is shown: the tab hides it for another mode and for the
// frame's home. Message thread only.
//
// LumaraNetworkPanel.cpp holds the container and the receiver and general
// pages; LumaraNetworkNDISenderPanel.cpp holds the sender page.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/LMRTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Session;
class LumaraNetworkConnectionsPanel;
class AlertWindowLookAndFeel;

class LumaraNetworkPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    enum class Mode
    {
        Connections = 0,
        NDISender = 1,
        NDIReceiver = 2,
        NDIGeneral = 3
    };

    class NDISenderPanel;
    class NDIReceiverPanel;
    class NDIGeneralPanel;

    LumaraNetworkPanel(Session& session, Property_Base<UID>& target);
    ~LumaraNetworkPanel() override;

    // Written by the device configuration tab, read back for its buttons.
    Property_Base<Mode> mode { Mode::Connections };

    void resized() override;
    // Shown or hidden by the tab: the connections page follows.
    void visibilityChanged() override;

    LumaraNetworkConnectionsPanel& getConnectionsPanel() { return *connectionsPanel; }
    NDISenderPanel& getSenderPanel() { return *senderPanel; }
    NDIReceiverPanel& getReceiverPanel() { return *receiverPanel; }
    NDIGeneralPanel& getGeneralPanel() { return *generalPanel; }

private:
    void OnModeChanged(Mode m);

    std::unique_ptr<LumaraNetworkConnectionsPanel> connectionsPanel;
    std::unique_ptr<NDISenderPanel> senderPanel;
    std::unique_ptr<NDIReceiverPanel> receiverPanel;
    std::unique_ptr<NDIGeneralPanel> generalPanel;
    sigslot::scoped_connection modeConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraNetworkPanel)
};

// The NDI output: the connection block (TCP or checked multicast, written by
// its Apply or Default), the stream settings (written at once) and the
// sender groups (written by their Apply).
class LumaraNetworkPanel::NDISenderPanel final : public juce::Component,
                                                 private juce::ComboBox::Listener,
                                                 private juce::TextEditor::Listener
{
public:
    NDISenderPanel(Session& session, Property_Base<UID>& target);
    ~NDISenderPanel() override;

    void resized() override;

    juce::ComboBox& getConnectionCombo() { return connectionCombo; }
    LMRTextEditor& getAddressEditor() { return multicastIPEditor; }
    LMRTextEditor& getNetmaskEditor() { return multicastNetmaskEditor; }
    LMRTextEditor& getTTLEditor() { return multicastTTLEditor; }
    juce::TextButton& getDefaultButton() { return defaultButton; }
    juce::TextButton& getApplyButton() { return applyButton; }
    juce::Label& getMulticastNote() { return multicastNote; }
    juce::ComboBox& getHxCombo() { return hxCombo; }
    juce::ComboBox& getVideoCodecCombo() { return videoCodecCombo; }
    juce::ComboBox& getQualityCombo() { return qualityCombo; }
    juce::ComboBox& getAudioCodecCombo() { return audioCodecCombo; }
    juce::ToggleButton& getPublicToggle() { return publicToggle; }
    juce::TextEditor& getGroupNamesEditor() { return groupNamesEditor; }
    juce::TextButton& getGroupApplyButton() { return groupApplyButton; }
    // The message of the page's alert while it shows; empty otherwise.
    juce::String getShownAlert() const { return alert != nullptr ? alertMessage : juce::String(); }

    void ApplyConnection();
    void ApplyDefaults();
    void ApplyGroupNames();

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void OnTargetChanged(UID uid);
    void OnConnectionChanged(int v);
    void OnMulticastIPChanged(const juce::String& v);
    void OnMulticastNetmaskChanged(const juce::String& v);
    void OnMulticastTTLChanged(const juce::String& v);
    void OnGroupNamesChanged(const juce::String& v);
    void UpdateConnectionButtons();
    void UpdateGroupApplyButton();
    void CommitConnection(int type);
    void ShowAlert(const juce::String& message, bool confirm);

    Session& session;
    Property_Base<UID>& target;
    juce::Label connectionHeading, typeLabel, multicastNote, streamHeading, hxLabel, videoCodecLabel, qualityLabel,
        audioCodecLabel, groupHeading, publicLabel;
    FillComponent connectionRule, streamRule, groupRule;
    juce::ComboBox connectionCombo, hxCombo, videoCodecCombo, qualityCombo, audioCodecCombo;
    LMRTextEditor multicastIPEditor, multicastNetmaskEditor, multicastTTLEditor;
    juce::TextButton defaultButton { "Default" }, applyButton { "Apply" }, groupApplyButton { "Apply" };
    juce::ToggleButton publicToggle;
    juce::TextEditor groupNamesEditor;
    std::unique_ptr<AlertWindowLookAndFeel> alertLookAndFeel;

    int storedConnection = 0;
    juce::String storedMulticastIP, storedMulticastNetmask, storedMulticastTTL, storedGroupNames;
    bool storedPublic = false;
    bool ignoreModelChanges = false;
    juce::Component::SafePointer<juce::Component> alert;
    juce::String alertMessage;
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> modelConnections, editorConnections;
};

// The NDI input: the connection type (written at once) and the receiver
// groups (written by Apply).
class LumaraNetworkPanel::NDIReceiverPanel final : public juce::Component,
                                                   private juce::ComboBox::Listener,
                                                   private juce::TextEditor::Listener
{
public:
    NDIReceiverPanel(Session& session, Property_Base<UID>& target);
    ~NDIReceiverPanel() override;

    void resized() override;

    juce::ComboBox& getConnectionCombo() { return connectionCombo; }
    juce::Label& getMulticastNote() { return multicastNote; }
    juce::ToggleButton& getPublicToggle() { return publicToggle; }
    juce::TextEditor& getGroupNamesEditor() { return groupNamesEditor; }
    juce::TextButton& getApplyButton() { return applyButton; }

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void OnTargetChanged(UID uid);
    void OnConnectionChanged(int t);
    void OnGroupNamesChanged(const juce::String& g);
    void UpdateApplyButton();

    Session& session;
    Property_Base<UID>& target;
    juce::Label connectionHeading, typeLabel, multicastNote, groupHeading, publicLabel;
    FillComponent connectionRule, groupRule;
    juce::ComboBox connectionCombo;
    juce::ToggleButton publicToggle;
    juce::TextEditor groupNamesEditor;
    juce::TextButton applyButton { "Apply" };
    juce::String storedGroupNames;
    bool storedPublic = false;
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> connections;
};

// The NDI discovery server: a switch and a checked address. The console's
// bridge settings have no controls here.
class LumaraNetworkPanel::NDIGeneralPanel final : public juce::Component
{
public:
    NDIGeneralPanel(Session& session, Property_Base<UID>& target);
    ~NDIGeneralPanel() override;

    void resized() override;

    juce::ToggleButton& getDiscoverySwitch() { return discoverySwitch; }
    LMRTextEditor& getAddressEditor() { return addressEditor; }
    juce::TextButton& getDefaultButton() { return defaultButton; }
    juce::TextButton& getApplyButton() { return applyButton; }
    juce::String getShownAlert() const { return alert != nullptr ? alertMessage : juce::String(); }

    void ApplyDiscoveryIP();

private:
    void OnTargetChanged(UID uid);
    void OnDiscoveryEnableChanged(bool on);
    void OnDiscoveryIPChanged(const juce::String& a);
    void UpdateDiscoveryButtons();

    Session& session;
    Property_Base<UID>& target;
    juce::Label heading;
    juce::ToggleButton discoverySwitch;
    FillComponent rule;
    LMRTextEditor addressEditor;
    juce::TextButton defaultButton { "Default" }, applyButton { "Apply" };
    juce::String storedDiscoveryIP;
    std::unique_ptr<AlertWindowLookAndFeel> alertLookAndFeel;
    juce::Component::SafePointer<juce::Component> alert;
    juce::String alertMessage;
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> connections;
};
