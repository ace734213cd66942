// The video console's processor panels, each chained to a source's channel
// processing as its owner chains them (same units) and committed from a
// 33 ms timer on a manual clock: layout, the switched-off look on snapshots,
// the record's road both ways, the equaliser's switches and holds through
// the peer, and the Depth, Sparkle and Punch knobs.
#include "ui/lumara/processing/ZarnexBasePanel.h"
#include "ui/lumara/processing/ZarnexDSPPanel.h"
#include "ui/lumara/processing/ZarnexEQPanel.h"

#include "common/Chain.h"
#include "lumara/model/LumaraAudioSource.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/processing/CurveGraphs.h"
#include "ui/processing/ParameterRotary.h"
#include "ui/processing/ParameterRotaryWithHold.h"
#include "ui/processing/PointerControl.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using drawing::argbAt;
using R = juce::Rectangle<int>;

constexpr juce::uint32 lime = 0xffbdff00;

// A panel chained to a source as the video console's processing view does:
// the panel first takes the source's values, then both follow each other.
struct Rig
{
    // Declared first, so it is destroyed last: the links in keep are cut while the panel's own
    // properties still exist. The pointers in rows and ownPower reach into this panel and must not
    // be used after it is gone.
    std::unique_ptr<ZarnexBasePanel> panel;
    // Both stay null until power() has run. They are borrowed: this one belongs to the source's
    // record, the next to the panel.
    Property_Base<bool>* sourcePower = nullptr;
    Property_Base<bool>* ownPower = nullptr;
    // Source property, the panel's own, its rotary; in the record's order.
    struct Row
    {
        // The three pointers own nothing. The source property lives in the record the rig was
        // built on, the other two in the rig's panel, so a row keeps pointing at the first record
        // even if the panel is later chained to another one.
        Property_Base<float>* source;
        Property_Base<float>* own;
        ParameterRotary* rotary;
    };
    // Tests use front() and back() as two different knobs, so a rig needs at least two rows, which
    // each builder below provides.
    std::vector<Row> rows;
    std::vector<sigslot::scoped_connection> keep;

    // The chain is made in either case, but a property without a rotary gets no row. The levelling
    // compressor's ratio therefore follows its source, yet is left out of the loops over rows and
    // of countWrites.
    void link(Property_Base<float>& source, Property_Base<float>& own, ParameterRotary* rotary)
    {
        chain(source, own, &keep);
        if (rotary != nullptr)
            rows.push_back({ &source, &own, rotary });
    }
    void power(Property_Base<bool>& source, Property_Base<bool>& own)
    {
        chain(source, own, &keep);
        sourcePower = &source;
        ownPower = &own;
    }
    // Counts into written every change of a row's source, while kept.
    std::vector<sigslot::scoped_connection> countWrites(int& written)
    {
        // The caller has to hold the returned vector, as dropping it ends the counting. The
        // counter is captured by reference and must outlive the vector, so the tests declare the
        // counter first.
        std::vector<sigslot::scoped_connection> counting;
        for (auto& row : rows)
            counting.emplace_back(row.source->changed.connect([&written](float) { ++written; }));
        return counting;
    }
};

juce::Font panelFont()
{
    return GetLumaraFont(16.0f);
}

// The compressor family in the record's order: threshold, ratio, attack,
// release, gain, and the de-esser's frequency.
template <typename Panel, typename Record>
Rig dynamics(Record& c)
{
    // Works for each panel whose properties have these names. The optional rotaries are looked up
    // at compile time: inside a template a missing member makes the requires expression false
    // instead of failing the build, and the branch is then discarded.
    Rig r;
    auto p = std::make_unique<Panel>(panelFont());
    r.power(c.on, p->power);
    r.link(c.threshold, p->threshold, p->thresholdRotary.get());
    ParameterRotary* ratioRotary = nullptr; // the levelling compressor keeps it, never shows it
    if constexpr (requires { p->ratioRotary; })
        ratioRotary = p->ratioRotary.get();
    r.link(c.ratio, p->ratio, ratioRotary);
    r.link(c.attack, p->attack, p->attackRotary.get());
    r.link(c.release, p->release, p->releaseRotary.get());
    r.link(c.gain, p->gain, p->gainRotary.get());
    if constexpr (requires { p->frequencyRotary; })
        r.link(c.frequency, p->frequency, p->frequencyRotary.get());
    // Moved in last because the links above need the concrete panel type. Only the owning pointer
    // moves, the panel keeps its address, so the rows and chains already made stay valid. The same
    // holds when a whole Rig is returned or moved.
    r.panel = std::move(p);
    return r;
}

// Shares the compressor record with the plain compressor below, so in a test that loops over the
// kinds the second one starts from the values the first one left. The unnamed clock is there to
// fit the signature in Kind.
Rig levelon(AudioChannelProcessing& s, Clock&)
{
    return dynamics<ZarnexLevelonPanel>(s.compressor);
}

Rig compressor(AudioChannelProcessing& s, Clock&)
{
    return dynamics<ZarnexCompressorPanel>(s.compressor);
}

Rig deesser(AudioChannelProcessing& s, Clock&)
{
    return dynamics<ZarnexDeesserPanel>(s.deesser);
}

// This panel takes the clock because its trace samples on a timer. With the manual clock the tests
// can count that timer and decide when it fires.
Rig noiseGate(AudioChannelProcessing& s, Clock& clock)
{
    Rig r;
    auto p = std::make_unique<ZarnexNoiseGatePanel>(panelFont(), clock);
    auto& g = s.noiseGate;
    r.power(g.on, p->power);
    r.link(g.threshold, p->threshold, p->thresholdRotary.get());
    r.link(g.attack, p->attack, p->attackRotary.get());
    r.link(g.hold, p->hold, p->holdRotary.get());
    r.link(g.release, p->release, p->releaseRotary.get());
    r.link(g.range, p->range, p->rangeRotary.get());
    r.link(g.hysteresis, p->hysteresis, p->hysteresisRotary.get());
    r.panel = std::move(p);
    return r;
}

Rig exciter(AudioChannelProcessing& s, Clock&)
{
    Rig r;
    auto p = std::make_unique<ZarnexExciterPanel>(panelFont());
    auto& e = s.exciter;
    r.power(e.on, p->power);
    r.link(e.aGTune, p->airglowFrequency, p->airglowTuneRotary.get());
    r.link(e.aGMix, p->harmonics, p->harmonicsRotary.get());
    r.link(e.dWDrive, p->drive, p->driveRotary.get());
    r.link(e.dWTune, p->deepwellFrequency, p->deepwellTuneRotary.get());
    r.panel = std::move(p);
    return r;
}

