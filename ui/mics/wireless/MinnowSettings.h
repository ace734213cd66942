// The Minnow system's page on the wireless base: for the receiver its
// microphone group (built-in microphone, Levelmate), its output group
// (output mode, level, LEDs) and a block for each of its two paired
// transmitters; for a transmitter alone its Levelmate and LEDs. Every control
// is bound both ways to the unit's record; the "i" icons open the gain-mode
// help page on the help host. Message thread only.
#pragma once

#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/WirelessVolumeButton.h"

#include <array>
#include <memory>

// The help page of the Minnow gain modes on host ("host[:port]"); nothing
// for an empty or unusable host or without the desktop's opener.
void openMinnowGainHelp(const juce::String& host);

class MinnowSettings final : public Airlet2SettingsBase
{
public:
    static constexpr int pageHeight = 230;

    // One transmitter paired with the receiver, reached through it: the
    // Levelmate mode, with a manual gain for the models that have one, or
    // the pad, by the transmitter's product id.
    class TxThruSettings final : public juce::Component, private juce::Button::Listener
    {
    public:
        // index: the first (0) or second (1) transmitter's artwork.
        TxThruSettings(OrvaneSession& session, int index, Property_Base<juce::String>& helpHost);
        ~TxThruSettings() override;

        // Empty: the slot has no transmitter.
        Property_Base<UID> targetDevice;

        void mouseDown(const juce::MouseEvent& e) override;
        void resized() override;
        void lookAndFeelChanged() override;

        // --- for the page's tests --------------------------------------------------
        SettingsButton& getLevelmateButton() { return levelmateButton; }
        SettingsButton& getPadButton() { return padButton; }
        WirelessVolumeButton& getMicGainButton() { return micGainButton; }
        juce::Label& getMicGainCaption() { return micGainCaption; }
        juce::Drawable* getTransmitterIcon() const { return transmitterIcon.get(); }
        juce::Drawable* getInfoIcon() const { return infoIcon.get(); }

    private:
        void buttonClicked(juce::Button* b) override;
        void OnTargetChanging();
        void OnTargetChanged(UID uid);
        void OnProductIdChanged(unsigned short p);
        void OnLevelmateModeChanged(int m);
        void OnMicGainChanged(int v);

        OrvaneSession& session;
        Property_Base<juce::String>& helpHost;
        std::unique_ptr<juce::Drawable> transmitterIcon, infoIcon;
        WrappedTextLabel levelmateCaption;
        SettingsButton levelmateButton;
        WrappedTextLabel padCaption;
        SettingsButton padButton;
        WirelessVolumeButton micGainButton;
        WrappedTextLabel micGainCaption;
        sigslot::scoped_connection levelmateLink, padLink, productIdLink, micGainLink;
        sigslot::scoped_connection targetChanging, targetChanged;
    };

    MinnowSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& reselectDevice,
                   Property_Base<bool>& pageHidden);
    ~MinnowSettings() override;

    // The help host ("HelpHost"), which the settings page keeps equal to the setting.
    Property_Base<juce::String> helpHost;

    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;
    void lookAndFeelChanged() override;

    // --- for the page's tests ------------------------------------------------------
    SettingsButton& getMicButton() { return micButton; }
    SettingsButton& getLevelmateButton() { return levelmateButton; }
    TxThruSettings& getTxBlock(int i) { return *txBlocks[size_t(i & 1)]; }
    juce::Drawable* getInfoIcon() const { return infoIcon.get(); }
    juce::Drawable* getReceiverIcon() const { return receiverIcon.get(); }
    juce::Drawable* getTransmitterIcon() const { return transmitterIcon.get(); }
    const std::vector<HeaderItem>& getHeaderItems() const { return headerItems; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    void OnDevicesChanged();
    void BindTransmitterBlocks();
    void OnInternalMicChanged(unsigned char v);
    void OnDualSourceChanged(bool b);

    std::unique_ptr<juce::Drawable> receiverIcon, transmitterIcon, outputIcon;
    WrappedTextLabel micCaption;
    SettingsButton micButton;
    WrappedTextLabel levelmateCaption;
    SettingsButton levelmateButton;
    std::unique_ptr<juce::Drawable> infoIcon;
    std::array<std::unique_ptr<TxThruSettings>, 2> txBlocks;
    sigslot::scoped_connection devicesLink, micLink, levelmateLink, dualSourceLink;
    sigslot::scoped_connection targetChanging, targetChanged;
};
