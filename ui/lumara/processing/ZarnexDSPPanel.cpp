/*
 * Draws three knobs and keeps them in step with a record of whole numbers, in both directions.
 * Showing the panel links the record's change signals to the knobs and copies the present values
 * in once; hiding it cuts those links. Turning a knob writes nothing here: StoreValues, called
 * from outside, reads all three knobs and sets the record. Both directions depend on `shown`, so a
 * hidden panel neither follows nor writes.
 */
#include "ui/lumara/processing/ZarnexDSPPanel.h"

#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/processing/ZarnexBasePanel.h"

#include <algorithm>
#include <cmath>

// Named: the library is compiled in batches.
namespace zarnex_dsp {

// Our own artwork, white on transparent.
constexpr const char* depthSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="76">
<g stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" fill="none">
<line x1="50" y1="6" x2="92" y2="22"/><line x1="92" y1="22" x2="50" y2="38"/>
<line x1="50" y1="38" x2="8" y2="22"/><line x1="8" y1="22" x2="50" y2="6"/>
<line x1="8" y1="36" x2="50" y2="52"/><line x1="50" y1="52" x2="92" y2="36"/>
<line x1="8" y1="50" x2="50" y2="66"/><line x1="50" y1="66" x2="92" y2="50"/>
<line x1="8" y1="22" x2="8" y2="50"/><line x1="92" y1="22" x2="92" y2="50"/>
<line x1="50" y1="38" x2="50" y2="52"/><line x1="50" y1="52" x2="50" y2="66"/>
</g></svg>)svg";
constexpr const char* sparkleSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="59" height="53">
<g fill="#FFFFFF">
<path d="M22 8 Q24 24 38 26 Q24 28 22 44 Q20 28 6 26 Q20 24 22 8 Z"/>
<path d="M46 2 Q47 10 54 11 Q47 12 46 20 Q45 12 38 11 Q45 10 46 2 Z"/>
<path d="M47 33 Q48 41 56 42 Q48 43 47 51 Q46 43 38 42 Q46 41 47 33 Z"/>
</g></svg>)svg";
constexpr const char* punchSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="45" height="45">
<g fill="#FFFFFF">
<rect x="1" y="15" width="5" height="15" rx="2.5"/><rect x="10.5" y="9" width="5" height="27" rx="2.5"/>
<rect x="20" y="2" width="5" height="41" rx="2.5"/><rect x="29.5" y="9" width="5" height="27" rx="2.5"/>
<rect x="39" y="15" width="5" height="15" rx="2.5"/>
</g></svg>)svg";

} // namespace zarnex_dsp

// --- the knob -----------------------------------------------------------------

ZarnexDSPPanel::Rotary::Rotary(juce::String n, std::unique_ptr<juce::Drawable> i, juce::Font f, int inset,
                               juce::Point<int> offset)
    : juce::Slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      name(std::move(n)),
      icon(std::move(i)),
      font(std::move(f)),
      iconInset(inset),
      iconOffset(offset)
{
    setRange(0.0, 100.0, 1.0);
}

ZarnexDSPPanel::Rotary::~Rotary() = default;

// The round part fills the top s pixels, s being the smaller side, and the caption takes what is
// left below. At the 68 by 92 that resized gives, s is 68 and the caption gets 24. The max calls
// keep sizes from going negative in a tiny component.
void ZarnexDSPPanel::Rotary::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float s = std::min(w, h);
    const double v = std::clamp(getValue(), 0.0, 100.0);

    // From six o'clock clockwise; 100 closes the circle.
    if (v > 0.0)
    {
        // JUCE measures arc angles clockwise from twelve o'clock, so pi is the bottom. A value of
        // 25 sweeps from pi to 1.5 pi, ending at nine o'clock. The radius is 2 short of half the
        // width because the 4 pixel stroke spreads 2 to each side and would be clipped otherwise.
        juce::Path arc;
        const float radius = std::max(w / 2.0f - 2.0f, 0.0f);
        arc.addCentredArc(w / 2.0f, s / 2.0f, radius, radius, 0.0f, juce::MathConstants<float>::pi,
                          juce::MathConstants<float>::pi * (1.0f + 2.0f * static_cast<float>(v) / 100.0f), true);
        g.setColour(juce::Colour(arcColour));
        g.strokePath(arc, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    g.setColour(juce::Colour(0xff414141));
    g.fillEllipse(4.0f, 4.0f, std::max(w - 8.0f, 0.0f), std::max(s - 8.0f, 0.0f));
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff2d2d2d), 0.0f, 5.0f, juce::Colour(0xff424242), 0.0f, s - 5.0f, false));
    g.fillEllipse(5.0f, 5.0f, std::max(w - 10.0f, 0.0f), std::max(s - 10.0f, 0.0f));

    if (icon != nullptr)
    {
        // The square inside a circle of radius w/2 - 6.
        const float d = std::max(w / 2.0f - 6.0f, 0.0f) * std::sqrt(2.0f);
        // With w at 68, d is 28 times the root of 2, about 39.6, and an inset of 5 leaves a side
        // of about 29.6. The inset is added to the origin and taken twice from the side, so the
        // box stays centred until iconOffset moves it.
        const float side = std::max(d - 2.0f * static_cast<float>(iconInset), 0.0f);
        const juce::Rectangle<float> box((w - d) / 2.0f + static_cast<float>(iconInset + iconOffset.x),
                                         (s - d) / 2.0f + static_cast<float>(iconInset + iconOffset.y), side, side);
        icon->drawWithin(g, box, juce::RectanglePlacement::centred, 1.0f);
    }

    juce::AttributedString caption;
    caption.setJustification(juce::Justification::centred);
    caption.setWordWrap(juce::AttributedString::byWord);
    caption.append(name.substring(0, 1), ZarnexBasePanel::BoldOf(font, 19.0f), juce::Colours::white);
    caption.append(name.substring(1), font.withHeight(19.0f), juce::Colours::white);
    caption.draw(g, { 0.0f, s, w, std::max(h - s, 0.0f) });
}

