// The video console's dialog layer and bound widgets: the layer and the text
// fields on the display, clicked and keyed through the peer; toggles, slider,
// spinner (on a ManualClock) and overlay on snapshots and their properties.
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/LMRTextEditor.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/kit/ParameterSlider.h"
#include "ui/lumara/kit/ProgressSpinner.h"
#include "ui/lumara/kit/TextToggle.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/SvgDrawable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

using drawing::argbAt;
using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;

constexpr float pi = juce::MathConstants<float>::pi;

// A host window of the Scene Builder's content size with the kit's look.
class OnDisplay : public testing::Test
{
protected:
    // Puts the kit's look on the host before the window appears. Components added later find it
    // through their parent, so the tests never set it on a widget themselves.
    void SetUp() override
    {
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
    }
    // Takes the children off first, because they belong to the tests or to the derived fixture and
    // not to the host.
    void TearDown() override
    {
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
    }

    // The host takes no ownership of c. A test that adds a local component has to keep it alive
    // while it is a child, and removes it before returning.
    void add(juce::Component& c, juce::Rectangle<int> bounds)
    {
        host.addAndMakeVisible(c);
        c.setBounds(bounds);
    }
    // The point is in c's own coordinates and is converted to the host's, so the press enters at
    // the window and JUCE decides which component it hits. Something lying over c therefore gets
    // the click instead.
    void click(juce::Component& c, juce::Point<int> in) { host.click(host.getLocalPoint(&c, in)); }
    void click(juce::Component& c) { click(c, c.getLocalBounds().getCentre()); }
    // Goes in at the peer and so reaches whatever has keyboard focus. A test has to focus its
    // field first, mostly by clicking it.
    void key(const juce::KeyPress& k) { host.getPeer()->handleKeyPress(k); }
    void type(const juce::String& text)
    {
        // Each character serves as key code and as text character, without modifiers. The text
        // character is what an editor inserts.
        for (auto c : text)
            key(juce::KeyPress(static_cast<int>(c), 0, c));
    }

    // Declared before the host so that it is destroyed after it: the host never outlives the look
    // it uses.
    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 1323, 720 };
};

// The host with the dialogue layer spread over all of it. Box positions in the tests follow from
// that 1323 x 720 area.
class Dialogues : public OnDisplay
{
protected:
    void SetUp() override
    {
        OnDisplay::SetUp();
        // Added hidden, since ShowOkCancel is what makes the layer visible; the tests check
        // exactly that.
        host.addChildComponent(layer);
        layer.setBounds(host.getLocalBounds());
    }

    // The window once the X server shows the layer drawn.
    juce::Image grabShowingTheScrim()
    {
        juce::Image shot;
        // Pixel (5, 5) lies far outside the centred box, so it shows the scrim alone. Once it
        // differs from the host's background colour 0xff101820, the layer has reached the screen.
        EXPECT_TRUE(pumpUntil([&] {
            testing_support::paintPendingNow();
            shot = host.grab();
            return shot.isValid() && shot.getPixelAt(5, 5) != juce::Colour(0xff101820);
        })) << "the scrim drawn";
        // The shot that ended the wait may have been taken halfway through drawing. It is dropped,
        // and a second one is taken after another 100 ms.
        pumpFor(100);
        testing_support::paintPendingNow();
        return host.grab();
    }

    LumaraDialogues layer;
};

// A plain 54 x 47 rectangle. The dialogue test passes the same size along with it, and the icon's
// box height of 245 counts on those 47 pixels.
std::unique_ptr<juce::Drawable> dialogueIcon()
{
    return createDrawableFromSvg(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="54" height="47"
        viewBox="0 0 54 47"><rect width="54" height="47" fill="#ff0055"/></svg>)svg");
}

