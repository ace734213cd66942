/*
 * Keeps knobs, parameter properties and graphs in step for a set of processor panels. A property's
 * change goes to its rotary through the bindings table while the panel is connected; a turned knob
 * goes the other way only when StoreValues runs. Graphs listen to the properties, not to the
 * knobs, either by Feed links that last as long as the panel or by a binding's feed function.
 * Setting connected starts it all through the virtual Connect, which applies the power state first
 * and the values second. Layout splits the panel into a graph area and a control area, which
 * derived panels fill.
 */
#include "ui/lumara/processing/ZarnexBasePanel.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/processing/CurveGraphs.h"
#include "ui/processing/ParameterRotary.h"

#include <algorithm>

// Named: the library is compiled in batches.
namespace zarnex_panels {

// What is left of `room` after `from`, never negative.
int roomAfter(int room, int from)
{
    return std::max(room - from, 0);
}

} // namespace zarnex_panels

using zarnex_panels::roomAfter;

// --- the base -----------------------------------------------------------------

ZarnexBasePanel::ZarnexBasePanel(juce::Font f, Property_Base<bool>& powerFlag) : font(std::move(f)), power(powerFlag)
{
    // ZarnexGraphPanel passes its own power member here before that member is constructed, so this
    // constructor may keep the reference but must not read it or connect to it. Following power
    // waits for Connect. The call in the lambda is virtual, so a derived panel's Connect runs.
    connectedLink = connected.changed.connect([this](bool on) { Connect(on); });
}

ZarnexBasePanel::~ZarnexBasePanel() = default;

void ZarnexBasePanel::Connect(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Dropped first in both directions, so that a second Connect(true) does not leave two links,
    // and an unbound panel no longer reacts to power.
    powerConnection.disconnect();
    if (on)
    {
        powerConnection = power.changed.connect([this](bool v) { OnPowerChanged(v); });
        // The signal reports later changes only, so the present state is applied by hand. The call
        // reaches the derived override, which also sets the rotaries and the graph.
        OnPowerChanged(power.get());
    }
    setVisible(on);
}

void ZarnexBasePanel::OnPowerChanged(bool)
{
    repaint();
}

void ZarnexBasePanel::StyleControl(ParameterRotary& r)
{
    r.knobColour = juce::Colour(0xff414141);
    r.arcColour = juce::Colour(curveColour);
    r.trackColour = juce::Colour(0xff000000);
    r.nameLabel.setFont(BoldOf(font, 16.0f));
    r.valueLabel.setFont(font.withHeight(16.0f));
    r.valueLabel.setColour(juce::Label::textColourId, juce::Colour(valueTextColour));
    // The colours above are plain fields and cause no redraw by themselves.
    r.repaint();
}

juce::Font ZarnexBasePanel::BoldOf(const juce::Font& f, float height)
{
    // The style must be named exactly "Bold": a typeface offering just "SemiBold" takes the
    // fallback below.
    if (juce::Font::findAllTypefaceStyles(f.getTypefaceName()).contains("Bold"))
        return f.withHeight(height).boldened();
    return getAppFont(1, height);
}

void ZarnexBasePanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(graphBounds.toFloat(), 3.0f);
    // The graph is a child lying over this area, so the text can be seen because the derived
    // OnPowerChanged hides the graph when power goes off.
    if (!power.get())
    {
        g.setColour(juce::Colour(deactivatedColour));
        g.setFont(font.withHeight(28.0f));
        g.drawText("DEACTIVATED", graphBounds, juce::Justification::centred, true);
    }
}

void ZarnexBasePanel::resized()
{
    // A panel of 600 by 300 gets the graph at 14, 70 with 196 by 205 and the controls at 236, 75
    // with 364 by 225. At a height of 100 these shrink to 30 and 25 high; a panel smaller than the
    // offsets gives empty areas, never negative ones.
    const int w = getWidth(), h = getHeight();
    // The curve area 14 px in and 70 down (title, gap), the controls 26 px
    // right of it and 5 px lower; each cut to the room there is.
    graphBounds = { std::min(14, w), std::min(70, h), std::min(196, roomAfter(w, 14)),
                    std::min(205, roomAfter(h, 70)) };
    LayoutGraph(graphBounds);
    const int x = std::min(236, w), y = std::min(75, h);
    LayoutControls({ x, y, roomAfter(w, x), roomAfter(h, y) });
}

