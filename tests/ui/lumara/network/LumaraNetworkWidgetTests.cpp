// The network settings' shared pieces: the IPv4 check against Python's
// ipaddress; the Ethernet address pop-over and the password field on the
// display, clicked and keyed through the peer, probed on its grabs; the
// network row on snapshots.
#include "ui/lumara/network/DHCPPopover.h"
#include "ui/lumara/network/ParseIPv4Address.h"
#include "ui/lumara/network/PasswordWidget.h"
#include "ui/lumara/network/WifiAccessPointItem.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/network/NetworkPageWindow.h"
#include "ui/common/AppFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;

// Each text goes to both ParseIPv4Address and Python, and the table holds an expected verdict for
// either side, so the known disagreements are pinned as firmly as the agreements.
TEST(ParseIPv4Address, AgreesWithPythonsIpaddressSaveWhereAtoiReadsMore)
{
    struct Case
    {
        const char* text;
        bool ours;
        bool python;
    };
    const Case cases[] = {
        // both accept
        { "192.168.1.10", true, true },
        { "0.0.0.0", true, true },
        { "255.255.255.255", true, true },
        // both refuse
        { "256.1.1.1", false, false },
        { "1.1.1.256", false, false },
        { "1.1.1", false, false },
        { "1.1.1.1.1", false, false },
        { "1..1.1", false, false },
        { ".1.1.1", false, false },
        { "1.1.1.", false, false },
        { "", false, false },
        { "300.1.1.1", false, false },
        { "1:2::3", false, false },
        { "99999999999999999999.1.1.1", false, false },
        // atoi reads a leading number and ignores the rest, as the console does
        { "010.001.000.255", true, false },
        { " 1.2.3.4", true, false },
        { "1.2.3.4x", true, false },
        { "-1.2.3.4", true, false },
        { "a.b.c.d", true, false },
    };
    // All cases go to a single Python process, one per line, so no text in the table may contain a
    // newline. The empty text becomes an empty line.
    std::ostringstream input;
    for (const auto& c : cases)
        input << juce::String(c.text).toUTF8().getAddress() << '\n';
    const auto run = testing_support::runCapturing({ "/usr/bin/python3", "-c",
                                                     "import sys, ipaddress\n"
                                                     "for line in sys.stdin.read().split('\\n')[:-1]:\n"
                                                     "    try:\n        ipaddress.IPv4Address(line); print(1)\n"
                                                     "    except ValueError:\n        print(0)\n" },
                                                   input.str());
    ASSERT_EQ(run.status, std::optional<int>(0));
    juce::StringArray verdicts;
    verdicts.addLines(juce::String(run.output).trimEnd());
    // Verdicts are matched to cases by position, so the counts must agree first. A StringArray
    // gives an empty string for an index out of range, which would pass for a refusal below.
    ASSERT_EQ(verdicts.size(), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        // Python's answer is checked against the table too, so a wrong entry in the python column
        // fails here and can't hide behind our own result.
        EXPECT_EQ(verdicts[static_cast<int>(i)] == "1", c.python) << '"' << c.text << "\" by Python";
        // The function returns the error text, so an empty result means the address was accepted.
        const auto result = ParseIPv4Address(c.text, false);
        EXPECT_EQ(result.isEmpty(), c.ours) << '"' << c.text << '"';
        EXPECT_EQ(result, c.ours ? "" : "Invalid IPv4 address") << c.text;
    }
    EXPECT_EQ(ParseIPv4Address("", true), "");
    EXPECT_EQ(ParseIPv4Address(".", true), "Invalid IPv4 address") << "allowEmpty lets only the empty text pass";
}

