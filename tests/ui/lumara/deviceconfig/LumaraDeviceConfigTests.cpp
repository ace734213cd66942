// The device configuration tab, its display page and the system page's
// Bluetooth page on a fake video console: the modes' pages and sub-mode
// columns, the column by the record's model, the sub-mode clicks and
// dimming, the tab's drawing at its sizes; the display page's slider sampled
// on the session clock and what the fake decodes of it; the Bluetooth
// status from the console's reports, discover following the page and the
// selected console, Disconnect. Presses and drags through the window's peer.
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/deviceconfig/LumaraDisplayPanel.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/AppFont.h"
#include "ui/lumara/audio/LumaraOutputsPanel.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/network/LumaraNetworkPanel.h"
#include "ui/lumara/system/LumaraBluetoothPanel.h"
#include "ui/lumara/system/LumaraSystemPanel.h"
#include "ui/lumara/video/LumaraVideoPanel.h"

#include <gtest/gtest.h>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Tab = LumaraDeviceConfig;
using R = juce::Rectangle<int>;
// With the mode row 89 high and the column 249 wide, a page in a tab of this size measures 951 by
// 631. The expected places and probes below rest on that.
constexpr int tabWidth = 1200, tabHeight = 720;

// Fixture for the whole tab and base of the display and Bluetooth fixtures. The mode is a property
// handed to the tab: a test can set it as the rest of the program would, or click a mode button
// and read it back.
class DeviceConfigTab : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        // A fatal failure in the rig's set-up does not stop this function by itself; without the
        // check the tab would be built on a rig that is not ready.
        if (HasFatalFailure())
            return;
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        tab = std::make_unique<Tab>(*session, target, uiMode, licences);
        tab->setBounds(0, 0, tabWidth, tabHeight);
        host.addAndMakeVisible(*tab);
    }
    void TearDown() override
    {
        // Destroyed before the host loses its look-and-feel and before the rig goes, as the tab
        // was built on the rig's session and target.
        tab.reset();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }

    // In the order of the mode buttons, which is not the order of the mode numbers: Display is
    // mode 6 but stands before Network, mode 5. The page column of the mode table counts in this
    // list.
    std::vector<juce::Component*> pages()
    {
        return { &tab->getVideoPanel(), &tab->getOutputsPanel(), &tab->getDisplayPanel(), &tab->getNetworkPanel(),
                 &tab->getSystemPanel() };
    }
    // The sub-mode buttons shown, in table order.
    std::vector<Tab::SubMode> shownSubModes()
    {
        std::vector<Tab::SubMode> shown;
        // The index is cast to the enum, so this relies on the sub-modes being numbered from 0
        // without gaps up to the count.
        for (int i = 0; i < Tab::subModeButtonCount; ++i)
            if (tab->getSubModeButton(Tab::SubMode(i)).isVisible())
                shown.push_back(Tab::SubMode(i));
        return shown;
    }
    // The host fills its window from the corner, so a point in host coordinates is used as the
    // peer's point without a further offset.
    juce::Point<float> inPeer(juce::Component& c, juce::Point<int> at) { return host.getLocalPoint(&c, at).toFloat(); }
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }

    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xFF000000, tabWidth, tabHeight };
    // Home has no page in this tab, so a fresh fixture shows only the mode row until a test
    // chooses a mode.
    Property_Base<LumaraUIMode> uiMode { LumaraUIModes::Home };
    Property_Base<unsigned char> licences { 0 };
    std::unique_ptr<Tab> tab;
};

using SM = Tab::SubMode;

TEST_F(DeviceConfigTab, EachModeShowsOnlyItsPageAndSubModesOthersOnlyTheModeRow)
{
    bind();
    // Modes 0 to 2 belong to other parts of the program and 99 to none. With page -1 no index
    // matches, so all five pages must be hidden and the column empty.
    const struct
    {
        int mode;
        int page; // index into pages(), -1 none
        std::vector<SM> buttons;
    } cases[] = {
        { 3, 0, { SM::outputs, SM::frameRate, SM::switching, SM::recording } },
        { 4, 1, { SM::headphones, SM::monitor, SM::multitrack, SM::hdmiOutput } },
        { 6, 2, { SM::brightness } },
        { 5, 3, { SM::connections, SM::ndiSender, SM::ndiReceiver, SM::ndiGeneral } },
        { 7, 4, { SM::dateTime, SM::storage, SM::bluetooth, SM::info } },
        { 0, -1, {} },
        { 1, -1, {} },
        { 2, -1, {} },
        { 99, -1, {} },
    };
    for (const auto& c : cases)
    {
        uiMode.set(LumaraUIMode(c.mode));
        const auto p = pages();
        for (int i = 0; i < int(p.size()); ++i)
            EXPECT_EQ(p[size_t(i)]->isVisible(), i == c.page) << "mode " << c.mode << " page " << i;
        EXPECT_EQ(shownSubModes(), c.buttons) << "mode " << c.mode;
        for (int i = 0; i < Tab::modeButtonCount; ++i)
            EXPECT_TRUE(tab->getModeButton(i).isVisible());
    }
    // The active flags have to follow the mode as visibility does: the page left is switched off
    // in the same change that switches the other on.
    uiMode.set(LumaraUIModes::Audio);
    EXPECT_TRUE(tab->getOutputsPanel().active.get());
    EXPECT_FALSE(tab->getSystemPanel().active.get());
    uiMode.set(LumaraUIModes::System);
    EXPECT_FALSE(tab->getOutputsPanel().active.get());
    EXPECT_TRUE(tab->getSystemPanel().active.get());
}

