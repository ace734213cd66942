/*
 * Binds a switch, three continuous knobs and a five-step room size knob to the reverb record of
 * the selected channel. Input is written to the record, and the OnChanged overloads bring record
 * changes back to the controls. The size knob works in steps 0 to 4 while the record holds a fifth
 * of that, so both directions convert. Tables hold the looks, sizes, angles and texts, and their
 * order has to follow the Knob and Label enums. resized builds the outline and tick paths that
 * paint fills and strokes.
 */
#include "ui/console/processing/effects/ChannelReverb.h"

#include "common/ThreadChecks.h"
#include "sync/records/MxSyncEffects.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/ReverbLookAndFeel.h"
#include "ui/console/processing/effects/EffectPanelKit.h"

#include <cmath>

namespace {

// The palette's numbers of the panel's colours: 0xFF394558 and 0xFF161D2F
// (the gradient), 0xFFEDEDED (outline and texts), 0xFFC4C4C4 (ticks),
// 0xFFAEAEAE (the thumb's rim).
constexpr unsigned reverbTop = 209, reverbBottom = 210, reverbWhite = 211, reverbTicks = 207, reverbThumbRim = 203;

constexpr float reverbPi = juce::MathConstants<float>::pi;

// look is the index into looks, and side is the knob's width and height, from which the tick
// radius is also derived. The first three knobs sweep 270 degrees; the size knob sweeps 180, from
// the left over the top to the right, so its five steps lie 45 degrees apart.
struct reverbKnobRow
{
    const char* description;
    int look, side;
    float start, end;
    double max;
};

// In Knob order: LEVEL, LOW CUT, HIGH CUT, SIZE.
constexpr std::array<reverbKnobRow, ChannelReverb::knobCount> reverbKnobRows { {
    { "Level", 1, 76, 1.25f * reverbPi, 2.75f * reverbPi, 1.0 },
    { "Low Cut", 0, 57, 1.25f * reverbPi, 2.75f * reverbPi, 1.0 },
    { "High Cut", 0, 57, 1.25f * reverbPi, 2.75f * reverbPi, 1.0 },
    { "Size Slider", 2, 102, 1.5f * reverbPi, 2.5f * reverbPi, 4.0 },
} };

struct reverbLabelRow
{
    const char* text;
    float points;
};

// In Label order.
constexpr std::array<reverbLabelRow, ChannelReverb::labelCount> reverbLabelRows { {
    { "LEVEL", 19.5f },
    { "LOW CUT", 16.0f },
    { "HIGH CUT", 16.0f },
    { " 0", 19.5f },
    { "10", 19.5f },
    { "20", 16.0f },
    { "500", 16.0f },
    { "1K", 16.0f },
    { "20K", 16.0f },
    { " I ", 19.5f },
    { " 0 ", 19.5f },
    { " S ", 19.5f },
    { " M ", 19.5f },
    { " L ", 19.5f },
    { " XL", 19.5f },
    { "XXL", 19.5f },
    { "", 19.5f },
} };

// The index is the size knob's step, so a new name or a changed order alters what each step shows.
constexpr std::array<const char*, 5> reverbRoomNames { "SMALL ROOM", "MEDIUM ROOM", "LARGE ROOM", "SMALL HALL",
                                                       "LARGE HALL" };

// The knobs' fields in Knob order.
effect_panel::BoundPanel<MxSyncEffects::Reverb<false>>::Fields reverbFields(MxSyncEffects::Reverb<false>& r)
{
    return { &r.reverbOn, { &r.reverbMix, &r.reverbLowCut, &r.reverbHighCut, &r.reverbModel } };
}

// Angles run clockwise from the top, as for JUCE's rotary sliders: 1.5 pi gives the point straight
// left of the centre, 2 pi the one straight above.
juce::Point<float> reverbOnCircle(juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle) };
}

