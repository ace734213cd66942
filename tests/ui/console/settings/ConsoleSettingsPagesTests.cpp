// The brightness, information and headphone pages of the console settings
// in a window on the sandbox's display, on a console tree of their own:
// layout and faces at the pages' numbers, clicks and drags through the peer
// reach the tree, the console's values move the controls without being
// written back, bad values are clamped or shown unselected; screenshots kept.
#include "ui/common/UIColours.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/settings/display/BrightnessConfig.h"
#include "ui/console/settings/output/HeadphoneColorPopup.h"
#include "ui/console/settings/output/HeadphonesConfig.h"
#include "ui/console/settings/system/DeviceInfo.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/console/settings/SettingsPageWindow.h"
#include "ui/common/WidgetAnnouncer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using R = juce::Rectangle<int>;
using drawing::near;

// Builds a fresh tree for each test: SYSTEM, GUI, OUTPUT and four HEADPHONE nodes, with the typed
// Brightness and Output records on top. A test plays the console by setting tree properties and
// plays the user by sending mouse events to the window's peer. The fixture listens to the tree,
// and writes collects each property change as text, so a test can tell a value that was only shown
// from one that was written back. Changes must be pumped through the message loop before the
// effects that were posted can be checked.
class ConsolePages : public ::testing::Test,
                     protected settings_test::SettingsPageWindow,
                     private juce::ValueTree::Listener
{
protected:
    void SetUp() override
    {
        client.tree = juce::ValueTree("ROOT");
        for (const auto& type : { SYSTEM, GUI })
            client.tree.appendChild(juce::ValueTree(type), nullptr);
        // These values are in place before the Brightness record is built, and the tests rely on
        // them: 40 and 200 both lie off the slider grid, and 300 seconds is the time of the third
        // dim button.
        node(GUI)
            .setProperty(autoBrightness, false, nullptr)
            .setProperty(screenBrightness, 100, nullptr)
            .setProperty(inactiveButtonsBrightness, 40, nullptr)
            .setProperty(activeButtonsBrightness, 200, nullptr)
            .setProperty(screenDimAfterSeconds, 300, nullptr);
        brightness = std::make_unique<MxSyncTypes::Brightness>(client);
        client.tree.appendChild(juce::ValueTree(OUTPUT), nullptr);
        // Outputs 1-4: high, low, the maker's, high; colours 0, 12, 3, 15 of the list.
        const std::array<int, 4> kinds { 1, 2, 0, 1 }, colours { 0, 12, 3, 15 };
        // Each colour is stored as its text form, as the page reads it back from the tree. The
        // properties are set before the node is appended, so each output arrives complete.
        for (size_t i = 0; i < 4; ++i)
            client.tree.appendChild(
                juce::ValueTree(HEADPHONE)
                    .setProperty(headphoneType, kinds[i], nullptr)
                    .setProperty(headphoneColour, SelectableColours[size_t(colours[i])].toString(), nullptr),
                nullptr);
        output = std::make_unique<MxSyncTypes::Output>(client);
        // Listening starts last, so the start values set above are not recorded as writes.
        startHearing(*this);
    }

    void TearDown() override
    {
        // Listening stops before the records go, so nothing their teardown might change reaches
        // writes. The records then go in the reverse order of their creation.
        stopHearing(*this);
        output.reset();
        brightness.reset();
    }

    // Formats a change as type.property=value, for example GUI.inactiveButtonsBrightness=41. A
    // ValueTree does not notify when a property is set to an equal value, so a repeated write
    // leaves no entry here, and several tests count on that.
    void valueTreePropertyChanged(juce::ValueTree& t, const juce::Identifier& p) override
    {
        writes.push_back(t.getType().toString().toStdString() + "." + p.toString().toStdString() + "="
                         + t.getProperty(p).toString().toStdString());
    }

    // Finds output i, counted from 0, among the root's children. The type test comes first in the
    // condition, so seen counts HEADPHONE nodes only and the SYSTEM, GUI and OUTPUT nodes before
    // them do not shift the index. With too few outputs the result is an invalid tree, whose
    // properties read as void; kindOf would then give 0, which is also a real kind.
    juce::ValueTree headphone(int i)
    {
        int seen = 0;
        for (auto child : client.tree)
            if (child.hasType(HEADPHONE) && seen++ == i)
                return child;
        return {};
    }
    // Plays the console changing one output. The list is cleared after the pump, so the change
    // itself and anything recorded until then is dropped, and a later look at writes covers only
    // what happens after this call. A failed assertion leaves this helper only, not the test that
    // called it.
    void consoleHeadphone(int i, const juce::Identifier& p, const juce::var& v)
    {
        headphone(i).setProperty(p, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
        writes.clear();
    }
    int kindOf(int i) { return headphone(i).getProperty(headphoneType); }
    juce::Colour colourOf(int i)
    {
        return juce::Colour::fromString(headphone(i).getProperty(headphoneColour).toString());
    }

    // Turns a point inside a component into the window's coordinates, which serve both for mouse
    // events and for pixels of a grabbed image.
    juce::Point<int> at(juce::Component& c, juce::Point<int> p) { return window->grabPoint(c, p); }

    template <typename F>
    juce::Image grabUntil(F ok)
    {
        return window->grabUntil(ok);
    }

    // Press at from, move to to, release: a drag as the window system hands it.
    void drag(juce::Point<int> from, juce::Point<int> to)
    {
        auto& peer = *window->getPeer();
        // A move without a button comes first, so the pointer is already over the component when
        // the press arrives. With from equal to to, the sequence is a plain click, which the
        // screen slider test uses.
        testing_support::sendMouse(peer, from.toFloat(), 0);
        testing_support::sendMouse(peer, from.toFloat(), juce::ModifierKeys::leftButtonModifier);
        testing_support::sendMouse(peer, to.toFloat(), juce::ModifierKeys::leftButtonModifier);
        testing_support::sendMouse(peer, to.toFloat(), 0);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
    }

    std::unique_ptr<MxSyncTypes::Brightness> brightness;
    std::unique_ptr<MxSyncTypes::Output> output;
};

// The page at the panel's page size.
constexpr int pageW = 640, pageH = 417;

// The rows sit at fixed offsets: the display block starts at 48 + 26 + 50 = 124, and with 417
// pixels of page height the last row, ending at 333 + 55 = 388, fits whole.
TEST_F(ConsolePages, BrightnessBlocksStackAtTheirRowsAndTheSwitchIsAPill)
{
    auto& page = show(std::make_unique<BrightnessConfig>(*brightness), pageW, pageH);
    EXPECT_EQ(page.autoSwitch->getBounds(), R(0, 48, 146, 26));
    EXPECT_EQ(page.switchCaption.getBounds(), R(146, 48, pageW - 146, 26));
    EXPECT_EQ(page.displayBrightness->getBounds(), R(0, 124, pageW, 71));
    EXPECT_EQ(page.buttonBrightness->getBounds(), R(0, 224, pageW, 73));
    EXPECT_EQ(page.dimAfter->getBounds(), R(0, 333, pageW, 55));
    const auto& d = *page.displayBrightness;
    EXPECT_EQ(d.captionIconArea, R(44, 0, 58, 37));
    EXPECT_EQ(d.caption.getBounds(), R(0, 37, 146, 34));
    EXPECT_EQ(d.smallIconArea, R(157, 26, 18, 18));
    // The slider takes what lies between 186 and the last 80 pixels, 374 wide here; the large icon
    // begins one pixel past its end.
    EXPECT_EQ(d.slider.getBounds(), R(186, 0, pageW - 80 - 186, 71));
    EXPECT_EQ(d.largeIconArea, R(pageW - 80 + 1, 17, 37, 37));
    // The 28-pixel icon starts 5 pixels further left than the 18-pixel one above, so both are
    // centred on x = 166: 152 + 14 and 157 + 9.
    EXPECT_EQ(page.buttonBrightness->smallIconArea, R(152, 22, 28, 28));

    auto& s = *page.autoSwitch;
    // The switch is 146 wide, so its middle is 73. Off puts the thumb's centre 11 left of that, at
    // 62, and its radius of 11 puts the left edge at 51; the top is 13 - 11 = 2.
    EXPECT_EQ(s.thumb, juce::Rectangle<float>(73.0f - 11.0f - 11.0f, 2.0f, 22.0f, 22.0f)) << "off: left";
    auto shot = window->grab();
    window->save(shot, "brightness-page-auto-off");
    // Samples the switch's middle line, dx pixels from its centre. The page sits 5 pixels inside
    // the window on both axes, so pill(0) is the pixel (78, 66). The lambda holds shot by
    // reference, so after shot is assigned again the same calls read the new image.
    const auto pill = [&](int dx) { return shot.getPixelAt(5 + 73 + dx, 5 + 48 + 13); };
    EXPECT_TRUE(near(pill(-11), 0xFF000000, 2)) << drawing::hex(pill(-11)) << " the thumb";
    EXPECT_TRUE(near(pill(11), 0xFF9F9F9F, 2)) << drawing::hex(pill(11)) << " the track off";
    // The pill reaches 24.5 pixels to each side of the centre, so 30 is already page background.
    EXPECT_TRUE(near(pill(30), 0xFF101010, 2)) << drawing::hex(pill(30)) << " beyond the 49-px pill";

    console(GUI, autoBrightness, true);
    EXPECT_EQ(s.thumb.getCentre(), juce::Point<float>(73.0f + 11.0f, 13.0f));
    // The thumb's position changes with the tree, but the picture only with the next paint, so
    // this grabs until the spot the thumb has left turns white.
    shot = grabUntil([&](const juce::Image& i) { return near(i.getPixelAt(5 + 73 - 11, 5 + 48 + 13), 0xFFFFFFFF, 2); });
    window->save(shot, "brightness-page-auto-on");
    EXPECT_TRUE(near(pill(11), 0xFF000000, 2)) << drawing::hex(pill(11)) << " the thumb";
    EXPECT_TRUE(near(pill(-11), 0xFFFFFFFF, 2)) << drawing::hex(pill(-11)) << " the track on";

    // At 150 high the display block keeps the 26 pixels below its top at 124. The two blocks below
    // start past the page's end and must come out with height 0, not a negative one.
    page.setSize(200, 150);
    EXPECT_EQ(page.displayBrightness->getHeight(), 150 - 48 - 26 - 50);
    EXPECT_EQ(page.buttonBrightness->getHeight(), 0);
    EXPECT_EQ(page.dimAfter->getHeight(), 0);
}

// The click only writes the opposite of the tree's value; the switch itself moves when that change
// comes back from the tree. Were the button to toggle on the click as well, it could disagree with
// the console.
TEST_F(ConsolePages, TheSwitchWritesTheNegationAndFollowsOnlyTheTree)
{
    auto& page = show(std::make_unique<BrightnessConfig>(*brightness), pageW, pageH);
    auto& s = *page.autoSwitch;
    // Reading the announcements also empties them, so what showing the page may have announced
    // does not mix with the comparisons below.
    announced();
    EXPECT_FALSE(s.getClickingTogglesState()) << "the tree moves it, not the click";
    // The click is sent without pumping, so the next line proves that the tree is written within
    // the mouse event and not by a posted message.
    window->click(at(s, s.getLocalBounds().getCentre()));
    EXPECT_TRUE(bool(node(GUI).getProperty(autoBrightness))) << "written at once";
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_TRUE(s.getToggleState());
    // Automatic brightness takes the screen slider out of the user's hands, so the same change
    // that turns the switch on disables the display block.
    EXPECT_FALSE(page.displayBrightness->displayEnabled.get());
    EXPECT_EQ(announced(), std::vector<std::string> { "Automatic brightness on" });

    click(s);
    EXPECT_FALSE(bool(node(GUI).getProperty(autoBrightness)));
    EXPECT_FALSE(s.getToggleState());
    EXPECT_EQ(announced(), std::vector<std::string> { "Automatic brightness off" });

    // A hidden page still follows the tree, so it is right when shown again, but it must not speak
    // about a control the user cannot see.
    page.setVisible(false);
    console(GUI, autoBrightness, true);
    EXPECT_TRUE(s.getToggleState());
    EXPECT_TRUE(announced().empty()) << "not announced while hidden";
}

TEST_F(ConsolePages, AutomaticBrightnessLocksTheScreenSlider)
{
    // The value is set before the page exists, so the dimmed slider below comes from the
    // constructor reading the record and not from a change notification.
    console(GUI, autoBrightness, true);
    auto& page = show(std::make_unique<BrightnessConfig>(*brightness), pageW, pageH);
    auto& slider = page.displayBrightness->slider;
    EXPECT_FLOAT_EQ(slider.getAlpha(), 0.4f) << "read at construction";
    // Two pixels from the slider's right end. The same click is made locked and then unlocked; the
    // second writes 255, which shows that the first hit the slider and was ignored.
    const auto right = at(slider, { slider.getWidth() - 2, slider.getHeight() / 2 });
    drag(right, right);
    EXPECT_EQ(int(node(GUI).getProperty(screenBrightness)), 100) << "a click does nothing";
    EXPECT_TRUE(writes.empty());

    console(GUI, autoBrightness, false);
    EXPECT_FLOAT_EQ(slider.getAlpha(), 1.0f);
    drag(right, right);
    EXPECT_EQ(int(node(GUI).getProperty(screenBrightness)), 255);
    window->save(window->grab(), "brightness-page-screen-255");
}

// The grid starts at 8 and steps by 2.55 up to 255; the slider holds the grid value and the tree
// gets it rounded to a whole number.
TEST_F(ConsolePages, SlidersSnapToTheConsoleGridAndWriteRounded)
{
    auto& page = show(std::make_unique<BrightnessConfig>(*brightness), pageW, pageH);
    auto& slider = page.displayBrightness->slider;
    struct Case
    {
        double set, shown;
        int written;
    };
    // Setting 10 is 0.78 steps above 8, so it snaps to one step, 10.55, and writes 11. At the top,
    // 254.0 is 96.47 steps and falls back to 252.8, while 254.1 is 96.51 steps, rounds up to 97
    // and would be 255.35, so it is held at 255. Values below 8 are held at 8.
    for (const auto& c :
         { Case { 8.0, 8.0, 8 }, Case { 10.0, 10.55, 11 }, Case { 12.0, 13.1, 13 }, Case { 254.0, 252.8, 253 },
           Case { 254.1, 255.0, 255 }, Case { 255.0, 255.0, 255 }, Case { 3.0, 8.0, 8 } })
    {
        slider.setValue(c.set, juce::sendNotificationSync);
        EXPECT_NEAR(slider.getValue(), c.shown, 1e-4) << c.set;
        EXPECT_EQ(int(node(GUI).getProperty(screenBrightness)), c.written) << c.set;
    }
    // A drag to the middle writes a rounded grid value.
    const auto left = at(slider, { 5, slider.getHeight() / 2 });
    drag(left, at(slider, { slider.getWidth() / 2, slider.getHeight() / 2 }));
    const int v = node(GUI).getProperty(screenBrightness);
    // The step is taken as the float 2.55f widened to double, like the grid's own. The double 2.55
    // differs slightly, and the difference grows with the number of steps, against a tolerance of
    // only 1e-6.
    const double k = (slider.getValue() - 8.0) / double(2.55f);
    EXPECT_NEAR(k, std::round(k), 1e-6) << slider.getValue();
    EXPECT_EQ(v, juce::roundToInt(slider.getValue()));
    // The middle of 8 to 255 is 131.5. The bounds are wide because the exact value depends on the
    // track's inset, yet narrow enough to rule out a drag that did not move or ran to the end.
    EXPECT_GT(v, 100);
    EXPECT_LT(v, 160);
}

// Both thumbs belong to one slider, and moving either writes both values, the inactive one first.
// The recorded list shows fewer entries when one of them was already equal in the tree.
TEST_F(ConsolePages, EitherButtonThumbWritesInactiveThenActive)
{
    auto& page = show(std::make_unique<BrightnessConfig>(*brightness), pageW, pageH);
    auto& slider = page.buttonBrightness->slider;
    // 40 is 12.55 steps above 8, which rounds to 13 and gives 41.15; 200 is 75.29 steps, which
    // rounds to 75 and gives 199.25.
    EXPECT_NEAR(slider.getMinValue(), 41.15, 1e-4) << "40 on the grid";
    EXPECT_NEAR(slider.getMaxValue(), 199.25, 1e-4);
    writes.clear();
    // Only the active thumb moves, yet the inactive value is written as 41, because the tree still
    // held the console's 40 and the slider shows 41.15. The active value snaps to 229.85 and is
    // written as 230.
    slider.setMaxValue(230.0, juce::sendNotificationSync);
    EXPECT_EQ(writes,
              (std::vector<std::string> { "GUI.inactiveButtonsBrightness=41", "GUI.activeButtonsBrightness=230" }));
    EXPECT_NEAR(slider.getMaxValue(), 229.85, 1e-4) << "the moved thumb stays where it went";
    writes.clear();
    // 60 is 20.39 steps above 8, so it snaps to 59. The active value goes out again as 230, equal
    // to the tree's, and is therefore not recorded.
    slider.setMinValue(60.0, juce::sendNotificationSync);
    EXPECT_EQ(writes, (std::vector<std::string> { "GUI.inactiveButtonsBrightness=59" }))
        << "the active value written again is the same";
    // The active thumb dragged through the peer to the right end.
    const auto range = slider.getRange();
    // The press must land on the active thumb, so its position is asked of the slider; a press
    // nearer the other thumb could move the inactive value instead.
    const int maxX = int(slider.getPositionOfValue(slider.getMaxValue()));
    writes.clear();
    drag(at(slider, { maxX, slider.getHeight() / 2 }), at(slider, { slider.getWidth() - 1, slider.getHeight() / 2 }));
    EXPECT_EQ(int(node(GUI).getProperty(activeButtonsBrightness)), int(range.getEnd()));
    EXPECT_EQ(int(node(GUI).getProperty(inactiveButtonsBrightness)), 59);
    window->save(window->grab(), "brightness-page-buttons");
}

// Values from the console are fitted to the slider for display only. Writing the fitted value back
// would overwrite what the console sent, so the tree must keep it unchanged.
TEST_F(ConsolePages, ConsoleValuesMoveTheSlidersClampedAndNothingIsWrittenBack)
{
    auto& page = show(std::make_unique<BrightnessConfig>(*brightness), pageW, pageH);
    auto& screen = page.displayBrightness->slider;
    struct Case
    {
        int value;
        double shown;
    };
    // 0 and -5 show at the lower end and 300 at the upper. 130 is 47.84 steps above 8, so it shows
    // at step 48, which is 130.4, and the tree still says 130.
    for (const auto& c : { Case { 0, 8.0 }, Case { 300, 255.0 }, Case { -5, 8.0 }, Case { 130, 130.4 } })
    {
        console(GUI, screenBrightness, c.value);
        EXPECT_NEAR(screen.getValue(), c.shown, 1e-4) << c.value;
        EXPECT_EQ(int(node(GUI).getProperty(screenBrightness)), c.value) << "kept as the console sent it";
    }
    // The inactive lights above the active: drawn, nothing written until a thumb moves.
    node(GUI).setProperty(inactiveButtonsBrightness, 200, nullptr).setProperty(activeButtonsBrightness, 100, nullptr);
    // Both changes are made on the node directly so that they stay in the list, and the pump
    // leaves time for a write-back to show up as a third entry.
    testing_support::pumpFor(200);
    window->save(window->grab(), "brightness-page-inactive-above-active");
    EXPECT_EQ(writes.size(), 2u) << "only the console's own two";
    auto& buttons = page.buttonBrightness->slider;
    // 100 is 36.08 steps above 8, which gives 99.8. A two-thumb slider cannot hold its minimum
    // above its maximum, so the inactive thumb is drawn at the active one while the tree keeps
    // 200.
    EXPECT_NEAR(buttons.getMinValue(), 99.8, 1e-4) << "both at the active value";
    EXPECT_NEAR(buttons.getMaxValue(), 99.8, 1e-4);
    EXPECT_EQ(int(node(GUI).getProperty(inactiveButtonsBrightness)), 200);
}

TEST_F(ConsolePages, DimAfterButtonsSpreadOverTheRowAndSelectTheConsoleTime)
{
    auto& page = show(std::make_unique<BrightnessConfig>(*brightness), pageW, pageH);
    auto& dim = *page.dimAfter;
    // Six buttons of 57 take 342, and the row keeps 146 free on the left and 48 on the right. The
    // remaining 104 over five gaps is 20 in whole pixels, so the buttons start every 77 pixels and
    // the last ends at 588, 4 short of the row's end at 592.
    const int gap = (pageW - 146 - 48 - 342) / 5;
    const std::array<const char*, 6> numbers { "30", "1", "5", "15", "30", "" };
    const std::array<const char*, 6> units { "sec", "min", "min", "min", "min", "Never" };
    const std::array<const char*, 6> descriptions { "Dim after 30 seconds", "Dim after 1 minute",
                                                    "Dim after 5 minutes",  "Dim after 15 minutes",
                                                    "Dim after 30 minutes", "Dim after Never" };
    for (size_t k = 0; k < 6; ++k)
    {
        auto& b = *dim.buttons[k];
        EXPECT_EQ(b.getBounds(), R(146 + int(k) * (57 + gap), 0, 57, 42)) << k;
        EXPECT_EQ(b.numberLabel.getText(), numbers[k]) << k;
        EXPECT_EQ(b.unitLabel.getText(), units[k]) << k;
        EXPECT_EQ(b.getDescription(), descriptions[k]) << k;
        EXPECT_EQ(b.selected, k == 2) << k << ": 300 s read at construction";
    }
    auto shot = window->grab();
    window->save(shot, "brightness-page-dim-5-min");
    // Reads a pixel at x, y inside button k: 5 is the page's offset in the window and 333 the
    // row's top. The point (4, 4) lies on the face clear of the border, and (1, 21) on the left
    // border at half height.
    const auto probe = [&](size_t k, int x, int y) {
        return shot.getPixelAt(5 + dim.buttons[k]->getX() + x, 5 + 333 + y);
    };
    EXPECT_TRUE(near(probe(2, 4, 4), 0xFFFFFFFF, 2)) << drawing::hex(probe(2, 4, 4)) << " selected: solid white";
    EXPECT_TRUE(near(probe(0, 1, 21), 0xFFFFFFFF, 2)) << drawing::hex(probe(0, 1, 21)) << " the border";
    EXPECT_TRUE(near(probe(0, 4, 4), 0xFF000000, 2)) << drawing::hex(probe(0, 4, 4)) << " inside: black";
    // The text colour turns over with the selection, dark on the white face and white on the black
    // one.
    EXPECT_EQ(dim.buttons[2]->numberLabel.findColour(juce::Label::textColourId).getARGB(), 0xFF131313u);
    EXPECT_EQ(dim.buttons[0]->unitLabel.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);

    announced();
    // Never is stored as 0 seconds. The selection and the announcement both follow from the
    // written value coming back.
    click(*dim.buttons[5]);
    EXPECT_EQ(int(node(GUI).getProperty(screenDimAfterSeconds)), 0);
    EXPECT_TRUE(dim.buttons[5]->selected);
    EXPECT_FALSE(dim.buttons[2]->selected);
    EXPECT_EQ(announced(), std::vector<std::string> { "Dim after Never selected." });

    // None of these matches a button's time, so the selection is cleared instead of moving to the
    // nearest, nothing is announced, and the console's value is left alone.
    for (int v : { 120, -1, 7200 })
    {
        console(GUI, screenDimAfterSeconds, v);
        for (const auto& b : dim.buttons)
            EXPECT_FALSE(b->selected) << v;
        EXPECT_TRUE(announced().empty()) << v;
        EXPECT_TRUE(writes.empty()) << v;
    }
    console(GUI, screenDimAfterSeconds, 900);
    EXPECT_TRUE(dim.buttons[3]->selected);
    EXPECT_EQ(announced(), std::vector<std::string> { "Dim after 15 minutes selected." });

    // At 300 wide the six buttons no longer fit at full size between 146 and 252. Their widths may
    // shrink but not go negative, and the last one ends exactly at 252.
    dim.setSize(300, 55);
    for (const auto& b : dim.buttons)
        EXPECT_GE(b->getWidth(), 0);
    EXPECT_EQ(dim.buttons[5]->getRight(), 300 - 48) << "never past the row's end";
}

TEST_F(ConsolePages, InformationPageLayoutAndButtonFaces)
{
    // Both values are set before the page is built, so the texts checked below come from its
    // constructor.
    console(SYSTEM, systemFirmwareVersion, "1.3.0");
    console(SYSTEM, systemSerialNumber, "MXS-0042");
    sigslot::signal<bool> reset;
    Property_Base<unsigned char> notices { 0 };
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<DeviceInfo>(client, reset, notices, accessible), pageW, pageH);
    // The viewport is centred: (640 - 566) / 2 = 37. Its content is 200 high against the 109
    // visible.
    EXPECT_EQ(page.viewport.getBounds(), R(37, 47, 566, 109));
    EXPECT_EQ(page.resetButton->getBounds(), R(201, 168, 228, 47));
    EXPECT_EQ(page.licenceButton->getBounds(), R(201, 227, 228, 47));
    auto& c = *page.content;
    EXPECT_EQ(c.getBounds(), R(37, 47, 566, 200));
    EXPECT_EQ(c.firmwareCaption.getBounds(), R(0, 0, 270, 32));
    EXPECT_EQ(c.firmwareValue.getBounds(), R(296, 0, 270, 32));
    EXPECT_EQ(c.serialCaption.getBounds(), R(0, 32, 270, 32));
    EXPECT_EQ(c.firmwareCaption.getText(), "Firmware Version :");
    EXPECT_EQ(c.serialCaption.getText(), "Serial Number :");
    EXPECT_EQ(c.firmwareValue.getText(), "1.3.0");
    EXPECT_EQ(c.serialValue.getText(), "MXS-0042");
    EXPECT_EQ(c.firmwareCaption.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ(c.serialValue.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ(c.firmwareCaption.getFont().getHeightInPoints(), 22.0f);
    // The value label is hidden from assistive technology; the caption's description carries the
    // value instead, as the next test checks.
    EXPECT_FALSE(c.firmwareValue.isAccessible());
    EXPECT_EQ(page.resetButton->getDescription(), "Reset Device");
    EXPECT_EQ(page.licenceButton->getDescription(), "Licence Information");

    const auto b = page.resetButton->getBounds() + juce::Point<int>(5, 5);
    // Takes one pixel near the button's top and one near its bottom, the two ends of its vertical
    // gradient. The sixth column is clear of the rounded corner, and the row before the last is
    // used because getBottom lies one past the last row.
    const auto faces = [&](const juce::Image& shot) {
        return std::pair { shot.getPixelAt(b.getX() + 6, b.getY() + 1),
                           shot.getPixelAt(b.getX() + 6, b.getBottom() - 2) };
    };
    auto shot = window->grab();
    window->save(shot, "information-page");
    EXPECT_TRUE(near(faces(shot).first, 0xFF424242, 3)) << drawing::hex(faces(shot).first);
    EXPECT_TRUE(near(faces(shot).second, 0xFF2D2D2D, 3)) << drawing::hex(faces(shot).second);
    // The corner pixel may be blended with the button's edge, so it gets a wider tolerance against
    // the background than the faces do.
    EXPECT_TRUE(near(shot.getPixelAt(b.getX(), b.getY()), 0xFF101010, 8)) << "rounded corner";

    // Held down: both darkened by 1/1.4.
    auto& peer = *window->getPeer();
    const auto centre = at(*page.resetButton, page.resetButton->getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(peer, centre, 0);
    // The button is left pressed while the image is taken. 0x42 is 66, and 66 / 1.4 is 47, or
    // 0x2F; 0x2D is 45, and 45 / 1.4 is 32, or 0x20.
    testing_support::sendMouse(peer, centre, juce::ModifierKeys::leftButtonModifier);
    shot = grabUntil([&](const juce::Image& i) { return near(faces(i).first, 0xFF2F2F2F, 3); });
    window->save(shot, "information-page-reset-down");
    EXPECT_TRUE(near(faces(shot).first, 0xFF2F2F2F, 3)) << drawing::hex(faces(shot).first);
    EXPECT_TRUE(near(faces(shot).second, 0xFF202020, 3)) << drawing::hex(faces(shot).second);
    testing_support::sendMouse(peer, centre, 0);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";

    // At 300 wide the viewport stays centred and so starts at (300 - 566) / 2 = -133. At 200 high
    // the first button keeps 200 - 168 = 32 pixels, and the second, which would start at 227, gets
    // none.
    page.setSize(300, 200);
    EXPECT_EQ(page.viewport.getBounds(), R(-133, 47, 566, 109));
    EXPECT_EQ(page.resetButton->getBounds(), R(300 - 99 - 228, 168, 228, 32));
    EXPECT_EQ(page.licenceButton->getHeight(), 0);
}

TEST_F(ConsolePages, InformationFollowsTheConsoleAsPlainTextAndWritesNothing)
{
    sigslot::signal<bool> reset;
    Property_Base<unsigned char> notices { 0 };
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<DeviceInfo>(client, reset, notices, accessible), pageW, pageH);
    auto& c = *page.content;
    EXPECT_TRUE(c.firmwareValue.getText().isEmpty()) << "none yet";
    EXPECT_TRUE(c.serialValue.getText().isEmpty());
    writes.clear();

    // Set on the node without pumping, so the next line proves that the label is updated within
    // the tree's own notification.
    node(SYSTEM).setProperty(systemFirmwareVersion, "1.6.2", nullptr);
    EXPECT_EQ(c.firmwareValue.getText(), "1.6.2") << "at once";
    // The caption speaks for the value, so an empty value must empty the description too, or a
    // screen reader would go on reading the old version.
    EXPECT_EQ(c.firmwareCaption.getDescription(), "1.6.2");
    console(SYSTEM, systemFirmwareVersion, "");
    EXPECT_TRUE(c.firmwareValue.getText().isEmpty());
    EXPECT_TRUE(c.firmwareCaption.getDescription().isEmpty());

    // 10 kB of a hostile serial: controls, a line break and a right-to-left override.
    juce::String hostile;
    // One round is 9 characters and 11 bytes, since the override U+202E takes three bytes in
    // UTF-8. A thousand rounds make 11000 bytes, above the 10000 asserted below.
    for (int k = 0; k < 1000; ++k)
        hostile << "AB\x01\n" << juce::String::charToString(juce::juce_wchar(0x202E)) << "CDE\t";
    ASSERT_GE(hostile.getNumBytesAsUTF8(), 10000u);
    node(SYSTEM).setProperty(systemSerialNumber, hostile, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    const auto shown = c.serialValue.getText();
    // An equal length shows that the unwanted characters are replaced one for one, not dropped.
    // The override matters because it could reverse the order in which the text around it is
    // drawn.
    EXPECT_EQ(shown.length(), hostile.length());
    for (const auto ch :
         { juce::juce_wchar(1), juce::juce_wchar('\n'), juce::juce_wchar(0x202E), juce::juce_wchar('\t') })
        EXPECT_FALSE(shown.containsChar(ch)) << int(ch);
    EXPECT_EQ(c.serialCaption.getDescription(), shown);
    testing_support::pumpFor(200);
    window->save(window->grab(), "information-page-hostile-serial");
    EXPECT_EQ(writes.size(), 1u) << "only the console's own";
    // Only the displayed text is cleaned up; the tree keeps the serial as it was received.
    EXPECT_EQ(node(SYSTEM).getProperty(systemSerialNumber).toString(), hostile);
}

TEST_F(ConsolePages, InformationButtonsAskForTheWarningAndTheNoticesEveryPress)
{
    sigslot::signal<bool> reset;
    Property_Base<unsigned char> notices { 0 };
    Property_Base<bool> accessible { true };
    std::vector<bool> resets;
    std::vector<int> sections;
    // The scoped connections are declared after the vectors their callbacks fill, so they
    // disconnect before those vectors are destroyed.
    sigslot::scoped_connection r = reset.connect([&resets](bool b) { resets.push_back(b); });
    sigslot::scoped_connection n = notices.changed.connect([&sections](unsigned char v) { sections.push_back(v); });
    auto& page = show(std::make_unique<DeviceInfo>(client, reset, notices, accessible), pageW, pageH);
    writes.clear();

    click(*page.resetButton);
    EXPECT_EQ(resets, std::vector<bool> { true });
    // The notices value stays at 1 after the first press. If it notified only on a change, the
    // second press would do nothing and the notices could not be opened again.
    click(*page.licenceButton);
    click(*page.licenceButton);
    EXPECT_EQ(sections, (std::vector<int> { 1, 1 })) << "the same value notifies again";
    EXPECT_TRUE(writes.empty()) << "the page itself writes nothing";

    // The page follows the shared flag both ways, so a dialog elsewhere can take it out of the
    // accessibility tree and give it back.
    accessible.set(false);
    EXPECT_FALSE(page.isAccessible());
    accessible.set(true);
    EXPECT_TRUE(page.isAccessible());
}

using HP = HeadphonesConfig;

// The kind buttons selected for each output, as 0/1/2 or -1 for none.
std::vector<int> selectedKinds(HP& page)
{
    std::vector<int> kinds;
    for (size_t i = 0; i < page.cocoonButtons.size(); ++i)
    {
        // The order is that of the stored kinds, so the position of the single true entry is the
        // kind itself.
        const std::array<bool, 3> on { page.cocoonButtons[i]->selected, page.highButtons[i]->selected,
                                       page.lowButtons[i]->selected };
        const int n = int(std::count(on.begin(), on.end(), true));
        kinds.push_back(n != 1 ? -1 : int(std::find(on.begin(), on.end(), true) - on.begin()));
    }
    return kinds;
}

TEST_F(ConsolePages, HeadphoneRowsColumnsAndTheirShortening)
{
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<HeadphonesConfigMXS>(*output, accessible, 4), pageW, 493);
    // Each row is 89 high with 20 between, so the rows start 109 apart; the columns are 130 wide
    // with 23 between, so they start 153 apart.
    const std::array<int, 4> rows { 77, 186, 295, 404 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(page.cocoonButtons[i]->getBounds(), R(138, rows[i], 130, 89)) << i;
        EXPECT_EQ(page.highButtons[i]->getBounds(), R(291, rows[i], 130, 89)) << i;
        EXPECT_EQ(page.lowButtons[i]->getBounds(), R(444, rows[i], 130, 89)) << i;
        EXPECT_EQ(page.channelLabels[i].getBounds(), R(69, rows[i], 46, 89)) << i;
        EXPECT_EQ(page.pickerButtons[i]->getBounds(), R(23, rows[i], 46, 89)) << i;
        // The colour strip lies over its own row's lower part: it starts 67 down and is 35 high,
        // so it reaches 13 pixels past the row's 89.
        EXPECT_EQ(page.popupAreas[i], R(0, rows[i] + 67, pageW, 35)) << i;
        EXPECT_EQ(page.channelLabels[i].getText(), juce::String(int(i) + 1));
        EXPECT_FALSE(page.channelLabels[i].isAccessible());
    }
    EXPECT_EQ(page.titleAreas[0], R(148, 0, 110, 77));
    EXPECT_EQ(page.titleAreas[2], R(454, 0, 110, 77));
    EXPECT_EQ(selectedKinds(page), (std::vector<int> { 1, 2, 0, 1 }));
    EXPECT_EQ(page.cocoonButtons[0]->getDescription(), "Headphones channel 1 KELM Cocoon");
    EXPECT_EQ(page.lowButtons[3]->getDescription(), "Headphones channel 4 Low Sensitivity");
    EXPECT_EQ(page.pickerButtons[1]->getDescription(), "Headphones channel 2 color picker");

    struct Case
    {
        int h;
        std::array<int, 4> heights;
    };
    // A row gets what is left below its top, up to 89. At 450 the last row keeps 450 - 404 = 46,
    // at 300 the third keeps 5 and the fourth nothing, and at 60 the page ends above the first row
    // at 77.
    for (const auto& c : { Case { 493, { 89, 89, 89, 89 } }, Case { 450, { 89, 89, 89, 46 } },
                           Case { 300, { 89, 89, 5, 0 } }, Case { 60, { 0, 0, 0, 0 } } })
    {
        page.setSize(pageW, c.h);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(page.lowButtons[i]->getHeight(), c.heights[i]) << c.h << " row " << i;
            EXPECT_GE(page.lowButtons[i]->getY(), 0);
        }
    }
    page.setSize(200, 493);
    EXPECT_EQ(page.highButtons[0]->getWidth(), 0) << "past the page's width";

    // This test shows a second page, so what the first one left behind is dropped before that.
    held.clear();
    window.reset();
    auto& compact = show(std::make_unique<HeadphonesConfigCompact>(*output, accessible, 2), pageW, 275);
    EXPECT_EQ(compact.cocoonButtons.size(), 2u);
    EXPECT_EQ(compact.lowButtons[1]->getBounds(), R(444, 186, 130, 89));
    // The compact page has buttons for two outputs only, but a label object still exists for the
    // third and must be hidden.
    EXPECT_FALSE(compact.channelLabels[2].isVisible());
    window->save(window->grab(), "headphones-compact");
}

TEST_F(ConsolePages, HeadphoneFacesAndNumbersInTheirColours)
{
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<HeadphonesConfigMXS>(*output, accessible, 4), pageW, 493);
    auto shot = window->grab();
    window->save(shot, "headphones-page");
    // Takes the point in the component's own coordinates and lets at() add the offsets, so the
    // numbers below are positions within a button.
    const auto px = [&](juce::Component& c, int x, int y) {
        const auto p = at(c, { x, y });
        return shot.getPixelAt(p.x, p.y);
    };
    auto& selected = *page.highButtons[0];
    EXPECT_TRUE(near(px(selected, 60, 1), 0xFF414141, 2)) << drawing::hex(px(selected, 60, 1)) << " the frame";
    EXPECT_TRUE(near(px(selected, 8, 4), 0xFFDDDDDD, 2)) << drawing::hex(px(selected, 8, 4));
    EXPECT_TRUE(near(px(selected, 8, 84), 0xFFE6E6E6, 2)) << drawing::hex(px(selected, 8, 84));
    auto& unselected = *page.cocoonButtons[0];
    EXPECT_TRUE(near(px(unselected, 8, 44), 0xFF000000, 2)) << drawing::hex(px(unselected, 8, 44));
    // The icons' ink: near-black on the selected face, dark grey on black.
    const auto ink = [&](HP::HeadphoneTypeButton& b, juce::Colour ground) {
        int found = 0;
        for (int y = b.iconPosition.y; y < b.iconPosition.y + b.iconSize.y; ++y)
            for (int x = b.iconPosition.x; x < b.iconPosition.x + b.iconSize.x; ++x)
                found += std::abs(px(b, x, y).getBrightness() - ground.getBrightness()) > 0.15f ? 1 : 0;
        return found;
    };
    EXPECT_GT(ink(selected, juce::Colour(0xFFE0E0E0)), 20) << "dark shapes on the light face";
    EXPECT_GT(ink(*page.lowButtons[0], juce::Colours::black), 20) << "grey shapes on black";
    EXPECT_EQ(page.channelLabels[1].findColour(juce::Label::textColourId), SelectableColours[12]);
    EXPECT_FLOAT_EQ(page.channelLabels[1].getFont().getHeightInPoints(), 47.0f);

    consoleHeadphone(1, headphoneColour, "ff123456");
    EXPECT_EQ(page.channelLabels[1].findColour(juce::Label::textColourId).getARGB(), 0xFF123456u)
        << "a colour not in the list, as received";
    EXPECT_TRUE(writes.empty());
}