void ZarnexBasePanel::ConnectBindings(bool on)
{
    // Clearing disconnects the old links, so binding twice does not make a rotary follow its
    // property twice.
    rotaryLinks.clear();
    if (!on)
        return;
    for (auto& b : bindings)
    {
        // Pointer and function are copied for the lambda, so the link does not refer to an entry
        // of the bindings vector.
        auto* rotary = b.rotary;
        auto feed = b.feed;
        rotaryLinks.emplace_back(b.property->changed.connect([rotary, feed](float v) {
            rotary->value.set(v);
            if (feed)
                feed(v);
        }));
    }
    // Every value at once, also one equal to what the rotary last held.
    for (auto& b : bindings)
    {
        // This pushes property to rotary. Nothing here writes the rotary back, so binding a panel
        // cannot alter the source with what its knobs held before.
        b.rotary->value.setAlways(b.property->get());
        if (b.feed)
            b.feed(b.property->get());
    }
}

void ZarnexBasePanel::StoreBindings()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // While unbound, the rotaries may hold outdated values, and storing them would overwrite the
    // properties. While bound, a property changed from elsewhere has already handed its value to
    // the rotary, so this pass does not put the older one back.
    if (!connected.get())
        return;
    for (auto& b : bindings)
        if (b.stored)
            b.property->set(b.rotary->value.get());
}

void ZarnexBasePanel::EnableRotaries(bool on)
{
    for (auto& b : bindings)
        b.rotary->setEnabled(on);
}

void ZarnexBasePanel::LayoutGrid(juce::Rectangle<int> area,
                                 const std::vector<std::pair<juce::Component*, juce::Component*>>& rows,
                                 int firstRowTop, int firstRowHeight)
{
    // An area 373 wide holds both columns in full (163 + 47 + 163). At 364 the second still starts
    // at 210 but is cut to 154.
    const int w = area.getWidth();
    const int firstWidth = std::min(columnWidth, w);
    const int secondX = std::min(columnWidth + columnGap, w);
    const int secondWidth = std::min(columnWidth, roomAfter(w, secondX));
    int y = std::min(firstRowTop, area.getHeight());
    int height = firstRowHeight;
    for (const auto& [first, second] : rows)
    {
        // With the default heights the rows start at 0, 71 and 142. Once y reaches the bottom of
        // the area, the remaining rows get a height of 0 rather than running out of it.
        const int rowH = std::min(height, roomAfter(area.getHeight(), y));
        if (first != nullptr)
            first->setBounds(area.getX(), area.getY() + y, firstWidth, rowH);
        if (second != nullptr)
            second->setBounds(area.getX() + secondX, area.getY() + y, secondWidth, rowH);
        y = std::min(y + rowH + rowGap, area.getHeight());
        // The special height holds for the first row only.
        height = rowHeight;
    }
}

// --- a panel with one graph -------------------------------------------------------

template <typename Graph>
ZarnexGraphPanel<Graph>::ZarnexGraphPanel(juce::Font f) : ZarnexBasePanel(std::move(f), power)
{
}

template <typename Graph>
ZarnexGraphPanel<Graph>::~ZarnexGraphPanel() = default;

template <typename Graph>
void ZarnexGraphPanel<Graph>::StoreValues()
{
    StoreBindings();
}

// There is no null check on graph here or in OnPowerChanged: every derived constructor must create
// it before the panel is laid out or connected.
template <typename Graph>
void ZarnexGraphPanel<Graph>::LayoutGraph(juce::Rectangle<int> area)
{
    graph->setBounds(area);
}

// Power comes first, so the rotaries are enabled or disabled before ConnectBindings pushes the
// values. With on false the same two calls hide the panel and drop the rotary links.
template <typename Graph>
void ZarnexGraphPanel<Graph>::Connect(bool on)
{
    ZarnexBasePanel::Connect(on);
    ConnectBindings(on);
}

