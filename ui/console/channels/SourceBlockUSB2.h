// The tile of the console's second USB port: the USB 2 input's digital
// tile while nothing known is hosted there; for one of the maker's fifteen
// hostable devices its picture and name on a panel in the channel colour,
// the hosted gain and, where the device has one, its "Pad" switch.
// Message thread.
#pragma once

#include "ui/console/channels/SourceBlockDigital.h"

#include <memory>

class MicConfigToggle;

class SourceBlockUSB2 : public SourceBlockMxBase
{
public:
    // The first eight as SourceBlockMxBase; hostedProduct the USB product id
    // on the port; the network, name and navigation go to the inner tile;
    // padAvailable tells whether the device has a pad.
    SourceBlockUSB2(SyncMultiClient& client, ProcessingProperties& source, ProcessingProperties& hosted,
                    Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedGain,
                    Property_Base<bool>& hostedOffset, Property_Base<juce::Colour>& colour, MxSyncTypes::Radio& radio,
                    Property_Base<int>& hostedProduct, sigslot::signal_st<juce::Colour>& colourSignal,
                    Mx2NetworkData& network, const juce::String& name, ConsoleNavigation navigation,
                    Property_Base<bool>& padAvailable);
    ~SourceBlockUSB2() override;

    // The name of a hostable device, empty for any other id.
    static juce::String hostedName(int productId);

    void SetPanelColour(juce::Colour c);
    void OnHostedDeviceChanged(int productId);
    void paint(juce::Graphics& g) override;
    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;
    void UpdateVisibility() override;

    std::unique_ptr<SourceBlockDigital> inner;
    std::unique_ptr<juce::Drawable> picture;
    juce::Rectangle<int> pictureArea, panelArea;
    juce::Colour panelColour;
    juce::Label nameLabel;
    Property_Base<bool>& padAvailable;
    bool knownDevice = true;
    std::unique_ptr<MicConfigToggle> padSwitch;

private:
    std::vector<sigslot::scoped_connection> links;
};
