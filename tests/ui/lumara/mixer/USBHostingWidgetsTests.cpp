// The hosted USB device's plate, high-pass switch and update notice: names
// against the table written out here, the switch cycled by clicks and set
// from the model, and the notice drawn and taking the clicks under it on the
// virtual display.
#include "ui/lumara/mixer/USBHostingWidgets.h"

#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Whether the snapshot of c equals JUCE's drawing of the plate with text.
bool plateReads(juce::Component& c, const juce::String& text)
{
    // The inner scope destroys the Graphics before any pixel is read, so the expected plate is
    // finished when the comparison starts. The component must have a size before the call: the
    // image takes its width and height from it.
    juce::Image expected(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    {
        juce::Graphics g(expected);
        g.setColour(juce::Colour(0xff3a3a3a));
        g.fillRoundedRectangle(expected.getBounds().toFloat(), 3.0f);
        g.setColour(juce::Colours::white);
        g.setFont(GetLumaraFont(14.0f));
        g.drawText(text, expected.getBounds(), juce::Justification::centred, true);
    }
    // One pixel that differs is enough for false, so rounded corners, ground and glyphs must all
    // agree, not only the text.
    const auto shot = drawing::snapshot(c);
    for (int y = 0; y < c.getHeight(); ++y)
        for (int x = 0; x < c.getWidth(); ++x)
            if (!drawing::near(shot.getPixelAt(x, y), expected.getPixelAt(x, y).getARGB(), 2))
                return false;
    return true;
}

// Rows of r holding a pixel brighter than grey.
std::vector<int> inkRows(const juce::Image& image, juce::Rectangle<int> r)
{
    std::vector<int> rows;
    // Each row enters once and in rising order, so front() is the topmost bright row and back()
    // the lowest. An empty result means nothing bright. The notice's ground 0xff171717 has a
    // brightness of about 0.09 and does not count.
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (image.getPixelAt(x, y).getBrightness() > 0.5f)
            {
                rows.push_back(y);
                // One bright pixel settles the row; without the break a row would be listed once
                // per bright pixel.
                break;
            }
    return rows;
}

} // namespace

TEST(HostedDevicePlate, EveryListedIdShowsItsNameUpperCasedAndOthersNothing)
{
    // Some names stand under two ids, such as 42 and 46, so the id is what tells entries apart.
    // The names keep their mixed case here because deviceName holds them that way and only the
    // drawing is upper-cased.
    const std::vector<std::pair<int, std::string>> names {
        { 10, "Karst One" },      { 21, "Quillon Mini" },  { 26, "Sable Egret" },    { 28, "Sable 2" },
        { 35, "Karst Mini" },     { 38, "Mixara Studio" }, { 42, "Airlet II" },      { 46, "Airlet II" },
        { 51, "Orca Alpha" },     { 53, "Quillon+" },      { 56, "TIDEL" },          { 57, "TIDEL" },
        { 62, "Orca Beta" },      { 70, "Minnow" },        { 74, "Bramble USB" },    { 78, "Mixara COMPACT" },
        { 84, "Linnet 5th Gen" }, { 88, "Vesper" },        { 97, "Airlet" },         { 106, "Pipit" },
        { 112, "KELMLink II" },   { 125, "Pipit CAMERA" }, { 128, "HDMI to USB-C" }, { 129, "Pipit CAMERA" },
    };
    // One plate serves all the ids, so each step also shows that the name before it was replaced.
    USBHostingTypePanel plate;
    plate.setSize(173, 29);
    for (const auto& [pid, name] : names)
    {
        SCOPED_TRACE(pid);
        plate.productId.set((unsigned short) (pid));
        EXPECT_EQ(plate.deviceName, juce::String(name));
        EXPECT_TRUE(plateReads(plate, juce::String(name).toUpperCase()));
    }
    // The loop finds names missing from the product's table; the equal sizes find entries added
    // there but not here.
    EXPECT_EQ(hostedUsbDevices().size(), names.size());
    testing_support::keepScreenshot(drawing::snapshot(plate), "hosted-plate.png");
    // 75 is the unlisted neighbour of 74, and 65535 the largest value an unsigned short holds. The
    // plate still shows the name for 129 when 0 arrives, so an unlisted id has to clear it, not
    // just leave it.
    for (int pid : { 0, 1, 74 + 1, 999, 65535 })
    {
        SCOPED_TRACE(pid);
        plate.productId.set((unsigned short) (pid));
        EXPECT_EQ(plate.deviceName, "");
        EXPECT_TRUE(plateReads(plate, ""));
    }
    // The plate is blank by now, so a comparison with a listed name has to fail. If it passed, the
    // matches above would prove nothing.
    EXPECT_FALSE(plateReads(plate, "MINNOW")) << "the probe reads the text";
}