Rig highPass(AudioChannelProcessing& s, Clock&)
{
    Rig r;
    auto p = std::make_unique<ZarnexHPFPanel>(panelFont());
    r.power(s.hpf.on, p->power);
    r.link(s.hpf.frequency, p->frequency, p->frequencyRotary.get());
    r.link(s.hpf.slope, p->slope, p->slopeRotary.get());
    r.panel = std::move(p);
    return r;
}

Rig panning(AudioChannelProcessing& s, Clock&)
{
    Rig r;
    auto p = std::make_unique<ZarnexPanningPanel>(panelFont());
    r.power(s.panning.on, p->power);
    r.link(s.panning.pan, p->pan, p->panRotary.get());
    r.link(s.panning.panL, p->left, p->leftRotary.get());
    r.link(s.panning.panR, p->right, p->rightRotary.get());
    r.panel = std::move(p);
    return r;
}

// The three band switches are chained without a row, since rows hold float properties with a
// rotary. Tests reach them through the source's record. That leaves nine rows: frequency, gain and
// Q for low, mid and high.
Rig equaliser(AudioChannelProcessing& s, Clock& clock)
{
    Rig r;
    auto p = std::make_unique<ZarnexEQPanel>(panelFont(), clock);
    auto& e = s.eq;
    r.power(e.on, p->power);
    chain(e.lowOn, p->lowOn, &r.keep);
    r.link(e.lowShelf, p->lowFrequency, p->lowFrequencyRotary.get());
    r.link(e.lowGain, p->lowGain, p->lowGainRotary.get());
    r.link(e.lowQ, p->lowQ, p->lowQRotary.get());
    chain(e.midOn, p->midOn, &r.keep);
    r.link(e.midBell, p->midFrequency, p->midFrequencyRotary.get());
    r.link(e.midGain, p->midGain, p->midGainRotary.get());
    r.link(e.midQ, p->midQ, p->midQRotary.get());
    chain(e.highOn, p->highOn, &r.keep);
    r.link(e.highBell, p->highFrequency, p->highFrequencyRotary.get());
    r.link(e.highGain, p->highGain, p->highGainRotary.get());
    r.link(e.highQ, p->highQ, p->highQRotary.get());
    r.panel = std::move(p);
    return r;
}

// One entry of the table the tests loop over. The name labels failures and screenshot files; make
// builds the panel already chained, but without a size and not yet connected.
struct Kind
{
    const char* name;
    Rig (*make)(AudioChannelProcessing&, Clock&);
};
// The layout test pairs its expectations with this table by index and checks just the count, so an
// entry added or moved here has to be added or moved there as well.
const Kind kinds[] = { { "levelon", levelon },      { "compressor", compressor }, { "deesser", deesser },
                       { "noise-gate", noiseGate }, { "exciter", exciter },       { "high-pass", highPass },
                       { "panning", panning },      { "equaliser", equaliser } };

// Every rotary a panel has, bound or not.
std::vector<ParameterRotary*> rotariesOf(juce::Component& panel)
{
    // Collects depth first in child order and does not look inside a rotary. Hidden rotaries are
    // included, so an equaliser band's Q is found while its gain is the one on show.
    std::vector<ParameterRotary*> found;
    // Held in a std::function because the lambda has to call itself by name; the capture by
    // reference makes walk visible inside its own body.
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* r = dynamic_cast<ParameterRotary*>(child))
                found.push_back(r);
            else
                walk(*child);
        }
    };
    walk(panel);
    return found;
}

// Returns null when there are too few matches. The count goes down just on a matching name,
// because && skips nth-- otherwise. With nth 1 and two rotaries called TUNE, the first compares 1
// with 0 and is passed over, the second compares 0 with 0 and is returned.
ParameterRotary* rotaryNamed(juce::Component& panel, const juce::String& name, int nth = 0)
{
    for (auto* r : rotariesOf(panel))
        if (r->nameLabel.getText() == name && nth-- == 0)
            return r;
    return nullptr;
}

class ZarnexPanels : public testing::Test
{
protected:
    // Commits the connected panel as the mixer view does.
    void startCommits(ZarnexBasePanel& panel)
    {
        // The timer keeps a reference to the panel, so the clock must not be advanced once that
        // panel is gone. Tests that build one panel after another reset commit at the end of each
        // round. Calling this again replaces the earlier timer.
        commit = std::make_unique<ClockTimer>(clock, [&panel] { panel.StoreValues(); });
        commit->start(33);
    }

    // The kind's panel on the source, at the size its owner gives it.
    Rig laidOut(const Kind& kind)
    {
        // Chained first and sized second, so the panel already holds the source's values when it
        // is laid out. It is still unconnected here; tests that need the knobs bound set connected
        // themselves.
        auto rig = kind.make(source.channelProcessing, clock);
        rig.panel->setSize(609, 342);
        return rig;
    }

    // Time moves just when a test calls advance, which makes limits such as 32 against 33 ms
    // exact. Declared before commit, so the timer is destroyed before the clock it runs on.
    ManualClock clock;
    // One source serves all the panels built within a test, so what one kind sets is still there
    // for the next. Each test starts with a fresh fixture and thus a fresh source.
    AudioInputSource<1> source;
    std::unique_ptr<ClockTimer> commit;
};

