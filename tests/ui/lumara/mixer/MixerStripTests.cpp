// The audio mixer's source button and strip: the type table against the
// list of types written out here, drawing probed on snapshots, and the strip
// bound to the fake video console's model, clicked and dragged through its
// peer.
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"
#include "ui/lumara/mixer/Strip.h"

#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraMixColours.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"
#include "ui/common/MeterComponent.h"
#include "ui/lumara/kit/NameEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using testing_support::pumpFor;
using testing_support::pumpUntil;

namespace {

using AST = LumaraEnums::AudioSourceType;
using Mix = LumaraEnums::MixType;

// The box around every pixel the image does not leave transparent.
juce::Rectangle<int> inkBounds(const juce::Image& image)
{
    // The corners start inside out, at the image's far edge and at -1, so the first inked pixel
    // sets all four and no flag for "found one" is needed.
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
            {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // The far corner is inclusive, hence the + 1: one pixel at (5, 7) gives 5, 7, 1, 1. With no
    // ink x1 is still -1 and the empty rectangle comes back, which a caller can compare against.
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Hover is read from the pointer itself: it is put there, and the move
// handed to the peer for the enter and exit callbacks.
void pointAt(juce::ComponentPeer& peer, juce::Point<int> inPeer)
{
    // The point comes in relative to the peer's component, while the desktop's pointer position is
    // in screen coordinates, so it is converted for the move and used as it stands for the event.
    const auto p = peer.getComponent().localPointToGlobal(inPeer);
    juce::Desktop::setMousePosition(p);
    // The move may take effect only after messages have run, so it is polled. A failed assertion
    // here leaves only this helper, with no event sent; the calling test goes on, so callers check
    // the hover themselves where it matters.
    ASSERT_TRUE(pumpUntil([&] { return juce::Desktop::getMousePosition() == p; })) << "the pointer moved";
    testing_support::sendMouse(peer, inPeer.toFloat(), 0);
}

// Keyboard modifiers held for the mouse events handed to a peer (the peer
// takes only the buttons from the event).
struct HeldKeys
{
    // This replaces JUCE's global modifier state as a whole, and the destructor clears it instead
    // of restoring what was there. Two of these must therefore not be nested.
    explicit HeldKeys(int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags); }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

} // namespace

// --- the source button --------------------------------------------------------------

TEST(AudioSourceButton, TypeTableGivesTheInsetAndChannelsOfEveryType)
{
    // One expected line of the type table: the inset as a fraction of the button's side, and the
    // number of channels.
    struct Row
    {
        int type;
        float inset;
        int channels;
    };
    // Written from the type list: insets and channel counts, the fallback
    // for values outside 0 to 32.
    const Row rows[] = { { 0, 0.175f, 1 },  { 1, 0.15f, 1 },   { 2, 0.175f, 2 },  { 3, 0.16f, 1 },   { 4, 0.125f, 1 },
                         { 5, 0.2f, 2 },    { 6, 0.125f, 2 },  { 7, 0.125f, 1 },  { 8, 0.125f, 1 },  { 9, 0.125f, 2 },
                         { 10, 0.125f, 1 }, { 11, 0.125f, 1 }, { 12, 0.125f, 2 }, { 13, 0.125f, 1 }, { 14, 0.125f, 1 },
                         { 15, 0.125f, 2 }, { 16, 0.125f, 1 }, { 17, 0.125f, 1 }, { 18, 0.125f, 2 }, { 19, 0.125f, 2 },
                         { 20, 0.125f, 2 }, { 21, 0.125f, 2 }, { 22, 0.125f, 2 }, { 23, 0.125f, 2 }, { 24, 0.125f, 2 },
                         { 25, 0.125f, 1 }, { 26, 0.125f, 1 }, { 27, 0.125f, 1 }, { 28, 0.125f, 1 }, { 29, 0.2f, 2 },
                         { 30, 0.2f, 2 },   { 31, 0.2f, 2 },   { 32, 0.2f, 2 },   { -1, 0.125f, 1 }, { 33, 0.125f, 1 },
                         { 99, 0.125f, 1 } };
    for (const auto& row : rows)
    {
        // The trace puts the type number in each failure message, since the checks are the same
        // for every row.
        SCOPED_TRACE(row.type);
        EXPECT_FLOAT_EQ(audioSourceTypeLook(row.type).inset, row.inset);
        EXPECT_EQ(audioSourceChannelCount(row.type), row.channels);
        // The cast takes -1, 33 and 99 along, so even a value outside the list must yield an icon
        // and not null.
        EXPECT_NE(GetAudioSourceIcon(AST(row.type)), nullptr);
    }
    // Shared artwork: the HDMI types one icon, the USB 4 and 5 trios one each,
    // the four networks one; unknown types the fallback.
    EXPECT_EQ(audioSourceTypeLook(7).svg, audioSourceTypeLook(18).svg);
    EXPECT_EQ(audioSourceTypeLook(23).svg, audioSourceTypeLook(26).svg);
    EXPECT_EQ(audioSourceTypeLook(24).svg, audioSourceTypeLook(27).svg);
    // Without this check the two comparisons above would also hold if all USB types shared one
    // picture.
    EXPECT_NE(audioSourceTypeLook(23).svg, audioSourceTypeLook(24).svg);
    EXPECT_EQ(audioSourceTypeLook(29).svg, audioSourceTypeLook(32).svg);
    EXPECT_EQ(audioSourceTypeLook(-1).svg, audioSourceTypeLook(99).svg);
    // 33 is the first value past the list. Comparing it with type 0 rules out a lookup that falls
    // back to the first entry.
    EXPECT_NE(audioSourceTypeLook(33).svg, audioSourceTypeLook(0).svg);
}

TEST(AudioSourceButton, IconSitsWithinItsInsetAndOnlyOnceATypeIsSet)
{
    // A null overlay leaves the button without hover drawing, so the snapshots below can hold only
    // a background and an icon.
    LumaraAudioSourceButton button(nullptr);
    button.setSize(60, 60);
    EXPECT_EQ(button.getIcon(), nullptr) << "a new button shows no source";
    // The button's colour is never set in this test. That matters further down as well: a coloured
    // background would count as ink and the measured box would be the whole button.
    EXPECT_EQ(inkBounds(drawing::snapshot(button)), juce::Rectangle<int>()) << "transparent: no background";

    struct Row
    {
        int type;
        juce::Rectangle<int> within;
    };
    // The boxes follow from inset times side. For type 5, 0.2 x 60 = 12 on each side leaves 36;
    // for type 4, 0.125 x 60 = 7.5, taken as 8, leaves 44. 99 and -1 use the fallback inset and so
    // the same box as type 4.
    const Row rows[] = { { 5, { 12, 12, 36, 36 } },
                         { 4, { 8, 8, 44, 44 } },
                         { 29, { 12, 12, 36, 36 } },
                         { 99, { 8, 8, 44, 44 } },
                         { -1, { 8, 8, 44, 44 } } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        // One button serves all rows, so each pass also shows that a new type replaces the icon of
        // the row before.
        button.type.set(AST(row.type));
        ASSERT_NE(button.getIcon(), nullptr);
        const auto image = drawing::snapshot(button);
        // The ink is held between two limits. For type 5 it must lie inside the 36 x 36 box and be
        // at least 34 wide or 34 high; the 2 pixels of slack allow for soft edges.
        const auto ink = inkBounds(image);
        EXPECT_TRUE(row.within.contains(ink)) << ink.toString();
        // Fitted: it reaches the box on one axis at least.
        EXPECT_TRUE(ink.getWidth() >= row.within.getWidth() - 2 || ink.getHeight() >= row.within.getHeight() - 2)
            << ink.toString();
        if (row.type == 5)
            testing_support::keepScreenshot(image, "source-button-clips.png");
    }
}

TEST(AudioSourceButton, DisabledDrawsTheBackgroundAtHalfAlpha)
{
    // The button sits in a parent so that it can be disabled from above, without its own enabled
    // flag being touched.
    juce::Component parent;
    parent.setSize(60, 60);
    LumaraAudioSourceButton button(nullptr);
    parent.addAndMakeVisible(button);
    button.setBounds(parent.getLocalBounds());
    button.type.set(AST::combo1);
    button.colour.set(juce::Colour(0xFFEC78FF));
    // The point (4, 30) shows bare background: the smallest inset in the type table is 0.125,
    // which is 7.5 of 60 pixels, so no icon reaches x = 4. A fresh snapshot is taken on each call,
    // so the probe follows later changes.
    auto probe = [&] { return button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f).getPixelAt(4, 30); };
    EXPECT_TRUE(drawing::near(probe(), 0xFFEC78FF)) << drawing::hex(probe());
    // JUCE counts a component as enabled only while all its parents are, so this reaches the
    // button as well.
    parent.setEnabled(false);
    EXPECT_EQ(probe().getAlpha(), 128) << "a disabled parent disables the look too";
    // The colour itself must stay and only the alpha drop. ARGB images store colours multiplied by
    // alpha, so reading red back at alpha 128 loses a little: 236 is kept as about 118 and returns
    // as about 235, hence the tolerance.
    EXPECT_NEAR(probe().getRed(), 0xEC, 2);
    parent.setEnabled(true);
    // A fully transparent colour takes the background away, also on an enabled button.
    button.colour.set(juce::Colour(0x00000000));
    EXPECT_EQ(probe().getAlpha(), 0);
}

TEST(AudioSourceButton, HoverDrawsRingAndOverlayOnlyWithAnOverlay)
{
    const char* square =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#ffffff"/></svg>)";
    // The same steps run with and without an overlay; the second pass is the control, in which
    // hovering may change nothing.
    for (const bool withOverlay : { true, false })
    {
        SCOPED_TRACE(withOverlay);
        LumaraAudioSourceButton button(withOverlay ? juce::Drawable::createFromSVG(*juce::parseXML(square)) : nullptr);
        button.setSize(60, 60);
        button.type.set(AST::combo1);
        button.colour.set(juce::Colour(0xFF1FEF81));
        // The button needs a window of its own here, because hover is worked out from a peer and
        // the real pointer.
        auto* peer = testing_support::showOnDesktop(button, { 60, 60 });
        ASSERT_NE(peer, nullptr);
        // Taken before the pointer is brought in, as the reference for the pass without an
        // overlay.
        const auto before = button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);
        // (30, 5) is inside the button but away from the points probed below.
        pointAt(*peer, { 30, 5 });
        pumpFor(50);
        // This has to hold before the pixels are judged. If the hover never arrived, the pass
        // without an overlay would succeed without testing anything.
        ASSERT_TRUE(button.isMouseOver());
        const auto over = button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);
        if (withOverlay)
        {
            testing_support::keepScreenshot(over, "source-button-hover.png");
            // The overlay is a plain white square, so its colour in the middle cannot be taken for
            // the icon's or the background's.
            EXPECT_TRUE(drawing::near(over.getPixelAt(30, 30), 0xFFFFFFFF)) << "the overlay in the middle";
            EXPECT_GT(over.getPixelAt(16, 30).getRed(), 200) << "the ring's left edge";
            const auto plate = over.getPixelAt(4, 30);
            // Under the pointer the enabled button's background goes to half alpha too, and its
            // green falls below the 0xEF that was set, so it is darkened as well as faded.
            EXPECT_EQ(plate.getAlpha(), 128);
            EXPECT_LT(plate.getGreen(), 0xEF) << "darker";
        }
        else
        {
            // Every third pixel each way gives 400 samples. The assertion stops at the first
            // difference, so one fault does not produce hundreds of messages.
            for (int y = 0; y < 60; y += 3)
                for (int x = 0; x < 60; x += 3)
                    ASSERT_EQ(over.getPixelAt(x, y), before.getPixelAt(x, y)) << x << "," << y;
        }
        button.removeFromDesktop();
    }
}