// Replaces the base version, so it has to repaint itself: the "DEACTIVATED" text depends on power.
// Disabled rotaries stay bound and go on showing their properties' values.
template <typename Graph>
void ZarnexGraphPanel<Graph>::OnPowerChanged(bool on)
{
    repaint();
    EnableRotaries(on);
    graph->setVisible(on);
}

// The graphs' types are complete only where these are made.
template class ZarnexGraphPanel<CompressorGraph>;
// The template's members are defined in this .cpp, so a panel with a new graph type needs its own
// line here or it will not link.
template class ZarnexGraphPanel<DeesserGraph>;
template class ZarnexGraphPanel<NoiseGateGraph>;
template class ZarnexGraphPanel<ZarnexExciterGraph>;
template class ZarnexGraphPanel<HighPassGraph>;
template class ZarnexGraphPanel<PanningGraph>;
template class ZarnexGraphPanel<EqGraph>;

// --- Levelon --------------------------------------------------------------------

ZarnexLevelonPanel::ZarnexLevelonPanel(juce::Font f) : ZarnexGraphPanel(std::move(f))
{
    // The constructors below keep one order: rotaries, then the table, which copies their raw
    // pointers and would hold nulls if filled earlier, then the graph, then the links into it. The
    // panel owns the rotaries, so a slot must not be refilled without rebuilding the table.
    Add(thresholdRotary, MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f));
    Add(attackRotary, MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f));
    Add(releaseRotary, MakeAttackRotary("RELEASE", "ms", 5.0f, 200.0f));
    Add(gainRotary, MakeParameterRotary("GAIN", "dB", 0.0f, 9.0f));
    bindings = { { &threshold, thresholdRotary.get(), {} },
                 { &attack, attackRotary.get(), {} },
                 { &release, releaseRotary.get(), {} },
                 { &gain, gainRotary.get(), {} } };
    graph = std::make_unique<CompressorGraph>(juce::Colour(curveColour));
    // Feed copies the present value and then follows the property, connected or not. A turned knob
    // therefore moves the curve once StoreValues has written it to the property.
    Feed(threshold, graph->threshold);
    Feed(gain, graph->gain);
    // The level has no entry in bindings, so it flows to the graph and is never stored back.
    Feed(level, graph->level);
    // The levelling compressor's curve is drawn at 3:1 whatever the ratio.
    graph->ratio.set(3.0f);
    addAndMakeVisible(*graph);
}

// Defaulted here because the header only forward-declares the rotary classes, and unique_ptr needs
// the complete type to delete one.
ZarnexLevelonPanel::~ZarnexLevelonPanel() = default;

void ZarnexLevelonPanel::LayoutControls(juce::Rectangle<int> area)
{
    LayoutGrid(area, { { thresholdRotary.get(), attackRotary.get() }, { releaseRotary.get(), gainRotary.get() } }, 0);
}

// --- compressor -----------------------------------------------------------------

ZarnexCompressorPanel::ZarnexCompressorPanel(juce::Font f) : ZarnexGraphPanel(std::move(f))
{
    Add(thresholdRotary, MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f));
    Add(ratioRotary, MakeRatioRotary("RATIO", ":1", 1.5f, 4.5f));
    Add(attackRotary, MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f));
    Add(releaseRotary, MakeAttackRotary("RELEASE", "ms", 5.0f, 200.0f));
    Add(gainRotary, MakeParameterRotary("GAIN", "dB", 0.0f, 9.0f));
    bindings = { { &threshold, thresholdRotary.get(), {} },
                 { &ratio, ratioRotary.get(), {} },
                 { &attack, attackRotary.get(), {} },
                 { &release, releaseRotary.get(), {} },
                 { &gain, gainRotary.get(), {} } };
    graph = std::make_unique<CompressorGraph>(juce::Colour(curveColour));
    // Attack and release have knobs but no link here, so turning them leaves the curve as it is.
    Feed(threshold, graph->threshold);
    Feed(ratio, graph->ratio);
    Feed(gain, graph->gain);
    Feed(level, graph->level);
    addAndMakeVisible(*graph);
}

ZarnexCompressorPanel::~ZarnexCompressorPanel() = default;

