// The calling dialog's card and home page in a window on the virtual
// display: the card's shading, the slot buttons' faces, and a click through
// the peer on the way to hosting.
#include "engine/HidDevices.h"
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/dialog/ParloSlot.h"
#include "ui/console/calling/dialog/SIPConfigComp.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"
#include "ui/console/calling/placing/CallDetailButton.h"
#include "ui/console/calling/placing/SIPCallAddressPage.h"
#include "ui/console/calling/placing/SIPMakeACall.h"
#include "ui/console/calling/placing/SIPPhoneBookItem.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

// Builds the calling dialog on a simulated console tree with three call slots, puts it in a host
// window on the virtual display, and checks it by probing pixels of grabbed images and by sending
// clicks and keys through window peers. The fixture fills in channel sources and slot states
// before the dialog is constructed, then puts navigation on the home page. Clicks and tree changes
// take effect through posted messages, so the tests pump the queue between an action and its
// check. Where drawing follows later, they grab again until a probed pixel has changed as
// expected.
enum class MXSUIMode : int
{
};

namespace {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

// Keeps num/den of each channel's distance from white, in whole numbers. The product comes before
// the division, because num / den alone would be 0. For a channel of 55 at 5/6: 200 * 5 / 6 = 166,
// giving 255 - 166 = 89. Alpha is not carried over; the result is opaque.
juce::Colour towardWhite(juce::Colour c, int num, int den)
{
    auto f = [&](juce::uint8 v) { return juce::uint8(255 - (255 - int(v)) * num / den); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()));
}

class CallingWindow : public session_test::SessionFixture
{
protected:
    void SetUp() override
    {
        // The whole tree is prepared before the dialog is constructed, so the dialog's first state
        // already comes from these values. The channels at index 1 and 2 get sources 16 and 17 and
        // the other eight get 0; the face colours expected in the drawing test depend on this
        // split together with the three call states.
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        for (int c = 0; c < 10; ++c)
            child(client.tree, CHANNEL, c).setProperty(channelInputSource, c == 1 ? 16 : c == 2 ? 17 : 0, nullptr);
        const char* states[] = { "Idle", "Active", "Idle" };
        for (int s = 0; s < 3; ++s)
            child(client.tree, SIPCALLSLOTS, s)
                .setProperty(sipCallSlotId, s, nullptr)
                .setProperty(sipSlotCallState, states[s], nullptr)
                .setProperty(sipSlotCallAddress, s == 1 ? "kelm:ZX9" : "", nullptr)
                .setProperty(sipSlotCallQuality, 1, nullptr)
                .setProperty(sipSlotCallIsHost, false, nullptr);
        // Hosting starts out not allowed. The hosting test needs this for its first click, which
        // must have no effect.
        client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, false, nullptr);
        start();
        content = std::make_unique<SIPConfigComp>(client, navigation, show, selection, channelRequest, uiMode,
                                                  configTab, configButton, currentDevice, *table, clock);
        // Leaves a margin of 10 on each side of the 800 by 441 window. The height of 421 is also
        // the divisor in the card's shading check, so the two have to change together.
        content->setBounds(10, 10, 780, 421);
        window.addAndMakeVisible(*content);
        // Leaves Home as the single entry of the page stack, which the hosting test compares
        // against after its first click.
        ResetSIPNavigation(navigation);
    }
    void TearDown() override
    {
        // The dialog is detached before it is destroyed, and both happen while the signals,
        // properties and client it was built with still exist.
        window.removeAllChildren();
        content.reset();
    }

    // Reads the pixel of a grabbed image that lies under a point given in the component's own
    // coordinates, so a probe keeps working when the component moves within the window. A point
    // outside the image reads as transparent black and so fails a colour check instead of
    // crashing.
    juce::Colour at(const juce::Image& shot, const juce::Component& c, juce::Point<int> p) const
    {
        const auto w = window.grabPoint(c, p);
        return shot.getPixelAt(w.x, w.y);
    }

    SyncMultiClient client;
    Property_Base<Nav> navigation;
    sigslot::signal<bool> show;
    Property_Base<int> selection { -1 };
    sigslot::signal_st<int> channelRequest;
    // The enum has no enumerators here, so the value is made by a cast. Its fixed underlying type
    // of int makes each int value a valid one.
    Property_Base<MXSUIMode> uiMode { MXSUIMode(1) };
    Property_Base<ConfigTabType> configTab { ConfigTabType(1) };
    Property_Base<ConfigButtonType> configButton { ConfigButtonType(7) };
    Property_Base<BaseSessionInfo::UID> currentDevice;
    window_testing::HostWindow window { 0xff808080, 800, 441 };
    // Declared last so that it is destroyed first: it was given references to members above it,
    // and it is a child of the window.
    std::unique_ptr<SIPConfigComp> content;
};