TEST(HostedDeviceHighPass, ClicksCycleThroughTheDevicesStepsAndTheLabelFollows)
{
    struct Row
    {
        bool highStep, sixty;
        std::vector<std::string> labels; // from 0, after each click
        std::vector<int> values;
    };
    // Entry i holds what shows after i clicks, and both lists of a row have the same length. Each
    // row ends on 0 again, which checks the wrap: with the high step 0, 1, 2, 0, without it 0, 1,
    // 0.
    const Row rows[] = {
        { false, false, { "OFF", "75Hz", "OFF" }, { 0, 1, 0 } },
        { false, true, { "OFF", "60Hz", "OFF" }, { 0, 1, 0 } },
        { true, false, { "OFF", "75Hz", "150Hz", "OFF" }, { 0, 1, 2, 0 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.highStep << row.sixty);
        // A new panel for each row, so every cycle starts from the default value, which the first
        // pass expects to be 0.
        USBHostingHPFPanel hpf;
        hpf.setSize(174, 22);
        hpf.hasHighStep.set(row.highStep);
        hpf.lowStepIs60Hz.set(row.sixty);
        for (std::size_t i = 0; i < row.labels.size(); ++i)
        {
            // The checks come before the click, so the first pass sees the untouched panel.
            EXPECT_EQ(int(hpf.value.get()), row.values[i]);
            EXPECT_EQ(hpf.state.getText(), juce::String(row.labels[i]));
            EXPECT_EQ(hpf.toggle->getToggleState(), row.values[i] != 0);
            // The event is handed straight to the panel, so no window is needed here.
            hpf.mouseDown(testing_support::pressAt(hpf, { 100.0f, 10.0f }));
        }
    }
}

TEST(HostedDeviceHighPass, AValueFromTheModelShowsWithoutAClick)
{
    USBHostingHPFPanel hpf;
    // hasHighStep is left at its default: the label follows the value, while the flag only matters
    // for what a click steps to.
    hpf.value.set(HighPassFiltrable(2));
    EXPECT_EQ(hpf.state.getText(), "150Hz") << "even without the high step";
    EXPECT_TRUE(hpf.toggle->getToggleState());
    hpf.mouseDown(testing_support::pressAt(hpf, { 1.0f, 1.0f }));
    EXPECT_EQ(int(hpf.value.get()), 0);
    hpf.lowStepIs60Hz.set(true);
    hpf.value.set(HighPassFiltrable(1));
    EXPECT_EQ(hpf.state.getText(), "60Hz");
    // 7 matches no label, so the text of the value before it stays. The toggle is on all the same,
    // since it only asks whether the value is 0.
    hpf.value.set(HighPassFiltrable(7));
    EXPECT_EQ(hpf.state.getText(), "60Hz") << "an unknown setting leaves the label";
    EXPECT_TRUE(hpf.toggle->getToggleState());
    hpf.mouseDown(testing_support::pressAt(hpf, { 1.0f, 1.0f }));
    EXPECT_EQ(int(hpf.value.get()), 0) << "an unknown setting cycles back to off";
}

TEST(HostedDeviceHighPass, ToggleCaptionAndStateSitInARowAndLeaveTheClicksToThePanel)
{
    USBHostingHPFPanel hpf;
    hpf.setSize(174, 22);
    // getComponentAt returns null for a component that is not visible, so the hit tests below need
    // this.
    hpf.setVisible(true);
    // The parts are 6 px apart: 22 + 6 = 28 for the caption, 28 + 29 + 6 = 63 for the state, which
    // takes the remaining 174 - 63 = 111.
    EXPECT_EQ(hpf.toggle->getBounds(), juce::Rectangle<int>(0, 0, 22, 22));
    EXPECT_EQ(hpf.caption.getBounds(), juce::Rectangle<int>(28, 0, 29, 22));
    EXPECT_EQ(hpf.state.getBounds(), juce::Rectangle<int>(63, 0, 111, 22));
    EXPECT_EQ(hpf.caption.getText(), "HPF");
    EXPECT_EQ(hpf.toggle->onColour, juce::Colour(0xffbdff00));
    EXPECT_EQ(hpf.state.findColour(juce::Label::textColourId), juce::Colour(0xff6c6c6c));
    EXPECT_EQ(hpf.caption.findColour(juce::Label::textColourId), juce::Colour(0xffffffff));
    // Getting the panel back at a child's centre shows that the child lets the mouse through;
    // otherwise it would swallow the click that should step the value.
    for (juce::Component* child :
         { (juce::Component*) hpf.toggle.get(), (juce::Component*) &hpf.caption, (juce::Component*) &hpf.state })
        EXPECT_EQ(hpf.getComponentAt(child->getBounds().getCentre()), &hpf);
    // Narrower than the toggle alone: the toggle shrinks to the 10 px there are, and the state
    // ends at width 0, not below it.
    hpf.setSize(10, 22);
    EXPECT_EQ(hpf.toggle->getBounds(), juce::Rectangle<int>(0, 0, 10, 22));
    EXPECT_EQ(hpf.state.getWidth(), 0);
}

TEST(HostedDeviceUpdateNotice, DrawsIconAndTwoLinesOnDarkAndTakesTheClicksBeneath)
{
    juce::Component page;
    page.setSize(600, 431);
    juce::TextButton beneath("beneath");
    int clicks = 0;
    beneath.onClick = [&] { ++clicks; };
    page.addAndMakeVisible(beneath);
    // The centre is (250 + 50, 300 + 20) = (300, 320), the point clicked further down.
    beneath.setBounds(250, 300, 100, 40);
    USBHostUpdateRequiredOverlay notice;
    // Added after the button, so it lies above it.
    page.addAndMakeVisible(notice);
    notice.setBounds(page.getLocalBounds());

    EXPECT_EQ(notice.iconBounds(), juce::Rectangle<int>((600 - 70) / 2, 50, 70, 70));
    const auto shot = drawing::snapshot(notice);
    testing_support::keepScreenshot(shot, "hosted-update-notice.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(3, 3), 0xff171717));
    // The last pixel of a 600 by 431 page, so the ground must reach the far edges too.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(599, 430), 0xff171717));
    EXPECT_TRUE(inkRows(shot, { 0, 0, 600, 50 }).empty()) << "nothing above the icon";
    ASSERT_NE(notice.icon, nullptr);
    const auto iconRows = inkRows(shot, notice.iconBounds());
    ASSERT_FALSE(iconRows.empty());
    EXPECT_GE(iconRows.front(), 50);
    EXPECT_LT(iconRows.back(), 120);
    const auto textRows = inkRows(shot, { 0, 120, 600, 311 });
    ASSERT_FALSE(textRows.empty());
    EXPECT_GE(textRows.front(), 150);
    // The text starts no higher than 150. With a line height of 18, say, the lowest bright row
    // must lie past 168, which one line could not reach, and no lower than 187.
    const float line = GetLumaraFont(18.0f).getHeight();
    EXPECT_LE(textRows.back(), 150 + int(2.0f * line) + 1) << "two lines";
    EXPECT_GT(textRows.back(), 150 + int(line)) << "two lines, not one";

    // A real window is needed from here on, so that JUCE's own hit testing picks the component
    // that gets the click.
    auto* peer = testing_support::showOnDesktop(page, { 30, 30 });
    ASSERT_NE(peer, nullptr);
    testing_support::clickThroughPeer(*peer, { 300.0f, 320.0f });
    // Gives a click that did get through the time to arrive before the count is read.
    testing_support::pumpFor(50);
    EXPECT_EQ(clicks, 0);
    // The same click with the notice hidden must count, or the 0 above might only mean that the
    // point missed the button.
    notice.setVisible(false);
    testing_support::clickThroughPeer(*peer, { 300.0f, 320.0f });
    EXPECT_TRUE(testing_support::pumpUntil([&] { return clicks == 1; }))
        << "the probe reaches the button without the notice";
    // The notice and the button are destroyed before the page, being declared after it, so the
    // window goes while they still exist.
    page.removeFromDesktop();
}
