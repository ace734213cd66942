/*
 * Ties six de-esser knobs to whichever model current() returns and ties their enabled look to that
 * model's on flag. followChoice is handed UpdateChains, which drops the old links, chains each
 * knob to its field and applies the on state. The two concrete classes add no behaviour; they only
 * pass a different BundleChoice to the base.
 */
#include "ui/console/processing/controls/DeEssControls.h"

DeEssControlsBase::DeEssControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                                     std::unique_ptr<BundleChoice> rule)
    : ProcessorControlSet(channel, hosted, std::move(rule)),
      threshold(MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f)),
      ratio(MakeRatioRotary("RATIO", ":1", 1.0f, 10.0f)),
      attack(MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f)),
      release(MakeAttackRotary("RELEASE", "ms", 50.0f, 2000.0f)),
      gain(MakeParameterRotary("GAIN", "dB", 0.0f, 9.0f)),
      frequency(MakeAttackRotary("FREQUENCY", "Hz", 1000.0f, 8000.0f))
{
    for (auto* knob : { threshold.get(), ratio.get(), attack.get(), release.get(), gain.get(), frequency.get() })
    {
        StyleRotary(*knob);
        addAndMakeVisible(*knob);
    }
    // Registered last, because UpdateChains dereferences all six knobs.
    followChoice([this] { UpdateChains(); });
}

DeEssControlsBase::~DeEssControlsBase()
{
    DisconnectChains();
}

void DeEssControlsBase::DisconnectChains()
{
    links.clear();
    onLink.disconnect();
}

void DeEssControlsBase::UpdateChains()
{
    // The old links must go first, or the knobs would stay tied to the previous model as well as
    // the new one.
    DisconnectChains();
    auto& d = current().deesser;
    chain(d.threshold, threshold->value, &links);
    chain(d.ratio, ratio->value, &links);
    chain(d.attack, attack->value, &links);
    chain(d.release, release->value, &links);
    chain(d.gain, gain->value, &links);
    chain(d.frequency, frequency->value, &links);
    onLink = d.on.changed.connect([this](bool on) { OnDeesserOnChanged(on); });
    // The connection reports only later changes, so the state the flag already has is applied by
    // hand.
    OnDeesserOnChanged(d.on.get());
}

void DeEssControlsBase::OnDeesserOnChanged(bool on)
{
    for (auto* knob : { threshold.get(), ratio.get(), attack.get(), release.get(), gain.get(), frequency.get() })
        knob->setEnabled(on);
    // The alpha belongs to the whole set, so one call fades all six knobs together, while enabling
    // is done knob by knob.
    const float alpha = on ? 1.0f : 0.4f;
    if (getAlpha() != alpha)
        setAlpha(alpha);
}

void DeEssControlsBase::resized()
{
    const auto grid = controlGrid(getWidth(), getHeight());
    threshold->setBounds(grid[0].first);
    ratio->setBounds(grid[0].second);
    attack->setBounds(grid[1].first);
    release->setBounds(grid[1].second);
    gain->setBounds(grid[2].first);
    frequency->setBounds(grid[2].second);
}

DeEssControlsMx::DeEssControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted,
                                 Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported)
    : DeEssControlsBase(channel, hosted, std::make_unique<BundleChoice>(hostedSupported, usb2Selected))
{
}

DeEssControlsTd::DeEssControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                                 ProcessingProperties& hosted)
    : DeEssControlsBase(channel, hosted, std::make_unique<BundleChoice>(selectedInput))
{
}
