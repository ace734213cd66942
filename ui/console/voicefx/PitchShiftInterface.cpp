/*
 * Shows one stored semitone value on two knobs, one in whole steps and one in tenths, with a
 * readout and a power switch. Turning either knob writes the same field, and OnChanged then sets
 * both knobs and the readout from it. As setting a knob can notify sliderValueChanged again, that
 * method compares at the knob's own step, so that rounding for display is not written back.
 * resized stores the rectangles that paint fills behind the labels.
 */
#include "ui/console/voicefx/PitchShiftInterface.h"

#include "sync/records/MxSyncEffects.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/console/kit/looks/PitchShiftLookAndFeel.h"

#include <cmath>

namespace {

constexpr juce::uint32 cyan = 0xFF00D1FF;
constexpr double semitoneRange = 12.0;

constexpr const char* pitchTitleSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="231" height="42" viewBox="0 0 231 42">
<g fill="none" stroke="#00D1FF" stroke-width="4" stroke-linejoin="round" stroke-linecap="round">
<path d="M6 36V6h12q9 0 9 8t-9 8H6"/><path d="M36 6v30"/><path d="M44 6h22M55 6v30"/>
<path d="M88 10q-4-4-10-4-12 0-12 15t12 15q6 0 10-4"/><path d="M96 6v30M116 6v30M96 21h20"/>
<path d="M150 9q-4-3-9-3-8 0-8 7 0 6 9 8t9 8q0 7-9 7-6 0-10-4"/><path d="M160 6v30M180 6v30M160 21h20"/>
<path d="M190 6v30"/><path d="M214 6h-16v30M198 21h12"/><path d="M218 6h12M224 6v30"/></g></svg>)svg";

void setUpPitchKnob(juce::Slider& knob, juce::LookAndFeel& look, juce::Slider::Listener& listener,
                    const char* description)
{
    knob.setLookAndFeel(&look);
    knob.setOpaque(false);
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    knob.setDescription(TRANS(description));
    knob.addListener(&listener);
}

} // namespace

PitchShiftInterface::PowerSwitch::PowerSwitch()
{
    SetupLabel(onLabel, "ON");
    SetupLabel(offLabel, "OFF");
}

void PitchShiftInterface::PowerSwitch::SetupLabel(juce::Label& label, const juce::String& text)
{
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setWantsKeyboardFocus(false);
    label.setAccessible(false);
    // The labels lie on top of the button and would otherwise take the clicks meant for it.
    label.setInterceptsMouseClicks(false, false);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(17.5f));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setBorderSize({});
    label.setText(TRANS(text), juce::dontSendNotification);
    addAndMakeVisible(label);
}

void PitchShiftInterface::PowerSwitch::resized()
{
    const int W = getWidth(), H = getHeight();
    const int inset = (H - 74) / 2;
    const int slotWidth = std::max(0, std::min(W - 41, 32));
    slot = juce::Rectangle<int>(41, inset, slotWidth, H - 2 * inset).toFloat();
    const auto c = slot.getCentre();
    const float quarter = slot.getHeight() / 4.0f;
    // On puts the thumb in the upper half, off in the lower: at H = 116 the slot is 74 high and
    // centred on 58, so the thumb's centre is at 39.5 or 76.5. As its place depends on isOn, a
    // change of state needs this layout again, not just a repaint.
    thumb = juce::Rectangle<float>(28.0f, 32.0f).withCentre({ c.x, isOn() ? c.y - quarter : c.y + quarter });
    const int rest = W - 41 - slotWidth;
    const int gap = std::min(rest, 4);
    const int x = 41 + slotWidth + gap;
    onLabel.setBounds(x, juce::roundToInt(H / 2.0f - quarter - 15.0f), rest - gap, 30);
    offLabel.setBounds(x, juce::roundToInt(H / 2.0f + quarter - 15.0f), rest - gap, 30);
}

void PitchShiftInterface::PowerSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(slot, 2.5f);
    g.setColour(juce::Colour(0xFFB0B0B0));
    g.fillRoundedRectangle(thumb, 2.5f);
}

