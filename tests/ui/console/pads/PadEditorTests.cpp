// The pad editor's widgets in a window on the virtual display, on pad
// records over a simulated console: the type tabs and the transfer-mode
// overlay, drawn and clicked through the peer.
#include "tests/session/PadConsoleFixture.h"

#include "session/PadAssigner.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/pads/PadTypeTab.h"
#include "ui/console/pads/PadsModeOverlay.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using Pad = MxSyncTypes::Pad;
using drawing::near;
using testing_support::pumpFor;

// Pads 0 to 5 of types 0 to 5, pad 13 a sound pad; not in transfer mode.
juce::ValueTree padEditorTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(7);
    auto pads = t.getChildWithName(SOUNDPADS);
    pads.removeAllChildren(nullptr);
    for (const int i : { 0, 1, 2, 3, 4, 5, 13 })
    {
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, i, nullptr)
            .setProperty(padType, i == 13 ? 1 : i, nullptr)
            .setProperty(padName, "Pad_" + juce::String(i), nullptr);
        pads.appendChild(pad, nullptr);
    }
    t.getChildWithName(SYSTEM).setProperty(transferModeType, 0, nullptr);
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
        ASSERT_TRUE(until([&] { return pads->size() == 7; }));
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
    testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && near(shot.getPixelAt(1, 83), 0xFF484848, 2);
    });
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
        const auto whiteIn = [&](int y0, int y1) {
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