// Only a change from kind 1 to another kind needs the warning, since it makes the output louder.
// All other choices are written by the click itself.
TEST_F(ConsolePages, LeavingHighSensitivityWarnsFirstAndOkWrites)
{
    struct Case
    {
        int from, to;
        bool warns;
    };
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<HeadphonesConfigMXS>(*output, accessible, 4), pageW, 493);
    auto& dialog = *page.warningDialog;
    EXPECT_EQ(dialog.getContent().text,
              "This will increase the headphone output. Please turn down your headphones first.");
    EXPECT_EQ(dialog.getContent().numButtons, 1);
    EXPECT_EQ(dialog.getContent().button1->label.getText(), "OK");
    EXPECT_EQ(dialog.getContent().button1->colour.getARGB(), 0xFFC69B02u);
    // Maps a kind to the first output's button for it, in the stored order 0, 1, 2.
    const auto buttonOf = [&page](int kind) -> HP::HeadphoneTypeButton& {
        return kind == 0 ? *page.cocoonButtons[0] : kind == 1 ? *page.highButtons[0] : *page.lowButtons[0];
    };
    for (const auto& c : { Case { 1, 2, true }, Case { 1, 0, true }, Case { 2, 0, false }, Case { 0, 2, false },
                           Case { 0, 1, false }, Case { 2, 1, false }, Case { 1, 1, false } })
    {
        // The start kind is set as the console would set it, so each case stands alone whatever
        // the one before has written.
        consoleHeadphone(0, headphoneType, c.from);
        click(buttonOf(c.to));
        EXPECT_EQ(dialog.isVisible(), c.warns) << c.from << " -> " << c.to;
        if (!c.warns)
        {
            EXPECT_EQ(kindOf(0), c.to) << c.from << " -> " << c.to << " at once";
            continue;
        }
        EXPECT_EQ(kindOf(0), c.from) << "not before OK";
        // While the warning is open the shared flag is off, so assistive technology cannot reach
        // the controls behind it; the third row's and fourth row's buttons stand for the whole
        // page.
        EXPECT_FALSE(accessible.get());
        EXPECT_FALSE(page.lowButtons[2]->isAccessible());
        EXPECT_FALSE(page.pickerButtons[3]->isAccessible());
        window->save(window->grab(), "headphones-warning");
        // Escape leaves it open.
        EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the key press posted";
        EXPECT_TRUE(dialog.isVisible());
        click(*dialog.getContent().button1);
        EXPECT_FALSE(dialog.isVisible());
        // OK performs the write that was held back, and the buttons follow from the tree. The
        // accessibility taken away on opening comes back with it.
        EXPECT_EQ(kindOf(0), c.to);
        EXPECT_EQ(selectedKinds(page)[0], c.to);
        EXPECT_TRUE(accessible.get());
        EXPECT_TRUE(page.lowButtons[2]->isAccessible());
        EXPECT_TRUE(page.pickerButtons[3]->isAccessible());
    }
    // High again while selected: no warning, high stays (an equal value leaves the tree as it is).
    consoleHeadphone(0, headphoneType, 1);
    click(*page.highButtons[0]);
    EXPECT_EQ(kindOf(0), 1);
    EXPECT_EQ(output->headphones[0]->headphoneType.Get(), HeadphonesType(1));
    EXPECT_FALSE(dialog.isVisible());
}

