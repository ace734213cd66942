// The channel processor page of the consoles on bare processing models: its
// layout and colours, which children show for each processor and state,
// the selector's stepping, the hosted device's high-pass corner, the power
// columns' reads and writes, the pan curve's inputs and the press signal
// through a window's peer; the streaming console's page by its channel.
#include "ui/console/processing/processors/ZarnexEQPower.h"
#include "ui/console/processing/processors/ZarnexProcessingUI.h"
#include "ui/console/processing/processors/ZarnexProcessorPower.h"
#include "ui/console/processing/processors/ZarnexProcessorSelector.h"

#include "sync/tree/SyncTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using T = ChannelProcessorType;
using R = juce::Rectangle<int>;

// The engine's two models and flags, as the page's creators hold them.
struct PageModels
{
    // The pages are built on these properties and follow later changes to them, so a PageModels
    // has to outlive its pages: the tests declare it first.
    ProcessingProperties channel, hosted;
    // The Mx page edits the hosted model only while usb2Source and hostedDevice are both set;
    // either one alone means the channel's model.
    Property_Base<bool> usb2Source { false }, hostedDevice { false }, sixtyHz { false }, stereo { false };
    // The Td page's counterpart to the two flags: channel 6 means the hosted model, other values
    // the channel's.
    Property_Base<int> tidelChannel { -1 };
    Property_Base<T> type { T::None };
    GUIInfo gui;
    SyncMultiClient client;
    sigslot::signal_st<> clicked;
    ManualClock clock;

    // These are two separate changes, each with its own notification. Switching on, the page moves
    // to the hosted model at the second one; switching off, it leaves at the first. In between,
    // one flag alone names the channel's model.
    void selectHosted(bool on)
    {
        hostedDevice.set(on);
        usb2Source.set(on);
    }
    std::unique_ptr<ZarnexProcessingMx> mx()
    {
        auto page = std::make_unique<ZarnexProcessingMx>(type, client, clicked, stereo, gui, usb2Source, channel,
                                                         hosted, hostedDevice, sixtyHz, clock);
        // The size the expected coordinates refer to. Setting it lays the children out.
        page->setSize(735, 346);
        return page;
    }
    std::unique_ptr<ZarnexProcessingTd> td()
    {
        auto page = std::make_unique<ZarnexProcessingTd>(client, tidelChannel, type, channel, hosted, sixtyHz, gui,
                                                         clock);
        page->setSize(735, 346);
        return page;
    }
};

// For processors whose state is one field of a record. The record is copied, changed and set as a
// whole, so the other fields keep their values and listeners get a single change.
template <typename P>
void setEnabled(P& p, bool on)
{
    auto r = p.get();
    r.enabled = on;
    p.set(r);
}

// Turns the shown processor's own state on or off in a model.
void setState(ChannelProcessingProperties& m, T t, bool on)
{
    // Some processors have an on property of their own, others an enabled field in a record. None
    // and values outside the enumeration change nothing.
    switch (t)
    {
        case T::HighPass: m.hpf.on.set(on); break;
        case T::DeEsser: m.deesser.on.set(on); break;
        case T::NoiseGate: setEnabled(m.fx.noiseGate, on); break;
        case T::Compressor: setEnabled(m.fx.compressor, on); break;
        case T::Equaliser: m.eq.on.set(on); break;
        // The exciter has two halves and counts as on while either is enabled, so switching it off
        // takes both.
        case T::Exciter:
            setEnabled(m.fx.airglow, on);
            setEnabled(m.fx.deepwell, on);
            break;
        case T::Panning: m.panning.on.set(on); break;
        case T::None: break;
    }
}

// The graph a processor shows; null for none.
juce::Component* graphOf(ZarnexProcessingUI& p, T t)
{
    // Values outside the enumeration match no case and end at the null below, like None.
    switch (t)
    {
        case T::HighPass: return &p.highPassGraph;
        case T::DeEsser: return &p.deesserGraph;
        case T::NoiseGate: return &p.noiseGateGraph;
        case T::Compressor: return &p.compressorGraph;
        case T::Equaliser: return &p.eqGraph;
        case T::Exciter: return p.exciterGraph.get();
        case T::Panning: return &p.panGraph;
        case T::None: break;
    }
    return nullptr;
}

// Asks for a child's own visible flag, not whether it is on screen, so it works for a page without
// a window. The result is in the children's stacking order, back to front.
std::vector<juce::Component*> visibleChildren(juce::Component& c)
{
    std::vector<juce::Component*> out;
    for (auto* child : c.getChildren())
        if (child->isVisible())
            out.push_back(child);
    return out;
}

