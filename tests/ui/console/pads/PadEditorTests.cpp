// The pad editor's widgets in a window on the virtual display, on pad
// records over a simulated console: the type tabs, the transfer-mode
// overlay, the sound, MIDI trigger and quick-dial pages, drawn, clicked,
// keyed and dropped on through the peer.
#include "tests/session/PadConsoleFixture.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "session/PadAssigner.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/calling/common/SipButton.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/pads/PadTypeTab.h"
#include "ui/console/pads/PadsMidiPage.h"
#include "ui/console/pads/PadsModeOverlay.h"
#include "ui/console/pads/PadsSipPage.h"
#include "ui/console/pads/PadsSoundPage.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using Pad = MxSyncTypes::Pad;
using drawing::near;
using testing_support::pumpFor;

// Pads 0 to 5 of types 0 to 5, pad 13 a sound pad, pad 12 a quick dial on
// call slot 1; pads 1 and 13 have a sound; phone-book entries 0, 1, 5 and
// 8; not in transfer mode.
juce::ValueTree padEditorTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(7);
    auto pads = t.getChildWithName(SOUNDPADS);
    pads.removeAllChildren(nullptr);
    for (const int i : { 0, 1, 2, 3, 4, 5, 12, 13 })
    {
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, i, nullptr)
            .setProperty(padType,
                         i == 13   ? 1
                         : i == 12 ? 5
                                   : i,
                         nullptr)
            .setProperty(padSIPCallSlot, 1, nullptr)
            .setProperty(padSIPPhoneBookEntry, -1, nullptr)
            .setProperty(padName, "Pad_" + juce::String(i), nullptr)
            .setProperty(padPlayMode, 0, nullptr)
            .setProperty(padLoop, true, nullptr)
            .setProperty(padReplay, false, nullptr)
            .setProperty(padFilePath,
                         i == 1 || i == 13 ? "/Application/emmc-data/pads/" + juce::String(i + 1) + "/sound.wav" : "",
                         nullptr);
        pads.appendChild(pad, nullptr);
    }
    t.getChildWithName(SYSTEM).setProperty(transferModeType, 0, nullptr);
    auto book = t.getOrCreateChildWithName(SIPPHONEBOOKARRAY, nullptr);
    book.removeAllChildren(nullptr);
    for (const int i : { 0, 1, 5, 8 })
    {
        juce::ValueTree entry(SIPPHONEBOOK);
        entry.setProperty(phoneBookIdx, i, nullptr)
            .setProperty(entryName, "Guest " + juce::String(i), nullptr)
            .setProperty(phoneBookCallAddress, "sip:guest" + juce::String(i) + "@example.org", nullptr);
        book.appendChild(entry, nullptr);
    }
    return t;
}

class PadEditor : public pad_test::PadConsoleFixture
{
protected:
    PadEditor() : PadConsoleFixture(padEditorTree()) {}

    void SetUp() override
    {
        plugConsole("MXS-E");
        if (HasFatalFailure())
            return;
        pads = std::make_unique<MxSyncTypes::SoundPads>(session->GetSyncClient());
        ASSERT_TRUE(until([&] { return pads->size() == 8; }));
        // The defaults the pads write as they bind are in before a test edits
        // the console: an edit crossing one would leave the two apart.
        ASSERT_TRUE(settleWith(*console));
        currentDevice.set(uid);
    }

    void TearDown() override
    {
        window.removeAllChildren();
        tabs.clear();
        pads.reset();
    }

    void buildTabs(std::initializer_list<int> types)
    {
        int x = 0;
        for (const int t : types)
        {
            tabs.push_back(std::make_unique<PadTypeTab>(t, selectedPad, *pads));
            tabs.back()->setBounds(x, 0, 123, 84);
            x += 123;
        }
    }
    // Shown first, bare: the window's own check reads its corner.
    void showTabs()
    {
        ASSERT_TRUE(window.showOnDisplay());
        for (auto& t : tabs)
            window.addAndMakeVisible(*t);
    }
    juce::ValueTree consolePad(int n)
    {
        for (const auto& c : console->tree().getChildWithName(SOUNDPADS))
            if (int(c.getProperty(padIdx, -1)) == n)
                return c;
        return {};
    }
    std::vector<bool> lit() const
    {
        std::vector<bool> v;
        for (const auto& t : tabs)
            v.push_back(t->isSelected());
        return v;
    }

    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    Property_Base<UID> currentDevice;
    Property_Base<int> selectedPad { -1 };
    std::vector<std::unique_ptr<PadTypeTab>> tabs;
    window_testing::HostWindow window { 0xFF212121, 616, 516 };
};

} // namespace

// Each type's caption and icon at 123 x 84; types outside 1 to 5 show neither.
TEST_F(PadEditor, TabsLayTheirLabelAndIconOutPerType)
{
    struct Case
    {
        int type;
        const char* text;
        juce::Rectangle<int> icon;
    };
    const Case cases[] = {
        { 1, "Sound", { 45, 20, 33, 31 } },
        { 2, "Effects", { 46, 20, 31, 31 } },
        { 3, "Mixer", { 49, 22, 25, 27 } },
        { 4, "Midi", { 39, 27, 44, 17 } },
        { 5, "Quickdials", { 41, 15, 40, 40 } },
        { 0, "", {} },
        { 9, "", {} },
        { -1, "", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        PadTypeTab tab(c.type, selectedPad, *pads);
        tab.setBounds(0, 0, 123, 84);
        EXPECT_EQ(tab.label.getBounds(), juce::Rectangle<int>(0, 56, 123, 14));
        EXPECT_EQ(tab.label.getText(), c.text);
        EXPECT_EQ(tab.getDescription(), c.text);
        EXPECT_EQ(tab.hasIcon(), !c.icon.isEmpty());
        if (!c.icon.isEmpty())
        {
            EXPECT_EQ(tab.getIconBounds(), c.icon);
        }
        EXPECT_EQ(tab.label.getAccessibilityHandler(), nullptr) << "the caption is hidden from screen readers";
    }
    // A tab lower than its margins squeezes the label, never below zero.
    PadTypeTab small(1, selectedPad, *pads);
    small.setBounds(0, 0, 50, 20);
    EXPECT_EQ(small.label.getBounds(), juce::Rectangle<int>(0, 0, 50, 6));
}

// The tabs follow the selection: the pad's type lit, -1 none, a number
// without a record keeps the highlight and binds nothing.
TEST_F(PadEditor, TabsLightTheSelectedPadsType)
{
    buildTabs({ 1, 2, 3, 4, 5 });
    EXPECT_EQ(lit(), std::vector<bool>(5, false));
    const std::pair<int, std::vector<bool>> steps[] = {
        { 1, { true, false, false, false, false } },   { 4, { false, false, false, true, false } },
        { 40, { false, false, false, true, false } },  { 5, { false, false, false, false, true } },
        { 0, { false, false, false, false, false } },  { 13, { true, false, false, false, false } },
        { -1, { false, false, false, false, false } },
    };
    for (const auto& [pad, expected] : steps)
    {
        SCOPED_TRACE(pad);
        selectedPad.set(pad);
        EXPECT_EQ(lit(), expected);
        for (const auto& t : tabs)
        {
            EXPECT_EQ(t->isBound(), pad != 40 && pad != -1);
            EXPECT_EQ(t->label.findColour(juce::Label::textColourId).getARGB(),
                      t->isSelected() ? 0xFFFFFFFFu : 0xFF5F5F5Fu);
        }
    }
}

// A type change of the selected pad from the console moves the highlight at
// once; a change to type 0 leaves it; an unbound tab hears nothing more.
TEST_F(PadEditor, ATypeChangeOfTheSelectedPadMovesTheHighlight)
{
    buildTabs({ 1, 2, 3, 4, 5 });
    selectedPad.set(1);
    consolePad(1).setProperty(padType, 3, nullptr);
    ASSERT_TRUE(until([&] { return tabs[2]->isSelected(); }));
    EXPECT_EQ(lit(), (std::vector<bool> { false, false, true, false, false }));
    consolePad(1).setProperty(padType, 0, nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(1)->padType.Get() == Pad::padTypeNone; }));
    EXPECT_TRUE(tabs[2]->isSelected()) << "type 0 leaves the highlight";
    selectedPad.set(2);
    consolePad(1).setProperty(padType, 1, nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(1)->padType.Get() == Pad::padTypeSound; }));
    EXPECT_EQ(lit(), (std::vector<bool> { false, true, false, false, false })) << "pad 2 is an effect pad";
}

// Lit and unlit tabs as drawn: gradients, icon opacity and caption colour.
TEST_F(PadEditor, TabsAreDrawnLitAndUnlit)
{
    buildTabs({ 1, 2, 3, 4, 5 });
    selectedPad.set(1);
    showTabs();
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && near(shot.getPixelAt(1, 83), 0xFF484848, 2);
    })) << "the tabs drawn";
    window.save(shot, "type-tabs.png");
    struct Probe
    {
        int x, y;
        juce::uint32 argb;
    };
    const Probe probes[] = {
        { 1, 0, 0xFF656565 },    { 1, 83, 0xFF484848 }, { 124, 0, 0xFF171717 },
        { 124, 83, 0xFF101010 }, { 2, 40, 0xFF575757 },
    };
    for (const auto& p : probes)
        EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), p.argb, 2))
            << p.x << "," << p.y << " " << drawing::hex(shot.getPixelAt(p.x, p.y));
    // The brightest pixel of each icon: white on the lit tab, 0.4 of it on
    // an unlit one (over its ~0xFF141414 ground).
    const auto brightest = [&](const PadTypeTab& t) {
        int best = 0;
        const auto r = t.getIconBounds() + t.getPosition();
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                best = std::max(best, int(shot.getPixelAt(x, y).getGreen()));
        return best;
    };
    EXPECT_GE(brightest(*tabs[0]), 0xF8);
    for (int i = 1; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(brightest(*tabs[size_t(i)]), 0x14 + (0xFF - 0x14) * 2 / 5, 6);
    }
    // The captions: white on the lit tab, 0xFF5F5F5F on the others.
    const auto captionMax = [&](const PadTypeTab& t) {
        int best = 0;
        for (int y = 56; y < 70; ++y)
            for (int x = t.getX(); x < t.getRight(); ++x)
                best = std::max(best, int(shot.getPixelAt(x, y).getGreen()));
        return best;
    };
    // Small antialiased text reaches its colour only nearly.
    EXPECT_GE(captionMax(*tabs[0]), 0xD0);
    EXPECT_LE(captionMax(*tabs[1]), 0x5F + 2);
    EXPECT_GE(captionMax(*tabs[1]), 0x48);
}

