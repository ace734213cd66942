// The auto-switching tab on a fake video console: the onboarding faces by
// the stored setting and their buttons, the tiles by the console's model,
// the selected item's title, ON/OFF, priority and minimum hold, the link
// strip with its popup and remove buttons, what the fake decodes of each
// edit, and garbage from the model. Clicks through the window's peer.
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using AS = LumaraAutoSwitching;
using Mode = AS::Mode;
using Hold = LumaraEnums::AutoSwitchingMinHold;
using Priority = LumaraEnums::AutoSwitchingPriority;
using R = juce::Rectangle<int>;
// The probe points and full-size rectangles below belong to a tab of this size. The hold toggle,
// for one, is expected at tabWidth - 317 = 883. A test that resizes the tab and then clicks or
// grabs sets this size again first.
constexpr int tabWidth = 1200, tabHeight = 720;

// Fixture with the tab inside a real host window on the display, so that clicks take the window's
// own route and grabs show what was painted. The tab starts hidden and without a console; each
// test chooses the stored setting, the page and the moment of binding.
class AutoSwitchingTab : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        // A fatal assertion in the base set-up returns only from that function. Without this check
        // the lines below would go on and dereference a session that may not have been made.
        if (HasFatalFailure())
            return;
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        tab = std::make_unique<AS>(*session, target, dontShow);
        tab->setBounds(0, 0, tabWidth, tabHeight);
        // Added without being made visible, because the tab's visibility is to follow its shown
        // property; the onboarding test checks both directions.
        host.addChildComponent(*tab);
    }
    void TearDown() override
    {
        // A test that stops early can leave the link menu open. It is dismissed while the tab it
        // was opened from still exists.
        juce::PopupMenu::dismissAllActiveMenus();
        // The tab goes before the look-and-feel is taken off the host and before the rig is torn
        // down, since it was built on the rig's session and target. A test may have reset it
        // already; a second reset does nothing.
        tab.reset();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }
    // Shown on its settings page, bound to the rig's console.
    void openSettings()
    {
        // The setting has to be true before the tab is shown, because showing is what reads it:
        // with false the tab would open on the intro page and the settings controls would be
        // hidden from the clicks.
        dontShow.set(true);
        tab->shown.set(true);
        bind();
    }
    // Aims at the centre of the component but sends the click to the window, so whatever is on top
    // there receives it. A hidden or disabled control is therefore not operated by force, which
    // the tests of the OFF state depend on.
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    juce::Point<int> at(juce::Component& c, juce::Point<int> p) { return host.getLocalPoint(&c, p); }
    // Items 0 to 6 are the scenes and 7 to 12 the video inputs. The index counts from 0, while the
    // console's addresses count from 1: item(0) is /auto_switching/1.
    LumaraSystemRecords::AutoSwitchingInfo::Item& item(int i) { return model().autoSwitching.items[size_t(i)]; }
    // The window once the tab has painted on it (a grab paints what is owed).
    juce::Image settledGrab()
    {
        juce::Image shot;
        // At most 20 rounds of 50 ms, one second in all. The host is created black, so the red at
        // (2, 2) stays 0 until the tab has painted there. If that never happens the last grab is
        // returned, and the caller's own pixel checks fail on it.
        for (int i = 0; i < 20; ++i)
        {
            pumpFor(50);
            shot = host.grab();
            if (shot.isValid() && shot.getPixelAt(2, 2).getRed() >= 0x1f)
                break;
        }
        return shot;
    }
    // The names in the order of the strip's tiles, so a comparison with a list checks the order
    // and the number of tiles as well as the texts.
    std::vector<juce::String> linkNames()
    {
        std::vector<juce::String> names;
        for (const auto& l : tab->getLinkItems())
            names.push_back(l->name);
        return names;
    }

    // Declared ahead of the host so that it is destroyed after it: JUCE components only refer to
    // their look-and-feel and do not own it.
    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xFF000000, tabWidth, tabHeight };
    // Stands in for the stored setting. The tests write it to choose the first page and read it
    // back to see what the tab stored.
    Property_Base<bool> dontShow { false };
    std::unique_ptr<AS> tab;
};

// --- onboarding ------------------------------------------------------------------

