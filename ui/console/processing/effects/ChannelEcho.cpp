/*
 * Binds a switch and five knobs to the echo record of the selected channel and draws the panel
 * around them. User input goes to the record: a turned knob stores its value, a click toggles the
 * on flag. Changes of the record arrive in the two OnChanged overloads, which move the knob or the
 * lever. Record() and FieldOf() can give null, and input is then dropped. All geometry and
 * gradients are worked out in resized, so paint only draws what is stored.
 */
#include "ui/console/processing/effects/ChannelEcho.h"

#include "common/ThreadChecks.h"
#include "sync/records/MxSyncEffects.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/EchoLookAndFeel.h"
#include "ui/console/kit/looks/ReverbLookAndFeel.h"
#include "ui/console/processing/effects/EffectPanelKit.h"

#include <cmath>

namespace {

// JUCE measures rotary angles clockwise from the top, so the arc runs from 225 degrees, lower
// left, over the top to 495, lower right: a sweep of 270 degrees. The dots in resized use the same
// two angles.
constexpr float echoArcStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float echoArcEnd = 2.75f * juce::MathConstants<float>::pi;

// The name is the text drawn under the knob and the description is set on the slider; only the
// description goes through TRANS.
struct echoKnobRow
{
    const char* name;
    const char* description;
};

// In Knob order.
constexpr std::array<echoKnobRow, ChannelEcho::knobCount> echoKnobRows { {
    { "LEVEL", "Level" },
    { "DELAY", "Delay" },
    { "DECAY", "Decay" },
    { "LOW CUT", "Low Cut" },
    { "HIGH CUT", "High Cut" },
} };

constexpr std::array<const char*, 4> echoRangeTexts { "20Hz", "500Hz", "1kHz", "20kHz" };

// The knobs' fields in Knob order.
effect_panel::BoundPanel<MxSyncEffects::Echo<false>>::Fields echoFields(MxSyncEffects::Echo<false>& r)
{
    return { &r.echoOn, { &r.echoMix, &r.echoDelay, &r.echoDecay, &r.echoLowCut, &r.echoHighCut } };
}

} // namespace

ChannelEcho::PowerSwitch::PowerSwitch()
    : juce::Button({}), lever(effect_panel::leverPicture(false)), nut(effect_panel::nutPicture())
{
    const auto yellow = GetUIColour(248);
    effect_panel::setUpLabel(onLabel, "ON", 15.0f, yellow);
    effect_panel::setUpLabel(offLabel, "OFF", 15.0f, yellow);
    for (auto* l : { &onLabel, &offLabel })
    {
        // Clicks on the texts fall through to the button beneath them.
        l->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*l);
    }
    setOpaque(false);
    setDescription(effect_panel::powerDescription(false));
}

ChannelEcho::PowerSwitch::~PowerSwitch() = default;

// Shows a state without touching the record. The picture depends on the state, so it is fetched
// again before the repaint.
void ChannelEcho::PowerSwitch::SetOn(bool state)
{
    on = state;
    lever = effect_panel::leverPicture(on);
    repaint();
    effect_panel::describePower(*this, on);
}

void ChannelEcho::PowerSwitch::resized()
{
    auto r = getLocalBounds();
    onLabel.setBounds(r.removeFromTop(std::min(r.getHeight(), 12)));
    offLabel.setBounds(r.removeFromBottom(std::min(r.getHeight(), 12)));
    middleArea = r;
    // At the panel's 40 x 105 the texts take 12 each and leave a middle of 81 from y 12. half is
    // 40 - 5 = 35, so the lever sits at 17 to 52 when on and at 52 to 87 when off.
    const int half = std::max(middleArea.getHeight() / 2 - 5, 0);
    onArea = { middleArea.getX(), middleArea.getY() + 5, middleArea.getWidth(), half };
    offArea = { middleArea.getX(), middleArea.getCentreY(), middleArea.getWidth(), half };
}

void ChannelEcho::PowerSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    // Pictures are shrunk to fit but never enlarged, and one that is null is skipped.
    const auto place = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    if (nut != nullptr)
        nut->drawWithin(g, middleArea.toFloat(), place, 1.0f);
    if (lever != nullptr)
        lever->drawWithin(g, (on ? onArea : offArea).toFloat(), place, 1.0f);
}

