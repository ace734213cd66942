// One action on a video console page, one write at the console: the program
// on "Stage" answering as it comes out of its box (every value it is sent
// is reported back), each action driven through the windows' peers or the
// display's own pointer, and the console's whole list of writes from the
// action compared with the list the action must send, once each, in order:
// values worked out from the console as it comes out of its box and from
// where the pointer went, never read back from the program.
// The list is read once the console's reports of it have been taken in by
// the program and whatever they set going has run.
#include "tests/app/SceneBuilderOnDesk.h"

#include "app/settings/LumaraAudioMixerWindow.h"
#include "lumara/osc/OscConnection.h"
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tools/AnsweringVideoConsole.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/FadeEnvelope.h"
#include "ui/lumara/editors/KeyingDisplay.h"
#include "ui/lumara/editors/KeyingPanel.h"
#include "ui/lumara/editors/MediaDisplay.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/media/KeyBgButton.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"
#include "ui/lumara/scenebuilder/ControlPanel.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/TransitionsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"
#include "ui/lumara/shows/LumaraShowButton.h"
#include "ui/lumara/shows/LumaraShowComponent.h"
#include "ui/lumara/shows/LumaraShowWindow.h"
#include "ui/lumara/video/LumaraVideoPanel.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/VideoOutputItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <sys/stat.h>