PitchShiftInterface::PitchShiftInterface(SyncMultiClient& c, Property_Base<int>& selected, MxSyncTypes::SoundPads& p)
    : PadEffectEditor(c, selected, p,
                      [](voicefx::PadEffectsRecord& r) {
                          return Fields { &r.pitchShift.pitchShiftOn, { &r.pitchShift.pitchShiftSemitones } };
                      }),
      powerSwitch(std::make_unique<PowerSwitch>()),
      lookAndFeel(std::make_unique<PitchShiftLookAndFeel>()),
      title(createDrawableFromSvg(pitchTitleSvg))
{
    SetupLabel(coarseLabel, "Coarse", 18.5f);
    SetupLabel(fineLabel, "Fine", 18.5f);
    SetupLabel(unitLabel, "Semitones", 18.5f);
    SetupLabel(valueLabel, {}, 37.0f);
    // SetupLabel hides its labels from screen readers. The readout carries the value, so it is
    // opened to them again, which must follow that call.
    valueLabel.setAccessible(true);
    valueLabel.setDescription(TRANS("Semitones"));

    setUpPitchKnob(coarse, *lookAndFeel, *this, "Coarse grain");
    setUpPitchKnob(fine, *lookAndFeel, *this, "Fine grain");
    addAndMakeVisible(coarse);
    addAndMakeVisible(fine);
    coarse.setRange(-semitoneRange, semitoneRange, 1.0);
    // double(0.1f) is about 0.1000000015. From -12 to 7 is 190 such steps, which add up to
    // 19.0000003, so the knob rests just above 7.
    fine.setRange(-semitoneRange, semitoneRange, double(0.1f));

    powerSwitch->addListener(this);
    addAndMakeVisible(*powerSwitch);
    // Comes after setRange, since a slider fits what it is given to its range: with JUCE's default
    // of 0 to 10, a stored -5 would show as 0.
    FollowSelection();
}

PitchShiftInterface::~PitchShiftInterface()
{
    // Both knobs use the one look this object owns, so both let go of it before any member is
    // destroyed.
    coarse.setLookAndFeel(nullptr);
    fine.setLookAndFeel(nullptr);
    UnbindEffects();
}

void PitchShiftInterface::SetupLabel(juce::Label& label, const juce::String& text, float points)
{
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setWantsKeyboardFocus(false);
    label.setAccessible(false);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(points));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colour(cyan));
    label.setBorderSize({});
    label.setText(text.isEmpty() ? text : TRANS(text), juce::dontSendNotification);
    addAndMakeVisible(label);
}

juce::String PitchShiftInterface::readoutText(float semitones)
{
    // Clamped like the knobs, with 7 in place of a NaN: 0 reads +0.0, -2.5 reads -2.5 and 15 reads
    // +12.0. A minus sign comes from the number itself.
    const double s = voicefx::clampedKnobValue(semitones, 7.0f, -semitoneRange, semitoneRange);
    return (s >= 0.0 ? "+" : "") + juce::String(s, 1);
}

void PitchShiftInterface::buttonClicked(juce::Button* b)
{
    // Switching on first turns off robot or voice disguise if either is on; switching off leaves
    // both alone.
    if (b == powerSwitch.get() && Effects() != nullptr)
        voicefx::togglePower(*Effects(), Effects()->pitchShift.pitchShiftOn, true);
}

void PitchShiftInterface::sliderValueChanged(juce::Slider* s)
{
    if ((s != &coarse && s != &fine) || Effects() == nullptr)
        return;
    // Equal at the knob's own step writes nothing: the fine knob's float
    // step puts 7 at 7.0000003, which would otherwise write 7.0000005 back
    // for a pad that holds 7 and was only selected.
    auto& stored = Effects()->pitchShift.pitchShiftSemitones;
    // With 7.4 stored, the coarse knob rests on 7. Its notification finds that 7.4 snaps to 7 at a
    // step of 1 and stops here, so 7.4 survives; a turn to 8 differs from 7 and is written. A
    // stored 15 likewise stays until a knob is moved off 12.
    const double shown = voicefx::clampedKnobValue(stored.Get(), stored.getDefaultValue(), -semitoneRange,
                                                   semitoneRange);
    if (juce::NormalisableRange<double>(s->getMinimum(), s->getMaximum(), s->getInterval()).snapToLegalValue(shown)
        == s->getValue())
        return;
    const float v = float(s->getValue());
    if (v != stored.Get())
        stored.Set(v);
}