TEST_F(AutoSwitchingTab, OnboardingFollowsTheStoredSettingAndItsButtons)
{
    enum Action
    {
        show,
        skip,
        next,
        back,
        tick,
        getStarted,
    };
    // Each row sets the stored value, runs its actions in order and then compares mode and
    // setting. The rows with "tick" show when the tick is stored: ticked, back, skip leaves false,
    // while ticked and then Get Started leaves true. The tick alone writes nothing.
    const struct
    {
        const char* what;
        bool stored;
        std::vector<Action> actions;
        Mode mode;
        bool storedAfter;
    } cases[] = {
        { "unset: intro", false, { show }, Mode::intro, false },
        { "set: settings", true, { show }, Mode::settings, true },
        { "skip stores nothing", false, { show, skip }, Mode::settings, false },
        { "next", false, { show, next }, Mode::steps, false },
        { "back", false, { show, next, back }, Mode::intro, false },
        { "ticked, back, skip", false, { show, next, tick, back, skip }, Mode::settings, false },
        { "skipped comes back", false, { show, skip, show }, Mode::intro, false },
        { "unticked get started", false, { show, next, getStarted, show }, Mode::intro, false },
        { "ticked get started", false, { show, next, tick, getStarted }, Mode::settings, true },
        { "stored opens settings", false, { show, next, tick, getStarted, show }, Mode::settings, true },
    };
    for (const auto& c : cases)
    {
        // Hidden before the setting is changed, so the row's value is first met by its own "show"
        // and not by a page left open by the row before.
        tab->shown.set(false);
        dontShow.set(c.stored);
        for (auto a : c.actions)
        {
            switch (a)
            {
                case show:
                    // Hiding first makes the following set(true) a real change even when the tab
                    // is already shown, as in the row { show, skip, show }. Without it the second
                    // "show" would not open the tab anew and the intro could not come back.
                    tab->shown.set(false);
                    tab->shown.set(true);
                    pumpFor(20);
                    break;
                case skip: click(tab->getSkipButton()); break;
                case next: click(tab->getNextButton()); break;
                case back: click(tab->getBackButton()); break;
                case tick: click(tab->getDoNotShowToggle()); break;
                case getStarted: click(tab->getGetStartedButton()); break;
            }
        }
        EXPECT_EQ(tab->mode.get(), c.mode) << c.what;
        EXPECT_EQ(dontShow.get(), c.storedAfter) << c.what;
        EXPECT_TRUE(tab->isVisible());
        const auto m = tab->mode.get();
        // Each control may be visible on its own page only. This matters for the clicks too: Skip
        // and Back share one rectangle, and so do Next and Get Started, so only their visibility
        // decides which of the two is hit.
        EXPECT_EQ(tab->getSkipButton().isVisible(), m == Mode::intro) << c.what;
        EXPECT_EQ(tab->getNextButton().isVisible(), m == Mode::intro) << c.what;
        EXPECT_EQ(tab->getBackButton().isVisible(), m == Mode::steps) << c.what;
        EXPECT_EQ(tab->getDoNotShowToggle().isVisible(), m == Mode::steps) << c.what;
        EXPECT_EQ(tab->getGetStartedButton().isVisible(), m == Mode::steps) << c.what;
        EXPECT_EQ(tab->getMinHoldToggle().isVisible(), m == Mode::settings) << c.what;
        // Only the first two rows have a single action. In them the toggle has not been clicked,
        // so its state must come from the setting, although its page is not the one shown.
        if (c.actions.size() == 1)
        {
            EXPECT_EQ(tab->getDoNotShowToggle().getToggleState(), c.stored) << "shows the setting";
        }
    }
    // The last row ended on the settings page, so that is the mode expected to survive the hiding.
    // The mode is chosen again at the next show.
    tab->shown.set(false);
    EXPECT_FALSE(tab->isVisible());
    EXPECT_EQ(tab->mode.get(), Mode::settings) << "hiding keeps the mode";
}

// The places are plain pixel positions that do not scale or move with the tab. At 300 by 200 the
// buttons lie wholly outside it, x 632 against a width of 300, and must still report the same
// bounds.
TEST_F(AutoSwitchingTab, OnboardingControlsKeepTheirPlacesAtAnySize)
{
    for (auto size : { R(0, 0, 1200, 720), R(0, 0, 800, 600), R(0, 0, 300, 200) })
    {
        tab->setBounds(size);
        EXPECT_EQ(tab->getSkipButton().getBounds(), R(124, 549, 134, 40));
        EXPECT_EQ(tab->getBackButton().getBounds(), R(124, 549, 134, 40));
        EXPECT_EQ(tab->getNextButton().getBounds(), R(632, 549, 134, 40));
        EXPECT_EQ(tab->getGetStartedButton().getBounds(), R(632, 549, 134, 40));
        EXPECT_EQ(tab->getDoNotShowToggle().getBounds(), R(360, 560, 170, 22));
    }
    // Back to the full size before the click: at 300 by 200 the Next button would be outside the
    // tab and the click would miss it.
    tab->setBounds(0, 0, tabWidth, tabHeight);
    tab->shown.set(true);
    pumpFor(100);
    host.save(settledGrab(), "auto-switching-intro.png");
    click(tab->getNextButton());
    pumpFor(100);
    const auto shot = settledGrab();
    host.save(shot, "auto-switching-steps.png");
    EXPECT_EQ(shot.getPixelAt(300, 235).getARGB(), 0xffb7b7b7u) << "the rule between steps 1 and 2";
    EXPECT_EQ(shot.getPixelAt(300, 385).getARGB(), 0xffb7b7b7u);
}

// --- tiles -----------------------------------------------------------------------