namespace video_console_writes_program_tests {

using testing_support::pumpFor;
using testing_support::pumpUntil;

// One message the console read: its address and its arguments as text, a
// blob's bytes in hex.
struct Write
{
    std::string address, value;
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Write& w)
{
    return out << w.address << " " << w.value;
}

// A float as the console's reader words it: the shortest text that reads
// back to it.
std::string shortestText(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// A float sent as text, as the keying settings go: the "%g" form, six
// significant digits.
std::string sixDigits(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, double(value), std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

// Where the bottom-right corner of a frame over the whole canvas (1920 by
// 1080) goes when its handle is dragged by d window pixels, taken as canvas
// units: the point of the frame's diagonal nearest to the corner moved by d,
// within the canvas, to whole units toward zero (the canvas centre, the
// only place it could snap to, is far off).
juce::Point<int> scaledCorner(juce::Point<int> d)
{
    const double w = 1920.0, h = 1080.0;
    const double t = std::clamp(((w + d.x) * w + (h + d.y) * h) / (w * w + h * h), 0.0, 1.0);
    return { int(t * w), int(t * h) };
}

// The level a fader of the strips takes from a press or drag at y (the
// slider's own pixels): 1 at the top of its track, 0 at the bottom, in steps
// of 0.01; the track spans the slider less its thumb's radius at either end,
// the radius 0.85 of the slider's width, whole pixels.
float faderLevelAt(const juce::Slider& fader, int y)
{
    const int radius = int(float(fader.getWidth()) * 0.85f);
    const double proportion = std::clamp(1.0 - double(y - radius) / double(fader.getHeight() - 2 * radius), 0.0, 1.0);
    return float(std::floor(proportion / 0.01 + 0.5) * 0.01);
}

std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    return juce::String::toHexString(bytes.data(), int(bytes.size()), 0).toStdString();
}

// The meters request as the console reads it: the mix's low byte, then both
// masks, little-endian.
std::string metersRequest(int mix, std::uint64_t strips, std::uint64_t panel)
{
    std::vector<std::uint8_t> bytes { std::uint8_t(mix & 0xFF) };
    for (const auto mask : { strips, panel })
        for (int i = 0; i < 8; ++i)
            bytes.push_back(std::uint8_t(mask >> (8 * i)));
    return hexOf(bytes);
}

class VideoConsoleWrites : public app_test::SceneBuilderOnDesk, protected app_test::FileServiceOnLoopback
{
protected:
    void SetUp() override
    {
        // The console names its media folder as it comes out of its box, and
        // the program lists it as soon as the console is on line: without
        // the file service behind it, the refusal's dialog would lie over
        // the pads whenever it came after the window opened.
        startFileService();
        if (HasFatalFailure())
            return;
        const sim::AnsweringVideoConsole::Options outOfItsBox;
        ASSERT_EQ(outOfItsBox.mediaPath, server.home() + "/media");
        ASSERT_EQ(::mkdir(server.local(outOfItsBox.mediaPath).c_str(), 0755), 0);
        app_test::SceneBuilderOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        desk.consoles.front()->answers = std::make_unique<sim::AnsweringVideoConsole>(fake(), outOfItsBox);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(50);
        fenceLink.disconnect();
        app_test::SceneBuilderOnDesk::TearDown();
        server.stop();
        configHome.reset();
    }

    // Everything the console read, but the questions of the fence.
    std::vector<Write> writes() const
    {
        std::vector<Write> out;
        for (const auto& m : desk.consoles.front()->osc.messages())
        {
            if (m.address == fenceQuestion)
                continue;
            std::string value;
            for (const auto& a : m.arguments)
                value += (value.empty() ? "" : " ") + (a.tag == 'b' ? hexOf(a.blob) : a.text);
            out.push_back({ m.address, value });
        }
        return out;
    }

    // The console answers its questions in the order it reads them, after
    // what it read before; the program takes the answers in that order. So
    // once the answer to a question asked now is in, every report of what
    // was sent before it has been taken in; then whatever those set going
    // has been posted and is run. Twice: a write a report caused is itself
    // reported.
    bool fence()
    {
        auto& link = engine->session->GetLumaraOSC(stage);
        if (!fenceLink.connected())
            fenceLink = link.onMessage.connect([this](const juce::OSCMessage& m) {
                if (m.getAddressPattern().toString() == "/device/timeDateTime")
                    ++fenceAnswers;
            });
        for (int round = 0; round < 2; ++round)
        {
            const int before = fenceAnswers;
            if (!link.Send(juce::OSCMessage(juce::OSCAddressPattern(fenceQuestion)))
                || !pumpUntil([&] { return fenceAnswers > before; }, testing_support::boundedWaitMs(5000))
                || !testing_support::pumpPosted())
                return false;
        }
        return true;
    }

    // The action's writes: the log cleared once the program is at rest,
    // then read once the writes are in and the fence has passed.
    void expectWrites(const char* what, const std::function<void()>& act,
                      const std::function<std::vector<Write>()>& expected)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(fence());
        fake().clearLog();
        ASSERT_NO_FATAL_FAILURE(act());
        const auto wanted = expected();
        ASSERT_TRUE(pumpUntil([&] { return writes().size() >= wanted.size(); }, testing_support::boundedWaitMs(5000)))
            << ::testing::PrintToString(writes());
        ASSERT_TRUE(fence());
        EXPECT_EQ(writes(), wanted);
    }

    // What the builder's mode is made of, for a wait for a mode that never came.
    std::string modeState()
    {
        auto& m = model();
        auto& pads = builder().pads();
        return "mode " + std::to_string(int(builder().selection().uiVideoMode.get())) + ", selected pad "
               + std::to_string(m.selectedScene.get()) + ", button mode " + std::to_string(int(m.uiButtonMode.get()))
               + ", menu \"" + m.menuSelected.get().toStdString() + "\", unsaved "
               + std::to_string(m.unsavedScene.get()) + ", media mode " + std::to_string(pads.mediaMode.get())
               + ", overlay mode " + std::to_string(pads.overlayMode.get()) + ", modal "
               + (juce::Component::getCurrentlyModalComponent() != nullptr
                      ? juce::Component::getCurrentlyModalComponent()->getName().toStdString() + " (a modal component)"
                      : std::string("none"))
               + ", menus " + std::to_string(menuWindows().size()) + ", target "
               + (builder().target.get() == stage ? "the console" : "another") + ", window "
               + (window().isShowing() ? "showing" : "not showing")
               + (builder().dialogLayer().isVisible()
                      ? ", the dialog \"" + builder().dialogLayer().getMessage().toStdString() + "\" showing"
                      : "")
               + pressedState();
    }

    // Where the last press went: what the window had at its point, and the
    // pressed component's own state then.
    void pressAt(juce::Component& c)
    {
        const auto at = inWindow(c, c.getLocalBounds().getCentre());
        auto* hit = window().getComponentAt(at);
        pressed = juce::String(c.getName()) + " (" + (c.isShowing() ? "showing" : "not showing")
                  + (c.isEnabled() ? "" : ", disabled")
                  + (c.isCurrentlyBlockedByAnotherModalComponent() ? ", blocked by a modal component" : "")
                  + ") at " + at.toString() + ", which hit "
                  + (hit == &c || c.isParentOf(hit) ? juce::String("it")
                     : hit == nullptr             ? juce::String("nothing")
                                                  : juce::String(typeid(*hit).name()) + " \"" + hit->getName() + "\"");
        // JUCE hands a press to the window only where none of its windows
        // it holds to be in front covers the point.
        if (auto& layer = builder().dialogLayer(); layer.isVisible())
            pressed << ", the dialog \"" << layer.getMessage() << "\" showing";
        auto& desktop = juce::Desktop::getInstance();
        if (!window().getPeer()->contains(at, true))
            pressed << ", covered";
        for (int i = desktop.getNumComponents(); --i >= 0 && desktop.getComponent(i) != &window();)
            if (auto* w = desktop.getComponent(i); w->isVisible())
                pressed << ", in front " << typeid(*w).name() << " \"" << w->getName() << "\" at "
                        << w->getScreenBounds().toString() << (w->isShowing() ? "" : " (not showing)");
        clickInWindow(c);
    }
    std::string pressedState() const { return pressed.isEmpty() ? "" : ", pressed " + pressed.toStdString(); }

    // A rename by keys: what starts it (a pen, or the field itself) pressed
    // through its window's peer, the field's text selected, the name typed
    // into that peer, then Return.
    static void renameBy(juce::Component& pressed, NameEditor& field, const std::string& name)
    {
        auto* peer = pressed.getPeer();
        ASSERT_NE(peer, nullptr) << "what starts the rename is on no window";
        ASSERT_TRUE(testing_support::takeForeground(*peer));
        ASSERT_TRUE(pressed.isEnabled()) << "no rename now";
        testing_support::clickThroughPeer(
            *peer, peer->getComponent().getLocalPoint(&pressed, pressed.getLocalBounds().getCentre()).toFloat());
        ASSERT_TRUE(pumpUntil([&] { return field.editing.get() && field.getEditor().hasKeyboardFocus(false); },
                              testing_support::boundedWaitMs(5000)))
            << "the name field never took the keys";
        peer->handleKeyPress(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
        for (const char c : name)
            peer->handleKeyPress(juce::KeyPress(c, 0, juce::juce_wchar(c)));
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        // The field hears its Return from a message of its own.
        ASSERT_TRUE(pumpUntil([&] { return !field.editing.get(); }, testing_support::boundedWaitMs(5000)))
            << "Return never ended the rename";
    }
    static std::vector<Write> renamedTo(const std::string& name) { return { { "/show/name", name } }; }

    void clickHeader(TextToggle& header, juce::Component& section)
    {
        if (!section.isShowing())
            clickInWindow(header);
        ASSERT_TRUE(pumpUntil([&] { return section.isShowing(); }, testing_support::boundedWaitMs(5000)));
    }

    static constexpr const char* fenceQuestion = "/device/timeGet";
    juce::String pressed;
    sigslot::scoped_connection fenceLink;
    int fenceAnswers = 0;
};

TEST_F(VideoConsoleWrites, EachActionOfTheVideoConsolePagesSendsItsWritesOnceInOrder)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());

