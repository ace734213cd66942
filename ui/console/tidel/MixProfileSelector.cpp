/*
 * Draws the coloured mix buttons and the table of what a mix carries, and keeps both in step with
 * the console's stored preset number. A click in the selector only writes that number; the
 * highlight is moved by OnChanged, so a change made elsewhere shows the same way as a local one.
 * The table never writes: its OnChanged turns the number into ten flags, and paint turns the flags
 * into ticks or muted speakers. Both constructors subscribe and then call OnChanged once for the
 * starting state, and both destructors unsubscribe. The table's paint relies on the cells laid out
 * by resized.
 */
#include "ui/console/tidel/MixProfileSelector.h"

#include "common/ThreadChecks.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/console/tidel/TidelIcons.h"

namespace {

struct PresetRow
{
    int preset;
    const char* name;
    juce::uint32 colour;
};
// Rows are found by their preset field, not by position, since Custom is -1 and cannot be an array
// index. Colours are 0xAARRGGBB, so the leading FF makes them opaque.
constexpr PresetRow presetRows[] = {
    { -1, "Custom", 0xFF34C700 },    { 0, "Streaming", 0xFF9146FF }, { 1, "Presentation", 0xFFEBAB07 },
    { 2, "Video Call", 0xFF2D8CFF }, { 3, "Gaming", 0xFFE40000 },
};

const PresetRow* rowOf(int preset)
{
    for (const auto& r : presetRows)
        if (r.preset == preset)
            return &r;
    // An unknown number gives null, which presetName and presetColour test before reading the row.
    return nullptr;
}

// Icon sizes: stream, headphones, microphone, sound bars, HDMI, USB 1, USB 2;
// and the cell each sits in (row, column).
constexpr std::array<std::pair<int, int>, 7> iconSizes {
    { { 18, 14 }, { 16, 15 }, { 16, 23 }, { 23, 21 }, { 25, 10 }, { 16, 21 }, { 16, 21 } }
};
// Counted from 0 in a grid of three rows by six columns, in the same order as iconSizes. Row 0
// heads the inputs and column 0 the two outputs, so cell (0, 0) has no icon.
constexpr std::array<std::pair<int, int>, 7> iconCells {
    { { 1, 0 }, { 2, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 } }
};

// The index must be 0 to 6, because iconSizes is read with it unchecked.
std::unique_ptr<juce::Drawable> tableIcon(int i)
{
    const auto [w, h] = iconSizes[static_cast<std::size_t>(i)];
    const float fw = float(w), fh = float(h);
    juce::Path p;
    juce::Colour colour = juce::Colours::white;
    switch (i)
    {
        case 0: // broadcast
            p.addEllipse(fw / 2 - 2, fh / 2 - 2, 4, 4);
            // JUCE measures arc angles in radians clockwise from twelve o'clock, so -2.3 to -0.8
            // is the left wave and 0.8 to 2.3 the right one. The final true starts a new sub-path;
            // without it a line would join the arc to the shape before it.
            p.addCentredArc(fw / 2, fh / 2, fw / 2 - 2, fh / 2 - 1, 0, -2.3f, -0.8f, true);
            p.addCentredArc(fw / 2, fh / 2, fw / 2 - 2, fh / 2 - 1, 0, 0.8f, 2.3f, true);
            break;
        case 1: // headphones
            p.addCentredArc(fw / 2, fh / 2 + 1, fw / 2 - 2, fh / 2 - 2, 0, -1.6f, 1.6f, true);
            p.addRectangle(1, fh / 2, 3, fh / 2 - 1);
            p.addRectangle(fw - 4, fh / 2, 3, fh / 2 - 1);
            break;
        case 2: // microphone, black in its artwork
            p.addRoundedRectangle(fw / 2 - 4, 1, 8, fh * 0.6f, 4);
            p.startNewSubPath(fw / 2, fh * 0.75f);
            p.lineTo(fw / 2, fh - 1);
            colour = juce::Colours::black;
            break;
        case 3: // sound bars, black in its artwork
            // The bars are 5, 9, 13 and 17 high and start at x 2, 7.5, 13 and 18.5. Taking the
            // height off fh - 2 stands them on one line, at y 19 in this 21 high icon.
            for (int k = 0; k < 4; ++k)
                p.addRectangle(2 + float(k) * 5.5f, fh - 2 - float(5 + 4 * k), 3, float(5 + 4 * k));
            colour = juce::Colours::black;
            break;
        case 4: // HDMI
            p.addRoundedRectangle(1, 1, fw - 2, fh - 2, 2);
            break;
        default: // USB 1, USB 2
            p.startNewSubPath(fw / 2, 1);
            p.lineTo(fw / 2, fh - 5);
            p.addEllipse(fw / 2 - 2.5f, fh - 5, 5, 4);
            p.startNewSubPath(fw / 2, fh * 0.45f);
            // The side branch is what tells the two apart: USB 1 (i is 5) bends left to x 3, USB 2
            // bends right to x 13 of 16.
            p.lineTo(i == 5 ? 3.0f : fw - 3, fh * 0.3f);
            break;
    }
    auto d = tidel_icons::linePicture(w, h, p, colour, 1.5f);
    // Recoloured to match the white grid and the other white icons.
    if (i == 2 || i == 3)
        d->replaceColour(juce::Colours::black, juce::Colours::white);
    return d;
}

std::unique_ptr<juce::Drawable> tick()
{
    juce::Path p;
    p.startNewSubPath(2, 7);
    p.lineTo(6.5f, 11);
    p.lineTo(15, 2);
    return tidel_icons::linePicture(17, 13, p, juce::Colour(0xFF05FF00), 2.0f);
}

std::unique_ptr<juce::Drawable> mutedSpeaker()
{
    juce::Path p;
    p.addRectangle(1, 6, 4, 5);
    p.addTriangle(5, 6, 10, 1, 10, 16);
    p.startNewSubPath(13, 5);
    p.lineTo(20, 12);
    p.startNewSubPath(20, 5);
    p.lineTo(13, 12);
    return tidel_icons::linePicture(21, 17, p, juce::Colour(0xFFFF0000), 1.5f);
}

// Shrinks the mark to the cell before centring it, so a small table never draws a mark over its
// neighbours: a 21 x 17 mark in a cell 15 wide and 30 high becomes 15 x 17.
juce::Rectangle<float> centredIn(juce::Rectangle<float> cell, float w, float h)
{
    w = std::max(std::min(w, cell.getWidth()), 0.0f);
    h = std::max(std::min(h, cell.getHeight()), 0.0f);
    return juce::Rectangle<float>(w, h).withCentre(cell.getCentre());
}

} // namespace