TEST_F(ZarnexPanels, LayoutPlacesTheCurveAreaAndTheRotaryGrid)
{
    // Columns at 236 and 446, rows 45 high 26 apart from y 75.
    const std::vector<std::pair<const char*, std::vector<std::pair<juce::String, R>>>> expected = {
        { "levelon",
          { { "THRESHOLD", { 236, 75, 163, 45 } },
            { "ATTACK", { 446, 75, 163, 45 } },
            { "RELEASE", { 236, 146, 163, 45 } },
            { "GAIN", { 446, 146, 163, 45 } } } },
        { "compressor",
          { { "THRESHOLD", { 236, 75, 163, 45 } },
            { "RATIO", { 446, 75, 163, 45 } },
            { "ATTACK", { 236, 146, 163, 45 } },
            { "RELEASE", { 446, 146, 163, 45 } },
            { "GAIN", { 236, 217, 163, 45 } } } },
        { "deesser",
          { { "THRESHOLD", { 236, 75, 163, 45 } },
            { "RATIO", { 446, 75, 163, 45 } },
            { "ATTACK", { 236, 146, 163, 45 } },
            { "RELEASE", { 446, 146, 163, 45 } },
            { "GAIN", { 236, 217, 163, 45 } },
            { "FREQUENCY", { 446, 217, 163, 45 } } } },
        { "noise-gate",
          { { "THRESHOLD", { 236, 75, 163, 45 } },
            { "ATTACK", { 446, 75, 163, 45 } },
            { "HOLD", { 236, 146, 163, 45 } },
            { "RELEASE", { 446, 146, 163, 45 } },
            { "RANGE", { 236, 217, 163, 45 } },
            { "HYSTERESIS", { 446, 217, 163, 45 } } } },
        // Labels 22 high, then the Deepwell column at the left.
        { "exciter",
          { { "TUNE", { 446, 123, 163, 45 } },
            { "HARMONICS", { 446, 194, 163, 45 } },
            { "DRIVE", { 236, 194, 163, 45 } },
            { "TUNE#1", { 236, 123, 163, 45 } } } },
        { "high-pass", { { "FREQUENCY", { 236, 146, 163, 45 } }, { "SLOPE", { 446, 146, 163, 45 } } } },
        // PAN centred in the 373 px area, LEFT 30 in, RIGHT ending 60 short.
        { "panning",
          { { "PAN", { 387, 125, 70, 110 } }, { "LEFT", { 266, 125, 70, 110 } }, { "RIGHT", { 479, 125, 70, 110 } } } },
        // High, mid, low from the top; gain and Q share the second column.
        { "equaliser",
          { { "HIGH BELL", { 236, 75, 163, 45 } },
            { "HIGH GAIN", { 446, 75, 163, 45 } },
            { "HIGH Q", { 446, 75, 163, 45 } },
            { "MID BELL", { 236, 146, 163, 45 } },
            { "MID Q", { 446, 146, 163, 45 } },
            { "LOW BELL", { 236, 217, 163, 45 } },
            { "LOW GAIN", { 446, 217, 163, 45 } } } },
    };
    // The loop below indexes kinds with positions from this list, so a difference in length has to
    // stop the test before it starts.
    ASSERT_EQ(expected.size(), std::size(kinds));
    for (size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE(kinds[k].name);
        auto rig = laidOut(kinds[k]);
        EXPECT_EQ(rig.panel->graphBounds, R(14, 70, 196, 205));
        for (const auto& [name, bounds] : expected[k].second)
        {
            SCOPED_TRACE(name.toStdString());
            // A "#1" suffix asks for the second rotary of that name and is cut off before the
            // lookup. The exciter has two called TUNE: the plain entry finds the one at x 446,
            // "TUNE#1" the one at x 236.
            const bool second = name.endsWith("#1");
            auto* r = rotaryNamed(*rig.panel, name.upToFirstOccurrenceOf("#", false, false), second ? 1 : 0);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->getBounds(), bounds);
        }
    }

    ZarnexExciterPanel exciterPanel(panelFont());
    exciterPanel.setSize(609, 342);
    EXPECT_EQ(exciterPanel.deepwellLabel.getBounds(), R(236, 75, 163, 22));
    EXPECT_EQ(exciterPanel.airglowLabel.getBounds(), R(446, 75, 163, 22));
    ZarnexEQPanel eq(panelFont(), clock);
    eq.setSize(609, 342);
    EXPECT_EQ(eq.graph->getBounds(), R(14, 70, 196, 205));
    // The box sits inside the curve area, which spans x 14 to 210 and y 70 to 275: 4 px in from
    // either side (18 and 206) and 3 px above the bottom (272).
    EXPECT_EQ(eq.bandToggles->getBounds(), R(18, 236, 188, 36));
    // Six 31 px columns: label, switch, for low, mid, high.
    EXPECT_EQ(eq.lowLabel.getBounds(), R(0, 6, 31, 24));
    EXPECT_EQ(eq.lowToggle->getBounds(), R(31, 6, 24, 24));
    EXPECT_EQ(eq.midLabel.getBounds(), R(62, 6, 31, 24));
    EXPECT_EQ(eq.highToggle->getBounds(), R(155, 6, 24, 24));
}

// The first rotary column starts at x 236, so 235 is the widest panel that leaves it no room.
// Widths must come out as 0 there, not negative, down to a panel of width 0.
TEST_F(ZarnexPanels, UnderTheControlsAreasLeftEdgeEveryRotaryHasZeroWidth)
{
    for (int width : { 235, 100, 0 })
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE(testing::Message() << kind.name << " at " << width);
            auto rig = kind.make(source.channelProcessing, clock);
            rig.panel->setSize(width, 342);
            for (auto* r : rotariesOf(*rig.panel))
                EXPECT_EQ(r->getWidth(), 0) << r->nameLabel.getText();
            // The curve area starts at x 14 even when the panel is narrower than that. At width 0
            // its right edge may therefore be 14, meaning an empty area; at 100 it may not pass
            // 100.
            EXPECT_LE(rig.panel->graphBounds.getRight(), std::max(width, 14));
        }
}