// A line from radius r0 to r1 at angle, width wide, as a filled shape.
void reverbAddTick(juce::Path& p, juce::Point<float> centre, float r0, float r1, float angle, float width)
{
    juce::Path line;
    line.startNewSubPath(reverbOnCircle(centre, r0, angle));
    line.lineTo(reverbOnCircle(centre, r1, angle));
    // JUCE allows source and target to be the same path here. Turning each line into a shape lets
    // ticks of different widths share one path and one fill.
    juce::PathStrokeType(width).createStrokedPath(line, line);
    p.addPath(line);
}

} // namespace

juce::String ChannelReverb::RoomName(int k)
{
    // An index outside the table gives an empty string.
    return k >= 0 && k < static_cast<int>(reverbRoomNames.size()) ? TRANS(reverbRoomNames[size_t(k)]) : juce::String();
}

ChannelReverb::PowerSwitch::PowerSwitch() : juce::Button({})
{
    setOpaque(false);
    // Setting a size runs resized, so the thumb has its place before the panel is first laid out.
    setSize(25, 67);
    setDescription(effect_panel::powerDescription(false));
}

void ChannelReverb::PowerSwitch::SetOn(bool state)
{
    on = state;
    // The thumb's place depends on the state, but the size does not change here, so the layout has
    // to be run by hand.
    resized();
    repaint();
    effect_panel::describePower(*this, on);
}

void ChannelReverb::PowerSwitch::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 25 x 67 the thumb is 21 x 29 and starts at y 2 when on and at y 35 when off. The limits
    // at 0 keep a tiny switch from getting a negative size.
    thumb = { 2, on ? 2 : h / 2 + 2, std::max(w - 4, 0), std::max(h / 2 - 4, 0) };
}

void ChannelReverb::PowerSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    const auto t = thumb.toFloat();
    // Radial: from the thumb's centre outwards, reaching the rim colour at the distance of its top
    // edge.
    g.setGradientFill(juce::ColourGradient(GetUIColour(1), t.getCentreX(), t.getCentreY(), GetUIColour(reverbThumbRim),
                                           t.getCentreX(), t.getY(), true));
    g.fillRoundedRectangle(t, 8.0f);
}

ChannelReverb::ChannelReverb(SyncMultiClient& c, MxSyncTypes::CurrentChannel& current)
    : BoundPanel(c, current, reverbFields, { level, lowCut, highCut, size }), title(effect_panel::reverbTitle())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int style = 0; style < 3; ++style)
        looks[size_t(style)] = std::make_unique<ReverbLookAndFeel>(style);
    setOpaque(false);
    const auto white = GetUIColour(reverbWhite);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        effect_panel::setUpLabel(labels[i], reverbLabelRows[i].text, reverbLabelRows[i].points, white);
        labels[i].setSize(effect_panel::textSize(labels[i], 4).getWidth(),
                          effect_panel::textSize(labels[i], 4).getHeight());
        addAndMakeVisible(labels[i]);
    }
    // The room name starts empty and changes later, so its size is fixed instead of being taken
    // from the text.
    labels[roomName].setSize(160, 27);
    labels[roomName].setAccessible(true);
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        const auto& row = reverbKnobRows[k];
        auto& knob = knobs[k];
        effect_panel::setUpKnob(knob, row.start, row.end, *this);
        // Only the size knob has a maximum other than 1.0; it gets whole steps from 0 to 4, and
        // the others keep the range from setUpKnob.
        if (row.max != 1.0)
            knob.setRange(0.0, row.max, 1.0);
        knob.setLookAndFeel(looks[size_t(row.look)].get());
        knob.setAccessible(true);
        knob.setSize(row.side, row.side);
        knob.setDescription(TRANS(row.description));
        addAndMakeVisible(knob);
    }
    powerSwitch.addListener(this);
    addAndMakeVisible(powerSwitch);
    // Stays last: binding brings the record's values to controls that must be ready by then.
    FollowSelection();
}

ChannelReverb::~ChannelReverb()
{
    // A JUCE component does not own its look, so the pointers are cleared before the members are
    // destroyed.
    for (auto& knob : knobs)
        knob.setLookAndFeel(nullptr);
}