// A holder the call-out owns; the pop-over stays the test's, as the page
// keeps it, and is taken out before the box goes.
struct Holder final : juce::Component
{
    // The holder takes its size from the content, which must therefore be laid out for its mode
    // beforehand. Adding the content here also takes it from its former parent, and its position
    // is reset because it was placed at (40, 40) in the window.
    explicit Holder(juce::Component& content)
    {
        content.setTopLeftPosition(0, 0);
        addAndMakeVisible(content);
        setSize(content.getWidth(), content.getHeight());
    }
    // removeAllChildren detaches without deleting, which suits a pop-over that is a member of the
    // fixture.
    ~Holder() override { removeAllChildren(); }
};

// Puts the pop-over straight into the host window and records each apply request in order, so a
// test can check both what was sent and that nothing was.
class PopoverOnDisplay : public testing::Test, protected network_page_test::PageWindow
{
protected:
    PopoverOnDisplay() : PageWindow(0xff101820, 700, 520) {}

    void SetUp() override
    {
        // The pop-over inherits this look as a child of host. TearDown takes it off again while
        // both still exist.
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(popover);
        popover.setTopLeftPosition(40, 40);
        connection = popover.apply.connect([this](DHCPPopover::ApplyMode m) { applied.push_back(m); });
    }
    void TearDown() override
    {
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
    }
    // The centre is in c's own coordinates and host.click wants the window's, so it is converted;
    // this works however deeply c is nested, also inside the call-out.
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    DHCPPopover popover;
    std::vector<DHCPPopover::ApplyMode> applied;
    // Declared last and so destroyed first: the slot writes to applied and hangs on popover's
    // signal, and both must outlive it.
    sigslot::scoped_connection connection;
};

using ApplyList = std::vector<DHCPPopover::ApplyMode>;

TEST_F(PopoverOnDisplay, DhcpShowsDoneOnlyAndAskedForDhcpEvenWhenAlreadyDhcp)
{
    // The widths add up: 16 + 280 ends at 296, a gap of 9 leads to 305, and 305 + 280 = 585 leaves
    // 16 on the right of 601. Below, Done ends at 103 + 50 = 153, 12 above the bottom edge.
    EXPECT_EQ(popover.getBounds(), juce::Rectangle<int>(40, 40, 601, 165));
    EXPECT_EQ(popover.dhcpInfo.get().subnetMask, "255.255.255.0");
    EXPECT_EQ(popover.getDhcpButton().getBounds(), juce::Rectangle<int>(16, 17, 280, 50));
    EXPECT_EQ(popover.getStaticButton().getBounds(), juce::Rectangle<int>(305, 17, 280, 50));
    EXPECT_EQ(popover.getDoneButton().getBounds(), juce::Rectangle<int>(16, 103, 569, 50));
    EXPECT_TRUE(popover.getDoneButton().isVisible());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(popover.getEditor(i).isVisible()) << i;
    EXPECT_FALSE(popover.getCancelButton().isVisible());
    EXPECT_FALSE(popover.getApplyButton().isVisible());

    const auto shot = grabWhenPainted();
    host.save(shot, "dhcp_popover_dhcp.png");
    // Probes are in the pop-over's coordinates. x = 4 lies left of all the controls, which start
    // at 16, so these two read the background near the top and further down. The next two each lie
    // 10 across and 7 down inside a mode button.
    EXPECT_EQ(probe(shot, popover, 4, 4), 0xFF272727u);
    EXPECT_EQ(probe(shot, popover, 4, 90), 0xFF313131u);
    EXPECT_EQ(probe(shot, popover, 26, 24), 0xFFFFFFFFu) << "selected mode white";
    EXPECT_EQ(probe(shot, popover, 315, 24), 0xFF3D3C3Cu);

    // DHCP is already the mode here, yet the click must still send the request; the mode itself
    // stays 0.
    click(popover.getDhcpButton());
    EXPECT_EQ(applied, ApplyList { DHCPPopover::ApplyMode::Dhcp });
    EXPECT_EQ(popover.dhcpInfo.get().mode, 0);
}

