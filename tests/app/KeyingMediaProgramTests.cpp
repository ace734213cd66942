// The keying and media-scene editors in the running program, the console a
// fake on loopback, each editor in a small inspector window on the Scene
// Builder's edit selection. Camera pad 2 pressed: KEYING through the peer
// sends the key mode and colour, the masking box's corner dragged on the
// preview sends the box rows as it moves, and a softness from the console
// moves its slider without an echo. Media pad C pressed on a sound: the
// fade-in handle dragged sends its points once at the release, a typed
// fade-in sends one point. Values out of range from the console are drawn
// clamped or empty.
#include "tests/app/SceneBuilderOnDesk.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/editors/FadeEnvelope.h"
#include "ui/lumara/editors/KeyingDisplay.h"
#include "ui/lumara/editors/KeyingPanel.h"
#include "ui/lumara/editors/MediaDisplay.h"
#include "ui/lumara/editors/MediaPanel.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/kit/ParameterSlider.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace keying_media_program_tests {

using testing_support::pumpFor;
using testing_support::pumpUntil;

class KeyingMediaInProgram : public app_test::SceneBuilderOnDesk
{
protected:
    void TearDown() override
    {
        keying.reset();
        media.reset();
        heightLink.disconnect();
        closeInspector();
        app_test::SceneBuilderOnDesk::TearDown();
    }
    // The pixels of area that differ between two grabs.
    static int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return n;
    }
    juce::Image grabInspector()
    {
        juce::Image shot;
        pumpFor(200);
        EXPECT_TRUE(pumpUntil([&] {
            shot = testing_support::grabPeer(*inspector.getPeer());
            return shot.isValid();
        })) << "a grab of the inspector from the X server";
        return shot;
    }
    // A drag through the window's peer, pressed at from, in steps by step.
    void dragInWindow(juce::Point<float> from, juce::Point<float> step, int steps)
    {
        auto& peer = *window().getPeer();
        testing_support::sendMouse(peer, from, 0);
        testing_support::sendMouse(peer, from, left);
        for (int i = 0; i < steps; ++i)
        {
            from += step;
            testing_support::sendMouse(peer, from, left);
            pumpFor(30);
        }
        pumpFor(200);
        dragEnd = from;
    }
    // A number the fake read, whatever its tag.
    static double numberOf(const sim::FakeVideoConsole::DecodedMessage& m)
    {
        return juce::String(m.arguments.at(0).text).getDoubleValue();
    }
    void releaseInWindow() { testing_support::sendMouse(*window().getPeer(), dragEnd, 0); }

    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<ToggleGroup> group { ToggleGroup::None };
    MediaDropSignal drops;
    std::unique_ptr<KeyingPanel> keying;
    std::unique_ptr<MediaPanel> media;
    sigslot::scoped_connection heightLink;
    juce::Point<float> dragEnd;
};

