// The video console's video page on a fake video console: the source boxes'
// and menus' look, drawn beside JUCE's drawing of the expected shapes; the
// outputs' rows by model, camera names, switching mode and NDI links, and
// what the fake decodes of a choice; the switching and recording sub-pages;
// the frame rates with their questions; the page's sub-pages by mode. Clicks
// and keys through the window's peer, menus through the display's pointer.
#include "ui/lumara/video/LumaraVideoPanel.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/PopupLookAndFeel.h"
#include "ui/lumara/video/VideoOutputItem.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/network/NetworkPageWindow.h"
#include "ui/common/AppFont.h"

#include <gtest/gtest.h>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Out = LumaraEnums::VideoOutputType;
using Page = LumaraVideoPanel;

// --- the look ------------------------------------------------------------------

juce::Image blank(int w, int h)
{
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

bool samePixels(const juce::Image& a, const juce::Image& b, juce::Point<int>* where = nullptr)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                if (where != nullptr)
                    *where = { x, y };
                return false;
            }
    return true;
}

TEST(PopupLook, DrawsTheSourceBoxBlackInAGreyOutlineWithAChevronFadedWhileDisabled)
{
    PopupLookAndFeel look;
    for (const bool enabled : { true, false })
    {
        juce::Component parent;
        juce::ComboBox box;
        box.setColour(juce::ComboBox::backgroundColourId, juce::Colours::black);
        box.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff414141));
        box.setLookAndFeel(&look);
        parent.addAndMakeVisible(box);
        parent.setEnabled(enabled); // a disabled parent fades the chevron too
        auto drawn = blank(165, 32);
        {
            juce::Graphics g(drawn);
            look.drawComboBox(g, 165, 32, false, 0, 0, 165, 32, box);
        }
        auto expected = blank(165, 32);
        {
            juce::Graphics g(expected);
            g.setColour(juce::Colours::black);
            g.fillRoundedRectangle(0.0f, 0.0f, 165.0f, 32.0f, 3.0f);
            g.setColour(juce::Colour(0xff414141));
            g.drawRoundedRectangle(1.0f, 1.0f, 163.0f, 30.0f, 3.0f, 2.0f);
            juce::Path chevron;
            chevron.startNewSubPath(138.0f, 14.0f);
            chevron.lineTo(145.0f, 19.0f);
            chevron.lineTo(152.0f, 14.0f);
            g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(juce::uint8(enabled ? 0xe6 : 0x33)));
            g.strokePath(chevron, juce::PathStrokeType(2.0f));
        }
        juce::Point<int> at;
        EXPECT_TRUE(samePixels(drawn, expected, &at)) << "enabled " << enabled << " at " << at.x << "," << at.y;
        EXPECT_EQ(drawing::argbAt(drawn, 1, 16), 0xff414141u);
        EXPECT_EQ(drawing::argbAt(drawn, 60, 16), 0xff000000u);
        box.setLookAndFeel(nullptr);
    }
}

TEST(PopupLook, DrawsTheMenuFramedWithTheCurrentChoiceGreenAndADisabledOneDimWithoutBand)
{
    PopupLookAndFeel look;
    auto frame = blank(100, 60);
    {
        juce::Graphics g(frame);
        look.drawPopupMenuBackground(g, 100, 60);
    }
    for (const auto& [x, y, argb] :
         { std::tuple { 0, 0, 0xff414141u }, std::tuple { 1, 30, 0xff414141u }, std::tuple { 98, 58, 0xff414141u },
           std::tuple { 2, 2, 0xff000000u }, std::tuple { 97, 57, 0xff000000u } })
        EXPECT_EQ(drawing::argbAt(frame, x, y), argb) << x << "," << y;

    const struct
    {
        bool active, highlighted, ticked;
        juce::uint32 band;     // at the item's corner; 0: none
        juce::uint32 fullText; // the text's fully covered pixels
    } cases[] = {
        { true, false, false, 0, 0xffffffff }, { true, true, false, 0xff414141, 0xffffffff },
        { true, false, true, 0, 0xff1fef81 },  { true, true, true, 0xff414141, 0xff1fef81 },
        { false, true, false, 0, 0x80ffffff }, // "Preview" in the instant mode: alpha 128, no band
    };
    for (const auto& c : cases)
    {
        auto item = blank(160, 30);
        {
            juce::Graphics g(item);
            look.drawPopupMenuItem(g, { 0, 0, 160, 30 }, false, c.active, c.highlighted, c.ticked, false, "Preview", {},
                                   nullptr, nullptr);
        }
        EXPECT_EQ(drawing::argbAt(item, 1, 1), c.band) << c.active << c.highlighted << c.ticked;
        // The strongest text pixel is the text colour itself; nothing in the
        // 10-px margin on the left.
        juce::Colour strongest(0u);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x)
            {
                const auto p = item.getPixelAt(x, y);
                if (p.getARGB() != c.band && p.getAlpha() >= strongest.getAlpha()
                    && p.getPerceivedBrightness() >= strongest.getPerceivedBrightness())
                    strongest = p;
                if (x < 10)
                {
                    EXPECT_EQ(p.getARGB(), c.band) << x << "," << y;
                }
            }
        EXPECT_TRUE(drawing::near(strongest, c.fullText, 3))
            << drawing::hex(strongest) << " " << c.active << c.highlighted << c.ticked;
    }
    EXPECT_EQ(look.getPopupMenuFont().getHeight(), getAppFont(0, 1.0f).withPointHeight(15.0f).getHeight());
}

