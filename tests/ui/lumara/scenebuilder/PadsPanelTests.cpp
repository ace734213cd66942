// The scene pads on a fake video console: LED colour codes to pad colours,
// the layout of both board sizes, presses reaching the console as button
// messages (held, released outside, retargeted while held), when each kind
// of pad runs its click, and which media drops a scene pad takes.
#include "ui/lumara/scenebuilder/PadsPanel.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"

#include <gtest/gtest.h>

namespace {

using drawing::argbAt;
using R = juce::Rectangle<int>;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using testing_support::sendMouse;

// The panel is made by each test and not in SetUp. Tests call make, then bind, and those that use
// the mouse call show as well, because only a panel on the desktop has a peer.
class Pads : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void make()
    {
        panel = std::make_unique<PadsPanel>(*session, target);
        // The size fits the seven-column layout exactly: the right-hand buttons end at 668 + 100 =
        // 768 and the two rows take 69 + 5 + 69 = 143.
        panel->setSize(768, 143);
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void show() { ASSERT_NE(testing_support::showOnDesktop(*panel, { 30, 30 }), nullptr); }
    void TearDown() override
    {
        // The panel is destroyed while the session it was built on still exists.
        panel.reset();
        LumaraConsoleRig::TearDown();
    }
    // A component's bounds are relative to its parent. The buttons sit directly in the panel,
    // which is the window itself, so the result can go to the peer unconverted.
    juce::Point<float> centreOf(juce::Component& c) const { return c.getBounds().getCentre().toFloat(); }
    // The (id, state) pairs of "/device/button" the fake has read.
    std::vector<std::pair<int, int>> buttonMessages() const
    {
        // Pairs keep the order of the log, and messages without exactly two arguments are left
        // out.
        std::vector<std::pair<int, int>> found;
        for (const auto& m : sent("/device/button"))
            if (m.arguments.size() == 2)
                found.emplace_back(int(m.arguments[0].number), int(m.arguments[1].number));
        return found;
    }
    [[nodiscard]] bool awaitButtons(std::size_t count)
    {
        // Waits for at least this many messages, so a test that must rule out extra ones compares
        // the whole list afterwards.
        return pumpUntil([&] { return buttonMessages().size() >= count; }, testing_support::boundedWaitMs(5000));
    }

    std::unique_ptr<PadsPanel> panel;
};

juce::var mediaDrag(const juce::String& text)
{
    return juce::var(text);
}

} // namespace