TEST_F(Dialogues, BoxAndButtonsAreLaidOutByLabelsAndIcon)
{
    // okX and cancelX are offsets from the left edge of the box. Two buttons of 172 with a gap of
    // 8 run from 54 to 406 (54 + 172 + 8 + 172), and a single button of 352 fills the same span.
    const struct
    {
        const char* ok;
        const char* cancel;
        bool icon;
        int boxHeight;
        bool okShown, cancelShown;
        int okX, cancelX, width;
    } cases[] = {
        { "DELETE", "CANCEL", false, 183, true, true, 54 + 180, 54, 172 },
        { "OK", "", false, 183, true, false, 54, 0, 352 },
        { "", "CLOSE", false, 183, false, true, 0, 54, 352 },
        { "YES", "NO", true, 245, true, true, 54 + 180, 54, 172 },
        // Nobody could close a box without buttons: one "OK" does.
        { "", "", false, 183, true, false, 54, 0, 352 },
    };
    for (const auto& c : cases)
    {
        // The same layer is asked again each time without being hidden in between. The rows thus
        // also show that nothing of the previous question stays: CANCEL is gone in the second row
        // and back in the third, where OK is gone.
        layer.ShowOkCancel("ARE YOU SURE YOU WANT TO DELETE\n'SCENE A'?", c.ok, c.cancel, {}, {},
                           juce::Colour(0xff1fef81), juce::Colour(0xffff0055), c.icon ? dialogueIcon() : nullptr,
                           c.icon ? juce::Point<int>(54, 47) : juce::Point<int>());
        ASSERT_TRUE(layer.isVisible());
        const auto box = layer.getBoxBounds();
        // The box is centred with integer division: x is (1323 - 461) / 2 = 431, y is 268 for a
        // height of 183 and 237 for a height of 245.
        EXPECT_EQ(box, juce::Rectangle<int>((1323 - 461) / 2, (720 - c.boxHeight) / 2, 461, c.boxHeight)) << c.ok;
        auto& ok = layer.getOkButton();
        auto& cancel = layer.getCancelButton();
        EXPECT_EQ(ok.isVisible(), c.okShown) << c.ok;
        EXPECT_EQ(cancel.isVisible(), c.cancelShown) << c.ok;
        if (c.okShown)
        {
            // The buttons are 42 high and start 82 above the bottom of the box, which leaves 40
            // below them whatever the height of the box.
            EXPECT_EQ(ok.getBounds(), juce::Rectangle<int>(box.getX() + c.okX, box.getBottom() - 82, c.width, 42))
                << c.ok;
        }
        if (c.cancelShown)
        {
            EXPECT_EQ(cancel.getBounds(),
                      juce::Rectangle<int>(box.getX() + c.cancelX, box.getBottom() - 82, c.width, 42))
                << c.ok;
        }
        // The text falls back to "OK" only if both labels are empty. With "CLOSE" alone, the
        // hidden OK button keeps its empty label.
        EXPECT_EQ(ok.getButtonText(), juce::String(c.ok).isEmpty() && juce::String(c.cancel).isEmpty() ? "OK" : c.ok);
        // 245 - 20 - 47 - 42 - 40 beside the icon, 183 - 42 - 40 without.
        EXPECT_EQ(layer.getChildComponent(1)->getHeight(), c.icon ? 96 : 101) << c.ok;
        if (c.icon)
            host.save(grabShowingTheScrim(), "dialog-yes-no-icon.png");
    }
    layer.ShowOkCancel("ARE YOU SURE YOU WANT TO DELETE\n'SCENE A'?", "DELETE", "CANCEL", {}, {},
                       juce::Colour(0xffff0055), juce::Colours::white);
    const auto plain = grabShowingTheScrim();
    host.save(plain, "dialog-delete.png");
    const auto box = layer.getBoxBounds();
    // A tolerance of 2 per channel leaves room for rounding when the translucent scrim is blended
    // with the window. The box is opaque and is compared exactly.
    EXPECT_TRUE(drawing::near(plain.getPixelAt(5, 5), 0xff1f2327, 2)) << "the scrim over the window";
    EXPECT_EQ(argbAt(plain, box.getCentreX(), box.getY() + 10), 0xff343437u) << "the box";
    EXPECT_NE(argbAt(plain, box.getX() + 2, box.getY() + 2), 0xff343437u) << "rounded corner";
}