TEST(ZarnexProcessingPage, LaysOutTheDesignedPageAndItsColumnsAtTheirCoordinates)
{
    PageModels m;
    auto page = m.mx();
    // The strip ends at the page's right edge, 397 + 338 = 735, and its bottom, 23 + 44 = 67, is
    // where the control sets begin.
    EXPECT_EQ(page->selector->getBounds(), R(397, 23, 338, 44));
    // The page holds its selector and power columns through a more general type; the cast reaches
    // the base classes that carry the parts measured here.
    auto& selector = static_cast<ZarnexProcessorSelectorBase&>(*page->selector);
    EXPECT_EQ(selector.previous.getBounds(), R(10, 10, 14, 24));
    EXPECT_EQ(selector.next.getBounds(), R(314, 10, 14, 24));
    EXPECT_EQ(selector.title.getBounds(), R(24, 0, 290, 44));
    EXPECT_EQ(page->graphArea, R(21, 62, 235, 237));
    // The seven sets lie on top of one another, which works because the page shows at most one at
    // a time.
    for (auto& set : page->controls)
        EXPECT_EQ(set->getBounds(), R(397, 67, 338, 247));
    EXPECT_EQ(page->deactivated.getBounds(), page->graphArea);
    EXPECT_EQ(page->exciterGraph->getBounds(), page->graphArea);
    // Grooves 1 and 2 end on the display's bottom edge.
    EXPECT_EQ(page->grooves[0].getBounds().getBottom(), 314.0f);
    EXPECT_EQ(page->grooves[1].getBounds().getBottom(), 314.0f);
    EXPECT_TRUE(page->grooves[5].isEmpty());

    // The column and the control sets end on the same line: 8 + 306 = 314 and 67 + 247 = 314.
    auto& power = static_cast<ZarnexProcessorPowerBase&>(*page->processorPower);
    EXPECT_EQ(power.getBounds(), R(277, 8, 109, 306));
    EXPECT_EQ(power.symbolBounds.getPosition(), juce::Point<int>(45, 70));
    EXPECT_EQ(power.powerButton.getBounds(), R(27, 113, 62, 62));
    EXPECT_EQ(power.bezelBounds, R(34, 191, 48, 48));
    EXPECT_EQ(power.indicatorBounds, R(42, 199, 32, 32));

    // The equaliser's four switches: 40 x 40, centred in four rows below (7, 10).
    auto& eq = static_cast<ZarnexEQPowerBase&>(*page->eqPower);
    EXPECT_EQ(eq.getBounds(), power.getBounds());
    // 306 − 20 = 286 does not divide by four: three rows get 71 pixels and the last takes the
    // remaining 73.
    const int row = (306 - 20) / 4;
    int y = 10;
    for (auto* b : { &eq.power, &eq.high, &eq.mid, &eq.low })
    {
        const int h = b == &eq.low ? 306 - 20 - 3 * row : row;
        // With rows starting at 10, 81, 152 and 223, the switches land at y = 25, 96, 167 and 239.
        // The last is centred in its taller row, 223 + 33 / 2 with the half dropped.
        EXPECT_EQ(b->getBounds(), R(7 + (102 - 40) / 2, y + (h - 40) / 2, 40, 40)) << b->getDescription();
        y += h;
    }
}

TEST(ZarnexProcessorSelector, ArrowsFollowTheStripsHeightAndANarrowStripGivesZeroWidths)
{
    Property_Base<T> type { T::None };
    ZarnexProcessorSelectorBase strip(type);
    // An arrow is centred for a height of 24, with the margin rounded up and used above and below:
    // 41 gives a margin of 9 and leaves 23. Sideways 10 pixels stay free at each end. A width of
    // 20 leaves nothing between them; 40 leaves 20, of which the first arrow takes 14, the second
    // 6 and the title none.
    struct Case
    {
        int w, h;
        R previous, next, title;
    } cases[] = {
        { 338, 40, { 10, 8, 14, 24 }, { 314, 8, 14, 24 }, { 24, 0, 290, 40 } },
        { 338, 41, { 10, 9, 14, 23 }, { 314, 9, 14, 23 }, { 24, 0, 290, 41 } },
        { 20, 44, { 10, 10, 0, 24 }, { 10, 10, 0, 24 }, { 10, 0, 0, 44 } },
        { 40, 44, { 10, 10, 14, 24 }, { 24, 10, 6, 24 }, { 24, 0, 0, 44 } },
    };
    for (const auto& c : cases)
    {
        strip.setSize(c.w, c.h);
        EXPECT_EQ(strip.previous.getBounds(), c.previous) << c.w << "x" << c.h;
        EXPECT_EQ(strip.next.getBounds(), c.next) << c.w << "x" << c.h;
        EXPECT_EQ(strip.title.getBounds(), c.title) << c.w << "x" << c.h;
    }
}