// The overlay as drawn at two sizes: veil, panel, lines, button; at 300
// wide the panel starts at -18 and is clipped, not shrunk.
TEST_F(PadEditor, TheOverlayIsDrawnAroundItsCentredPanel)
{
    PadsModeOverlay overlay(*session, currentDevice);
    overlay.message = "HHHH";
    EXPECT_FALSE(overlay.isVisible()) << "hidden until shown";
    overlay.shown(true);
    EXPECT_TRUE(overlay.isVisible());
    for (const auto& [w, h] : { std::pair { 616, 516 }, std::pair { 300, 236 } })
    {
        SCOPED_TRACE(w);
        overlay.setBounds(0, 0, w, h);
        const int px = (w - 336) / 2, py = (h - 236) / 2;
        EXPECT_EQ(overlay.panelOrigin(), juce::Point<int>(px, py));
        EXPECT_EQ(overlay.continueButton.getBounds(), juce::Rectangle<int>(px + 29, py + 186, 278, 34));
        auto shot = drawing::snapshot(overlay);
        testing_support::keepScreenshot(shot, "mode-overlay-" + juce::String(w) + ".png");
        struct Probe
        {
            int x, y;
            juce::uint32 argb;
        };
        const Probe probes[] = {
            { px + 20, py + 40, 0xFF3A3A3A },
            { px + 20, py + 71, 0xFF2B2B2B },
            { px + 20, py + 72, 0xFF505050 },
            { px + 20, py + 150, 0xFF3A3A3A },
            { px + 29 + 10, py + 186 + 17, 0xFFD6D6D6 },
        };
        for (const auto& p : probes)
            EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), p.argb, 2))
                << p.x << "," << p.y << " " << drawing::hex(shot.getPixelAt(p.x, p.y));
        // Clipped at the right edge when narrow: the panel runs past it.
        EXPECT_TRUE(near(shot.getPixelAt(w - 3, py + 118), px < 0 ? 0xFF3A3A3A : 0x80000000, 1))
            << drawing::hex(shot.getPixelAt(w - 3, py + 118));
        if (px > 1)
        {
            EXPECT_TRUE(near(shot.getPixelAt(1, 1), 0x80000000, 1)) << drawing::hex(shot.getPixelAt(1, 1));
            EXPECT_TRUE(near(shot.getPixelAt(px + 1, py + 1), 0x80000000, 1)) << "the rounded corner";
        }
        EXPECT_EQ(shot.getWidth(), w) << "clipped, not shrunk";
        // The message: white between the line and its baseline, nothing below it.
        const auto whiteIn = [&, w = w](int y0, int y1) {
            int best = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = std::max(0, px + 13); x < std::min(w, px + 323); ++x)
                    best = std::max(best, int(shot.getPixelAt(x, y).getRed()));
            return best;
        };
        EXPECT_GE(whiteIn(py + 95, py + 110), 0xF0);
        EXPECT_LE(whiteIn(py + 112, py + 180), 0x3A + 2) << "one line, baseline at py + 110";
    }
    overlay.shown(false);
    EXPECT_FALSE(overlay.isVisible());
}

// Continue through the peer puts the session's console, and so the
// simulated console, into transfer mode.
TEST_F(PadEditor, ContinueAsksTheConsoleForTransferMode)
{
    PadsModeOverlay overlay(*session, currentDevice);
    overlay.message = "Your Mixara Studio will be\n placed into Transfer Mode";
    overlay.setBounds(0, 0, 616, 516);
    ASSERT_TRUE(window.showOnDisplay());
    window.addAndMakeVisible(overlay);
    overlay.shown(true);
    ASSERT_EQ(int(session->GetDevice(uid).console.transferMode.get()), 0);
    juce::Image shot;
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && near(shot.getPixelAt(140 + 20, 140 + 40), 0xFF3A3A3A, 2);
    })) << "the panel on the display";
    EXPECT_TRUE(near(shot.getPixelAt(5, 5), 0xFF111111, 2)) << "the page under a half-black veil";
    window.save(shot, "mode-overlay-window.png");
    window.click(window.grabPoint(overlay.continueButton, { 139, 17 }));
    ASSERT_TRUE(until([&] { return int(console->tree().getChildWithName(SYSTEM)[transferModeType]) == 2; }));
    EXPECT_EQ(int(session->GetDevice(uid).console.transferMode.get()), padTransferMode);
}

// Continue without a current device writes nothing and does not crash.
TEST_F(PadEditor, ContinueWithoutADeviceDoesNothing)
{
    currentDevice.set(UID {});
    PadsModeOverlay overlay(*session, currentDevice);
    overlay.continueButton.triggerClick();
    pumpFor(50);
    EXPECT_EQ(int(session->GetDevice(uid).console.transferMode.get()), 0);
    EXPECT_EQ(int(console->tree().getChildWithName(SYSTEM)[transferModeType]), 0);
}

namespace {

// Keeps each question open until the test answers it, as a dialog would.
class HeldChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String& title, const juce::File&, std::function<void(const juce::File&)> a) override
    {
        ask(title, {}, std::move(a), false);
    }
    void chooseFile(const juce::String& title, const juce::File&, const juce::String& patterns,
                    std::function<void(const juce::File&)> a) override
    {
        ask(title, patterns, std::move(a), true);
    }
    void answer(const juce::File& f)
    {
        auto a = std::exchange(pending, nullptr);
        if (a)
            a(f);
    }

    std::function<void(const juce::File&)> pending;
    juce::String lastTitle, lastPatterns;
    bool lastWasFile = false;
    int questions = 0;

private:
    void ask(const juce::String& title, const juce::String& patterns, std::function<void(const juce::File&)> a,
             bool file)
    {
        ++questions;
        lastTitle = title;
        lastPatterns = patterns;
        lastWasFile = file;
        pending = std::move(a);
    }
};

// The sound page over the console in transfer mode, its volume a temporary
// folder holding pad 1's sound.
class SoundPage : public PadEditor
{
protected:
    void SetUp() override
    {
        PadEditor::SetUp();
        if (HasFatalFailure())
            return;
        console->tree().getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
        ASSERT_TRUE(until([&] { return int(device->transferMode.get()) == padTransferMode; }));
        session->GetDevice(uid).console.consoleText.set(juce::String(volume.path()));
        soundOfPad1 = juce::File(volume.path()).getChildFile("2/sound.wav");
        soundOfPad1.getParentDirectory().createDirectory();
        writeWav(soundOfPad1);
        wav = juce::File(files.path()).getChildFile("drum.wav");
        writeWav(wav);
        assigner = std::make_unique<PadAssigner>(*session, formats);
        links.emplace_back(assigner->jobStarted.connect([this](PadAssigner::State st) { started.push_back(st); }));
        links.emplace_back(replace.connect([this](std::function<void()> f) { replaceActions.push_back(f); }));
        setFolderChooser(&chooser);
        setWidgetAnnouncer(&announcer);
    }
    void TearDown() override
    {
        window.removeAllChildren();
        page.reset();
        setFolderChooser(nullptr);
        setWidgetAnnouncer(nullptr);
        // A job under way ends before its assigner goes.
        if (assigner != nullptr)
        {
            assigner->Cancel();
            EXPECT_TRUE(until(
                [&] {
                    return assigner->GetState() == PadAssigner::idle || assigner->GetState() == PadAssigner::cancelled
                           || assigner->GetState() == PadAssigner::failed
                           || assigner->GetState() == PadAssigner::finished;
                },
                testing_support::boundedWaitMs(5000)))
                << "the cancelled job at its end (state " << int(assigner->GetState()) << ")";
        }
        links.clear();
        assigner.reset();
        PadEditor::TearDown();
    }

    static void writeWav(const juce::File& f)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(f), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer(1, 4800);
        buffer.clear();
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }

    void build()
    {
        page = std::make_unique<PadsSoundPage>(*pads, selectedPad, formats, *session, currentDevice, *assigner, replace,
                                               dropsEnabled, pendingPad);
        page->setBounds(0, 0, 616, 516);
    }
    void show()
    {
        ASSERT_TRUE(window.showOnDisplay());
        window.addAndMakeVisible(*page);
    }
    bool drop(const juce::StringArray& paths)
    {
        auto* peer = window.getPeer();
        juce::ComponentPeer::DragInfo info { paths, {}, window.grabPoint(*page, { 300, 400 }) };
        const bool taken = peer->handleDragMove(info);
        if (taken)
        {
            peer->handleDragDrop(info);
            // JUCE hands the drop over on a later turn of the loop.
            EXPECT_TRUE(testing_support::pumpUntil([&] { return !page->dragOver.get(); })) << "the drop handed over";
        }
        else
            peer->handleDragExit(info);
        return taken;
    }
    std::vector<bool> enabled() const
    {
        return { page->chooseFileButton->isEnabled(), page->exportButton->isEnabled(), page->holdButton->isEnabled(),
                 page->loopButton->isEnabled(), page->replayButton->isEnabled() };
    }
    std::vector<std::string> announced() const
    {
        std::vector<std::string> v;
        for (const auto& a : announcer.made)
            v.push_back(a.text);
        return v;
    }

    testing_support::TempFolder volume, files;
    juce::File soundOfPad1, wav;
    std::unique_ptr<PadAssigner> assigner;
    std::vector<PadAssigner::State> started;
    sigslot::signal<std::function<void()>> replace;
    std::vector<std::function<void()>> replaceActions;
    Property_Base<bool> dropsEnabled { true };
    Property_Base<int> pendingPad { -1 };
    std::vector<sigslot::scoped_connection> links;
    HeldChooser chooser;
    FakeAccessibilityAnnouncer announcer;
    std::unique_ptr<PadsSoundPage> page;
};

} // namespace