TEST_F(AutoSwitchingTab, TilesFollowTheModelReadWhenTheConsoleIsSelected)
{
    // Tiles are 4 pixels apart. With width 123 the step is 127 and all 13 items show; with 175 it
    // is 179 and items 5, 6, 11 and 12 are left out. The placeholder stands after the last input:
    // six inputs give 152 + 127 * 6 = 914, four give 152 + 179 * 4 = 868. Model 99 is outside the
    // known ones and must look like 0 and 3.
    const struct
    {
        int model;
        int tileWidth;
        std::vector<int> shown;
        int placeholderX;
    } cases[] = {
        { 0, 123, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 152 + 127 * 6 },
        { 1, 175, { 0, 1, 2, 3, 4, 7, 8, 9, 10 }, 152 + 179 * 4 },
        { 2, 175, { 0, 1, 2, 3, 4, 7, 8, 9, 10 }, 152 + 179 * 4 },
        { 3, 123, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 152 + 127 * 6 },
        { 99, 123, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 152 + 127 * 6 },
    };
    tab->shown.set(true);
    // Goes straight to the settings page, since the stored setting is false here and the tab
    // opened on the intro. The tiles stay hidden even so, because they wait for a console.
    tab->mode.set(Mode::settings);
    for (int i = 0; i < AS::itemCount; ++i)
        EXPECT_FALSE(tab->getItemButton(i).isVisible()) << "no console: no tile";
    for (const auto& c : cases)
    {
        // The model is read when a console is selected, so the target is cleared first, the record
        // changed while nothing is bound, and the console then bound again. Changing the model
        // under a bound tab would leave the previous row's tiles.
        target.set({});
        record->lumaraModel.set(LumaraBoardConfig::Model(c.model));
        bind();
        std::vector<int> shown;
        for (int i = 0; i < AS::itemCount; ++i)
            if (tab->getItemButton(i).isVisible())
                shown.push_back(i);
        EXPECT_EQ(shown, c.shown) << "model " << c.model;
        int scenes = 0, inputs = 0;
        for (int i : c.shown)
        {
            // A tile's place counts the shown tiles of its row, not the item number, so hidden
            // items leave no hole. For model 1, item 10 is the fourth input, place 3: x = 152 +
            // 179 * 3 = 689.
            const int place = i < 7 ? scenes++ : inputs++;
            EXPECT_EQ(tab->getItemButton(i).getBounds(),
                      R(152 + (c.tileWidth + 4) * place, i < 7 ? 138 : 222, c.tileWidth, 75))
                << "model " << c.model << " tile " << i;
        }
        EXPECT_EQ(tab->getPlaceholderButton().getBounds(), R(c.placeholderX, 222, c.tileWidth, 75)) << c.model;
        // The placeholder is there for every model but cannot be used, hence visible and disabled
        // together.
        EXPECT_TRUE(tab->getPlaceholderButton().isVisible());
        EXPECT_FALSE(tab->getPlaceholderButton().isEnabled());
    }
    pumpFor(100);
    const auto shot = settledGrab();
    host.save(shot, "auto-switching-model-99.png");
    // A model reported after the selection keeps the tiles.
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    // Items 6 and 12 are two that model 1 does not have. If the tab had followed the late change,
    // these would be gone.
    EXPECT_TRUE(tab->getItemButton(6).isVisible());
    EXPECT_TRUE(tab->getItemButton(12).isVisible());
}

// Selection and visibility are independent: the selected index survives a change to a model
// without that tile, and the controls go on editing that item.
TEST_F(AutoSwitchingTab, TheSelectedItemStaysShownAndEditedWhenItsTileIsHidden)
{
    record->lumaraModel.set(LumaraBoardConfig::Model(0));
    openSettings();
    click(tab->getItemButton(6));
    EXPECT_EQ(tab->selectedItem.get(), 6);
    EXPECT_TRUE(tab->getItemButton(6).selected.get());
    EXPECT_FALSE(tab->getItemButton(0).selected.get());
    // The model change needs a new selection of the console to take effect, so the target is
    // emptied around it.
    target.set({});
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    bind();
    EXPECT_FALSE(tab->getItemButton(6).isVisible());
    EXPECT_EQ(tab->selectedItem.get(), 6);
    // Item 6 has no name of its own, so its title is made from its place: the seventh scene,
    // letter G.
    EXPECT_EQ(tab->getTitleButton().getButtonText(), "Scene G");
    click(tab->getOnOffToggle());
    // Both items are checked, because a tab that fell back to the first item on losing the tile
    // would switch item 0 instead.
    EXPECT_TRUE(item(6).enabled.get());
    EXPECT_FALSE(item(0).enabled.get());
    pumpFor(100);
    const auto shot = settledGrab();
    host.save(shot, "auto-switching-model-1.png");
    const auto p = at(tab->getPlaceholderButton(), { 20, 40 });
    EXPECT_EQ(shot.getPixelAt(p.x, p.y).getARGB(), 0xff375266u) << drawing::hex(shot.getPixelAt(p.x, p.y));
}

// --- title, ON/OFF, priority, hold ---------------------------------------------------

TEST_F(AutoSwitchingTab, TitleNamesTheItemAndFitsItsText)
{
    openSettings();
    const juce::String longName = juce::String::repeatedString("W", 300);
    // An empty name gives a default title by position: item 2 is "Scene C", item 7 the first
    // input. Item 8 takes its name from video source 8 - 7 = 1, and its control character must
    // come out as U+FFFD instead of being drawn or dropped.
    const struct
    {
        int item;
        juce::String name;
        juce::String title;
    } cases[] = {
        { 2, "", "Scene C" },      { 2, "Interview", "Interview" },
        { 7, "", "Input 1" },      { 8, "Cam \x01two", juce::String::fromUTF8("Cam \xef\xbf\xbdtwo") },
        { 0, longName, longName },
    };
    for (const auto& c : cases)
    {
        if (c.item < 7)
            model().scenes[size_t(c.item)].name.set(c.name);
        else
            model().videoSources[size_t(c.item - 7)].name.set(c.name);
        click(tab->getItemButton(c.item));
        EXPECT_EQ(tab->getTitleButton().getButtonText(), c.title) << c.item;
        const auto font = look.getTextButtonFont(tab->getTitleButton(), 33);
        const int b = int(std::ceil(font.getStringWidthFloat(c.title)));
        // The button is the text plus 10 pixels, from 138 up to 400. The two halves meet: a text
        // of 128 gives 138 by either rule, one of 200 gives 210, and 300 letters W are held at 390
        // + 10 = 400.
        const int expected = b < 128 ? 138 : std::min(b, 390) + 10;
        EXPECT_EQ(tab->getTitleButton().getBounds(), R(152, 339, expected, 33)) << c.item;
        EXPECT_LE(tab->getTitleButton().getRight(), tab->getOnOffLabel().getX());
    }
    // A name that changes while shown.
    model().scenes[0].name.set("Wide");
    EXPECT_EQ(tab->getTitleButton().getButtonText(), "Wide");
    // Narrow: never past "ON"/"OFF".
    tab->setSize(500, tabHeight);
    EXPECT_EQ(tab->getTitleButton().getRight(), tab->getOnOffLabel().getX());
}