// --- the page on a console -----------------------------------------------------

constexpr int pageWidth = 640, pageHeight = 560;

class VideoPage : public network_page_test::PageOnConsole<Page>
{
protected:
    VideoPage() : PageOnConsole(pageWidth, pageHeight) {}

    enum
    {
        hdmiA,
        hdmiB,
        usb1,
        ndi
    };
    Page::OutputsPanel& outputs() { return page->getOutputsPanel(); }
    VideoOutputItem& row(int i) { return outputs().getRow(i); }
    static juce::StringArray texts(juce::ComboBox& box)
    {
        juce::StringArray t;
        for (int i = 0; i < box.getNumItems(); ++i)
            t.add(box.getItemText(i) + "=" + juce::String(box.getItemId(i)));
        return t;
    }
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    // Opens the row's menu with the display's pointer and walks it with the
    // keys down steps from the current choice, then Return, through the
    // menu's peer (the open menu takes the keys as the modal component).
    void choose(int r, int down, bool up = false)
    {
        openMenu(r);
        auto* menu = testing_support::openMenuWindow();
        ASSERT_NE(menu, nullptr);
        pumpFor(300);
        for (int i = 0; i < std::abs(down); ++i)
            menu->getPeer()->handleKeyPress(juce::KeyPress(up ? juce::KeyPress::upKey : juce::KeyPress::downKey));
        menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        pumpUntil([] { return testing_support::openMenuWindow(300) == nullptr; }, 3000);
    }
    void openMenu(int r)
    {
        const auto at = row(r).getComboBox().getScreenBounds().getCentre();
        using testing_support::runToEnd;
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y) }, 10000), 0);
        pumpFor(100);
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "click", "1" }, 10000), 0);
        ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    }
    // What the fake decoded under address after 300 ms of quiet.
    std::vector<std::string> decoded(const std::string& address)
    {
        pumpFor(300);
        std::vector<std::string> lines;
        for (const auto& m : sent(address))
            lines.push_back(testing_support::describeMessage(m));
        return lines;
    }
};

TEST_F(VideoPage, OutputsBeforeAnyConsoleListTheFixedSourcesWithProgramChosenAndNdiUsable)
{
    EXPECT_TRUE(outputs().isVisible());
    for (int r : { hdmiA, hdmiB, usb1, ndi })
    {
        EXPECT_TRUE(row(r).isVisible()) << r;
        auto& box = row(r).getComboBox();
        const juce::StringArray fixed { "Program=2", "Preview=3", "Multi-view=4" };
        auto expected = fixed;
        if (r == ndi)
            expected.insert(0, "Off=1");
        EXPECT_EQ(texts(box), expected) << r;
        EXPECT_EQ(box.getText(), "Program") << r;
    }
    const juce::StringArray names { row(hdmiA).getName(), row(hdmiB).getName(), row(usb1).getName(),
                                    row(ndi).getName() };
    EXPECT_EQ(names, (juce::StringArray { "HDMI A", "HDMI B", "USB 1", "NDI" }));
    EXPECT_TRUE(row(ndi).isEnabled());
    EXPECT_FALSE(outputs().getNdiNotice().isVisible());
}

TEST_F(VideoPage, OutputsListTheModelsCamerasAndHideHdmiBWhereTheModelHasOneHdmiOutput)
{
    bind();
    const struct
    {
        int model, cameras;
        bool hdmiB;
    } cases[] = { { 0, 6, true }, { 1, 4, false }, { 2, 4, false }, { 0, 6, true }, { 7, 6, true } };
    for (const auto& c : cases)
    {
        record->lumaraModel.set(LumaraBoardConfig::Model(c.model));
        for (int r : { hdmiA, hdmiB, usb1, ndi })
        {
            const auto t = texts(row(r).getComboBox());
            juce::StringArray cameras;
            for (int n = 1; n <= c.cameras; ++n)
                cameras.add("Camera " + juce::String(n) + "=" + juce::String(n + 4));
            EXPECT_EQ(juce::StringArray(t.strings.data() + (r == ndi ? 4 : 3), t.size() - (r == ndi ? 4 : 3)), cameras)
                << c.model << " row " << r;
        }
        EXPECT_EQ(row(hdmiB).isVisible(), c.hdmiB) << c.model;
        const auto& nextToA = c.hdmiB ? row(hdmiB) : row(usb1);
        EXPECT_EQ(nextToA.getX(), row(hdmiA).getRight() + 30) << c.model;
        EXPECT_EQ(row(hdmiA).getBounds(), juce::Rectangle<int>((pageWidth - 555) / 2, 128, 165, 160));
    }
}