void ZarnexCompressorPanel::LayoutControls(juce::Rectangle<int> area)
{
    LayoutGrid(area,
               { { thresholdRotary.get(), ratioRotary.get() },
                 { attackRotary.get(), releaseRotary.get() },
                 { gainRotary.get(), nullptr } },
               0);
}

// --- de-esser -------------------------------------------------------------------

ZarnexDeesserPanel::ZarnexDeesserPanel(juce::Font f) : ZarnexGraphPanel(std::move(f))
{
    Add(thresholdRotary, MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f));
    Add(ratioRotary, MakeRatioRotary("RATIO", ":1", 1.0f, 10.0f));
    Add(attackRotary, MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f));
    Add(releaseRotary, MakeAttackRotary("RELEASE", "ms", 50.0f, 2000.0f));
    Add(gainRotary, MakeParameterRotary("GAIN", "dB", 0.0f, 9.0f));
    Add(frequencyRotary, MakeAttackRotary("FREQUENCY", "Hz", 1000.0f, 8000.0f));
    bindings = { { &threshold, thresholdRotary.get(), {} }, { &ratio, ratioRotary.get(), {} },
                 { &attack, attackRotary.get(), {} },       { &release, releaseRotary.get(), {} },
                 { &gain, gainRotary.get(), {} },           { &frequency, frequencyRotary.get(), {} } };
    graph = std::make_unique<DeesserGraph>(juce::Colour(curveColour));
    // This link lasts as long as the panel, so the graph's flag follows power even while the panel
    // is unbound, when OnPowerChanged is not called.
    Feed(power, graph->enabled);
    Feed(threshold, graph->threshold);
    Feed(ratio, graph->ratio);
    Feed(frequency, graph->frequency);
    addAndMakeVisible(*graph);
}

ZarnexDeesserPanel::~ZarnexDeesserPanel() = default;

void ZarnexDeesserPanel::LayoutControls(juce::Rectangle<int> area)
{
    LayoutGrid(area,
               { { thresholdRotary.get(), ratioRotary.get() },
                 { attackRotary.get(), releaseRotary.get() },
                 { gainRotary.get(), frequencyRotary.get() } },
               0);
}

// --- noise gate -----------------------------------------------------------------

ZarnexNoiseGatePanel::ZarnexNoiseGatePanel(juce::Font f, Clock& clock) : ZarnexGraphPanel(std::move(f))
{
    Add(thresholdRotary, MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f));
    Add(attackRotary, MakeAttackRotary("ATTACK", "ms", 0.1f, 1000.0f));
    Add(holdRotary, MakeAttackRotary("HOLD", "ms", 50.0f, 2000.0f));
    Add(releaseRotary, MakeAttackRotary("RELEASE", "ms", 50.0f, 2000.0f));
    Add(rangeRotary, MakeGateRangeRotary("RANGE", "dB", false, 0.0f, 100.0f));
    Add(hysteresisRotary, MakeHysteresisRotary("HYSTERESIS", 0.0f, 1.0f));
    bindings = { { &threshold, thresholdRotary.get(), {} }, { &attack, attackRotary.get(), {} },
                 { &hold, holdRotary.get(), {} },           { &release, releaseRotary.get(), {} },
                 { &range, rangeRotary.get(), {} },         { &hysteresis, hysteresisRotary.get(), {} } };
    graph = std::make_unique<NoiseGateGraph>(juce::Colour(curveColour), clock);
    Feed(threshold, graph->threshold);
    Feed(hysteresis, graph->hysteresis);
    Feed(level, graph->level);
    addAndMakeVisible(*graph);
}

ZarnexNoiseGatePanel::~ZarnexNoiseGatePanel()
{
    // Stops the trace while the graph still exists; the members are destroyed only after this
    // body.
    graph->shown.set(false);
}

void ZarnexNoiseGatePanel::LayoutGraph(juce::Rectangle<int> area)
{
    const int before = graph->getWidth();
    graph->setBounds(area);
    // The trace takes its length from the width it is started at: a panel
    // bound before its first layout would otherwise never draw one.
    if (graph->shown.get() && graph->getWidth() != before)
    {
        // Setting a property to the value it already has notifies nobody, so it must go to false
        // first for true to restart the trace. A change of height alone skips this and leaves the
        // running trace be.
        graph->shown.set(false);
        graph->shown.set(true);
    }
}