void ChannelReverb::OnChanged(SyncPropertyBase<bool>&)
{
    if (Record() != nullptr)
        powerSwitch.SetOn(Record()->reverbOn.Get());
}

void ChannelReverb::OnChanged(SyncPropertyBase<float>& property)
{
    // The next test reads a field through the record, so a null one has to leave first.
    if (Record() == nullptr)
        return;
    if (&property == &Record()->reverbModel)
    {
        // The model as a step; a stored value off the steps (or 1.0) turns
        // the knob to the nearest step and keeps the name shown.
        const float e = property.Get() * 5.0f;
        // A stored 0.6 becomes step 3, and the name below is then SMALL HALL.
        const double shown = 5.0 * effect_panel::knobValue(property.Get(), property.getDefaultValue());
        auto& knob = knobs[size];
        if (knob.getValue() != shown)
            knob.setValue(shown, juce::sendNotificationAsync);
        for (int k = 0; k < MxSyncEffects::Reverb<false>::roomModels; ++k)
            if (e == static_cast<float>(k))
                labels[roomName].setText(RoomName(k), juce::dontSendNotification);
        labels[roomName].repaint();
        return;
    }
    // size is the last knob and was dealt with above, so only the three before it are searched.
    for (int k = 0; k < size; ++k)
    {
        if (FieldOf(k) != &property)
            continue;
        auto& knob = knobs[size_t(k)];
        const double v = effect_panel::knobValue(property.Get(), property.getDefaultValue());
        if (knob.getValue() != v)
            knob.setValue(v, juce::sendNotificationAsync);
        return;
    }
}

void ChannelReverb::sliderValueChanged(juce::Slider* s)
{
    for (int k = 0; k < knobCount; ++k)
    {
        if (s != &knobs[size_t(k)])
            continue;
        // The reverse of the conversion in OnChanged: step 3 is stored as 3 / 5 = 0.6.
        if (auto* field = FieldOf(k))
            effect_panel::store(*field, static_cast<float>(k == size ? s->getValue() / 5.0 : s->getValue()));
        return;
    }
}

void ChannelReverb::buttonClicked(juce::Button* b)
{
    // Only the record is toggled; the thumb moves when the change comes back through OnChanged.
    if (b == &powerSwitch && Record() != nullptr)
        Record()->reverbOn.Toggle();
}