TEST_F(ZarnexPanels, PowerOffShowsDeactivatedOverTheBlackCurveAreaAndDimsTheRotaries)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        auto rig = laidOut(kind);
        auto& panel = *rig.panel;
        // An equaliser rotary is enabled when both the power and its band are on. With all bands
        // on, the power alone decides, and the same checks fit all the kinds. The other panels do
        // not use these switches.
        source.channelProcessing.eq.lowOn.set(true);
        source.channelProcessing.eq.midOn.set(true);
        source.channelProcessing.eq.highOn.set(true);
        panel.connected.set(true);
        // A starting value that the loop below replaces with the child that fills the curve area
        // and is not a rotary. The search goes by bounds, so it needs no knowledge of each panel's
        // graph type.
        auto* graph = panel.getChildComponent(0);
        // Off, on and off again, so the switched-off look is tested both as the first state and as
        // one returned to after the graph has been visible.
        for (bool on : { false, true, false })
        {
            SCOPED_TRACE(on ? "on" : "off");
            rig.sourcePower->set(on);
            const auto shot = drawing::snapshot(panel);
            testing_support::keepScreenshot(shot, juce::String(kind.name) + (on ? "-on.png" : "-off.png"));
            // Tolerance 0 counts exact matches, which leaves out the text's blended edges. With
            // the power on, not one pixel of this grey may remain in the curve area.
            const int grey = testing_support::countNear(shot, panel.graphBounds, ZarnexBasePanel::deactivatedColour, 0);
            for (auto* child : panel.getChildren())
                if (dynamic_cast<ParameterRotary*>(child) == nullptr && child->getBounds() == panel.graphBounds)
                    graph = child;
            if (on)
            {
                EXPECT_EQ(grey, 0);
                EXPECT_TRUE(graph->isVisible());
            }
            else
            {
                EXPECT_GT(grey, 100); // "DEACTIVATED" in its grey
                EXPECT_FALSE(graph->isVisible());
                // A probe 6 px right and 4 px down from the area's corner at (14, 70), clear of
                // the text in the middle, where the plain black background must show.
                EXPECT_EQ(argbAt(shot, 20, 74), 0xff000000u);
            }
            for (auto* r : rotariesOf(panel))
            {
                EXPECT_EQ(r->isEnabled(), on) << r->nameLabel.getText();
                // JUCE keeps a component's alpha in eight bits, so 0.5 reads back as roughly 0.502
                // and needs the tolerance. The text and arc colours checked next stay the same in
                // both states: the dimming comes from the alpha alone.
                EXPECT_NEAR(r->getAlpha(), on ? 1.0f : 0.5f, 0.01);
                EXPECT_EQ(r->valueLabel.findColour(juce::Label::textColourId).getARGB(),
                          ZarnexBasePanel::valueTextColour);
                EXPECT_EQ(r->arcColour.getARGB(), lime);
            }
        }
    }
}

TEST_F(ZarnexPanels, ConnectingShowsEveryValueAtOnceAndTheTickWritesOnlyChanges)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        auto rig = laidOut(kind);
        auto& panel = *rig.panel;
        // Source values of the panels' units, 0 among them.
        float v = 0.0f;
        // Steps of 3.5 give each row its own value, 0, 3.5, 7 and so on, so a knob bound to its
        // neighbour's property would show up as a mismatch.
        for (auto& row : rig.rows)
        {
            row.source->set(v);
            v += 3.5f;
        }
        for (auto& row : rig.rows)
            ASSERT_EQ(row.rotary->value.get(), 0.0f); // unbound until connected
        panel.connected.set(true);
        EXPECT_TRUE(panel.isVisible());
        for (auto& row : rig.rows)
            EXPECT_EQ(row.rotary->value.get(), row.source->get()) << row.rotary->nameLabel.getText();

        int written = 0;
        const auto counting = rig.countWrites(written);
        startCommits(panel);
        // Three ticks pass with knobs and source in agreement. A commit that stored values without
        // comparing them would already count here.
        clock.advance(33 * 3);
        EXPECT_EQ(written, 0);

        // A turned knob reaches the source at the next tick, once.
        auto& first = rig.rows.front();
        first.rotary->value.set(first.source->get() + 1.0f);
        // The 99 ms above were exactly three ticks, so the next one is due 33 ms from here:
        // nothing may be written after 32 ms, and one write must follow at the next millisecond.
        clock.advance(32);
        EXPECT_EQ(written, 0);
        clock.advance(1);
        EXPECT_EQ(written, 1);
        EXPECT_EQ(first.source->get(), first.rotary->value.get());
        clock.advance(33 * 3);
        EXPECT_EQ(written, 1);

        // The device moves the knob; the next ticks write nothing back.
        auto& last = rig.rows.back();
        last.source->set(last.source->get() + 2.0f);
        EXPECT_EQ(last.rotary->value.get(), last.source->get());
        // Taken after the source was set, because that change is counted as well. What must not
        // grow from here on is the number of writes made by the ticks.
        const int before = written;
        clock.advance(33 * 3);
        EXPECT_EQ(written, before);

        // Unbound, the knobs neither follow nor write.
        panel.connected.set(false);
        EXPECT_FALSE(panel.isVisible());
        const float held = last.rotary->value.get();
        last.source->set(held + 1.0f);
        EXPECT_EQ(last.rotary->value.get(), held);
        first.rotary->value.set(first.source->get() + 1.0f);
        // Read after the changes above, so the source change made by the test is not mistaken for
        // a write. The turned knob now differs from its source by 1, and a tick that ignored
        // connected would store it.
        const int unbound = written;
        clock.advance(33 * 3);
        EXPECT_EQ(written, unbound);
        // The rig ends with this round of the loop while commit belongs to the fixture, so the
        // timer holding a reference to the panel has to go first.
        commit.reset();
    }
}

TEST_F(ZarnexPanels, NonFiniteSourceValuesSettleWithoutEchoesOrTextsOfNan)
{
    // NaN is unequal even to itself, so a tick that merely compared knob and source would find a
    // difference each time and go on writing. The infinities and the huge but finite 1e30 test the
    // case where the knob cannot show the value as it came.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        auto rig = laidOut(kind);
        auto& panel = *rig.panel;
        rig.sourcePower->set(true);
        panel.connected.set(true);
        startCommits(panel);
        for (float v : bad)
        {
            SCOPED_TRACE(v);
            int written = 0;
            const auto counting = rig.countWrites(written);
            for (auto& row : rig.rows)
                row.source->set(v);
            // Read before the clock moves, which separates the writes caused by the arrival from
            // those of the ticks. For the compressor's five rows the limit is 10, for the
            // equaliser's nine it is 18.
            const int arrived = written;
            // Each arrives, and once more as the chain's own answer.
            EXPECT_LE(arrived, 2 * static_cast<int>(rig.rows.size()));
            clock.advance(33 * 3);
            EXPECT_EQ(written, arrived) << "the tick echoed";
            // Drawing makes the graphs and labels run their painting code with these values, which
            // reading properties alone would not do.
            const auto shot = drawing::snapshot(panel);
            EXPECT_TRUE(shot.isValid());
            for (auto* r : rotariesOf(panel))
            {
                const auto text = r->valueLabel.getText().toLowerCase();
                EXPECT_FALSE(text.contains("nan") || text.contains("inf")) << text;
            }
        }
        commit.reset();
    }
}