void ZarnexNoiseGatePanel::LayoutControls(juce::Rectangle<int> area)
{
    LayoutGrid(area,
               { { thresholdRotary.get(), attackRotary.get() },
                 { holdRotary.get(), releaseRotary.get() },
                 { rangeRotary.get(), hysteresisRotary.get() } },
               0);
}

void ZarnexNoiseGatePanel::Connect(bool on)
{
    // Calls the base directly and not ZarnexGraphPanel::Connect, which would bind the rotaries
    // before the trace has been settled below.
    ZarnexBasePanel::Connect(on);
    if (on)
        OnPowerChanged(power.get());
    else
        graph->shown.set(false); // an unbound panel's trace would wake the program for nothing
    ConnectBindings(on);
}

void ZarnexNoiseGatePanel::OnPowerChanged(bool on)
{
    repaint();
    EnableRotaries(on);
    // Both conditions are needed: a panel switched on but unbound must not run a trace.
    graph->shown.set(on && connected.get());
    graph->setVisible(on);
    repaint();
}

// --- exciter --------------------------------------------------------------------

ZarnexExciterPanel::ZarnexExciterPanel(juce::Font f) : ZarnexGraphPanel(std::move(f))
{
    Add(airglowTuneRotary, MakeFrequencyRotary("TUNE", "Hz", 600.0f, 5000.0f));
    Add(harmonicsRotary, MakeParameterRotary("HARMONICS", "%", 0.0f, 100.0f));
    Add(driveRotary, MakeParameterRotary("DRIVE", "%", 0.0f, 100.0f));
    Add(deepwellTuneRotary, MakeFrequencyRotary("TUNE", "Hz", 60.0f, 312.0f));
    // The labels are not in bindings, so they are not disabled with the rotaries when power goes
    // off.
    for (auto [label, text] : { std::pair<juce::Label*, const char*> { &airglowLabel, "AIRGLOW" },
                                std::pair<juce::Label*, const char*> { &deepwellLabel, "DEEPWELL" } })
    {
        label->setText(text, juce::dontSendNotification);
        label->setFont(font.withHeight(16.0f));
        label->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(*label);
    }
    graph = std::make_unique<ZarnexExciterGraph>(juce::Colour(curveColour));
    // The feed functions keep this raw pointer, so graph must not be replaced after the table is
    // built. Their offsets and divisors repeat the knob ranges given above: 5000 - 600 = 4400 and
    // 312 - 60 = 252, so a range and its divisor change together. The default 3500 Hz becomes 2900
    // / 4400, about 0.66, and 90 Hz becomes 30 / 252, about 0.12.
    auto* g = graph.get();
    // The graph takes each value as its share of the knob's range.
    bindings = {
        { &airglowFrequency, airglowTuneRotary.get(), [g](float v) { g->airglowTune.set((v - 600.0f) / 4400.0f); } },
        { &harmonics, harmonicsRotary.get(), [g](float v) { g->airglowHarmonics.set(v / 100.0f); } },
        { &drive, driveRotary.get(), [g](float v) { g->deepwellDrive.set(v / 100.0f); } },
        { &deepwellFrequency, deepwellTuneRotary.get(), [g](float v) { g->deepwellTune.set((v - 60.0f) / 252.0f); } },
    };
    Feed(level, graph->level);
    addAndMakeVisible(*graph);
}

ZarnexExciterPanel::~ZarnexExciterPanel() = default;

void ZarnexExciterPanel::LayoutControls(juce::Rectangle<int> area)
{
    // Deepwell fills the left column and Airglow the right. The label row is 22 high, so the knob
    // rows start at 48 and 119.
    LayoutGrid(area,
               { { &deepwellLabel, &airglowLabel },
                 { deepwellTuneRotary.get(), airglowTuneRotary.get() },
                 { driveRotary.get(), harmonicsRotary.get() } },
               0, 22);
}

void ZarnexExciterPanel::OnPowerChanged(bool on)
{
    // The one power flag drives both halves of the graph; the shared handling then repaints,
    // enables the rotaries and shows or hides the graph.
    graph->airglowOn.set(on);
    graph->deepwellOn.set(on);
    ZarnexGraphPanel::OnPowerChanged(on);
}