TEST_F(AutoSwitchingTab, OffDisablesPriorityAndLinksAndTheTilesShowOnOff)
{
    openSettings();
    // Bit 2 links audio source 2. The source is also enabled, because a link to a source that is
    // off is drawn at half alpha by itself, and then the alpha below would not tell whether the
    // item is ON.
    item(0).links_mask.set(0b100);
    model().audioSources[2].enabled.set(true);
    // Used for both states, so every control is seen to change in both directions. It returns
    // nothing because a fatal assertion needs a void function; one that fails ends only this
    // lambda and not the test.
    const auto check = [&](bool on) {
        EXPECT_EQ(tab->getOnOffLabel().getText(), on ? "ON" : "OFF");
        EXPECT_EQ(tab->getOnOffToggle().getToggleState(), on);
        EXPECT_EQ(tab->getItemButton(0).getToggleState(), on);
        for (juce::Component* c : { static_cast<juce::Component*>(&tab->getSelectPriorityLabel()),
                                    static_cast<juce::Component*>(&tab->getAudioLinksLabel()) })
            EXPECT_EQ(c->isEnabled(), on);
        for (int p = 0; p < 3; ++p)
        {
            EXPECT_EQ(tab->getPriorityToggle(p).isEnabled(), on);
            EXPECT_EQ(tab->getPriorityLabel(p).isEnabled(), on);
            // JUCE keeps a component's alpha in 8 bits, so a half comes back as 128 / 255, about
            // 0.502, and not as exactly 0.5.
            EXPECT_NEAR(tab->getPriorityToggle(p).getAlpha(), on ? 1.0f : 128.0f / 255.0f, 0.002f);
        }
        ASSERT_EQ(tab->getLinkItems().size(), 1u);
        auto& link = *tab->getLinkItems()[0];
        EXPECT_EQ(link.isEnabled(), on);
        EXPECT_NEAR(link.getAlpha(), on ? 1.0f : 128.0f / 255.0f, 0.002f);
        // Adding links stays possible while the item is OFF; only the existing links and the
        // priority are disabled.
        EXPECT_TRUE(tab->getAddLinkButton().isEnabled());
        // Hovering an OFF item's tile shows no remove button.
        auto& peer = *host.getPeer();
        // A move without a pressed button, to a point inside the 142 by 88 tile. The later move to
        // (5, 5) leaves the tile again, so the next call of check starts without a hover.
        testing_support::sendMouse(peer, at(link, { 70, 20 }).toFloat(), 0);
        EXPECT_EQ(link.removeButton.isVisible(), on);
        testing_support::sendMouse(peer, { 5.0f, 5.0f }, 0);
        EXPECT_FALSE(link.removeButton.isVisible());
    };
    check(false);
    pumpFor(100);
    auto shot = settledGrab();
    host.save(shot, "auto-switching-off.png");
    const auto off = at(tab->getItemButton(1), { 60, 60 });
    EXPECT_EQ(shot.getPixelAt(off.x, off.y).getARGB(), 0xff575757u);
    // Item 0 is selected though OFF. The probe is on its left edge at half height, where the
    // selection ring is drawn; the face probe above is taken on item 1, which has no ring.
    const auto ring = at(tab->getItemButton(0), { 1, 37 });
    EXPECT_EQ(shot.getPixelAt(ring.x, ring.y).getARGB(), 0xff0075ffu);
    click(tab->getOnOffToggle());
    EXPECT_TRUE(item(0).enabled.get());
    check(true);
    pumpFor(100);
    shot = settledGrab();
    host.save(shot, "auto-switching-on.png");
    const auto on = at(tab->getItemButton(0), { 60, 60 });
    EXPECT_EQ(shot.getPixelAt(on.x, on.y).getARGB(), 0xffb9c1cfu);
    // The console's own change shows as well.
    item(0).enabled.set(false);
    check(false);
}