// An announcement follows each real change of kind. A kind outside 0 to 2 leaves out the kind's
// name and selects no button, and it is not corrected in the tree.
TEST_F(ConsolePages, HeadphoneKindsAreAnnouncedAndBadKindsSelectNothing)
{
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<HeadphonesConfigMXS>(*output, accessible, 4), pageW, 493);
    announced();
    consoleHeadphone(0, headphoneType, 2);
    // The two spaces before the last word belong to the announced text, so the comparison needs
    // them.
    EXPECT_EQ(announced(), std::vector<std::string> { "Headphones channel 1 low sensitivity  selected" });
    consoleHeadphone(2, headphoneType, 1);
    EXPECT_EQ(announced(), std::vector<std::string> { "Headphones channel 3 high sensitivity  selected" });
    for (int bad : { 5, -1 })
    {
        consoleHeadphone(1, headphoneType, bad);
        EXPECT_EQ(announced(), std::vector<std::string> { "Headphones channel 2 selected" }) << bad;
        EXPECT_EQ(selectedKinds(page)[1], -1) << bad;
        EXPECT_TRUE(writes.empty()) << bad;
    }
    consoleHeadphone(1, headphoneType, 0);
    EXPECT_EQ(announced(), std::vector<std::string> { "Headphones channel 2 KELM Cocoon  selected" });
}

