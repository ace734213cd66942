// The composition editor in the running program, the console a fake on
// loopback: a custom scene of three layers reported by the console, pad A
// pressed in the Scene Builder, a small inspector window hosting the
// composition panel on the builder's edit selection. A row selected puts
// the transform editor on its layer in the preview; a handle dragged sends
// one transform at the release; a row dragged by its handle asks the
// console to move the layer; a swatch sends the border colour; the
// console's report of the new order shows in the rows. Transforms the
// console sends out of range are drawn clamped and never sent back. A
// full-frame layer's handles and bar, outside the preview, show whole.
#include "tests/app/SceneBuilderOnDesk.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace scene_editors_program_tests {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Console = sim::FakeVideoConsole::Message;

class SceneEditorsInProgram : public app_test::SceneBuilderOnDesk
{
protected:
    // Scene 1's layer m (from 1): a placement, a picture as its source.
    void reportLayer(int m, const std::string& placement, const std::string& picture)
    {
        const std::string base = "/show/scene/1/layer/" + std::to_string(m) + "/";
        ASSERT_TRUE(
            fake().sendMessage({ base + "transform", { "0 0 1920 1080 | 0 0 1920 1080 | " + placement + " | 0" } }));
        ASSERT_TRUE(fake().sendMessage({ base + "source", { std::string("mediaFile") } }));
        ASSERT_TRUE(tell({ base + "source_file", { picture } }, [&] {
            return model().scenes[0].layers[std::size_t(m - 1)].source.get().text == juce::String(picture);
        }));
    }
    // The console's scene A, custom, with these layers (placement, picture);
    // then its pad pressed through the peer: the scene composed on the
    // preview; then the test inspector's MULTISOURCE on the builder's
    // selection.
    void composeCustomSceneA(std::initializer_list<std::pair<std::string, std::string>> layers)
    {
        ASSERT_NO_FATAL_FAILURE(selectStage());
        ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
        ASSERT_TRUE(tell({ "/show/scene/1/layout", { std::string("0") } },
                         [&] { return model().scenes[0].layout.get() == -1; }));
        int m = 0;
        for (const auto& [placement, picture] : layers)
            ASSERT_NO_FATAL_FAILURE(reportLayer(++m, placement, picture));
        auto& padA = *builder().pads().scenePads[0];
        testing_support::clickThroughPeer(*window().getPeer(),
                                          inWindow(padA, padA.getLocalBounds().getCentre()).toFloat());
        auto& edit = builder().selection();
        ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::SceneComposition; },
                              testing_support::boundedWaitMs(5000)));
        ASSERT_EQ(edit.sceneWithLayer.sceneIndex.get(), 0);
        ASSERT_NO_FATAL_FAILURE(showInspector());
        panel = std::make_unique<CompositionPanel>(*engine->session, edit.sceneWithLayer, dialogues);
        inspector.addAndMakeVisible(*panel);
        heightLink = panel->contentHeight.changed.connect([this](int h) { panel->setSize(280, h); });
        panel->setBounds(10, 10, 280, 10);
        panel->target.set(stage);
        panel->shown.set(true);
    }
    // The row of slot i selected by a click through the inspector's peer.
    void selectRow(std::size_t i)
    {
        auto& row = *panel->rowForSlot(int(i));
        testing_support::clickThroughPeer(*inspector.getPeer(), inInspector(row, { row.getWidth() / 2, 12 }));
    }
    void closeAll()
    {
        heightLink.disconnect();
        panel->shown.set(false);
        panel.reset();
        closeInspector();
        window().closeButtonPressed();
    }
    std::vector<juce::String> rowTextsFromTop() const
    {
        std::vector<CompositionPanel::LayerButton*> rows;
        for (auto& r : panel->layerButtons)
            rows.push_back(r.get());
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
        std::vector<juce::String> texts;
        for (auto* r : rows)
            texts.push_back(r->getButtonText());
        return texts;
    }

    std::unique_ptr<CompositionPanel> panel;
    sigslot::scoped_connection heightLink;
};

