// The streaming console's strips on the simulated console: the poll writing
// what a peer drag moved, the link, the reset gesture, console changes and
// the strip's geometry and drawing at the page's size.
#include "tests/ui/console/tidel/TidelConsoleFixture.h"

#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/tidel/TidelChanStrip.h"

#include <gtest/gtest.h>

namespace {

using namespace tidel_test;
using drawing::near;

// Places seven channel strips side by side in a window and tests how their faders, the session's
// headphone levels and the console's stream levels keep in step. Fader moves are picked up by a
// poll that runs on a manual clock, so nothing is written until a test advances it; console
// changes arrive through the backend instead. tickPoll joins the two: it advances the clock, pumps
// messages and settles with the console. Edits are counted through the mixEdited signal, and tests
// reset that count just before the action they measure.
class TidelStrips : public TidelConsole
{
protected:
    void SetUp() override
    {
        TidelConsole::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3; ++i)
            strips.push_back(std::make_unique<MicTdChanStrip>(client(), TidelMix::ChanTypeTd(i), mixEdited,
                                                              configChannel, *table, currentDevice, *session,
                                                              pageClock));
        // Strip 5 stands left of strip 4, so a strip's place in the vector isn't its input number;
        // use strip() to find one.
        for (int i : { 3, 5, 4 })
            strips.push_back(std::make_unique<TidelChanStrip>(client(), TidelMix::ChanTypeTd(i), mixEdited, *table,
                                                              currentDevice, *session, pageClock));
        strips.push_back(std::make_unique<Usb2TdChanStrip>(client(), TidelMix::Usb2, mixEdited, configChannel,
                                                           usb2Visible, *table, currentDevice, *session, pageClock));
        for (std::size_t k = 0; k < strips.size(); ++k)
        {
            // Strips are 109 wide with 12 between them. The seventh starts at 10 + 6 * 121 = 736
            // and ends at 845, inside the window's 860.
            strips[k]->setBounds(10 + 121 * int(k), 10, 109, 375);
            window.addAndMakeVisible(*strips[k]);
            strips[k]->active.set(true);
        }
        // Connected after the strips are built, so nothing raised during their construction is
        // counted.
        edits = mixEdited.connect([this] { ++edited; });
        ASSERT_TRUE(window.showOnDisplay());
        tickPoll(2);
    }

    void TearDown() override
    {
        // The strips are taken out of the window before they are destroyed, while the session and
        // the clock they were built over still exist.
        window.removeAllChildren();
        strips.clear();
    }

    TidelChanStrip& strip(int input)
    {
        for (auto& s : strips)
            if (s->type == input)
                return *s;
        // An input with no strip gets the first one, a microphone strip. Callers that cast the
        // result must therefore pass an input from 0 to 6 that has the type they expect.
        return *strips.front();
    }

    // n poll ticks, and the tree writes they scheduled sent to the console.
    void tickPoll(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // advance runs the poll itself; the pump after it lets the tree writes that the poll
            // scheduled go out.
            pageClock.advance(10);
            testing_support::pumpFor(5);
        }
        settle();
    }

    juce::Point<float> at(TidelFader& f, double value)
    {
        // The position is cut to a whole pixel, so a drag lands near the value asked for and not
        // exactly on it. Tests compare with the slider's value afterwards or allow a tolerance.
        const auto y = float(f.slider.getPositionOfValue(value));
        return window.grabPoint(f.slider, { f.slider.getWidth() / 2, int(y) }).toFloat();
    }

    void drag(TidelFader& f, double from, double to) { dragThroughPeer(*window.getPeer(), at(f, from), at(f, to)); }

    void commandClick(TidelFader& f)
    {
        // The modifiers are global to the process, so they are cleared after the click; otherwise
        // later mouse input could be taken for a command click. The click is on the thumb's
        // current place, so that it asks for no new value by itself.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
        testing_support::clickThroughPeer(*window.getPeer(), at(f, f.slider.getValue()));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        testing_support::pumpFor(10);
    }

    // Sets the link in the session directly, without the strip's button, so it raises no click of
    // its own.
    void linkConsole(int input, bool on) { channel(input).channelSwitch1.set(on); }

    sigslot::signal<> mixEdited;
    sigslot::scoped_connection edits;
    int edited = 0;
    Property_Base<int> configChannel { -1 };
    Property_Base<bool> usb2Visible { true };
    // Declared after the signal and the properties the strips were given, so the strips are
    // destroyed first.
    std::vector<std::unique_ptr<TidelChanStrip>> strips;
    window_testing::HostWindow window { 0xFF131313, 860, 400 };
};

} // namespace