TEST(ZarnexProcessorSelector, StepsThroughTheSevenWrappingAndKeepsTheTitleForNone)
{
    Property_Base<T> type { T::None };
    ZarnexProcessorSelectorBase strip(type);
    EXPECT_EQ(strip.title.getText(), "");
    EXPECT_EQ(strip.getDescription(), "");
    // A step adds or subtracts one and corrects only an overshoot in its own direction: above 6
    // going up gives 0, below 0 going down gives 6. So −3 steps up to −2 and 9 steps down to 8,
    // both still outside the seven, while 1000 going up lands on 0.
    struct Case
    {
        int from;
        bool next;
        int to;
    } cases[] = { { 6, true, 0 },   { 0, false, 6 }, { -1, true, 0 },   { -1, false, 6 }, { -3, true, -2 },
                  { -3, false, 6 }, { 9, false, 8 }, { 1000, true, 0 }, { 3, true, 4 },   { 3, false, 2 } };
    for (const auto& c : cases)
    {
        type.set(static_cast<T>(c.from));
        (c.next ? strip.next : strip.previous).triggerClick();
        // triggerClick only posts the click, so the handler runs once messages are dispatched;
        // reading the type before that would give the old value.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        testing_support::pumpFor(0);
        EXPECT_EQ(static_cast<int>(type.get()), c.to) << c.from << (c.next ? " next" : " previous");
    }
    // The texts are compared exactly, including the spaces around COMPRESSOR.
    const char* titles[] = { "HIGH-PASS FILTER", "DE-ESSER", "NOISE GATE", " COMPRESSOR ",
                             "EQUALIZER",        "EXCITER",  "PANNING" };
    for (int i = 0; i < 7; ++i)
    {
        type.set(static_cast<T>(i));
        EXPECT_EQ(strip.title.getText(), titles[i]);
        EXPECT_EQ(strip.getDescription(), titles[i]);
    }
    // The loop above ended on 6, so PANNING is the title these values have to leave in place.
    for (int v : { -1, 7, -3 })
    {
        type.set(static_cast<T>(v));
        EXPECT_EQ(strip.title.getText(), "PANNING") << v;
    }
}

TEST(ZarnexProcessorSelector, HidesItsArrowsWhileTheHostedDeviceIsEdited)
{
    PageModels m;
    // Two strips on one type: the first hides its arrows by the two flags, the second by the
    // channel number.
    ZarnexProcessorSelectorMx mx(m.type, m.client, m.hostedDevice, m.usb2Source);
    ZarnexProcessorSelectorTd td(m.type, m.tidelChannel);
    EXPECT_TRUE(mx.next.isVisible() && mx.previous.isVisible());
    m.usb2Source.set(true);
    // One flag is not enough to hide them.
    EXPECT_TRUE(mx.next.isVisible());
    m.hostedDevice.set(true);
    EXPECT_FALSE(mx.next.isVisible() || mx.previous.isVisible());
    m.usb2Source.set(false);
    EXPECT_TRUE(mx.next.isVisible() && mx.previous.isVisible());

    EXPECT_TRUE(td.next.isVisible());
    // 6 comes twice so that both −1 and 2 are tested as a way out of it, starting from hidden
    // arrows.
    for (auto [channel, shown] : { std::pair { 6, false }, { -1, true }, { 6, false }, { 2, true } })
    {
        m.tidelChannel.set(channel);
        EXPECT_EQ(td.next.isVisible(), shown) << channel;
        EXPECT_EQ(td.previous.isVisible(), shown) << channel;
    }
}

TEST(ZarnexProcessingPage, ShowsOnlyTheSelectorUntilTheTypeOrAFlagFirstChanges)
{
    PageModels m;
    // Set before the page exists, to show that building the page does not read it.
    m.channel.channel.hpf.frequency.set(300.0f);
    auto page = m.mx();
    EXPECT_EQ(visibleChildren(*page), std::vector<juce::Component*> { page->selector.get() });
    EXPECT_EQ(page->highPassGraph.frequency.get(), 0.0f); // follows no model yet
    // The first change of the type binds the page to a model, and the value set earlier arrives
    // with it.
    m.type.set(T::HighPass);
    EXPECT_EQ(page->highPassGraph.frequency.get(), 300.0f);
}