TEST_F(DeviceConfigTab, ModeButtonsShareTheWidthAndAPressNotTheReleaseSelects)
{
    // 1203 / 5 is 240 with 3 left over. The first four buttons take 240 each, up to x 960, and the
    // last gets 243, so no strip at the right edge stays uncovered.
    tab->setBounds(0, 0, 1203, tabHeight); // 5 does not divide it: System takes the rest
    const struct
    {
        const char* label;
        int mode;
        R bounds;
    } rows[] = {
        { "Video", 3, { 0, 0, 240, 89 } },     { "Audio", 4, { 240, 0, 240, 89 } },
        { "Display", 6, { 480, 0, 240, 89 } }, { "Network", 5, { 720, 0, 240, 89 } },
        { "System", 7, { 960, 0, 243, 89 } },
    };
    int changes = 0;
    // Counts the signals, since the value alone would not show a mode being set twice. The scoped
    // connection ends with the test, before the fixture's property does.
    sigslot::scoped_connection counting = uiMode.changed.connect([&](LumaraUIMode) { ++changes; });
    for (int i = 0; i < Tab::modeButtonCount; ++i)
    {
        auto& b = tab->getModeButton(i);
        EXPECT_EQ(b.getLabel(), rows[i].label);
        EXPECT_EQ(b.getBounds(), rows[i].bounds) << rows[i].label;
        auto& peer = *host.getPeer();
        const auto at = inPeer(b, { 20, 40 });
        testing_support::sendMouse(peer, at, 0);
        testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
        // Read between press and release, so a button that waits for the release fails here. The
        // count after the release shows that the release adds no second change.
        EXPECT_EQ(int(uiMode.get()), rows[i].mode) << "on the press of " << rows[i].label;
        testing_support::sendMouse(peer, at, 0);
        EXPECT_EQ(changes, i + 1);
        // Clicking the current mode again must not signal, or listeners would react to a change
        // that did not happen.
        host.click(host.getLocalPoint(&b, juce::Point<int>(20, 40))); // the current one: nothing
        EXPECT_EQ(changes, i + 1) << rows[i].label;
    }
    EXPECT_EQ(Tab::ModeButton(uiMode, LumaraUIMode(99)).getLabel(), "");
}

TEST_F(DeviceConfigTab, AudioColumnFollowsTheRecordsModelAtOnce)
{
    // Rows are 50 high with 16 between them, a step of 66: 149, 215, 281, 347. The first starts 60
    // below the mode row of 89.
    const R row1 { 0, 149, 249, 50 }, row2 { 0, 215, 249, 50 }, row3 { 0, 281, 249, 50 }, row4 { 0, 347, 249, 50 };
    uiMode.set(LumaraUIModes::Audio);
    // No console: the empty record's model 3 offers "Monitor".
    EXPECT_TRUE(tab->getSubModeButton(SM::monitor).isVisible());
    bind();
    // Models 1 and 2 have no "Monitor", and the rows under it move up by one. The unknown 99
    // counts as having it. The last row returns to model 1 so that the tab has no "Monitor" when
    // the console is let go of below.
    const struct
    {
        int model;
        bool monitor;
        R multitrack, hdmi;
    } cases[] = {
        { 0, true, row3, row4 }, { 1, false, row2, row3 }, { 2, false, row2, row3 },
        { 3, true, row3, row4 }, { 99, true, row3, row4 }, { 1, false, row2, row3 },
    };
    for (const auto& c : cases)
    {
        // Set while bound and with the Audio mode on show: the column has to rearrange without a
        // new selection or a change of mode.
        record->lumaraModel.set(LumaraBoardConfig::Model(c.model));
        EXPECT_EQ(tab->getSubModeButton(SM::monitor).isVisible(), c.monitor) << "model " << c.model;
        EXPECT_EQ(tab->getSubModeButton(SM::headphones).getBounds(), row1) << "model " << c.model;
        // While hidden the button's bounds mean nothing, so they are checked only when it shows.
        if (c.monitor)
        {
            EXPECT_EQ(tab->getSubModeButton(SM::monitor).getBounds(), row2);
        }
        EXPECT_EQ(tab->getSubModeButton(SM::multitrack).getBounds(), c.multitrack) << "model " << c.model;
        EXPECT_EQ(tab->getSubModeButton(SM::hdmiOutput).getBounds(), c.hdmi) << "model " << c.model;
    }
    // Other modes' rows.
    EXPECT_EQ(tab->getSubModeButton(SM::recording).getBounds(), row4);
    EXPECT_EQ(tab->getSubModeButton(SM::bluetooth).getBounds(), row3);
    EXPECT_EQ(tab->getSubModeButton(SM::brightness).getBounds(), row1);
    for (auto* p : pages())
        EXPECT_EQ(p->getBounds(), R(249, 89, tabWidth - 249, tabHeight - 89));
    // Unbound, the record's changes reach the tab no more; the next mode
    // change reads the empty record.
    target.set({});
    // Model 0 has "Monitor", so a tab still listening to the record would bring the button back
    // here.
    record->lumaraModel.set(LumaraBoardConfig::Model(0));
    EXPECT_FALSE(tab->getSubModeButton(SM::monitor).isVisible());
    // Leaves Audio and returns, because setting the mode it already has would change nothing. The
    // column is then built from the empty record, which offers "Monitor".
    uiMode.set(LumaraUIModes::Video);
    uiMode.set(LumaraUIModes::Audio);
    EXPECT_TRUE(tab->getSubModeButton(SM::monitor).isVisible());
}