// The counters run on through the whole test, so each later check also proves that no earlier
// question's callback ran in the meantime.
TEST_F(Dialogues, AClickRunsItsCallbackThenHidesAndOlderCallbacksNeverRun)
{
    int first = 0, second = 0, cancels = 0;
    bool visibleInCallback = false;
    layer.ShowOkCancel(
        "first", "YES", "NO", [&] { ++first; }, [&] { ++cancels; });
    // Replaces the first question while it is still open. Its callbacks must be dropped without
    // being called, which the zeros in first and cancels show below.
    layer.ShowOkCancel("second", "DELETE", "CANCEL", [&] {
        ++second;
        // Records whether the layer was still up when the callback ran, which fixes the order:
        // callback first, hiding second.
        visibleInCallback = layer.isVisible();
    });
    click(layer.getOkButton());
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(visibleInCallback) << "the callback first";
    EXPECT_FALSE(layer.isVisible());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(cancels, 0);

    // Hidden by its owner: no callback.
    layer.ShowOkCancel(
        "third", "YES", "NO", [&] { ++first; }, [&] { ++cancels; });
    layer.setVisible(false);
    // Gives a callback that might have been posted time to arrive, so that the zero below means
    // something.
    pumpFor(50);
    EXPECT_EQ(first + cancels, 0);

    // A callback that asks the next question keeps it on the screen.
    layer.ShowOkCancel("fourth", "NEXT", "CANCEL", [&] { layer.ShowOkCancel("fifth", "OK", {}, [&] { ++second; }); });
    click(layer.getOkButton());
    EXPECT_TRUE(layer.isVisible());
    EXPECT_EQ(layer.getMessage(), "fifth");
    // The fourth question had two buttons of 172. The fifth has one, so 352 shows that the layout
    // was done again and not only the text replaced.
    EXPECT_EQ(layer.getOkButton().getWidth(), 352) << "laid out anew";
    click(layer.getOkButton());
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(layer.isVisible());
}

TEST_F(Dialogues, TheScrimTakesClicksAndEscapeDoesNothing)
{
    juce::TextButton below("below");
    int clicks = 0;
    below.onClick = [&] { ++clicks; };
    add(below, { 20, 20, 100, 40 });
    // The button was added after the layer and would lie above it. Bringing the layer to the front
    // puts the scrim between the mouse and the button; false leaves the keyboard focus alone.
    layer.toFront(false);
    bool answered = false;
    layer.ShowOkCancel("Wait", "OK", {}, [&] { answered = true; });
    // The centre of the button is (70, 40), well to the left of the box at x = 431, so the click
    // lands on the bare scrim. It must neither pass through nor close the dialogue.
    click(below);
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    pumpFor(50);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(layer.isVisible());
    EXPECT_FALSE(answered);
    host.removeChildComponent(&below);
}

TEST_F(Dialogues, ATallTextGrowsTheBoxBeyondTheWindowCentred)
{
    layer.ShowOkCancel("short", "OK", {});
    EXPECT_EQ(layer.boxHeight.get(), 183);
    // 10000 characters need far more than 720 pixels at this width. The box keeps its 461 and
    // grows in height only; once it is taller than the window its top becomes negative, for
    // example (720 - 1000) / 2 = -140 for a height of 1000.
    layer.ShowOkCancel(juce::String::repeatedString("word ", 2000), "OK", {});
    const auto box = layer.getBoxBounds();
    EXPECT_GT(box.getHeight(), 720);
    EXPECT_EQ(box.getY(), (720 - box.getHeight()) / 2);
    EXPECT_EQ(box.getX(), (1323 - 461) / 2);
}

TEST(TextToggle, SwitchTrackAndThumbFollowTheState)
{
    // The track is 37 wide and ends at the right edge: 100 - 37 = 63. A toggle of 30 is narrower
    // than its track, which is then centred and starts at (30 - 37) / 2 = -3, cut off on both
    // sides.
    for (const auto& [w, on, trackX] :
         { std::tuple { 100, true, 63 }, std::tuple { 100, false, 63 }, std::tuple { 30, true, (30 - 37) / 2 } })
    {
        TextToggle toggle(TextToggle::Style::Switch);
        toggle.setSize(w, 30);
        toggle.state.set(on);
        const auto image = drawing::snapshot(toggle);
        const int trackY = (30 - 18) / 2;
        const juce::uint32 track = on ? 0xff1fef81 : 0xff6c6c6c;
        const int thumbX = trackX + (on ? 20 : 1);
        // A spot on the track that the thumb leaves free. At width 100 this is x = 73 when on,
        // with the thumb starting at 83, and x = 90 when off, with the thumb starting at 64.
        const int emptyX = on ? trackX + 10 : trackX + 27;
        if (emptyX >= 0 && emptyX < w)
        {
            EXPECT_EQ(argbAt(image, emptyX, trackY + 9), track) << w << on;
        }
        if (thumbX + 8 < w)
        {
            EXPECT_EQ(argbAt(image, thumbX + 8, trackY + 9), 0xffffffffu) << w << on;
        }
        // The rest of the component stays transparent. One row above the track nothing may be
        // painted, and the column is kept inside the image when the track starts at -3.
        EXPECT_EQ(argbAt(image, std::max(0, trackX) + 1, trackY - 1), 0u) << "above the track";
    }
}