ChannelEcho::ChannelEcho(SyncMultiClient& c, MxSyncTypes::CurrentChannel& current)
    // Refreshed as echoMix, echoLowCut, echoHighCut, echoDelay, echoDecay.
    : BoundPanel(c, current, echoFields, { level, lowCut, highCut, delay, decay }),
      title(effect_panel::echoTitle()),
      echoLook(std::make_unique<EchoLookAndFeel>()),
      smallLook(std::make_unique<ReverbLookAndFeel>(0))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    powerSwitch.addListener(this);
    addAndMakeVisible(powerSwitch);
    for (int k = 0; k < knobCount; ++k)
    {
        auto& knob = knobs[size_t(k)];
        effect_panel::setUpKnob(knob, echoArcStart, echoArcEnd, *this);
        // The cast gives both branches of the choice one type. The two cut knobs share a single
        // look.
        knob.setLookAndFeel(k == lowCut || k == highCut ? static_cast<juce::LookAndFeel*>(smallLook.get())
                                                        : echoLook.get());
        knob.setDescription(TRANS(echoKnobRows[size_t(k)].description));
        addAndMakeVisible(knob);
    }
    const auto yellow = GetUIColour(248);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // The first five labels name the knobs; the rest are range marks, so label 5 takes
        // echoRangeTexts[0].
        const bool name = i < echoKnobRows.size();
        effect_panel::setUpLabel(labels[i], name ? echoKnobRows[i].name : echoRangeTexts[i - echoKnobRows.size()],
                                 name ? 18.0f : 11.75f, yellow);
        addAndMakeVisible(labels[i]);
    }
    // Stays last: binding shows the record's values on the switch and the knobs, which must be set
    // up by then.
    FollowSelection();
}

ChannelEcho::~ChannelEcho()
{
    // The looks are declared after the knobs and are destroyed before them, and a JUCE component
    // does not own its look, so the pointers are cleared first.
    for (auto& knob : knobs)
        knob.setLookAndFeel(nullptr);
}

// The argument is not needed, as echoOn is the one bool field this panel binds.
void ChannelEcho::OnChanged(SyncPropertyBase<bool>&)
{
    if (Record() != nullptr)
        powerSwitch.SetOn(Record()->echoOn.Get());
}

void ChannelEcho::OnChanged(SyncPropertyBase<float>& property)
{
    for (int k = 0; k < knobCount; ++k)
    {
        // Fields are told apart by address, not by value. With no field bound, FieldOf gives null
        // and nothing matches.
        if (FieldOf(k) != &property)
            continue;
        auto& knob = knobs[size_t(k)];
        const double v = effect_panel::knobValue(property.Get(), property.getDefaultValue());
        // The asynchronous notification makes sliderValueChanged run later from the message queue,
        // not inside this callback.
        if (knob.getValue() != v)
            knob.setValue(v, juce::sendNotificationAsync);
        return;
    }
}

void ChannelEcho::sliderValueChanged(juce::Slider* s)
{
    for (int k = 0; k < knobCount; ++k)
        if (s == &knobs[size_t(k)])
            if (auto* field = FieldOf(k))
                effect_panel::store(*field, static_cast<float>(s->getValue()));
}

// The lever is not moved here; it follows when the changed flag reaches OnChanged.
void ChannelEcho::buttonClicked(juce::Button* b)
{
    if (b == &powerSwitch && Record() != nullptr)
        Record()->echoOn.Toggle();
}