TEST_F(DeviceConfigTab, SubModeClicksSetTheirPagesModeAndDimTheSiblings)
{
    bind();
    // First visits.
    EXPECT_EQ(tab->getVideoPanel().mode.get(), LumaraVideoPanel::Mode::Outputs);
    EXPECT_EQ(tab->getOutputsPanel().mode.get(), LumaraOutputsPanel::Mode::Headphones);
    EXPECT_EQ(tab->getNetworkPanel().mode.get(), LumaraNetworkPanel::Mode::Connections);
    EXPECT_EQ(tab->getSystemPanel().mode.get(), LumaraSystemPanel::Mode::DateTime);
    // "Brightness" is the only button in its column, so it has no sibling to be dimmed against.
    for (auto first : { SM::outputs, SM::headphones, SM::connections, SM::dateTime, SM::brightness })
        EXPECT_EQ(tab->getSubModeButton(first).getAlpha(), 1.0f);
    for (auto other : { SM::frameRate, SM::monitor, SM::ndiGeneral, SM::info })
        EXPECT_NEAR(tab->getSubModeButton(other).getAlpha(), 0.5f, 0.01f);

    // The pages have different mode types, so each row reads its own through a function, called
    // after the click. The numbers are the page's own and not the button's place: "Bluetooth" is
    // the third button of its column but mode 4, and "HDMI output" the fourth and also 4.
    const struct
    {
        int uiMode;
        SM button;
        std::function<int()> pageMode;
        int expected;
        std::vector<SM> siblings;
    } cases[] = {
        { 3,
          SM::recording,
          [&] { return int(tab->getVideoPanel().mode.get()); },
          3,
          { SM::outputs, SM::frameRate, SM::switching } },
        { 4,
          SM::hdmiOutput,
          [&] { return int(tab->getOutputsPanel().mode.get()); },
          4,
          { SM::headphones, SM::monitor, SM::multitrack } },
        { 5,
          SM::ndiReceiver,
          [&] { return int(tab->getNetworkPanel().mode.get()); },
          2,
          { SM::connections, SM::ndiSender, SM::ndiGeneral } },
        { 7,
          SM::bluetooth,
          [&] { return int(tab->getSystemPanel().mode.get()); },
          4,
          { SM::dateTime, SM::storage, SM::info } },
    };
    for (const auto& c : cases)
    {
        uiMode.set(LumaraUIMode(c.uiMode));
        click(tab->getSubModeButton(c.button));
        EXPECT_EQ(c.pageMode(), c.expected) << c.uiMode;
        EXPECT_EQ(tab->getSubModeButton(c.button).getAlpha(), 1.0f);
        // 0.5 is kept by JUCE as 128 / 255, about 0.502, hence the tolerance.
        for (auto s : c.siblings)
            EXPECT_NEAR(tab->getSubModeButton(s).getAlpha(), 0.5f, 0.01f) << c.uiMode << " " << int(s);
    }
    // Each page keeps its sub-page across mode changes.
    uiMode.set(LumaraUIModes::Video);
    // Recording was chosen in the first row of the table, and three other modes have been visited
    // since.
    EXPECT_EQ(tab->getVideoPanel().mode.get(), LumaraVideoPanel::Mode::Recording);
    // "Brightness" does nothing and stays at full alpha.
    uiMode.set(LumaraUIModes::Display);
    click(tab->getSubModeButton(SM::brightness));
    EXPECT_EQ(uiMode.get(), LumaraUIModes::Display);
    EXPECT_EQ(tab->getSubModeButton(SM::brightness).getAlpha(), 1.0f);
    // A page's own mode change re-dims its column.
    tab->getVideoPanel().mode.set(LumaraVideoPanel::Mode::FrameRate);
    EXPECT_EQ(tab->getSubModeButton(SM::frameRate).getAlpha(), 1.0f);
    EXPECT_NEAR(tab->getSubModeButton(SM::recording).getAlpha(), 0.5f, 0.01f);
}

// The brightest red channel in r of the image.
int brightest(const juce::Image& image, R r)
{
    int best = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            best = std::max(best, int(image.getPixelAt(x, y).getRed()));
    return best;
}

TEST_F(DeviceConfigTab, DrawsItsGradientAndTheModeButtonsBySelection)
{
    uiMode.set(LumaraUIModes::Audio);
    pumpFor(100);
    const auto shot = host.grab();
    host.save(shot, "device-config-audio");
    // Tab: 0xff212121 at the top to black at the bottom, probed right of the
    // column and of the audio page's tiles.
    for (int y : { 100, 360, 719 })
    {
        // The blend runs over the tab's full height. At y 360 it is half way, so 0x21 = 33 has
        // come down to about 16.
        const auto expected =
            juce::Colour(0xff212121).interpolatedWith(juce::Colour(0xff000000), float(y) / float(tabHeight));
        EXPECT_TRUE(drawing::near(shot.getPixelAt(1150, y), expected.getARGB(), 2))
            << y << " " << drawing::hex(shot.getPixelAt(1150, y));
    }
    // Audio (selected): 0xff656565 to 0xff3e3e3e; the others 0xff171717.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(245, 0), 0xff656565, 2)) << drawing::hex(shot.getPixelAt(245, 0));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(245, 88), 0xff3e3e3e, 2)) << drawing::hex(shot.getPixelAt(245, 88));
    for (int x : { 5, 485, 725, 965 })
        EXPECT_EQ(shot.getPixelAt(x, 44).getARGB(), 0xff171717u) << x;
    // Label band (0, 58, w, 15) and icon band: white when selected, half on
    // 0xff171717 otherwise.
    const int halfOnDark = 0x17 + (0xff - 0x17) / 2;
    EXPECT_GE(brightest(shot, { 240, 58, 240, 15 }), 0xf0);
    EXPECT_GE(brightest(shot, { 240, 19, 240, 29 }), 0xf0);
    for (int x : { 0, 480, 720, 960 })
    {
        EXPECT_NEAR(brightest(shot, { x, 58, 240, 15 }), halfOnDark, 6) << x;
        EXPECT_NEAR(brightest(shot, { x, 19, 240, 29 }), halfOnDark, 6) << x;
        // An exact match with the face colour: an icon drawn too high or scaled up would leave a
        // lighter pixel in these 14 rows.
        EXPECT_EQ(brightest(shot, { x, 0, 240, 14 }), 0x17) << "nothing above the tallest icon";
    }
    // The sub-mode's white bold text from x 84 of its row.
    EXPECT_GE(brightest(shot, { 84, 149, 165, 50 }), 0xf0);
}