// Choose File, Export, play mode, Loop, Replay enabled from the pad's sound
// and play mode; no pad counts as play mode 1.
TEST_F(SoundPage, ButtonsFollowThePadsSoundAndPlayMode)
{
    build();
    struct Case
    {
        const char* what;
        int pad;
        int mode;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        { "no pad", -1, 0, { true, false, false, false, false } },
        { "a number without a record", 40, 0, { true, false, false, false, false } },
        { "no sound", 2, 0, { true, false, false, false, false } },
        { "toggle", 1, 0, { true, true, true, true, true } },
        { "hold", 1, 1, { true, true, true, true, false } },
        { "one shot", 1, 2, { true, true, true, false, false } },
        { "mode 7", 1, 7, { true, true, true, true, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        consolePad(1).setProperty(padPlayMode, c.mode, nullptr);
        ASSERT_TRUE(until([&] { return int(pads->GetPad(1)->padPlayMode.Get()) == c.mode; }));
        selectedPad.set(c.pad);
        EXPECT_EQ(enabled(), c.enabled);
    }
    // The console giving pad 2 a sound enables its buttons at once.
    selectedPad.set(2);
    consolePad(2).setProperty(padFilePath, "/Application/emmc-data/pads/3/sound.wav", nullptr);
    ASSERT_TRUE(until([&] { return page->exportButton->isEnabled(); }));
    EXPECT_EQ(enabled(), (std::vector<bool> { true, true, true, true, true }));
}

// Three presses from toggle: hold, one shot, toggle at the console, replay
// turned on at the first; icons' captions, announcements and descriptions.
TEST_F(SoundPage, ThePlayModeButtonCyclesAndAnnounces)
{
    selectedPad.set(1);
    build();
    show();
    EXPECT_EQ(page->holdButton->caption.getText(), "Toggle");
    EXPECT_EQ(page->loopButton->caption.getText(), "Loop");
    EXPECT_EQ(page->replayButton->caption.getText(), "Continue");
    EXPECT_TRUE(announcer.made.empty()) << "nothing announced before the page shows";

    window.click(window.grabPoint(*page->loopButton, { 43, 30 }));
    ASSERT_TRUE(until([&] { return !bool(consolePad(1)[padLoop]); }));
    ASSERT_TRUE(until([&] { return page->loopButton->caption.getText() == "Loop Off"; }));
    EXPECT_EQ(page->loopButton->getDescription(), "Loop mode: Loop Off");

    const std::tuple<int, const char*, bool> steps[] = { { 1, "Hold", true },
                                                         { 2, "One Shot", true },
                                                         { 0, "Toggle", true } };
    for (const auto& [mode, caption, replay] : steps)
    {
        SCOPED_TRACE(caption);
        window.click(window.grabPoint(*page->holdButton, { 43, 30 }));
        // The two writes may reach the console in separate reports.
        ASSERT_TRUE(until([&, mode = mode, replay = replay] {
            return int(consolePad(1)[padPlayMode]) == mode && bool(consolePad(1)[padReplay]) == replay;
        }));
        ASSERT_TRUE(until([&, caption = caption] { return page->holdButton->caption.getText() == caption; }));
        EXPECT_EQ(page->holdButton->getDescription(), "Pad Play Mode: " + juce::String(caption));
        if (mode == 2)
        {
            EXPECT_FALSE(page->loopButton->isEnabled());
        }
    }
    const auto said = announced();
    for (const char* text : { "Loop Off mode set.", "Hold mode set", "One Shot mode set", "Toggle mode set" })
        EXPECT_NE(std::find(said.begin(), said.end(), text), said.end()) << text;
    for (const auto& a : announcer.made)
        EXPECT_EQ(a.priority, AccessibilityAnnouncer::Priority::medium);

    // A mode the page does not know changes neither icon nor caption.
    consolePad(1).setProperty(padPlayMode, 7, nullptr);
    ASSERT_TRUE(until([&] { return int(pads->GetPad(1)->padPlayMode.Get()) == 7; }));
    EXPECT_EQ(page->holdButton->caption.getText(), "Toggle");
    pumpFor(300); // for the picture: the display catches up
    window.save(window.grab(), "sound-page.png");
}

// Without a pad the option buttons write nothing.
TEST_F(SoundPage, OptionClicksWithoutAPadWriteNothing)
{
    build();
    // What building the page sent is in before the count starts (a loaded
    // machine delivers it late).
    settle();
    console->clearReceivedMessages();
    for (juce::Button* b :
         { static_cast<juce::Button*>(page->holdButton.get()), static_cast<juce::Button*>(page->loopButton.get()),
           static_cast<juce::Button*>(page->replayButton.get()) })
        b->onClick();
    pumpFor(100);
    EXPECT_TRUE(console->receivedMessages().empty());
}

// The page at 616 x 516: zone, icon, buttons; the Loop icon 6 px in on every
// side while looping; while a drag hovers only the zone and the name show.
TEST_F(SoundPage, TheLayoutAt616By516)
{
    selectedPad.set(1);
    build();
    auto& p = *page;
    EXPECT_EQ(p.dropZone, juce::Rectangle<int>(58, 132, 500, 128));
    EXPECT_EQ(p.iconBounds, juce::Rectangle<int>(288, 166, 38, 30));
    EXPECT_EQ(p.chooseFileButton->getBounds(), juce::Rectangle<int>(58, 132, 166, 128));
    EXPECT_EQ(p.exportButton->getBounds(), juce::Rectangle<int>(390, 132, 168, 128));
    EXPECT_EQ(p.dropLabel.getY(), 213);
    EXPECT_EQ(p.chooseFileButton->iconBounds, juce::Rectangle<int>(64, 34, 38, 30));
    EXPECT_EQ(p.chooseFileButton->textBounds.getY(), 81);
    const int xs[] = { 174, 264, 354 };
    juce::Button* row[] = { p.holdButton.get(), p.loopButton.get(), p.replayButton.get() };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row[i]->getBounds(), juce::Rectangle<int>(xs[i], 299, 87, 75)) << i;

    // Loop on (31 x 15): mx 13, my 6, then 6 more each side.
    const int a = p.loopButton->caption.getY();
    EXPECT_EQ(p.loopButton->caption.getBottom(), 75);
    EXPECT_EQ(p.loopButton->iconBounds, juce::Rectangle<int>(19, 12, 49, a - 24));
    consolePad(1).setProperty(padLoop, false, nullptr);
    ASSERT_TRUE(until([&] { return !pads->GetPad(1)->padLoop.Get(); }));
    EXPECT_EQ(p.loopButton->iconBounds, juce::Rectangle<int>(13, 11, 61, a - 22)) << "59 x 52: my 11";

    auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "sound-page-layout.png");
    // Premultiplied at alpha 0x4C a colour step is about 3.4.
    EXPECT_TRUE(near(shot.getPixelAt(100, 132), 0x4C747474, 4)) << drawing::hex(shot.getPixelAt(100, 132));
    EXPECT_TRUE(near(shot.getPixelAt(100, 259), 0x4C868686, 4)) << drawing::hex(shot.getPixelAt(100, 259));
    EXPECT_EQ(shot.getPixelAt(30, 133).getAlpha(), 0) << "outside the zone";

    p.fileDragEnter({ wav.getFullPathName() }, 10, 10);
    EXPECT_EQ(p.draggedName, "drum");
    EXPECT_EQ(p.iconBounds, juce::Rectangle<int>(278, 147, 60, 74));
    for (auto* c : p.getChildren())
        EXPECT_FALSE(c->isVisible());
    shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "sound-page-hover.png");
    EXPECT_TRUE(near(shot.getPixelAt(100, 0), 0x4C747474, 4)) << "the whole page is the zone";
    EXPECT_TRUE(near(shot.getPixelAt(100, 515), 0x4C868686, 4));
    p.fileDragExit({ wav.getFullPathName() });
    EXPECT_TRUE(p.draggedName.isEmpty());
    for (auto* c : p.getChildren())
        EXPECT_TRUE(c->isVisible());
}