TEST_F(VideoPage, ACameraNameFromTheConsoleIsListedInEveryRowAndARenameKeepsEachSelection)
{
    bind();
    ASSERT_TRUE(tell({ "/show/usbOut/1", { std::string("camera3") } },
                     [&] { return row(usb1).getComboBox().getSelectedId() == 7; }));
    ASSERT_TRUE(tell({ "/videoIn/3/name", { std::string("Stage left") } },
                     [&] { return row(hdmiA).getComboBox().getItemText(5) == "Stage left"; }));
    for (int r : { hdmiA, hdmiB, usb1, ndi })
        EXPECT_TRUE(texts(row(r).getComboBox()).contains("Stage left=7")) << r;
    EXPECT_EQ(row(usb1).getComboBox().getText(), "Stage left");
    ASSERT_TRUE(tell({ "/videoIn/3/name", { std::string("Lectern\nB") } },
                     [&] { return row(ndi).getComboBox().getItemText(6) != "Stage left"; }));
    EXPECT_EQ(row(usb1).getComboBox().getSelectedId(), 7);
    EXPECT_EQ(row(usb1).getComboBox().getText(), juce::String::fromUTF8("Lectern\xef\xbf\xbd"
                                                                        "B"))
        << "a console text stays on one line";
    EXPECT_EQ(row(hdmiA).getComboBox().getSelectedId(), 2);
}

TEST_F(VideoPage, AChoiceInARowReachesItsOutputOnTheConsoleAndTheChosenItemAgainSendsNothing)
{
    bind();
    ASSERT_TRUE(tell({ "/device/usb2/status", { std::int32_t(1) } }, [&] { return row(ndi).isEnabled(); }));
    const struct
    {
        int row, down; // steps from "Program"; -1: up to "Off"
        const char* address;
        const char* wire;
        Out value;
    } cases[] = {
        { usb1, 5, "/show/usbOut/1", "/show/usbOut/1 ,s \"camera3\"", Out::camera3 },
        { hdmiA, 2, "/show/hdmiOut/2", "/show/hdmiOut/2 ,s \"multi\"", Out::multi },
        { hdmiB, 1, "/show/hdmiOut/1", "/show/hdmiOut/1 ,s \"preview\"", Out::preview },
        { ndi, -1, "/show/ndisender/outputType", "/show/ndisender/outputType ,s \"off\"", Out::off },
    };
    // The model starts in the studio mode, so "Preview" can be chosen.
    model().switchingMode.set(LumaraEnums::SwitchingModeType::studioLeft);
    model().ndiSender.outputType.set(Out::program);
    pumpFor(300);
    osc.clearLog();
    for (const auto& c : cases)
    {
        choose(c.row, c.down, c.down < 0);
        EXPECT_EQ(decoded(c.address), std::vector<std::string> { c.wire }) << c.address;
        EXPECT_EQ(row(c.row).outputType.get(), c.value);
        choose(c.row, 0);
        EXPECT_EQ(decoded(c.address).size(), 1u) << c.address << ": the chosen item again";
    }
    // HDMI A is the console's second output, HDMI B its first.
    EXPECT_EQ(model().hdmiOut2.get(), Out::multi);
    EXPECT_EQ(model().hdmiOut1.get(), Out::preview);
    window_testing::keepShot(grabWhenPainted(), "video_outputs.png");
}

TEST_F(VideoPage, AnOutputTheRowCannotListLeavesNothingSelected)
{
    bind();
    ASSERT_TRUE(tell({ "/show/hdmiOut/1", { std::string("off") } },
                     [&] { return row(hdmiB).getComboBox().getSelectedId() == 0; }));
    EXPECT_EQ(row(hdmiB).getComboBox().getText(), "");
    model().hdmiOut2.set(Out(12));
    EXPECT_EQ(row(hdmiA).getComboBox().getSelectedId(), 0);
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    ASSERT_TRUE(tell({ "/show/usbOut/1", { std::string("camera6") } },
                     [&] { return row(usb1).outputType.get() == Out::camera6; }));
    EXPECT_EQ(row(usb1).getComboBox().getSelectedId(), 0) << "camera 6 of a four-camera model";
    // More cameras than the rows hold: six listed.
    row(ndi).cameraCount.set(7);
    EXPECT_EQ(row(ndi).getComboBox().getNumItems(), 4 + 6);
}