TEST_F(DeviceConfigTab, NarrowAndShortTabsGiveTheColumnOrTheModeRowEverything)
{
    uiMode.set(LumaraUIModes::System);
    // 200 is less than the column's 249, so the column takes the whole width. The pages get 0 and
    // not a negative width.
    tab->setSize(200, tabHeight);
    EXPECT_EQ(tab->getSubModeButton(SM::dateTime).getBounds(), R(0, 149, 200, 50));
    for (auto* p : pages())
        EXPECT_EQ(p->getWidth(), 0);
    // The same in height: 80 is less than the mode row's 89, so the mode buttons take it all, and
    // the column and the pages are left with nothing.
    tab->setSize(tabWidth, 80);
    for (int i = 0; i < Tab::modeButtonCount; ++i)
        EXPECT_EQ(tab->getModeButton(i).getHeight(), 80);
    for (auto s : { SM::dateTime, SM::info })
        EXPECT_EQ(tab->getSubModeButton(s).getHeight(), 0);
    for (auto* p : pages())
        EXPECT_EQ(p->getHeight(), 0);
    // A short button draws what fits without a warning.
    drawing::AssertionWatch watch;
    // At 30 high even the label, which starts at y 58, lies outside the button. The drawing has to
    // cope without setting off a JUCE assertion, which the watch would record.
    tab->setSize(tabWidth, 30);
    drawing::snapshot(*tab);
    EXPECT_FALSE(watch.assertionRaised());
}

// --- the display page ----------------------------------------------------------

class DisplayPage : public DeviceConfigTab
{
protected:
    void SetUp() override
    {
        DeviceConfigTab::SetUp();
        if (HasFatalFailure())
            return;
        // Chosen only after the base set-up has succeeded, as the tab does not exist otherwise. No
        // console is bound yet; each test does that when it needs one.
        uiMode.set(LumaraUIModes::Display);
    }
    LumaraDisplayPanel& page() { return tab->getDisplayPanel(); }
    float modelValue() { return model().deviceSettings.brightness.get(); }
    // The text form in which the fake's messages are compared: address, one integer argument,
    // value. Brightness is a float in the model but goes out as an integer.
    static std::string line(const char* address, int v) { return std::string(address) + " ,i " + std::to_string(v); }
    // A change of the model's brightness goes out on both addresses with the same value. The
    // console reports its own buttons on the second one.
    static constexpr const char* display = "/device/brightness/display";
    static constexpr const char* buttons = "/device/brightness/buttons";
};

TEST_F(DisplayPage, LaysOutItsRowAndDrawsTheIcons)
{
    EXPECT_EQ(page().getBounds(), R(249, 89, tabWidth - 249, tabHeight - 89));
    EXPECT_EQ(page().getSlider().getBounds(), R(170, 64, 388, 37));
    EXPECT_EQ(page().getCaption().getBounds(), R(5, 109, 137, 27));
    EXPECT_EQ(page().getCaption().getText(), "Level");
    EXPECT_EQ(page().getSlider().getMinimum(), 0.0);
    EXPECT_EQ(page().getSlider().getMaximum(), 100.0);
    // Range and step are what make the page round and clamp: the slider can hold only whole
    // numbers from 0 to 100, so any other reported value differs from what it shows.
    EXPECT_EQ(page().getSlider().getInterval(), 1.0);
    const auto at = [&](int x, int y) { return host.getLocalPoint(&page(), juce::Point<int>(x, y)); };
    // A loaded X server may hand back a grab from before the page painted.
    juce::Image shot;
    // Waits for the pixel at the first sun's centre, page point (161, 82), to turn white. The grab
    // that passed is kept in shot and used for the probes below.
    EXPECT_TRUE(pumpUntil([&] {
        shot = host.grab();
        const auto sun = at(153 + 8, 74 + 8);
        return shot.isValid() && shot.getPixelAt(sun.x, sun.y).getRed() >= 0xf0;
    })) << "the page's white sun";
    host.save(shot, "display-page");
    // The suns' centres and the display's frame are white; the tab shows
    // between them.
    for (auto p : { at(153 + 8, 74 + 8), at(567 + 18, 64 + 18), at(45, 70) })
        EXPECT_GE(int(shot.getPixelAt(p.x, p.y).getRed()), 0xf0) << p.toString();
    const auto gap = at(130, 80);
    EXPECT_LT(int(shot.getPixelAt(gap.x, gap.y).getRed()), 0x30);
}

