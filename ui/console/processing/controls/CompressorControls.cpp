/*
 * Ties five knobs to the compressor record of whichever model the selection rule picks. When the
 * choice changes, UpdateChains links to the new record and shows it; when a knob turns, Store
 * writes the record back with that one field replaced. The two subclasses differ only in the rule
 * they hand to the base.
 */
#include "ui/console/processing/controls/CompressorControls.h"

namespace {
// Only the console layout is shown and written.
constexpr std::int32_t consoleLayout = 2;
} // namespace

CompressorControlsBase::CompressorControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                                               std::unique_ptr<BundleChoice> rule)
    : ProcessorControlSet(channel, hosted, std::move(rule)),
      threshold(MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f)),
      ratio(MakeRatioRotary("RATIO", ":1", 1.5f, 4.5f)),
      attack(MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f)),
      release(MakeAttackRotary("RELEASE", "ms", 5.0f, 200.0f)),
      gain(MakeParameterRotary("GAIN", "dB", 0.0f, 9.0f))
{
    const std::pair<ParameterRotary*, float CompressorParams::*> knobs[] = {
        { threshold.get(), &CompressorParams::threshold }, { ratio.get(), &CompressorParams::ratio },
        { attack.get(), &CompressorParams::attack },       { release.get(), &CompressorParams::release },
        { gain.get(), &CompressorParams::gain },
    };
    for (auto [knob, field] : knobs)
    {
        StyleRotary(*knob);
        addAndMakeVisible(*knob);
        // The knob links are made once and outlive the loop, so the lambda keeps its own copy of
        // the member pointer.
        knobLinks.push_back(knob->value.changed.connect([this, f = field](float v) { Store(f, v); }));
    }
    // Follows the knob setup because UpdateChains writes to all five knobs.
    followChoice([this] { UpdateChains(); });
}

CompressorControlsBase::~CompressorControlsBase()
{
    recordLink.disconnect();
    knobLinks.clear();
}

void CompressorControlsBase::UpdateChains()
{
    auto& record = current().fx.compressor;
    // Assigning the scoped connection drops the link to the previous record, so a model no longer
    // chosen cannot move the knobs.
    recordLink = record.changed.connect([this](const CompressorParams& r) { OnCompressorChanged(r); });
    // The signal reports later changes only, so the present state is shown by hand.
    OnCompressorChanged(record.get());
}

void CompressorControlsBase::OnCompressorChanged(const CompressorParams& record)
{
    // A record in another mode leaves the knobs and their fading as they were.
    if (record.mode != consoleLayout)
        return;
    const std::pair<ParameterRotary*, float> shown[] = {
        { threshold.get(), record.threshold }, { ratio.get(), record.ratio }, { attack.get(), record.attack },
        { release.get(), record.release },     { gain.get(), record.gain },
    };
    for (auto [knob, v] : shown)
    {
        showOnState(*knob, record.enabled);
        knob->value.set(v);
    }
}

void CompressorControlsBase::Store(float CompressorParams::*field, float v)
{
    // Looks the record up at each call, so a knob writes to the model chosen now. Setting a whole
    // copy keeps the other fields: turning the ratio to 3.0 leaves the threshold as stored.
    auto& record = current().fx.compressor;
    if (record.get().mode != consoleLayout)
        return;
    auto copy = record.get();
    copy.*field = v;
    record.set(copy);
}

void CompressorControlsBase::resized()
{
    const auto grid = controlGrid(getWidth(), getHeight());
    threshold->setBounds(grid[0].first);
    ratio->setBounds(grid[0].second);
    attack->setBounds(grid[1].first);
    release->setBounds(grid[1].second);
    // Five knobs fill six cells, so grid[2].second stays empty.
    gain->setBounds(grid[2].first);
}

CompressorControlsMx::CompressorControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted,
                                           Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported)
    : CompressorControlsBase(channel, hosted, std::make_unique<BundleChoice>(hostedSupported, usb2Selected))
{
}

CompressorControlsTd::CompressorControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                                           ProcessingProperties& hosted)
    : CompressorControlsBase(channel, hosted, std::make_unique<BundleChoice>(selectedInput))
{
}