// Over every type from −1 to 7, each state and either model: the control set,
// the column, the graph or "Deactivated".
TEST(ZarnexProcessingPage, ShowsTheShownProcessorsSetColumnAndGraphOnlyWhileItIsOn)
{
    PageModels m;
    auto page = m.mx();
    m.type.set(static_cast<T>(100));
    // One page goes through 2 x 11 x 2 = 44 combinations, so anything left visible from the
    // combination before fails the next one.
    for (bool hosted : { false, true })
        for (int t : { -3, -1, 0, 1, 2, 3, 4, 5, 6, 7, 1000 })
            for (bool on : { false, true })
            {
                // The model and the states come first and the type last, so the expectations below
                // look at the refresh that the change of type causes.
                m.selectHosted(hosted);
                const auto type = static_cast<T>(t);
                // The edited model gets the state, the other the opposite; panning reads the channel's always.
                setState(hosted ? m.hosted.channel : m.channel.channel, type, on);
                setState(hosted ? m.channel.channel : m.hosted.channel, type, !on);
                // With the hosted model selected, the two calls above left the channel's pan state
                // at the opposite of on. This puts it right, since it is the one the page reads.
                if (type == T::Panning)
                    m.channel.channel.panning.on.set(on);
                m.type.set(type);
                const auto where = ::testing::Message() << "type " << t << " on " << on << " hosted " << hosted;
                for (int i = 0; i < 7; ++i)
                    EXPECT_EQ(page->controls[size_t(i)]->isVisible(), i == t) << where << " set " << i;
                // The equaliser has a column of its own. Everything else, values outside the seven
                // included, gets the common one.
                EXPECT_EQ(page->eqPower->isVisible(), type == T::Equaliser) << where;
                EXPECT_EQ(page->processorPower->isVisible(), type != T::Equaliser) << where;
                auto* graph = (t >= 0 && t <= 6) ? graphOf(*page, type) : nullptr;
                // The exciter's graph shows whether its state is on or off; the other graphs need
                // theirs to be on.
                const bool graphShown = graph != nullptr && (on || type == T::Exciter);
                for (int g = 0; g <= 6; ++g)
                    EXPECT_EQ(graphOf(*page, static_cast<T>(g))->isVisible(), graphShown && g == t)
                        << where << " graph " << g;
                // "Deactivated" is the exact complement of a graph, so it also appears for a type
                // that has none, such as −1 or 1000.
                EXPECT_EQ(page->deactivated.isVisible(), !graphShown) << where;
                EXPECT_EQ(page->noiseGateGraph.shown.get(), graphShown && type == T::NoiseGate) << where;
                // The gate's trace is the page's only timer, and only while it shows.
                EXPECT_EQ(page->noiseGateGraph.running(), graphShown && type == T::NoiseGate) << where;
                // A change of the state while shown flips the picture at once.
                // (The hosted model's page follows no pan state.)
                if (graph != nullptr && type != T::Exciter && !(hosted && type == T::Panning))
                {
                    // The type stays the same here, so the picture can change only through the
                    // page's connection to the edited model's state.
                    setState(hosted ? m.hosted.channel : m.channel.channel, type, !on);
                    EXPECT_EQ(graph->isVisible(), !on) << where << " after the flip";
                    EXPECT_EQ(page->deactivated.isVisible(), on) << where << " after the flip";
                }
                m.type.set(static_cast<T>(100)); // so that −1 is a change too
            }
}

TEST(ZarnexProcessingPage, TheGraphsFollowTheEditedModelAndNeverBoth)
{
    PageModels m;
    auto page = m.mx();
    // The two models get different values for the same setting, so a graph's value tells which
    // model it came from.
    m.channel.channel.eq.midGain.set(6.0f);
    m.hosted.channel.eq.midGain.set(-3.0f);
    m.channel.channel.deesser.frequency.set(5000.0f);
    m.hosted.channel.deesser.frequency.set(2000.0f);
    auto gate = m.hosted.channel.fx.noiseGate.get();
    gate.threshold = -30.0f;
    m.hosted.channel.fx.noiseGate.set(gate);
    m.type.set(T::Equaliser);
    EXPECT_EQ(page->eqGraph.midGain.get(), 6.0f);
    EXPECT_EQ(page->gateThreshold.get(), 0.0f); // the channel's record
    m.selectHosted(true);
    EXPECT_EQ(page->eqGraph.midGain.get(), -3.0f);
    EXPECT_EQ(page->gateThreshold.get(), -30.0f);
    EXPECT_EQ(page->noiseGateGraph.threshold.get(), -30.0f);
    // A connection left over from the channel's model would push these values into the graphs
    // although the hosted model is being edited.
    m.channel.channel.eq.midGain.set(9.0f);
    m.channel.channel.deesser.frequency.set(7000.0f);
    EXPECT_EQ(page->eqGraph.midGain.get(), -3.0f);
    EXPECT_EQ(page->deesserGraph.frequency.get(), 2000.0f);
    m.hosted.channel.eq.midGain.set(2.0f);
    EXPECT_EQ(page->eqGraph.midGain.get(), 2.0f);
    // Only one flag binds the channel's model again.
    m.hostedDevice.set(false);
    // The 9 was set while the page followed the other model. Binding again reads the present value
    // and does not wait for the next change.
    EXPECT_EQ(page->eqGraph.midGain.get(), 9.0f);
    EXPECT_EQ(page->deesserGraph.frequency.get(), 7000.0f);
}

