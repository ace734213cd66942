/*
 * Holds two components over the same kind of data: the knobs that edit the Airglow and Deepwell
 * records, and the curve drawn from them. A knob movement copies the record, changes one field and
 * sets it back; the record's change signal then refreshes the knobs and, in a graph bound to the
 * same model, rebuilds the path. The two components never call each other. Each rebinds its record
 * links through UpdateChains, while the knobs' own links stay for life because they look up
 * current() on every call.
 */
#include "ui/console/processing/controls/ExciterControls.h"

#include "ui/common/AppFont.h"

#include <algorithm>
#include <cmath>

namespace {

// A parameter the console sent as NaN or infinite draws as its range's end.
float drawable(float v, float low, float high)
{
    // NaN needs its own test because every comparison with it is false, so std::clamp would hand
    // it back and spoil the path's coordinates. Infinities clamp normally: +infinity on a range of
    // 0 to 100 gives 100.
    return std::isnan(v) ? low : std::clamp(v, low, high);
}

} // namespace

ExciterControlsBase::ExciterControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                                         std::unique_ptr<BundleChoice> rule)
    : ProcessorControlSet(channel, hosted, std::move(rule)),
      airglowTune(MakeFrequencyRotary("TUNE", "Hz", 600.0f, 5000.0f)),
      harmonics(MakeParameterRotary("HARMONICS", "%", 0.0f, 100.0f)),
      drive(MakeParameterRotary("DRIVE", "%", 0.0f, 100.0f)),
      deepwellTune(MakeFrequencyRotary("TUNE", "Hz", 60.0f, 312.0f))
{
    for (auto* knob : { deepwellTune.get(), drive.get(), airglowTune.get(), harmonics.get() })
    {
        StyleRotary(*knob);
        addAndMakeVisible(*knob);
    }
    for (auto* title : { &deepwellTitle, &airglowTitle })
    {
        title->setOpaque(false);
        title->setEditable(false);
        title->setJustificationType(juce::Justification::centred);
        title->setFont(getAppFont(1, 16.0f));
        title->setColour(juce::Label::textColourId, juce::Colour(0xff131313));
        addAndMakeVisible(*title);
    }
    // Each knob writes its field when it differs from the record's.
    const auto airglowField = [this](float AirglowParams::*field) {
        // The returned handler keeps only this and the member pointer. The record is looked up at
        // each call, so the same connection writes to the new model after a switch.
        return [this, field](float v) {
            auto& record = current().fx.airglow;
            // Stops the echo: when a record's value is put on the knob, the knob's change signal
            // comes back here, finds the field equal and writes nothing.
            if (record.get().*field == v)
                return;
            // The record is one property, so a single field is changed by writing back a full
            // copy; the other fields keep their values.
            auto copy = record.get();
            copy.*field = v;
            record.set(copy);
        };
    };
    const auto deepwellField = [this](float DeepwellParams::*field) {
        return [this, field](float v) {
            auto& record = current().fx.deepwell;
            if (record.get().*field == v)
                return;
            auto copy = record.get();
            copy.*field = v;
            record.set(copy);
        };
    };
    // Connected once, outside UpdateChains, and therefore not touched by DisconnectChains.
    knobLinks.push_back(airglowTune->value.changed.connect(airglowField(&AirglowParams::tune)));
    knobLinks.push_back(harmonics->value.changed.connect(airglowField(&AirglowParams::harmonics)));
    knobLinks.push_back(drive->value.changed.connect(deepwellField(&DeepwellParams::drive)));
    knobLinks.push_back(deepwellTune->value.changed.connect(deepwellField(&DeepwellParams::tune)));
    followChoice([this] { UpdateChains(); });
}

ExciterControlsBase::~ExciterControlsBase()
{
    DisconnectChains();
    // These handlers capture this and write to the model, so they are cut before the knobs are
    // destroyed.
    knobLinks.clear();
}

void ExciterControlsBase::DisconnectChains()
{
    // Only the direction from record to knob is cut here; the knob handlers stay connected.
    airglowLink.disconnect();
    deepwellLink.disconnect();
}