// --- the strip ------------------------------------------------------------------------

class MixerStrip : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        // The rig provides the session, the console's uid and the model, and they must exist
        // before a strip is made. A fatal failure in there returns only from the rig's own SetUp,
        // so it is asked for before going on.
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        // The strip starts unbound, with no target, and works with the fixture's currentMix and
        // locked, so a test steers it by setting those. Its type, combo1, belongs to entry 0 of
        // the model's sources, the one src() returns.
        strip = std::make_unique<Strip>(*session, currentMix, locked, constrainer, AST::combo1);
        strip->setSize(120, 435);
    }
    // GoogleTest runs this even after a failed SetUp, and one test destroys the strip itself, so
    // the pointer may be null here.
    void TearDown() override
    {
        if (strip != nullptr && strip->isOnDesktop())
            strip->removeFromDesktop();
        // The strip goes before the rig, since it may still be bound to the session and model that
        // the rig takes down.
        strip.reset();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    // Binding is a step of its own so that a test can look at the unbound strip, or count slots,
    // beforehand.
    void bindStrip() { strip->target.set(uid); }
    LumaraAudioRecords::AudioSource& src() { return model().audioSources[0]; }
    juce::Image grab() { return drawing::snapshot(*strip); }

    // The slots on every model signal a bound strip may use, in one order.
    std::vector<std::size_t> modelSlots()
    {
        auto& s = src();
        // The counts come in a fixed order, so two results can be compared as whole vectors: a
        // connection left behind shows as one entry that is higher by one.
        std::vector<std::size_t> counts { s.name.changed.slot_count(), s.listen.changed.slot_count(),
                                          s.sceneMute.changed.slot_count(), currentMix.changed.slot_count(),
                                          locked.changed.slot_count() };
        for (auto& m : s.mixes)
            for (auto* sig : { &m.level.changed })
                counts.push_back(sig->slot_count());
        for (auto& m : s.mixes)
        {
            counts.push_back(m.mute.changed.slot_count());
            counts.push_back(m.disabled.changed.slot_count());
            counts.push_back(m.link.changed.slot_count());
        }
        return counts;
    }

    // The live mix, stream, is the starting point and goes with mixes[0]; phones1, phones2 and
    // recording go with entries 1, 2 and 4.
    Property_Base<Mix> currentMix { Mix::stream };
    Property_Base<bool> locked { false };
    juce::ComponentBoundsConstrainer constrainer;
    // Declared last, so even without TearDown it would be destroyed before the properties and the
    // constrainer it was given.
    std::unique_ptr<Strip> strip;
};