TEST_F(CallingWindow, TheCardAndTheHomePageAsDrawn)
{
    ASSERT_TRUE(window.showOnDisplay());
    auto& home = *content->home;
    const auto shot = window.grab();
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "calling-home");

    // The card's shading: colour 0 lightened to 5/6 at the top, 10/11 at the
    // foot, probed below the pages where nothing else is drawn.
    const auto base = GetUIColour(0);
    const auto top = towardWhite(base, 5, 6), foot = towardWhite(base, 10, 11);
    const int y = 411;
    // The probe is 10 rows above the foot: 411 / 421 is about 0.976, so the expected colour is
    // almost entirely the foot shade.
    const auto expected = top.interpolatedWith(foot, float(y) / 421.0f);
    EXPECT_TRUE(drawing::near(at(shot, *content, { 390, y }), expected.getARGB(), 2))
        << at(shot, *content, { 390, y }).toString() << " " << expected.toString();

    // Slot 2 is on air (264 to 265), slot 1 ready (262 to 263), slot 3 on
    // no channel (137 to 138); faces probed just inside their edges.
    const std::pair<int, unsigned> faces[] = { { 0, 262 }, { 1, 264 }, { 2, 137 } };
    for (auto [i, upper] : faces)
    {
        auto& button = *home.slots[size_t(i)]->button;
        const auto high = at(shot, button, { button.getWidth() / 2, 2 });
        const auto low = at(shot, button, { button.getWidth() / 2, button.getHeight() - 3 });
        const auto upperColour = GetUIColour(upper), lowerColour = GetUIColour(upper + 1);
        // The gradient is evaluated at pixel centres. Row 2 has its centre at 2.5 and row height -
        // 3 at height - 2.5, so a face 50 high would be compared at 0.05 and 0.95 of the way from
        // the upper to the lower colour.
        const auto expectHigh = upperColour.interpolatedWith(lowerColour, 2.5f / float(button.getHeight()));
        const auto expectLow = upperColour.interpolatedWith(lowerColour, float(button.getHeight() - 2.5f)
                                                                             / float(button.getHeight()));
        EXPECT_TRUE(drawing::near(high, expectHigh.getARGB(), 3)) << i << " " << high.toString();
        EXPECT_TRUE(drawing::near(low, expectLow.getARGB(), 3)) << i << " " << low.toString();
    }
    // The quality bar of a quality-1 call: the first two lit in 268.
    auto& onAir = *home.slots[1];
    // The bars are rectangles in the slot's own coordinates, so the slot is the component passed
    // to at(). Quality 1 lights indexes 0 and 1; index 1 is the last lit bar and index 2 the first
    // dark one, so the pair pins the boundary.
    const auto bar = onAir.qualityBars[1].getCentre().toInt();
    EXPECT_TRUE(drawing::near(at(shot, onAir, bar), GetUIColour(268).getARGB(), 2)) << at(shot, onAir, bar).toString();
    const auto dark = onAir.qualityBars[2].getCentre().toInt();
    EXPECT_TRUE(drawing::near(at(shot, onAir, dark), GetUIColour(266).getARGB(), 2));
}

TEST_F(CallingWindow, HostingOpensThroughTheWindowOnceTheConsoleAllowsIt)
{
    ASSERT_TRUE(window.showOnDisplay());
    auto& hosting = *content->home->hosting;
    // Taken once and used for both clicks, so the same spot is shown to do nothing while hosting
    // is not allowed and to open the page afterwards.
    const auto centre = window.grabPoint(hosting, hosting.getLocalBounds().getCentre());
    window.click(centre);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home }); // disabled: nothing happens
    client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr);
    // The button learns of the permission through a posted message. Without this pump the second
    // click could still meet a disabled button.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    window.click(centre);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(navigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::Hosting }));
    EXPECT_FALSE(content->home->isVisible());
    // Going back removes the top entry alone, so the stack returns to Home and the home page
    // becomes visible again.
    window.click(window.grabPoint(content->back, content->back.getLocalBounds().getCentre()));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(navigation.get(), Nav { SIPConfigNav::Home });
    EXPECT_TRUE(content->home->isVisible());
}

