/*
 * Keeps six knobs and one gate record in step. A moved knob writes its field into the record of
 * whichever model is current at that moment, and a change of that record sets the knobs again.
 * When the choice of model changes, UpdateChains moves the record subscription; the knob links
 * stay, as they look the model up on each call.
 */
#include "ui/console/processing/controls/NoiseGateControls.h"

namespace {

// One knob's field of the record and its scale (knob = field × scale).
struct GateField
{
    float NoiseGateParams::*field;
    float scale;
};

// The knobs arrays in the constructor and in OnNoiseGateChanged are indexed together with this
// table, so the three must share one order. A hold of 0.25 shows as 250 and is divided back on
// writing; a range of -40 shows as 40.
constexpr GateField gateFields[] = {
    { &NoiseGateParams::threshold, 1.0f },  { &NoiseGateParams::attack, 1.0f }, { &NoiseGateParams::hold, 1000.0f },
    { &NoiseGateParams::release, 1000.0f }, { &NoiseGateParams::range, -1.0f }, { &NoiseGateParams::hysteresis, 1.0f },
};

} // namespace

NoiseGateControlsBase::NoiseGateControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                                             std::unique_ptr<BundleChoice> rule)
    : ProcessorControlSet(channel, hosted, std::move(rule)),
      threshold(MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f)),
      attack(MakeAttackRotary("ATTACK", "ms", 0.1f, 1000.0f)),
      hold(MakeAttackRotary("HOLD", "ms", 50.0f, 2000.0f)),
      release(MakeAttackRotary("RELEASE", "ms", 50.0f, 2000.0f)),
      range(MakeGateRangeRotary("RANGE", "dB", false, 0.0f, 100.0f)),
      hysteresis(MakeHysteresisRotary("HYSTERESIS", 0.0f, 1.0f))
{
    ParameterRotary* const knobs[] = { threshold.get(), attack.get(), hold.get(),
                                       release.get(),   range.get(),  hysteresis.get() };
    for (auto* knob : knobs)
        StyleRotary(*knob);
    // This order sets how the children are stacked and has no bearing on gateFields. The cast
    // gives the list a single element type, since range is a GateRangeRotary.
    for (auto* knob : { threshold.get(), hold.get(), static_cast<ParameterRotary*>(range.get()), attack.get(),
                        release.get(), hysteresis.get() })
        addAndMakeVisible(*knob);
    range->SetInverted(false);
    for (std::size_t i = 0; i < std::size(knobs); ++i)
        knobLinks.push_back(knobs[i]->value.changed.connect([this, f = gateFields[i]](float v) {
            auto& record = current().fx.noiseGate;
            // A knob showing the record's own value writes nothing back.
            if (record.get().*f.field * f.scale == v)
                return;
            // The property holds the record as one value, so a field is changed on a copy and the
            // whole is set.
            auto copy = record.get();
            copy.*f.field = v / f.scale;
            record.set(copy);
        }));
    // Comes last because it runs UpdateChains at once, which sets the knobs from the record.
    followChoice([this] { UpdateChains(); });
}

NoiseGateControlsBase::~NoiseGateControlsBase()
{
    recordLink.disconnect();
    knobLinks.clear();
}

void NoiseGateControlsBase::UpdateChains()
{
    auto& record = current().fx.noiseGate;
    // Assigning to a scoped_connection drops its former link, so the record of the model left
    // behind no longer moves the knobs.
    recordLink = record.changed.connect([this](const NoiseGateParams& r) { OnNoiseGateChanged(r); });
    OnNoiseGateChanged(record.get());
}

void NoiseGateControlsBase::OnNoiseGateChanged(const NoiseGateParams& record)
{
    ParameterRotary* const knobs[] = { threshold.get(), attack.get(), hold.get(),
                                       release.get(),   range.get(),  hysteresis.get() };
    for (std::size_t i = 0; i < std::size(knobs); ++i)
    {
        showOnState(*knobs[i], record.enabled);
        // The same product as in the knob handler's comparison, so the echo of this set compares
        // equal there.
        knobs[i]->value.set(record.*gateFields[i].field * gateFields[i].scale);
    }
}

void NoiseGateControlsBase::resized()
{
    const auto grid = controlGrid(getWidth(), getHeight());
    threshold->setBounds(grid[0].first);
    attack->setBounds(grid[0].second);
    hold->setBounds(grid[1].first);
    release->setBounds(grid[1].second);
    range->setBounds(grid[2].first);
    hysteresis->setBounds(grid[2].second);
}

NoiseGateControlsMx::NoiseGateControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted,
                                         Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported)
    : NoiseGateControlsBase(channel, hosted, std::make_unique<BundleChoice>(hostedSupported, usb2Selected))
{
}

NoiseGateControlsTd::NoiseGateControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                                         ProcessingProperties& hosted)
    : NoiseGateControlsBase(channel, hosted, std::make_unique<BundleChoice>(selectedInput))
{
}