// Eight panels are connected to the same source, all powered, without a commit timer. The count on
// the clock is therefore that of the panels' own timers, and the gate's trace is the one expected.
TEST_F(ZarnexPanels, BoundAndIdleOnlyTheGateTraceRuns)
{
    std::vector<Rig> rigs;
    for (const auto& kind : kinds)
    {
        // The vector may move its rigs as it grows. Panels are held by pointer and do not change
        // address, so links and rows survive that.
        rigs.push_back(laidOut(kind));
        rigs.back().sourcePower->set(true);
        rigs.back().panel->connected.set(true);
    }
    ZarnexDSPPanel dsp;
    dsp.setSize(400, 120);
    dsp.shown.set(true);
    EXPECT_EQ(clock.runningTimers(), 1u);
    for (auto& rig : rigs)
        rig.panel->connected.set(false);
    EXPECT_EQ(clock.runningTimers(), 0u);
    for (auto& rig : rigs)
        rig.panel->connected.set(true);
    // The panels were connected again just before, so the trace is running when its panel is
    // destroyed. The destruction itself has to take the timer off the clock.
    rigs.clear();
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST_F(ZarnexPanels, RebindingToAnotherSourceFollowsOnlyThatOne)
{
    // Declared before the rig, so the rig's links are gone before this source is destroyed.
    AudioInputSource<1> other;
    // Set before the link exists: the value can reach the knob just through the first transfer
    // that chain makes from source to panel.
    other.channelProcessing.compressor.threshold.set(-7.0f);
    auto rig = compressor(source.channelProcessing, clock);
    auto& panel = dynamic_cast<ZarnexCompressorPanel&>(*rig.panel);
    panel.setSize(609, 342);
    panel.connected.set(true);
    startCommits(panel);
    // The owner ends the old links and chains the next source.
    rig.keep.clear();
    auto& c = other.channelProcessing.compressor;
    chain(c.on, panel.power, &rig.keep);
    chain(c.threshold, panel.threshold, &rig.keep);
    EXPECT_EQ(panel.thresholdRotary->value.get(), -7.0f);
    source.channelProcessing.compressor.threshold.set(-50.0f);
    EXPECT_EQ(panel.thresholdRotary->value.get(), -7.0f);
    panel.thresholdRotary->value.set(-12.0f);
    clock.advance(33);
    EXPECT_EQ(c.threshold.get(), -12.0f);
    EXPECT_EQ(source.channelProcessing.compressor.threshold.get(), -50.0f);
}

TEST_F(ZarnexPanels, ConnectingAgainLeavesNoDuplicateLinks)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        auto rig = laidOut(kind);
        auto& panel = *rig.panel;
        // Counts the listeners on the panel's power and on each row's own property. Connecting
        // adds some; a second connect or a disconnect that missed one would leave a higher count
        // than the first time.
        const auto slots = [&] {
            std::vector<std::size_t> n { rig.ownPower->changed.slot_count() };
            for (auto& row : rig.rows)
                n.push_back(row.own->changed.slot_count());
            return n;
        };
        panel.connected.set(true);
        const auto once = slots();
        panel.connected.set(true);
        EXPECT_EQ(slots(), once);
        for (int i = 0; i < 3; ++i)
        {
            panel.connected.set(false);
            panel.connected.set(true);
        }
        EXPECT_EQ(slots(), once);
        // One knob follows one source change once.
        int moves = 0;
        // The slot counts cover the panel's own properties. This follows one change to its end: a
        // knob linked twice could be moved twice by a single source change.
        sigslot::scoped_connection m = rig.rows.front().rotary->value.changed.connect([&](float) { ++moves; });
        rig.rows.front().source->set(rig.rows.front().source->get() + 1.0f);
        EXPECT_EQ(moves, 1);
    }
}

TEST_F(ZarnexPanels, StereoSwapsPanForLeftAndRightAlsoWhileUnconnected)
{
    // Used without a source, since stereo is a property of the panel itself. On the second pass it
    // is already true when connected is set, so the first check there also shows that connecting
    // does not bring PAN back.
    ZarnexPanningPanel panel(panelFont());
    panel.setSize(609, 342);
    for (bool connected : { false, true })
    {
        panel.connected.set(connected);
        for (bool stereo : { true, false, true })
        {
            SCOPED_TRACE(testing::Message() << "connected " << connected << ", stereo " << stereo);
            panel.stereo.set(stereo);
            EXPECT_EQ(panel.panRotary->isVisible(), !stereo);
            EXPECT_EQ(panel.leftRotary->isVisible(), stereo);
            EXPECT_EQ(panel.rightRotary->isVisible(), stereo);
            EXPECT_EQ(panel.graph->stereo.get(), stereo);
        }
    }
    EXPECT_EQ(panel.graph->barHeight, 46);
}

TEST_F(ZarnexPanels, GraphsTakeTheirInputsFromTheRecord)
{
    // The exciter's knob ends are the graph's 0 and 1.
    auto rig = exciter(source.channelProcessing, clock);
    auto& e = dynamic_cast<ZarnexExciterPanel&>(*rig.panel);
    e.setSize(609, 342);
    e.connected.set(true);
    // 5000 is the upper end of the airglow knob and gives 1, while 60 is the lower end of the
    // deepwell knob and gives 0. The harmonics are a percentage: 55 becomes 0.55.
    source.channelProcessing.exciter.aGTune.set(5000.0f);
    source.channelProcessing.exciter.dWTune.set(60.0f);
    source.channelProcessing.exciter.aGMix.set(55.0f);
    EXPECT_FLOAT_EQ(e.graph->airglowTune.get(), 1.0f);
    EXPECT_FLOAT_EQ(e.graph->deepwellTune.get(), 0.0f);
    EXPECT_FLOAT_EQ(e.graph->airglowHarmonics.get(), 0.55f);
    source.channelProcessing.exciter.on.set(true);
    // The record has a single power switch, and it has to light both halves of the graph.
    EXPECT_TRUE(e.graph->airglowOn.get());
    EXPECT_TRUE(e.graph->deepwellOn.get());

    // The levelling compressor draws 3:1 whatever its ratio.
    auto lev = levelon(source.channelProcessing, clock);
    auto& l = dynamic_cast<ZarnexLevelonPanel&>(*lev.panel);
    // The ratio still travels from the record to the panel's property; just the graph is fixed.
    // This panel is never connected, so the checks also show that its properties and graph follow
    // the chain without it, the knobs being what waits for connected.
    for (float ratio : { 1.5f, 4.5f, 10.0f })
    {
        source.channelProcessing.compressor.ratio.set(ratio);
        EXPECT_EQ(l.ratio.get(), ratio);
        EXPECT_EQ(l.graph->ratio.get(), 3.0f);
    }
    source.channelProcessing.compressor.threshold.set(-33.0f);
    EXPECT_EQ(l.graph->threshold.get(), -33.0f);

    // Pan values are the graph's shares of 100.
    auto pan = panning(source.channelProcessing, clock);
    auto& p = dynamic_cast<ZarnexPanningPanel&>(*pan.panel);
    p.connected.set(true);
    source.channelProcessing.panning.panL.set(25.0f);
    EXPECT_FLOAT_EQ(p.graph->leftPan.get(), 0.25f);
}