// One strip serves all outputs: selectedOutput says which record it edits, and the slider's value
// picks a band whose number is the index in SelectableColours.
TEST_F(ConsolePages, TheColourStripEditsTheOutputItOpenedFor)
{
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<HeadphonesConfigMXS>(*output, accessible, 4), pageW, 493);
    auto& popup = *page.colourPopup;
    auto& picker = *popup.picker;
    EXPECT_FALSE(popup.isVisible());
    window->click(at(*page.pickerButtons[1], { 23, 44 }));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(page.selectedOutput.get(), 1);
    EXPECT_EQ(popup.getBounds(), R(0, 186 + 67, pageW, 35));
    // Opening moves the thumb to the output's present colour. That move must not count as the
    // user's choice, or opening the strip alone would write.
    EXPECT_EQ(picker.bandOf(picker.slider.getValue()), 12) << "on output 2's colour";
    EXPECT_TRUE(writes.empty()) << "opening writes nothing";
    auto shot = window->grab();
    window->save(shot, "headphones-colour-strip");

    struct Band
    {
        double value;
        int colour;
    };
    // The band is the whole part of the value, so 3.9 is still band 3 and 4.0 begins band 4. The
    // very end, 16.0, would be band 16 and is held at 15, the last colour. Each value differs from
    // the one before, so the slider notifies every time.
    for (const auto& b : { Band { 16.0, 15 }, Band { 3.9, 3 }, Band { 4.0, 4 }, Band { 0.0, 0 }, Band { 15.9, 15 } })
    {
        picker.slider.setValue(b.value, juce::sendNotificationSync);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
        EXPECT_EQ(colourOf(1), SelectableColours[size_t(b.colour)]) << b.value;
    }
    // The console moves the thumb of the open strip, and nothing goes back.
    consoleHeadphone(1, headphoneColour, SelectableColours[7].toString());
    EXPECT_EQ(picker.bandOf(picker.slider.getValue()), 7);
    EXPECT_EQ(page.channelLabels[1].findColour(juce::Label::textColourId), SelectableColours[7]);
    // A colour that is not in the list has no band, so the thumb goes to 0. Writing band 0's
    // colour from that would lose the console's own.
    consoleHeadphone(1, headphoneColour, "ff123456");
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the console's change posted";
    EXPECT_TRUE(writes.empty()) << "a colour off the list is not replaced by colour 0";
    EXPECT_EQ(colourOf(1).getARGB(), 0xFF123456u);
    // The strip is open for output 2, so a change to output 3 must not move its thumb, which stays
    // at 0 and does not go to 9.
    consoleHeadphone(2, headphoneColour, SelectableColours[9].toString());
    EXPECT_EQ(picker.bandOf(picker.slider.getValue()), 0) << "another output leaves the thumb";

    // Ways to close it: Escape, the close button, a kind click, a click beside it, the panel.
    const std::vector<std::pair<const char*, std::function<void()>>> closers {
        { "escape", [&] { popup.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); } },
        { "close button", [&] { popup.closeButtonPressed(); } },
        { "kind", [&] { click(*page.highButtons[3]); } },
        { "outside",
          [&] {
              window->click(at(page, { 600, 20 }));
          } },
        { "number",
          [&] {
              // The label's middle is at 77 + 44 = 121, above the strip that starts at 144, so the
              // click lands on the number and not on the strip.
              window->click(at(page.channelLabels[0], { 23, 44 }));
          } },
        { "panel", [&] { page.closeColourPopup(); } },
    };
    // The strip is opened anew for each way of closing it, so every closer starts from the same
    // state. Pumping after the close lets posted teardown work finish before the next round.
    for (const auto& [name, close] : closers)
    {
        click(*page.pickerButtons[0]);
        ASSERT_TRUE(popup.isVisible()) << name;
        EXPECT_EQ(popup.getY(), 77 + 67) << name;
        close();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the teardown posted";
        EXPECT_FALSE(popup.isVisible()) << name;
    }
    // Closed, output 1's console colour off the list writes nothing either.
    writes.clear();
    consoleHeadphone(0, headphoneColour, "ff00ff00");
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the console's change posted";
    EXPECT_EQ(colourOf(0).getARGB(), 0xFF00FF00u);
    // Opened for it: the thumb on band 0, still nothing written.
    click(*page.pickerButtons[0]);
    EXPECT_EQ(picker.bandOf(picker.slider.getValue()), 0);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(colourOf(0).getARGB(), 0xFF00FF00u);
}