void PitchShiftInterface::OnChanged(SyncPropertyBase<bool>& property)
{
    if (Effects() != nullptr && &property == &Effects()->pitchShift.pitchShiftOn)
        powerSwitch->SetPowerState(property.Get());
}

void PitchShiftInterface::OnChanged(SyncPropertyBase<float>& property)
{
    if (Effects() == nullptr || &property != &Effects()->pitchShift.pitchShiftSemitones)
        return;
    const double s = voicefx::clampedKnobValue(property.Get(), property.getDefaultValue(), -semitoneRange,
                                               semitoneRange);
    // Both knobs follow whichever was turned. Each snaps for itself, so the readout below takes
    // its text from the stored value, not from a knob.
    for (auto* knob : { &coarse, &fine })
        if (knob->getValue() != s)
            knob->setValue(s, juce::sendNotificationAsync);
    valueLabel.setText(readoutText(property.Get()), juce::dontSendNotification);
}

void PitchShiftInterface::resized()
{
    const int W = getWidth(), H = getHeight();
    const int top = std::min(H, 14);
    header = { 0, top, W, std::min(H - top, 47) };
    titleArea = juce::Rectangle<int>((W - 230) / 2, top + (header.getHeight() - 41) / 2, 230, 41).toFloat();
    const int c = H - top - header.getHeight();
    // The extra pixel makes the space above and below the block equal. With H = 300, c is 239, so
    // the block is 117 with 61 pixels on either side; 116 would leave 61 and 62.
    const int block = 116 + (c - 116) % 2;
    const int y = top + header.getHeight() + (c - 116) / 2;

    // Columns from the right edge, each narrowed to what is left.
    int right = W - std::min(W, 46);
    const auto column = [&right](int width, int gapBefore) {
        right -= std::min(right, gapBefore);
        const int w = std::min(right, width);
        right -= w;
        return juce::Range<int>(right, right + w);
    };
    // The order counts, since each call moves right. At W = 1000 the columns are 845 to 954, 515
    // to 825 and 386 to 495, and the power switch gets 0 to 386.
    const auto fineX = column(109, 0), displayX = column(310, 20), coarseX = column(109, 20);

    fine.setBounds(fineX.getStart(), y, fineX.getLength(), 79);
    fineCaption = { fineX.getStart(), y + block - 28, fineX.getLength(), 28 };
    fineLabel.setBounds(fineCaption);
    coarse.setBounds(coarseX.getStart(), y, coarseX.getLength(), 79);
    coarseCaption = { coarseX.getStart(), y + block - 28, coarseX.getLength(), 28 };
    coarseLabel.setBounds(coarseCaption);
    display = { displayX.getStart(), y, displayX.getLength(), block };
    valueLabel.setBounds(displayX.getStart(), y, displayX.getLength(), block - 50);
    unitLabel.setBounds(displayX.getStart(), y + block - 50, displayX.getLength(), 27);
    powerSwitch->setBounds(0, y, coarseX.getStart(), block);
}

void PitchShiftInterface::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF494949));
    g.setColour(juce::Colour(0xFF1E1E1E));
    g.fillRect(header);
    if (title != nullptr)
        title->drawWithin(g, titleArea, juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colours::black);
    // The labels are transparent children drawn after this, so these plates show behind their
    // text.
    for (const auto& r : { fineCaption, display, coarseCaption })
        g.fillRoundedRectangle(r.toFloat(), 2.5f);
}