TEST_F(DisplayPage, ValuesTheSliderRoundsOrClampsAreWrittenBackAtTheNextTick)
{
    bind();
    const struct
    {
        float reported;
        int shown;
        // Setting the model sends its value at once, cut to an integer. The tick then writes the
        // slider's value, which goes out as a second message: 37.5 gives 37 and then 38, -10 gives
        // -10 and then 0, 150 gives 150 and then 100.
        int sentFirst; // the model's own value, truncated by the bridge
    } cases[] = { { 37.5f, 38, 37 }, { -10.0f, 0, -10 }, { 150.0f, 100, 150 } };
    for (const auto& c : cases)
    {
        osc.clearLog();
        model().deviceSettings.brightness.set(c.reported);
        EXPECT_EQ(int(page().getSlider().getValue()), c.shown);
        // The timer runs only because the slider now shows something other than the model holds.
        // It has to write that back so that console, model and slider agree.
        EXPECT_TRUE(page().isTimerRunning());
        // The session clock is moved by hand, so the limit can be tested to the millisecond: one
        // short of the period nothing is written, and with the last one the write is there.
        clock.advance(LumaraDisplayPanel::periodMs - 1);
        EXPECT_EQ(modelValue(), c.reported);
        clock.advance(1);
        EXPECT_EQ(modelValue(), float(c.shown)) << c.reported;
        EXPECT_FALSE(page().isTimerRunning()) << "stops after the tick that writes";
        const std::vector<std::string> expected { line(display, c.sentFirst), line(display, c.shown) };
        EXPECT_EQ(decoded(display), expected);
        EXPECT_EQ(decoded(buttons), (std::vector<std::string> { line(buttons, c.sentFirst), line(buttons, c.shown) }));
    }
    // A whole value is taken as it is: nothing written, no timer.
    osc.clearLog();
    // 55 fits the slider's range and step, so both sides agree and only the model's own message
    // goes out.
    model().deviceSettings.brightness.set(55.0f);
    EXPECT_FALSE(page().isTimerRunning());
    clock.advance(500);
    EXPECT_EQ(decoded(display), std::vector<std::string> { line(display, 55) });
}

TEST_F(DisplayPage, ADragWritesOncePerTickTheSliderAtThatTick)
{
    bind();
    // Lets the messages caused by binding arrive before the log is cleared, so that they are not
    // counted as writes of the drag.
    pumpFor(50);
    osc.clearLog();
    std::vector<float> writes;
    sigslot::scoped_connection watch = model().deviceSettings.brightness.changed.connect(
        [&](float v) { writes.push_back(v); });
    auto& slider = page().getSlider();
    auto& peer = *host.getPeer();
    const int left = 10;
    // The mouse is moved over the slider first and pressed afterwards, as a real one would be.
    testing_support::sendMouse(peer, inPeer(slider, { left, 18 }), 0);
    testing_support::sendMouse(peer, inPeer(slider, { left, 18 }), juce::ModifierKeys::leftButtonModifier);
    std::vector<float> atTicks;
    int x = left;
    // Five moves of 3 pixels with 20 ms after each make 100 ms, and one write is expected in that
    // time. 100 moves so give 20 writes, not 100. The drag ends at x = 10 + 300 = 310, still
    // within the slider's 388.
    for (int step = 0; step < 20; ++step)
    {
        for (int move = 0; move < 5; ++move)
        {
            x += 3;
            testing_support::sendMouse(peer, inPeer(slider, { x, 18 }), juce::ModifierKeys::leftButtonModifier);
            // Sampled before the fifth advance, because the tick falls within that advance and
            // takes the position the slider has then. The positions of the other four moves are
            // never written.
            if (move == 4)
                atTicks.push_back(float(slider.getValue()));
            clock.advance(20);
        }
    }
    testing_support::sendMouse(peer, inPeer(slider, { x, 18 }), 0);
    // Goes on well past the release. A timer that kept running, or a last write on letting go,
    // would add an entry to writes.
    clock.advance(500);
    ASSERT_EQ(atTicks.size(), 20u);
    EXPECT_EQ(writes, atTicks);
    // Equal lists alone would also pass for a slider stuck at one value; this shows that the drag
    // moved it.
    EXPECT_LT(atTicks.front(), atTicks.back());
    std::vector<std::string> expectedDisplay, expectedButtons;
    for (float v : atTicks)
    {
        expectedDisplay.push_back(line(display, int(v)));
        expectedButtons.push_back(line(buttons, int(v)));
    }
    EXPECT_EQ(decoded(display), expectedDisplay);
    EXPECT_EQ(decoded(buttons), expectedButtons);
    EXPECT_FALSE(page().isTimerRunning());
}

TEST_F(DisplayPage, TheConsolesButtonsReportMovesTheSliderAndWritesNothing)
{
    bind();
    pumpFor(50);
    osc.clearLog();
    // Sent by the console and awaited at the slider, so the report has gone all the way through
    // the model. 70 is whole and in range, hence there is nothing to correct.
    ASSERT_TRUE(tell({ buttons, { std::int32_t(70) } }, [&] { return page().getSlider().getValue() == 70.0; }));
    EXPECT_FALSE(page().isTimerRunning());
    clock.advance(300);
    // Sending the value back would answer the console with its own report, so both addresses have
    // to stay silent.
    EXPECT_TRUE(decoded(display).empty());
    EXPECT_TRUE(decoded(buttons).empty());
    pumpFor(100);
    const auto shot = host.grab();
    host.save(shot, "display-page-70");
    // The track is white up to the thumb at 70 and dark past it.
    auto& s = page().getSlider();
    // The place of the thumb is asked of the slider and not worked out from its width, as the
    // track may be inset. 40 pixels to either side keep the probes clear of the thumb.
    const auto pos = float(s.getPositionOfValue(70.0));
    const auto lit = host.getLocalPoint(&s, juce::Point<int>(int(pos) - 40, 18));
    const auto dark = host.getLocalPoint(&s, juce::Point<int>(int(pos) + 40, 18));
    EXPECT_GE(int(shot.getPixelAt(lit.x, lit.y).getRed()), 0xf0);
    EXPECT_LT(int(shot.getPixelAt(dark.x, dark.y).getRed()), 0x60);
}