namespace TidelMix {

juce::String presetName(int preset)
{
    const auto* r = rowOf(preset);
    return r != nullptr ? juce::String(r->name) : juce::String();
}

juce::Colour presetColour(int preset)
{
    const auto* r = rowOf(preset);
    // The fallback has zero alpha, so a button filled with it shows no background.
    return juce::Colour(r != nullptr ? r->colour : 0x00000000u);
}

} // namespace TidelMix

MixProfileButton::MixProfileButton(int preset) : juce::Button({}), colour(TidelMix::presetColour(preset))
{
    setOpaque(false);
    const auto name = TidelMix::presetName(preset);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(14.0f));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType(juce::Justification::centred);
    label.setText(juce::translate(name), juce::dontSendNotification);
    label.setEditable(false);
    label.setAccessible(false);
    // The label covers the whole button, so it has to let clicks through, or they would stop there
    // and onClick would not run.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    setDescription(juce::translate(name) + " " + juce::translate("Mix Profile"));
    // The connection is a member declared after selected, so it is destroyed first and the
    // lambda's this is never used by a signal that outlives it.
    repaints = selected.changed.connect([this](bool) { repaint(); });
}

void MixProfileButton::resized()
{
    label.setBounds(getLocalBounds());
}

void MixProfileButton::paintButton(juce::Graphics& g, bool, bool)
{
    // The 2 pixel inset leaves room for the selection ring, which is stroked on this edge and
    // reaches 1 pixel outside it. The lower bound of 0 covers a button narrower than 4 pixels.
    const juce::Rectangle<float> r(2.0f, 2.0f, float(std::max(getWidth() - 4, 0)), float(std::max(getHeight() - 4, 0)));
    g.setColour(colour);
    g.fillRoundedRectangle(r, 8.0f);
    if (selected.get())
    {
        g.setColour(juce::Colours::white);
        g.drawRoundedRectangle(r, 8.0f, 2.0f);
    }
}