TEST_F(TidelStrips, UnlinkedAStreamDragWritesOnlyThatStreamLevel)
{
    linkConsole(4, false);
    auto& s = strip(4);
    // A level unlike the drag's target, so a headphone level that wrongly followed would show.
    channel(4).channelLevel.set(0.25f);
    tickPoll(2);
    const auto others = consoleStream(5);
    edited = 0;
    drag(s.streamFader, s.streamFader.slider.getValue(), 0.8);
    EXPECT_EQ(edited, 1) << "once at the drag's end";
    tickPoll(1);
    EXPECT_NEAR(s.streamFader.slider.getValue(), 0.8, 0.02);
    // The drag may miss 0.8 by a pixel, but the console must hold exactly what the fader shows,
    // narrowed to float.
    ASSERT_TRUE(until([&] { return consoleStream(4) == float(s.streamFader.slider.getValue()); }));
    EXPECT_EQ(channel(4).channelLevel.get(), 0.25f) << "the headphone level stays";
    EXPECT_EQ(consoleStream(5), others);
}

TEST_F(TidelStrips, LinkedAHeadphoneDragMovesTheStreamFaderAtOnceAndTheConsoleATickLater)
{
    auto& s = strip(0);
    linkConsole(0, true);
    // The linked pair comes to rest first, so that what follows is due to the drag alone.
    tickPoll(3);
    const auto before = consoleStream(0);
    edited = 0;
    drag(s.headphoneFader, s.headphoneFader.slider.getValue(), 0.3);
    EXPECT_EQ(edited, 1);
    const auto h = s.headphoneFader.slider.getValue();
    // If the drag ended on the old level, the check that the console still has it would prove
    // nothing.
    ASSERT_NE(float(h), before);
    // One tick without a pump. The dragged fader, its partner and the headphone level must agree
    // when advance returns; the stream level is written on the next tick.
    pageClock.advance(10);
    EXPECT_EQ(s.streamFader.slider.getValue(), h) << "the stream fader follows on the first tick";
    EXPECT_EQ(channel(0).channelLevel.get(), float(h));
    // Settling here would bring in a write sent on the first tick, so finding the old level shows
    // that none was sent.
    settle();
    EXPECT_EQ(consoleStream(0), before) << "the console's level waits a tick";
    tickPoll(1);
    ASSERT_TRUE(until([&] { return consoleStream(0) == float(h); }));
    EXPECT_EQ(channel(0).channelLevel.get(), consoleStream(0)) << "both end equal";
}

TEST_F(TidelStrips, TurningTheLinkOnPutsTheHeadphoneFaderOnTheStreamLevel)
{
    auto& s = strip(5);
    linkConsole(5, false);
    channel(5).channelLevel.set(0.1f);
    streamNode(5).setProperty(SyncIds::streammixmixLevel, 0.64, nullptr);
    ASSERT_TRUE(until([&] { return s.streamFader.slider.getValue() == 0.64; }));
    testing_support::pumpFor(10);
    // The level is 0.1f, which isn't 0.1 once widened to double, so this holds only if the fader
    // has rounded it to its own step.
    EXPECT_EQ(s.headphoneFader.slider.getValue(), 0.1);
    edited = 0;
    window.click(window.grabPoint(s.linkButton, s.linkButton.getLocalBounds().getCentre()));
    EXPECT_TRUE(channel(5).channelSwitch1.get());
    EXPECT_TRUE(s.linked.get());
    // Messages are pumped but the clock isn't advanced, so the headphone fader has to move without
    // a poll.
    testing_support::pumpFor(10);
    EXPECT_EQ(s.headphoneFader.slider.getValue(), 0.64) << "at once";
    EXPECT_EQ(edited, 1) << "a link click is an edit";
}