TEST_F(VideoPage, InTheInstantModePreviewIsGreyedAndCannotBeChosenButARowOnPreviewKeepsIt)
{
    bind();
    ASSERT_TRUE(tell({ "/show/usbOut/1", { std::string("preview") } },
                     [&] { return row(usb1).outputType.get() == Out::preview; }));
    ASSERT_TRUE(tell({ "/show/switchingMode", { std::string("instant") } },
                     [&] { return !row(hdmiA).getComboBox().isItemEnabled(3); }));
    for (int r : { hdmiA, hdmiB, usb1, ndi })
        EXPECT_FALSE(row(r).getComboBox().isItemEnabled(3)) << r;
    EXPECT_EQ(row(usb1).getComboBox().getText(), "Preview");
    pumpFor(200);
    osc.clearLog();
    openMenu(hdmiA);
    auto* menu = testing_support::openMenuWindow();
    ASSERT_NE(menu, nullptr);
    pumpFor(200);
    window_testing::keepShot(menu->createComponentSnapshot(menu->getLocalBounds()), "video_output_menu_instant.png");
    // One step down from "Program" passes over "Preview".
    menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(decoded("/show/hdmiOut/2"), std::vector<std::string> { "/show/hdmiOut/2 ,s \"multi\"" });
    EXPECT_EQ(row(hdmiA).outputType.get(), Out::multi);

    ASSERT_TRUE(tell({ "/show/switchingMode", { std::string("studioRight") } },
                     [&] { return row(hdmiA).getComboBox().isItemEnabled(3); }));
}

TEST_F(VideoPage, NdiIsUsableOverTheWiredOrTheSecondUsbCLinkAndOtherwiseFadedWithItsNotice)
{
    bind();
    using S = LumaraEnums::ConnectionStatus;
    const struct
    {
        S wired, usb2;
        bool usable;
    } cases[] = {
        { S::notConnected, S::notConnected, false }, { S::connected, S::notConnected, true },
        { S::notConnected, S::connected, true },     { S::failed, S::wirelessFlagged, false },
        { S::connected, S::connected, true },
    };
    for (const auto& c : cases)
    {
        model().network.wiredStatus.set(c.wired);
        model().network.usb2Status.set(c.usb2);
        EXPECT_EQ(row(ndi).isEnabled(), c.usable);
        EXPECT_NEAR(row(ndi).getAlpha(), c.usable ? 1.0f : 0.5f, 0.002f); // kept in eight bits
        EXPECT_EQ(outputs().getNdiNotice().isVisible(), !c.usable);
    }
    EXPECT_EQ(outputs().getNdiNotice().getText(), "NDI is available over RJ45/Wired ethernet and USB-C 2");
    // Beside the NDI tile when it fits, else below the last row.
    EXPECT_EQ(outputs().getNdiNotice().getX(), row(ndi).getRight());
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    EXPECT_EQ(row(ndi).getY(), row(hdmiA).getY()) << "three tiles fit one row";
    EXPECT_EQ(
        outputs().getNdiNotice().getBounds(),
        juce::Rectangle<int>((pageWidth - 555) / 2, row(ndi).getBottom() + 10, pageWidth - (pageWidth - 555) / 2, 160)
            .getIntersection(outputs().getLocalBounds()));
    // The usb2 report of the fake makes it usable.
    ASSERT_TRUE(tell({ "/device/usb2/status", { std::int32_t(1) } }, [&] { return row(ndi).isEnabled(); }));
    window_testing::keepShot(grabWhenPainted(), "video_outputs_model1.png");
}

TEST_F(VideoPage, OutputsLetGoOfTheConsoleWhenNoDeviceIsSelected)
{
    bind();
    ASSERT_TRUE(
        tell({ "/show/usbOut/1", { std::string("multi") } }, [&] { return row(usb1).outputType.get() == Out::multi; }));
    target.set(noDeviceUid);
    ASSERT_TRUE(osc.sendMessage({ "/show/usbOut/1", { std::string("camera1") } }));
    ASSERT_TRUE(pumpUntil([&] { return model().usbOut1.get() == Out::camera1; }, 5000));
    EXPECT_EQ(row(usb1).outputType.get(), Out::multi);
    osc.clearLog();
    row(usb1).outputType.set(Out::program);
    EXPECT_TRUE(decoded("/show/usbOut/1").empty());
    EXPECT_EQ(model().usbOut1.get(), Out::camera1);
}

} // namespace