    // The show renamed, every name field bound to it showing the name: the
    // main window's show button and its show window, the Scene Builder not
    // yet opened. Each rename sends the name once, whichever field took it.
    auto& mainShow = *page().showButton;
    auto& mainShowView = mainShow.getWindow().getContent();
    expectWrites(
        "the show renamed on the main window's show button",
        [&] { ASSERT_NO_FATAL_FAILURE(renameBy(mainShow.getPen(), mainShow.getNameEditor(), "Concert 2")); },
        [] { return renamedTo("Concert 2"); });
    testing_support::clickThroughPeer(
        mainPeer(),
        app->mainWindowObject()->getLocalPoint(&mainShow.getNameEditor(), juce::Point<int>(5, 5)).toFloat());
    ASSERT_TRUE(pumpUntil([&] { return mainShow.getWindow().isShowing(); }, testing_support::boundedWaitMs(5000)));
    expectWrites(
        "the show renamed in the show window",
        [&] { ASSERT_NO_FATAL_FAILURE(renameBy(mainShowView.getPen(), mainShowView.getNameEditor(), "Concert 3")); },
        [] { return renamedTo("Concert 3"); });
    mainShow.getWindow().closeButtonPressed();
    ASSERT_FALSE(mainShow.getWindow().isOpen.get());

    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    ASSERT_TRUE(testing_support::takeForeground(*window().getPeer()));
    auto& content = builder();
    // The Scene Builder's own show button and show window are bound too.
    expectWrites(
        "the show renamed on the Scene Builder's show button",
        [&] {
            ASSERT_NO_FATAL_FAILURE(renameBy(content.show().getPen(), content.show().getNameEditor(), "Concert 4"));
        },
        [] { return renamedTo("Concert 4"); });
    ASSERT_TRUE(testing_support::takeForeground(*window().getPeer()));
    auto& inspector = content.inspector();
    auto& edit = content.selection();