// What the page refuses to take, and that a refusal leaves no drop zone.
TEST_F(SoundPage, DragsItRefuses)
{
    selectedPad.set(2);
    build();
    auto& system = session->GetDevice(uid).console;
    const juce::File folder(files.path());
    folder.getChildFile("empty.wav").create();
    folder.getChildFile("notes.txt").replaceWithText("not audio");
    const auto volumePath = system.consoleText.get();
    struct Case
    {
        const char* what;
        juce::StringArray paths;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "a folder", { folder.getFullPathName() }, [] {} },
        { "an empty file", { folder.getChildFile("empty.wav").getFullPathName() }, [] {} },
        { "a vanished file", { folder.getChildFile("gone.wav").getFullPathName() }, [] {} },
        { "two files", { wav.getFullPathName(), wav.getFullPathName() }, [] {} },
        { "not audio", { folder.getChildFile("notes.txt").getFullPathName() }, [] {} },
        { "a relative path", { "drum.wav" }, [] {} },
        { "transfer mode 1", { wav.getFullPathName() }, [&] { system.transferMode.set(TransferModeType(1)); } },
        { "no volume path", { wav.getFullPathName() }, [&] { system.consoleText.set({}); } },
        { "drops off", { wav.getFullPathName() }, [&] { dropsEnabled.set(false); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(page->isInterestedInFileDrag(c.paths));
        system.transferMode.set(TransferModeType(padTransferMode));
        system.consoleText.set(volumePath);
        dropsEnabled.set(true);
        ASSERT_TRUE(page->isInterestedInFileDrag({ wav.getFullPathName() }));
    }
}

// A drop through the peer on a pad with a sound asks the editor first, and
// the confirmed action assigns the pad of the drop even when the selection
// moved meanwhile.
TEST_F(SoundPage, ADropOverASoundAsksFirst)
{
    selectedPad.set(1);
    build();
    show();
    ASSERT_TRUE(drop({ wav.getFullPathName() }));
    EXPECT_FALSE(page->dragOver.get());
    ASSERT_EQ(replaceActions.size(), 1u);
    EXPECT_TRUE(started.empty()) << "nothing before the user confirms";
    EXPECT_EQ(pendingPad.get(), 1);
    selectedPad.set(-1); // the console removed the selection meanwhile
    replaceActions[0]();
    EXPECT_EQ(started, std::vector<PadAssigner::State> { PadAssigner::assigning });
    ASSERT_TRUE(until([&] { return assigner->GetState() == PadAssigner::awaitingRemount; }));
    EXPECT_TRUE(juce::File(volume.path()).getChildFile("2/sound.wav").existsAsFile()) << "pad 1's folder";
    assigner->Cancel();
}

// On a pad without a sound the assignment starts at once.
TEST_F(SoundPage, ADropOnAPadWithoutASoundAssignsAtOnce)
{
    selectedPad.set(3);
    build();
    show();
    ASSERT_TRUE(drop({ wav.getFullPathName() }));
    EXPECT_TRUE(replaceActions.empty());
    EXPECT_EQ(started, std::vector<PadAssigner::State> { PadAssigner::assigning });
    EXPECT_EQ(pendingPad.get(), 3);
    ASSERT_TRUE(until([&] { return juce::File(volume.path()).getChildFile("4/sound.wav").existsAsFile(); }));
    assigner->Cancel();
}

// No pad selected: a drop assigns nothing.
TEST_F(SoundPage, ADropWithoutAPadAssignsNothing)
{
    build();
    page->filesDropped({ wav.getFullPathName() }, 1, 1);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(replaceActions.empty());
    EXPECT_EQ(pendingPad.get(), -1);
}

// Choose File asks through the chooser with the formats' patterns, keeps
// drops off until the answer and never asks to replace; a folder, a
// vanished file or a cancel starts nothing; no pad opens no chooser.
TEST_F(SoundPage, ChooseFileAssignsOnlyAnExistingFile)
{
    build();
    page->chooseFileButton->triggerClick();
    pumpFor(20);
    EXPECT_EQ(chooser.questions, 0) << "no pad selected";

    selectedPad.set(1);
    const juce::File folder(files.path());
    for (const auto& answer : { folder, folder.getChildFile("gone.wav"), juce::File() })
    {
        SCOPED_TRACE(answer.getFullPathName());
        page->chooseFileButton->triggerClick();
        ASSERT_TRUE(until([&] { return chooser.pending != nullptr; }));
        EXPECT_TRUE(chooser.lastWasFile);
        EXPECT_EQ(chooser.lastPatterns, formats.getWildcardForAllFormats());
        EXPECT_EQ(chooser.lastTitle, "Please select a file to import");
        EXPECT_FALSE(dropsEnabled.get()) << "no drops while the chooser is open";
        chooser.answer(answer);
        EXPECT_TRUE(dropsEnabled.get());
    }
    EXPECT_TRUE(started.empty());

    page->chooseFileButton->triggerClick();
    ASSERT_TRUE(until([&] { return chooser.pending != nullptr; }));
    chooser.answer(wav);
    EXPECT_TRUE(replaceActions.empty()) << "Choose File never asks";
    EXPECT_EQ(started, std::vector<PadAssigner::State> { PadAssigner::assigning });
    EXPECT_EQ(pendingPad.get(), 1);
}

// The page gone while its chooser is open: the late answer does nothing.
TEST_F(SoundPage, ALateAnswerAfterThePageWentDoesNothing)
{
    selectedPad.set(2);
    build();
    page->chooseFileButton->triggerClick();
    ASSERT_TRUE(until([&] { return chooser.pending != nullptr; }));
    page.reset();
    dropsEnabled.set(false);
    chooser.answer(wav);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(dropsEnabled.get());
    EXPECT_EQ(pendingPad.get(), -1);
}

// Export into a chosen folder: the assigner's export of pad 1's sound, the
// folder kept for the next question; a cancel exports nothing.
TEST_F(SoundPage, ExportCopiesIntoTheChosenFolderAndRemembersIt)
{
    selectedPad.set(1);
    build();
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    EXPECT_EQ(page->lastExportFolder, documents);
    page->exportButton->triggerClick();
    ASSERT_TRUE(until([&] { return chooser.pending != nullptr; }));
    EXPECT_FALSE(chooser.lastWasFile);
    EXPECT_EQ(chooser.lastTitle, juce::translate("EXPORT_DIRECTORY_CHOOSER"));
    chooser.answer({});
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(page->lastExportFolder, documents);

    testing_support::TempFolder out;
    page->exportButton->triggerClick();
    ASSERT_TRUE(until([&] { return chooser.pending != nullptr; }));
    chooser.answer(juce::File(out.path()));
    EXPECT_EQ(started, std::vector<PadAssigner::State> { PadAssigner::exportStart });
    EXPECT_EQ(page->lastExportFolder, juce::File(out.path()));
    ASSERT_TRUE(until([&] { return juce::File(out.path()).getChildFile("Pad_1.wav").existsAsFile(); }));
}

namespace {

// The MIDI page on pad 4, a custom MIDI trigger pad: CC 4 on channel 1, on
// 127, off 0, momentary, sent at the press.
class MidiPage : public PadEditor
{
protected:
    void SetUp() override
    {
        PadEditor::SetUp();
        if (HasFatalFailure())
            return;
        consolePad(4)
            .setProperty(padTriggerMode, 0, nullptr)
            .setProperty(padTriggerSend, 0, nullptr)
            .setProperty(padTriggerType, 0, nullptr)
            .setProperty(padTriggerCustom, true, nullptr)
            .setProperty(padTriggerControl, 4, nullptr)
            .setProperty(padTriggerChannel, 1, nullptr)
            .setProperty(padTriggerOn, 127, nullptr)
            .setProperty(padTriggerOff, 0, nullptr);
        ASSERT_TRUE(until([&] {
            const auto& p = *pads->GetPad(4);
            return p.padTriggerOn.Get() == 127 && p.padTriggerCustom.Get() && p.padTriggerControl.Get() == 4
                   && p.padTriggerChannel.Get() == 1 && p.padTriggerMode.Get() == Pad::triggerMomentary
                   && p.padTriggerSend.Get() == Pad::sendPress && p.padTriggerType.Get() == Pad::triggerControlChange;
        }));
        setWidgetAnnouncer(&announcer);
        selectedPad.set(4);
        page = std::make_unique<PadsMidiPage>(*pads, selectedPad);
        page->setBounds(0, 0, 616, 516);
    }
    void TearDown() override
    {
        window.removeAllChildren();
        page.reset();
        setWidgetAnnouncer(nullptr);
        PadEditor::TearDown();
    }
    void show()
    {
        ASSERT_TRUE(window.showOnDisplay());
        window.addAndMakeVisible(*page);
        pumpFor(50);
    }
    void click(juce::Component& c) { window.click(window.grabPoint(c, c.getLocalBounds().getCentre())); }
    // Types text into a field through the peer: double-click, keys, return.
    void type(PadsMidiPage::MidiValueComp& field, const juce::String& text)
    {
        auto* peer = window.getPeer();
        const auto at = window.grabPoint(field.valueLabel, field.valueLabel.getLocalBounds().getCentre()).toFloat();
        for (int i = 0; i < 2; ++i)
        {
            testing_support::sendMouse(*peer, at, left);
            testing_support::sendMouse(*peer, at, 0);
        }
        ASSERT_TRUE(testing_support::pumpUntil([&] { return field.valueLabel.getCurrentTextEditor() != nullptr; }));
        auto* editor = field.valueLabel.getCurrentTextEditor();
        editor->selectAll();
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::deleteKey));
        for (const auto c : text)
            peer->handleKeyPress(juce::KeyPress(int(c), {}, c));
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        pumpFor(20);
    }
    void drag(PadsMidiPage::MidiValueComp& field, int dy)
    {
        auto* peer = window.getPeer();
        const auto from = window.grabPoint(field, { 48, 32 }).toFloat();
        testing_support::sendMouse(*peer, from, 0);
        testing_support::sendMouse(*peer, from, left);
        for (int step = 1; step <= 4; ++step)
            testing_support::sendMouse(*peer, from + juce::Point<float>(0.0f, float(dy * step) / 4.0f), left);
        testing_support::sendMouse(*peer, from + juce::Point<float>(0.0f, float(dy)), 0);
    }
    static constexpr int left = juce::ModifierKeys::leftButtonModifier;
    int stored(const juce::Identifier& id) { return int(consolePad(4)[id]); }

    FakeAccessibilityAnnouncer announcer;
    std::unique_ptr<PadsMidiPage> page;
};

} // namespace

TEST_F(MidiPage, TheLayoutAt616Wide)
{
    auto& p = *page;
    EXPECT_EQ(p.momentaryButton->getBounds(), juce::Rectangle<int>(18, 28, 280, 46));
    EXPECT_EQ(p.latchingButton->getBounds(), juce::Rectangle<int>(318, 28, 280, 46));
    EXPECT_EQ(p.valuesHeading.getBounds(), juce::Rectangle<int>(0, 74, 616, 45));
    EXPECT_EQ(p.typeButton->getBounds(), juce::Rectangle<int>(18, 119, 96, 65));
    const int xs[] = { 136, 254, 372, 490 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(p.fields[i]->getBounds(), juce::Rectangle<int>(xs[i], 119, 96, 65)) << i;
    EXPECT_EQ(p.defaultButton->getBounds(), juce::Rectangle<int>(18, 209, 161, 49));
    EXPECT_EQ(p.customButton->getBounds(), juce::Rectangle<int>(187, 209, 161, 49));
    EXPECT_EQ(p.sendButton->getBounds(), juce::Rectangle<int>(384, 209, 214, 49));
    EXPECT_EQ(p.typeButton->nameLabel.getBounds(), juce::Rectangle<int>(4, 4, 88, 19));
    EXPECT_EQ(p.sendButton->nameLabel.getBounds(), juce::Rectangle<int>(2, 2, 210, 22));

    auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "midi-page.png");
    struct Probe
    {
        int x, y;
        juce::uint32 argb;
    };
    const Probe probes[] = {
        { 30, 28, 0xFFDDDDDD },
        { 30, 73, 0xFF9D9D9D }, // Momentary, selected
        { 330, 28, 0xFF2D2D2D },
        { 330, 73, 0xFF696969 }, // Latching
        { 30, 209, 0xFF2D2D2D },
        { 200, 209, 0xFFDDDDDD },          // Default, Custom selected
        { 384 + 2, 209 + 20, 0xFF414141 }, // Send's outline
    };
    for (const auto& pr : probes)
        EXPECT_TRUE(near(shot.getPixelAt(pr.x, pr.y), pr.argb, 3))
            << pr.x << "," << pr.y << " " << drawing::hex(shot.getPixelAt(pr.x, pr.y));
}