TEST_F(MixerStrip, LaysOutItsChildrenAtTheirPlacesInAFullHeightStrip)
{
    struct Row
    {
        const char* what;
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    // Centred items follow from the width of 120: the source button at (120 - 60) / 2 = 30, and
    // mute and listen as a pair 26 + 6 + 26 = 58 wide from 31. The link button has the middle of
    // the same row to itself at (120 - 26) / 2 = 47, so it overlaps both. That row ends at 409 +
    // 26 = 435, the strip's full height.
    const Row rows[] = {
        { "slider", &strip->levelSlider, { 60, 169, 17, 204 } },
        { "label", &strip->levelLabel, { 0, 377, 120, 21 } },
        { "source button", &strip->sourceButton, { 30, 86, 60, 60 } },
        { "meter", strip->meter.get(), { 44, 169, 10, 204 } },
        { "name", strip->nameEditor.get(), { 5, 45, 110, 25 } },
        { "remove", strip->removeButton.get(), { 94, 8, 18, 18 } },
        { "drag handle", strip->dragHandle.get(), { 8, 8, 18, 18 } },
        { "listen", strip->listenButton.get(), { 31, 409, 26, 26 } },
        { "mute", strip->muteButton.get(), { 63, 409, 26, 26 } },
        { "link", strip->linkButton.get(), { 47, 409, 26, 26 } },
        { "cover", strip->disabledCover.get(), { 0, 0, 120, 435 } },
    };
    // Nothing is bound here and several of these children may be hidden; their bounds depend on
    // the strip's size alone.
    for (const auto& row : rows)
        EXPECT_EQ(row.c->getBounds(), row.bounds) << row.what;
    EXPECT_TRUE(strip->meter->isStereo.get() == false) << "combo 1 is mono";
    // A second strip of a stereo type, on the same session and properties. Neither strip has a
    // target, so the meter's channel layout comes from the type and not from the console.
    Strip stereo(*session, currentMix, locked, constrainer, AST::usb1);
    EXPECT_TRUE(stereo.meter->isStereo.get());
}

TEST_F(MixerStrip, LevelReadsByTheFaderLawAndShowsTheUnityTriangleNearUnity)
{
    bindStrip();
    struct Row
    {
        float level;
        const char* text;
        bool unity;
        double slider;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Slider and label round, the unity test does not. 0.698 puts the slider on 0.70 but is not
    // unity, while 0.70 itself is. The text stays at 0.0dB over a wider stretch, at least from
    // 0.66 to 0.74. NaN and minus infinity count as 0; infinity and 1.5 as 1.
    const Row rows[] = { { 0.709f, "0.0dB", true, 0.71 },  { 0.70f, "0.0dB", true, 0.70 },
                         { 0.698f, "0.0dB", false, 0.70 }, { 0.72f, "0.0dB", false, 0.72 },
                         { 0.66f, "0.0dB", false, 0.66 },  { 0.74f, "0.0dB", false, 0.74 },
                         { 0.55f, "-4.5dB", false, 0.55 }, { 1.0f, "6.0dB", false, 1.0 },
                         { 0.0f, "-60.0dB", false, 0.0 },  { std::nanf(""), "-60.0dB", false, 0.0 },
                         { -inf, "-60.0dB", false, 0.0 },  { inf, "6.0dB", false, 1.0 },
                         { 1.5f, "6.0dB", false, 1.0 } };
    // The triangle's middle, beside the unity tick.
    const int tx = 60 + 8 + 32, ty = 169 + 12 + 52;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.level);
        // The level is set in the model, as if the console had sent it, and each line below reads
        // what the strip made of it.
        src().mixes[0].level.set(row.level);
        EXPECT_EQ(strip->levelLabel.getText(), row.text);
        EXPECT_EQ(strip->isAtUnity(), row.unity);
        // The tolerance is tighter than a float's own error: 0.72f is about 3e-8 away from 0.72.
        // The slider must therefore hold the value snapped to hundredths in double precision, not
        // the float passed on.
        EXPECT_NEAR(strip->levelSlider.getValue(), row.slider, 1e-9);
        const auto pixel = grab().getPixelAt(tx, ty);
        // Compared with the flag in both directions, so a triangle drawn away from unity fails as
        // much as one missing at unity.
        EXPECT_EQ(drawing::near(pixel, 0xFFFFFFFF), row.unity) << drawing::hex(pixel);
        const float stored = src().mixes[0].level.get();
        // NaN never equals itself, so that row needs the second half. The check would catch a
        // slider that reports its own update: 0.698 would then come back as 0.70.
        EXPECT_TRUE(stored == row.level || (std::isnan(stored) && std::isnan(row.level))) << "nothing written back";
    }
    // The last row left the level at 1.5, so unity is set again for the picture.
    src().mixes[0].level.set(0.709f);
    testing_support::keepScreenshot(grab(), "strip-unity.png");
}