TEST(TextToggle, DisclosureArrowAndCaptionAreaFollowSizeIndentAndState)
{
    TextToggle toggle(TextToggle::Style::Disclosure);
    toggle.setSize(200, 40);
    // The arrow swaps width and height with the state but turns about a fixed centre: 180 + 4 and
    // 15 + 5 when off, 179 + 5 and 16 + 4 when on, both (184, 20).
    EXPECT_EQ(toggle.getArrowBox(), juce::Rectangle<int>(200 - 11 - 10 + 1, 15, 8, 10)) << "off: 8 x 10";
    toggle.state.set(true);
    EXPECT_EQ(toggle.getArrowBox(), juce::Rectangle<int>(200 - 11 - 10, 16, 10, 8)) << "on: 10 x 8";
    toggle.textIndent.set(40);
    // The caption starts at 11 + 40 = 51 and ends 11 before the right edge, which leaves 138. An
    // indent beyond that end gives a width of 0 and never a negative one.
    EXPECT_EQ(toggle.getCaptionArea(), juce::Rectangle<int>(51, 0, 200 - 11 - 51, 40));
    toggle.textIndent.set(1000);
    EXPECT_EQ(toggle.getCaptionArea().getWidth(), 0) << "shrinks to nothing";
    const auto image = drawing::snapshot(toggle);
    EXPECT_EQ(argbAt(image, 100, 5), 0xff575757u);
    const auto arrow = toggle.getArrowBox().getCentre();
    EXPECT_EQ(argbAt(image, arrow.x, arrow.y - 2), 0xffffffffu) << "the arrow, white";

    toggle.setSize(16, 40);
    EXPECT_TRUE(toggle.getCaptionArea().isEmpty());
    // Measured from the right, the arrow would start at 16 - 11 - 10 = -5 and be centred on 0. In
    // a toggle this narrow its centre is held at 11 instead.
    EXPECT_EQ(toggle.getArrowBox().getCentreX(), 11);
}

TEST(TextToggle, DisabledTogglesIgnoreClicksAndFade)
{
    juce::Component parent;
    TextToggle toggle(TextToggle::Style::Switch);
    parent.addAndMakeVisible(toggle);
    toggle.setBounds(0, 0, 100, 30);
    // The press is handed straight to mouseDown, so it is the toggle's own handler that has to
    // refuse it when disabled.
    toggle.mouseDown(testing_support::pressAt(toggle, { 50, 15 }));
    EXPECT_TRUE(toggle.state.get());
    // Only the parent is disabled. JUCE counts a child of a disabled parent as disabled too, and
    // the toggle has to follow that for clicks and fading alike.
    parent.setEnabled(false);
    toggle.mouseDown(testing_support::pressAt(toggle, { 50, 15 }));
    EXPECT_TRUE(toggle.state.get()) << "a parent disabled";
    // JUCE stores a component's alpha in 8 bits, so one half comes back slightly off.
    EXPECT_NEAR(toggle.getAlpha(), 0.5f, 0.01f);
    parent.setEnabled(true);
    EXPECT_FLOAT_EQ(toggle.getAlpha(), 1.0f);
}