// Send four times from 0 through the peer: 1, 2, 0, 1 at the console; the
// texts follow the trigger mode.
TEST_F(MidiPage, SendCyclesAndReadsByTriggerMode)
{
    show();
    for (const int expected : { 1, 2, 0, 1 })
    {
        click(*page->sendButton);
        ASSERT_TRUE(until([&] { return stored(padTriggerSend) == expected; })) << expected;
    }
    click(*page->latchingButton);
    ASSERT_TRUE(until([&] { return stored(padTriggerMode) == 1; }));
    consolePad(4).setProperty(padTriggerSend, 2, nullptr);
    ASSERT_TRUE(until([&] { return page->sendButton->valueLabel.getText() == "On + Off"; }));
    EXPECT_EQ(page->sendButton->getDescription(), "Send On + Off");
    EXPECT_TRUE(page->latchingButton->isSelected());
    click(*page->momentaryButton);
    ASSERT_TRUE(until([&] { return stored(padTriggerMode) == 0; }));
    ASSERT_TRUE(until([&] { return page->sendButton->valueLabel.getText() == "Press + Release"; }));
    EXPECT_TRUE(page->momentaryButton->isSelected());
    EXPECT_FALSE(page->latchingButton->isSelected());
}

TEST_F(MidiPage, TheTypeNamesTheButtonAndTheFirstField)
{
    show();
    EXPECT_EQ(page->typeButton->valueLabel.getText(), "CC");
    click(*page->typeButton);
    ASSERT_TRUE(until([&] { return stored(padTriggerType) == 1; }));
    ASSERT_TRUE(until([&] { return page->typeButton->valueLabel.getText() == "Note"; }));
    EXPECT_EQ(page->fields[0]->nameLabel.getText(), "Note");
    EXPECT_EQ(page->fields[0]->getDescription(), "Note 4 button");
    EXPECT_EQ(page->typeButton->getDescription(), "MIDI Trigger Type: Note Button");
    ASSERT_FALSE(announcer.made.empty());
    EXPECT_EQ(announcer.made.back().text, "MIDI Trigger Type: Note Button");
    consolePad(4).setProperty(padTriggerType, 0, nullptr);
    ASSERT_TRUE(until([&] { return page->typeButton->valueLabel.getText() == "CC"; }));
    EXPECT_EQ(page->fields[0]->nameLabel.getText(), "Control");
}

// Typed numbers through the peer: clamped, non-digits refused, empty the minimum.
TEST_F(MidiPage, TypedValuesAreClampedOrRefused)
{
    show();
    auto& on = *page->fields[2];
    auto& channel = *page->fields[1];
    consolePad(4).setProperty(padTriggerOn, 100, nullptr);
    ASSERT_TRUE(until([&] { return on.valueLabel.getText() == "100"; }));
    struct Case
    {
        PadsMidiPage::MidiValueComp* field;
        const char* typed;
        const juce::Identifier* id;
        int stored;
        const char* shown;
    };
    const Case cases[] = {
        { &on, "200", &padTriggerOn, 127, "127" },
        { &on, "abc", &padTriggerOn, 127, "127" },
        { &on, "5", &padTriggerOn, 5, "5" },
        { &on, "99999999999999", &padTriggerOn, 127, "127" },
        { &channel, "", &padTriggerChannel, 1, "1" },
        { &channel, "16", &padTriggerChannel, 16, "16" },
        { &channel, "-3", &padTriggerChannel, 16, "16" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        type(*c.field, c.typed);
        ASSERT_TRUE(until([&] { return stored(*c.id) == c.stored; }));
        EXPECT_EQ(c.field->valueLabel.getText(), c.shown);
    }
}

// Drags of 40 px up and down step by 10; 4 px does nothing; the wheel steps
// by one within the range.
TEST_F(MidiPage, DragsAndTheWheelStepTheValue)
{
    show();
    auto& control = *page->fields[0];
    drag(control, -40);
    ASSERT_TRUE(until([&] { return stored(padTriggerControl) == 14; }));
    drag(control, 40);
    ASSERT_TRUE(until([&] { return stored(padTriggerControl) == 4; }));
    console->clearReceivedMessages();
    drag(control, -4);
    pumpFor(100);
    EXPECT_EQ(page->values[0].get(), 4);
    EXPECT_TRUE(console->receivedMessages().empty());

    auto* peer = window.getPeer();
    const auto wheel = [&](PadsMidiPage::MidiValueComp& f, float dy) {
        juce::MouseWheelDetails w { 0.0f, dy, false, false, false };
        const auto at = window.grabPoint(f.valueLabel, { 40, 20 }).toFloat();
        testing_support::sendMouse(*peer, at, 0);
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(), w);
        pumpFor(20);
    };
    wheel(control, 0.5f);
    ASSERT_TRUE(until([&] { return stored(padTriggerControl) == 5; }));
    wheel(control, -0.5f);
    ASSERT_TRUE(until([&] { return stored(padTriggerControl) == 4; }));
    // Over the field's frame, beside its labels: one step too.
    juce::MouseWheelDetails up { 0.0f, 0.5f, false, false, false };
    const auto frame = window.grabPoint(control, { 2, 32 }).toFloat();
    testing_support::sendMouse(*peer, frame, 0);
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, frame, juce::Time::currentTimeMillis(), up);
    ASSERT_TRUE(until([&] { return stored(padTriggerControl) == 5; }));
    EXPECT_EQ(page->values[0].get(), 5) << "one step a wheel event";
    auto& on = *page->fields[2];
    wheel(on, 0.5f);
    pumpFor(50);
    EXPECT_EQ(page->values[2].get(), 127) << "at the maximum already";
}

// Channel 0 from the console shows 1 and writes nothing back.
TEST_F(MidiPage, AnOutOfRangeConsoleValueIsShownClampedNotWritten)
{
    settle();
    console->clearReceivedMessages();
    consolePad(4).setProperty(padTriggerChannel, 0, nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(4)->padTriggerChannel.Get() == 0; }));
    EXPECT_EQ(page->fields[1]->valueLabel.getText(), "1");
    EXPECT_EQ(page->values[1].get(), 0) << "the page's copy unclamped";
    pumpFor(100);
    EXPECT_EQ(stored(padTriggerChannel), 0);
    const auto sent = console->receivedMessages();
    EXPECT_TRUE(sent.empty()) << sent.size() << " first "
                              << (sent.empty()
                                      ? std::string()
                                      : juce::String::toHexString(sent[0].data(), int(sent[0].size())).toStdString());
}

// Default: Send, Type and the fields disabled, in colour 70, unoutlined.
TEST_F(MidiPage, TheDefaultAssignmentDisablesTheCustomControls)
{
    show();
    click(*page->defaultButton);
    ASSERT_TRUE(until([&] { return !bool(consolePad(4)[padTriggerCustom]); }));
    ASSERT_TRUE(until([&] { return !page->sendButton->isEnabled(); }));
    EXPECT_TRUE(page->defaultButton->isSelected());
    std::vector<juce::Component*> controls { page->sendButton.get(), page->typeButton.get() };
    for (auto& f : page->fields)
        controls.push_back(f.get());
    for (auto* c : controls)
        EXPECT_FALSE(c->isEnabled());
    for (auto* l : { &page->sendButton->nameLabel, &page->typeButton->valueLabel, &page->fields[3]->nameLabel })
        EXPECT_EQ(l->findColour(juce::Label::textColourId).getARGB(), 0xFF5F5F5Fu);
    const auto shot = drawing::snapshot(*page);
    testing_support::keepScreenshot(shot, "midi-page-default.png");
    EXPECT_EQ(shot.getPixelAt(384 + 2, 209 + 20).getAlpha(), 0) << "no outline";
    EXPECT_EQ(shot.getPixelAt(136 + 2, 119 + 30).getAlpha(), 0) << "no outline";
    settle();
    const int sendBefore = stored(padTriggerSend);
    const int hostSend = int(pads->GetPad(4)->padTriggerSend.Get());
    console->clearReceivedMessages();
    click(*page->sendButton);
    drag(*page->fields[0], -40);
    pumpFor(100);
    EXPECT_TRUE(console->receivedMessages().empty())
        << console->receivedMessages().size() << " send " << stored(padTriggerSend) << " before " << sendBefore
        << " host " << hostSend << " control " << stored(padTriggerControl);
}

// Unknown send and type values from the console: texts kept, clicks write nothing.
TEST_F(MidiPage, UnknownSendAndTypeValuesAreLeftAlone)
{
    show();
    consolePad(4).setProperty(padTriggerSend, 5, nullptr).setProperty(padTriggerType, 3, nullptr);
    ASSERT_TRUE(until([&] { return int(pads->GetPad(4)->padTriggerType.Get()) == 3; }));
    EXPECT_EQ(page->sendButton->valueLabel.getText(), "Press");
    EXPECT_EQ(page->typeButton->valueLabel.getText(), "CC");
    console->clearReceivedMessages();
    click(*page->sendButton);
    click(*page->typeButton);
    pumpFor(100);
    EXPECT_TRUE(console->receivedMessages().empty());
    EXPECT_EQ(stored(padTriggerSend), 5);
}

// No pad selected: every click is ignored.
TEST_F(MidiPage, WithoutAPadClicksAreIgnored)
{
    selectedPad.set(-1);
    // What the set-up sent may still be on its way: let it arrive first.
    settle();
    console->clearReceivedMessages();
    for (juce::Button* b :
         { static_cast<juce::Button*>(page->latchingButton.get()),
           static_cast<juce::Button*>(page->defaultButton.get()), static_cast<juce::Button*>(page->sendButton.get()),
           static_cast<juce::Button*>(page->typeButton.get()) })
        page->buttonClicked(b);
    page->values[0].set(99);
    pumpFor(100);
    EXPECT_TRUE(console->receivedMessages().empty());
}