TEST_F(ConsolePages, TheColourButtonShowsWhileThePointerIsOverItOrItsNumber)
{
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<HeadphonesConfigMXS>(*output, accessible, 4), pageW, 493);
    auto& peer = *window->getPeer();
    const auto moveTo = [&](juce::Component& c, juce::Point<int> p) {
        testing_support::sendMouse(peer, at(c, p).toFloat(), 0);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
    };
    // Hovering the number is enough to show that output's colour button. Neither an empty part of
    // the page nor a kind button in the same row does so.
    moveTo(page.channelLabels[2], { 23, 44 });
    EXPECT_TRUE(page.pickerButtons[2]->showIcon);
    EXPECT_FALSE(page.pickerButtons[1]->showIcon);
    window->save(window->grab(), "headphones-colour-button-shown");
    moveTo(page, { 600, 20 });
    EXPECT_FALSE(page.pickerButtons[2]->showIcon);
    moveTo(*page.cocoonButtons[2], { 10, 10 });
    EXPECT_FALSE(page.pickerButtons[2]->showIcon);
}

// The compact page shows two outputs, but the Output record has four, and changes to the others
// must be taken without reaching for buttons that do not exist.
TEST_F(ConsolePages, TheCompactPageFollowsFourRecordsAndLeavesThemAll)
{
    Property_Base<bool> accessible { true };
    auto page = std::make_unique<HeadphonesConfigCompact>(*output, accessible, 2);
    page->setSize(pageW, 275);
    consoleHeadphone(3, headphoneType, 2);
    consoleHeadphone(3, headphoneColour, "ff0047ff");
    EXPECT_EQ(page->cocoonButtons.size(), 2u);
    // The picker retargeted to output 4 still follows it while open.
    page->selectedOutput.set(3);
    page->colourPopup->setVisible(true);
    consoleHeadphone(3, headphoneColour, SelectableColours[5].toString());
    EXPECT_EQ(page->colourPopup->picker->bandOf(page->colourPopup->picker->slider.getValue()), 5);
    // The records outlive the page. A connection left behind on one of the four would call into
    // the deleted page during the loop below.
    page.reset();
    for (int i = 0; i < 4; ++i)
    {
        consoleHeadphone(i, headphoneType, 0);
        consoleHeadphone(i, headphoneColour, "ff00ff00");
    }
    EXPECT_TRUE(writes.empty()) << "nobody listens any more";
}

TEST_F(ConsolePages, DeletingTheHeadphonePageWithItsWarningOpenGivesAccessibilityBack)
{
    Property_Base<bool> accessible { true };
    auto page = std::make_unique<HeadphonesConfigMXS>(*output, accessible, 4);
    page->setSize(pageW, 493);
    // Asks for the switch directly, without a window or a click. The output is at high
    // sensitivity, so the warning opens and the write waits for OK.
    page->SwitchWithWarning(&output->headphones[0]->headphoneType, HeadphonesType(2));
    EXPECT_FALSE(accessible.get());
    page.reset();
    // The flag is shared and outlives the page, so a page deleted with its warning open must set
    // it back; otherwise the rest of the panel would stay hidden from assistive technology. The
    // waiting change is dropped, since nobody confirmed it.
    EXPECT_TRUE(accessible.get());
    EXPECT_EQ(kindOf(0), 1) << "nothing written without OK";
}

} // namespace