TEST_F(ZarnexPanels, GateTraceRunsOnlyWhileConnectedAndOn)
{
    auto rig = noiseGate(source.channelProcessing, clock);
    auto& gate = dynamic_cast<ZarnexNoiseGatePanel&>(*rig.panel);
    gate.setSize(609, 342);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::size_t timers;
    };
    // The steps run in order and each one starts from the state the last one left. "connected"
    // expects one timer because the step before it switched the gate on. Actions capture by
    // reference and run in the loop below, not while the table is built.
    const Step steps[] = {
        { "built", [] {}, 0 },
        { "on, unconnected", [&] { source.channelProcessing.noiseGate.on.set(true); }, 0 },
        { "connected", [&] { gate.connected.set(true); }, 1 },
        { "off", [&] { source.channelProcessing.noiseGate.on.set(false); }, 0 },
        { "on", [&] { source.channelProcessing.noiseGate.on.set(true); }, 1 },
        { "unconnected", [&] { gate.connected.set(false); }, 0 },
        { "off and on unconnected",
          [&] {
              source.channelProcessing.noiseGate.on.set(false);
              source.channelProcessing.noiseGate.on.set(true);
          },
          0 },
    };
    for (const auto& s : steps)
    {
        s.act();
        EXPECT_EQ(clock.runningTimers(), s.timers) << s.what;
        // No other panel or commit timer uses the clock in this test, so one running timer and a
        // running trace have to mean the same thing.
        EXPECT_EQ(gate.graph->running(), s.timers == 1) << s.what;
    }
}

TEST_F(ZarnexPanels, GateBoundBeforeItsLayoutStartsItsTraceOnceLaidOut)
{
    auto rig = noiseGate(source.channelProcessing, clock);
    auto& gate = dynamic_cast<ZarnexNoiseGatePanel&>(*rig.panel);
    source.channelProcessing.noiseGate.on.set(true);
    gate.connected.set(true);
    EXPECT_EQ(clock.runningTimers(), 0u); // nothing to sample at width 0
    gate.setSize(609, 342);
    EXPECT_TRUE(gate.graph->running());
    // One sample for each 3 px of the curve area, rounded down: 196 / 3 gives 65.
    EXPECT_EQ(gate.graph->samples().size(), 196u / 3);
    gate.setSize(400, 342); // the curve area keeps its width: the trace goes on
    EXPECT_EQ(gate.graph->samples().size(), 196u / 3);
    gate.setSize(100, 342);
    // At width 100 the area runs from x 14 to the panel's edge, which leaves 86 px and 28 samples.
    // The trace is resized and goes on with its one timer.
    EXPECT_EQ(gate.graph->samples().size(), 86u / 3);
    EXPECT_EQ(clock.runningTimers(), 1u);
}

// --- the equaliser ---------------------------------------------------------------

TEST_F(ZarnexPanels, EqualiserPowerAndBandSwitchesGateItsRotaries)
{
    auto rig = equaliser(source.channelProcessing, clock);
    auto& eq = dynamic_cast<ZarnexEQPanel&>(*rig.panel);
    eq.setSize(609, 342);
    eq.connected.set(true);
    auto& s = source.channelProcessing.eq;
    // Mid is on, high stays off and low changes, so each pass sees three bands in different
    // states. Mid then follows the power alone, and low needs both switches.
    s.midOn.set(true);
    for (bool power : { false, true })
        for (bool lowOn : { false, true })
        {
            SCOPED_TRACE(testing::Message() << "power " << power << ", low " << lowOn);
            s.on.set(power);
            s.lowOn.set(lowOn);
            EXPECT_EQ(eq.graph->isVisible(), power);
            // The braced list needs a single element type, so the pointers are brought to their
            // common base.
            for (auto* r : { static_cast<ParameterRotary*>(eq.lowFrequencyRotary.get()),
                             static_cast<ParameterRotary*>(eq.lowGainRotary.get()),
                             static_cast<ParameterRotary*>(eq.lowQRotary.get()) })
                EXPECT_EQ(r->isEnabled(), power && lowOn);
            EXPECT_EQ(eq.midGainRotary->isEnabled(), power);
            EXPECT_EQ(eq.highGainRotary->isEnabled(), false); // high stays off
            for (auto* t : { eq.lowToggle.get(), eq.midToggle.get(), eq.highToggle.get() })
            {
                // The switches depend on the power and not on their own band; otherwise a band
                // turned off could not be turned on again from the panel.
                EXPECT_EQ(t->isEnabled(), power);
                EXPECT_NEAR(t->getAlpha(), power ? 1.0f : 0.5f, 0.01);
            }
            EXPECT_NEAR(eq.lowLabel.getAlpha(), power ? 1.0f : 0.5f, 0.01);
            // The switch and the graph keep showing the band's setting while the power is off.
            // Turning the power off disables the band's rotaries without changing the stored
            // switch.
            EXPECT_EQ(eq.lowToggle->getToggleState(), lowOn);
            EXPECT_EQ(eq.graph->lowOn.get(), lowOn);
        }
}

TEST_F(ZarnexPanels, EqualiserBandBoxIsFilledAndFramed)
{
    ZarnexEQPanel eq(panelFont(), clock);
    eq.setSize(609, 342);
    // Set on the panel itself, with no source and no connection, which is enough for the box to be
    // drawn.
    eq.power.set(true);
    const auto shot = drawing::snapshot(eq);
    testing_support::keepScreenshot(shot, "equaliser-band-box.png");
    // In the box's own columns the low switch ends at 31 + 24 = 55 and the "M" label starts at 62,
    // so x 60 falls in the gap between them. The other probes, at 1 from the left or top and 2
    // from the right, hit the inner pixel of the 2 px frame.
    const auto box = eq.bandToggles->getBounds();
    // Between the low switch and the "M" label's text; the frame 2 px wide.
    EXPECT_EQ(argbAt(shot, box.getX() + 60, box.getY() + 18), ZarnexEQPanel::BandTogglesContainer::fillColour);
    EXPECT_EQ(argbAt(shot, box.getX() + 60, box.getY() + 1), ZarnexEQPanel::BandTogglesContainer::outlineColour);
    EXPECT_EQ(argbAt(shot, box.getX() + 1, box.getY() + 18), ZarnexEQPanel::BandTogglesContainer::outlineColour);
    EXPECT_EQ(argbAt(shot, box.getRight() - 2, box.getY() + 18), ZarnexEQPanel::BandTogglesContainer::outlineColour);
}