TEST_F(TidelStrips, ACommandClickResetsOnlyEnabledMicrophoneStrips)
{
    struct Case
    {
        int input;
        bool headphone, linked, enabled;
        float stream, headphoneLevel; // after the click; the strip started at 0.2 / 0.3
    };
    // A click sets the clicked level to 0.71. Row one changes the stream level and leaves the
    // headphones at 0.3; row two is linked, so both end at 0.71. The disabled microphone strip and
    // inputs 3, 4 and 6, which aren't microphone strips, keep their starting levels. For input 4
    // these are 0.2 and 0.2, since a linked strip starts with equal levels.
    const Case cases[] = {
        { 0, false, false, true, 0.71f, 0.3f }, { 1, true, true, true, 0.71f, 0.71f },
        { 2, true, false, true, 0.2f, 0.71f },  { 2, false, false, false, 0.2f, 0.3f },
        { 3, false, false, true, 0.2f, 0.3f },  { 4, true, true, true, 0.2f, 0.2f },
        { 6, false, false, true, 0.2f, 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        auto& s = strip(c.input);
        linkConsole(c.input, c.linked);
        // Enabled while the starting levels are written; the case's own state is applied once the
        // console has them.
        if (auto* mic = dynamic_cast<MicTdChanStrip*>(&s))
            mic->SetChannelEnabled(true);
        // Set without notification, as the poll compares values and needs no callback. Linked
        // faders get the same value, so neither side has a change to pass to the other.
        s.streamFader.slider.setValue(0.2, juce::dontSendNotification);
        s.headphoneFader.slider.setValue(c.linked ? 0.2 : 0.3, juce::dontSendNotification);
        tickPoll(3);
        ASSERT_TRUE(until([&] { return consoleStream(c.input) == 0.2f; }));
        if (auto* mic = dynamic_cast<MicTdChanStrip*>(&s))
            mic->SetChannelEnabled(c.enabled);
        commandClick(c.headphone ? s.headphoneFader : s.streamFader);
        tickPoll(3);
        settle();
        EXPECT_EQ(consoleStream(c.input), c.stream);
        EXPECT_EQ(channel(c.input).channelLevel.get(), c.headphoneLevel);
        EXPECT_EQ(float(s.streamFader.slider.getValue()), c.stream) << "the fader follows";
    }
}

TEST_F(TidelStrips, AConsoleChangeMovesAnUnheldFaderOnlyAndIsNoEdit)
{
    auto& s = strip(1);
    linkConsole(1, false);
    edited = 0;
    streamNode(1).setProperty(SyncIds::streammixmixLevel, 0.37, nullptr);
    ASSERT_TRUE(until([&] { return s.streamFader.slider.getValue() == 0.37; }));

    const auto p = at(s.streamFader, 0.37);
    // A move without a button first, so that the pointer is over the thumb when the press comes.
    // The button then stays down while the console changes.
    testing_support::sendMouse(*window.getPeer(), p, 0);
    testing_support::sendMouse(*window.getPeer(), p, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(s.streamFader.held);
    streamNode(1).setProperty(SyncIds::streammixmixLevel, 0.9, nullptr);
    settle();
    // The press itself may shift the thumb by a pixel's worth, hence 0.011; taking the console's
    // 0.9 would be far outside it.
    EXPECT_NEAR(s.streamFader.slider.getValue(), 0.37, 0.011) << "a held fader stays";
    testing_support::sendMouse(*window.getPeer(), p, 0);
    EXPECT_FALSE(s.streamFader.held);
    EXPECT_EQ(edited, 1) << "the press's own end only";

    edited = 0;
    // Listeners are notified here, so this shows that an edit is counted for the user's gesture
    // and not for any change of value.
    s.streamFader.slider.setValue(0.5, juce::sendNotificationSync);
    streamNode(1).setProperty(SyncIds::streammixmixLevel, 0.12, nullptr);
    ASSERT_TRUE(until([&] { return s.streamFader.slider.getValue() == 0.12; }));
    EXPECT_EQ(edited, 0) << "page and console sets are no edits";
}

TEST_F(TidelStrips, BadConsoleLevelsAreClampedOnTheThumbAndNotWrittenBack)
{
    auto& s = strip(3);
    linkConsole(3, false);
    // Too high, too low and not a number. NaN fails both comparisons below, so a fader showing it
    // would not pass.
    for (double v : { 5.0, -2.0, std::nan("") })
    {
        streamNode(3).setProperty(SyncIds::streammixmixLevel, v, nullptr);
        settle();
        // Three ticks give the poll its chance to send the clamped value back, which the next
        // check rules out.
        tickPoll(3);
        const auto shown = s.streamFader.slider.getValue();
        EXPECT_TRUE(shown >= 0.0 && shown <= 1.0) << v;
        const double held = streamNode(3)[SyncIds::streammixmixLevel];
        // NaN is unequal even to itself, so that case needs its own test.
        EXPECT_TRUE(held == v || (std::isnan(v) && std::isnan(held))) << v;
    }
}

TEST_F(TidelStrips, ALinkedStripFollowsAConsoleChangeWithBothFaders)
{
    auto& s = strip(2);
    linkConsole(2, true);
    tickPoll(3);
    streamNode(2).setProperty(SyncIds::streammixmixLevel, 0.42, nullptr);
    ASSERT_TRUE(until([&] { return s.streamFader.slider.getValue() == 0.42; }));
    // The stream fader takes the console's value without a tick, but the headphone fader and level
    // are checked after the poll has run. The console's own level must come through unchanged.
    tickPoll(2);
    EXPECT_EQ(s.headphoneFader.slider.getValue(), 0.42);
    EXPECT_EQ(channel(2).channelLevel.get(), 0.42f);
    EXPECT_EQ(consoleStream(2), 0.42f);
}

TEST_F(TidelStrips, TheUsb2ConfigButtonWaitsForTheFlagsNextChange)
{
    // The cast relies on strip 6 being the one built as a Usb2TdChanStrip in SetUp.
    auto& usb2 = static_cast<Usb2TdChanStrip&>(strip(6));
    EXPECT_FALSE(usb2.configButton.isVisible()) << "already true at construction";
    usb2Visible.set(false);
    EXPECT_FALSE(usb2.configButton.isVisible());
    usb2Visible.set(true);
    EXPECT_TRUE(usb2.configButton.isVisible());
    window.click(window.grabPoint(usb2.configButton, usb2.configButton.getLocalBounds().getCentre()));
    EXPECT_EQ(configChannel.get(), 6);
    auto& mic = static_cast<MicTdChanStrip&>(strip(1));
    // A microphone strip's button can be clicked without any change of flag, and it puts that
    // strip's own input number in the shared property.
    window.click(window.grabPoint(mic.configButton, mic.configButton.getLocalBounds().getCentre()));
    EXPECT_EQ(configChannel.get(), 1);
}

TEST_F(TidelStrips, GeometryAndDrawingAtThePagesStripSize)
{
    auto& s = strip(0);
    // Boxes are in the strip's coordinates. Panel and footer are 5 apart, 336 + 5 = 341, and the
    // footer ends at the strip's height, 341 + 34 = 375. The config button covers the footer
    // exactly.
    const std::pair<const char*, std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> boxes[] = {
        { "panel", { s.panelArea, { 0, 0, 109, 336 } } },
        { "footer", { s.footerArea, { 0, 341, 109, 34 } } },
        { "link", { s.linkButton.getBounds(), { 3, 59, 103, 26 } } },
        { "stream fader", { s.streamFader.getBounds(), { 19, 88, 34, 185 } } },
        { "headphone fader", { s.headphoneFader.getBounds(), { 55, 88, 35, 185 } } },
        { "stream mark", { s.streamIconArea, { 24, 276, 24, 18 } } },
        { "headphone mark", { s.headphoneIconArea, { 61, 275, 22, 20 } } },
        { "icon", { s.typeIconArea, { 43, 13, 22, 30 } } },
        { "config", { static_cast<MicTdChanStrip&>(s).configButton.getBounds(), { 0, 341, 109, 34 } } },
    };
    for (const auto& [what, b] : boxes)
        EXPECT_EQ(b.first, b.second) << what;

    s.streamFader.slider.setValue(0.5, juce::dontSendNotification);
    s.repaint();
    const auto& f = s.streamFader.slider;
    // The track is asked from the look and feel, which takes a non-const slider, hence the cast;
    // nothing is changed through it.
    const auto layout = f.getLookAndFeel().getSliderLayout(const_cast<juce::Slider&>(f));
    const auto track = layout.sliderBounds;
    const auto origin = window.grabPoint(f, {});
    const int thumbY = origin.y + int(f.getPositionOfValue(0.5));
    // The marks are 0.291 of the track's height below its top: 29 pixels down on a track 100 high.
    const int mark = origin.y + track.getY() + int(0.291f * float(track.getHeight()));
    const int cx = origin.x + track.getX() + track.getWidth() / 2;
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && near(shot.getPixelAt(cx + 8, thumbY), 0xFFFFFFFF, 30);
    })) << "the fader's thumb";
    window.save(shot, "tidel-strips.png");
    // A width of 19 reaches 9 to each side of the centre, so 8 is inside and 12 is clear of any
    // smoothed edge. A height of 5 reaches 2 below, so 4 is outside.
    EXPECT_TRUE(near(shot.getPixelAt(cx - 8, thumbY), 0xFFFFFFFF, 30)) << "the thumb is 19 wide";
    EXPECT_TRUE(near(shot.getPixelAt(cx + 8, thumbY), 0xFFFFFFFF, 30));
    EXPECT_FALSE(near(shot.getPixelAt(cx + 12, thumbY), 0xFFFFFFFF, 60));
    EXPECT_FALSE(near(shot.getPixelAt(cx, thumbY + 4), 0xFFFFFFFF, 60)) << "and 5 high";
    EXPECT_TRUE(near(shot.getPixelAt(origin.x + track.getX() + 2, mark), 0xFFFFFFFF, 40)) << "the left triangle";
    // getRight is one past the last column, so subtracting 3 gives the mirror image of the left
    // sample at 2.
    EXPECT_TRUE(near(shot.getPixelAt(origin.x + track.getRight() - 3, mark), 0xFFFFFFFF, 40)) << "the right one";
    EXPECT_TRUE(near(shot.getPixelAt(origin.x - 15, origin.y - 40), 0xFF2D2D2D, 6)) << "the panel";
}