void ExciterControlsBase::UpdateChains()
{
    DisconnectChains();
    auto& fx = current().fx;
    airglowLink = fx.airglow.changed.connect([this](const AirglowParams& r) { OnAirglowChanged(r); });
    deepwellLink = fx.deepwell.changed.connect([this](const DeepwellParams& r) { OnDeepwellChanged(r); });
    // Loads the new model's values at once, since the signals just connected report only later
    // changes.
    OnAirglowChanged(fx.airglow.get());
    OnDeepwellChanged(fx.deepwell.get());
}

// These knobs are disabled without fading: the curve beside them says the state.
void ExciterControlsBase::OnAirglowChanged(const AirglowParams& record)
{
    for (auto* knob : { airglowTune.get(), harmonics.get() })
    {
        knob->setEnabled(record.enabled);
        knob->setAlpha(1.0f);
    }
    airglowTune->value.set(record.tune);
    harmonics->value.set(record.harmonics);
}

void ExciterControlsBase::OnDeepwellChanged(const DeepwellParams& record)
{
    for (auto* knob : { deepwellTune.get(), drive.get() })
    {
        knob->setEnabled(record.enabled);
        knob->setAlpha(1.0f);
    }
    deepwellTune->value.set(record.tune);
    drive->value.set(record.drive);
}

void ExciterControlsBase::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const auto grid = controlGrid(w, h);
    // The grid's first row is given to the titles, which take its top, height and column split;
    // the knobs use rows two and three, Deepwell on the left and Airglow on the right.
    const int t = grid[0].first.getY();
    const int r1 = grid[0].first.getHeight();
    const int c = grid[0].second.getX();
    const auto textWidth = [](const juce::Label& l) {
        return static_cast<int>(std::ceil(l.getFont().getStringWidthFloat(l.getText())));
    };
    // Width is the text rounded up plus 20 pixels, but never more than the column: a text of 83.2
    // in a column of 150 gives 84 + 20 = 104.
    deepwellTitle.setBounds(0, t, std::min(c, textWidth(deepwellTitle) + 20), r1);
    airglowTitle.setBounds(c, t, std::min(w - c, textWidth(airglowTitle) + 20), r1);
    deepwellTune->setBounds(grid[1].first);
    drive->setBounds(grid[2].first);
    airglowTune->setBounds(grid[1].second);
    harmonics->setBounds(grid[2].second);
}

ExciterControlsMx::ExciterControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted,
                                     Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported)
    : ExciterControlsBase(channel, hosted, std::make_unique<BundleChoice>(hostedSupported, usb2Selected))
{
}

ExciterControlsTd::ExciterControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                                     ProcessingProperties& hosted)
    : ExciterControlsBase(channel, hosted, std::make_unique<BundleChoice>(selectedInput))
{
}

ExciterGraphNonAudioBase::ExciterGraphNonAudioBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                                                   std::unique_ptr<BundleChoice> rule)
    : ProcessorControlSet(channel, hosted, std::move(rule))
{
    path.setUsingNonZeroWinding(true);
    stateLabel.setOpaque(false);
    stateLabel.setEnabled(false);
    stateLabel.setFont(getAppFont(0, 46.0f));
    stateLabel.setJustificationType(juce::Justification::centred);
    stateLabel.setColour(juce::Label::textColourId, juce::Colour(0xff5f5f5f));
    // Added hidden; ShowActive reveals it when the state is off.
    addChildComponent(stateLabel);
    followChoice([this] { UpdateChains(); });
}

ExciterGraphNonAudioBase::~ExciterGraphNonAudioBase()
{
    DisconnectChains();
}

void ExciterGraphNonAudioBase::DisconnectChains()
{
    airglowLink.disconnect();
    deepwellLink.disconnect();
}

void ExciterGraphNonAudioBase::ShowActive(bool on)
{
    // paint tests this flag and the label shows its opposite, so curve and text never appear
    // together. No repaint is requested here; callers follow with UpdatePath, which does that.
    active = on;
    stateLabel.setVisible(!on);
}