TEST_F(PopoverOnDisplay, StaticLaysOutFiveFieldsAndAppliesOnlyWithAddressNetmaskAndGateway)
{
    click(popover.getStaticButton());
    EXPECT_TRUE(applied.empty()) << "Static asks for nothing";
    EXPECT_EQ(popover.dhcpInfo.get().mode, 1);
    EXPECT_EQ(popover.getBounds(), juce::Rectangle<int>(40, 40, 601, 379));
    // The fields are 42 apart and 31 high. The last ends at 271 + 31 = 302, the buttons run from
    // 317 to 367, and 12 more make the height of 379.
    const int ys[] = { 103, 145, 187, 229, 271 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(popover.getEditor(i).isVisible()) << i;
        EXPECT_EQ(popover.getEditor(i).getBounds(), juce::Rectangle<int>(16, ys[i], 569, 31)) << i;
    }
    EXPECT_EQ(popover.getCancelButton().getBounds(), juce::Rectangle<int>(16, 317, 280, 50));
    EXPECT_EQ(popover.getApplyButton().getBounds(), juce::Rectangle<int>(305, 317, 280, 50));
    EXPECT_FALSE(popover.getDoneButton().isVisible());
    // The netmask has its initial value, but the address and the gateway are still empty.
    EXPECT_FALSE(popover.getApplyButton().isEnabled());

    // Each keystroke reaches dhcpInfo; only digits and dots, 15 at most.
    click(popover.getEditor(0).getEditor());
    // Keys go to the window's peer, which hands them to the focused component, so the click on the
    // editor has to come first. The "a" is dropped and the rest closes up.
    type("10.0a.0.7");
    EXPECT_EQ(popover.dhcpInfo.get().ipAddress, "10.0.0.7");
    EXPECT_FALSE(popover.getApplyButton().isEnabled()) << "no gateway yet";
    click(popover.getEditor(2).getEditor());
    type("10.0.0.1");
    EXPECT_EQ(popover.dhcpInfo.get().gateway, "10.0.0.1");
    EXPECT_TRUE(popover.getApplyButton().isEnabled()) << "the initial netmask counts";
    click(popover.getEditor(3).getEditor());
    // The 18 characters typed are cut to 15: ten digits, the dot and four more. While typing, only
    // the characters and the length are restricted, not whether the text is an address.
    type("1234567890.1234567");
    EXPECT_EQ(popover.dhcpInfo.get().primaryDns, "1234567890.1234");

    // An emptied netmask disables Apply again, a DNS field never matters.
    auto info = popover.dhcpInfo.get();
    info.subnetMask = {};
    popover.dhcpInfo.set(info);
    EXPECT_EQ(popover.getEditor(1).value.get(), "");
    EXPECT_FALSE(popover.getApplyButton().isEnabled());
    info.subnetMask = "255.0.0.0";
    // The netmask returns in the same set that empties the DNS field, so Apply coming back on
    // shows that only the netmask held it back.
    info.primaryDns = {};
    popover.dhcpInfo.set(info);
    EXPECT_TRUE(popover.getApplyButton().isEnabled());

    const auto shot = grabWhenPainted();
    host.save(shot, "dhcp_popover_static.png");
    EXPECT_EQ(probe(shot, popover, 315, 24), 0xFFFFFFFFu) << "Static selected";
    EXPECT_EQ(probe(shot, popover, 26, 24), 0xFF3D3C3Cu);
    EXPECT_EQ(probe(shot, popover, 315, 324), 0xFF07A6FFu) << "Apply";

    click(popover.getApplyButton());
    EXPECT_EQ(applied, ApplyList { DHCPPopover::ApplyMode::Static });
}