MixProfileSelector::MixProfileSelector(SyncMultiClient& client)
    : activePreset(client, { SyncIds::AUDIO }, SyncIds::activeTidelMixPreset, 0)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int k = 0; k < 4; ++k)
        presetButtons[static_cast<std::size_t>(k)] = std::make_unique<MixProfileButton>(k);
    customButton = std::make_unique<MixProfileButton>(TidelMix::customPreset);
    setOpaque(false);
    // Writes only on a real change, so clicking the button that is already active sends nothing.
    // Capturing this is sound because the buttons that hold the lambda belong to the selector.
    const auto choose = [this](int k) {
        if (activePreset.Get() != k)
            activePreset.Set(k);
    };
    for (int k = 0; k < 4; ++k)
        presetButtons[static_cast<std::size_t>(k)]->onClick = [choose, k] { choose(k); };
    customButton->onClick = [choose] { choose(TidelMix::customPreset); };
    for (auto& b : presetButtons)
        addAndMakeVisible(*b);
    addAndMakeVisible(*customButton);
    activePreset.AddListener(this);
    // The listener only hears later changes, so this call sets the highlight for the value held
    // now.
    OnChanged(activePreset);
}

MixProfileSelector::~MixProfileSelector()
{
    activePreset.RemoveListener(this);
}

void MixProfileSelector::OnChanged(SyncPropertyBase<int>& p)
{
    if (&p != &activePreset)
        return;
    const int v = activePreset.Get();
    // Every button is set on each change, so at most one stays highlighted. A number that matches
    // no button clears all five.
    for (int i = 0; i < 4; ++i)
        presetButtons[static_cast<std::size_t>(i)]->selected.set(v == i);
    customButton->selected.set(v == TidelMix::customPreset);
}

void MixProfileSelector::resized()
{
    // Space is handed out from the left, up to 159 per button with gaps of 10, so the full row
    // needs 835. When it is narrower the last buttons suffer first: at 400 the first two get 159,
    // the third gets 62 and the other two get no width.
    int x = 0, rest = getWidth();
    const auto place = [&](juce::Component& b, bool gapBefore) {
        if (gapBefore)
        {
            const int gap = std::min(rest, 10);
            x += gap;
            rest -= gap;
        }
        const int w = std::min(rest, 159);
        b.setBounds(x, 0, w, getHeight());
        x += w;
        rest -= w;
    };
    for (std::size_t i = 0; i < presetButtons.size(); ++i)
        place(*presetButtons[i], i > 0);
    place(*customButton, true);
}

MixProfileTable::MixProfileTable(SyncMultiClient& client)
    : activePreset(client, { SyncIds::AUDIO }, SyncIds::activeTidelMixPreset, 0)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < 7; ++i)
    {
        icons[static_cast<std::size_t>(i)] = tableIcon(i);
        const auto [w, h] = iconSizes[static_cast<std::size_t>(i)];
        // Only the size matters here. resized moves these areas by their centre and keeps the
        // size, so it has to be set before the first layout.
        iconAreas[static_cast<std::size_t>(i)] = { 0.0f, 0.0f, float(w), float(h) };
    }
    onMark = tick();
    offMark = mutedSpeaker();
    setOpaque(false);
    activePreset.AddListener(this);
    OnChanged(activePreset);
}

