// The basic and advanced processing controls on bare processing models: which model the
// knobs edit for each variant's inputs, that a rebind leaves no link
// behind, the presses the audio-console variant reports, the layout; which
// processor buttons each hosted device gets, where, and what they do.
#include "ui/console/processing/tab/ProcessingAdvancedControls.h"
#include "ui/console/processing/tab/ProcessingBasicControls.h"

#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/FakeConsole.h"

#include "session/OrvanePropertyEngine.h"
#include "ui/console/kit/looks/ASLookAndFeel.h"
#include "ui/console/kit/widgets/ConfigRotarySlider.h"

#include <gtest/gtest.h>

namespace {

// Two processing models with macro values far enough apart that a knob's reading tells which model
// it is linked to: 10, 11, 12 on the first and 70, 71, 72 on the second. A test declares it before
// the controls, so the controls are destroyed while the models they link to still exist.
struct Bundles
{
    ProcessingProperties first, second;
    Bundles()
    {
        first.channel.dsp.depth.set(10);
        first.channel.dsp.sparkle.set(11);
        first.channel.dsp.punch.set(12);
        second.channel.dsp.depth.set(70);
        second.channel.dsp.sparkle.set(71);
        second.channel.dsp.punch.set(72);
    }
    // Links a knob could have left on either model's macros.
    size_t slots() const
    {
        // Sums the slots on the six macro signals. One linked set of basic controls adds three,
        // one per knob, so 0 means unlinked and 6 means two sets linked, or one set that kept its
        // old links after a rebind.
        size_t n = 0;
        for (const auto* b : { &first, &second })
            n += b->channel.dsp.depth.changed.slot_count() + b->channel.dsp.sparkle.changed.slot_count()
                 + b->channel.dsp.punch.changed.slot_count();
        return n;
    }
};

// The three knob readings in the order depth, sparkle, punch, widened to int so that they compare
// with the expected arrays and print as numbers.
std::array<int, 3> knobValues(const ProcessingBasicControls& c)
{
    return { c.knobs[0]->value.get(), c.knobs[1]->value.get(), c.knobs[2]->value.get() };
}

// The second model is edited only while hosted and usb2 are both true; one flag alone leaves the
// knobs on the first. The cases enter and leave the second model twice, so links that pile up over
// repeated rebinds would show as well.
TEST(BasicProcessingControls, TheAudioConsoleVariantEditsTheSecondModelOnlyWithBothFlags)
{
    Bundles b;
    sigslot::signal_st<> interaction;
    Property_Base<bool> hosted { false }, usb2 { false };
    ProcessingBasicControlsMx controls(interaction, b.first, b.second, hosted, usb2);
    // The baseline after construction with both flags false: three links, all on the first model.
    // Each later rebind must come back to exactly this number.
    const size_t linked = b.slots();
    EXPECT_EQ(linked, 3u);
    struct Case
    {
        bool hosted, usb2;
        std::array<int, 3> shown;
    };
    const Case cases[] = {
        { true, false, { 10, 11, 12 } }, { true, true, { 70, 71, 72 } },   { false, true, { 10, 11, 12 } },
        { true, true, { 70, 71, 72 } },  { false, false, { 10, 11, 12 } },
    };
    // The flags are written one after the other, so going from both set to neither passes through
    // usb2 alone. Values and links are compared only once both writes are done.
    for (const auto& c : cases)
    {
        hosted.set(c.hosted);
        usb2.set(c.usb2);
        EXPECT_EQ(knobValues(controls), c.shown) << c.hosted << c.usb2;
        // Going from the first model to the second without dropping the old links would give 3 + 3
        // = 6 here, although the knobs would already show the right values.
        EXPECT_EQ(b.slots(), linked) << "a rebind leaves only the new links";
    }
    // On the first model now: the knob writes it, the second stays.
    controls.knobs[0]->value.set(40);
    EXPECT_EQ(b.first.channel.dsp.depth.get(), 40);
    EXPECT_EQ(b.second.channel.dsp.depth.get(), 70);
    // The link runs both ways: a change on the edited model moves its knob to 99, while the write
    // of 1 to the other model below must not reach it.
    b.first.channel.dsp.punch.set(99);
    EXPECT_EQ(controls.knobs[2]->value.get(), 99);
    b.second.channel.dsp.punch.set(1);
    EXPECT_EQ(controls.knobs[2]->value.get(), 99);
}

// The channel alone picks the model: 0, 2 and 3 give the first, 6 the second, and -1, 4, 5, 7 and
// 200 none. With no model the knobs still turn but write nowhere, which is why both models are
// compared in every case.
TEST(BasicProcessingControls, TheStreamingVariantLinksByItsChannelOrNothing)
{
    Bundles b;
    Property_Base<int> channel { -1 };
    ProcessingBasicControlsTd controls(channel, b.first, b.second);
    EXPECT_EQ(b.slots(), 0u);
    // One channel and the model its knobs should edit; null means that no model is linked.
    struct Case
    {
        int channel;
        const ProcessingProperties* edited;
    };
    const Case cases[] = { { 0, &b.first }, { 3, &b.first }, { 4, nullptr },  { 6, &b.second }, { 5, nullptr },
                           { 7, nullptr },  { 2, &b.first }, { -1, nullptr }, { 6, &b.second }, { 200, nullptr } };
    // The cases run on one set of controls without a reset, so each also tests the move away from
    // the channel before it, including 0 to 3, where the model stays the same and the links must
    // still number three.
    for (const auto& c : cases)
    {
        channel.set(c.channel);
        EXPECT_EQ(b.slots(), c.edited != nullptr ? 3u : 0u) << c.channel;
        // Both values are read after the channel change and before the knob moves, so a difference
        // further down can only come from the knob.
        const unsigned char firstBefore = b.first.channel.dsp.sparkle.get();
        const unsigned char secondBefore = b.second.channel.dsp.sparkle.get();
        // Picks a value the knob does not hold, so the write is a real change. On the first visit
        // to channel 6 sparkle reads 71 and becomes 50; on the second it reads 50 and becomes 51.
        controls.knobs[1]->value.set(static_cast<unsigned char>(controls.knobs[1]->value.get() == 50 ? 51 : 50));
        const unsigned char now = controls.knobs[1]->value.get();
        EXPECT_EQ(b.first.channel.dsp.sparkle.get(), c.edited == &b.first ? now : firstBefore) << c.channel;
        EXPECT_EQ(b.second.channel.dsp.sparkle.get(), c.edited == &b.second ? now : secondBefore) << c.channel;
    }
    // Unlinked, a model's change does not move the knob.
    channel.set(4);
    const unsigned char knob = controls.knobs[0]->value.get();
    // One more than the knob shows, so a link left behind would visibly move the knob.
    b.first.channel.dsp.depth.set(static_cast<unsigned char>(knob + 1));
    EXPECT_EQ(controls.knobs[0]->value.get(), knob);
}

// Both variants start out on the second model, one through its flags and the other through channel
// 6, which gives 3 + 3 = 6 links. Destroying them at the end of the inner scope must remove all
// six, as the models live on and would otherwise call into dead knobs.
TEST(BasicProcessingControls, GoingLeavesNoLinks)
{
    Bundles b;
    sigslot::signal_st<> interaction;
    Property_Base<bool> hosted { true }, usb2 { true };
    Property_Base<int> channel { 6 };
    {
        ProcessingBasicControlsMx mx(interaction, b.first, b.second, hosted, usb2);
        ProcessingBasicControlsTd td(channel, b.first, b.second);
        EXPECT_EQ(b.slots(), 6u);
    }
    EXPECT_EQ(b.slots(), 0u);
    b.second.channel.dsp.depth.set(3); // nothing left to call
}

// Both variants get the same press, but only the audio-console one was given the interaction
// signal, so the shared counter must end at 1 rather than 0 or 2.
TEST(BasicProcessingControls, OnlyTheAudioConsoleVariantReportsAPress)
{
    Bundles b;
    sigslot::signal_st<> interaction;
    int presses = 0;
    interaction.connect([&] { ++presses; });
    Property_Base<bool> hosted { false }, usb2 { false };
    Property_Base<int> channel { 0 };
    ProcessingBasicControlsMx mx(interaction, b.first, b.second, hosted, usb2);
    ProcessingBasicControlsTd td(channel, b.first, b.second);
    for (ProcessingBasicControls* c :
         { static_cast<ProcessingBasicControls*>(&mx), static_cast<ProcessingBasicControls*>(&td) })
    {
        c->setBounds(0, 0, 300, 120);
        auto& knob = c->knobs[1]->slider;
        // A single left click, not a drag, at (5, 5) inside the middle knob's slider. The slider
        // is both the event's component and its originator; getEventRelativeTo then turns the
        // position into the coordinates of the controls.
        const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                     juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob,
                                     juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1,
                                     false);
        // The knob's mouse listeners get the press, as JUCE hands it on.
        c->mouseDown(press.getEventRelativeTo(c));
    }
    EXPECT_EQ(presses, 1);
}

