/*
 * Builds two switches whose on state mirrors the echo and reverb records of the selected channel.
 * The constructor creates records for channels 0 to 8 and listens to them and to the selection; a
 * change in either leads to Refresh, which copies the selected channel's flags into the switches.
 * Control the other way is narrower: a click sets fxType and leaves the flags alone, while a mouse
 * press raises the interaction signal. The destructor takes back the listeners the constructor
 * added, before the records go.
 */
#include "ui/console/processing/tab/EffectsBasicControls.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/processing/ProcessingTypes.h"

namespace {

// Our own glyphs: three arcs fading out for the echo, a room's waves for the
// reverb, both in the white to light-grey gradient of the processor icons.
constexpr std::string_view echoSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="25" viewBox="0 0 33 25">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#FFFFFF"/>
<stop offset="0.56" stop-color="#E3E3E3"/><stop offset="1" stop-color="#FFFFFF"/></linearGradient></defs>
<path fill="url(#g)" d="M2 9h5l6-6v19l-6-6H2z M17 6a9 9 0 0 1 0 13l-1.6-1.6a6.7 6.7 0 0 0 0-9.8z
M21.5 2a14.5 14.5 0 0 1 0 21l-1.6-1.6a12.2 12.2 0 0 0 0-17.8z M26 0a19 19 0 0 1 0 25l-1.6-1.5a16.8 16.8 0 0 0 0-22z"/></svg>)svg";

// The raw string needs its own delimiter, svg, because the markup contains a bracket followed by a
// quote in url(#g)", which would end a plain raw string too early.
constexpr std::string_view reverbSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="34" height="26" viewBox="0 0 34 26">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#FFFFFF"/>
<stop offset="0.56" stop-color="#E3E3E3"/><stop offset="1" stop-color="#FFFFFF"/></linearGradient></defs>
<path fill="url(#g)" d="M0 11L17 0l17 11v15h-3V12.6L17 3.6 3 12.6V26H0z M8 17h3v9H8z M13 13h3v13h-3z
M18 15h3v11h-3z M23 19h3v7h-3z"/></svg>)svg";

void setUpLabel(juce::Label& label, const juce::String& text)
{
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setFont(getAppFont(0, 16.0f));
    // Setting the text without notification keeps this setup from looking like an edit to label
    // listeners.
    label.setText(text, juce::dontSendNotification);
}

void setUpSwitch(DeviceConfigButton& button, const juce::Label& label, std::string_view svg, float w, float h)
{
    // The description is read from the label, so setUpLabel has to run first; with the steps
    // swapped the switch would get an empty description.
    button.setDescription(label.getText());
    button.onColour = GetUIColour(1);
    button.offColour = GetUIColour(2);
    button.icon = createDrawableFromSvg(svg);
    button.iconSize = { w, h };
}

} // namespace

EffectsBasicControls::EffectsBasicControls(SyncMultiClient& client, Property_Base<int>& type,
                                           sigslot::signal_st<>& interaction)
    : currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(client)),
      interactionSignal(interaction),
      fxType(type)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    // Records for the nine channels are made once, so a new selection is just another index in
    // Refresh and needs no new records or listeners.
    for (int c = 0; c < channelCount; ++c)
    {
        const std::vector<juce::Identifier> path { SyncIds::EFFECTS_PARAMETERS };
        reverbRecords[size_t(c)] = std::make_unique<MxSyncEffects::Reverb<false>>(client, path, c);
        echoRecords[size_t(c)] = std::make_unique<MxSyncEffects::Echo<false>>(client, path, c);
        reverbRecords[size_t(c)]->reverbOn.AddListener(this);
        echoRecords[size_t(c)]->echoOn.AddListener(this);
    }
    setUpLabel(echoLabel, TRANS("Echo"));
    setUpLabel(reverbLabel, TRANS("Reverb"));
    addAndMakeVisible(echoLabel);
    addAndMakeVisible(reverbLabel);

    setUpSwitch(echoSwitch, echoLabel, echoSvg, 32.0f, 24.0f);
    // The click does not touch isOn. The switch changes its look when the record's flag changes
    // and Refresh reads it.
    echoSwitch.onClick = [this] { fxType.set(static_cast<int>(ChannelFXTypes::Echo)); };
    setUpSwitch(reverbSwitch, reverbLabel, reverbSvg, 33.0f, 26.0f);
    reverbSwitch.onClick = [this] { fxType.set(static_cast<int>(ChannelFXTypes::Reverb)); };
    for (auto* s : { &echoSwitch, &reverbSwitch })
    {
        // The true also passes on presses on children of the switch, so a press on its content
        // reaches mouseDown here as well.
        s->addMouseListener(this, true);
        addAndMakeVisible(*s);
    }
    currentChannel->selectedChannel.AddListener(this);
    // The first fill has to be asked for, since the listeners added above report later changes.
    Refresh();
}