TEST_F(MixerStrip, CtrlClickOnTheFaderSetsUnityAndADragMovesTheLevelToTheConsole)
{
    bindStrip();
    // A start well away from unity, so that the jump made by the click can be seen.
    src().mixes[0].level.set(0.2f);
    auto* peer = testing_support::showOnDesktop(*strip, { 40, 40 });
    ASSERT_NE(peer, nullptr);
    pumpFor(50);
    // Cleared after the pump, so the log holds only what the mouse events below cause; the checks
    // on its first and last entries rely on that.
    osc.clearLog();
    // The slider is 60 to 77 across and 204 high, so 68 is its middle and 150 down leaves 54
    // below, a level of roughly a quarter.
    const juce::Point<float> thumb { 68.0f, float(strip->levelSlider.getY()) + 150.0f };
    testing_support::sendMouse(*peer, thumb, 0);
    {
        HeldKeys ctrl(juce::ModifierKeys::commandModifier);
        // commandModifier is Ctrl on Windows and Linux and Cmd on a Mac. The level changes on the
        // press itself, before any release.
        testing_support::sendMouse(*peer, thumb, juce::ModifierKeys::leftButtonModifier);
        EXPECT_FLOAT_EQ(src().mixes[0].level.get(), Strip::unityLevel);
        // A move of 40 pixels with the button still down would lower the level if the Ctrl press
        // had begun an ordinary drag.
        testing_support::sendMouse(*peer, thumb + juce::Point<float>(0.0f, 40.0f),
                                   juce::ModifierKeys::leftButtonModifier);
        testing_support::sendMouse(*peer, thumb + juce::Point<float>(0.0f, 40.0f), 0);
    }
    EXPECT_FLOAT_EQ(src().mixes[0].level.get(), Strip::unityLevel) << "no drag started";

    // A plain press jumps to the point, a drag to the top reaches 1.
    testing_support::sendMouse(*peer, thumb, juce::ModifierKeys::leftButtonModifier);
    // Read before the drag, because the press alone must already have moved the fader. The range
    // is wide, as the exact value depends on the thumb's size.
    const float atPress = src().mixes[0].level.get();
    EXPECT_GT(atPress, 0.0f);
    EXPECT_LT(atPress, 0.5f);
    // y = 150 is above the slider's top edge at 169, so the drag overshoots and the level must
    // stop at exactly 1.
    testing_support::sendMouse(*peer, { 68.0f, 150.0f }, juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(*peer, { 68.0f, 150.0f }, 0);
    EXPECT_FLOAT_EQ(src().mixes[0].level.get(), 1.0f);
    EXPECT_EQ(strip->levelLabel.getText(), "6.0dB");
    // Three changes are expected on the wire: unity from the Ctrl click, the jump of the plain
    // press, and the drag to the top. The address counts sources from 1, so entry 0 appears as 1.
    ASSERT_TRUE(awaitSent("/submix/stream/1/level", 3));
    EXPECT_FLOAT_EQ(float(sent("/submix/stream/1/level").front().arguments.at(0).number), Strip::unityLevel);
    EXPECT_FLOAT_EQ(float(sent("/submix/stream/1/level").back().arguments.at(0).number), 1.0f);
}

TEST_F(MixerStrip, LiveMixShowsMuteAndListenAndHoverButtonsOnlyWhileEditable)
{
    bindStrip();
    auto* peer = testing_support::showOnDesktop(*strip, { 40, 40 });
    ASSERT_NE(peer, nullptr);
    struct Row
    {
        Mix mix;
        bool editable;
        bool over;
        bool removeAndHandle, disable, muteAndListen, marker;
    };
    // Mute and listen depend only on the live mix being shown, and the marker only on another mix
    // being shown. The remaining buttons need both an editable strip and the pointer over it, and
    // the mix then decides between remove with handle and disable.
    const Row rows[] = {
        { Mix::stream, true, false, false, false, true, false },
        { Mix::stream, false, true, false, false, true, false },
        { Mix::stream, true, true, true, false, true, false },
        { Mix::phones1, true, true, false, true, false, true },
        { Mix::phones1, false, true, false, false, false, true },
        { Mix::phones1, true, false, false, false, false, true },
    };
    for (const auto& row : rows)
    {
        // Mix, editable and hover become one number, so phones1, editable, with the pointer over
        // it reads 111.
        SCOPED_TRACE(int(row.mix) * 100 + row.editable * 10 + row.over);
        // Off the strip beside it, where the display has room for the pointer.
        pointAt(*peer, row.over ? juce::Point<int>(60, 300) : juce::Point<int>(strip->getWidth() + 200, 300));
        currentMix.set(row.mix);
        strip->editable.set(row.editable);
        // Called directly, so the row is judged on the pointer position just set and not on when
        // the strip next looks by itself.
        strip->UpdateHoverButtons();
        EXPECT_EQ(strip->removeButton->isVisible(), row.removeAndHandle);
        EXPECT_EQ(strip->dragHandle->isVisible(), row.removeAndHandle);
        EXPECT_EQ(strip->disableButton.isVisible(), row.disable);
        EXPECT_EQ(strip->muteButton->isVisible(), row.muteAndListen);
        EXPECT_EQ(strip->listenButton->isVisible(), row.muteAndListen);
        EXPECT_EQ(strip->liveLevelMarker.isVisible(), row.marker);
    }
}

TEST_F(MixerStrip, MuteButtonColoursByMixAndSceneMuteAndAPressClearsTheSceneMuteFirst)
{
    bindStrip();
    struct Row
    {
        bool mixMute, sceneMute, toggled;
        juce::uint32 on;
    };
    // The button is lit if either mute is set. The orange of the scene mute shows only when the
    // mix itself is not muted, so the mix's own mute wins when both are on.
    const Row rows[] = { { false, false, false, 0xFFFF0055 },
                         { false, true, true, 0xFFFF9900 },
                         { true, false, true, 0xFFFF0055 },
                         { true, true, true, 0xFFFF0055 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mixMute * 10 + row.sceneMute);
        src().mixes[0].mute.set(row.mixMute);
        src().sceneMute.set(row.sceneMute);
        EXPECT_EQ(strip->muteButton->getToggleState(), row.toggled);
        EXPECT_EQ(strip->muteButton->getOnColour().getARGB(), row.on);
        EXPECT_EQ(strip->muteButton->getOffColour().getARGB(), 0xFF3B3B3Bu);
    }
    src().mixes[0].mute.set(false);
    src().sceneMute.set(true);
    // A value other than zero, so that the reset to 0 by the press can be told from a value that
    // was never set.
    src().sceneMuteMs.set(1200);
    // The click handler is called directly with the button as the sender, so no window or mouse is
    // needed.
    strip->buttonClicked(strip->muteButton.get());
    EXPECT_FALSE(src().sceneMute.get());
    EXPECT_FALSE(src().mixes[0].mute.get()) << "the scene mute alone is cleared, the mix stays on";
    EXPECT_EQ(src().sceneMuteMs.get(), 0u);
    // The time is set again, now without a scene mute: this press toggles the mix's mute and must
    // still put the time back to 0.
    src().sceneMuteMs.set(300);
    strip->buttonClicked(strip->muteButton.get());
    EXPECT_TRUE(src().mixes[0].mute.get());
    EXPECT_EQ(src().sceneMuteMs.get(), 0u);
    // With the mix muted and no scene mute, another press simply undoes it.
    strip->buttonClicked(strip->muteButton.get());
    EXPECT_FALSE(src().mixes[0].mute.get());
}

TEST_F(MixerStrip, OtherMixesShowTheLiveMuteAsAnIconAndAGreyMeterOnlyWhileLinked)
{
    bindStrip();
    currentMix.set(Mix::phones1);
    struct Row
    {
        bool mixMute, sceneMute, link;
        juce::uint32 icon; // 0: none
        bool grey;
    };
    // A linked source takes the live mute as its own: the icon has the mute's colour and the meter
    // goes grey. An unlinked one only reports it, with a grey icon and a normal meter. With
    // nothing muted there is no icon even when linked.
    const Row rows[] = {
        { true, false, true, 0xFFFF0055, true },   { false, true, true, 0xFFFF9900, true },
        { true, true, true, 0xFFFF0055, true },    { true, false, false, 0xFF707070, false },
        { false, true, false, 0xFF707070, false }, { false, false, true, 0, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mixMute * 100 + row.sceneMute * 10 + row.link);
        // The link belongs to the edited mix, entry 1, but the mute is that of the live mix, entry
        // 0, which is the one the icon reports.
        src().mixes[1].link.set(row.link);
        src().mixes[0].mute.set(row.mixMute);
        src().sceneMute.set(row.sceneMute);
        const auto* icon = strip->getMuteIndicator();
        // The same null test decides below whether pixels are searched, so the row ends here if
        // the icon's presence is wrong.
        ASSERT_EQ(icon != nullptr, row.icon != 0);
        const auto colours = strip->meter->colours.get();
        if (row.grey)
        {
            // Grey means one flat colour: equal ends and no stops between them, so no level can
            // show green or red.
            EXPECT_EQ(colours.low.getARGB(), 0xFFADADADu);
            EXPECT_EQ(colours.high.getARGB(), 0xFFADADADu);
            EXPECT_TRUE(colours.stops.empty());
        }
        else
        {
            EXPECT_EQ(colours.low.getARGB(), 0xFF24FF00u);
            EXPECT_EQ(colours.high.getARGB(), 0xFFFF0000u);
            EXPECT_EQ(colours.stops.size(), 3u);
        }
        if (icon != nullptr)
        {
            // Under the marker: a 12 x 12 box 8 right and 21 down of its middle.
            const auto mb = strip->liveLevelMarker.getBounds();
            const auto image = grab();
            // The marker's middle is at x = 93, so this box runs from 101 to 113.
            const auto box = juce::Rectangle<int>(mb.getX() + 23 + 8, mb.getY() + 8 + 21, 12, 12);
            // One pixel of the right colour is enough, since the symbol fills only part of its box
            // and has soft edges.
            bool found = false;
            for (int y = box.getY(); y < box.getBottom() && !found; ++y)
                for (int x = box.getX(); x < box.getRight() && !found; ++x)
                    found = drawing::near(image.getPixelAt(x, y), row.icon, 2);
            EXPECT_TRUE(found) << "icon colour " << std::hex << row.icon;
            if (row.icon == 0xFFFF0055)
                testing_support::keepScreenshot(image, "strip-linked-muted.png");
        }
    }
}

TEST_F(MixerStrip, ASourceLeftOutOfTheMixIsCoveredWithAGreyButtonAndNoFaderOrLink)
{
    bindStrip();
    currentMix.set(Mix::recording);
    EXPECT_FALSE(strip->disabledCover->isVisible());
    EXPECT_TRUE(strip->linkButton->isVisible());
    // Recording is entry 4 of the mixes, and the source button takes that mix's colour while the
    // source takes part.
    EXPECT_EQ(strip->sourceButton.colour.get(), mixColour(4));
    strip->buttonClicked(&strip->disableButton);
    // An assertion, since everything after it describes the state this flag brings about.
    ASSERT_TRUE(src().mixes[4].disabled.get());
    EXPECT_TRUE(strip->disabledCover->isVisible());
    EXPECT_EQ(strip->disabledCover->getColour().getARGB(), 0x80000000u);
    EXPECT_FALSE(strip->levelSlider.isEnabled());
    EXPECT_FALSE(strip->linkButton->isVisible());
    // Taking the saturation away keeps the brightness. The strongest channel of 0xFFFF0055 is FF,
    // so all three become FF and the result is white.
    EXPECT_EQ(strip->sourceButton.colour.get(), juce::Colour(0xFFFFFFFF)) << "0xFFFF0055 without saturation";
    testing_support::keepScreenshot(grab(), "strip-left-out.png");
    // The live mix has no cover, whatever another mix leaves out.
    currentMix.set(Mix::stream);
    EXPECT_FALSE(strip->disabledCover->isVisible());
    EXPECT_TRUE(strip->levelSlider.isEnabled());
    EXPECT_EQ(strip->sourceButton.colour.get(), mixColour(0));
    // Locking greys the button in the live mix as well, by the same rule: three equal channels at
    // the brightness of the mix's colour.
    locked.set(true);
    const auto grey = strip->sourceButton.colour.get();
    EXPECT_EQ(grey.getRed(), grey.getGreen());
    EXPECT_EQ(grey.getGreen(), grey.getBlue());
    EXPECT_EQ(grey.getRed(), 0xFF);
}

TEST_F(MixerStrip, LiveLevelMarkerFollowsTheLiveLevelAndCopiesItIntoTheEditedMix)
{
    bindStrip();
    currentMix.set(Mix::phones2);
    src().mixes[2].link.set(true);
    struct Row
    {
        float level;
        int centreY;
    };
    // The middle moves 175 pixels over the whole range: 356 - 0.5 x 175 = 268.5, taken as 269, and
    // 356 - 0.4 x 175 = 286. The last row is used again below, so 0.4 must stay last.
    for (const auto& row : { Row { 0.0f, 356 }, Row { 1.0f, 181 }, Row { 0.5f, 269 }, Row { 0.4f, 286 } })
    {
        src().mixes[0].level.set(row.level);
        EXPECT_EQ(strip->liveLevelMarker.getBounds().getCentre(), juce::Point<int>(93, row.centreY)) << row.level;
    }
    EXPECT_TRUE(strip->liveLevelMarker.getToggleState());
    EXPECT_TRUE(strip->liveLevelMarker.isEnabled());
    // The edited mix gets a different level, so the copy made by the click can be seen.
    src().mixes[2].level.set(0.2f);
    auto* peer = testing_support::showOnDesktop(*strip, { 40, 40 });
    ASSERT_NE(peer, nullptr);
    // The marker's middle for the level 0.4 left by the loop.
    testing_support::clickThroughPeer(*peer, { 93.0f, 286.0f });
    // An exact comparison of floats is right here: the live level is copied unchanged, not passed
    // through the slider's rounding.
    ASSERT_TRUE(pumpUntil([&] { return src().mixes[2].level.get() == 0.4f; }, testing_support::boundedWaitMs(3000)));
    EXPECT_FLOAT_EQ(src().mixes[0].level.get(), 0.4f);

    src().mixes[2].link.set(false);
    // Without the link the marker still exists, but it can no longer be pressed and loses its lit
    // look.
    EXPECT_FALSE(strip->liveLevelMarker.isEnabled());
    EXPECT_FALSE(strip->liveLevelMarker.getToggleState());
    // The colour for "on" is itself changed to the dark grey while unlinked, so this reads the
    // colour and not the toggle state.
    EXPECT_EQ(strip->linkButton->getOnColour().getARGB(), 0xFF3B3B3Bu);
    strip->buttonClicked(strip->linkButton.get());
    EXPECT_TRUE(src().mixes[2].link.get());
    EXPECT_EQ(strip->linkButton->getOnColour().getARGB(), 0xFF0066FFu);
}

TEST_F(MixerStrip, EditsReachTheModelAndTheModelRewritesTheStrip)
{
    bindStrip();
    src().name.set("Lectern");
    EXPECT_EQ(strip->nameEditor->name.get(), "Lectern");
    // The other direction, with a letter outside ASCII: the model holds UTF-8 bytes, so a
    // conversion through another encoding would show here.
    strip->nameEditor->name.set(juce::String::fromUTF8("Bühne"));
    EXPECT_EQ(src().name.get(), "Bühne");
    const std::string longName(300, 'N');
    src().name.set(longName);
    // The name arrives at full length, with nothing cut off on the way to the editor.
    EXPECT_EQ(strip->nameEditor->name.get().length(), 300);
    grab(); // drawn without trouble

    src().listen.set(true);
    EXPECT_TRUE(strip->listenButton->getToggleState());
    strip->buttonClicked(strip->listenButton.get());
    EXPECT_FALSE(src().listen.get());

    // Enabled first, so that the removal has something to change. The flag must be down as soon as
    // the handler returns, with no dialogue between.
    src().enabled.set(true);
    strip->buttonClicked(strip->removeButton.get());
    EXPECT_FALSE(src().enabled.get()) << "no confirmation";
}

TEST_F(MixerStrip, RetargetingReleasesTheOldConsolesSignalsAndMeterBit)
{
    auto& meters = session->GetLumaraMetersClient(uid);
    // Bit 2 is set beforehand as someone else's request. Binding adds bit 0 for this source,
    // giving 0b101, and releasing must take away that bit alone.
    meters.sourceMask1.set(0b100);
    // Counted while the strip exists but has no target, so any later excess comes from binding.
    const auto baseline = modelSlots();
    bindStrip();
    EXPECT_EQ(meters.sourceMask1.get(), 0b101ull);
    // The mix is changed while bound, so connections made for the first mix have to be given up as
    // well as those of the second.
    currentMix.set(Mix::usb1);
    EXPECT_NE(modelSlots(), baseline);
    currentMix.set(Mix::stream);
    // An empty UID is the way to unbind.
    strip->target.set(BaseSessionInfo::UID());
    EXPECT_EQ(modelSlots(), baseline);
    EXPECT_EQ(meters.sourceMask1.get(), 0b100ull);
    EXPECT_FALSE(strip->isBound());

    // Unbound, edits reach nothing.
    const float before = src().mixes[0].level.get();
    // The synchronous notification makes the slider's handler run before the next line; a posted
    // one might arrive only after the check.
    strip->levelSlider.setValue(0.9, juce::sendNotificationSync);
    strip->buttonClicked(strip->muteButton.get());
    EXPECT_EQ(src().mixes[0].level.get(), before);
    EXPECT_FALSE(src().mixes[0].mute.get());

    // Bound in another mix and destroyed: released as well.
    currentMix.set(Mix::ndi);
    bindStrip();
    // Destroyed while bound, with no unbinding first, so the destructor has to release everything.
    strip.reset();
    // The baseline was counted with a living, unbound strip, and now there is none. Equal counts
    // mean an unbound strip holds no slots here, not even on currentMix and locked.
    EXPECT_EQ(modelSlots(), baseline);
    EXPECT_EQ(meters.sourceMask1.get(), 0b100ull);
}

// The meter's repaints keep only the rows that changed and the strip paints
// just its flat body under them: what a window repaints equals a whole paint
// of the strip, while dragged and with a mute icon too.
TEST_F(MixerStrip, MeterRepaintsLeaveTheSamePixelsAsAWholePaint)
{
    // Put in place of a component's cached image, this notes which areas the strip is asked to
    // repaint. Returning false tells JUCE that the repaint is dealt with here, so it goes no
    // further.
    struct Recorder final : juce::CachedComponentImage
    {
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override
        {
            all = true;
            return false;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            areas.push_back(area);
            return false;
        }
        void releaseResources() override {}
        std::vector<juce::Rectangle<int>> areas;
        bool all = false;
    };
    // paintEntireComponent draws the strip and its children directly and does not go through the
    // cached image, so the recorder's empty paint does not blank the result.
    const auto paintWhole = [&] {
        juce::Image image(juce::Image::ARGB, strip->getWidth(), strip->getHeight(), true);
        juce::Graphics g(image);
        strip->paintEntireComponent(g, true);
        return image;
    };
    struct Case
    {
        const char* name;
        Mix mix;
        bool dragging, muted;
    };
    bindStrip();
    src().mixes[1].link.set(true);
    // JUCE drops repaint requests of a component that is not visible, and the recorder would then
    // stay empty.
    strip->setVisible(true);
    // The raw pointer remains usable because the strip keeps the recorder for the rest of the
    // test.
    auto* recorder = new Recorder;
    strip->setCachedComponentImage(recorder); // the strip owns it
    for (const auto& c : { Case { "live mix", Mix(0), false, false }, Case { "dragged", Mix(0), true, false },
                           Case { "mute icon", Mix(1), false, true } })
    {
        currentMix.set(c.mix);
        src().mixes[0].mute.set(c.muted);
        strip->dragging.set(c.dragging);
        ASSERT_EQ(strip->getMuteIndicator() != nullptr, c.muted) << c.name;
        // The picture a window would be showing: painted whole once per case and from then on only
        // patched.
        auto kept = paintWhole();
        int repainted = 0;
        // Each pair is a level and a peak. The last one falls from 0.9 to 0.05, so rows that were
        // lit have to be repainted dark as well, not only new ones lit.
        for (const auto& levels : { std::pair { 0.5f, 0.7f }, std::pair { 0.9f, 1.0f }, std::pair { 0.05f, 0.2f } })
        {
            // Emptied right before the levels change, so repaints caused by setting up the case
            // are not counted.
            recorder->areas.clear();
            recorder->all = false;
            strip->meter->setLevels({ levels.first, levels.first });
            strip->meter->setPeaks({ levels.second, levels.second });
            // A request for everything would make the patched picture right by itself and hide a
            // mistake in the partial areas.
            ASSERT_FALSE(recorder->all) << c.name;
            for (const auto& area : recorder->areas)
            {
                // The areas arrive in the strip's coordinates, so they can be compared with the
                // meter's bounds directly.
                EXPECT_TRUE(strip->meter->getBounds().contains(area)) << c.name << " " << area.toString();
                // A new context for each area, since a clip region can only shrink: one context
                // used for all would leave nothing after two separate areas.
                juce::Graphics g(kept);
                g.reduceClipRegion(area);
                strip->paintEntireComponent(g, true);
                ++repainted;
            }
            const auto whole = paintWhole();
            // Differences are counted and reported once per level, not pixel by pixel.
            int differing = 0;
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    differing += kept.getPixelAt(x, y) != whole.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << c.name << " at level " << levels.first;
        }
        // Shows that the case really went through the partial path.
        EXPECT_GT(repainted, 0) << c.name;
        strip->dragging.set(false);
    }
}
