/*
 * Shows one of two faces for the high-pass filter and keeps both bound to current(). UpdateChains
 * handles the bindings and UpdateVisibility picks the face, so a change of bundle runs both, while
 * a change of the single-filter flag needs only the second. The Mx class also rebinds when the
 * console's selected channel changes; the Td class relies on the bundle choice alone.
 */
#include "ui/console/processing/controls/HighPassControls.h"

#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"

#include <algorithm>

HighPassControlsBase::HighPassControlsBase(Property_Base<bool>& single, ProcessingProperties& channel,
                                           ProcessingProperties& hosted, std::unique_ptr<BundleChoice> rule)
    : ProcessorControlSet(channel, hosted, std::move(rule)),
      frequency(MakeFrequencyRotary("FREQUENCY", "Hz", 20.0f, 200.0f)),
      slope(MakeSlopeRotary("SLOPE", "dB/Oct", 6.0f, 24.0f)),
      singleFilter(single)
{
    for (ParameterRotary* knob :
         { static_cast<ParameterRotary*>(frequency.get()), static_cast<ParameterRotary*>(slope.get()) })
    {
        StyleRotary(*knob);
        // Every control is added hidden, because UpdateVisibility decides which face appears.
        addChildComponent(*knob);
    }
    // The knob moves over 0 to 1 in steps of about a third, so it has four positions, near 0,
    // 0.33, 0.67 and 1, rather than values in dB/Oct.
    slope->setRange(0.0, 1.0, static_cast<double>(0.333333f));
    const std::pair<DeviceConfigPropertyButton*, juce::Label*> switches[] = { { &switch60, &label60 },
                                                                              { &switch75, &label75 },
                                                                              { &switch150, &label150 } };
    for (auto [button, label] : switches)
    {
        button->onColour = juce::Colour(0xffbdff00);
        // A click toggles: these switches turn off too.
        button->onClick = [b = button] { b->selected.set(!b->selected.get()); };
        button->setDescription(label->getText());
        addChildComponent(*button);
        label->setOpaque(false);
        label->setEditable(false);
        label->setFont(getAppFont(0, 18.0f));
        label->setColour(juce::Label::textColourId, juce::Colour(0xff131313));
        label->setJustificationType(juce::Justification::centredLeft);
        addChildComponent(*label);
    }
    // The flag belongs to no particular model, so this link is made once and isn't part of
    // UpdateChains.
    singleLink = singleFilter.changed.connect([this](bool) { UpdateVisibility(); });
    followChoice([this] {
        UpdateChains();
        UpdateVisibility();
    });
}

HighPassControlsBase::~HighPassControlsBase()
{
    // Separate from DisconnectChains, which clears only the value links and leaves the on-flag
    // link standing.
    onLink.disconnect();
    DisconnectChains();
}

void HighPassControlsBase::DisconnectChains()
{
    links.clear();
}

void HighPassControlsBase::UpdateChains()
{
    onLink.disconnect();
    DisconnectChains();
    auto& hpf = current().hpf;
    onLink = hpf.on.changed.connect([this](bool on) { OnHpfOnChanged(on); });
    chain(hpf.frequency, frequency->value, &links);
    chain(hpf.slope, slope->value, &links);
    // The filter's on flag is bound to this switch, so clicking 60Hz turns the filter on or off,
    // while the other two switches drive option1 and option2.
    chain(hpf.on, switch60.selected, &links);
    chain(hpf.option1, switch75.selected, &links);
    chain(hpf.option2, switch150.selected, &links);
    // Applies the present state, as the connection above reports only changes.
    OnHpfOnChanged(hpf.on.get());
}

// switch60 and its label are left out on purpose of the lists below: that switch has to stay
// usable to turn the filter back on.
void HighPassControlsBase::OnHpfOnChanged(bool on)
{
    for (juce::Component* c :
         { static_cast<juce::Component*>(&switch75), static_cast<juce::Component*>(&switch150),
           static_cast<juce::Component*>(frequency.get()), static_cast<juce::Component*>(slope.get()) })
        showOnState(*c, on);
    for (auto* label : { &label75, &label150 })
    {
        // Labels fade by their own alpha because they aren't passed to showOnState.
        const float alpha = on ? 1.0f : 0.4f;
        if (label->getAlpha() != alpha)
            label->setAlpha(alpha);
    }
}