TEST(ParameterSlider, BoxShowsTheUnclampedPercentageAndTheSliderTheNegatedValue)
{
    ParameterSlider slider("PAN", 100, true, -0.5f, 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The slider works on the negated value. For -0.25 the position is 0.25 and the box shows
    // (0.25 + 0.5) * 100 = 75. For 0.7 the box shows (-0.7 + 0.5) * 100 = -20 while the slider
    // stops at -0.5. Values that are not finite give an end of the range in both places, NaN the
    // lower one.
    const struct
    {
        float value;
        const char* box;
        double position;
    } cases[] = {
        { 0.0f, "50", 0.0 }, { -0.25f, "75", 0.25 }, { 0.7f, "-20", -0.5 }, { -0.7f, "120", 0.5 },
        { nan, "0", -0.5 },  { inf, "0", -0.5 },     { -inf, "100", 0.5 },
    };
    // Catches JUCE assertions raised while the odd values pass through, which would otherwise not
    // fail the test.
    drawing::AssertionWatch watch;
    for (const auto& c : cases)
    {
        slider.value.set(c.value);
        EXPECT_EQ(slider.getValueBox().getText(), c.box) << c.value;
        EXPECT_NEAR(slider.getSlider().getValue(), c.position, 1e-6) << c.value;
    }
    EXPECT_FALSE(watch.assertionRaised());
}

TEST(ParameterSlider, AMoveSetsTheValueAndTheSameValueSendsNothing)
{
    ParameterSlider slider("ZOOM", 10, false, 0.0f, 1.0f);
    int changes = 0;
    sigslot::scoped_connection counting = slider.value.changed.connect([&](float) { ++changes; });
    slider.getSlider().setValue(0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(slider.value.get(), 0.3f);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(slider.getValueBox().getText(), "30");
    slider.getSlider().setValue(0.3, juce::sendNotificationSync);
    // Ten steps over 0 to 1 make a step of 0.1, so 0.31 snaps back to 0.3 and the value property
    // has nothing new to report.
    slider.getSlider().setValue(0.31, juce::sendNotificationSync);
    EXPECT_EQ(changes, 1) << "the same step sends nothing";

    slider.setSize(200, 42);
    EXPECT_EQ(slider.getNameLabel().getBounds(), juce::Rectangle<int>(0, 0, 200, 18));
    EXPECT_EQ(slider.getValueBox().getBounds(), juce::Rectangle<int>(171, 24, 29, 18));
    // The slider reaches 7 pixels past the left edge and ends at 178, which is 7 into the value
    // box's columns. Its bounds are meant to overlap here.
    EXPECT_EQ(slider.getSlider().getBounds(), juce::Rectangle<int>(-7, 24, 185, 18));
}

TEST(ParameterSlider, AnEmptyRangeOrNoStepsGiveADefinedSlider)
{
    drawing::AssertionWatch watch;
    // With equal ends the upper one becomes the lower plus 1. The range is then 1 to 2, so 1.5
    // shows as 50 and no division by zero occurs.
    ParameterSlider same("A", 0, false, 1.0f, 1.0f);
    EXPECT_EQ(same.getSlider().getMinimum(), 1.0);
    EXPECT_EQ(same.getSlider().getMaximum(), 2.0);
    same.value.set(1.5f);
    EXPECT_EQ(same.getValueBox().getText(), "50");
    ParameterSlider backwards("B", 5, false, 3.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_GT(backwards.getSlider().getMaximum(), backwards.getSlider().getMinimum());
    EXPECT_FALSE(watch.assertionRaised());
}

using TextFields = OnDisplay;

TEST_F(TextFields, AnAddressFieldTakesOnlyItsCharactersUpToItsLength)
{
    // The pair holds the greatest length and the permitted characters; the last number is the
    // caption's width. The editor starts 5 pixels after the caption, at 180.
    LMRTextEditor address("IP ADDRESS", "0.0.0.0", std::pair { 15, juce::String("0123456789.") }, 175);
    add(address, { 40, 40, 400, 30 });
    EXPECT_EQ(address.getCaption().getWidth(), 175);
    EXPECT_EQ(address.getEditor().getX(), 180);
    std::vector<juce::String> sent;
    // Disconnects when it goes out of scope. It is declared after sent, so it is gone before the
    // vector its handler writes to.
    sigslot::scoped_connection counting = address.value.changed.connect(
        [&](const juce::String& v) { sent.push_back(v); });
    click(address.getEditor());
    ASSERT_TRUE(address.getEditor().hasKeyboardFocus(false));
    // The editor reports a change asynchronously: one key at a time.
    for (const auto c : juce::String("192.a168"))
    {
        type(juce::String::charToString(c));
        ASSERT_TRUE(pumpPosted()) << "what the key press posted";
    }
    EXPECT_EQ(address.getEditor().getText(), "192.168");
    EXPECT_EQ(sent, (std::vector<juce::String> { "1", "19", "192", "192.", "192.1", "192.16", "192.168" }))
        << "a refused key sends nothing";
    // "192.168" has 7 characters and ".100.200" adds 8, which makes 15. The four zeros that follow
    // are refused.
    type(".100.2000000");
    ASSERT_TRUE(pumpPosted()) << "what the key press posted";
    EXPECT_EQ(address.getEditor().getText(), "192.168.100.200") << "15 characters at most";
    EXPECT_EQ(address.value.get(), "192.168.100.200");

    // The real keyboard, through the X server.
    address.getEditor().setText({}, true);
    // xdotool takes the window id as a decimal number.
    const auto window = std::to_string(reinterpret_cast<std::uintptr_t>(host.getPeer()->getNativeHandle()));
    testing_support::runToEnd({ "/usr/bin/xdotool", "windowactivate", "--sync", window },
                              testing_support::boundedWaitMs(10000));
    // Activation gives the window the X focus; this picks the editor inside it. The typed keys
    // need both.
    address.getEditor().grabKeyboardFocus();
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "type", "--delay", "20", "10.x0.0.7" },
                                        testing_support::boundedWaitMs(20000)),
              0);
    EXPECT_TRUE(
        pumpUntil([&] { return address.getEditor().getText() == "10.0.0.7"; }, testing_support::boundedWaitMs(10000)))
        << address.getEditor().getText();
    ASSERT_TRUE(pumpPosted()) << "what the typed address posted";

    // Setting the property updates the editor, whose own change report must not set the property
    // again. One more entry in sent is the property's signal, two would be the echo.
    const auto before = sent.size();
    EXPECT_EQ(address.value.get(), "10.0.0.7");
    address.value.set("172.16.0.1");
    EXPECT_EQ(address.getEditor().getText(), "172.16.0.1");
    ASSERT_TRUE(pumpPosted()) << "what the new value posted";
    EXPECT_EQ(sent.size(), before + 1) << "no echo";
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    pumpFor(50);
    EXPECT_EQ(address.getEditor().getText(), "172.16.0.1");
    host.removeChildComponent(&address);
}