EffectsBasicControls::~EffectsBasicControls()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The listeners are removed while the records still exist; a record that outlived this step
    // with the listener in place could call into a half-destroyed object.
    currentChannel->selectedChannel.RemoveListener(this);
    for (int c = 0; c < channelCount; ++c)
    {
        reverbRecords[size_t(c)]->reverbOn.RemoveListener(this);
        echoRecords[size_t(c)]->echoOn.RemoveListener(this);
    }
    echoSwitch.removeMouseListener(this);
    reverbSwitch.removeMouseListener(this);
}

void EffectsBasicControls::Refresh()
{
    const int s = currentChannel->selectedChannel.Get();
    // Channels past 8 have no effects of their own.
    if (s < 0 || s >= channelCount)
        return;
    // The two arrays share the channel number as index, so after the range check one number is
    // valid for both.
    echoSwitch.isOn = echoRecords[size_t(s)]->echoOn.Get();
    echoSwitch.repaint();
    reverbSwitch.isOn = reverbRecords[size_t(s)]->reverbOn.Get();
    reverbSwitch.repaint();
}

void EffectsBasicControls::mouseDown(const juce::MouseEvent&)
{
    // Runs for presses on the component itself and, through the mouse listeners, on either switch.
    interactionSignal();
}

void EffectsBasicControls::resized()
{
    const int w = getWidth(), h = getHeight();
    const int l = w / 2, r = w - l;
    // The areas shrink below 80 px when the half is narrower than 105 px. At a width of 400, a is
    // 80, leftX is 95 and rightX is 225; at 150, a is 50 and leftX is 0.
    const int a = std::min(l - 25, 80), b = std::min(r - 25, 80);
    // The left area ends 25 px left of the centre, the right starts 25 px right.
    const int leftX = l - 25 - a, rightX = l + 25;
    const int y = (h - 80) / 2;
    // The switch stays 80 px wide and is centred on its area, so in a narrow window it sticks out:
    // with a at 50 it starts 15 px left of leftX.
    echoSwitch.setBounds(leftX + (a - 80) / 2, y, 80, 80);
    reverbSwitch.setBounds(rightX + (b - 80) / 2, y, 80, 80);
    // This is the bottom edge of the switches: at a height of 200 they run from 60 to 140 and the
    // labels start at 140.
    const int labelY = h / 2 + 50 - 10;
    // With a half under 25 px the area turns negative, hence the clamp to zero for the label
    // width.
    echoLabel.setBounds(leftX, labelY, std::max(a, 0), 20);
    reverbLabel.setBounds(rightX, labelY, std::max(b, 0), 20);
}

void EffectsBasicControls::OnChanged(SyncPropertyBase<bool>&)
{
    // The property may belong to a channel that is not selected. Refresh reads the selected one
    // again, so such a change just redraws the same state.
    Refresh();
}

void EffectsBasicControls::OnChanged(SyncPropertyBase<int>& property)
{
    if (&property == &currentChannel->selectedChannel)
        Refresh();
}
