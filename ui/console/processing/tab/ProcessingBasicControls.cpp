/*
 * Lays out three labelled rotary knobs and links the value of each to a byte property in a
 * bundle's dsp record. The derived classes choose the bundle in RebindRotaries, one from two flags
 * and the other from the channel number, and run it at construction and on each change of those
 * inputs. It always calls Unlink before Link, so the knobs follow at most one bundle.
 */
#include "ui/console/processing/tab/ProcessingBasicControls.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/ASLookAndFeel.h"
#include "ui/console/kit/widgets/ConfigRotarySlider.h"

namespace {

using Macro = Property_Base<unsigned char> DepthSparklePunchInfo::*;
// Member pointers in knob order, which let Link and Unlink run as loops. The order must match the
// texts in the constructor, or a knob would change a different value from the one its label names.
constexpr std::array<Macro, 3> macros { &DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::sparkle,
                                        &DepthSparklePunchInfo::punch };

} // namespace

ProcessingBasicControls::ProcessingBasicControls(ProcessingProperties& first, ProcessingProperties& second)
    : firstBundle(first), secondBundle(second), lookAndFeel(std::make_unique<ASLookAndFeel>())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    lookAndFeel->buttonFontHeight = 22.0f;
    lookAndFeel->showValueArc = true;
    lookAndFeel->valueArcColour = juce::Colour(0xFFFFFFFF);
    const std::array<juce::String, 3> texts { TRANS("Depth"), TRANS("Sparkle"), TRANS("Punch") };
    for (size_t i = 0; i < labels.size(); ++i)
    {
        auto& label = labels[i];
        label.setOpaque(false);
        label.setEditable(false, false, false);
        label.setJustificationType(juce::Justification::centred);
        label.setColour(juce::Label::textColourId, GetUIColour(64));
        label.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
        label.setText(texts[i], juce::dontSendNotification);
        addAndMakeVisible(label);
    }
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i] = std::make_unique<ConfigRotarySlider>(static_cast<int>(i));
        auto& knob = *knobs[i];
        knob.slider.setLookAndFeel(lookAndFeel.get());
        knob.setDescription(texts[i]);
        // Whole steps from 0 to 100, which fit the unsigned char properties.
        knob.slider.setRange(0.0, 100.0, 1.0);
        // Presses on a knob's inner parts reach this component as well, which the Mx variant needs
        // for its mouseDown.
        knob.addMouseListener(this, true);
        addAndMakeVisible(knob);
    }
}

// The sliders hold a plain pointer to the shared look, so it is cleared before the look is
// destroyed. Links are not removed here: a derived class has to call Unlink in its own destructor.
ProcessingBasicControls::~ProcessingBasicControls()
{
    for (auto& knob : knobs)
    {
        knob->removeMouseListener(this);
        knob->slider.setLookAndFeel(nullptr);
    }
}

// Splits the width into three cells, the last taking the remainder: 310 gives 103, 103 and 104.
// The knob sits 9 from the left in each of them. In the 104 cell the spare width is 19, so the
// label becomes 86 wide and leaves 9 on both sides.
void ProcessingBasicControls::resized()
{
    const int w = getWidth(), h = getHeight();
    const int third = w / 3;
    const int c1 = std::min(w, third);
    const int c2 = std::min(w - c1, third);
    const std::array<int, 3> cellX { 0, c1, c1 + c2 };
    const std::array<int, 3> cellW { c1, c2, w - c1 - c2 };
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const int x = cellX[i] + (cellW[i] - 85) / 2;
        knobs[i]->setBounds(x, (h - 85) / 2, 85, 85);
        // 86 wide when the cell's spare width is odd: then the label is
        // centred on the cell exactly.
        const int labelW = (cellW[i] - 85) % 2 != 0 ? 86 : 85;
        // The label is centred 52 below the middle, which puts it right under the knob: at a
        // height of 200 the knob ends at 142 and the label starts there.
        labels[i].setBounds(x, h / 2 + 52 - 10, labelW, 20);
    }
}

// Covers both bundles, since the one linked last is not recorded.
void ProcessingBasicControls::Unlink()
{
    for (auto* bundle : { &firstBundle, &secondBundle })
        for (size_t i = 0; i < knobs.size(); ++i)
            unchain(bundle->channel.dsp.*macros[i], knobs[i]->value);
}

void ProcessingBasicControls::Link(ProcessingProperties& bundle)
{
    for (size_t i = 0; i < knobs.size(); ++i)
        chain(bundle.channel.dsp.*macros[i], knobs[i]->value);
}

ProcessingBasicControlsMx::ProcessingBasicControlsMx(sigslot::signal_st<>& interaction, ProcessingProperties& first,
                                                     ProcessingProperties& second, Property_Base<bool>& hosted,
                                                     Property_Base<bool>& usb2Source)
    : ProcessingBasicControls(first, second),
      interactionSignal(interaction),
      hostedDevice(hosted),
      usb2SourceFlag(usb2Source)
{
    hostedSlot = hostedDevice.changed.connect([this](bool) { RebindRotaries(); });
    usb2Slot = usb2SourceFlag.changed.connect([this](bool) { RebindRotaries(); });
    RebindRotaries();
}

// Has to happen while the knobs exist, and the base destructor does not do it.
ProcessingBasicControlsMx::~ProcessingBasicControlsMx()
{
    Unlink();
}

void ProcessingBasicControlsMx::mouseDown(const juce::MouseEvent&)
{
    interactionSignal();
}

void ProcessingBasicControlsMx::RebindRotaries()
{
    Unlink();
    Link(hostedDevice.get() && usb2SourceFlag.get() ? secondBundle : firstBundle);
}

ProcessingBasicControlsTd::ProcessingBasicControlsTd(Property_Base<int>& channel, ProcessingProperties& first,
                                                     ProcessingProperties& second)
    : ProcessingBasicControls(first, second), channelNumber(channel)
{
    channelSlot = channelNumber.changed.connect([this](int) { RebindRotaries(); });
    RebindRotaries();
}

ProcessingBasicControlsTd::~ProcessingBasicControlsTd()
{
    Unlink();
}

// Unlinking comes first for every channel, so going from channel 2 to channel 4 leaves the knobs
// tied to nothing instead of still editing the first bundle.
void ProcessingBasicControlsTd::RebindRotaries()
{
    Unlink();
    const int c = channelNumber.get();
    if (c >= 0 && c <= 3)
        Link(firstBundle);
    else if (c == 6)
        Link(secondBundle);
}