TEST_F(TextFields, NameEditorCommitsFallsBackAndCancels)
{
    // The second argument is the mode. In mode 0, used here, a click on the name starts editing;
    // the test for mode 1 shows the other behaviour.
    NameEditor editor(juce::Justification::centredBottom, 0, GetLumaraFont(10), 24.0f);
    add(editor, { 40, 40, 300, 40 });
    editor.name.set("SCENE A");
    editor.fallbackName.set("SCENE 1");
    int changes = 0;
    sigslot::scoped_connection counting = editor.name.changed.connect([&](const juce::String&) { ++changes; });

    // One whole edit: click, replace the text, end with the given key. Everything is selected
    // first, so typing replaces the old name. An empty text cannot be typed, so Backspace deletes
    // the selection instead.
    const auto edit = [&](const juce::String& text, const juce::KeyPress& end) {
        click(editor);
        EXPECT_TRUE(editor.editing.get());
        EXPECT_TRUE(editor.getEditor().isVisible());
        EXPECT_FALSE(editor.getLabel().isVisible());
        editor.getEditor().selectAll();
        if (text.isEmpty())
            key(juce::KeyPress(juce::KeyPress::backspaceKey));
        else
            type(text);
        key(end);
        // Return, Escape and the focus loss that follows come asynchronously.
        pumpFor(100);
    };
    edit("STAGE", juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(editor.editing.get());
    EXPECT_EQ(editor.name.get(), "STAGE");
    EXPECT_EQ(editor.getLabel().getText(), "STAGE");
    EXPECT_EQ(changes, 1);

    edit("WINGS", juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(editor.name.get(), "STAGE") << "Escape, then the focus loss, commit nothing";
    EXPECT_EQ(editor.getLabel().getText(), "STAGE");
    EXPECT_EQ(changes, 1);

    edit("STAGE", juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(changes, 1) << "unchanged";
    // An emptied field takes the fallback name. Without a fallback, as in the next edit, the name
    // really becomes empty.
    edit({}, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(editor.name.get(), "SCENE 1");
    editor.fallbackName.set({});
    edit({}, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(editor.name.get(), "");

    // Leaving the field commits.
    juce::TextButton elsewhere;
    add(elsewhere, { 400, 40, 60, 30 });
    click(editor);
    // Nothing is selected here because the name is empty at this point, so the typed letters are
    // the whole text.
    type("FOH");
    click(elsewhere);
    pumpFor(100);
    EXPECT_EQ(editor.name.get(), "FOH");
    host.removeChildComponent(&elsewhere);
    host.removeChildComponent(&editor);
}

TEST_F(TextFields, NameEditorInModeOneStartsOnlyFromItsOwnerWithAllSelected)
{
    NameEditor editor(juce::Justification::centredLeft, 1, GetLumaraFont(10), 14.0f);
    add(editor, { 40, 40, 80, 30 });
    editor.name.set(juce::String::repeatedString("LONG NAME ", 30));
    click(editor);
    pumpFor(50);
    EXPECT_FALSE(editor.editing.get());
    editor.editing.set(true);
    EXPECT_TRUE(editor.getEditor().hasKeyboardFocus(false));
    // 30 times the 10 characters of "LONG NAME " gives 300, so the whole name is selected and the
    // first key replaces it.
    EXPECT_EQ(editor.getEditor().getHighlightedRegion(), juce::Range<int>(0, 300));
    editor.editing.set(false);

    EXPECT_EQ(editor.getTooltip(), "") << "not asked for";
    // The tooltip needs both: the owner's request and a name too long for the 80 pixel field.
    editor.tooltipWhenTruncated.set(true);
    EXPECT_EQ(editor.getTooltip(), editor.name.get());
    editor.name.set("A");
    EXPECT_EQ(editor.getTooltip(), "") << "fits";
    host.removeChildComponent(&editor);
}

TEST_F(TextFields, NameEditorShowsAConsoleNameOnOneLineAndLeavingItAsShownKeepsTheName)
{
    NameEditor editor(juce::Justification::centredBottom, 0, GetLumaraFont(10), 24.0f);
    add(editor, { 40, 40, 300, 40 });
    // A line break, a tab and the right-to-left override U+202E. Each is shown as one replacement
    // character U+FFFD, so the label stays on one line and in reading order.
    const auto raw = juce::String("CAM\nONE\t") + juce::String::charToString(0x202e) + "X";
    const auto shown = juce::String::fromUTF8("CAM\xef\xbf\xbdONE\xef\xbf\xbd\xef\xbf\xbdX");
    editor.name.set(raw);
    EXPECT_EQ(editor.getLabel().getText(), shown);
    int changes = 0;
    sigslot::scoped_connection counting = editor.name.changed.connect([&](const juce::String&) { ++changes; });
    click(editor);
    ASSERT_TRUE(editor.editing.get());
    EXPECT_EQ(editor.getEditor().getText(), shown);
    // What is left in the field has to be compared with the text as shown, not with the raw name.
    // Otherwise opening and leaving the field would overwrite the name with its replacement
    // characters.
    key(juce::KeyPress(juce::KeyPress::returnKey));
    pumpFor(100);
    EXPECT_EQ(editor.name.get(), raw) << "left as shown";
    EXPECT_EQ(changes, 0);
    click(editor);
    editor.getEditor().moveCaretToEnd();
    key(juce::KeyPress(juce::KeyPress::backspaceKey));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    pumpFor(100);
    // Once the user has edited, the shown text counts. The last character goes, and the
    // replacement characters become part of the name.
    EXPECT_EQ(editor.name.get(), shown.dropLastCharacters(1)) << "an edit takes the shown text";
    host.removeChildComponent(&editor);
}

TEST(ProgressSpinner, ArcGrowsThenShrinksAndTurnsOnTheClockTickingOnlyWhileSpinning)
{
    ManualClock clock;
    ProgressSpinner spinner(clock, juce::Colour(0xff0645bf), juce::Colours::transparentBlack);
    EXPECT_EQ(clock.runningTimers(), 0u);
    spinner.spinning.set(true);
    EXPECT_TRUE(spinner.isVisible());
    EXPECT_EQ(clock.runningTimers(), 1u);
    // The arc grows by a full circle in 8000 ms, so 1000 ms give pi / 4. The rotation makes a turn
    // in 3000 ms, so the same time gives 2 pi / 3.
    clock.advance(1000);
    EXPECT_NEAR(spinner.getArcLength(), pi / 4.0f, 1e-4);
    EXPECT_NEAR(spinner.getRotation(), 2.0f * pi / 3.0f, 1e-4);
    clock.advance(7000);
    EXPECT_NEAR(spinner.getArcLength(), 2.0f * pi, 1e-4) << "full at 8000 ms";
    clock.advance(1000);
    EXPECT_NEAR(spinner.getArcLength(), 2.0f * pi - pi / 4.0f, 1e-3) << "then shrinks";
    EXPECT_LT(spinner.getRotation(), 2.0f * pi) << "turned modulo a whole turn";

    spinner.spinning.set(false);
    EXPECT_FALSE(spinner.isVisible());
    EXPECT_EQ(clock.runningTimers(), 0u);
    // Spinning again starts from zero and does not resume where the last run stopped.
    spinner.spinning.set(true);
    EXPECT_EQ(spinner.getArcLength(), 0.0f);
    EXPECT_EQ(spinner.getRotation(), 0.0f);
    spinner.spinning.set(false);
}

TEST(ProgressSpinner, AClearTrackDrawsOnlyTheArc)
{
    ManualClock clock;
    for (const auto track : { juce::Colours::transparentBlack, juce::Colour(0xff404040) })
    {
        ProgressSpinner spinner(clock, juce::Colours::white, track);
        spinner.setSize(40, 40);
        spinner.spinning.set(true);
        clock.advance(2000);
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        {
            juce::Graphics g(image);
            spinner.paint(g);
        }
        int arc = 0, ring = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
            {
                // Counts only pixels with exactly the pure colour. The smoothed edges of the ring
                // match neither colour, hence a low threshold instead of an exact count.
                arc += argbAt(image, x, y) == 0xffffffffu;
                ring += argbAt(image, x, y) == 0xff404040u;
            }
        EXPECT_GT(arc, 20);
        EXPECT_EQ(ring > 0, track.getAlpha() != 0);
        EXPECT_EQ(argbAt(image, 20, 20), 0u) << "the hole";
        spinner.spinning.set(false);
    }
}

TEST(ProgressOverlay, BarAndCloseAreLaidOutAndShownOnlyWhenTheyMayBe)
{
    LMRProgressOverlay overlay;
    overlay.setSize(600, 400);
    auto& bar = overlay.getBar();
    auto& close = overlay.getCloseButton();
    // A margin of 20 leaves 560 x 360. The bar, 5 high, is centred in it at y = 20 + 177 = 197;
    // the button is centred at x = 214 and ends 40 above the bottom edge.
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(20, 20 + (360 - 5) / 2, 560, 5));
    EXPECT_EQ(close.getBounds(), juce::Rectangle<int>(20 + (560 - 172) / 2, 400 - 74, 172, 34));
    EXPECT_FALSE(bar.isVisible()) << "hidden, not closable: no bar ticking";

    overlay.title.set("Uploading");
    overlay.shown.set(true);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_FALSE(close.isVisible());
    EXPECT_EQ(argbAt(drawing::snapshot(overlay), 5, 5), 0xcc000000u);

    overlay.shown.set(false);
    EXPECT_FALSE(bar.isVisible());
    // Closable swaps the bar for the button but does not show the overlay. That remains the task
    // of shown alone.
    overlay.closable.set(true);
    EXPECT_FALSE(overlay.isVisible());
    overlay.shown.set(true);
    EXPECT_TRUE(close.isVisible());
    EXPECT_FALSE(bar.isVisible());
    // JUCE posts a triggered click as a message, so the effect is there only after pumping.
    close.triggerClick();
    ASSERT_TRUE(pumpPosted()) << "what the click posted";
    EXPECT_FALSE(overlay.shown.get());
    EXPECT_TRUE(overlay.closable.get()) << "CLOSE clears only shown";

    overlay.closable.set(false);
    overlay.hideBar.set(true);
    overlay.shown.set(true);
    EXPECT_FALSE(bar.isVisible()) << "the busy message alone";
    EXPECT_FALSE(close.isVisible());
    overlay.shown.set(false);
}

TEST(ProgressOverlay, ProgressIsClampedAndNotANumberHasNoKnownValue)
{
    LMRProgressOverlay overlay;
    // JUCE's progress bar draws a value outside 0 to 1 as activity of unknown length, so -1 stands
    // for no known progress.
    EXPECT_EQ(overlay.getBarValue(), -1.0) << "the bar follows progress from the start";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& [in, out] : { std::pair { 0.5f, 0.5 }, std::pair { nan, -1.0 }, std::pair { inf, 1.0 },
                                   std::pair { -inf, -1.0 }, std::pair { -1.0f, -1.0 } })
    {
        // Starts each case from a different known value. The last two both expect -1, and a value
        // left over from the case before would pass for a result.
        overlay.progress.set(0.25f);
        overlay.progress.set(in);
        EXPECT_EQ(overlay.getBarValue(), out) << in;
    }
    // Margins of 20 leave only 10 pixels for a title of 300 characters. Painting this must raise
    // no assertion.
    overlay.setSize(50, 50);
    drawing::AssertionWatch watch;
    overlay.title.set(juce::String::repeatedString("x", 300));
    drawing::snapshot(overlay);
    EXPECT_FALSE(watch.assertionRaised());
}

} // namespace