    // Scene A, a custom scene with one camera, composed: its layer's source
    // from the real menu, INPUTS, then CAM-2. Pressed once the console's
    // show has given it its layer: the builder judges the pressed scene as
    // it stands at the press.
    ASSERT_TRUE(pumpUntil([&] { return !sceneHasNoLayer(model().scenes[0]); })) << "the show never came";
    pressAt(*content.pads().scenePads[0]);
    ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::SceneComposition; },
                          testing_support::boundedWaitMs(5000)))
        << modeState();
    ASSERT_NO_FATAL_FAILURE(clickHeader(*inspector.multisourceHeader, *inspector.compositionPanel));
    auto* row = inspector.compositionPanel->rowForSlot(0);
    ASSERT_NE(row, nullptr);
    expectWrites(
        "a layer's source",
        [&] {
            ASSERT_NO_FATAL_FAILURE(app_test::clickWithPointer(row->sourceButton));
            ASSERT_TRUE(clickRowOf(0, 0)) << "INPUTS";
            ASSERT_TRUE(clickRowOf(1, 1)) << "CAM-2";
        },
        [] {
            return std::vector<Write> { { "/show/scene/1/layer/1/source", "videoInput" },
                                        { "/show/scene/1/layer/1/source_file", "2" } };
        });

    // Camera pad 2 keyed: KEY, KEYING, ADJUST; the masking box's
    // bottom-right corner dragged on the preview in ten small steps. Each
    // step sends the box values it changed, width before height.
    pressAt(*content.pads().inputButtons[1]);
    ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::InputKeying; },
                          testing_support::boundedWaitMs(5000)))
        << modeState();
    ASSERT_NO_FATAL_FAILURE(clickHeader(*inspector.keyHeader, *inspector.keyingPanel));
    auto& keying = *inspector.keyingPanel;
    clickInWindow(*keying.keyingToggle);
    ASSERT_TRUE(pumpUntil([&] { return model().videoSources[1].key_mode.get() == LumaraInfo::KeyModeType::chroma; },
                          testing_support::boundedWaitMs(5000)));
    clickInWindow(keying.chromaMasking.adjust);
    auto& editor = *content.preview().keyingDisplay->editor;
    ASSERT_TRUE(pumpUntil([&] { return editor.isShown.get() && editor.scalers[7]->isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    // The console tells no box out of its box: it masks the whole picture.
    ASSERT_EQ(edit.videoSourceWithTransform.transform.get().placement, juce::Rectangle<int>(0, 0, 1920, 1080));
    std::vector<Write> boxSteps;
    for (int step = 1, w = 1920, h = 1080; step <= 10; ++step)
    {
        const auto corner = scaledCorner({ -3 * step, -2 * step });
        if (corner.x != w)
            boxSteps.push_back({ "/videoIn/2/eng_chroma_box_edge_W", sixDigits(float(w = corner.x) / 1920.0f) });
        if (corner.y != h)
            boxSteps.push_back({ "/videoIn/2/eng_chroma_box_edge_H", sixDigits(float(h = corner.y) / 1080.0f) });
    }
    ASSERT_EQ(boxSteps.size(), 20u) << "each step moves both sides";
    expectWrites(
        "the keying box's corner",
        [&] {
            auto& peer = *window().getPeer();
            auto& corner = *editor.scalers[7];
            auto at = inWindow(corner, corner.getLocalBounds().getCentre()).toFloat();
            testing_support::sendMouse(peer, at, 0);
            testing_support::sendMouse(peer, at, left);
            for (int step = 1; step <= 10; ++step)
            {
                at += juce::Point<float>(-3.0f, -2.0f);
                testing_support::sendMouse(peer, at, left);
                // The console's reports of a step come in before the next.
                ASSERT_TRUE(fence());
            }
            testing_support::sendMouse(peer, at, 0);
        },
        [&] { return boxSteps; });

    // The camera renamed in the inspector, while the device configuration's
    // video outputs show its name on each of their four rows: the name goes
    // once, and every row shows it.
    auto& outputs = page().deviceConfig->getVideoPanel().getOutputsPanel();
    expectWrites(
        "a camera renamed in the inspector",
        [&] { ASSERT_NO_FATAL_FAILURE(renameBy(*inspector.nameEditor, *inspector.nameEditor, "Lectern")); },
        [] {
            return std::vector<Write> { { "/videoIn/2/name", "Lectern" } };
        });
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(outputs.getRow(r).cameraNames[1].get(), juce::String("Lectern")) << "row " << r;

    // Its keying background from the real menu: INPUTS, then CAM-1.
    expectWrites(
        "the keying background",
        [&] {
            ASSERT_NO_FATAL_FAILURE(app_test::clickWithPointer(*keying.backgroundButton));
            ASSERT_TRUE(clickRowOf(0, 0)) << "INPUTS";
            ASSERT_TRUE(clickRowOf(1, 0)) << "CAM-1";
        },
        [] {
            return std::vector<Write> { { "/videoIn/2/bkg_source", "videoInput" }, { "/videoIn/2/source_file", "1" } };
        });

    // The transitions menu with the display's pointer: DIP, then DIP BLACK.
    auto& transitions = *content.transitions().typeSelector;
    expectWrites(
        "a transition from its sub-menu",
        [&] {
            ASSERT_NO_FATAL_FAILURE(app_test::clickWithPointer(transitions));
            ASSERT_TRUE(clickRowOf(0, 2)) << "DIP";
            ASSERT_TRUE(clickRowOf(1, 0)) << "DIP BLACK";
        },
        [] {
            return std::vector<Write> { { "/show/transition", "dip" }, { "/show/transition_data", "dipBlack" } };
        });
    // Half a second out of its box, a step 100 ms.
    ASSERT_EQ(model().transition.transition_time.get(), 500);
    expectWrites(
        "the transition time a step longer", [&] { clickInWindow(*content.transitions().plusButton); },
        [] {
            return std::vector<Write> { { "/show/transition_time", "600" } };
        });
    window().closeButtonPressed();

    // The Audio Mixer opened by its tab, then closed: one meters request
    // each, the mix and every shown strip's source at once. Out of its box
    // the console has sources 1, 2, 4 and 21 on strips; the window opens
    // on the live mix (0).
    mainPeer().setMinimised(false);
    ASSERT_TRUE(pumpUntil([&] { return !mainPeer().isMinimised() && page().isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    expectWrites(
        "the show renamed on the main window's show button, the Scene Builder closed again",
        [&] { ASSERT_NO_FATAL_FAILURE(renameBy(mainShow.getPen(), mainShow.getNameEditor(), "Concert 5")); },
        [] { return renamedTo("Concert 5"); });
    auto& mixer = *page().audioMixerWindow;
    expectWrites(
        "the Audio Mixer opened",
        [&] {
            auto& tab = *page().tabs[size_t(LumaraSettings::audioMixerTab)];
            testing_support::clickThroughPeer(
                mainPeer(), app->mainWindowObject()->getLocalPoint(&tab, tab.getLocalBounds().getCentre()).toFloat());
            ASSERT_TRUE(pumpUntil([&] { return mixer.isShowing(); }, testing_support::boundedWaitMs(5000)));
        },
        [] {
            const std::uint64_t strips = 1ull << 0 | 1ull << 1 | 1ull << 3 | 1ull << 20;
            return std::vector<Write> { { "/meters/masks", metersRequest(0, strips, 0) } };
        });
    // The first strip's fader (source 1, at unity out of its box) pressed at
    // its middle and dragged up in steps: the level of each place; its
    // live-mix mute: the linked mixes (all out of its box) take it first,
    // then the live mix.
    auto& panel = *mixer.content->mixerPanel;
    Strip* strip = nullptr;
    int source = -1;
    for (std::size_t k = 0; k < panel.strips.size() && strip == nullptr; ++k)
        if (panel.strips[k]->isVisible())
        {
            strip = panel.strips[k].get();
            source = int(k);
        }
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(source, 0);
    auto& fader = strip->levelSlider;
    std::vector<Write> faderSteps;
    float previous = 0.709f; // unity
    for (int step = 0, y = fader.getHeight() / 2; step <= 6; ++step, y -= 7)
        if (const float level = faderLevelAt(fader, y); level != previous)
            faderSteps.push_back({ "/submix/stream/1/level", shortestText(previous = level) });
    ASSERT_GE(faderSteps.size(), 6u) << "the fader moves";
    expectWrites(
        "a fader dragged",
        [&] {
            auto& peer = *mixer.getPeer();
            auto at = mixer.getLocalPoint(&fader, juce::Point<int>(8, fader.getHeight() / 2)).toFloat();
            testing_support::sendMouse(peer, at, 0);
            for (int step = 0; step <= 6; ++step)
            {
                testing_support::sendMouse(peer, at, left);
                ASSERT_TRUE(fence());
                at += juce::Point<float>(0.0f, -7.0f);
            }
            testing_support::sendMouse(peer, at, 0);
        },
        [&] { return faderSteps; });
    const char* const buses[] = { "stream",     "phones1",     "phones2",     "monitor",      "recording",
                                  "bluetooth",  "usb1",        "usb1chat",    "usbsecondary", "usb3Hosted",
                                  "usb4Hosted", "hdmiOutputA", "hdmiOutputB", "ndi" };
    expectWrites(
        "the live-mix mute",
        [&] {
            testing_support::clickThroughPeer(
                *mixer.getPeer(),
                mixer.getLocalPoint(strip->muteButton.get(), strip->muteButton->getLocalBounds().getCentre())
                    .toFloat());
        },
        [&] {
            std::vector<Write> mutes;
            for (std::size_t m = 1; m < std::size(buses); ++m)
                mutes.push_back({ std::string("/submix/") + buses[m] + "/1/mute", "1" });
            mutes.push_back({ "/submix/stream/1/mute", "1" });
            return mutes;
        });
    expectWrites(
        "the Audio Mixer closed", [&] { mixer.closeButtonPressed(); },
        [] {
            return std::vector<Write> { { "/meters/masks", metersRequest(14, 0, 0) } };
        });
}

} // namespace video_console_writes_program_tests