// --- high-pass ------------------------------------------------------------------

ZarnexHPFPanel::ZarnexHPFPanel(juce::Font f) : ZarnexGraphPanel(std::move(f))
{
    Add(frequencyRotary, MakeFrequencyRotary("FREQUENCY", "Hz", 20.0f, 200.0f));
    Add(slopeRotary, MakeSlopeRotary("SLOPE", "dB/Oct", 6.0f, 24.0f));
    bindings = { { &frequency, frequencyRotary.get(), {} }, { &slope, slopeRotary.get(), {} } };
    graph = std::make_unique<HighPassGraph>(juce::Colour(curveColour));
    Feed(frequency, graph->frequency);
    Feed(slope, graph->slope);
    addAndMakeVisible(*graph);
}

ZarnexHPFPanel::~ZarnexHPFPanel() = default;

void ZarnexHPFPanel::LayoutControls(juce::Rectangle<int> area)
{
    // 71 is one row and its gap (45 + 26), so this single row sits where the other panels have
    // their second.
    LayoutGrid(area, { { frequencyRotary.get(), slopeRotary.get() } }, 71);
}

// --- panning --------------------------------------------------------------------

ZarnexPanningPanel::ZarnexPanningPanel(juce::Font f) : ZarnexGraphPanel(std::move(f))
{
    Add(panRotary, MakePanRotary("PAN"));
    Add(leftRotary, MakePanRotary("LEFT"));
    Add(rightRotary, MakePanRotary("RIGHT"));
    graph = std::make_unique<PanningGraph>(juce::Colour(curveColour));
    auto* g = graph.get();
    // The graph takes fractions: the defaults 50, 0 and 100 become 0.5, 0 and 1. These run from
    // the bindings, so the graph gets them once the panel is connected, while stereo below is
    // linked at once.
    bindings = { { &pan, panRotary.get(), [g](float v) { g->pan.set(v / 100.0f); } },
                 { &left, leftRotary.get(), [g](float v) { g->leftPan.set(v / 100.0f); } },
                 { &right, rightRotary.get(), [g](float v) { g->rightPan.set(v / 100.0f); } } };
    Feed(stereo, graph->stereo);
    graph->barHeight = 46;
    // barHeight is a plain field, so the redraw has to be asked for.
    graph->repaint();
    addAndMakeVisible(*graph);
    stereoLink = stereo.changed.connect([this](bool v) { OnStereoChanged(v); });
    // Add made all three rotaries visible; this first call hides those that do not fit the current
    // mode.
    OnStereoChanged(stereo.get());
}

ZarnexPanningPanel::~ZarnexPanningPanel() = default;

void ZarnexPanningPanel::OnStereoChanged(bool isStereo)
{
    // Only visibility changes. Hidden rotaries stay in bindings, so they keep following their
    // properties and are stored with the rest.
    panRotary->setVisible(!isStereo);
    leftRotary->setVisible(isStereo);
    rightRotary->setVisible(isStereo);
}

void ZarnexPanningPanel::LayoutControls(juce::Rectangle<int> area)
{
    // In an area 364 wide PAN stands centred at 147, LEFT at 30 and RIGHT at 234, ending 60 px
    // before the right edge. In a narrow area PAN may cover the places of the other two, which
    // does no harm as they are never visible together with it.
    const int w = area.getWidth(), h = area.getHeight();
    const int top = std::min(50, h);
    const int knob = std::min(70, w);
    const int tall = std::min(110, roomAfter(h, top));
    panRotary->setBounds(area.getX() + (w - knob) / 2, area.getY() + top, knob, tall);
    const int leftX = std::min(30, w);
    leftRotary->setBounds(area.getX() + leftX, area.getY() + top, std::min(70, roomAfter(w, leftX)), tall);
    const int rightEnd = roomAfter(w, 60);
    // At a width of 100 rightEnd is 40 and rightX 0, so the knob narrows to 40 instead of starting
    // left of the area.
    const int rightX = roomAfter(rightEnd, 70);
    rightRotary->setBounds(area.getX() + rightX, area.getY() + top, rightEnd - rightX, tall);
}
