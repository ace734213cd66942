// The basic processing controls on bare processing models: which model the
// knobs edit for each variant's inputs, that a rebind leaves no link
// behind, the presses the audio-console variant reports, and the layout.
#include "ui/console/processing/ProcessingBasicControls.h"

#include "session/OrvanePropertyEngine.h"
#include "ui/console/kit/ASLookAndFeel.h"
#include "ui/console/kit/ConfigRotarySlider.h"

#include <gtest/gtest.h>

namespace {

// The two models hold values that never overlap, 10 to 12 against 70 to 72, so a knob's reading
// alone tells which model it is linked to. A control set must be destroyed before its Bundles,
// because its knobs hook into these signals.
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
        // Sums the listeners of the three macros on both models. One linked control set counts 3
        // whichever model it edits, so a link left behind on the old model shows up as a higher
        // total.
        size_t n = 0;
        for (const auto* b : { &first, &second })
            n += b->channel.dsp.depth.changed.slot_count() + b->channel.dsp.sparkle.changed.slot_count()
                 + b->channel.dsp.punch.changed.slot_count();
        return n;
    }
};

// Knob order matches the models' depth, sparkle and punch. Returning an array lets one comparison
// check all three knobs.
std::array<int, 3> knobValues(const ProcessingBasicControls& c)
{
    return { c.knobs[0]->value.get(), c.knobs[1]->value.get(), c.knobs[2]->value.get() };
}

TEST(BasicProcessingControls, TheAudioConsoleVariantEditsTheSecondModelOnlyWithBothFlags)
{
    Bundles b;
    sigslot::signal_st<> interaction;
    Property_Base<bool> hosted { false }, usb2 { false };
    ProcessingBasicControlsMx controls(interaction, b.first, b.second, hosted, usb2);
    // Taken right after construction with both flags off, when the knobs already sit on the first
    // model. Each later case must come back to this count.
    const size_t linked = b.slots();
    EXPECT_EQ(linked, 3u);
    struct Case
    {
        bool hosted, usb2;
        std::array<int, 3> shown;
    };
    // The second model needs both flags, so each flag is also tried alone. The flags are set one
    // after the other: going from true, true to false, false passes through false, true, and that
    // halfway rebind must not leave a link either.
    const Case cases[] = {
        { true, false, { 10, 11, 12 } }, { true, true, { 70, 71, 72 } },   { false, true, { 10, 11, 12 } },
        { true, true, { 70, 71, 72 } },  { false, false, { 10, 11, 12 } },
    };
    for (const auto& c : cases)
    {
        hosted.set(c.hosted);
        usb2.set(c.usb2);
        EXPECT_EQ(knobValues(controls), c.shown) << c.hosted << c.usb2;
        EXPECT_EQ(b.slots(), linked) << "a rebind leaves only the new links";
    }
    // On the first model now: the knob writes it, the second stays.
    controls.knobs[0]->value.set(40);
    EXPECT_EQ(b.first.channel.dsp.depth.get(), 40);
    EXPECT_EQ(b.second.channel.dsp.depth.get(), 70);
    b.first.channel.dsp.punch.set(99);
    EXPECT_EQ(controls.knobs[2]->value.get(), 99);
    b.second.channel.dsp.punch.set(1);
    EXPECT_EQ(controls.knobs[2]->value.get(), 99);
}