TEST(ZarnexProcessingPage, TheHostedDevicesHighPassCornerFollowsItsChoicesWhileBothFlagsHold)
{
    // The order of precedence: the 60 Hz flag wins over both choices, then the lower choice gives
    // 75 even with the higher one set, then the higher gives 150. With none of them the corner
    // keeps its 33.
    struct Case
    {
        bool sixty, lower, higher;
        float expected;
    } cases[] = { { true, false, false, 60.0f }, { true, true, true, 60.0f },    { false, true, true, 75.0f },
                  { false, true, false, 75.0f }, { false, false, true, 150.0f }, { false, false, false, 33.0f } };
    for (const auto& c : cases)
    {
        // Fresh models for each case, so no corner or choice carries over from the one before.
        PageModels m;
        auto page = m.mx();
        auto& hpf = m.hosted.channel.hpf;
        // 33 is a value no rule produces, so finding it later proves that nothing was written.
        hpf.frequency.set(33.0f);
        hpf.option1.set(c.lower);
        hpf.option2.set(c.higher);
        m.sixtyHz.set(c.sixty);
        m.selectHosted(true);
        EXPECT_EQ(hpf.frequency.get(), c.expected) << c.sixty << c.lower << c.higher;
        // Each rebinding applies the rule again.
        hpf.frequency.set(33.0f);
        // A change of type binds the page anew even though the model stays the same, and the
        // corner just overwritten is corrected again.
        m.type.set(T::HighPass);
        EXPECT_EQ(hpf.frequency.get(), c.expected) << c.sixty << c.lower << c.higher;
    }
    PageModels m;
    auto page = m.mx();
    auto& hpf = m.hosted.channel.hpf;
    const float channelCorner = m.channel.channel.hpf.frequency.get();
    m.selectHosted(true);
    hpf.option2.set(true);
    EXPECT_EQ(hpf.frequency.get(), 150.0f);
    // Both choices are set now, and the lower one wins.
    hpf.option1.set(true);
    EXPECT_EQ(hpf.frequency.get(), 75.0f);
    // One flag gone: the choices write nothing, and the channel's corner is never touched.
    m.usb2Source.set(false);
    // The higher choice is still set, so with both flags in place this would bring back 150.
    hpf.option1.set(false);
    EXPECT_EQ(hpf.frequency.get(), 75.0f);
    EXPECT_EQ(m.channel.channel.hpf.frequency.get(), channelCorner);
}

TEST(ZarnexProcessingPage, AFlagFlippedFromInsideARebindLeavesThePageOnTheModelTheFlagsName)
{
    PageModels m;
    auto page = m.mx();
    m.channel.channel.eq.lowGain.set(4.0f);
    m.hosted.channel.eq.lowGain.set(-8.0f);
    // Needed for the scene: with the 60 Hz flag set, binding the hosted model writes its corner,
    // and that write sets off the connection below.
    m.sixtyHz.set(true);
    // The hosted corner's write drops the USB 2 source mid-rebind.
    sigslot::scoped_connection flip = m.hosted.channel.hpf.frequency.changed.connect(
        [&](float) { m.usb2Source.set(false); });
    m.type.set(T::Equaliser);
    // The flag drops while the page is still binding the hosted model, so a second binding runs
    // inside the first. The outer one must not carry on afterwards and tie the page to the hosted
    // model.
    m.selectHosted(true);
    // Without the flip the remaining expectations would test nothing, so the test stops here if it
    // did not happen.
    ASSERT_FALSE(m.usb2Source.get());
    EXPECT_EQ(page->eqGraph.lowGain.get(), 4.0f);
    // The channel's states, not the hosted model's, decide what shows.
    m.hosted.channel.eq.on.set(true);
    m.hosted.channel.eq.lowGain.set(-9.0f);
    EXPECT_EQ(page->eqGraph.lowGain.get(), 4.0f);
    // The equaliser is on in the hosted model and off in the channel's, so "Deactivated" shows
    // which of them the page reads.
    EXPECT_TRUE(page->deactivated.isVisible());
    m.channel.channel.eq.on.set(true);
    EXPECT_TRUE(page->eqGraph.isVisible());
    m.channel.channel.eq.lowGain.set(5.0f);
    EXPECT_EQ(page->eqGraph.lowGain.get(), 5.0f);
}