TEST_F(KeyingMediaInProgram, KeyingAnInputAndItsMaskingBoxReachTheConsoleAndBack)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    ASSERT_TRUE(tell({ "/videoIn/2/standard", { std::string("1080p30") } },
                     [&] { return model().videoSources[1].standard.get() == "1080p30"; }));

    // Camera pad 2 through the peer: its input on the preview for keying.
    auto& content = builder();
    auto& edit = content.selection();
    clickInWindow(*content.pads().inputButtons[1]);
    ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::InputKeying; },
                          testing_support::boundedWaitMs(5000)));
    ASSERT_EQ(edit.videoSourceWithTransform.videoSource.index.get(), model().videoSources[1].index.get());

    // The test inspector's KEY section on the builder's selection.
    ASSERT_NO_FATAL_FAILURE(showInspector());
    target.set(stage);
    keying = std::make_unique<KeyingPanel>(*engine->session, target, dialogues, edit.videoSourceWithTransform);
    inspector.addAndMakeVisible(*keying, 0);
    heightLink = keying->contentHeight.changed.connect([this](int h) { keying->setSize(280, h); });
    keying->setBounds(10, 10, 280, 10);
    keying->shown.set(true);

    // KEYING on: the console is told the mode and the colour.
    fake().clearLog();
    clickInInspector(*keying->keyingToggle);
    ASSERT_TRUE(
        pumpUntil([&] { return !sent("/videoIn/2/key_mode").empty() && !sent("/videoIn/2/chroma_key_colour").empty(); },
                  testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    EXPECT_EQ(sent("/videoIn/2/key_mode").back().arguments.at(0).text, "chroma");
    EXPECT_EQ(sent("/videoIn/2/chroma_key_colour").back().arguments.at(0).text, "ff00");
    EXPECT_EQ(model().videoSources[1].key_mode.get(), LumaraInfo::KeyModeType::chroma);

    // ADJUST, then the box's bottom-right corner dragged on the preview:
    // the box rows reach the console as it moves.
    clickInInspector(keying->chromaMasking.adjust);
    ASSERT_TRUE(
        pumpUntil([&] { return edit.videoSourceWithTransform.adjusting.get(); }, testing_support::boundedWaitMs(5000)));
    auto& editor = *content.preview().keyingDisplay->editor;
    ASSERT_TRUE(pumpUntil([&] { return editor.isShown.get() && editor.scalers[7]->isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    fake().clearLog();
    auto& corner = *editor.scalers[7];
    auto& peer = *window().getPeer();
    auto at = inWindow(corner, corner.getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, left);
    for (std::size_t step = 1; step <= 6; ++step)
    {
        at += juce::Point<float>(-10.0f, -6.0f);
        testing_support::sendMouse(peer, at, left);
        EXPECT_TRUE(pumpUntil([&] { return sent("/videoIn/2/eng_chroma_box_edge_W").size() >= step; },
                              testing_support::boundedWaitMs(3000)))
            << "a width at step " << step;
    }
    testing_support::sendMouse(peer, at, 0);
    pumpFor(300);
    const auto widths = sent("/videoIn/2/eng_chroma_box_edge_W");
    const auto heights = sent("/videoIn/2/eng_chroma_box_edge_H");
    ASSERT_FALSE(heights.empty());
    const auto frame = edit.videoSourceWithTransform.transform.get().placement;
    EXPECT_LT(frame.getWidth(), 1920);
    EXPECT_NEAR(numberOf(widths.back()), frame.getWidth() / 1920.0, 1e-6);
    EXPECT_NEAR(numberOf(heights.back()), frame.getHeight() / 1080.0, 1e-6);
    const auto shot = testing_support::grabPeer(*window().getPeer());
    testing_support::keepScreenshot(shot, "keying-program-masking-box.png");

    // The console's softness moves the slider in the grab; nothing goes back.
    auto* softness = keying->findRow(false, "SOFTNESS", KeyingRowKind::slider);
    ASSERT_NE(softness, nullptr);
    const auto sliderArea = inspector.getLocalArea(softness->slider.get(), softness->slider->getLocalBounds());
    const auto before = grabInspector();
    fake().clearLog();
    ASSERT_TRUE(tell({ "/videoIn/2/eng_chroma_box_softness", { std::string("0.2") } },
                     [&] { return std::abs(softness->slider->getSlider().getValue() - 0.2) < 1e-6; }));
    const auto after = grabInspector();
    testing_support::keepScreenshot(after, "keying-program-softness.png");
    EXPECT_GT(changedPixels(before, after, sliderArea), 20) << "the knob redrawn";
    pumpFor(300);
    EXPECT_TRUE(sent("/videoIn/2/eng_chroma_box_softness").empty()) << "no echo";

    // Out of range from the console: a finite frame inside the canvas, an
    // unknown mode and a long standard with controls change nothing unsafe.
    for (const std::string bad : { "nan", "1e9", "-7", "inf" })
    {
        ASSERT_TRUE(fake().sendMessage({ "/videoIn/2/eng_chroma_box_edge_X", { bad } }));
        ASSERT_TRUE(fake().sendMessage({ "/videoIn/2/eng_chroma_box_edge_W", { bad } }));
        pumpFor(200);
        const auto t = edit.videoSourceWithTransform.transform.get().placement;
        EXPECT_TRUE(juce::Rectangle<int>(0, 0, 1920, 1080).contains(t)) << bad << " " << t.toString();
    }
    ASSERT_TRUE(fake().sendMessage({ "/videoIn/2/standard", { std::string(300, 'x') + "\n\t%s%n" } }));
    ASSERT_TRUE(fake().sendMessage({ "/videoIn/2/key_mode", { std::string("9") } }));
    pumpFor(300);
    EXPECT_GT(keying->contentHeight.get(), 0);
    for (const auto& m : desk.consoles.front()->osc.messages())
        for (const auto& a : m.arguments)
            EXPECT_FALSE(juce::String(a.text).containsIgnoreCase("nan")
                         || juce::String(a.text).containsIgnoreCase("inf"))
                << m.address << " " << a.text;
    window().closeButtonPressed();
}

TEST_F(KeyingMediaInProgram, ASoundsFadePointsReachTheConsoleAtTheRelease)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    ASSERT_TRUE(tell({ "/show/MediaFiles/3/file_path", { std::string("clip.wav") } },
                     [&] { return model().mediaScenes[2].file_path.get() == "clip.wav"; }));
    ASSERT_TRUE(tell({ "/uiButtonMode", { std::int32_t(4) } }, [&] { return builder().pads().mediaMode.get(); }));

    // Pad C through the peer: the sound's envelope on the preview.
    auto& content = builder();
    auto& edit = content.selection();
    clickInWindow(*content.pads().scenePads[2]);
    ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::MediaSceneEdit; },
                          testing_support::boundedWaitMs(5000)));
    ASSERT_EQ(edit.mediaSceneWithIndex.index.get(), 2);
    auto& display = *content.preview().mediaDisplay;
    ASSERT_TRUE(pumpUntil([&] { return display.audioDisplay->isShowing(); }, testing_support::boundedWaitMs(5000)));

    // The test inspector's MEDIA section: the sound's controls.
    ASSERT_NO_FATAL_FAILURE(showInspector());
    target.set(stage);
    group.set(ToggleGroup::Media);
    media = std::make_unique<MediaPanel>(*engine->session, target, edit.mediaSceneWithIndex, group, drops);
    inspector.addAndMakeVisible(*media, 0);
    heightLink = media->contentHeight.changed.connect([this](int h) { media->setSize(280, h); });
    media->setBounds(10, 10, 280, 10);
    media->target.set(stage);
    media->shown.set(true);
    ASSERT_TRUE(pumpUntil([&] { return media->audioPanel->isShowing(); }, testing_support::boundedWaitMs(5000)));
    const auto shot = testing_support::grabPeer(*window().getPeer());
    testing_support::keepScreenshot(shot, "media-program-envelope.png");

    // The fade-in handle dragged: nothing while it moves, four points at the release.
    const std::vector<std::string> points { "media_in_start", "media_in_end", "media_out_start", "media_out_end" };
    const auto pointMessages = [&] {
        std::size_t n = 0;
        for (const auto& p : points)
            n += sent("/show/MediaFiles/3/" + p).size();
        return n;
    };
    fake().clearLog();
    auto& handle = display.audioDisplay->envelope.fadeInHandle;
    dragInWindow(inWindow(handle, handle.getLocalBounds().getCentre()).toFloat(), { 12.0f, 0.0f }, 5);
    EXPECT_EQ(pointMessages(), 0u) << "nothing while dragging";
    releaseInWindow();
    ASSERT_TRUE(pumpUntil([&] { return pointMessages() >= 4; }, testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    for (const auto& p : points)
        EXPECT_EQ(sent("/show/MediaFiles/3/" + p).size(), 1u) << p;
    EXPECT_GT(model().mediaScenes[2].media_in_end.get(), 0.0f);

    // "30" typed into the fade-in field: one point.
    fake().clearLog();
    auto& field = *media->audioPanel->fadeInSpinner;
    clickInInspector(field.getValueLabel());
    auto* typing = field.getValueLabel().getCurrentTextEditor();
    ASSERT_NE(typing, nullptr);
    typing->selectAll();
    for (auto c : juce::String("30"))
        inspector.getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(c), 0, c));
    inspector.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpUntil([&] { return !sent("/show/MediaFiles/3/media_in_end").empty(); },
                          testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    const auto typed = sent("/show/MediaFiles/3/media_in_end");
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_NEAR(numberOf(typed[0]), 0.3, 1e-6);
    EXPECT_EQ(pointMessages(), 1u);

    // Points out of range from the console: the handles stay on the track.
    for (const std::string bad : { "nan", "1e9", "-inf" })
    {
        ASSERT_TRUE(fake().sendMessage({ "/show/MediaFiles/3/media_in_start", { bad } }));
        ASSERT_TRUE(fake().sendMessage({ "/show/MediaFiles/3/media_out_end", { bad } }));
        pumpFor(200);
        const auto track = display.audioDisplay->envelope.getLocalBounds();
        for (auto* h : { &display.audioDisplay->envelope.inHandle, &display.audioDisplay->envelope.outHandle })
        {
            EXPECT_GE(h->getX(), track.getX()) << bad;
            EXPECT_LE(h->getRight(), track.getRight()) << bad;
        }
    }
    window().closeButtonPressed();
}

} // namespace keying_media_program_tests