namespace {

// The quick-dial page on pad 12, its menus answered by the test.
class QuickDialPage : public PadEditor
{
protected:
    void SetUp() override
    {
        PadEditor::SetUp();
        if (HasFatalFailure())
            return;
        selectedPad.set(12);
        page = std::make_unique<PadsSipPage>(*pads, selectedPad, session->GetSyncClient());
        page->showMenu = [this](juce::PopupMenu menu, std::function<void(int)> answer) {
            shownMenu = std::move(menu);
            menuAnswer = std::move(answer);
        };
        page->setBounds(0, 0, 616, 516);
        ASSERT_TRUE(until([&] { return page->items.size() == 8 && page->items[5]->entry != nullptr; }));
    }
    void TearDown() override
    {
        window.removeAllChildren();
        page.reset();
        PadEditor::TearDown();
    }
    void show()
    {
        ASSERT_TRUE(window.showOnDisplay());
        window.addAndMakeVisible(*page);
        pumpFor(50);
    }
    void click(juce::Component& c) { window.click(window.grabPoint(c, c.getLocalBounds().getCentre())); }
    juce::ValueTree consoleEntry(int n)
    {
        for (const auto& c : console->tree().getChildWithName(SIPPHONEBOOKARRAY))
            if (int(c.getProperty(phoneBookIdx, -1)) == n)
                return c;
        return {};
    }

    std::unique_ptr<PadsSipPage> page;
    juce::PopupMenu shownMenu;
    std::function<void(int)> menuAnswer;
};

} // namespace

// Entries 0, 1 and 5 as name over address, the other five unavailable, 8 not listed.
TEST_F(QuickDialPage, RowsShowTheFirstEightEntries)
{
    ASSERT_EQ(page->items.size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const auto& row = *page->items[i];
        const bool listed = i == 0 || i == 1 || i == 5;
        EXPECT_EQ(row.entry != nullptr, listed);
        EXPECT_EQ(row.text.getText(),
                  listed ? "Guest " + juce::String(i) + "\nsip:guest" + juce::String(i) + "@example.org"
                         : juce::String("Unavailable"));
        EXPECT_EQ(row.index(), listed ? i : -1);
        if (listed)
        {
            const int n = row.text.getNumAttributes();
            ASSERT_GE(n, 2);
            EXPECT_EQ(row.text.getAttribute(0).font, getAppFont(1, 14.0f)) << "the name in bold";
            EXPECT_EQ(row.text.getAttribute(n - 1).font, getAppFont(0, 14.0f)) << "the address regular";
        }
    }
    // Rebuilt rows start unlit; at the next selection notice a pad without
    // an entry (-1) lights the unavailable rows.
    for (auto* item : page->items)
        EXPECT_FALSE(item->isSelected.get());
    selectedPad.set(13);
    selectedPad.set(12);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(page->items[i]->isSelected.get(), page->items[i]->entry == nullptr) << i;
}

// Row 5 on pad 12 through the peer: its name and index at the console, the
// row lit; an unavailable row gives the default name and -1.
TEST_F(QuickDialPage, ChoosingARowGivesThePadItsEntry)
{
    show();
    click(*page->items[5]);
    ASSERT_TRUE(until([&] { return int(consolePad(12)[padSIPPhoneBookEntry]) == 5; }));
    EXPECT_EQ(consolePad(12)[padName].toString(), "Guest 5");
    ASSERT_TRUE(until([&] { return page->items[5]->isSelected.get(); }));
    EXPECT_EQ(page->items[5]->fillColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(page->items[5]->textColour.getARGB(), GetUIColour(65).getARGB());
    EXPECT_EQ(page->items[0]->fillColour.getARGB(), 0xFF424242u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(page->items[i]->isSelected.get(), i == 5) << i;
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        const auto c = page->items[5]->getBounds().getCentre();
        return shot.isValid() && near(shot.getPixelAt(c.x + 40, c.y), 0xFFFFFFFF, 2);
    })) << "the selected item's white";
    window.save(shot, "quick-dial.png");

    click(*page->items[3]);
    ASSERT_TRUE(until([&] { return int(consolePad(12)[padSIPPhoneBookEntry]) == -1; }));
    EXPECT_EQ(consolePad(12)[padName].toString(), "Parlo QuickDial");
}

// The call-slot menu: the pad's slot ticked, an answer written, a dismissal not.
TEST_F(QuickDialPage, TheCallSlotMenuTicksAndWritesTheSlot)
{
    EXPECT_EQ(page->callSlotButton->text, "Parlo 2");
    page->buttonClicked(page->callSlotButton.get());
    ASSERT_TRUE(menuAnswer != nullptr);
    std::vector<std::pair<juce::String, bool>> entries;
    for (juce::PopupMenu::MenuItemIterator it(shownMenu); it.next();)
        entries.emplace_back(it.getItem().text, it.getItem().isTicked);
    EXPECT_EQ(entries, (std::vector<std::pair<juce::String, bool>> {
                           { "Parlo 1", false }, { "Parlo 2", true }, { "Parlo 3", false } }));
    std::exchange(menuAnswer, nullptr)(3);
    ASSERT_TRUE(until([&] { return int(consolePad(12)[padSIPCallSlot]) == 2; }));
    ASSERT_TRUE(until([&] { return page->callSlotButton->text == "Parlo 3"; }));

    page->buttonClicked(page->callSlotButton.get());
    console->clearReceivedMessages();
    std::exchange(menuAnswer, nullptr)(0);
    pumpFor(100);
    EXPECT_TRUE(console->receivedMessages().empty()) << "a dismissal writes nothing";

    // A late answer after the page went does nothing.
    page->buttonClicked(page->callSlotButton.get());
    auto late = std::exchange(menuAnswer, nullptr);
    page.reset();
    late(1);
    pumpFor(100);
    EXPECT_TRUE(console->receivedMessages().empty());
}

TEST_F(QuickDialPage, AnUnknownSlotShowsNoText)
{
    consolePad(12).setProperty(padSIPCallSlot, 7, nullptr);
    ASSERT_TRUE(until([&] { return page->callSlotButton->text.isEmpty(); }));
    page->buttonClicked(page->callSlotButton.get());
    for (juce::PopupMenu::MenuItemIterator it(shownMenu); it.next();)
        EXPECT_FALSE(it.getItem().isTicked) << it.getItem().text;
}

// -1 keeps the binding; a phone-book change rebuilds the rows unlit.
TEST_F(QuickDialPage, SelectionAndPhoneBookChanges)
{
    consolePad(12).setProperty(padSIPPhoneBookEntry, 1, nullptr);
    ASSERT_TRUE(until([&] { return page->items[1]->isSelected.get(); }));
    selectedPad.set(-1);
    EXPECT_TRUE(page->items[1]->isSelected.get());
    EXPECT_EQ(page->callSlotButton->text, "Parlo 2");
    consoleEntry(8).setProperty(phoneBookIdx, 6, nullptr);
    ASSERT_TRUE(until([&] { return page->items[6]->entry != nullptr; }));
    for (auto* item : page->items)
        EXPECT_FALSE(item->isSelected.get());
    // No pad bound: a row click only clears the others.
    PadsSipPage unbound(*pads, selectedPad, session->GetSyncClient());
    ASSERT_TRUE(until([&] { return unbound.items.size() == 8 && unbound.items[6]->entry != nullptr; }));
    settle();
    console->clearReceivedMessages();
    unbound.buttonClicked(unbound.items[0]);
    unbound.buttonClicked(unbound.callSlotButton.get());
    pumpFor(100);
    EXPECT_TRUE(console->receivedMessages().empty());
}

TEST_F(QuickDialPage, TheLayoutAt600Wide)
{
    page->setBounds(0, 0, 600, 516);
    EXPECT_EQ(page->modeBox, juce::Rectangle<int>(60, 115, 480, 50));
    EXPECT_EQ(page->itemArea, juce::Rectangle<int>(0, 215, 600, 200));
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const int cellX = 15 + 142 * (i % 4);
        const int y = i < 4 ? 215 + 5 : 215 + 100 + 5;
        EXPECT_EQ(page->items[i]->getBounds(), juce::Rectangle<int>(cellX + (142 - 127) / 2, y, 127, 90));
    }
    EXPECT_EQ(page->callSlotButton->getBounds(), juce::Rectangle<int>(150, 465, 300, 50));
}

// Names and addresses with controls or of 300 characters: one fitted plain
// line each; the records stay as they were.
TEST_F(QuickDialPage, DeviceTextsShowAsOneFittedLine)
{
    const auto longName = juce::String::repeatedString("W", 300);
    consoleEntry(0)
        .setProperty(entryName, "Bad\nname\x07", nullptr)
        .setProperty(phoneBookCallAddress, longName, nullptr);
    // The two properties reach the program one after the other.
    ASSERT_TRUE(until([&] {
        const auto text = page->items[0]->text.getText();
        return text.startsWith("Bad") && text.contains("WWW");
    }));
    const auto lines = juce::StringArray::fromLines(page->items[0]->text.getText());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
              juce::String("Bad") + juce::String::charToString(0xFFFD) + "name" + juce::String::charToString(0xFFFD));
    EXPECT_LT(lines[1].length(), 300);
    EXPECT_TRUE(lines[1].endsWithChar(0x2026));
    EXPECT_LE(getAppFont(0, 14.0f).getStringWidthFloat(lines[1]), float(page->items[0]->getWidth()));
    EXPECT_EQ(consoleEntry(0)[phoneBookCallAddress].toString(), longName);
}