TEST_F(PopoverOnDisplay, CancelAndDoneCloseTheCallOutAndSendNothing)
{
    for (const bool isStatic : { true, false })
    {
        auto info = popover.dhcpInfo.get();
        info.mode = isStatic ? 1 : 0;
        info.ipAddress = "192.168.1.9";
        // The mode is set before launching because the pop-over's height depends on it, 379 or
        // 165, and Holder copies the size once.
        popover.dhcpInfo.set(info);
        // The box deletes itself after closing, so it is watched through a SafePointer, which
        // turns null then; a plain pointer would dangle. The target area is relative to host, the
        // parent passed last.
        juce::Component::SafePointer<juce::CallOutBox> box = &juce::CallOutBox::launchAsynchronously(
            std::make_unique<Holder>(popover), { 340, 2, 10, 10 }, &host);
        // The click goes through the window to where the button lies, so the box must be showing
        // first.
        ASSERT_TRUE(pumpUntil([&] { return popover.isShowing(); }, testing_support::boundedWaitMs(5000)));
        click(isStatic ? popover.getCancelButton() : popover.getDoneButton());
        EXPECT_TRUE(pumpUntil([&] { return box == nullptr; }, testing_support::boundedWaitMs(5000))) << isStatic;
        // Destroying the box destroyed its Holder, which let the pop-over go. The second round
        // relies on this to put the pop-over into a new box.
        EXPECT_EQ(popover.getParentComponent(), nullptr);
        EXPECT_TRUE(applied.empty());
        EXPECT_EQ(popover.dhcpInfo.get().ipAddress, "192.168.1.9") << "edits stay until the owner loads again";
    }
}

TEST_F(PopoverOnDisplay, PasswordFieldShowsAndHidesTakesTheFocusAndReportsReturnOnce)
{
    host.removeChildComponent(&popover);
    PasswordWidget field;
    // Added while hidden, so that the later setVisible(true) happens on a window already on
    // display, which is the moment the field should take the focus.
    field.setVisible(false);
    host.addChildComponent(field);
    field.setBounds(40, 300, 320, 44);
    int returns = 0;
    sigslot::scoped_connection counting = field.returnPressed.connect([&] { ++returns; });
    // The button takes the right 58 of 320, leaving 262 for the editor, which sits 3 below the top
    // and 3 above the bottom of the 44.
    EXPECT_EQ(field.getShowButton().getBounds(), juce::Rectangle<int>(262, 0, 58, 44));
    EXPECT_EQ(field.getEditor().getBounds(), juce::Rectangle<int>(0, 3, 262, 38));

    field.setVisible(true);
    // With false, focus on a child of the editor would not count.
    EXPECT_TRUE(field.getEditor().hasKeyboardFocus(false)) << "focus once shown";
    type("pw 1");
    EXPECT_TRUE(field.getEditor().getText() == "pw 1");
    host.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpPosted()) << "what the key press posted";
    EXPECT_EQ(returns, 1);

    // Hidden, shown, hidden again: the dot and black "Show", then clear text
    // and blue "Show".
    for (const bool shown : { false, true, false })
    {
        // Each round checks the current state and ends with a click that flips it for the next. A
        // password character of 0 makes the editor draw the text itself.
        EXPECT_EQ(field.showPassword.get(), shown);
        EXPECT_EQ(field.getEditor().getPasswordCharacter(), shown ? 0 : 0x25CF);
        const juce::uint32 colour = shown ? 0xFF308FFF : 0xFF000000;
        EXPECT_EQ(field.getShowButton().findColour(juce::TextButton::textColourOffId).getARGB(), colour);
        const auto shot = grabWhenPainted();
        host.save(shot, shown ? "password_shown.png" : "password_hidden.png");
        bool found = false; // the text's fully covered pixels carry the colour itself
        // Searches the Show button's area, x from 262 to 319, and stops at the first match.
        for (int y = 0; y < 44 && !found; ++y)
            for (int x = 262; x < 320 && !found; ++x)
                found = probe(shot, field, x, y) == colour;
        EXPECT_TRUE(found) << shown;
        // y = 1 is above the editor, which starts at 3, so this reads the field's own fill.
        EXPECT_EQ(probe(shot, field, 100, 1), 0xFFFFFFFFu) << "white field";
        click(field.getShowButton());
    }
    EXPECT_TRUE(field.getEditor().getText() == "pw 1") << "Show leaves the text";
    // field is a local and host outlives it, so it is taken out before it goes.
    host.removeChildComponent(&field);
}

