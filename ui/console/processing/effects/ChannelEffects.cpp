/*
 * Puts the echo and reverb panels in the same place and shows at most one of them, by the effect
 * type. Both are built at once and share one currentChannel, so each stays bound to the selection
 * while hidden. The type property drives the page: "Done" only sets it, and the panels react
 * through typeSlot.
 */
#include "ui/console/processing/effects/ChannelEffects.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/processing/effects/EffectPanelKit.h"
#include "ui/processing/ProcessingTypes.h"

ChannelEffects::DoneButton::DoneButton() : juce::Button({})
{
    effect_panel::setUpLabel(label, TRANS("Done"), 12.0f, GetUIColour(64));
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    setOpaque(false);
}

void ChannelEffects::DoneButton::resized()
{
    label.setBounds(getLocalBounds());
}

void ChannelEffects::DoneButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(r, 3.0f);
    if (down)
    {
        // An overlay at alpha 26 of 255, about a tenth, marks the pressed state.
        g.setColour(GetUIColour(1).withAlpha(juce::uint8(0x1A)));
        g.fillRoundedRectangle(r, 3.0f);
    }
}

ChannelEffects::ChannelEffects(SyncMultiClient& client, Property_Base<int>& type)
    : currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(client)),
      echo(std::make_unique<ChannelEcho>(client, *currentChannel)),
      reverb(std::make_unique<ChannelReverb>(client, *currentChannel)),
      fxType(type)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    addChildComponent(*echo);
    addChildComponent(*reverb);
    done.setDescription(TRANS("Done"));
    // Does not hide a panel itself; the change comes back through OnFXTypeChanged, which hides
    // both for None.
    done.onClick = [this] { fxType.set(static_cast<int>(ChannelFXTypes::None)); };
    addAndMakeVisible(done);
    typeSlot = fxType.changed.connect([this](int t) { OnFXTypeChanged(t); });
}

ChannelEffects::~ChannelEffects()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cut first, so that a change of type cannot reach the panels while the members are being
    // destroyed.
    typeSlot.disconnect();
}

void ChannelEffects::OnFXTypeChanged(int type)
{
    if (currentChannel->selectedChannel.Get() < 0)
        return;
    echo->setVisible(type == static_cast<int>(ChannelFXTypes::Echo));
    reverb->setVisible(type == static_cast<int>(ChannelFXTypes::Reverb));
}

void ChannelEffects::resized()
{
    const int w = getWidth(), h = getHeight();
    const int panels = std::min(h, 244);
    echo->setBounds(0, 0, w, panels);
    reverb->setBounds(0, 0, w, panels);
    // What the panels leave free. At height 300 the band is 56 high from y 244, and the button, 39
    // high, starts at 253.
    const juce::Rectangle<int> band(0, panels, w, h - panels);
    done.setBounds(juce::Rectangle<int>(118, 39).withCentre(band.getCentre()));
}