namespace {

// The whole pad editor of the flagship console over the same console and
// volume, built as the device page builds it, without the bank view.
class EditorPage : public SoundPage
{
protected:
    void SetUp() override
    {
        SoundPage::SetUp();
        if (HasFatalFailure())
            return;
        console->tree().getChildWithName(SYSTEM).setProperty(presenterMode, false, nullptr);
        console->tree().getOrCreateChildWithName(GUI, nullptr).setProperty(selectedBank, 0, nullptr);
        system = std::make_unique<MxSyncTypes::MiscSystem>(session->GetSyncClient());
        bank = std::make_unique<SyncProperty<int>>(session->GetSyncClient(), std::vector<juce::Identifier> { GUI },
                                                   selectedBank, 0);
        ASSERT_TRUE(until([&] { return bank->Get() == 0 && !system->presenterMode.Get(); }));
        links.emplace_back(assigner->jobEnded.connect([this](PadAssigner::State st) { ended.push_back(st); }));
    }
    void TearDown() override
    {
        editor.reset();
        bank.reset();
        system.reset();
        SoundPage::TearDown();
    }
    template <typename T = CustomizePadsPageMXS>
    T& make(UID device)
    {
        currentDevice.set(device);
        auto page = std::make_unique<T>(*pads, selectedPad, formats, *session, currentDevice, *table, *assigner, effect,
                                        session->GetSyncClient(), noDialogOpen, *system, hideSignal, *bank, 8,
                                        std::is_base_of_v<CustomizePadsPageStreaming, T>);
        auto& ref = *page;
        editor = std::move(page);
        editor->setBounds(0, 0, 900, 600);
        return ref;
    }
    CustomizePadsPage& make() { return make<>(uid); }
    std::vector<bool> pagesShown() const
    {
        return { editor->soundPage->isVisible(), editor->midiPage->isVisible(), editor->quickDialPage->isVisible() };
    }
    bool dialogShown(MxDialogPopup& d) const { return d.isVisible(); }
    void press(MxDialogPopup& d, int button)
    {
        auto& c = d.getContent();
        (button == 1 ? c.button1 : c.button2)->triggerClick();
        pumpFor(20);
    }
    [[nodiscard]] bool waitIdle()
    {
        return until([&] {
            const auto st = assigner->GetState();
            return st == PadAssigner::idle || st == PadAssigner::failed || st == PadAssigner::finished
                   || st == PadAssigner::cancelled;
        });
    }

    Property_Base<EffectType> effect { EffectType(0) };
    Property_Base<bool> noDialogOpen { true };
    sigslot::signal<bool> hideSignal;
    std::unique_ptr<MxSyncTypes::MiscSystem> system;
    std::unique_ptr<SyncProperty<int>> bank;
    std::unique_ptr<CustomizePadsPage> editor;
    std::vector<PadAssigner::State> ended;
};

} // namespace

// Built in transfer mode: no veil, the voice-effect editor closed; the
// console leaving transfer mode veils the page, clears the selection and
// hides the pages and tabs from screen readers.
TEST_F(EditorPage, TheVeilFollowsTheTransferMode)
{
    selectedPad.set(1);
    auto& e = make();
    EXPECT_FALSE(e.modeOverlay.isVisible());
    EXPECT_EQ(effect.get(), noEffectEdited);
    EXPECT_EQ(selectedPad.get(), 1);
    EXPECT_EQ(pagesShown(), (std::vector<bool> { true, false, false }));

    effect.set(EffectType(1));
    console->tree().getChildWithName(SYSTEM).setProperty(transferModeType, 0, nullptr);
    ASSERT_TRUE(until([&] { return e.modeOverlay.isVisible(); }));
    EXPECT_EQ(selectedPad.get(), -1);
    EXPECT_EQ(effect.get(), noEffectEdited);
    EXPECT_EQ(pagesShown(), (std::vector<bool> { false, false, false }));
    EXPECT_FALSE(e.soundPage->isAccessible());
    for (auto& t : e.typeTabs)
        EXPECT_FALSE(t->isAccessible());

    // Built outside transfer mode: veiled at once.
    selectedPad.set(1);
    auto& veiled = make();
    EXPECT_TRUE(veiled.modeOverlay.isVisible());
    EXPECT_EQ(selectedPad.get(), -1);
}

// At 900 x 600: tabs along the strip, the last taking the rest, pages below,
// the notice 169 px into the content; the page and the panel's colours.
TEST_F(EditorPage, LaysTheStripPagesAndNoticeOut)
{
    auto& e = make();
    EXPECT_EQ(e.tabStripArea, juce::Rectangle<int>(0, 0, 616, 84));
    EXPECT_EQ(e.contentArea, juce::Rectangle<int>(0, 84, 616, 516));
    EXPECT_EQ(e.soundPage->getBounds(), e.contentArea);
    EXPECT_EQ(e.midiPage->getBounds(), e.contentArea);
    EXPECT_EQ(e.presentationNotice->getBounds(), juce::Rectangle<int>(0, 253, 616, 50));
    EXPECT_EQ(e.dialog->getBounds(), juce::Rectangle<int>(0, 0, 900, 600));
    const int count = e.quickDialSupported ? 5 : 4;
    int x = 0;
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(e.typeTabs[size_t(i)]->isVisible(), i < count);
        if (i >= count)
            continue;
        const int w = i == count - 1 ? 616 - x : 616 / count;
        EXPECT_EQ(e.typeTabs[size_t(i)]->getBounds(), juce::Rectangle<int>(x, 0, w, 84));
        x += w;
    }
    e.bankView = std::make_unique<PadBankPanelMXS>(*pads, selectedPad, e.dialog->shown, *bank, *session, currentDevice,
                                                   formats, e.soundDropped, e.editorFlag, e.editorValue, *system,
                                                   e.modeOverlay.shown, 64, 8, 8);
    e.addAndMakeVisible(*e.bankView);
    e.resized();
    EXPECT_EQ(e.bankView->getBounds(), juce::Rectangle<int>(616, 0, 284, 600));
    EXPECT_EQ(e.getIndexOfChildComponent(&e.modeOverlay), e.getNumChildComponents() - 1)
        << "the veil stays above the bank view";
    e.bankView->setVisible(false);
    const auto image = drawing::snapshot(e);
    EXPECT_TRUE(near(image.getPixelAt(300, 30), 0xFF212121, 2) || e.typeTabs[2]->isVisible());
    EXPECT_TRUE(near(image.getPixelAt(700, 1), 0xFF212121, 2));
    EXPECT_TRUE(near(image.getPixelAt(700, 598), 0xFF3A3A3A, 2));
    testing_support::keepScreenshot(image, "pad-editor-page.png");
    e.modeOverlay.shown(true);
    const auto veiled = drawing::snapshot(e);
    testing_support::keepScreenshot(veiled, "pad-editor-veiled.png");
    EXPECT_TRUE(near(veiled.getPixelAt(700, 1), 0xFF101010, 2)) << "the veil over the bank column too";
    e.bankView.reset();
}

// The tab table: a sound pad without a file changes at once, one with a
// file or another type asks first, the current type and no record do
// nothing; the dialog's first button makes the change, Cancel nothing.
TEST_F(EditorPage, TabClicksAskBeforeOverwriting)
{
    auto& e = make();
    CreateDefaultSoundPad(*pads, 7);
    struct Case
    {
        int pad, tab;
        bool asks;
        int typeAfter;
    };
    const Case cases[] = {
        { 1, 1, false, 1 }, { 1, 4, true, 1 }, { 7, 4, false, 4 },
        { 3, 3, false, 3 }, { 3, 2, true, 3 }, { 40, 2, false, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pad * 10 + c.tab);
        selectedPad.set(c.pad);
        e.buttonClicked(e.typeTabs[size_t(c.tab - 1)].get());
        EXPECT_EQ(dialogShown(*e.overwriteDialog), c.asks);
        const auto p = pads->GetPad(c.pad);
        EXPECT_EQ(p != nullptr ? int(p->padType.Get()) : -1, c.typeAfter);
        if (c.asks)
            press(*e.overwriteDialog, 2);
        EXPECT_FALSE(dialogShown(*e.overwriteDialog));
        EXPECT_EQ(p != nullptr ? int(p->padType.Get()) : -1, c.typeAfter) << "Cancel changes nothing";
    }
    selectedPad.set(1);
    e.buttonClicked(e.typeTabs[3].get());
    EXPECT_FALSE(noDialogOpen.get());
    press(*e.overwriteDialog, 1);
    EXPECT_TRUE(noDialogOpen.get());
    // The type and the name can reach the console in separate writes.
    ASSERT_TRUE(until([&] { return int(consolePad(1)[padType]) == 4; }));
    EXPECT_TRUE(until([&] { return consolePad(1)[padName].toString() == "Trigger2"; }))
        << consolePad(1)[padName].toString();
    EXPECT_EQ(consolePad(1)[padFilePath].toString(), "");
    EXPECT_FALSE(soundOfPad1.exists()) << "the sound went with the old pad";
    EXPECT_EQ(selectedPad.get(), 1);
}

// A type change names the pad after its type and number; leaving the effect
// type resets the pad's voice effects; the effect type comes latching.
TEST_F(EditorPage, RetypedPadsTakeTheirTypesName)
{
    auto& e = make();
    auto fx = [&] {
        for (const auto& c : console->tree().getChildWithName(PADEFFECTS))
            if (int(c.getProperty("effectsIdx", -1)) == 2)
                return c;
        return juce::ValueTree();
    };
    ASSERT_TRUE(fx().isValid());
    fx().setProperty("reverbMix", 0.9f, nullptr).setProperty("pitchShiftSemitones", 1.0f, nullptr);
    ASSERT_TRUE(until([&] { return float(fx()["reverbMix"]) > 0.8f; }));
    pumpFor(50);
    const std::pair<int, const char*> steps[] = {
        { 1, "Sound3" }, { 3, "Mixer3" }, { 4, "Trigger3" }, { 2, "Effect3" }, { 5, "Guest 0" }
    };
    bool first = true;
    for (const auto& [type, name] : steps)
    {
        SCOPED_TRACE(type);
        selectedPad.set(2);
        e.ChangePadType(type);
        ASSERT_TRUE(until([&, type = type, name = name] {
            return int(consolePad(2)[padType]) == type && consolePad(2)[padName].toString() == name;
        }));
        EXPECT_EQ(selectedPad.get(), 2);
        if (first)
        {
            ASSERT_TRUE(until([&] { return std::abs(float(fx()["reverbMix"]) - 0.5f) < 1e-4f; }));
            EXPECT_NEAR(float(fx()["pitchShiftSemitones"]), 7.0f, 1e-4f);
            first = false;
        }
        if (type == 2)
        {
            EXPECT_EQ(int(consolePad(2)[padEffectTriggerMode]), 1);
            EXPECT_EQ(int(consolePad(2)[padEffectInput]), 0);
        }
    }
}