// White in a snapshot: the icons and the name.
bool whitish(const juce::Image& shot, int x, int y)
{
    // The row's background runs from 0x2D to 0x42 per channel, far below 0x90, so it never counts,
    // while the brighter part of the smoothed edges does.
    const auto c = shot.getPixelAt(x, y);
    return c.getAlpha() == 255 && c.getRed() > 0x90 && c.getGreen() > 0x90 && c.getBlue() > 0x90;
}

TEST(WifiAccessPointItem, DrawsTheSignalBandInItsBoxBesideThePadlock)
{
    struct Case
    {
        float level;
        int bars;
        float inset;
    };
    // Each quarter of the range starts a new band: 0.24 has one bar, 0.25 already two, and 1.0
    // stays at four. Zero shares the inset of the first band but has no bars. Levels outside the
    // range are held to its ends, and NaN counts as no signal.
    const Case cases[] = {
        { 0.0f, 0, 0.75f },   { 0.24f, 1, 0.75f }, { 0.25f, 2, 0.5f },
        { 0.5f, 3, 0.25f },   { 0.75f, 4, 0.0f },  { 1.0f, 4, 0.0f },
        { -0.05f, 0, 0.75f }, { 2.5f, 4, 0.0f },   { std::numeric_limits<float>::quiet_NaN(), 0, 0.75f },
    };
    for (const auto& c : cases)
    {
        WifiAccessPointItem row({ "Home", false, true, c.level });
        row.setSize(342, 38);
        EXPECT_EQ(row.getSignalBars(), c.bars) << c.level;
        EXPECT_EQ(row.getSignalInset(), c.inset) << c.level;
        // The inset moves only the top of the box; the bottom stays at 26. At 0.25 the inset is
        // 0.5, so i = 7 and the box runs from 19 to 26.
        const float i = 14.0f * c.inset;
        EXPECT_EQ(row.signalBox(), juce::Rectangle<float>(314.0f, 12.0f + i, 19.0f, 14.0f - i)) << c.level;
        EXPECT_EQ(row.lockBox(), juce::Rectangle<int>(289, 10, 17, 18));

        // Right of the name's room, white only inside the two boxes.
        const auto shot = drawing::snapshot(row);
        // The box can start at a fraction, such as 22.5 for an inset of 0.75, so it is widened to
        // whole pixels; a partly covered row would otherwise count as elsewhere.
        const auto signal = row.signalBox().getSmallestIntegerContainer();
        int inSignal = 0, inLock = 0, elsewhere = 0;
        for (int y = 0; y < 38; ++y)
            for (int x = 280; x < 342; ++x)
                if (whitish(shot, x, y))
                    ++(signal.contains(x, y) ? inSignal : row.lockBox().contains(x, y) ? inLock : elsewhere);
        // With no bars, nothing white at all may appear in the signal's box.
        EXPECT_EQ(inSignal > 0, c.bars > 0) << c.level;
        EXPECT_GT(inLock, 20) << c.level << ": the padlock whatever the signal";
        EXPECT_EQ(elsewhere, 0) << c.level;
        if (c.level == 0.24f)
            testing_support::keepScreenshot(shot, "wifi_row_weak.png");
    }
    WifiAccessPointItem open({ "Cafe", false, false, 1.0f });
    open.setSize(342, 38);
    EXPECT_FALSE(open.hasLock());
    const auto shot = drawing::snapshot(open);
    testing_support::keepScreenshot(shot, "wifi_row_open.png");
    // Stops at 310, before the signal's box at 314, because this row has full signal and its icon
    // is white as well.
    for (int y = 0; y < 38; ++y)
        for (int x = 280; x < 310; ++x)
            EXPECT_FALSE(whitish(shot, x, y)) << "no padlock at " << x << "," << y;
}

