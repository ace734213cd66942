/*
 * Builds the tiles whose source has no microphone from one table, which gives each source its
 * picture, its wording and the mix its routing button opens. Gain steps are clamped and written to
 * the model's digitalGain; the model's changed signal then brings the level back to the gain
 * control, so no step writes to the control itself. For Bluetooth, the console's connection string
 * is cut down to a name, which takes the instruction's place when the tile paints.
 */
#include "ui/console/channels/SourceBlockDigital.h"

#include "session/OrvanePropertyEngine.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* usbSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 36"><g fill="none" stroke="#FFFFFF" stroke-width="1.6"><rect x="3" y="14" width="17" height="20" rx="2"/><rect x="6" y="2" width="11" height="12"/><path d="M9 6 H10.5 M12.5 6 H14"/></g></svg>)";
constexpr const char* bluetoothSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 29 42"><path d="M6 11 L22 29 L14 37 V5 L22 13 L6 31" fill="none" stroke="#FFFFFF" stroke-width="2.6" stroke-linejoin="round"/></svg>)";
constexpr const char* headsetSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 142 171"><g fill="none" stroke="#FFFFFF" stroke-width="8"><path d="M16 96 V78 A55 55 0 0 1 126 78 V96"/><rect x="8" y="92" width="26" height="46" rx="8"/><rect x="108" y="92" width="26" height="46" rx="8"/><path d="M21 138 Q24 162 62 162"/></g><rect x="60" y="155" width="18" height="12" rx="4" fill="#FFFFFF"/></svg>)";

// One row per source. line1 is null for the headset and Bluetooth, whose texts
// BuildInstructionText handles before it would append line1; a new row needs either a line1 or a
// branch of its own there.
struct Digital
{
    int source;
    const char* svg;
    const char* line1; // after "Select " + name
    int mix;           // -1: no "Output Routing"
};

constexpr std::array<Digital, 9> digitalSources { {
    { 2, headsetSvg, nullptr, -1 },
    { 7, usbSvg, " Main as the output", 7 },
    { 8, usbSvg, " Chat as the output", 8 },
    { 9, usbSvg, " Secondary as the output", 9 },
    { 10, bluetoothSvg, nullptr, 6 },
    { 12, usbSvg, " Game as the output", -1 },
    { 13, usbSvg, " Music as the output", -1 },
    { 14, usbSvg, " Virtual A as the output", -1 },
    { 15, usbSvg, " Virtual B as the output", -1 },
} };

constexpr int bluetooth = 10;
constexpr int headset = 2;
constexpr float textHeight = 14.0f;

// Null for a source without a row: its tile then has no picture, an empty instruction and no
// routing button on show.
const Digital* digitalOf(int source)
{
    for (const auto& d : digitalSources)
        if (d.source == source)
            return &d;
    return nullptr;
}

} // namespace

std::unique_ptr<juce::Drawable> headsetPicture()
{
    return createDrawableFromSvg(headsetSvg);
}

// Source 7 with the name "Desk" gives "Select Desk Main as the output" and, on a second line,
// "device on your computer".
juce::AttributedString SourceBlockDigital::BuildInstructionText(InputSourceType source, const juce::String& name)
{
    juce::AttributedString text;
    const auto regular = getAppFont(0, 1.0f).withPointHeight(textHeight);
    const auto* d = digitalOf(static_cast<int>(source));
    if (d == nullptr)
        return text;
    if (d->source == headset)
        text.append("Headset", regular);
    else if (d->source == bluetooth)
    {
        text.append("No Device Connected", getAppFont(1, 1.0f).withPointHeight(textHeight));
        text.append("\nDiscoverable as " + name.toUpperCase(), regular);
    }
    else
        text.append("Select " + name + d->line1 + "\ndevice on your computer", regular);
    return text;
}