TEST(BasicProcessingControls, TheStreamingVariantLinksByItsChannelOrNothing)
{
    Bundles b;
    Property_Base<int> channel { -1 };
    ProcessingBasicControlsTd controls(channel, b.first, b.second);
    EXPECT_EQ(b.slots(), 0u);
    struct Case
    {
        int channel;
        const ProcessingProperties* edited;
    };
    // Channels 0, 2 and 3 edit the first model, 6 edits the second, and the others nothing. Linked
    // and unlinked channels are mixed so that linking, unlinking and linking again are all passed
    // through, with -1 and 200 as out of range values.
    const Case cases[] = { { 0, &b.first }, { 3, &b.first }, { 4, nullptr },  { 6, &b.second }, { 5, nullptr },
                           { 7, nullptr },  { 2, &b.first }, { -1, nullptr }, { 6, &b.second }, { 200, nullptr } };
    for (const auto& c : cases)
    {
        channel.set(c.channel);
        EXPECT_EQ(b.slots(), c.edited != nullptr ? 3u : 0u) << c.channel;
        // Read after the channel change, so the comparison below measures only the knob's own
        // write.
        const unsigned char firstBefore = b.first.channel.dsp.sparkle.get();
        const unsigned char secondBefore = b.second.channel.dsp.sparkle.get();
        // Picks whichever of 50 and 51 the knob does not show, so this is a real change in every
        // round. On channel 0 the knob shows 11 and goes to 50; on channel 3 it then shows 50 and
        // goes to 51.
        controls.knobs[1]->value.set(static_cast<unsigned char>(controls.knobs[1]->value.get() == 50 ? 51 : 50));
        const unsigned char now = controls.knobs[1]->value.get();
        EXPECT_EQ(b.first.channel.dsp.sparkle.get(), c.edited == &b.first ? now : firstBefore) << c.channel;
        EXPECT_EQ(b.second.channel.dsp.sparkle.get(), c.edited == &b.second ? now : secondBefore) << c.channel;
    }
    // Unlinked, a model's change does not move the knob.
    channel.set(4);
    const unsigned char knob = controls.knobs[0]->value.get();
    // One more than the knob's value differs from it even if the byte wraps, so a leftover link
    // would be seen.
    b.first.channel.dsp.depth.set(static_cast<unsigned char>(knob + 1));
    EXPECT_EQ(controls.knobs[0]->value.get(), knob);
}

TEST(BasicProcessingControls, GoingLeavesNoLinks)
{
    Bundles b;
    sigslot::signal_st<> interaction;
    Property_Base<bool> hosted { true }, usb2 { true };
    Property_Base<int> channel { 6 };
    {
        // Both flags on and channel 6 put both sets on the second model, 3 links each. The inner
        // block destroys the sets while the models and signals still exist, so the count can be
        // read afterwards.
        ProcessingBasicControlsMx mx(interaction, b.first, b.second, hosted, usb2);
        ProcessingBasicControlsTd td(channel, b.first, b.second);
        EXPECT_EQ(b.slots(), 6u);
    }
    EXPECT_EQ(b.slots(), 0u);
    b.second.channel.dsp.depth.set(3); // nothing left to call
}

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
        // A hand-built left press in the slider's own coordinates, so no window is needed. It is
        // converted to the set's coordinates before it is handed over.
        const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                     juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob,
                                     juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1,
                                     false);
        // The knob's mouse listeners get the press, as JUCE hands it on.
        c->mouseDown(press.getEventRelativeTo(c));
    }
    EXPECT_EQ(presses, 1);
}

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
        std::array<int, 3> labelW;
    };
    // At 300 wide a third is 100, leaving 15 beside an 85 pixel knob: x is 7 and the label is 86
    // wide. At 345 the margin is a whole 15 and the label stays 85. Sizes too small for the knobs
    // do not shrink them: they overlap and run past the edges into negative positions.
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
            // The label's top comes from the height, not from the knob. At 200 high it is 142,
            // exactly the knob's bottom edge, while at 225 it is 154 and overlaps the knob by one
            // pixel.
            EXPECT_EQ(controls.labels[i].getBounds(), juce::Rectangle<int>(c.knobX[i], c.h / 2 + 42, c.labelW[i], 20))
                << c.w << " " << i;
        }
    }
    EXPECT_EQ(controls.labels[1].getText(), juce::String("Sparkle"));
    EXPECT_EQ(controls.knobs[2]->getDescription(), juce::String("Punch"));
    EXPECT_EQ(controls.knobs[0]->slider.getMaximum(), 100.0);
    EXPECT_EQ(controls.knobs[0]->slider.getInterval(), 1.0);
    // Compares addresses: the slider must draw with the set's own look-and-feel object, or the arc
    // settings checked next would say nothing about this knob.
    EXPECT_EQ(&controls.knobs[0]->slider.getLookAndFeel(), controls.lookAndFeel.get());
    EXPECT_TRUE(controls.lookAndFeel->showValueArc);
    EXPECT_EQ(controls.lookAndFeel->valueArcColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(controls.labels[0].findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
}

} // namespace