// Leaves the display's pointer where it is.
struct StillPointer final : PointerControl
{
    // A drag may ask for the pointer to be hidden and put back afterwards. Both do nothing here,
    // so the positions the tests send are the ones that count.
    void hide(juce::Component&) override {}
    void restore(juce::Component&, juce::Point<int>) override {}
};

// The panel on the display, pressed through its peer.
class EqualiserOnDisplay : public ZarnexPanels
{
protected:
    // The pointer control is handed over before the panel is shown, so no press can reach a rotary
    // without it. If there is no peer, the fatal assertion keeps the test body from running and
    // dereferencing null.
    void SetUp() override
    {
        rig = equaliser(source.channelProcessing, clock);
        eq = &dynamic_cast<ZarnexEQPanel&>(*rig.panel);
        for (auto* r : rotariesOf(*eq))
            r->setPointerControl(pointer);
        eq->setSize(609, 342);
        source.channelProcessing.eq.on.set(true);
        eq->connected.set(true);
        peer = testing_support::showOnDesktop(*eq, { 200, 200 });
        ASSERT_NE(peer, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the panel leaves the desktop while it
    // and its peer still exist.
    void TearDown() override { eq->removeFromDesktop(); }

    // Positions are relative to the panel, which is the component on the desktop and so the one
    // the peer's coordinates refer to.
    juce::Point<float> at(juce::Component& c)
    {
        return eq->getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    }
    // The middle of a rotary's knob, left of its labels.
    juce::Point<float> knob(ParameterRotary& r)
    {
        // Half the height serves as both x and y, because the knob is a square at the left end. A
        // rotary at (236, 217) that is 45 high is pressed at (258, 239).
        return eq->getLocalPoint(&r, juce::Point<int>(r.getHeight() / 2, r.getHeight() / 2)).toFloat();
    }
    void press(juce::Point<float> p)
    {
        // A move without buttons comes first, so the pointer is already over the component when
        // the button goes down. A release is that same event again, with no button set.
        testing_support::sendMouse(*peer, p, 0);
        testing_support::sendMouse(*peer, p, juce::ModifierKeys::leftButtonModifier);
    }
    void release(juce::Point<float> p) { testing_support::sendMouse(*peer, p, 0); }

    // Declared before rig, so it outlives the rotaries it was handed to.
    StillPointer pointer;
    Rig rig;
    ZarnexEQPanel* eq = nullptr;
    juce::ComponentPeer* peer = nullptr;
};

TEST_F(EqualiserOnDisplay, AnOffBandsSwitchTurnsItOnByTapOrLongPress)
{
    // 100 ms stands for a tap and 800 ms for a long press. If the press acted once when held and
    // again on release, the band would be off at the end of the longer one.
    for (std::int64_t heldMs : { 100, 800 })
    {
        SCOPED_TRACE(heldMs);
        source.channelProcessing.eq.lowOn.set(false);
        ASSERT_FALSE(eq->lowFrequencyRotary->isEnabled());
        const auto p = at(*eq->lowToggle);
        press(p);
        clock.advance(heldMs);
        release(p);
        // No commit timer runs in this test, so the switch has to reach the source through its
        // chain as it is pressed, unlike a knob, which waits for the next tick.
        EXPECT_TRUE(source.channelProcessing.eq.lowOn.get());
        EXPECT_TRUE(eq->lowToggle->getToggleState());
        EXPECT_TRUE(eq->graph->lowOn.get());
        EXPECT_TRUE(eq->lowFrequencyRotary->isEnabled());
        EXPECT_TRUE(eq->lowGainRotary->isEnabled());
        EXPECT_FALSE(source.channelProcessing.eq.midOn.get());
        // And a second tap turns it off again.
        press(p);
        release(p);
        EXPECT_FALSE(source.channelProcessing.eq.lowOn.get());
    }
}

TEST_F(EqualiserOnDisplay, SwitchedOffNoRotaryMovesUnderADrag)
{
    // With the low band on, the power alone decides whether the drag has any effect.
    source.channelProcessing.eq.lowOn.set(true);
    for (bool power : { false, true })
    {
        SCOPED_TRACE(power ? "on" : "off");
        source.channelProcessing.eq.on.set(power);
        const float before = eq->lowFrequencyRotary->value.get();
        const auto p = knob(*eq->lowFrequencyRotary);
        press(p);
        // Eight moves of 5 px, with y falling from p, so the drag goes upwards and has to raise
        // the value. The release comes at the last point, so it adds no movement of its own.
        for (int dy = 5; dy <= 40; dy += 5)
            testing_support::sendMouse(*peer, p - juce::Point<float>(0.0f, float(dy)),
                                       juce::ModifierKeys::leftButtonModifier);
        release(p - juce::Point<float>(0.0f, 40.0f));
        if (power)
            EXPECT_GT(eq->lowFrequencyRotary->value.get(), before);
        else
            EXPECT_EQ(eq->lowFrequencyRotary->value.get(), before);
    }
}

TEST_F(EqualiserOnDisplay, HoldingLowGainShowsLowQInItsPlaceOnly)
{
    source.channelProcessing.eq.lowOn.set(true);
    source.channelProcessing.eq.midOn.set(true);
    // Remembered before the swap, so that Q can be compared with the place the gain had while it
    // was on show.
    const auto place = eq->lowGainRotary->getBounds();
    const auto p = knob(*eq->lowGainRotary);
    press(p);
    // The hold takes effect at 500 ms: after 499 the gain must still be there, and one more
    // millisecond completes it. The checks after the release show that the swap lasts once the
    // button is up.
    clock.advance(499);
    EXPECT_TRUE(eq->lowGainRotary->isVisible());
    clock.advance(1);
    release(p);
    EXPECT_FALSE(eq->lowGainRotary->isVisible());
    EXPECT_TRUE(eq->lowQRotary->isVisible());
    EXPECT_EQ(eq->lowQRotary->getBounds(), place);
    EXPECT_TRUE(eq->midGainRotary->isVisible());
    EXPECT_FALSE(eq->midQRotary->isVisible());
    EXPECT_TRUE(eq->highGainRotary->isVisible());

    // Holding Q brings the gain back.
    press(knob(*eq->lowQRotary));
    // The hold runs the other way on the same spot. The release point can still be worked out once
    // Q is hidden, since it depends on bounds and not on visibility.
    clock.advance(500);
    release(knob(*eq->lowQRotary));
    EXPECT_TRUE(eq->lowGainRotary->isVisible());
    EXPECT_FALSE(eq->lowQRotary->isVisible());
}

// --- Depth, Sparkle and Punch ----------------------------------------------------

TEST(ZarnexDSPPanel, KnobsStandAt0141And282AndTheirArcsFollowTheValue)
{
    ZarnexDSPPanel panel;
    panel.setSize(400, 120);
    EXPECT_EQ(panel.depthRotary->getBounds(), R(0, 0, 68, 92));
    EXPECT_EQ(panel.sparkleRotary->getBounds(), R(141, 0, 68, 92));
    EXPECT_EQ(panel.punchRotary->getBounds(), R(282, 0, 68, 92));
    // The knob keeps its place and is cut at the panel's edges: 300 - 282 leaves 18 px of width,
    // and the height drops from 92 to 50. At width 100 both later knobs begin beyond the edge and
    // end with width 0, not a negative one.
    panel.setSize(300, 50);
    EXPECT_EQ(panel.punchRotary->getBounds(), R(282, 0, 18, 50));
    panel.setSize(100, 50);
    EXPECT_EQ(panel.sparkleRotary->getWidth(), 0);
    EXPECT_EQ(panel.punchRotary->getWidth(), 0);

    panel.setSize(400, 120);
    // The arc of radius 32 about (34, 34): six, nine and three o'clock, and
    // twelve, where a whole turn ends.
    const juce::Point<int> six(30, 65), nine(2, 34), three(66, 34), twelve(30, 3);
    // At 50 the arc is expected to run from six through nine to twelve, leaving three dark. The
    // six and twelve probes lie 4 px left of the centre line, on the side this half covers, so
    // they do not fall right on its ends.
    struct Case
    {
        double value;
        bool six, nine, twelve, three;
    };
    for (const auto& c : { Case { 0, false, false, false, false }, Case { 50, true, true, true, false },
                           Case { 100, true, true, true, true } })
    {
        SCOPED_TRACE(c.value);
        // Sets the knob without telling listeners; just the drawing is tested here.
        panel.depthRotary->setValue(c.value, juce::dontSendNotification);
        // The knob is drawn on its own, so the probe points are in its coordinates and not the
        // panel's.
        const auto shot = drawing::snapshot(*panel.depthRotary);
        testing_support::keepScreenshot(drawing::snapshot(panel),
                                        "dsp-" + juce::String(static_cast<int>(c.value)) + ".png");
        for (auto [point, lit] : { std::pair { six, c.six }, std::pair { nine, c.nine }, std::pair { twelve, c.twelve },
                                   std::pair { three, c.three } })
        {
            const auto colour = shot.getPixelAt(point.x, point.y);
            // One comparison covers both directions: a point that should be lit has to be near
            // lime, and one that should be dark must not be. The tolerance of 8 allows for
            // blending at the arc's edge.
            EXPECT_EQ(drawing::near(colour, lime, 8), lit) << point.toString() << " " << drawing::hex(colour);
        }
    }
}

TEST(ZarnexDSPPanel, KnobsFollowTheRecordWhileShownAndTheTickWritesThemTruncated)
{
    ManualClock clock;
    AudioInputSource<1> source;
    auto& dsp = source.channelProcessing.dsp;
    ZarnexDSPPanel panel;
    panel.setSize(400, 120);
    std::vector<sigslot::scoped_connection> keep;
    // The record is chained as a whole and not knob by knob, so there are no rows here and the
    // test talks to the record's fields directly.
    chain(dsp, panel.info, &keep);
    // Created after the panel and the links, so it is destroyed before them and cannot call
    // StoreValues on a panel that is gone.
    ClockTimer commit(clock, [&] { panel.StoreValues(); });
    commit.start(33);

    dsp.depth.set(30);
    EXPECT_EQ(panel.depthRotary->getValue(), 0.0); // not shown yet
    panel.shown.set(true);
    EXPECT_EQ(panel.depthRotary->getValue(), 30.0);
    dsp.punch.set(70);
    EXPECT_EQ(panel.punchRotary->getValue(), 70.0);

    for (bool on : { false, true })
    {
        // The loop ends with processing on, so the knobs are enabled for the rest of the test.
        dsp.processing.set(on);
        for (auto* r : { panel.depthRotary.get(), panel.sparkleRotary.get(), panel.punchRotary.get() })
        {
            EXPECT_EQ(r->isEnabled(), on);
            EXPECT_NEAR(r->getAlpha(), on ? 1.0f : 0.5f, 0.01);
        }
    }

    int written = 0;
    sigslot::scoped_connection w = dsp.sparkle.changed.connect([&](unsigned char) { ++written; });
    clock.advance(33 * 3);
    EXPECT_EQ(written, 0);
    // The record holds whole numbers, so 42.4 is stored as 42 while the knob stays at 42.4. The
    // later ticks must compare the truncated value; comparing the knob's own would find a
    // difference of 0.4 and write again each time.
    panel.sparkleRotary->setValue(42.4);
    clock.advance(33);
    EXPECT_EQ(dsp.sparkle.get(), 42);
    EXPECT_EQ(written, 1);
    clock.advance(33 * 3);
    EXPECT_EQ(written, 1);

    // Once the panel is not shown, neither direction works: the knob's 90 is not stored, and the
    // record's new depth of 10 leaves the knob at the 30 it took earlier.
    panel.shown.set(false);
    panel.sparkleRotary->setValue(90.0);
    clock.advance(33 * 3);
    EXPECT_EQ(dsp.sparkle.get(), 42);
    dsp.depth.set(10);
    EXPECT_EQ(panel.depthRotary->getValue(), 30.0);
    testing_support::pumpFor(50); // the knobs' own notifications, posted
}

} // namespace