TEST_F(DisplayPage, WithoutAConsoleNoTimerAndNoWrites)
{
    auto& slider = page().getSlider();
    // Notified synchronously, so the page's reaction has already happened when the next line looks
    // at the timer.
    slider.setValue(20.0, juce::sendNotificationSync);
    EXPECT_FALSE(page().isTimerRunning());
    bind();
    model().deviceSettings.brightness.set(40.0f);
    EXPECT_EQ(slider.getValue(), 40.0);
    target.set({});
    pumpFor(50);
    // Cleared after the pump, so the message of the 40 set above does not count as one sent
    // without a console.
    osc.clearLog();
    slider.setValue(80.0, juce::sendNotificationSync);
    EXPECT_FALSE(page().isTimerRunning());
    clock.advance(500);
    // The slider was moved to 80 with nothing selected; the record of the console let go of must
    // keep its 40.
    EXPECT_EQ(model().deviceSettings.brightness.get(), 40.0f);
    EXPECT_TRUE(decoded(display).empty());
    // The slider keeps its position and stops following.
    model().deviceSettings.brightness.set(10.0f);
    EXPECT_EQ(slider.getValue(), 80.0);
}

// A second console, "Studio" at 127.0.0.3, on line beside the rig's.
class DisplayPageTwoConsoles : public DisplayPage
{
protected:
    DisplayPageTwoConsoles() : beacon2("127.0.0.3"), osc2("127.0.0.3")
    {
        sim::FakeConsoleBeacon::Identity identity;
        identity.serial = "LMR-B2";
        identity.name = "Studio";
        beacon2.setIdentity(identity);
    }
    void SetUp() override
    {
        // The second console needs its beacon to be found and its message port to be connected to.
        // Both are checked before the rig starts.
        ASSERT_TRUE(beacon2.ready() && osc2.listening());
        DisplayPage::SetUp();
        if (HasFatalFailure())
            return;
        // Set by the search below and used right after it for the uid and the connection request;
        // it points into the session's own record. The tests keep only the uid.
        SessionInfo* studio = nullptr;
        ASSERT_TRUE(pumpUntil(
            [&] {
                for (auto& r : session->devices())
                    if (r.info.uid.kind() == BaseSessionInfo::Lumara && r.info.name.get() == "Studio")
                        studio = &r.info;
                return studio != nullptr;
            },
            testing_support::boundedWaitMs(8000)));
        uid2 = studio->uid;
        studio->lumaraConnectRequest();
        ASSERT_TRUE(osc2.waitFor([&] { return osc2.hasPeer(); }, testing_support::boundedWaitMs(5000)));
        // The record goes on line when something is heard from the console. The message is
        // repeated until then, up to 40 times with 200 ms each, so about eight seconds at most.
        for (int i = 0; i < 40 && !studio->lumaraOnline.get(); ++i)
        {
            ASSERT_TRUE(osc2.sendMessage({ "/device/name", { std::string("Studio") } }));
            if (pumpUntil([&] { return studio->lumaraOnline.get(); }, 200))
                break;
        }
        ASSERT_TRUE(studio->lumaraOnline.get());
    }
    // Waits 300 ms before looking, also when nothing is expected: an empty answer then means that
    // nothing came, not that it was read too early.
    std::vector<std::string> decoded2(const std::string& address)
    {
        pumpFor(300);
        std::vector<std::string> lines;
        for (const auto& m : osc2.messages())
            if (m.address == address)
                lines.push_back(testing_support::describeMessage(m));
        return lines;
    }

    sim::FakeConsoleBeacon beacon2;
    sim::FakeVideoConsole osc2;
    BaseSessionInfo::UID uid2;
};

TEST_F(DisplayPageTwoConsoles, AnotherConsoleMovesTheSliderAndIsWrittenOnlyWhenRoundedOrClamped)
{
    bind();
    model().deviceSettings.brightness.set(40.0f);
    auto& studio = GetLumaraInfo(*session, uid2).deviceSettings.brightness;
    // The switch itself moves the slider, and that alone must write nothing: 60 stays unanswered.
    // Only a value the slider cannot hold is corrected, 33.5 to 34 and 120 to 100, and only at the
    // second console.
    const struct
    {
        float studioValue;
        int shown;
        std::vector<std::string> written; // at the second console, after its own value
    } cases[] = {
        { 60.0f, 60, {} },
        { 33.5f, 34, { line(display, 34) } },
        { 120.0f, 100, { line(display, 100) } },
    };
    for (const auto& c : cases)
    {
        // Back to the first console, so the second one's value changes while it is not selected.
        // The clock and the messages then run on, and the logs are cleared of what that change
        // sent itself.
        target.set(uid);
        studio.set(c.studioValue);
        clock.advance(500);
        pumpFor(300);
        osc.clearLog();
        osc2.clearLog();
        target.set(uid2);
        EXPECT_EQ(int(page().getSlider().getValue()), c.shown) << c.studioValue;
        clock.advance(500);
        EXPECT_EQ(decoded2(display), c.written) << c.studioValue;
        EXPECT_TRUE(decoded(display).empty()) << "the first console is left alone";
        // Moving the slider for the new console must not be taken for an edit of the old one,
        // whose 40 has to survive each round.
        EXPECT_EQ(model().deviceSettings.brightness.get(), 40.0f);
    }
}