TEST_F(AutoSwitchingTab, PriorityTogglesAndTheirLabelsSetThePriority)
{
    openSettings();
    // Priority acts only for an item that is ON, so it is switched on before the first click.
    item(0).enabled.set(true);
    // Each row asks for another priority than the one before it, so a click without effect would
    // be noticed. Labels and toggles are mixed because both have to set the value.
    const struct
    {
        bool label;
        int which; // 0 high, 1 medium, 2 low
        Priority expected;
    } cases[] = {
        { false, 0, Priority::high }, { true, 1, Priority::medium },  { true, 2, Priority::low },
        { true, 0, Priority::high },  { false, 1, Priority::medium },
    };
    for (const auto& c : cases)
    {
        if (c.label)
            click(tab->getPriorityLabel(c.which));
        else
            click(tab->getPriorityToggle(c.which));
        EXPECT_EQ(item(0).priority.get(), c.expected) << c.which;
        // The three toggles behave as one choice: exactly the clicked one is lit, and the former
        // one goes out without a click of its own.
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(tab->getPriorityToggle(p).getToggleState(), p == c.which);
    }
    // OFF: neither labels nor toggles act.
    item(0).enabled.set(false);
    // The last row left medium. High is tried through its label and low through its toggle, so
    // either one acting would change the value.
    click(tab->getPriorityLabel(0));
    click(tab->getPriorityToggle(2));
    EXPECT_EQ(item(0).priority.get(), Priority::medium);
}

TEST_F(AutoSwitchingTab, MinimumHoldCyclesAndFollowsOnlyTheSelectedConsole)
{
    openSettings();
    auto& hold = tab->getMinHoldToggle();
    EXPECT_EQ(hold.getBounds(), R(tabWidth - 317, 45, 161, 35));
    EXPECT_EQ(hold.text, "NEUTRAL");
    // One full round, neutral to fast to relaxed and back to neutral. Each step checks the model
    // as well as the text, since the click has to write and not only redraw.
    for (auto [expected, text] : { std::pair { Hold::fast, "FAST" }, std::pair { Hold::relaxed, "RELAXED" },
                                   std::pair { Hold::neutral, "NEUTRAL" } })
    {
        click(hold);
        EXPECT_EQ(model().autoSwitching.min_hold.get(), expected);
        EXPECT_EQ(hold.text, text);
    }
    // A value outside the three keeps text and icon; a click starts again.
    const auto* icon = hold.icon.get();
    model().autoSwitching.min_hold.set(Hold(7));
    EXPECT_EQ(hold.text, "NEUTRAL");
    EXPECT_EQ(hold.icon.get(), icon);
    // From the unknown value 7 the click leads to relaxed. It does not go to fast, as it would
    // from a real neutral, although the text shown at that moment is NEUTRAL.
    click(hold);
    EXPECT_EQ(model().autoSwitching.min_hold.get(), Hold::relaxed);
}

// A second console's record ("Studio" at 127.0.0.3), found but not on line.
class AutoSwitchingTwoConsoles : public AutoSwitchingTab
{
protected:
    AutoSwitchingTwoConsoles() : beacon2("127.0.0.3")
    {
        sim::FakeConsoleBeacon::Identity identity;
        identity.serial = "LMR-B2";
        identity.name = "Studio";
        beacon2.setIdentity(identity);
    }
    void SetUp() override
    {
        // Checked before the rig starts, so that a beacon which could not start is reported at
        // once and not as a wait for "Studio" that runs out.
        ASSERT_TRUE(beacon2.ready());
        AutoSwitchingTab::SetUp();
        if (HasFatalFailure())
            return;
        // The record appears some time after the beacon announces itself, so the messages are
        // pumped until a console of that name is in the session. The uid is copied out; the tests
        // use it to reach the record and to select the console.
        ASSERT_TRUE(pumpUntil(
            [&] {
                for (auto& r : session->devices())
                    if (r.info.uid.kind() == BaseSessionInfo::Lumara && r.info.name.get() == "Studio")
                        uid2 = r.info.uid;
                return !uid2.isNone();
            },
            testing_support::boundedWaitMs(8000)));
    }
    sim::FakeConsoleBeacon beacon2;
    BaseSessionInfo::UID uid2;
};

TEST_F(AutoSwitchingTwoConsoles, AfterAChangeOfConsoleTheTabFollowsTheNewOneOnly)
{
    openSettings();
    // Both references go by uid and not by what is selected, so the test can change either console
    // whether or not the tab shows it.
    auto& a = model().autoSwitching;
    auto& b = GetLumaraInfo(*session, uid2).autoSwitching;
    a.min_hold.set(Hold::fast);
    b.min_hold.set(Hold::relaxed);
    // Bit 49 is the console input of code 1, since these inputs start at bit 48; its name is
    // "Combo 2".
    b.items[0].links_mask.set(std::uint64_t(1) << 49);
    target.set(uid2);
    EXPECT_EQ(tab->getMinHoldToggle().text, "RELAXED");
    EXPECT_EQ(linkNames(), std::vector<juce::String> { "Combo 2" });
    // Three changes at the console that is no longer selected: hold, ON/OFF and a link. None may
    // show in the tab and none may reach the record of the second one.
    a.min_hold.set(Hold::neutral);
    a.items[0].enabled.set(true);
    a.items[0].links_mask.set(1);
    EXPECT_EQ(tab->getMinHoldToggle().text, "RELAXED");
    EXPECT_EQ(b.min_hold.get(), Hold::relaxed);
    EXPECT_EQ(tab->getOnOffLabel().getText(), "OFF");
    EXPECT_EQ(linkNames(), std::vector<juce::String> { "Combo 2" });
    click(tab->getMinHoldToggle());
    EXPECT_EQ(b.min_hold.get(), Hold::neutral);
    EXPECT_EQ(a.min_hold.get(), Hold::neutral) << "A's own value, untouched by the click";
    click(tab->getOnOffToggle());
    EXPECT_TRUE(b.items[0].enabled.get());
    // No console: the page keeps what it shows and follows nothing.
    target.set({});
    // The click before had left neutral. If the tab were still connected to this record, the text
    // would now become "FAST".
    b.min_hold.set(Hold::fast);
    EXPECT_EQ(tab->getMinHoldToggle().text, "NEUTRAL");
}