// The menu window a picker opened, if any.
juce::Component* openMenu()
{
    // Searches the top-level windows from the last one down. The test's own host window is
    // excluded by type, and a window with two children or fewer is not taken for a menu; a picker
    // with so few entries would need a different test here.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible() && c->getNumChildComponents() > 2
                                               && dynamic_cast<window_testing::HostWindow*>(c) == nullptr)
            return c;
    return nullptr;
}

TEST_F(CallingWindow, QuickDialsAndACodecPickedFromItsMenu)
{
    auto book = client.tree.getChildWithName(SIPPHONEBOOKARRAY);
    // Entries supplied with the simulated tree are removed first, so that rows[0] below stands for
    // the one appended here.
    book.removeAllChildren(nullptr);
    book.appendChild(juce::ValueTree(SIPPHONEBOOK)
                         .setProperty(phoneBookIdx, 0, nullptr)
                         .setProperty(entryName, "Studio B", nullptr)
                         .setProperty(phoneBookCallAddress, "kelm:AB12CD", nullptr),
                     nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the phone book's new entry posted";
    ASSERT_TRUE(window.showOnDisplay());
    PushSIPNavigation(navigation, SIPConfigNav::MakeACall);
    auto& row = *content->makeACall->rows[0];
    juce::Image shot;
    // The row is drawn some time after the navigation changes, so the window is grabbed again on
    // each try. The last grab stays in shot, and it is saved before the check so that a failure
    // leaves a picture.
    const bool drawn = testing_support::pumpUntil(
        [&] {
            shot = window.grab();
            return shot.isValid()
                   && drawing::near(at(shot, row, { row.getWidth() / 2, 3 }), GetUIColour(137).getARGB(), 4);
        });
    window.save(shot, "calling-quick-dials");
    EXPECT_TRUE(drawn) << at(shot, row, { row.getWidth() / 2, 3 }).toString();

    PushSIPNavigation(navigation, SIPConfigNav::CallAddress);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the navigation posted";
    auto& page = *content->callAddress;
    auto& codec = *page.codecButton;
    ASSERT_TRUE(testing_support::pumpUntil([&] { return codec.isShowing(); }));
    window.click(window.grabPoint(codec, codec.getLocalBounds().getCentre()));
    juce::Component* menu = nullptr;
    // The predicate stores what it finds, so menu is the window that ended the wait. The menu
    // opens after the click returns, and reading it at once could give null.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return (menu = openMenu()) != nullptr; }));
    ASSERT_NE(menu->getPeer(), nullptr);
    EXPECT_EQ(menu->getNumChildComponents(), 5); // the five codecs
    // Picked by keys through the menu's peer: the menu follows the real
    // pointer of the display, which the peer's mouse events do not move.
    auto* peer = menu->getPeer();
    // Each key press is pumped before the next, so the highlight has moved on before another key
    // is handled. Two steps are needed because the first lands on the ticked entry.
    for (int step = 0; step < 2; ++step)
    {
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the key press posted";
    }
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    // Opus ticked, then G722 below it.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return int(page.codecChoice.get()) == 1; },
                                           testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(page.bitrateButton->text, "64kbp/s");
    // The bit-rate picker fades to 0.4 once G722 is drawn.
    auto& rate = *page.bitrateButton;
    // The middle of the top edge, where a button's outline runs. The x comes from the bit-rate
    // button's width but is used on the codec button too, so it has to lie inside both.
    const juce::Point<int> outline { rate.getWidth() / 2, 1 };
    // The codec button is the unfaded reference: the fade counts as seen once the two outlines
    // differ by more than 8. Comparing the buttons in the same grab avoids fixing an absolute
    // colour for the blend with the background.
    const bool faded = testing_support::pumpUntil(
        [&] {
            shot = window.grab();
            return shot.isValid() && !drawing::near(at(shot, rate, outline), at(shot, codec, outline).getARGB(), 8);
        },
        10000);
    window.save(shot, "calling-address");
    EXPECT_TRUE(faded) << at(shot, rate, outline).toString();
}

} // namespace