// --- the Bluetooth page ----------------------------------------------------------

class BluetoothPage : public DeviceConfigTab
{
protected:
    LumaraBluetoothPanel& page() { return tab->getSystemPanel().getBluetoothPanel(); }
    // The System mode on its Bluetooth section, as the user reaches it.
    void open()
    {
        uiMode.set(LumaraUIModes::System);
        click(tab->getSubModeButton(SM::bluetooth));
        ASSERT_TRUE(page().active.get());
    }
    // Sends the three texts in one message and waits for both model fields. The first text decides
    // whether the second counts: when it is empty, the paired name is expected to be stored as
    // empty. The PIN is stored in either case.
    void report(const std::string& first, const std::string& paired, const std::string& pin)
    {
        ASSERT_TRUE(tell({ "/device/bt/status", { first, paired, pin } }, [&] {
            const auto& bt = model().bluetooth;
            return bt.btText1.get() == juce::String(first.empty() ? std::string() : paired)
                   && bt.btText2.get() == juce::String(pin);
        }));
    }
    static constexpr const char* discover = "/device/bt/discover";
};

TEST_F(BluetoothPage, StatusTextFollowsTheConsolesReportsAndTheRecordsName)
{
    bind();
    open();
    // The order of precedence: without a paired name the page shows the console's own name,
    // whatever the PIN; with one, a PIN comes before "Paired to". Disconnect is offered only in
    // the last case, so not while a PIN is on show.
    const struct
    {
        std::string first, paired, pin;
        juce::String text;
        bool disconnect;
    } cases[] = {
        { "", "", "", "Now Discoverable as \"Stage\"", false },
        { "1", "Phone", "", "Paired to \"Phone\"", true },
        { "1", "Phone", "123456", "Pin code for pairing \"123456\"", false },
        { "", "Phone", "123456", "Now Discoverable as \"Stage\"", false }, // the first text says nothing is paired
        { "1", "Phone", "", "Paired to \"Phone\"", true },
        { "", "", "123456", "Now Discoverable as \"Stage\"", false }, // a PIN alone
    };
    for (const auto& c : cases)
    {
        report(c.first, c.paired, c.pin);
        EXPECT_EQ(page().getStatusText(), c.text) << c.paired << "/" << c.pin;
        EXPECT_EQ(page().getDisconnectButton().isVisible(), c.disconnect) << c.paired << "/" << c.pin;
    }
    // The last row left a PIN in the model; it is cleared so that only the name is left to matter.
    // The renamed record must then show without a new report from the console.
    model().bluetooth.btText2.set({});
    record->name.set("Studio");
    EXPECT_EQ(page().getStatusText(), "Now Discoverable as \"Studio\"");
}

TEST_F(BluetoothPage, DiscoverFollowsThePageOnTheConsoleSelectedThen)
{
    bind();
    open();
    EXPECT_EQ(decoded(discover), std::vector<std::string> { "/device/bt/discover ,i 1" });
    // The steps build on each other, each starting where the one before ended, and the log is
    // cleared in between so that each has to send exactly one message. Both ways of leaving the
    // page are there, another section and another mode, and both ways back.
    const struct
    {
        std::function<void()> step;
        std::vector<std::string> sent;
        bool active;
    } steps[] = {
        { [&] { click(tab->getSubModeButton(SM::storage)); }, { "/device/bt/discover ,i 0" }, false },
        { [&] { click(tab->getSubModeButton(SM::bluetooth)); }, { "/device/bt/discover ,i 1" }, true },
        { [&] { uiMode.set(LumaraUIModes::Video); }, { "/device/bt/discover ,i 0" }, false },
        { [&] { uiMode.set(LumaraUIModes::System); }, { "/device/bt/discover ,i 1" }, true },
        // The console let go of while shown stops being discoverable ...
        { [&] { target.set({}); }, { "/device/bt/discover ,i 0" }, true },
        // ... and the one selected again becomes so.
        { [&] { target.set(uid); }, { "/device/bt/discover ,i 1" }, true },
    };
    for (const auto& s : steps)
    {
        osc.clearLog();
        s.step();
        EXPECT_EQ(page().active.get(), s.active);
        // With the console let go of the page stays active and visible, so discover cannot simply
        // mirror the active flag; the selected console counts as well.
        EXPECT_EQ(page().isVisible(), s.active);
        EXPECT_EQ(decoded(discover), s.sent);
    }
    EXPECT_TRUE(model().bluetooth.discover.get());
}

TEST_F(BluetoothPage, WithoutAConsoleNothingIsWrittenAndTheNameIsEmpty)
{
    open();
    EXPECT_EQ(page().getStatusText(), "Now Discoverable as \"\"");
    EXPECT_FALSE(page().getDisconnectButton().isVisible());
    // Leaving the page would normally send discover 0. With nothing selected there is no one to
    // send it to.
    uiMode.set(LumaraUIModes::Video);
    EXPECT_TRUE(decoded(discover).empty());
    EXPECT_FALSE(model().bluetooth.discover.get());
    // The empty record serves when no console is selected, so writing to it would show up in
    // whatever reads it next.
    EXPECT_FALSE(GetLumaraInfo(*session, BaseSessionInfo::UID {}).bluetooth.discover.get());
}