SourceBlockDigital::SourceBlockDigital(SyncMultiClient& c, ProcessingProperties& source, ProcessingProperties& hosted,
                                       Property_Base<bool>& usb2, Property_Base<bool>& gain,
                                       Property_Base<bool>& offset, Property_Base<juce::Colour>& colour,
                                       MxSyncTypes::Radio& r, InputSourceType type, Mx2NetworkData& net,
                                       const juce::String& name, ConsoleNavigation nav)
    : SourceBlockMxBase(c, source, hosted, usb2, gain, offset, colour, r),
      network(net),
      instruction(BuildInstructionText(type, name)),
      sourceType(type),
      routingButton(std::make_unique<OutputRoutButton>()),
      navigation(nav)
{
    const auto* d = digitalOf(static_cast<int>(type));
    if (d != nullptr)
        picture = createDrawableFromSvg(d->svg);
    routingButton->label.setText("Output Routing", juce::dontSendNotification);
    routingButton->setDescription("Output Routing");
    if (static_cast<int>(type) == bluetooth)
        network.btConnectedAddress.AddListener(this);
    instruction.setJustification(juce::Justification::centred);
    // setColour covers the text already present, so it has to follow BuildInstructionText.
    instruction.setColour(GetUIColour(64));
    setDescription(instruction.getText());
    // The connected lambdas call ChangeGain at click time, so a SourceBlockHeadset gets its own
    // range although this constructor makes the connection.
    ConnectGainButtons();
    addAndMakeVisible(*gainSetup);
    // Without a mix the button still exists and is laid out, but it is not added to the tile;
    // resized therefore needs no null check.
    if (d != nullptr && d->mix >= 0)
    {
        const int mix = d->mix;
        routingButton->onClick = [this, mix] {
            navigation.windowShown(false);
            navigation.uiMode.set(static_cast<MXSUIMode>(4));
            navigation.configTab.set(ConfigTabType(0));
            navigation.configButton.set(ConfigButtonType(2));
            navigation.mix.set(MixType(mix));
        };
        addAndMakeVisible(*routingButton);
    }
    // gainLink belongs to this class and so ends before the gain control, which the base owns. The
    // signal reports changes only, hence the direct call for the first level.
    gainLink = sourceModel.digitalGain.changed.connect([this](int) { RefreshGain(); });
    RefreshGain();
}

SourceBlockDigital::~SourceBlockDigital()
{
    network.btConnectedAddress.RemoveListener(this);
}

// Cuts at the first separator: "X1 - Phone - Red" gives "Phone - Red". A value without a
// separator, such as an empty one, clears the name, and paint goes back to the instruction.
void SourceBlockDigital::OnChanged(SyncPropertyBase<juce::String>& p)
{
    if (static_cast<int>(sourceType) != bluetooth || &p != &network.btConnectedAddress)
        return;
    // "address - name": the name is shown as plain text.
    const auto value = network.btConnectedAddress.Get();
    const int at = value.indexOf(" - ");
    connectedName = at < 0 ? juce::String() : value.substring(at + 3);
    repaint();
}

void SourceBlockDigital::paint(juce::Graphics& g)
{
    if (picture != nullptr && pictureArea.getWidth() > 0 && pictureArea.getHeight() > 0)
        picture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (static_cast<int>(sourceType) == bluetooth && connectedName.isNotEmpty())
    {
        g.setColour(GetUIColour(64));
        g.setFont(getAppFont(0, 1.0f).withPointHeight(textHeight));
        g.drawFittedText(connectedName, textArea, juce::Justification::centred, 1);
    }
    else
        instruction.draw(g, textArea.toFloat());
}

// At a width of 210 the inset x is 31 and the button 148 wide. A top area 144 high gives its lower
// 48 to the text; the picture gets the other 96 less 15 above and below, so 66. The max calls keep
// a very small tile from producing negative sizes.
void SourceBlockDigital::resized()
{
    SourceBlockBase::resized();
    const int w = getWidth();
    const int x = static_cast<int>(w * 0.15);
    routingButton->setBounds(x, bottomRow.getY(), std::max(w - 2 * x, 0), bottomRow.getHeight());
    gainSetup->setBounds(middleArea);
    auto top = topArea;
    textArea = top.removeFromBottom(top.getHeight() / 3);
    pictureArea = { top.getX(), top.getY() + 15, top.getWidth(), std::max(top.getHeight() - 30, 0) };
}

void SourceBlockDigital::RefreshGain()
{
    ShowGain(sourceModel.digitalGain.get());
}

// Adds in long long so that an extreme level cannot overflow before the clamp. A level already
// outside the range is pulled to its edge: 5 stepped by -1 with a maximum of 0 becomes 0.
void SourceBlockDigital::StepDigitalGain(int delta, int minimum, int maximum)
{
    const long long next = static_cast<long long>(sourceModel.digitalGain.get()) + delta;
    sourceModel.digitalGain.set(static_cast<int>(std::clamp<long long>(next, minimum, maximum)));
}

void SourceBlockDigital::ChangeGain(int delta)
{
    StepDigitalGain(delta, -24, 0);
}

// Same property as the other digital tiles, but this range allows a boost above 0.
void SourceBlockHeadset::ChangeGain(int delta)
{
    StepDigitalGain(delta, -12, 12);
}