// --- links -------------------------------------------------------------------------

TEST_F(AutoSwitchingTab, LinkTilesStandInMaskOrderAndReachTheConsole)
{
    openSettings();
    item(0).enabled.set(true);
    for (int s : { 2, 5 })
    {
        model().audioSources[size_t(s)].enabled.set(true);
        model().audioSources[size_t(s)].name.set("Mic " + std::to_string(s));
    }
    // Cleared after the sources are named and enabled, so that the log holds only what the mask
    // itself causes.
    osc.clearLog();
    // Bits 2 and 5 are audio sources. Bit 55 is the console input of code 55 - 48 = 7, "USB 1
    // Main". The tiles are expected in the order of the bits.
    const std::uint64_t mask = (1u << 2) | (1u << 5) | (std::uint64_t(1) << 55);
    item(0).links_mask.set(mask);
    EXPECT_EQ(linkNames(), (std::vector<juce::String> { "Mic 2", "Mic 5", "USB 1 Main" }));
    // The 64-bit mask travels as two 32-bit integers, the lower half first: 4 + 32 = 36, then bit
    // 55 - 32 = 23 of the upper half, 8388608.
    EXPECT_EQ(decoded("/auto_switching/1/links_mask"),
              std::vector<std::string> { "/auto_switching/1/links_mask ,ii 36 8388608" });
    const auto& tiles = tab->getLinkItems();
    EXPECT_EQ(dynamic_cast<AS::LinkItemMXS*>(tiles[2].get()) != nullptr, true);
    EXPECT_EQ(dynamic_cast<AS::LinkItemMXS*>(tiles[0].get()), nullptr);
    // Tiles are 142 wide with 4 between them, a step of 146. No gap follows the last one, so three
    // take 146 * 3 - 4 = 434, and the add button stands 10 further on, at x 596.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(tiles[size_t(k)]->getBounds(), R(146 * k, 0, 142, 88));
    EXPECT_EQ(tab->getLinkViewport().getBounds(), R(152, 524, 146 * 3 - 4, 92));
    EXPECT_EQ(tab->getAddLinkButton().getBounds(), R(152 + 434 + 10, 524, 38, 45));
    pumpFor(100);
    const auto shot = settledGrab();
    host.save(shot, "auto-switching-links.png");
    for (int k = 0; k < 3; ++k)
    {
        // The marker in this colour belongs to the tiles of console inputs, so of the three only
        // the last, bit 55, may show it.
        const auto marker = at(*tiles[size_t(k)], { 9, 22 });
        EXPECT_EQ(shot.getPixelAt(marker.x, marker.y).getARGB() == 0xff8d8d8du, k == 2) << k;
    }
    // Bits 33 to 47 and the pairs 52 to 54 show nothing.
    item(0).links_mask.set(mask | (std::uint64_t(0x7fff) << 33) | (std::uint64_t(7) << 52));
    EXPECT_EQ(linkNames(), (std::vector<juce::String> { "Mic 2", "Mic 5", "USB 1 Main" }));
}

// The strip grows up to four tiles, 146 * 4 - 4 = 580. Five would need 726, so it stays at 580 and
// scrolls, and the add button moves down by 4, from 524 to 528. With no tile the width is 0 and
// the button stands at 152 itself, without the gap of 10.
TEST_F(AutoSwitchingTab, StripLayoutByTileCount)
{
    openSettings();
    const struct
    {
        std::uint64_t mask;
        int viewport;
        int addX, addY;
    } cases[] = {
        { 0, 0, 152, 524 },
        { 0b1111, 580, 152 + 580 + 10, 524 },
        { 0b11111, 580, 152 + 580 + 10, 528 },
    };
    for (const auto& c : cases)
    {
        item(0).links_mask.set(c.mask);
        EXPECT_EQ(tab->getLinkViewport().getWidth(), c.viewport) << c.mask;
        EXPECT_EQ(tab->getAddLinkButton().getPosition(), juce::Point<int>(c.addX, c.addY)) << c.mask;
        EXPECT_EQ(tab->getLinkViewport().getHorizontalScrollBar().isVisible(), c.mask == 0b11111) << c.mask;
    }
    pumpFor(100);
    const auto shot = settledGrab();
    host.save(shot, "auto-switching-five-links.png");
    // The scroll bar is on top: its thumb colour in the top 4 pixels.
    const auto bar = at(tab->getLinkViewport(), { 40, 2 });
    EXPECT_EQ(shot.getPixelAt(bar.x, bar.y).getARGB(), 0xff6c6c6cu) << drawing::hex(shot.getPixelAt(bar.x, bar.y));
}