TEST(ZarnexProcessingPage, PanValuesAboveOneOrNaNStayOutOfThePanGraph)
{
    PageModels m;
    auto page = m.mx();
    auto& pan = m.channel.channel.panning;
    m.type.set(T::Panning);
    // The cases build on each other: a rejected value leaves the graph at the last accepted one,
    // so 0.75 stands through 1.5, NaN and infinity. 1 and 0 are both accepted.
    struct Case
    {
        float value, expected;
    } cases[] = { { 0.75f, 0.75f },
                  { 1.5f, 0.75f },
                  { std::numeric_limits<float>::quiet_NaN(), 0.75f },
                  { std::numeric_limits<float>::infinity(), 0.75f },
                  { 1.0f, 1.0f },
                  { 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        pan.panL.set(c.value);
        pan.panR.set(c.value);
        pan.pan.set(c.value);
        EXPECT_EQ(page->panGraph.leftPan.get(), c.expected) << c.value;
        EXPECT_EQ(page->panGraph.rightPan.get(), c.expected) << c.value;
        EXPECT_EQ(page->panGraph.pan.get(), c.expected) << c.value;
    }
    // The hosted model's pan never reaches it, and the stereo flag does.
    m.selectHosted(true);
    m.hosted.channel.panning.pan.set(0.25f);
    // 0 is what the channel's last case left behind.
    EXPECT_EQ(page->panGraph.pan.get(), 0.0f);
    m.stereo.set(true);
    EXPECT_TRUE(page->panGraph.stereo.get());
}

TEST(ZarnexProcessorPower, ReadsAndWritesTheEditedModelPanningAlwaysTheChannels)
{
    PageModels m;
    ZarnexProcessorPowerMx power(m.type, m.channel, m.hosted, m.hostedDevice, m.usb2Source);
    auto& ch = m.channel.channel;
    auto& ho = m.hosted.channel;
    m.type.set(T::Compressor);
    // Only the hosted compressor is on, so the lamp shows which model the column reads.
    setEnabled(ho.fx.compressor, true);
    EXPECT_FALSE(power.lampOn); // the channel's compressor is off
    m.usb2Source.set(true);
    EXPECT_FALSE(power.lampOn);
    m.hostedDevice.set(true);
    EXPECT_TRUE(power.lampOn);
    power.powerButton.triggerClick();
    testing_support::pumpFor(0);
    EXPECT_FALSE(ho.fx.compressor.get().enabled);
    // The click switched the hosted compressor off and left the channel's, which was off before,
    // as it was.
    EXPECT_FALSE(ch.fx.compressor.get().enabled);
    EXPECT_FALSE(power.lampOn);
    // One flag: the channel's model.
    m.usb2Source.set(false);
    // The argument does not name the new state: called with false, this switches on a compressor
    // that was off.
    power.TogglePower(false);
    EXPECT_TRUE(ch.fx.compressor.get().enabled);
    EXPECT_TRUE(power.lampOn);

    // The exciter negates each half; it is on while either is.
    m.type.set(T::Exciter);
    setEnabled(ch.fx.airglow, true);
    EXPECT_TRUE(power.lampOn);
    // One half is on and the other off, so negating both swaps them, and the lamp stays lit.
    power.TogglePower(false);
    EXPECT_FALSE(ch.fx.airglow.get().enabled);
    EXPECT_TRUE(ch.fx.deepwell.get().enabled);
    EXPECT_TRUE(power.lampOn);
    setEnabled(ch.fx.deepwell, false);
    EXPECT_FALSE(power.lampOn);
    // Both halves are off by now, so the same call turns both on.
    power.TogglePower(false);
    EXPECT_TRUE(ch.fx.airglow.get().enabled && ch.fx.deepwell.get().enabled);

    // Panning with the hosted model edited: the channel's flag.
    m.selectHosted(true);
    m.type.set(T::Panning);
    power.TogglePower(true);
    EXPECT_TRUE(ch.panning.on.get());
    EXPECT_FALSE(ho.panning.on.get());
    EXPECT_TRUE(power.lampOn);

    // The equaliser and values outside 0..6: lamp off, a click writes nothing.
    for (int t : { 4, -1, 9 })
    {
        m.type.set(static_cast<T>(t));
        EXPECT_FALSE(power.lampOn) << t;
        // The counting starts after the type is set, so it sees what the two toggles do and
        // nothing else.
        int changes = 0;
        // The connections hold a reference to changes and are declared after it, so they are gone
        // before it is at the end of each round.
        std::vector<sigslot::scoped_connection> watch;
        for (auto* model : { &ch, &ho })
        {
            watch.push_back(model->eq.on.changed.connect([&](bool) { ++changes; }));
            watch.push_back(model->panning.on.changed.connect([&](bool) { ++changes; }));
            watch.push_back(model->fx.compressor.changed.connect([&](const auto&) { ++changes; }));
        }
        // Both argument values are tried, since neither may write here.
        power.TogglePower(true);
        power.TogglePower(false);
        EXPECT_EQ(changes, 0) << t;
    }
}

TEST(ZarnexEQPower, BandsActAloneOnTheEditedModelAndShowChangesMadeMeanwhile)
{
    PageModels m;
    ZarnexEQPowerMx eq(m.type, m.channel, m.hosted, m.hostedDevice, m.usb2Source);
    auto& ch = m.channel.channel.eq;
    auto& ho = m.hosted.channel.eq;
    // Not shown: a click writes nothing.
    eq.mid.triggerClick();
    testing_support::pumpFor(0);
    EXPECT_FALSE(ch.midOn.get());
    m.type.set(T::Equaliser);
    eq.mid.triggerClick();
    testing_support::pumpFor(0);
    EXPECT_TRUE(ch.midOn.get());
    EXPECT_TRUE(eq.mid.isOn);
    EXPECT_FALSE(ch.on.get()); // the bands do not need the equaliser on
    m.selectHosted(true);
    // The switch follows the newly edited model at once: the band is still off in the hosted one.
    EXPECT_FALSE(eq.mid.isOn);
    eq.mid.triggerClick();
    testing_support::pumpFor(0);
    EXPECT_TRUE(ho.midOn.get());
    // Still on from the first click; the hosted model's click did not reach the channel.
    EXPECT_TRUE(ch.midOn.get());
    eq.power.triggerClick();
    testing_support::pumpFor(0);
    EXPECT_TRUE(ho.on.get());
    // The main switch leaves the bands as they were.
    EXPECT_TRUE(ho.midOn.get());
    // Changes while another processor shows appear when the equaliser is shown again.
    m.type.set(T::Compressor);
    ho.highOn.set(true);
    ho.lowOn.set(true);
    // While another processor shows, the switches do not follow the model.
    EXPECT_FALSE(eq.high.isOn);
    m.type.set(T::Equaliser);
    EXPECT_TRUE(eq.high.isOn && eq.low.isOn && eq.power.isOn);
}

TEST(ZarnexProcessingPage, PaintsTheDisplayPlateGraphLampAndDeactivatedInTheirColours)
{
    PageModels m;
    auto page = m.mx();
    CompressorParams r;
    r.mode = 2;
    r.enabled = true;
    r.threshold = -20.0f;
    r.ratio = 3.0f;
    m.channel.channel.fx.compressor.set(r);
    m.type.set(T::Compressor);
    auto on = drawing::snapshot(*page);
    int lime = 0;
    // Lime pixels are counted over the whole graph area, 21 to 255 by 62 to 298, so the check does
    // not depend on the exact course of the curve.
    for (int y = 62; y < 299; ++y)
        for (int x = 21; x < 256; ++x)
            lime += drawing::near(on.getPixelAt(x, y), 0xffbdff00, 8) ? 1 : 0;
    EXPECT_GT(lime, 150); // the curve
    testing_support::keepScreenshot(on, "zarnex-compressor-on.png");
    EXPECT_TRUE(drawing::near(on.getPixelAt(10, 50), 0xffd4d7d6)) << drawing::hex(on.getPixelAt(10, 50));
    EXPECT_TRUE(drawing::near(on.getPixelAt(62, 14), 0xff262813)) << drawing::hex(on.getPixelAt(62, 14));
    EXPECT_TRUE(drawing::near(on.getPixelAt(240, 70), 0xff000000)) << drawing::hex(on.getPixelAt(240, 70));
    // The lamp's centre: the column starts at (277, 8), and the lamp's place in it plus half its
    // size gives 42 + 16 = 58 and 199 + 16 = 215.
    EXPECT_TRUE(drawing::near(on.getPixelAt(277 + 58, 8 + 215), 0xffb7e23b, 2))
        << drawing::hex(on.getPixelAt(277 + 58, 8 + 215));
    setEnabled(m.channel.channel.fx.compressor, false);
    auto off = drawing::snapshot(*page);
    testing_support::keepScreenshot(off, "zarnex-compressor-off.png");
    EXPECT_TRUE(drawing::near(off.getPixelAt(277 + 58, 8 + 215), 0xff262626, 2));
    int grey = 0, title = 0;
    for (int y = 62; y < 299; ++y)
        for (int x = 21; x < 256; ++x)
            grey += drawing::near(off.getPixelAt(x, y), 0xff303030, 1) ? 1 : 0; // 0xff5f5f5f, disabled: half
    // The title's area on the page: 397 + 24 = 421 to 421 + 290 = 711, over the strip's rows 23 to
    // 66. The title keeps its lime while the processor is off.
    for (int y = 23; y < 67; ++y)
        for (int x = 421; x < 711; ++x)
            title += drawing::near(off.getPixelAt(x, y), 0xffbdff00, 1) ? 1 : 0;
    EXPECT_GT(grey, 100);
    EXPECT_GT(title, 50);

    // The equaliser's switches: a lime ring while on, black while off.
    m.channel.channel.eq.on.set(true);
    m.channel.channel.eq.lowOn.set(false);
    m.type.set(T::Equaliser);
    auto eqShot = drawing::snapshot(*page);
    testing_support::keepScreenshot(eqShot, "zarnex-equaliser.png");
    auto& eq = static_cast<ZarnexEQPowerBase&>(*page->eqPower);
    // Reads the top middle of a 40 x 40 switch, one pixel in, where the ring runs. The point goes
    // from the button's coordinates to the page's, because the picture is of the whole page.
    const auto ringTop = [&](DeviceConfigButton& b) {
        const auto p = page->getLocalPoint(&b, juce::Point<int>(20, 1));
        return eqShot.getPixelAt(p.x, p.y);
    };
    EXPECT_TRUE(drawing::near(ringTop(eq.power), 0xffbdff00, 6)) << drawing::hex(ringTop(eq.power));
    EXPECT_TRUE(drawing::near(ringTop(eq.low), 0xff000000, 6)) << drawing::hex(ringTop(eq.low));

    // A held arrow darkens.
    auto& selector = static_cast<ZarnexProcessorSelectorBase&>(*page->selector);
    juce::Image arrow(juce::Image::ARGB, 14, 24, true);
    juce::Graphics g(arrow);
    // Painted straight into an image of the arrow's own size, with the highlight off and the held
    // look on, so no mouse is needed.
    selector.next.paintButton(g, false, true);
    // The title's lime with each colour channel divided by 1.4: 189 becomes 135 and 255 becomes
    // 182.
    EXPECT_TRUE(drawing::near(arrow.getPixelAt(3, 12), 0xff87b600)) << drawing::hex(arrow.getPixelAt(3, 12));
}

TEST(ZarnexProcessingPage, APressAnywhereInsideEmitsTheClickSignalOnceAndTheChildStillGetsIt)
{
    PageModels m;
    auto page = m.mx();
    m.type.set(T::DeEsser);
    // Mouse events enter through a window's peer, so the page has to be on the desktop for this
    // test.
    auto* peer = testing_support::showOnDesktop(*page, { 150, 150 });
    ASSERT_NE(peer, nullptr);
    int clicks = 0;
    sigslot::scoped_connection c = m.clicked.connect([&] { ++clicks; });
    // Bare page, the next arrow and the display. The arrow's centre is 397 + 314 + 7 = 718 by 23 +
    // 10 + 12 = 45, the same point as the sum written here.
    const juce::Point<float> places[] = { { 5.0f, 5.0f }, { 397.0f + 321.0f, 23.0f + 22.0f }, { 140.0f, 180.0f } };
    for (auto at : places)
    {
        const int before = clicks;
        testing_support::clickThroughPeer(*peer, at);
        testing_support::pumpFor(10);
        EXPECT_EQ(clicks, before + 1) << at.toString();
    }
    // The next arrow under the second press stepped the type.
    EXPECT_EQ(m.type.get(), T::NoiseGate);
    // A blocked signal calls none of its slots, so the press that follows must leave the count at
    // 3.
    m.clicked.block();
    testing_support::clickThroughPeer(*peer, { 5.0f, 5.0f });
    EXPECT_EQ(clicks, 3);
    // Takes the window away while the page still exists; peer must not be used after this.
    page->removeFromDesktop();
}

TEST(ZarnexProcessingTdPage, FollowsItsChannelSixForTheHostedModelAndWritesNoChoiceAfterLeavingIt)
{
    PageModels m;
    auto page = m.td();
    auto& selector = static_cast<ZarnexProcessorSelectorBase&>(*page->selector);
    EXPECT_EQ(visibleChildren(*page), std::vector<juce::Component*> { page->selector.get() });
    m.channel.channel.eq.highGain.set(3.0f);
    m.hosted.channel.eq.highGain.set(-6.0f);
    // The first change of the channel binds the page, here to the channel's model, as 1 is not 6.
    m.tidelChannel.set(1);
    EXPECT_EQ(page->eqGraph.highGain.get(), 3.0f);
    EXPECT_TRUE(selector.next.isVisible());

    auto& hpf = m.hosted.channel.hpf;
    m.sixtyHz.set(true);
    m.tidelChannel.set(6);
    EXPECT_EQ(page->eqGraph.highGain.get(), -6.0f);
    // The 60 Hz flag was set before the change to 6, so binding the hosted model writes the corner
    // at once.
    EXPECT_EQ(hpf.frequency.get(), 60.0f);
    EXPECT_FALSE(selector.next.isVisible());
    hpf.frequency.set(80.0f);
    // The change of type binds again, and the 80 just set gives way to 60.
    m.type.set(T::HighPass);
    EXPECT_EQ(hpf.frequency.get(), 60.0f);

    m.sixtyHz.set(false);
    m.type.set(T::DeEsser);
    // With the 60 Hz flag off, the higher choice takes effect as soon as it is set, without a
    // change of type or channel.
    hpf.option2.set(true);
    EXPECT_EQ(hpf.frequency.get(), 150.0f);
    // At 6 the de-esser's state refreshes nothing without the 60 Hz model, the high-pass filter's does.
    m.hosted.channel.deesser.on.set(true);
    // The de-esser is now on in the hosted model, yet the picture stays as the last refresh left
    // it.
    EXPECT_TRUE(page->deactivated.isVisible());
    m.type.set(T::HighPass);
    m.hosted.channel.hpf.on.set(true);
    EXPECT_TRUE(page->highPassGraph.isVisible());

    m.tidelChannel.set(-1);
    // At channel 6 the lower choice would have won and written 75; the corner keeps its 150
    // because the page has left the hosted model.
    hpf.option1.set(true);
    EXPECT_EQ(hpf.frequency.get(), 150.0f);
    EXPECT_TRUE(selector.next.isVisible());
    EXPECT_FALSE(page->highPassGraph.isVisible()); // the channel's filter is off
}

} // namespace