// The width is cut into integer thirds and the last takes the remainder. At 344 the thirds are
// 114, 114 and 116 wide, so the 85 wide knobs start at 14, 114 + 14 = 128 and 228 + 15 = 243. The
// knob size never shrinks: at width 100 a third is 33, and the first knob starts at (33 - 85) / 2
// = -26, outside the component.
TEST(BasicProcessingControls, KnobsStay85InThirdsWithLabelsBelow)
{
    Bundles b;
    Property_Base<int> channel { 0 };
    ProcessingBasicControlsTd controls(channel, b.first, b.second);
    struct Case
    {
        int w, h;
        std::array<int, 3> knobX;
        int knobY;
        // A label is 86 wide in a third of even width and 85 in one of odd width. Width 100 has
        // both, with thirds of 33, 33 and 34.
        std::array<int, 3> labelW;
    };
    const Case cases[] = {
        { 300, 200, { 7, 107, 207 }, 57, { 86, 86, 86 } }, { 344, 225, { 14, 128, 243 }, 70, { 86, 86, 86 } },
        { 100, 85, { -26, 7, 41 }, 0, { 85, 85, 86 } },    { 345, 120, { 15, 130, 245 }, 17, { 85, 85, 85 } },
        { 0, 0, { -42, -42, -42 }, -42, { 86, 86, 86 } },
    };
    for (const auto& c : cases)
    {
        controls.setSize(c.w, c.h);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(controls.knobs[i]->getBounds(), juce::Rectangle<int>(c.knobX[i], c.knobY, 85, 85))
                << c.w << " " << i;
            // The label's top is measured from the middle, not from the knob's lower edge. At
            // height 200 both are 142; at 225 the label starts at 112 + 42 = 154, one pixel above
            // the knob's end at 155.
            EXPECT_EQ(controls.labels[i].getBounds(), juce::Rectangle<int>(c.knobX[i], c.h / 2 + 42, c.labelW[i], 20))
                << c.w << " " << i;
        }
    }
    EXPECT_EQ(controls.labels[1].getText(), juce::String("Sparkle"));
    EXPECT_EQ(controls.knobs[2]->getDescription(), juce::String("Punch"));
    EXPECT_EQ(controls.knobs[0]->slider.getMaximum(), 100.0);
    EXPECT_EQ(controls.knobs[0]->slider.getInterval(), 1.0);
    EXPECT_EQ(&controls.knobs[0]->slider.getLookAndFeel(), controls.lookAndFeel.get());
    EXPECT_TRUE(controls.lookAndFeel->showValueArc);
    EXPECT_EQ(controls.lookAndFeel->valueArcColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(controls.labels[0].findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
}

using PB = ProcessingAdvancedControls;

// The advanced buttons of an audio console whose selected channel is 2.
struct AdvancedOnConsole
{
    AdvancedOnConsole()
    {
        auto t = hidsim::FakeConsole::makeConsoleTree(3);
        t.getChildWithName(SyncIds::SYSTEM).setProperty(SyncIds::systemChannelSelected, 2, nullptr);
        // The tree has to be complete before the client is linked to it, and the client has to
        // exist before the controls, which are built on it. Nothing is hosted yet, so the controls
        // start with the channel's own grid.
        link = std::make_unique<synctest::LinkedClient>(t);
        controls = std::make_unique<ProcessingAdvancedControlsMx>(link->client, type, interaction, code, hosted,
                                                                  b.first, b.second, usb2, clock, [] { return true; });
        controls->setSize(344, 225);
    }
    // Hosts a device with both flags set, which puts the buttons on the second model. The controls
    // already exist, so they have to follow these three changes as they come.
    void host(int deviceCode)
    {
        code.set(deviceCode);
        hosted.set(true);
        usb2.set(true);
    }
    // The visible buttons in ascending enum order, so an expected list has to be in that order
    // too.
    std::vector<PB::Button> shown() const
    {
        std::vector<PB::Button> v;
        for (int i = 0; i < PB::buttonCount; ++i)
            if (controls->buttons[size_t(i)]->isVisible())
                v.push_back(PB::Button(i));
        return v;
    }

    // The order matters: members are destroyed from the last to the first, so the controls go
    // before the client, and both go before the models, clock and properties the controls were
    // given.
    Bundles b;
    ManualClock clock;
    Property_Base<ChannelProcessorType> type { ChannelProcessorType::None };
    sigslot::signal_st<> interaction;
    Property_Base<int> code { 65535 };
    Property_Base<bool> hosted { false }, usb2 { false };
    std::unique_ptr<synctest::LinkedClient> link;
    std::unique_ptr<ProcessingAdvancedControlsMx> controls;
};

// 344 x 225: the box is (20, 11, 304, 203); quarters 76, thirds 101, the
// upper half 101 high.
TEST(AdvancedProcessingControls, EachHostedCodeItsButtonsInTheirCells)
{
    // A button and the layout cell it should get. The cell is larger than the button, which is
    // centred in it.
    struct Cell
    {
        PB::Button button;
        juce::Rectangle<int> cell;
    };
    struct Case
    {
        int code; // -1: nothing hosted
        std::vector<Cell> cells;
    };
    using R = juce::Rectangle<int>;
    const std::vector<Cell> grid { { PB::highPass, R(20, 11, 76, 101) },   { PB::deEsser, R(96, 11, 76, 101) },
                                   { PB::noiseGate, R(172, 11, 76, 101) }, { PB::compressor, R(248, 11, 76, 101) },
                                   { PB::equaliser, R(20, 112, 76, 102) }, { PB::airglow, R(96, 112, 76, 102) },
                                   { PB::deepwell, R(172, 112, 76, 102) }, { PB::panning, R(248, 112, 76, 102) } };
    // Three cells above and two below. The lower row starts half a third in, 101 / 2 = 50, so its
    // cells are at x = 70 and 171.
    const std::vector<Cell> five { { PB::highPass, R(20, 11, 101, 101) },
                                   { PB::noiseGate, R(121, 11, 101, 101) },
                                   { PB::compressor, R(222, 11, 102, 101) },
                                   { PB::airglow, R(70, 112, 101, 102) },
                                   { PB::deepwell, R(171, 112, 101, 102) } };
    // The same upper row, but high boost takes the first lower cell, so airglow and deepwell move
    // to the second and third.
    const std::vector<Cell> boost { { PB::highPass, R(20, 11, 101, 101) },    { PB::noiseGate, R(121, 11, 101, 101) },
                                    { PB::compressor, R(222, 11, 102, 101) }, { PB::airglow, R(121, 112, 101, 102) },
                                    { PB::deepwell, R(222, 112, 102, 102) },  { PB::highBoost, R(20, 112, 101, 102) } };
    // Code 21 has a single row of quarters, placed 101 / 2 = 50 below the top of the box at y =
    // 61. Code 99 has no layout of its own and gets the grid even with both flags set.
    std::vector<Case> cases { { -1, grid },
                              { 21,
                                { { PB::noiseGate, R(20, 61, 76, 101) },
                                  { PB::compressor, R(96, 61, 76, 101) },
                                  { PB::airglow, R(172, 61, 76, 101) },
                                  { PB::deepwell, R(248, 61, 76, 101) } } },
                              { 26, boost },
                              { 28, boost },
                              { 99, grid },
                              { 0x10000 + 21, {} } };
    cases.back().cells = cases[1].cells; // only the low 16 bits count
    for (int c : { 51, 53, 62, 74, 84 })
        cases.push_back({ c, five });
    // These codes leave panning alone, in one cell across the whole lower half.
    for (int c : { 42, 70, 88, 97, 106, 112, 125 })
        cases.push_back({ c, { { PB::panning, R(20, 112, 304, 102) } } });
    for (const auto& c : cases)
    {
        AdvancedOnConsole a;
        if (c.code >= 0)
            a.host(c.code);
        // Walks the buttons in enum order and picks those that have a cell, so the tables above
        // may list theirs in any order, as the boost one does with high boost last.
        std::vector<PB::Button> expected;
        for (int i = 0; i < PB::buttonCount; ++i)
            for (const auto& cell : c.cells)
                if (cell.button == i)
                    expected.push_back(cell.button);
        EXPECT_EQ(a.shown(), expected) << c.code;
        for (const auto& cell : c.cells)
        {
            EXPECT_EQ(a.controls->cells[cell.button], cell.cell) << c.code << " button " << cell.button;
            const auto& bounds = a.controls->buttons[cell.button]->getBounds();
            // A 66 pixel square centred with integer division: in the cell (20, 11, 76, 101) it
            // starts at 20 + 5 = 25 and 11 + 17 = 28.
            EXPECT_EQ(bounds, R(cell.cell.getX() + (cell.cell.getWidth() - 66) / 2,
                                cell.cell.getY() + (cell.cell.getHeight() - 66) / 2, 66, 66))
                << c.code << " button " << cell.button;
        }
    }
}

// Code 26 would bring high boost, but with usb2 false it is ignored: the eight grid buttons stay
// and their lamps follow the first model.
TEST(AdvancedProcessingControls, OneFlagAloneKeepsTheChannelsGrid)
{
    AdvancedOnConsole a;
    a.code.set(26);
    a.hosted.set(true);
    EXPECT_EQ(a.shown().size(), 8u);
    EXPECT_FALSE(a.controls->buttons[PB::highBoost]->isVisible());
    a.b.first.channel.hpf.on.set(true);
    EXPECT_TRUE(a.controls->buttons[PB::highPass]->selected.get());
    a.b.second.channel.hpf.on.set(false);
    EXPECT_TRUE(a.controls->buttons[PB::highPass]->selected.get());
}

// What a click does depends on the hosted code: 53 switches the second model's processors in
// place, 74 asks for a page through the type property, and 26 adds high boost.
TEST(AdvancedProcessingControls, HostedCodesSwitchDirectlyOrOpenPages)
{
    {
        AdvancedOnConsole a;
        a.host(53);
        auto& fx = a.b.second.channel.fx;
        // The two effects start out different on purpose. Airglow's click inverts airglow and
        // gives deepwell the same state: on and off become off and off, then on and on. Inverting
        // each by itself would turn deepwell on at the first click.
        auto air = fx.airglow.get();
        air.enabled = true;
        fx.airglow.set(air);
        auto deep = fx.deepwell.get();
        deep.enabled = false;
        fx.deepwell.set(deep);
        EXPECT_TRUE(a.controls->buttons[PB::airglow]->selected.get());
        a.controls->buttons[PB::airglow]->onClick();
        EXPECT_FALSE(fx.airglow.get().enabled);
        EXPECT_FALSE(fx.deepwell.get().enabled);
        a.controls->buttons[PB::airglow]->onClick();
        EXPECT_TRUE(fx.airglow.get().enabled);
        EXPECT_TRUE(fx.deepwell.get().enabled);
        EXPECT_TRUE(a.controls->buttons[PB::deepwell]->selected.get());
        const bool gate = fx.noiseGate.get().enabled;
        a.controls->buttons[PB::noiseGate]->onClick();
        EXPECT_NE(fx.noiseGate.get().enabled, gate);
        EXPECT_EQ(a.controls->buttons[PB::noiseGate]->selected.get(), !gate);
        EXPECT_EQ(a.type.get(), ChannelProcessorType::None) << "no page opened";
    }
    {
        AdvancedOnConsole a;
        a.host(74);
        std::vector<ChannelProcessorType> opened;
        // Puts the type back to None after each page, so that airglow and deepwell, which both
        // open the exciter, each cause a change. The inner set calls this handler again with None,
        // and it ends there because the value is already None.
        sigslot::scoped_connection c = a.type.changed.connect([&](ChannelProcessorType t) {
            opened.push_back(t);
            a.type.set(ChannelProcessorType::None);
        });
        for (auto button : { PB::noiseGate, PB::compressor, PB::airglow, PB::deepwell })
            a.controls->buttons[button]->onClick();
        c.disconnect();
        const std::vector<ChannelProcessorType> pages { ChannelProcessorType::NoiseGate,
                                                        ChannelProcessorType::Compressor, ChannelProcessorType::Exciter,
                                                        ChannelProcessorType::Exciter };
        // Drops the None entries that the handler's own resets added, leaving the pages in click
        // order.
        std::vector<ChannelProcessorType> seen;
        for (auto t : opened)
            if (t != ChannelProcessorType::None)
                seen.push_back(t);
        EXPECT_EQ(seen, pages);
    }
    {
        // High boost inverts the second model's equaliser switch and shows it.
        AdvancedOnConsole a;
        a.host(26);
        a.b.second.channel.eq.on.set(false);
        a.controls->buttons[PB::highBoost]->onClick();
        EXPECT_TRUE(a.b.second.channel.eq.on.get());
        EXPECT_TRUE(a.controls->buttons[PB::highBoost]->selected.get());
        a.controls->buttons[PB::highBoost]->onClick();
        EXPECT_FALSE(a.b.second.channel.eq.on.get());
        EXPECT_FALSE(a.controls->buttons[PB::highBoost]->selected.get());
    }
}

TEST(AdvancedProcessingControls, AProcessorPageHidesTheBubbles)
{
    AdvancedOnConsole a;
    a.controls->bubbles[PB::compressor]->setVisible(true);
    // The type is None already, so this changes nothing and the bubble has to stay.
    a.type.set(ChannelProcessorType::None);
    EXPECT_TRUE(a.controls->bubbles[PB::compressor]->isVisible());
    a.type.set(ChannelProcessorType::Compressor);
    EXPECT_FALSE(a.controls->bubbles[PB::compressor]->isVisible());
    EXPECT_EQ(a.controls->buttons[PB::equaliser]->getDescription(), juce::String("Equalizer"));
    EXPECT_EQ(a.controls->bubbles[PB::equaliser]->label.getText(), juce::String(" EQ "));
    EXPECT_NE(a.controls->bubbles[PB::airglow]->icon, nullptr);
    EXPECT_EQ(a.controls->bubbles[PB::panning]->icon, nullptr);
    EXPECT_EQ(a.clock.runningTimers(), 0u) << "no timer while no bubble shows";
}

// The streaming console's variant has its buttons and actions from the
// start; on channel 6 it takes the hosted device's layout, panning never.
TEST(AdvancedProcessingControls, TheStreamingVariantIsSetUpAtOnce)
{
    struct Case
    {
        int channel, code;
        size_t shown;
        bool gateOpensPage;
    };
    // On channel 6, code 74 gives five buttons and a gate that opens its page, and 53 gives five
    // with a gate that switches in place. Code 42 would leave panning alone, which this variant
    // does not show there, so none is visible. On channels 0 and -1 the code is ignored and all
    // eight grid buttons show.
    for (const auto& c : { Case { 6, 74, 5, true }, Case { 6, 53, 5, false }, Case { 6, 42, 0, true },
                           Case { 0, 42, 8, true }, Case { -1, 74, 8, true } })
    {
        Bundles b;
        ManualClock clock;
        Property_Base<ChannelProcessorType> type { ChannelProcessorType::None };
        Property_Base<int> channel { c.channel }, code { c.code };
        ProcessingAdvancedControlsTd controls(channel, type, b.first, b.second, code, clock, [] { return true; });
        controls.setSize(344, 225);
        size_t shown = 0;
        for (auto& button : controls.buttons)
            shown += button->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.shown) << c.channel << " " << c.code;
        const bool gate = b.second.channel.fx.noiseGate.get().enabled;
        // Called directly, so it also runs for code 42, where the button is hidden but keeps its
        // action.
        controls.buttons[PB::noiseGate]->onClick();
        EXPECT_EQ(type.get() == ChannelProcessorType::NoiseGate, c.gateOpensPage) << c.channel << " " << c.code;
        EXPECT_EQ(b.second.channel.fx.noiseGate.get().enabled != gate, !c.gateOpensPage) << c.channel << " " << c.code;
    }
}

TEST(AdvancedProcessingControls, GreyedOutEveryButtonIsDisabledAndTheSetFaded)
{
    AdvancedOnConsole a;
    a.controls->SetDisabled(true);
    for (auto& button : a.controls->buttons)
        EXPECT_FALSE(button->isEnabled());
    // JUCE keeps a component's alpha in 8 bits, so it is compared as a step out of 255: 0.4 x 255
    // = 102.
    EXPECT_EQ(juce::roundToInt(a.controls->getAlpha() * 255.0f), 102) << "0.4";
    a.controls->SetDisabled(false);
    for (auto& button : a.controls->buttons)
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(a.controls->getAlpha(), 1.0f);
}

} // namespace