void ChannelEcho::resized()
{
    const int w = getWidth(), h = getHeight();
    auto area = getLocalBounds();
    headerArea = area.removeFromTop(std::min(h, 55));
    bodyArea = area;
    titleArea = juce::Rectangle<int>(223, 30).withCentre(headerArea.getCentre());
    const int cy = bodyArea.getCentreY();

    // Columns are cut from both sides and the cut knobs share what is left. At width 779, level
    // takes 138 to 255, decay 662 to 779 and delay 515 to 632; 275 to 475 remains, so the small
    // knobs centre on 325 and 425. The gaps must be removed in this order, as each cut starts
    // where the last one ended.
    auto rest = bodyArea;
    const auto column = rest.removeFromLeft(std::min(w, 138));
    powerSwitch.setBounds(juce::Rectangle<int>(40, 105).withCentre({ column.getCentreX(), cy }));
    auto big = [cy](juce::Rectangle<int> r) { return r.withHeight(117).withCentre({ r.getCentreX(), cy }); };
    const auto levelArea = big(rest.removeFromLeft(117));
    rest.removeFromLeft(20);
    const auto decayArea = big(rest.removeFromRight(117));
    rest.removeFromRight(30);
    const auto delayArea = big(rest.removeFromRight(117));
    rest.removeFromRight(40);
    const auto leftHalf = rest.removeFromLeft(rest.getWidth() / 2);
    auto small = [cy](juce::Rectangle<int> half) {
        // Sits above the middle line, from cy - 56 to cy + 1, which leaves room below for the
        // range marks.
        return juce::Rectangle<int>(half.getCentreX() - 28, cy - 56, 57, 57);
    };
    knobs[level].setBounds(levelArea);
    knobs[delay].setBounds(delayArea);
    knobs[decay].setBounds(decayArea);
    knobs[lowCut].setBounds(small(leftHalf));
    knobs[highCut].setBounds(small(rest));

    // One line for all five names, whatever the size of the knob above.
    const int nameTop = cy + 58;
    for (int k = 0; k < knobCount; ++k)
    {
        auto size = effect_panel::textSize(labels[size_t(k)], 2);
        labels[size_t(k)].setBounds(
            size.withPosition(knobs[size_t(k)].getBounds().getCentreX() - size.getWidth() / 2, nameTop));
    }

    // A dot at each end of the small knobs' arcs, the range marks below them.
    for (int i = 0; i < 4; ++i)
    {
        const auto centre = knobs[size_t(i < 2 ? lowCut : highCut)].getBounds().toFloat().getCentre();
        const float angle = i % 2 == 0 ? echoArcStart : echoArcEnd;
        const float radius = 57.0f / 2.0f + 4.0f;
        // y grows downwards, hence the minus before the cosine. The radius is 28.5 + 4 = 32.5, so
        // at 225 degrees the dot lies about 23 left of the knob's centre and 23 below it.
        const juce::Point<float> at(centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle));
        dots[size_t(i)] = juce::Rectangle<float>(5.0f, 5.0f).withCentre(at);
        auto& mark = labels[echoKnobRows.size() + size_t(i)];
        auto size = effect_panel::textSize(mark, 2);
        mark.setBounds(size.withPosition(juce::roundToInt(at.x) - size.getWidth() / 2, juce::roundToInt(at.y) + 5));
    }

    const float mid = float(w) / 2.0f;
    // The gradient starts above the 55 high header and ends below it, so its end colours are not
    // reached inside. Both gradients are replaced whole at each layout; the stops added below
    // therefore do not pile up.
    headerGradient = juce::ColourGradient(juce::Colour(0xFFC4C4C4), mid - 3.0f, -22.0f, juce::Colour(0xFFBFBFBF),
                                          mid + 3.0f, 83.0f, false);
    for (const auto& [at, argb] : std::initializer_list<std::pair<double, juce::uint32>> {
             { 0.157143, 0xFF868686 },
             { 0.285714, 0xFF9E9E9E },
             { 0.378571, 0xFF9A9A9A },
             { 0.564286, 0xFF787878 },
             { 0.671429, 0xFF868686 },
             { 0.814286, 0xFFAAAAAA },
         })
        headerGradient.addColour(at, juce::Colour(argb));
    bodyGradient = juce::ColourGradient(GetUIColour(245), 0.0f, float(bodyArea.getY()), GetUIColour(247), 0.0f,
                                        float(bodyArea.getBottom()), false);
    bodyGradient.addColour(0.56, GetUIColour(246));
}

void ChannelEcho::paint(juce::Graphics& g)
{
    g.setGradientFill(headerGradient);
    g.fillRect(headerArea);
    g.setGradientFill(bodyGradient);
    g.fillRect(bodyArea);
    if (title != nullptr)
        title->drawWithin(g, titleArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(GetUIColour(248));
    for (const auto& d : dots)
        g.fillEllipse(d);
}
