// The tiles of the inputs without a microphone: the console's USB audio
// devices, Bluetooth and (compact) the headset. A picture, an instruction
// (for Bluetooth the connected device's name once the console reports
// one), the gain control and, for USB 1, USB chat, USB 2 and Bluetooth, an
// "Output Routing" button that opens the console settings at the matching
// mix. Message thread.
#pragma once

#include "records/ShellViewTypes.h"
#include "ui/console/channels/SourceBlockMxBase.h"

#include <memory>

struct Mx2NetworkData;
class OutputRoutButton;
enum class MXSUIMode : int;

// The console page's navigation that "Output Routing" drives.
struct ConsoleNavigation
{
    sigslot::signal_st<bool>& windowShown;
    Property_Base<MXSUIMode>& uiMode;
    Property_Base<ConfigTabType>& configTab;
    Property_Base<ConfigButtonType>& configButton;
    Property_Base<MixType>& mix;
};

// The headset (142 x 171, white), as both consoles' headset tiles show it.
std::unique_ptr<juce::Drawable> headsetPicture();

class SourceBlockDigital : public SourceBlockMxBase
{
public:
    // The first eight as SourceBlockMxBase; network and navigation must
    // outlive the tile; name is the console's display name.
    SourceBlockDigital(SyncMultiClient& client, ProcessingProperties& source, ProcessingProperties& hosted,
                       Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedGain,
                       Property_Base<bool>& hostedOffset, Property_Base<juce::Colour>& colour,
                       MxSyncTypes::Radio& radio, InputSourceType sourceType, Mx2NetworkData& network,
                       const juce::String& name, ConsoleNavigation navigation);
    ~SourceBlockDigital() override;

    static juce::AttributedString BuildInstructionText(InputSourceType source, const juce::String& name);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    Mx2NetworkData& network;
    std::unique_ptr<juce::Drawable> picture;
    juce::Rectangle<int> pictureArea, textArea;
    juce::AttributedString instruction;
    const InputSourceType sourceType;
    juce::String connectedName;
    std::unique_ptr<OutputRoutButton> routingButton;

protected:
    void StepDigitalGain(int delta, int minimum, int maximum);

private:
    ConsoleNavigation navigation;
    sigslot::scoped_connection gainLink;
};

// The compact console's headset input: its gain runs -12 to 12.
class SourceBlockHeadset : public SourceBlockDigital
{
public:
    using SourceBlockDigital::SourceBlockDigital;
    void ChangeGain(int delta) override;
};