void HighPassControlsBase::UpdateVisibility()
{
    // Exactly one group is visible: hosted and single gives 60Hz, hosted without single gives 75Hz
    // and 150Hz, and not hosted gives the two knobs whatever the single flag says.
    const bool hosted = hostedCurrent();
    const bool single = singleFilter.get();
    switch60.setVisible(hosted && single);
    label60.setVisible(hosted && single);
    for (juce::Component* c : { static_cast<juce::Component*>(&switch75), static_cast<juce::Component*>(&label75),
                                static_cast<juce::Component*>(&switch150), static_cast<juce::Component*>(&label150) })
        c->setVisible(hosted && !single);
    frequency->setVisible(!hosted);
    slope->setVisible(!hosted);
}

void HighPassControlsBase::resized()
{
    const int w = std::max(getWidth(), 0);
    const int h = std::max(getHeight(), 0);
    // Up to 18 pixels stay free at the top and a row is at most 58 high. A height of 50 leaves 50
    // - 18 = 32 for the row.
    const int t = std::min(h, 18);
    const int c = std::min(w, static_cast<int>(static_cast<float>(w) * 0.5f));
    const int r = std::min(h - t, 58);
    frequency->setBounds(0, t, c, r);
    // The right column takes what the left one leaves, so an odd width loses no pixel: 301 splits
    // into 150 and 151.
    slope->setBounds(c, t, w - c, r);
    // Integer arithmetic throughout: with h = 200, t = 18 and r = 58 it is (18 + 91) × 2 / 3 = 72,
    // then 72 - 29 + 20 = 63.
    const int y = ((t + (h - t) / 2) * 2) / 3 - r / 2 + 20;
    const int g = c - std::min(c, 15);
    // The switch gets 40 percent of the column less its 15 pixel margin, and the label the rest: a
    // column of 150 gives g = 135, a switch of 54 and a label of 81.
    const int bw = std::min(g, static_cast<int>(static_cast<float>(g) * 0.4f));
    switch60.setBounds(20, y, bw, r);
    // Shares the place of switch60, which is never visible at the same time.
    switch75.setBounds(20, y, bw, r);
    label60.setBounds(bw + 20, y, g - bw, r);
    label75.setBounds(bw + 20, y, g - bw, r);
    const int e = (w - c) - std::min(w - c, 15);
    const int be = std::min(e, static_cast<int>(static_cast<float>(e) * 0.4f));
    switch150.setBounds(c, y, be, r);
    label150.setBounds(c + be, y, e - be, r);
}

HighPassControlsMx::HighPassControlsMx(SyncMultiClient& client, Property_Base<bool>& singleFilter,
                                       ProcessingProperties& channel, ProcessingProperties& hosted,
                                       Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported)
    : HighPassControlsBase(singleFilter, channel, hosted,
                           std::make_unique<BundleChoice>(hostedSupported, usb2Selected)),
      selectedChannel(client, { SyncIds::SYSTEM }, SyncIds::systemChannelSelected, 0)
{
    selectedChannel.AddListener(this);
    // Called by hand so that the channel already selected is handled like a later change.
    OnChanged(selectedChannel);
}

HighPassControlsMx::~HighPassControlsMx()
{
    // The listener is a raw pointer to this object, so it is removed before the object goes away.
    selectedChannel.RemoveListener(this);
}

void HighPassControlsMx::OnChanged(SyncPropertyBase<int>& property)
{
    // A negative index means no channel is selected; the controls then keep their last binding.
    // Zero is a valid channel.
    if (property.Get() < 0)
        return;
    // Selecting a channel is separate from the bundle choice that followChoice watches, so the
    // links are rebuilt here as well.
    UpdateChains();
    UpdateVisibility();
}

HighPassControlsTd::HighPassControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                                       ProcessingProperties& hosted, Property_Base<bool>& singleFilter)
    : HighPassControlsBase(singleFilter, channel, hosted, std::make_unique<BundleChoice>(selectedInput))
{
}