MixProfileTable::~MixProfileTable()
{
    activePreset.RemoveListener(this);
}

void MixProfileTable::OnChanged(SyncPropertyBase<int>& p)
{
    if (&p != &activePreset)
        return;
    // The cases below list only what is off, so the flags left by the previous preset must be
    // cleared first. Streaming, Custom and unknown numbers keep all ten on.
    enabled.fill(true);
    switch (activePreset.Get())
    {
        case 1:
            for (int f : { 1, 6 })
                enabled[static_cast<std::size_t>(f)] = false;
            break;
        case 2:
            // With five flags per row, 2, 3 and 4 are HDMI, USB 1 and USB 2 of the stream, while 7
            // and 9 are HDMI and USB 2 of the headphones. Flag 8 stays on, so USB 1 is still heard
            // there.
            for (int f : { 2, 3, 4, 7, 9 })
                enabled[static_cast<std::size_t>(f)] = false;
            break;
        case 3:
            for (int f : { 2, 3 })
                enabled[static_cast<std::size_t>(f)] = false;
            break;
        default: break;
    }
    repaint();
}

void MixProfileTable::resized()
{
    // Whole-pixel division keeps the cells equal, and the remainder stays free at the right and
    // bottom. A width of 600 gives 596 / 6 = 99, so the cells span 594.
    const int cw = std::max(getWidth() - 4, 0) / 6;
    const int rh = std::max(getHeight() - 4, 0) / 3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            cells[static_cast<std::size_t>(6 * r + c)] = { float(2 + c * cw), float(2 + r * rh), float(cw), float(rh) };
    for (std::size_t i = 0; i < iconAreas.size(); ++i)
    {
        const auto [r, c] = iconCells[i];
        iconAreas[i] = iconAreas[i].withCentre(cells[static_cast<std::size_t>(6 * r + c)].getCentre());
    }
}

void MixProfileTable::paint(juce::Graphics& g)
{
    for (std::size_t i = 0; i < icons.size(); ++i)
        icons[i]->drawWithin(g, iconAreas[i], juce::RectanglePlacement::centred, 1.0f);

    const auto& first = cells[0];
    const auto& last = cells[17];
    const float top = first.getY(), bottom = last.getBottom(), left = first.getX(), right = last.getRight();
    juce::Path grid;
    // The outline runs from the top right of the empty corner cell clockwise to its bottom left
    // and is not closed, so that corner has no outer border.
    grid.startNewSubPath(first.getRight(), top);
    grid.lineTo(right, top);
    grid.lineTo(right, bottom);
    grid.lineTo(left, bottom);
    grid.lineTo(left, first.getBottom());
    for (int c = 0; c < 5; ++c)
        grid.addLineSegment({ cells[static_cast<std::size_t>(c)].getRight(), top,
                              cells[static_cast<std::size_t>(c)].getRight(), bottom },
                            1.0f);
    for (int r = 0; r < 2; ++r)
        grid.addLineSegment({ left, cells[static_cast<std::size_t>(6 * r)].getBottom(), right,
                              cells[static_cast<std::size_t>(6 * r)].getBottom() },
                            1.0f);
    g.setColour(juce::Colours::white);
    g.strokePath(grid, juce::PathStrokeType(1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 5; ++k)
        {
            // The + 1 on row and column skips the headings: flag 0 lands in cell 7 and flag 9 in
            // cell 17.
            const auto cell = cells[static_cast<std::size_t>(6 * (r + 1) + k + 1)];
            const bool on = enabled[static_cast<std::size_t>(5 * r + k)];
            const auto& mark = on ? onMark : offMark;
            mark->drawWithin(g, on ? centredIn(cell, 17, 13) : centredIn(cell, 21, 17),
                             juce::RectanglePlacement::centred, 1.0f);
        }
}