// A quick-dial pad takes the name of the phone-book entry it names (a
// fresh record names entry 0); without that entry, the type's name.
TEST_F(EditorPage, AQuickDialPadTakesItsEntrysName)
{
    auto& e = make();
    selectedPad.set(5);
    e.ChangePadType(5);
    ASSERT_TRUE(until([&] { return consolePad(5)[padName].toString() == "Guest 0"; }));
    auto book = console->tree().getChildWithName(SIPPHONEBOOKARRAY);
    book.removeChild(book.getChildWithProperty(phoneBookIdx, 0), nullptr);
    ASSERT_TRUE(until([&] { return e.quickDialPage->items.size() > 0 && book.getNumChildren() == 3; }));
    pumpFor(50);
    e.ChangePadType(5);
    ASSERT_TRUE(until([&] { return consolePad(5)[padName].toString() == "Parlo6"; }));
    EXPECT_EQ(int(consolePad(5)[padType]), 5);
}

// A first click on an empty tile makes it a sound pad "Sound n"; a click on
// a pad with a record keeps it.
TEST_F(EditorPage, ATileClickMakesAnEmptyPadASoundPad)
{
    auto& e = make();
    e.OnPadTileClicked(6);
    EXPECT_EQ(selectedPad.get(), 6);
    ASSERT_TRUE(until([&] { return consolePad(6)[padName].toString() == "Sound 7"; }));
    EXPECT_EQ(int(consolePad(6)[padType]), 1);
    EXPECT_EQ(pagesShown(), (std::vector<bool> { true, false, false }));
    EXPECT_TRUE(e.typeTabs[0]->isSelected());
    e.OnPadTileClicked(4);
    pumpFor(50);
    EXPECT_EQ(int(consolePad(4)[padType]), 4);
    EXPECT_EQ(pagesShown(), (std::vector<bool> { false, true, false }));
}

// Selecting an effect pad switches it on at the console; a pad of another
// type after it switches it off again.
TEST_F(EditorPage, SelectingAnEffectPadSwitchesItOn)
{
    make();
    selectedPad.set(2);
    ASSERT_TRUE(until([&] { return bool(consolePad(2)[padActive]); }));
    selectedPad.set(1);
    ASSERT_TRUE(until([&] { return !bool(consolePad(2)[padActive]); }));
}

// A drop on a pad with a sound asks "Replace FLEX Pad?" in the two-button
// text form; Cancel keeps the pad selected as it was; Replace clears it,
// assigns pad of the drop and selects it again at the end.
TEST_F(EditorPage, ADropOverASoundAsksToReplace)
{
    auto& e = make();
    EXPECT_EQ(e.replaceDialog->getLayout(), TextOnly);
    EXPECT_EQ(e.replaceDialog->getContent().numButtons, 2);
    e.soundDropped(std::make_pair(1, wav.getFullPathName()));
    EXPECT_TRUE(dialogShown(*e.replaceDialog));
    EXPECT_EQ(e.replaceDialog->getContent().text, "Replace FLEX Pad?");
    EXPECT_TRUE(started.empty());
    press(*e.replaceDialog, 2);
    EXPECT_EQ(selectedPad.get(), 1);
    EXPECT_TRUE(soundOfPad1.existsAsFile());
    EXPECT_EQ(consolePad(1)[padName].toString(), "Pad_1");

    e.soundDropped(std::make_pair(1, wav.getFullPathName()));
    selectedPad.set(4); // moved before the answer: the drop's pad counts
    press(*e.replaceDialog, 1);
    EXPECT_EQ(selectedPad.get(), -1) << "no selection until the end";
    EXPECT_EQ(started, std::vector<PadAssigner::State> { PadAssigner::assigning });
    ASSERT_TRUE(until([&] { return assigner->GetState() == PadAssigner::awaitingRemount; }));
    console->tree().getChildWithName(SYSTEM).setProperty(remountPadStorage, false, nullptr);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(until([&] { return selectedPad.get() == 1; }));
    EXPECT_EQ(e.editorValue.get(), -1);
    EXPECT_EQ(int(consolePad(1)[padType]), 1);
}

// A drop on an empty pad makes it "Sound n" and assigns at once.
TEST_F(EditorPage, ADropOnAnEmptyPadAssignsAtOnce)
{
    auto& e = make();
    e.soundDropped(std::make_pair(6, wav.getFullPathName()));
    EXPECT_FALSE(dialogShown(*e.replaceDialog));
    EXPECT_EQ(selectedPad.get(), 6);
    EXPECT_EQ(started, std::vector<PadAssigner::State> { PadAssigner::assigning });
    ASSERT_TRUE(until([&] { return consolePad(6)[padName].toString() == "Sound 7"; }));
    ASSERT_TRUE(until([&] { return assigner->GetState() == PadAssigner::awaitingRemount; }));
    console->tree().getChildWithName(SYSTEM).setProperty(remountPadStorage, false, nullptr);
    ASSERT_TRUE(until([&] { return !ended.empty(); }));
    EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::finished });
    // The path's write can still be on its way to the console.
    EXPECT_TRUE(until([&] { return consolePad(6)[padFilePath].toString() == "/Application/emmc-data/pads/7/sound.wav"; }))
        << consolePad(6)[padFilePath].toString();
    EXPECT_EQ(selectedPad.get(), 6);
    // Pads outside the console's range start nothing.
    for (const int bad : { -1, 64, 99 })
        e.soundDropped(std::make_pair(bad, wav.getFullPathName()));
    EXPECT_EQ(started.size(), 1u);
}

// A refused file (not audio) leaves a pad that had a sound as it was, its
// file and record kept; a pad made for the drop goes again.
TEST_F(EditorPage, ARefusedFileLeavesTheExistingPad)
{
    auto& e = make();
    const auto bogus = juce::File(files.path()).getChildFile("noise.wav");
    ASSERT_TRUE(bogus.replaceWithText("not a sound at all"));
    selectedPad.set(1);
    // The sound page's Choose File never asks; it assigns at once.
    e.editorValue.set(1);
    assigner->AssignFile(uid, 1, bogus.getFullPathName());
    ASSERT_TRUE(until([&] { return !ended.empty(); }));
    ASSERT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::failed });
    pumpFor(50);
    EXPECT_TRUE(soundOfPad1.existsAsFile());
    ASSERT_NE(pads->GetPad(1), nullptr);
    EXPECT_EQ(consolePad(1)[padName].toString(), "Pad_1");
    EXPECT_EQ(selectedPad.get(), 1);

    e.soundDropped(std::make_pair(6, bogus.getFullPathName()));
    ASSERT_TRUE(until([&] { return ended.size() == 2; }));
    EXPECT_EQ(ended[1], PadAssigner::failed);
    ASSERT_TRUE(until([&] { return pads->GetPad(6) == nullptr; }));
    EXPECT_EQ(selectedPad.get(), -1);
}

// The console removing the selected pad clears the selection.
TEST_F(EditorPage, TheConsoleRemovingTheSelectedPadClearsIt)
{
    make();
    selectedPad.set(3);
    auto node = consolePad(3);
    node.getParent().removeChild(node, nullptr);
    ASSERT_TRUE(until([&] { return selectedPad.get() == -1; }));
    EXPECT_EQ(pagesShown(), (std::vector<bool> { false, false, false }));
}

// The streaming console in presenter mode edits no pad: pages hidden, tabs
// disabled, the notice shown and read out as the page's description.
TEST_F(EditorPage, PresenterModeShowsTheNotice)
{
    auto& e = make<CustomizePadsPageTidel>(uid);
    EXPECT_FALSE(e.quickDialPage->isVisible());
    system->presenterMode.AddListener(&e);
    selectedPad.set(1);
    EXPECT_TRUE(e.soundPage->isVisible());
    console->tree().getChildWithName(SYSTEM).setProperty(presenterMode, true, nullptr);
    ASSERT_TRUE(until([&] { return e.presentationNotice->isVisible(); }));
    EXPECT_EQ(selectedPad.get(), -1);
    selectedPad.set(1);
    EXPECT_FALSE(e.soundPage->isVisible());
    for (auto& t : e.typeTabs)
        EXPECT_FALSE(t->isEnabled());
    EXPECT_EQ(e.getDescription(), "Presentation Mode is enabled.\nDisable for regular FLEX Pad functionality.");
    console->tree().getChildWithName(SYSTEM).setProperty(presenterMode, false, nullptr);
    ASSERT_TRUE(until([&] { return !e.presentationNotice->isVisible(); }));
    selectedPad.set(1);
    EXPECT_TRUE(e.soundPage->isVisible());
    EXPECT_EQ(e.getDescription(), "");
    system->presenterMode.RemoveListener(&e);
}

// A flagship console the HID table does not know: four tabs, no quick dial.
TEST_F(EditorPage, AnUnknownConsoleHasNoQuickDial)
{
    auto& e = make(UID(BaseSessionInfo::MixaraStudio, 0x7777));
    EXPECT_FALSE(e.quickDialSupported);
    EXPECT_FALSE(e.typeTabs[4]->isVisible());
    EXPECT_EQ(e.typeTabs[3]->getBounds(), juce::Rectangle<int>(462, 0, 154, 84));
}

// The editor gone while its file chooser is open: the late answer starts
// nothing.
TEST_F(EditorPage, ALateChooserAnswerAfterTheEditorWentDoesNothing)
{
    selectedPad.set(1);
    auto& e = make();
    e.soundPage->chooseFileButton->triggerClick();
    ASSERT_TRUE(until([&] { return chooser.pending != nullptr; }));
    EXPECT_FALSE(e.editorFlag.get()) << "no drops while the chooser is open";
    editor.reset();
    chooser.answer(wav);
    pumpFor(50);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(soundOfPad1.existsAsFile());
}