TEST_F(SceneEditorsInProgram, RowsHandlesAndSwatchesEditTheConsolesCustomScene)
{
    // The console's scene A: custom, three pictures; composed on the preview
    // by pad A, MULTISOURCE in the test inspector.
    ASSERT_NO_FATAL_FAILURE(composeCustomSceneA(
        { { "0 0 960 540", "a.png" }, { "960 0 960 540", "b.png" }, { "480 540 960 540", "c.png" } }));
    ASSERT_EQ(model().scenes[0].layers[2].id.get(), 2);
    auto& content = builder();
    auto& edit = content.selection();
    ASSERT_EQ(panel->layerButtons.size(), 3u);
    EXPECT_EQ(rowTextsFromTop(), (std::vector<juce::String> { "a.png", "b.png", "c.png" }));

    // The second row selected: the editor's frame on that layer, cyan strips in the grab.
    selectRow(1);
    EXPECT_EQ(edit.sceneWithLayer.currentLayer.get(), 1);
    auto& editor = *content.preview().compositionDisplay->transformEditor;
    ASSERT_TRUE(editor.isShown.get());
    EXPECT_EQ(editor.transform.get().placement, juce::Rectangle<int>(960, 0, 960, 540));
    const auto frame = window().getLocalArea(editor.positioner.get(), editor.positioner->getLocalBounds());
    const juce::Point<int> strip { frame.getCentreX(), frame.getY() + 2 };
    juce::Image shot;
    EXPECT_TRUE(pumpUntil([&] {
        shot = testing_support::grabPeer(*window().getPeer());
        const auto c = shot.isValid() ? shot.getPixelAt(strip.x, strip.y) : juce::Colour();
        return c.getBlue() > 150 && c.getGreen() > 120 && c.getRed() < 90;
    })) << "the selected layer's blue frame";
    testing_support::keepScreenshot(shot, "scene-editors-selected-layer.png");
    const auto stripColour = shot.getPixelAt(strip.x, strip.y);
    EXPECT_TRUE(stripColour.getBlue() > 150 && stripColour.getGreen() > 120 && stripColour.getRed() < 90)
        << drawing::hex(stripColour);

    // Its bottom-right handle dragged through the peer: one transform, at the release.
    fake().clearLog();
    auto& corner = *editor.scalers[7];
    auto& peer = *window().getPeer();
    auto at = inWindow(corner, corner.getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, left);
    for (int step = 0; step < 5; ++step)
    {
        at += juce::Point<float>(-8.0f, -4.0f);
        testing_support::sendMouse(peer, at, left);
        pumpFor(20);
    }
    pumpFor(200);
    EXPECT_TRUE(sent("/show/scene/1/layer/2/transform").empty()) << "nothing while dragging";
    testing_support::sendMouse(peer, at, 0);
    ASSERT_TRUE(pumpUntil([&] { return !sent("/show/scene/1/layer/2/transform").empty(); },
                          testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    const auto transforms = sent("/show/scene/1/layer/2/transform");
    ASSERT_EQ(transforms.size(), 1u);
    const auto placed = model().scenes[0].layers[1].transform.get();
    EXPECT_LT(placed.placement.getWidth(), 960);
    EXPECT_EQ(transforms[0].arguments.at(0).text, transformInfoText(placed).toStdString());

    // The top row dragged below the second: the console is asked to move it.
    fake().clearLog();
    auto& top = *panel->rowForSlot(0);
    auto& ipeer = *inspector.getPeer();
    auto from = inInspector(top.dragHandle, top.dragHandle.getLocalBounds().getCentre());
    testing_support::sendMouse(ipeer, from, 0);
    testing_support::sendMouse(ipeer, from, left);
    for (int step = 0; step < 6; ++step)
    {
        from.y += 6.0f;
        testing_support::sendMouse(ipeer, from, left);
    }
    testing_support::sendMouse(ipeer, from, 0);
    ASSERT_TRUE(pumpUntil([&] { return !sent("/show/moveSceneLayer").empty(); }, testing_support::boundedWaitMs(5000)));
    const auto move = sent("/show/moveSceneLayer").front().arguments;
    ASSERT_EQ(move.size(), 3u);
    EXPECT_EQ(std::vector<double>({ move[0].number, move[1].number, move[2].number }),
              (std::vector<double> { 1, 1, 2 }));

    // A swatch: one border colour to the console.
    fake().clearLog();
    auto& colourButton = *panel->bordersPanel->colourButton;
    ASSERT_TRUE(
        tell({ "/show/scene/1/border_enable", { std::string("true") } }, [&] { return colourButton.isEnabled(); }));
    testing_support::clickThroughPeer(ipeer, inInspector(colourButton, colourButton.getLocalBounds().getCentre()));
    auto& picker = *panel->bordersPanel->colourPicker;
    ASSERT_TRUE(pumpUntil(
        [&] {
            auto* box = picker.findParentComponentOfClass<juce::CallOutBox>();
            return box != nullptr && box->getPeer() != nullptr && picker.isShowing();
        },
        testing_support::boundedWaitMs(5000)));
    auto& boxPeer = *picker.findParentComponentOfClass<juce::CallOutBox>()->getPeer();
    auto& swatch = *picker.swatches[1];
    testing_support::clickThroughPeer(
        boxPeer, boxPeer.getComponent().getLocalPoint(&swatch, swatch.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE(
        pumpUntil([&] { return !sent("/show/scene/1/border_colour").empty(); }, testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    ASSERT_EQ(sent("/show/scene/1/border_colour").size(), 1u);
    EXPECT_EQ(juce::String(sent("/show/scene/1/border_colour")[0].arguments.at(0).text).getHexValue64(), 0xff80e5b1);

    // The console reports the moved layers: the rows show the new order.
    ASSERT_NO_FATAL_FAILURE(reportLayer(1, "960 0 960 540", "b.png"));
    ASSERT_NO_FATAL_FAILURE(reportLayer(2, "0 0 960 540", "a.png"));
    ASSERT_TRUE(pumpUntil([&] { return rowTextsFromTop().front() == "b.png"; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(rowTextsFromTop(), (std::vector<juce::String> { "b.png", "a.png", "c.png" }));

    // Out of range from the console: drawn clamped or empty, nothing non-finite back.
    fake().clearLog();
    edit.sceneWithLayer.currentLayer.set(2);
    for (const char* placement : { "0 0 0 0", "-50 -50 -10 -10", "0 0 99999999 99999999", "nan nan nan nan" })
    {
        ASSERT_TRUE(fake().sendMessage({ "/show/scene/1/layer/3/transform",
                                         { "0 0 1920 1080 | 0 0 1920 1080 | " + std::string(placement) + " | nan" } }));
        pumpFor(200);
        const auto t = editor.transform.get();
        EXPECT_TRUE(std::isfinite(t.corners) && std::isfinite(t.crop.getX()) && std::isfinite(t.crop.getWidth()))
            << placement;
    }
    // Layers the scene does not have: nothing changes.
    for (const char* address :
         { "/show/scene/1/layer/43/name", "/show/scene/1/layer/-6/name", "/show/scene/1/layer/0/name" })
        ASSERT_TRUE(fake().sendMessage({ address, { std::string("ghost") } }));
    ASSERT_TRUE(tell({ "/show/scene/1/layer/1/name", { std::string("real") } },
                     [&] { return model().scenes[0].layers[0].name.get() == "real"; }));
    EXPECT_EQ(panel->layerButtons.size(), 3u);
    EXPECT_EQ(content.preview().compositionDisplay->layerDisplays.size(), 3u);
    for (const auto& m : desk.consoles.front()->osc.messages())
        for (const auto& a : m.arguments)
            EXPECT_EQ(juce::String(a.text).containsIgnoreCase("nan") || juce::String(a.text).containsIgnoreCase("inf"),
                      false)
                << m.address << " " << a.text;

    closeAll();
}

// A layer filling the whole canvas, selected in the composition panel: its
// frame is the whole preview, and its eight handles and its bar of fields
// (above the frame, there being no room below it) lie partly or wholly
// outside the preview. They belong to the Scene Builder itself, not to the
// preview, so the window shows each of them whole, as it draws itself.
TEST_F(SceneEditorsInProgram, AFullFrameLayersHandlesAndBarAreDrawnWhole)
{
    ASSERT_NO_FATAL_FAILURE(composeCustomSceneA({ { "0 0 1920 1080", "a.png" } }));
    auto& content = builder();
    ASSERT_EQ(panel->layerButtons.size(), 1u);
    selectRow(0);
    auto& editor = *content.preview().compositionDisplay->transformEditor;
    ASSERT_TRUE(pumpUntil([&] { return editor.isShown.get(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_EQ(editor.transform.get().placement, juce::Rectangle<int>(0, 0, 1920, 1080));

    std::vector<juce::Component*> pieces;
    for (auto& s : editor.scalers)
        pieces.push_back(s.get());
    pieces.push_back(editor.floatingEditor.get());
    const auto preview = window().getLocalArea(&content.preview(), content.preview().getLocalBounds());
    const auto bar = window().getLocalArea(editor.floatingEditor.get(), editor.floatingEditor->getLocalBounds());
    EXPECT_LT(bar.getBottom(), preview.getY()) << "the bar above the frame: " << bar.toString();
    // Each piece as it draws itself, against the window's grab where the
    // piece paints opaque pixels.
    const auto missing = [&](const juce::Image& shot, juce::Component& piece) {
        const auto own = piece.createComponentSnapshot(piece.getLocalBounds(), false);
        const auto at = window().getLocalArea(&piece, piece.getLocalBounds()).getPosition();
        int n = 0;
        for (int y = 0; y < own.getHeight(); ++y)
            for (int x = 0; x < own.getWidth(); ++x)
                if (const auto c = own.getPixelAt(x, y); c.getAlpha() == 0xff)
                    n += drawing::near(shot.getPixelAt(at.x + x, at.y + y), c.getARGB(), 24) ? 0 : 1;
        return n;
    };
    const auto shot = grabWhen([&](const juce::Image& s) {
        for (auto* piece : pieces)
            if (missing(s, *piece) > 0)
                return false;
        return true;
    });
    testing_support::keepScreenshot(shot, "scene-editors-full-frame.png");
    ASSERT_TRUE(shot.isValid());
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_EQ(pieces[i]->getParentComponent(), &content) << i;
        EXPECT_EQ(missing(shot, *pieces[i]), 0)
            << (i < 8 ? "handle " : "the bar ") << i << " at "
            << window().getLocalArea(pieces[i], pieces[i]->getLocalBounds()).toString();
    }

    closeAll();
}

} // namespace scene_editors_program_tests