// --- the panel ----------------------------------------------------------------

ZarnexDSPPanel::ZarnexDSPPanel()
{
    using namespace zarnex_dsp;
    info.macroGroup = 1;
    const auto font = GetLumaraFont(1.0f);
    depthRotary = std::make_unique<Rotary>("Depth", createDrawableFromSvg(depthSvg), font, 0, juce::Point<int>(0, -5));
    sparkleRotary = std::make_unique<Rotary>("Sparkle", createDrawableFromSvg(sparkleSvg), font, 5, juce::Point<int>());
    punchRotary = std::make_unique<Rotary>("Punch", createDrawableFromSvg(punchSvg), font, 5, juce::Point<int>());
    for (auto* r : { depthRotary.get(), sparkleRotary.get(), punchRotary.get() })
    {
        r->setRange(0.0, 100.0, 1.0);
        addAndMakeVisible(*r);
    }
    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
}

// The links are declared after the knobs, the record and `shown`, so they are destroyed first and
// no handler can run on a knob that is gone.
ZarnexDSPPanel::~ZarnexDSPPanel() = default;

void ZarnexDSPPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    processingLink.disconnect();
    depthLink.disconnect();
    sparkleLink.disconnect();
    punchLink.disconnect();
    if (!isShown)
        return;
    const auto follow = [](Rotary& r) {
        return [&r](unsigned char v) { r.setValue(static_cast<double>(v), juce::sendNotificationAsync); };
    };
    // The signals report only later changes, so after linking, each handler is called once by hand
    // with the present value. Without that, the knobs would keep whatever they held when last
    // hidden.
    processingLink = info.processing.changed.connect([this](bool on) { OnProcessingChanged(on); });
    depthLink = info.depth.changed.connect(follow(*depthRotary));
    sparkleLink = info.sparkle.changed.connect(follow(*sparkleRotary));
    punchLink = info.punch.changed.connect(follow(*punchRotary));
    OnProcessingChanged(info.processing.get());
    follow (*depthRotary)(info.depth.get());
    follow (*sparkleRotary)(info.sparkle.get());
    follow (*punchRotary)(info.punch.get());
}

// Switching processing off blocks edits and dims the knobs, but their links stay, so they still
// move with the record.
void ZarnexDSPPanel::OnProcessingChanged(bool on)
{
    for (auto* r : { depthRotary.get(), sparkleRotary.get(), punchRotary.get() })
    {
        r->setEnabled(on);
        r->setAlpha(on ? 1.0f : 0.5f);
    }
}

void ZarnexDSPPanel::StoreValues()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A hidden panel's knobs may be out of date, and storing them would overwrite newer values in
    // the record.
    if (!shown.get())
        return;
    // The knob holds 0..100; truncated as the record's whole numbers.
    const auto whole = [](const Rotary& r) {
        const double v = r.getValue();
        // NaN is caught first because clamp would let it through and its conversion to an integer
        // is undefined. The clamp keeps the result within an unsigned char.
        return static_cast<unsigned char>(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 100.0));
    };
    info.depth.set(whole(*depthRotary));
    info.sparkle.set(whole(*sparkleRotary));
    info.punch.set(whole(*punchRotary));
}

void ZarnexDSPPanel::resized()
{
    const int w = getWidth();
    const int h = std::min(92, getHeight());
    for (auto [r, x] : { std::pair { depthRotary.get(), 0 }, std::pair { sparkleRotary.get(), 141 },
                         std::pair { punchRotary.get(), 282 } })
    {
        // Knobs start at 0, 141 and 282, so all three fit whole from a width of 350. At 300 Punch
        // keeps 18 pixels; at 200 it starts at 200 with no width.
        const int at = std::min(x, w);
        r->setBounds(at, 0, std::min(68, std::max(w - at, 0)), h);
    }
}