void ExciterGraphNonAudioBase::UpdateChains()
{
    DisconnectChains();
    auto& fx = current().fx;
    // Airglow's enabled flag decides between curve and label; a change of the Deepwell record only
    // reshapes the curve.
    airglowLink = fx.airglow.changed.connect([this](const AirglowParams& r) {
        ShowActive(r.enabled);
        UpdatePath();
    });
    deepwellLink = fx.deepwell.changed.connect([this](const DeepwellParams&) { UpdatePath(); });
    ShowActive(fx.airglow.get().enabled);
    UpdatePath();
}

// Rebuilds the curve from both records: a Deepwell shoulder on the left, a flat middle and an
// Airglow shoulder on the right. It runs even while inactive, so the path is current when the
// graph comes back.
void ExciterGraphNonAudioBase::UpdatePath()
{
    const auto& fx = current().fx;
    const AirglowParams air = fx.airglow.get();
    const DeepwellParams bass = fx.deepwell.get();
    const int w = getWidth();
    const int h = getHeight();
    path.clear();
    // The casts through int drop fractions. A size of 300 by 100 gives mid 50, q 25 and span 120.
    const float mid = static_cast<float>(h / 2);
    const float q = static_cast<float>(static_cast<int>(static_cast<float>(h) * 0.25f));
    const float span = static_cast<float>(static_cast<int>(static_cast<float>(w) * 0.4f));
    const float b = drawable(bass.drive, 0.0f, 100.0f) / 100.0f;
    // The tune range of 252 Hz is spread over span, starting 10 pixels in: 186 Hz is halfway, so
    // with a span of 120 xb is 0.5 × 120 + 10 = 70.
    const float xb = (drawable(bass.tune, 60.0f, 312.0f) - 60.0f) / 252.0f * span + 10.0f;
    const float a = drawable(air.harmonics, 0.0f, 100.0f) / 100.0f;
    // Measured back from 10 pixels inside the right edge. At width 300 and 2800 Hz, halfway
    // through the range, xa is 290 - 0.5 × 120 = 230; at 5000 Hz it reaches 290.
    const float xa = static_cast<float>(w - 10)
                     - (1.0f - (drawable(air.tune, 600.0f, 5000.0f) - 600.0f) / 4400.0f) * span;
    // Screen y grows downwards, so subtracting lifts the curve: drive 50 with mid 50 and q 25
    // gives 37.5, and drive 0 leaves the left side flat.
    const float y0 = mid - b * q;
    const float y3 = mid - a * q;
    const float fw = static_cast<float>(w);
    path.startNewSubPath(0.0f, y0);
    // The control point sits at the height of the outer end, so the curve leaves the edge level
    // and then bends down to the middle line. The right side mirrors this.
    path.quadraticTo(xb / 2.0f, y0, xb, mid);
    path.lineTo(xa, mid);
    path.quadraticTo(xa + (fw - xa) / 2.0f, y3, fw, y3);
    repaint();
}

void ExciterGraphNonAudioBase::paint(juce::Graphics& g)
{
    if (!active)
        return;
    g.setColour(juce::Colour(0xffbdff00));
    g.strokePath(path, juce::PathStrokeType(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ExciterGraphNonAudioBase::resized()
{
    stateLabel.setBounds(getLocalBounds());
    // The path is in pixels of the current size, so a new size makes the old one stale.
    UpdatePath();
}

ExciterGraphNonAudioMx::ExciterGraphNonAudioMx(ProcessingProperties& channel, ProcessingProperties& hosted,
                                               Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported)
    : ExciterGraphNonAudioBase(channel, hosted, std::make_unique<BundleChoice>(hostedSupported, usb2Selected))
{
}

ExciterGraphNonAudioTd::ExciterGraphNonAudioTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                                               ProcessingProperties& hosted)
    : ExciterGraphNonAudioBase(channel, hosted, std::make_unique<BundleChoice>(selectedInput))
{
}
