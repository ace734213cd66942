// The network settings' shared pieces: the IPv4 check against Python's
// ipaddress, and the Ethernet address pop-over on the display, clicked and
// keyed through the peer, probed on its grabs.
#include "ui/lumara/network/DHCPPopover.h"
#include "ui/lumara/network/ParseIPv4Address.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;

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
    ASSERT_EQ(verdicts.size(), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ(verdicts[static_cast<int>(i)] == "1", c.python) << '"' << c.text << "\" by Python";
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
    explicit Holder(juce::Component& content)
    {
        content.setTopLeftPosition(0, 0);
        addAndMakeVisible(content);
        setSize(content.getWidth(), content.getHeight());
    }
    ~Holder() override { removeAllChildren(); }
};

class PopoverOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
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
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    void type(const juce::String& text)
    {
        for (auto ch : text)
        {
            host.getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(ch), 0, ch));
            pumpPosted(); // the editor reports each change asynchronously
        }
    }
    juce::uint32 probe(const juce::Image& shot, juce::Component& c, int x, int y)
    {
        const auto p = host.getLocalPoint(&c, juce::Point<int>(x, y));
        return drawing::argbAt(shot, p.x, p.y);
    }
    juce::Image grabWhenPainted()
    {
        pumpFor(100);
        return host.grab();
    }

    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 700, 520 };
    DHCPPopover popover;
    std::vector<DHCPPopover::ApplyMode> applied;
    sigslot::scoped_connection connection;
};

using ApplyList = std::vector<DHCPPopover::ApplyMode>;

TEST_F(PopoverOnDisplay, DhcpShowsDoneOnlyAndAskedForDhcpEvenWhenAlreadyDhcp)
{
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
    EXPECT_EQ(probe(shot, popover, 4, 4), 0xFF272727u);
    EXPECT_EQ(probe(shot, popover, 4, 90), 0xFF313131u);
    EXPECT_EQ(probe(shot, popover, 26, 24), 0xFFFFFFFFu) << "selected mode white";
    EXPECT_EQ(probe(shot, popover, 315, 24), 0xFF3D3C3Cu);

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
    const int ys[] = { 103, 145, 187, 229, 271 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(popover.getEditor(i).isVisible()) << i;
        EXPECT_EQ(popover.getEditor(i).getBounds(), juce::Rectangle<int>(16, ys[i], 569, 31)) << i;
    }
    EXPECT_EQ(popover.getCancelButton().getBounds(), juce::Rectangle<int>(16, 317, 280, 50));
    EXPECT_EQ(popover.getApplyButton().getBounds(), juce::Rectangle<int>(305, 317, 280, 50));
    EXPECT_FALSE(popover.getDoneButton().isVisible());
    EXPECT_FALSE(popover.getApplyButton().isEnabled());

    // Each keystroke reaches dhcpInfo; only digits and dots, 15 at most.
    click(popover.getEditor(0).getEditor());
    type("10.0a.0.7");
    EXPECT_EQ(popover.dhcpInfo.get().ipAddress, "10.0.0.7");
    EXPECT_FALSE(popover.getApplyButton().isEnabled()) << "no gateway yet";
    click(popover.getEditor(2).getEditor());
    type("10.0.0.1");
    EXPECT_EQ(popover.dhcpInfo.get().gateway, "10.0.0.1");
    EXPECT_TRUE(popover.getApplyButton().isEnabled()) << "the initial netmask counts";
    click(popover.getEditor(3).getEditor());
    type("1234567890.1234567");
    EXPECT_EQ(popover.dhcpInfo.get().primaryDns, "1234567890.1234");

    // An emptied netmask disables Apply again, a DNS field never matters.
    auto info = popover.dhcpInfo.get();
    info.subnetMask = {};
    popover.dhcpInfo.set(info);
    EXPECT_EQ(popover.getEditor(1).value.get(), "");
    EXPECT_FALSE(popover.getApplyButton().isEnabled());
    info.subnetMask = "255.0.0.0";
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
        popover.dhcpInfo.set(info);
        juce::Component::SafePointer<juce::CallOutBox> box = &juce::CallOutBox::launchAsynchronously(
            std::make_unique<Holder>(popover), { 340, 2, 10, 10 }, &host);
        ASSERT_TRUE(pumpUntil([&] { return popover.isShowing(); }, 5000));
        click(isStatic ? popover.getCancelButton() : popover.getDoneButton());
        EXPECT_TRUE(pumpUntil([&] { return box == nullptr; }, 5000)) << isStatic;
        EXPECT_EQ(popover.getParentComponent(), nullptr);
        EXPECT_TRUE(applied.empty());
        EXPECT_EQ(popover.dhcpInfo.get().ipAddress, "192.168.1.9") << "edits stay until the owner loads again";
    }
}

} // namespace