void ChannelReverb::resized()
{
    const int w = getWidth(), h = getHeight();
    panelArea = { 16, 15, std::max(w - 32, 0), std::max(h - 30, 0) };
    outline.clear();
    // Inset by 3 from panelArea, half of the 6 wide stroke used in paint, so the stroke's outer
    // edge falls on panelArea's edge.
    outline.addRoundedRectangle(19.0f, 18.0f, float(std::max(w - 38, 0)), float(std::max(h - 36, 0)), 8.0f);
    titleArea = { panelArea.getCentreX() - 42, 12, 84, 13 };

    const int cy = h / 2;
    // The row is placed outwards from the panel's middle at fixed distances. At width 800 the
    // centres are 90 for the switch, then 210, 344, 456 and 630 for the knobs; a narrower panel
    // does not pull them closer.
    const int lowX = w / 2 - 56, highX = w / 2 + 56;
    const int levelX = lowX - 134, switchX = levelX - 120, sizeX = highX + 174;
    const std::array<int, knobCount> xs { levelX, lowX, highX, sizeX };
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k].setBounds(
            juce::Rectangle<int>(reverbKnobRows[k].side, reverbKnobRows[k].side).withCentre({ xs[k], cy }));
    powerSwitch.setBounds(juce::Rectangle<int>(25, 67).withCentre({ switchX, cy }));

    auto place = [this](Label l, int x, int y) { labels[l].setTopLeftPosition(x, y); };
    const auto sw = powerSwitch.getBounds();
    place(switchOn, sw.getCentreX() - labels[switchOn].getWidth() / 2, sw.getY() - 4 - labels[switchOn].getHeight());
    place(switchOff, sw.getCentreX() - labels[switchOff].getWidth() / 2, sw.getBottom() + 4);
    // Rows are in Knob order, because k picks both the knob and its three labels.
    const std::array<std::array<Label, 3>, 3> marks { { { levelName, levelMin, levelMax },
                                                        { lowCutName, lowCutMin, lowCutMax },
                                                        { highCutName, highCutMin, highCutMax } } };
    for (size_t k = 0; k < marks.size(); ++k)
    {
        const auto sq = knobs[k].getBounds();
        const auto [name, lo, hi] = marks[k];
        place(name, sq.getCentreX() - labels[name].getWidth() / 2, sq.getY() - 5 - labels[name].getHeight());
        // The marks flank the knob's lower corners, where the arc begins and ends.
        place(lo, sq.getX() - labels[lo].getWidth(), sq.getBottom() - labels[lo].getHeight() / 2);
        place(hi, sq.getRight(), sq.getBottom() - labels[hi].getHeight() / 2);
    }

    const auto sizeCentre = knobs[size].getBounds().toFloat().getCentre();
    for (int step = 0; step < 5; ++step)
    {
        auto& mark = labels[size_t(sizeMarks + step)];
        const float angle = reverbKnobRows[size].start + float(step) * 0.25f * reverbPi;
        // Half of the mark's longer side is added, so a wide text such as XXL is pushed out
        // further and stays clear of the ticks, which end at 69.75.
        const float r = 69.0f + float(std::max(mark.getWidth(), mark.getHeight())) / 2.0f + 3.0f;
        const auto at = reverbOnCircle(sizeCentre, r, angle);
        mark.setCentrePosition(juce::roundToInt(at.x), juce::roundToInt(at.y));
    }
    // Kept as a member because paint fills this box behind the label.
    roomNameArea = juce::Rectangle<int>(160, 27).withCentre({ sizeX, 0 }).withY(knobs[size].getBottom() + 10);
    labels[roomName].setBounds(roomNameArea);

    ticks.clear();
    for (size_t k = 0; k < size_t(size); ++k)
    {
        const auto c = knobs[k].getBounds().toFloat().getCentre();
        const float r = float(reverbKnobRows[k].side) / 2.0f;
        // One tick at each end of the arc, starting on the knob's edge and 12 long.
        for (float angle : { reverbKnobRows[k].start, reverbKnobRows[k].end })
            reverbAddTick(ticks, c, r, r + 12.0f, angle, 1.0f);
    }
    // These start at 51, half of the size knob's 102, and use the same angles as the marks above,
    // so each tick points at its text.
    for (int step = 0; step < 5; ++step)
        reverbAddTick(ticks, sizeCentre, 51.0f, 51.0f + 18.75f,
                      reverbKnobRows[size].start + float(step) * 0.25f * reverbPi, 2.25f);
}

void ChannelReverb::paint(juce::Graphics& g)
{
    const auto h = float(getHeight());
    const juce::ColourGradient gradient(GetUIColour(reverbTop), 0.0f, 0.0f, GetUIColour(reverbBottom), 0.0f, h, false);
    g.setGradientFill(gradient);
    g.fillAll();
    g.setColour(GetUIColour(reverbWhite));
    g.strokePath(outline, juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Covers the piece of outline behind the title with the same gradient, so the frame seems to
    // break there. It has to come after the stroke and before the title.
    g.setGradientFill(gradient);
    g.fillRect(titleArea.expanded(10, 0));
    if (title != nullptr)
        title->drawWithin(g, titleArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(GetUIColour(reverbTicks));
    g.fillPath(ticks);
    g.setColour(GetUIColour(0));
    // The label is a child and is drawn after this, so its text lies on top of the box.
    g.fillRoundedRectangle(roomNameArea.toFloat(), 3.5f);
}