TEST_F(BluetoothPage, DisconnectUnpairsOncePerClickAndThePageWaitsForTheConsole)
{
    bind();
    open();
    report("1", "Phone", "");
    ASSERT_TRUE(page().getDisconnectButton().isVisible());
    // The log is not cleared between the clicks, so the count has to grow from 1 to 2. A second
    // click sends again because the page still shows the pairing.
    for (int clicks = 1; clicks <= 2; ++clicks)
    {
        click(page().getDisconnectButton());
        EXPECT_EQ(decoded("/device/bt/unpair").size(), std::size_t(clicks));
        EXPECT_EQ(page().getStatusText(), "Paired to \"Phone\"");
        EXPECT_TRUE(page().getDisconnectButton().isVisible());
    }
    // Only this report changes the page. The click asks for the unpairing but does not take it for
    // granted.
    report("", "", "");
    EXPECT_EQ(page().getStatusText(), "Now Discoverable as \"Stage\"");
    EXPECT_FALSE(page().getDisconnectButton().isVisible());
}

TEST_F(BluetoothPage, LaysOutAndDrawsTheIconTheButtonAndACutStatus)
{
    bind();
    open();
    report("1", "Phone", "");
    const int w = page().getWidth();
    EXPECT_EQ(page().getTitle().getBounds(), R(0, 63, w, 26));
    EXPECT_EQ(page().getTitle().getText(), "Bluetooth");
    // The page is 951 wide, so the button starts at (951 - 316) / 2 = 317; the odd pixel is lost
    // in the division.
    EXPECT_EQ(page().getDisconnectButton().getBounds(), R((w - 316) / 2, 316, 316, 40));
    juce::Image shot;
    // Takes shot by reference, so it reads the grab of the moment: the wait below replaces the
    // image in each round and probes the new one.
    const auto at = [&](int x, int y) {
        const auto p = host.getLocalPoint(&page(), juce::Point<int>(x, y));
        return shot.getPixelAt(p.x, p.y);
    };
    // A loaded X server may hand back a grab from before the button painted.
    EXPECT_TRUE(pumpUntil([&] {
        shot = host.grab();
        return shot.isValid() && drawing::near(at((w - 316) / 2 + 8, 316 + 6), 0xffff2c2c, 8);
    })) << "the button's red face";
    host.save(shot, "bluetooth-paired");
    // The rune's stem at the box's centre, recoloured; the button's face.
    EXPECT_TRUE(drawing::near(at(w / 2, 151 + 46), 0xff2f6fd0, 2)) << drawing::hex(at(w / 2, 197));
    EXPECT_TRUE(drawing::near(at((w - 316) / 2 + 8, 316 + 6), 0xffff2c2c, 8))
        << drawing::hex(at((w - 316) / 2 + 8, 322));

    // A name of 300 characters is cut with an ellipsis, as JUCE cuts it.
    model().bluetooth.btText1.set(juce::String::repeatedString("W", 300));
    // 300 letters and 12 characters around them: the words with their spaces make 10 and the two
    // quotes 2. The status text itself is whole; it is cut only when drawn.
    ASSERT_EQ(page().getStatusText().length(), 300 + 12);
    // The expected picture is drawn here with the same font, box and ellipsis flag on a
    // transparent image, so the comparison does not depend on which glyphs the font has or where
    // the cut falls.
    auto ownDrawing = juce::Image(juce::Image::ARGB, w, page().getHeight(), true);
    {
        juce::Graphics g(ownDrawing);
        g.setColour(juce::Colours::white);
        g.setFont(getAppFont(0, 17.0f));
        g.drawText(page().getStatusText(), R(0, 267, w, 26), juce::Justification::centred, true);
    }
    // A snapshot includes the child components. With these two hidden it is down to what the page
    // paints itself.
    page().getDisconnectButton().setVisible(false);
    page().getTitle().setVisible(false);
    // The scale is fixed at 1 so that its pixels match the image drawn above, whatever the scale
    // of the display.
    auto pageDrawing = page().createComponentSnapshot(page().getLocalBounds(), true, 1.0f);
    int differing = 0;
    // Rows 267 to 292, the 26 rows of the text's box. Not one pixel may differ.
    for (int y = 267; y < 293; ++y)
        for (int x = 0; x < w; ++x)
            differing += pageDrawing.getPixelAt(x, y) != ownDrawing.getPixelAt(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(pageDrawing.getPixelAt(0, 280).getAlpha(), 0) << "the text keeps inside the page";
}

TEST_F(BluetoothPage, ConsoleTextsStayOnOneLine)
{
    bind();
    open();
    // A line feed, a control character, a tab and U+202E, the right-to-left override. The last is
    // appended as a character code, as it has no visible form in the source.
    const juce::String bad = juce::String("Ph\none\x01\t") + juce::String::charToString(juce::juce_wchar(0x202e)) + "x";
    const struct
    {
        // The bad text takes each of the three places in turn, and each row fills the others so
        // that this one is shown: the name with nothing paired, the paired name without a PIN, the
        // PIN with a phone paired.
        juce::String name, paired, pin;
    } cases[] = { { bad, "", "" }, { "Stage", bad, "" }, { "Stage", "Phone", bad } };
    for (const auto& c : cases)
    {
        record->name.set(c.name);
        model().bluetooth.btText1.set(c.paired);
        model().bluetooth.btText2.set(c.pin);
        const auto text = page().getStatusText();
        // The replacement character has to be there: the bad characters are to be replaced
        // visibly, not just left out.
        EXPECT_TRUE(text.containsChar(juce::juce_wchar(0xfffd))) << text;
        for (auto ch :
             { juce::juce_wchar('\n'), juce::juce_wchar(1), juce::juce_wchar('\t'), juce::juce_wchar(0x202e) })
            EXPECT_FALSE(text.containsChar(ch)) << text;
    }
}

} // namespace