TEST_F(AutoSwitchingTab, PopupOffersEnabledSourcesAndTheConsoleInputs)
{
    openSettings();
    item(0).enabled.set(true);
    for (int s : { 0, 3, 7 })
    {
        model().audioSources[size_t(s)].enabled.set(true);
        model().audioSources[size_t(s)].name.set("S" + std::to_string(s));
    }
    item(0).links_mask.set((1u << 3) | (std::uint64_t(1) << 49));
    using testing_support::MenuItemDump;
    // A source's id is its index plus one, because JUCE returns 0 for a menu dismissed without a
    // choice. The heading of the sub-menu cannot be chosen itself and has id 0.
    std::vector<MenuItemDump> expected {
        { "S0", 1, false }, { "S3", 4, false }, { "S7", 8, false }, { "Mixara Studio", 0, false }
    };
    // Codes 4 to 6, the pairs, are not offered. The id is again the bit plus one: code 0 is bit 48
    // and id 49, code 15 is bit 63 and id 64.
    for (int code : { 0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15 })
        expected.push_back({ GetMXSInputName(code), code + 49, false });
    const auto menu = tab->makeLinkMenu();
    EXPECT_EQ(testing_support::dumpMenu(menu), expected);
    std::map<int, bool> enabled;
    // The iterator is told to enter sub-menus, otherwise the ids from 49 up would be missing from
    // the map and read as disabled.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        enabled[it.getItem().itemID] = it.getItem().isEnabled;
    EXPECT_FALSE(enabled[4]) << "linked";
    EXPECT_FALSE(enabled[50]) << "linked";
    EXPECT_TRUE(enabled[1] && enabled[8] && enabled[49] && enabled[64]);

    // A linked source turned off stays at half alpha and leaves the popup.
    model().audioSources[3].enabled.set(false);
    // Turning the source off does not remove its link: both tiles are still there. The check is
    // fatal because the two tiles are indexed below.
    ASSERT_EQ(linkNames().size(), 2u);
    pumpFor(100);
    const auto shot = settledGrab();
    const auto face = at(*tab->getLinkItems()[0], { 4, 40 }), full = at(*tab->getLinkItems()[1], { 4, 40 });
    const int behind = shot.getPixelAt(150, face.y).getRed(); // the tab's gradient at that height
    EXPECT_EQ(shot.getPixelAt(full.x, full.y).getARGB(), 0xff1f1f1fu) << drawing::hex(shot.getPixelAt(full.x, full.y));
    // Half of the tile's 0x1f mixed with half of the background, which is taken just left of the
    // strip at the same height. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(int(shot.getPixelAt(face.x, face.y).getRed()), (0x1f + behind) / 2, 2) << "half alpha";
    for (const auto& row : testing_support::dumpMenu(tab->makeLinkMenu()))
        EXPECT_NE(row.text, "S3");

    // The menu opened by the button; its first row chosen through the display.
    osc.clearLog();
    // JUCE dismisses a popup menu when the application is not in front, so the window has to be in
    // the foreground before the menu is opened.
    ASSERT_TRUE(testing_support::takeForeground(*host.getPeer()));
    click(tab->getAddLinkButton());
    auto* window = testing_support::openMenuWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->getWidth(), 200);
    host.save(window->createComponentSnapshot(window->getLocalBounds()), "auto-switching-popup.png");
    ASSERT_TRUE(testing_support::clickRowOfMenuWindow(*window, 0));
    // The menu gives its result back through the message loop after the click, so the bit is
    // waited for.
    ASSERT_TRUE(pumpUntil([&] { return (item(0).links_mask.get() & 1u) != 0; }, testing_support::boundedWaitMs(5000)));
    // Bit 0 is added to what was linked: 1 + 8 = 9 in the lower half, where source 3 keeps its bit
    // although it is off, and bit 49 - 32 = 17, 131072, in the upper half.
    EXPECT_EQ(decoded("/auto_switching/1/links_mask"),
              std::vector<std::string> { "/auto_switching/1/links_mask ,ii 9 131072" });
    // The console's sub-menu item of code 1 is id 50: bit 49.
    item(0).links_mask.set(0);
    tab->OnLinkChosen(50);
    EXPECT_EQ(item(0).links_mask.get(), std::uint64_t(1) << 49);
    EXPECT_EQ(linkNames(), std::vector<juce::String> { "Combo 2" });
    // Dismissed, or out of range: nothing.
    for (int r : { 0, -1, 65, 1000 })
        tab->OnLinkChosen(r);
    EXPECT_EQ(item(0).links_mask.get(), std::uint64_t(1) << 49);
}