TEST_F(Pads, LedCodesGiveThePadColoursAndDarkContent)
{
    const struct
    {
        // Codes outside the table, such as -1 and 999, fall back to the same grey as code 0, as do
        // several codes within it.
        int code;
        juce::uint32 colour;
        bool dark;
    } cases[] = {
        { 0, 0xff575757, false },  { 2, 0xff575757, false }, { 13, 0xff575757, false }, { 5, 0xff1fef81, true },
        { 10, 0xff356846, false }, // bright enough, yet light content
        { 21, 0x80ff0055, true },  { 50, 0xff1698aa, true }, { 51, 0xff575757, false }, { 999, 0xff575757, false },
        { -1, 0xff575757, false }, { 4, 0xffff005c, true },  { 25, 0xff808080, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(padColourOfCode(c.code).getARGB(), c.colour) << c.code;
        EXPECT_EQ(isDarkContent(padColourOfCode(c.code)), c.dark) << c.code;
    }
    // Every code of the table is opaque or half transparent, never clear.
    for (int code = 0; code <= 51; ++code)
        EXPECT_NE(padColourOfCode(code).getAlpha(), 0) << code;

    // From the console: pad C follows button 3's colour, 999 turns it grey.
    make();
    bind();
    // Scene pad i is the console's button i + 1, so pad C at index 2 follows button 3.
    auto& padC = *panel->scenePads[2];
    ASSERT_TRUE(tell({ "/device/buttons/3/colour", { std::int32_t(5) } },
                     [&] { return padC.colour == juce::Colour(0xff1fef81); }));
    EXPECT_TRUE(padC.darkContent);
    auto image = drawing::snapshot(*panel);
    testing_support::keepScreenshot(image, "pads-green-c.png");
    // Pad C is the third column and starts at 2 x 79 = 158. The next probe is on the black button,
    // which keeps its grey, and x = 76 lies in the gap between pad A's end at 74 and pad B's start
    // at 79.
    EXPECT_EQ(argbAt(image, 158 + 4, 4), 0xff1fef81u);
    EXPECT_EQ(argbAt(image, 474, 74 + 4), 0xff575757u);
    EXPECT_EQ(argbAt(image, 76, 10), 0xff383838u); // between pads A and B
    ASSERT_TRUE(tell({ "/device/buttons/3/colour", { std::int32_t(999) } },
                     [&] { return padC.colour == juce::Colour(0xff575757); }));
    // Held down, the pad's own colour darkens by 10/11.
    padC.colour = juce::Colour(0xff1fef81);
    juce::Image held(juce::Image::ARGB, 74, 69, true);
    {
        juce::Graphics g(held);
        // The last two arguments are JUCE's highlighted and down flags, so this paints a pad that
        // is held but not hovered.
        padC.paintButton(g, false, true);
    }
    // Integer division per channel: 31, 239 and 129 become 28, 217 and 117.
    EXPECT_EQ(
        argbAt(held, 5, 5),
        juce::Colour(juce::uint8(0x1f * 10 / 11), juce::uint8(0xef * 10 / 11), juce::uint8(0x81 * 10 / 11)).getARGB());
    // An override replaces the colour and decides the content.
    panel->padColours[2].set(juce::Colour(0xff575757));
    EXPECT_FALSE(padC.darkContent);
}

TEST_F(Pads, LaysOutSevenOrFiveColumnsTheToolsAndTheTransitionButtons)
{
    make();
    // Columns repeat every 79 pixels, a 74-pixel pad and a gap of 5; the second row starts at 69 +
    // 5 = 74.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(panel->scenePads[std::size_t(i)]->getBounds(), R(79 * i, 0, 74, 69)) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel->inputButtons[std::size_t(i)]->getBounds(), R(79 * i, 74, 74, 69)) << i;
    // The black button takes the seventh column of the input row, at 6 x 79 = 474.
    EXPECT_EQ(panel->blackButton->getBounds(), R(474, 74, 74, 69));
    const LumaraPadButton* tools[] = { panel->clapperButton.get(), panel->layersButton.get(), panel->pipButton.get(),
                                       panel->keyholeButton.get() };
    // The tools start where an eighth column would, at 7 x 79 = 553. Four of them at 32 pixels
    // with gaps of 5 fill the height: 111 + 32 = 143.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tools[i]->getBounds(), R(553, 37 * i, 85, 32)) << i;
    // The line has 14 pixels on either side: the tools end at 638 and the right-hand buttons start
    // at 668.
    EXPECT_EQ(panel->separator->getBounds(), R(652, 0, 2, 143));
    EXPECT_EQ(panel->eyeButton->getBounds(), R(668, 0, 100, 44));
    EXPECT_EQ(panel->autoButton->getBounds(), R(668, 49, 100, 44));
    EXPECT_EQ(panel->cutButton->getBounds(), R(668, 98, 100, 44));
    EXPECT_EQ(panel->autoButton->getButtonText(), "AUTO");
    EXPECT_EQ(panel->cutButton->getButtonText(), "CUT");

    bind();
    for (int model : { 1, 2 })
    {
        // Models 1 and 2 share the five-column layout, which is applied inside set, so the bounds
        // can be read right away.
        record->lumaraModel.set(LumaraBoardConfig::Model(model));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(panel->scenePads[std::size_t(i)]->isVisible(), i < 5) << model << " " << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(panel->inputButtons[std::size_t(i)]->isVisible(), i < 4) << model << " " << i;
        EXPECT_EQ(panel->scenePads[0]->getBounds(), R(74, 0, 74, 69));
        EXPECT_EQ(panel->inputButtons[3]->getBounds(), R(74 + 79 * 3, 74, 74, 69));
        // Only four inputs are left, so the black button moves up to the fifth column, 74 + 4 x 79
        // = 390, directly below the last scene pad.
        EXPECT_EQ(panel->blackButton->getBounds(), R(74 + 79 * 4, 74, 74, 69));
        EXPECT_EQ(panel->blackButton->getX(), panel->scenePads[4]->getX());
        // The columns shift by the margin; the last takes what is left.
        EXPECT_EQ(panel->clapperButton->getBounds(), R(469, 0, 85, 32));
        EXPECT_EQ(panel->autoButton->getBounds(), R(584, 49, 110, 44));
    }
    testing_support::keepScreenshot(drawing::snapshot(*panel), "pads-five.png");
    // Going back to model 0 must bring the hidden columns back.
    record->lumaraModel.set(LumaraBoardConfig::Model(0));
    EXPECT_TRUE(panel->scenePads[6]->isVisible());
}

TEST_F(Pads, HoldingAutoPressesTheConsolesButtonUntilReleasedEvenOutside)
{
    make();
    bind();
    show();
    auto& peer = *panel->getPeer();
    const auto at = centreOf(*panel->autoButton);
    sendMouse(peer, at, 0);
    sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    // The press has to reach the console while the mouse is still down, so this wait comes before
    // any release.
    ASSERT_TRUE(awaitButtons(1));
    EXPECT_EQ(buttonMessages().back(), std::make_pair(106, 1));
    EXPECT_EQ(panel->hoveredButton.get(), 106);
    // Dragged off the panel and let go there.
    sendMouse(peer, { 5.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier);
    sendMouse(peer, { 5.0f, 300.0f }, 0);
    ASSERT_TRUE(awaitButtons(2));
    EXPECT_EQ(buttonMessages(), (std::vector<std::pair<int, int>> { { 106, 1 }, { 106, 0 } }));
}

TEST_F(Pads, AButtonHeldAcrossARetargetIsReleasedOnTheConsoleItPressed)
{
    make();
    bind();
    show();
    auto& peer = *panel->getPeer();
    const auto at = centreOf(*panel->cutButton);
    sendMouse(peer, at, 0);
    sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(awaitButtons(1));
    // Dropping the target in the middle of a press must send the release at once, to the console
    // that got the press, or its button would stay held.
    target.set(noDeviceUid);
    ASSERT_TRUE(awaitButtons(2));
    EXPECT_EQ(buttonMessages().back(), std::make_pair(105, 0));
    EXPECT_FALSE(model().buttons[105].lit.get());
    // The real release of the mouse comes afterwards and must send nothing more; the pump gives a
    // stray message time to arrive.
    sendMouse(peer, at, 0);
    pumpFor(200);
    EXPECT_EQ(buttonMessages().size(), 2u);
}

TEST_F(Pads, InputsClickOnPressScenePadsOnReleaseOverThemAndMoveModeOnlyClicks)
{
    make();
    bind();
    show();
    auto& peer = *panel->getPeer();
    std::vector<std::string> events;
    // The event records whether button 10 was already lit when the click signal ran. The expected
    // "unpressed" fixes the order: first the click, then the press. Input k is button 8 + k.
    auto inputs = panel->inputButtonClicked.connect([&](size_t k) {
        events.push_back("input " + std::to_string(k) + (model().buttons[10].lit.get() ? " pressed" : " unpressed"));
    });
    auto scenes = panel->scenePadClicked.connect([&](size_t i) { events.push_back("scene " + std::to_string(i)); });

    const auto input = centreOf(*panel->inputButtons[2]);
    sendMouse(peer, input, 0);
    sendMouse(peer, input, juce::ModifierKeys::leftButtonModifier);
    // No message loop has run since the press, so the click came directly from the mouse down.
    EXPECT_EQ(events, std::vector<std::string> { "input 2 unpressed" });
    EXPECT_TRUE(model().buttons[10].lit.get());
    sendMouse(peer, input, 0);

    // Pressed on pad B, released on pad C: no click, yet a press and release.
    events.clear();
    const auto padB = centreOf(*panel->scenePads[1]);
    sendMouse(peer, padB, 0);
    sendMouse(peer, padB, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(model().buttons[2].lit.get());
    // The mouse moves to pad C with the button still held, so pad B remains the pressed one and
    // gets the release outside its bounds.
    sendMouse(peer, centreOf(*panel->scenePads[2]), juce::ModifierKeys::leftButtonModifier);
    sendMouse(peer, centreOf(*panel->scenePads[2]), 0);
    EXPECT_TRUE(events.empty());
    testing_support::clickThroughPeer(peer, padB);
    EXPECT_EQ(events, std::vector<std::string> { "scene 1" });
    // Six messages since the start of the test: a press and a release each for the input, for the
    // press that left pad B and for the full click on it.
    ASSERT_TRUE(awaitButtons(6));
    EXPECT_EQ(buttonMessages(),
              (std::vector<std::pair<int, int>> { { 10, 1 }, { 10, 0 }, { 2, 1 }, { 2, 0 }, { 2, 1 }, { 2, 0 } }));

    // Move mode: no press, the click comes later from the message loop.
    events.clear();
    osc.clearLog();
    panel->moveMode.set(true);
    testing_support::clickThroughPeer(peer, centreOf(*panel->scenePads[3]));
    // In move mode the click is only posted, so there must be no event before the loop runs.
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(pumpUntil([&] { return !events.empty(); }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(events, std::vector<std::string> { "scene 3" });
    EXPECT_FALSE(model().buttons[4].lit.get());
    // A message could still be on its way, so the log is checked only after a pause.
    pumpFor(200);
    EXPECT_TRUE(buttonMessages().empty());
}

TEST_F(Pads, ScenePadsTakeOnlyTheMediaDropsTheirModeAllows)
{
    make();
    bind();
    auto& m = model();
    // Pad i stands for overlay i or media scene i, depending on the mode, so pads 0, 1 and 2 meet
    // these three set-ups.
    m.overlays[0].source.set({ 1, 0, "1" });           // overlay 1 has a source
    m.mediaScenes[1].file_path.set("/media/clip.mp4"); // media scene 2 holds a file
    m.mediaScenes[2].file_path.set("/");               // "/" counts as none
    auto& overlay0 = *panel->scenePads[0];
    auto& pad1 = *panel->scenePads[1];
    auto& pad2 = *panel->scenePads[2];
    using Details = juce::DragAndDropTarget::SourceDetails;
    const auto details = [](juce::var description) { return Details(description, nullptr, {}); };

    // Neither mode: nothing.
    EXPECT_FALSE(pad1.isInterestedInDragSource(details(mediaDrag("LMRMEDIA#logo.png"))));

    // In overlay mode a pad takes an image only while its overlay has no source.
    panel->overlayMode.set(true);
    const struct
    {
        ScenePadButton* pad;
        juce::var description;
        bool taken;
    } overlayCases[] = {
        { &pad1, mediaDrag("LMRMEDIA#logo.PNG"), true }, // empty overlay, image
        { &pad1, mediaDrag("LMRMEDIA#photo.jpeg"), true },
        { &overlay0, mediaDrag("LMRMEDIA#logo.PNG"), false }, // has a source
        { &pad1, mediaDrag("LMRMEDIA#clip.mp4"), false },     // a video
        { &pad1, mediaDrag("lmrmedia#x.png"), false },        // the prefix is case-sensitive
        { &pad1, mediaDrag("LMRMEDIA#png"), false },          // no extension
        { &pad1, juce::var(42), false },                      // not a text
        { &pad1, juce::var(), false },
    };
    for (const auto& c : overlayCases)
        EXPECT_EQ(c.pad->isInterestedInDragSource(details(c.description)), c.taken) << c.description.toString();

    panel->overlayMode.set(false);
    // In media mode what counts is that the scene has no file yet. The name is not checked beyond
    // the prefix, so even "anything" without an extension is taken.
    panel->mediaMode.set(true);
    EXPECT_FALSE(pad1.isInterestedInDragSource(details(mediaDrag("LMRMEDIA#clip.mp4"))));
    EXPECT_TRUE(pad2.isInterestedInDragSource(details(mediaDrag("LMRMEDIA#clip.mp4"))));
    EXPECT_TRUE(overlay0.isInterestedInDragSource(details(mediaDrag("LMRMEDIA#anything"))));

    // Enter, drop: the signal carries the pad and the name; the hover ends.
    std::vector<std::pair<int, juce::String>> drops;
    auto c = panel->padDropped.connect([&](std::pair<int, juce::String> d) { drops.push_back(d); });
    pad2.itemDragEnter(details(mediaDrag("LMRMEDIA#clip.mp4")));
    EXPECT_EQ(pad2.dragName, "clip.mp4");
    auto image = drawing::snapshot(*panel);
    testing_support::keepScreenshot(image, "pads-drag-hover.png");
    // Half of the pad's 74 x 69 pixels, 37 and 34, added to pad C's left edge at 158.
    EXPECT_EQ(argbAt(image, 158 + 37, 34), 0xffffffffu); // the plus sign's centre
    pad2.itemDropped(details(mediaDrag("LMRMEDIA#clip.mp4")));
    EXPECT_TRUE(pad2.dragName.isEmpty());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], std::make_pair(2, juce::String("clip.mp4")));

    // The drag's source goes away in the middle: the hover ends.
    auto source = std::make_unique<juce::Component>();
    pad2.itemDragEnter(Details(mediaDrag("LMRMEDIA#b.mp4"), source.get(), {}));
    EXPECT_EQ(pad2.dragName, "b.mp4");
    source.reset();
    // Checked straight after the deletion without pumping, so the name must no longer show once
    // the source is gone, though neither an exit nor a drop was sent.
    EXPECT_TRUE(pad2.dragName.isEmpty());
    EXPECT_EQ(drops.size(), 1u);
}