TEST(WifiAccessPointItem, PaintsItsGradientAndShortensALongName)
{
    // 12 times 8 characters plus 3 make 99, too long for the 322 pixels of text room.
    const juce::String name = juce::String::repeatedString("Network ", 12) + "End";
    WifiAccessPointItem row({ name, false, false, 0.0f });
    row.setSize(342, 38);
    const auto shot = drawing::snapshot(row);
    // The top and bottom pixel rows are clear of the centred text, so they show the bare gradient
    // near its two ends.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(150, 0), 0xFF2D2D2D, 1)) << drawing::hex(shot.getPixelAt(150, 0));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(150, 37), 0xFF424242, 2)) << drawing::hex(shot.getPixelAt(150, 37));

    // JUCE's own drawing of the name, shortened with an ellipsis, over the
    // same background; and the name not shortened differs.
    const auto drawn = [&](bool ellipsis) {
        juce::Image image(juce::Image::ARGB, 342, 38, true);
        juce::Graphics g(image);
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xFF2D2D2D), 0.0f, 0.0f, juce::Colour(0xFF424242), 0.0f, 38.0f, false));
        g.fillRoundedRectangle(0.0f, 0.0f, 342.0f, 38.0f, 5.11f);
        g.setColour(juce::Colours::white);
        g.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
        // With neither padlock nor signal, the name's room runs from 20 to the right edge, 20 +
        // 322 = 342.
        g.drawText(name, 20, 0, 322, 38, juce::Justification::centredLeft, ellipsis);
        return image;
    };
    const auto sameRows = [&](const juce::Image& expected) {
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 342; ++x)
                if (shot.getPixelAt(x, y) != expected.getPixelAt(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(sameRows(drawn(true)));
    // Shows that the comparison above can fail, since the same text merely cut off gives different
    // pixels.
    EXPECT_FALSE(sameRows(drawn(false)));
    testing_support::keepScreenshot(shot, "wifi_row_long.png");
}

TEST(WifiAccessPointItem, InThePromptCentresItsNameWithoutBackgroundAndShowsControlsReplaced)
{
    WifiAccessPointItem row({ "Line\nTwo", false, false, 0.0f });
    row.justification = juce::Justification::centred;
    row.drawBackground = false;
    row.setSize(342, 38);
    const auto shot = drawing::snapshot(row);
    // The extremes start crossed over, so the first drawn pixel sets both. If nothing is drawn,
    // right stays below left and the ASSERT stops the test before the average is taken.
    int left = 342, right = -1;
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 342; ++x)
            if (shot.getPixelAt(x, y).getAlpha() > 0)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
            }
    ASSERT_GE(right, left);
    // The text room runs from 20 to 342, so its middle is 181, not the row's own 171. The
    // tolerance allows for the glyphs' uneven side margins.
    EXPECT_NEAR((left + right) / 2.0, (20 + 342) / 2.0, 2.0) << "centred in the text room";
    EXPECT_EQ(shot.getPixelAt(5, 2).getAlpha(), 0) << "no background";

    // One line: the control character drawn as U+FFFD, not a break.
    juce::Image expected(juce::Image::ARGB, 342, 38, true);
    {
        // The inner scope ends the Graphics before the image's pixels are read.
        juce::Graphics g(expected);
        g.setColour(juce::Colours::white);
        g.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
        // The three escaped bytes are U+FFFD in UTF-8. The last escape ends at the "T", which is
        // not a hex digit, so the literal needs no split there.
        g.drawText(juce::String::fromUTF8("Line\xef\xbf\xbdTwo"), 20, 0, 322, 38, juce::Justification::centred, true);
    }
    bool same = true;
    for (int y = 0; y < 38 && same; ++y)
        for (int x = 0; x < 342 && same; ++x)
            same = shot.getPixelAt(x, y) == expected.getPixelAt(x, y);
    EXPECT_TRUE(same);
    testing_support::keepScreenshot(shot, "wifi_row_prompt.png");
}

} // namespace