TEST_F(AutoSwitchingTab, ARemoveButtonClearsItsBitAfterItsOwnClick)
{
    openSettings();
    item(0).enabled.set(true);
    item(0).links_mask.set(std::uint64_t(1) << 49);
    // The console hears this change of the model's first; only the click's
    // is looked at.
    ASSERT_TRUE(awaitSent("/auto_switching/1/links_mask", 1));
    osc.clearLog();
    ASSERT_EQ(tab->getLinkItems().size(), 1u);
    auto& tile = *tab->getLinkItems()[0];
    auto& peer = *host.getPeer();
    testing_support::sendMouse(peer, at(tile, { 70, 20 }).toFloat(), 0);
    ASSERT_TRUE(tile.removeButton.isVisible());
    const auto centre = at(tile.removeButton, { 14, 14 }).toFloat();
    // Moving on to the button enters a child of the tile. That must not count as leaving the tile,
    // or the button would vanish under the mouse before it could be pressed.
    testing_support::sendMouse(peer, centre, 0);
    EXPECT_TRUE(tile.removeButton.isVisible()) << "still over the tile";
    testing_support::sendMouse(peer, centre, juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer, centre, 0);
    // The bit is cleared only after the click has returned, because clearing it takes away the
    // tile that owns the clicked button; hence the wait. From here on the reference to the tile
    // must not be used.
    ASSERT_TRUE(pumpUntil([&] { return item(0).links_mask.get() == 0; }, testing_support::boundedWaitMs(2000)));
    EXPECT_TRUE(tab->getLinkItems().empty());
    EXPECT_EQ(decoded("/auto_switching/1/links_mask"),
              std::vector<std::string> { "/auto_switching/1/links_mask ,ii 0 0" });
    // Gone with its tab before the deferred removal: nothing happens.
    item(0).links_mask.set(1);
    // The request is raised directly and the tab destroyed before the message loop runs again. The
    // pump then gives the deferred removal its chance, and the bit must still be set.
    tab->getLinkItems()[0]->removeRequested();
    tab.reset();
    pumpFor(50);
    EXPECT_EQ(item(0).links_mask.get(), 1u);
}

// --- at the console, and garbage -------------------------------------------------------

TEST_F(AutoSwitchingTab, EditsReachTheConsoleAsItsMessages)
{
    openSettings();
    osc.clearLog();
    // Comes first because the priority toggles act only while the item is ON.
    click(tab->getOnOffToggle());
    click(tab->getPriorityToggle(0));
    click(tab->getMinHoldToggle());
    EXPECT_EQ(decoded("/auto_switching/1/enabled"), std::vector<std::string> { "/auto_switching/1/enabled ,i 1" });
    // The index of a toggle is not the value sent: toggle 0 is high, and high goes out as 2. In
    // the same way the first click on the hold toggle chooses fast, which is 2 as well.
    EXPECT_EQ(decoded("/auto_switching/1/priority"), std::vector<std::string> { "/auto_switching/1/priority ,i 2" });
    EXPECT_EQ(decoded("/auto_switching/min_hold"), std::vector<std::string> { "/auto_switching/min_hold ,i 2" });
    // Tile "3" is item 10: the console's item 11.
    osc.clearLog();
    click(tab->getItemButton(10));
    click(tab->getOnOffToggle());
    EXPECT_EQ(decoded("/auto_switching/11/enabled"), std::vector<std::string> { "/auto_switching/11/enabled ,i 1" });
}

TEST_F(AutoSwitchingTab, GarbageInTheModelIsDrawnClampedOrEmpty)
{
    openSettings();
    item(0).enabled.set(true);
    const std::string longName(300, 'x');
    // Source 0 gets a name of 300 characters. The others begin with a line feed, an escape
    // sequence and the UTF-8 bytes of U+202E, the right-to-left override, none of which may reach
    // a tile.
    for (int s = 0; s < 33; ++s)
    {
        model().audioSources[size_t(s)].enabled.set(true);
        model().audioSources[size_t(s)].name.set(s == 0 ? longName : "\n\x1b[31m\xe2\x80\xae" + std::to_string(s));
    }
    model().scenes[0].name.set(juce::String::repeatedString("\xe2\x80\xae", 300));
    model().autoSwitching.min_hold.set(Hold(9));
    item(0).priority.set(Priority(7));
    // All 64 bits are set. Bits 33 to 47 and 52 to 54 have no tile, which leaves 64 - 15 - 3 = 46
    // of them.
    item(0).links_mask.set(~std::uint64_t(0));
    // 33 sources and the 13 console inputs offered.
    EXPECT_EQ(tab->getLinkItems().size(), 33u + 13u);
    for (const auto& l : tab->getLinkItems())
        EXPECT_FALSE(l->name.containsAnyOf(juce::String::fromUTF8("\n\x1b\xe2\x80\xae")));
    EXPECT_EQ(tab->getTitleButton().getWidth(), 400);
    // Priority 7 matches none of the three, so no toggle is lit and none is taken as a default.
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(tab->getPriorityToggle(p).getToggleState());
    EXPECT_EQ(tab->getMinHoldToggle().text, "NEUTRAL");
    // Made just before the drawing, so that it covers the window's painting and both snapshots.
    // The second one is at 100 by 60, where most fixed positions fall outside the tab.
    drawing::AssertionWatch watch;
    pumpFor(100);
    host.save(settledGrab(), "auto-switching-garbage.png");
    drawing::snapshot(*tab);
    tab->setSize(100, 60);
    drawing::snapshot(*tab);
    EXPECT_FALSE(watch.assertionRaised());
}

TEST(AutoSwitchingNames, ConsoleInputNamesByCode)
{
    const char* names[] = { "Combo 1",   "Combo 2",    "Combo 3",    "Combo 4",  "Combo 1+2", "Combo 2+3",
                            "Combo 3+4", "USB 1 Main", "USB 1 Chat", "USB 2",    "Bluetooth", "Sounds",
                            "Game",      "Music",      "Virtual A",  "Virtual B" };
    // The code is the input's bit in a link mask less 48, so 0 to 15 covers bits 48 to 63. One
    // step outside on either side gives an empty name and reads nothing past the table.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(GetMXSInputName(c), names[c]) << c;
    EXPECT_EQ(GetMXSInputName(-1), "");
    EXPECT_EQ(GetMXSInputName(16), "");
}

} // namespace
