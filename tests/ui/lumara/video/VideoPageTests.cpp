// The video console's video page on a fake video console: the source boxes'
// and menus' look and the output tiles' rounded fills, drawn beside JUCE's
// drawing of the expected shapes; the outputs' rows by model, camera names,
// switching mode and NDI links, and what the fake decodes of a choice; the
// switching and recording sub-pages; the frame rates with their questions;
// the page's sub-pages by mode. Clicks and keys through the window's peer,
// menus through the display's pointer.
#include "ui/lumara/video/LumaraVideoPanel.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/PopupLookAndFeel.h"
#include "ui/lumara/video/RoundedFill.h"
#include "ui/lumara/video/VideoOutputItem.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/network/NetworkPageWindow.h"
#include "ui/common/AppFont.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Out = LumaraEnums::VideoOutputType;
using Page = LumaraVideoPanel;

// --- the look ------------------------------------------------------------------

juce::Image blank(int w, int h)
{
    // The image starts cleared, so a pixel that no drawing reached reads as 0x00000000, which the
    // probes below use for "nothing drawn here". The software type keeps the pixels in memory,
    // where getPixelAt can read them straight after drawing.
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// An exact comparison, alpha included. The loops run over the size of a, so both images must have
// the same size, as they do at the calls here.
bool samePixels(const juce::Image& a, const juce::Image& b, juce::Point<int>* where = nullptr)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                // Rows are walked from the top, so this is the topmost differing pixel, the
                // leftmost one in its row. The caller's point keeps its earlier value when the
                // images match.
                if (where != nullptr)
                    *where = { x, y };
                return false;
            }
    return true;
}

// Draws the box through the look and, separately, the expected outline, fill and chevron through
// plain JUCE calls, then asks for identical pixels. A change of half a pixel in the look's
// geometry changes the antialiasing and is caught.
TEST(PopupLook, DrawsTheSourceBoxBlackInAGreyOutlineWithAChevronFadedWhileDisabled)
{
    // Declared outside the loop so that it outlives the box using it; JUCE components keep no
    // ownership of their look.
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
            // The Graphics has a block of its own, so its context is gone before the image is
            // read.
            juce::Graphics g(drawn);
            look.drawComboBox(g, 165, 32, false, 0, 0, 165, 32, box);
        }
        auto expected = blank(165, 32);
        {
            juce::Graphics g(expected);
            g.setColour(juce::Colours::black);
            g.fillRoundedRectangle(0.0f, 0.0f, 165.0f, 32.0f, 3.0f);
            g.setColour(juce::Colour(0xff414141));
            // The 2-px line is centred on a rectangle 1 px in: on the left it covers x 0 to 2, on
            // the right 1 + 163 = 164 plus and minus 1, so 163 to 165. The outline therefore ends
            // flush with the box.
            g.drawRoundedRectangle(1.0f, 1.0f, 163.0f, 30.0f, 3.0f, 2.0f);
            juce::Path chevron;
            // The chevron runs from x 138 to 152 and is 5 px deep; its tip at 145 lies 20 px from
            // the right edge of the 165-px box.
            chevron.startNewSubPath(138.0f, 14.0f);
            chevron.lineTo(145.0f, 19.0f);
            chevron.lineTo(152.0f, 14.0f);
            // 0xe6 is 230 of 255, about 0.9 opacity; 0x33 is 51, exactly 0.2. The alpha replaces
            // the one in the arrow colour and does not multiply it.
            g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(juce::uint8(enabled ? 0xe6 : 0x33)));
            g.strokePath(chevron, juce::PathStrokeType(2.0f));
        }
        juce::Point<int> at;
        EXPECT_TRUE(samePixels(drawn, expected, &at)) << "enabled " << enabled << " at " << at.x << "," << at.y;
        // Two fixed points besides the comparison, since two images left blank would also match
        // each other: x 1 lies in the 2-px outline, x 60 in the black fill clear of the chevron.
        EXPECT_EQ(drawing::argbAt(drawn, 1, 16), 0xff414141u);
        EXPECT_EQ(drawing::argbAt(drawn, 60, 16), 0xff000000u);
        // The box lets go of the look while the look still exists.
        box.setLookAndFeel(nullptr);
    }
}

// Checks the menu's background and single items by calling the look directly, with no menu window
// open. The items cover the combinations of highlight and tick for an enabled choice, and a
// highlighted disabled one.
TEST(PopupLook, DrawsTheMenuFramedWithTheCurrentChoiceGreenAndADisabledOneDimWithoutBand)
{
    PopupLookAndFeel look;
    auto frame = blank(100, 60);
    {
        juce::Graphics g(frame);
        look.drawPopupMenuBackground(g, 100, 60);
    }
    // The points sit on both sides of the frame's inner edge. With a 2-px frame on 100 by 60,
    // columns 0, 1, 98 and 99 are grey, while 2 and 97 are already black.
    for (const auto& [x, y, argb] :
         { std::tuple { 0, 0, 0xff414141u }, std::tuple { 1, 30, 0xff414141u }, std::tuple { 98, 58, 0xff414141u },
           std::tuple { 2, 2, 0xff000000u }, std::tuple { 97, 57, 0xff000000u } })
        EXPECT_EQ(drawing::argbAt(frame, x, y), argb) << x << "," << y;

    // The tick decides the text colour and the highlight decides the band, independently of each
    // other; being inactive overrides the highlight, so the last case has neither band nor full
    // opacity.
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
            // The first false says the item is no separator, the last one that it has no submenu;
            // the empty string is the shortcut text and the null pointers stand for no icon and no
            // text colour of its own.
            look.drawPopupMenuItem(g, { 0, 0, 160, 30 }, false, c.active, c.highlighted, c.ticked, false, "Preview", {},
                                   nullptr, nullptr);
        }
        EXPECT_EQ(drawing::argbAt(item, 1, 1), c.band) << c.active << c.highlighted << c.ticked;
        // The strongest text pixel is the text colour itself; nothing in the
        // 10-px margin on the left.
        juce::Colour strongest(0u);
        // Glyph edges blend with what lies behind, so the text colour is read from the strongest
        // pixel. On a transparent item the alpha decides: an edge at 40 gives way to a covered
        // pixel at 128. On an opaque band the alphas are all 255 and the brightness decides.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x)
            {
                const auto p = item.getPixelAt(x, y);
                // Pixels equal to the band are left out, and a candidate may fall behind in
                // neither alpha nor brightness. Starting from a fully transparent colour lets the
                // first text pixel in.
                if (p.getARGB() != c.band && p.getAlpha() >= strongest.getAlpha()
                    && p.getPerceivedBrightness() >= strongest.getPerceivedBrightness())
                    strongest = p;
                if (x < 10)
                {
                    // The margin must equal the band, not merely be empty: with a highlight the
                    // grey has to reach the item's left edge, without one the margin stays
                    // transparent.
                    EXPECT_EQ(p.getARGB(), c.band) << x << "," << y;
                }
            }
        // Compared with a tolerance because an ARGB image stores premultiplied colour, so a
        // half-transparent white may come back slightly rounded.
        EXPECT_TRUE(drawing::near(strongest, c.fullText, 3))
            << drawing::hex(strongest) << " " << c.active << c.highlighted << c.ticked;
    }
    EXPECT_EQ(look.getPopupMenuFont().getHeight(), getAppFont(0, 1.0f).withPointHeight(15.0f).getHeight());
}

// Rounded shapes filled as rectangles with only their corner rows from the
// path, beside JUCE's own fill of the whole path.
// The largest difference of any channel at any pixel, and where.
int largestDifference(const juce::Image& a, const juce::Image& b, juce::Point<int>& where)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Alpha is compared along with the colour channels, so a corner pixel with the right
            // colour but another coverage counts as a difference.
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            for (const int d : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                 p.getBlue() - q.getBlue() })
                if (std::abs(d) > largest)
                {
                    // The strict comparison keeps the first pixel of the largest size: differences
                    // of 1, 3 and 3 leave the point at the first 3. With equal images the result
                    // is 0 and the point is not written.
                    largest = std::abs(d);
                    where = { x, y };
                }
        }
    return largest;
}

// Turns an outline into a path that can be filled. The line lies half inside and half outside the
// rectangle: a 162 by 114 rectangle at 1.5 stroked 3 px thick covers 0 to 165 by 0 to 117.
juce::Path strokedRounded(juce::Rectangle<float> r, float radius, float thickness)
{
    juce::Path rounded, stroked;
    rounded.addRoundedRectangle(r, radius);
    juce::PathStrokeType(thickness).createStrokedPath(stroked, rounded);
    return stroked;
}

// Rounds the two upper corners, the two lower ones, or both pairs; a pair that is not rounded
// stays square, as on the caption strip whose upper edge runs straight across the tile.
juce::Path rounded(juce::Rectangle<float> r, float radius, bool top, bool bottom)
{
    juce::Path p;
    p.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, top, top, bottom, bottom);
    return p;
}

// Hands the same path to rounded_fill and to JUCE's own fillPath and compares the pixels. The path
// and the shape beside it in a case must describe the same figure, since the fill is given both.
TEST(RoundedFill, GivesThePathsOwnPixelsWithinOneLevel)
{
    // For a stroked outline the shape holds the outer bounds and a corner size that takes in half
    // the line: radius 3 and a 2-px line give 3 + 1 = 4, radius 5 and a 3-px line give 6.5,
    // entered as 7. In the last case two corners of 5 need 10 px, but the width is 9.
    const struct
    {
        const char* what;
        juce::Path path;
        rounded_fill::Shape shape;
    } cases[] = {
        { "a tile's 3-px frame", strokedRounded({ 1.5f, 1.5f, 162.0f, 114.0f }, 5.0f, 3.0f), { { 0, 0, 165, 117 }, 7, 3 } },
        { "a box's 2-px frame, not at the origin", strokedRounded({ 5.0f, 9.0f, 100.0f, 30.0f }, 3.0f, 2.0f),
          { { 4, 8, 102, 32 }, 4, 2 } },
        { "a strip rounded at the bottom", rounded({ 0.0f, 84.0f, 165.0f, 33.0f }, 5.0f, false, true),
          { { 0, 84, 165, 33 }, 5, 0, false, true } },
        { "a box filled throughout", rounded({ 3.0f, 2.0f, 60.0f, 20.0f }, 3.0f, true, true), { { 3, 2, 60, 20 }, 3 } },
        { "too small for its corners", rounded({ 0.0f, 0.0f, 9.0f, 40.0f }, 5.0f, true, true), { { 0, 0, 9, 40 }, 5 } },
    };
    for (const auto& c : cases)
    {
        // An opaque colour on a cleared image, so a difference in coverage shows up directly in
        // the alpha.
        const auto colour = juce::Colour(0xff414141);
        auto drawn = blank(170, 130), expected = blank(170, 130);
        {
            juce::Graphics g(drawn);
            g.setColour(colour);
            rounded_fill::fill(g, c.path, c.shape);
        }
        {
            juce::Graphics g(expected);
            g.setColour(colour);
            g.fillPath(c.path);
        }
        juce::Point<int> at;
        // JUCE leaves a path's right edge on a whole pixel a level short of
        // full, the rectangles do not.
        EXPECT_LE(largestDifference(drawn, expected, at), 1) << c.what << " at " << at.toString();
    }
}

// Draws one row without a page or console and probes it on both sides of its edges: the tile's
// outline, the strip, the arrow, the icon and the gap above the box.
TEST(VideoOutputRow, DrawsItsFramedTileWithCaptionStripArrowAndIconAboveTheBox)
{
    // The icon is a plain white rectangle that fills its drawing. White in the snapshot would mean
    // it was drawn as supplied; the probe below expects 0xffb7b7b7 instead.
    VideoOutputItem item(
        "USB 1",
        std::unique_ptr<juce::Drawable>(juce::Drawable::createFromSVG(*juce::parseXML(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="22"><rect width="60" height="22" fill="#ffffff"/></svg>)"))),
        22, false);
    // At this size the tile takes 117 px, the gap 11 and the box what is left: 160 - 128 = 32 px.
    item.setSize(165, 160);
    EXPECT_EQ(item.getComboBox().getBounds(), juce::Rectangle<int>(0, 117 + 11, 165, 160 - 128));
    const auto shot = drawing::snapshot(item);
    // The strip is the last 33 px of the 117-px tile and starts at 84, so y 85 is inside it and 82
    // above it. The outline covers x 0 to 2 and 162 to 164, hence the probes at 1 and 163. Fully
    // transparent points show that the row paints no background there.
    const struct
    {
        int x, y;
        juce::uint32 argb;
        const char* what;
    } probes[] = {
        { 1, 50, 0xff414141, "the 3-px outline, left" },
        { 163, 50, 0xff414141, "the outline, right" },
        { 80, 1, 0xff414141, "the outline, top" },
        { 6, 50, 0x00000000, "inside the tile" },
        { 6, 100, 0xff414141, "the 33-px caption strip" },
        { 6, 85, 0xff414141, "the strip's top" },
        { 6, 82, 0x00000000, "above the strip" },
        { 126, 45, 0xffb7b7b7, "the arrow, recoloured" },
        { 78, 40, 0xffb7b7b7, "the icon, recoloured, centred" },
        { 80, 122, 0x00000000, "the gap below the tile" },
    };
    for (const auto& p : probes)
        EXPECT_EQ(drawing::argbAt(shot, p.x, p.y), p.argb) << p.what << " " << drawing::hex(shot.getPixelAt(p.x, p.y));
    window_testing::keepShot(shot, "video_output_row.png");
}

// --- the page on a console -----------------------------------------------------

constexpr int videoPageWidth = 640, videoPageHeight = 560;

// The tests act from both ends: tell() sends a message as the console and waits for its effect,
// while click() and choose() act as the user and decoded() gives what the fake console received at
// an address. The log behind decoded() builds up until osc.clearLog(), so clear it before the
// action to be checked.
class VideoPage : public network_page_test::PageOnConsole<Page>
{
protected:
    VideoPage() : PageOnConsole(videoPageWidth, videoPageHeight) {}

    // The values are the indices passed to getRow(), so their order has to be that of the rows on
    // the page. The first page test ties them to the rows' names.
    enum
    {
        hdmiA,
        hdmiB,
        usb1,
        ndi
    };
    Page::OutputsPanel& outputs() { return page->getOutputsPanel(); }
    VideoOutputItem& row(int i) { return outputs().getRow(i); }
    // Writes each item as text and id, such as "Program=2", so that an item keeping its text but
    // changing its id is noticed as well.
    static juce::StringArray texts(juce::ComboBox& box)
    {
        juce::StringArray t;
        for (int i = 0; i < box.getNumItems(); ++i)
            t.add(box.getItemText(i) + "=" + juce::String(box.getItemId(i)));
        return t;
    }
    // Clicks the middle of the component, converted to the host's coordinates because the click
    // goes in through the host window.
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    // Opens the row's menu with the display's pointer and walks it with the
    // keys down steps from the current choice, then Return, through the
    // menu's peer (the open menu takes the keys as the modal component).
    void choose(int r, int down, bool up = false)
    {
        // A failed ASSERT inside openMenu() leaves only openMenu(), so the menu is looked up and
        // checked again here before it is used.
        openMenu(r);
        auto* menu = testing_support::openMenuWindow();
        ASSERT_NE(menu, nullptr);
        pumpFor(300);
        // The sign of down is dropped here and the direction comes from up: the NDI case passes -1
        // with up set, which gives one press of the up key. Disabled items are passed over and do
        // not count as steps.
        for (int i = 0; i < std::abs(down); ++i)
            menu->getPeer()->handleKeyPress(juce::KeyPress(up ? juce::KeyPress::upKey : juce::KeyPress::downKey));
        // Return takes the highlighted item. With no steps before it, that is the current choice.
        menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        // Waits for the menu to go, so that the next openMenu() cannot find this one still on the
        // display.
        ASSERT_TRUE(pumpUntil([] { return testing_support::menuWindowsShown().empty(); })) << "the menu closed";
    }
    void openMenu(int r)
    {
        // Screen coordinates, since xdotool moves the display's real pointer and knows nothing of
        // the host window's own coordinates.
        const auto at = row(r).getComboBox().getScreenBounds().getCentre();
        using testing_support::runToEnd;
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y) },
                           testing_support::boundedWaitMs(10000)),
                  0);
        // Lets the window take in the pointer's arrival before the button is pressed.
        pumpFor(100);
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "click", "1" }, testing_support::boundedWaitMs(10000)), 0);
        // Off the menu before it opens, so that the keys start from the current choice.
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mousemove", "0", "0" }, testing_support::boundedWaitMs(10000)), 0);
        ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    }
    // The alert open on the display, once it shows.
    static juce::AlertWindow* openAlert()
    {
        // Stays null while the modal component is of another kind, a menu for example, because the
        // cast then fails and the wait goes on. Callers get null on a timeout and must check it.
        juce::AlertWindow* found = nullptr;
        if (!pumpUntil([&] {
                found = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
                return found != nullptr && found->isShowing();
            }))
            return nullptr;
        return found;
    }
    // The alert's message; JUCE describes it as the title (empty here), ". ",
    // then the message.
    static juce::String messageOf(juce::AlertWindow& alert)
    {
        // An alert with an empty title and the text "ISO not available above 30FPS" is described
        // as ". ISO not available above 30FPS"; dropping two characters leaves the message. A
        // titled alert comes back marked, so comparing it with a bare message fails.
        const auto d = alert.getDescription();
        return d.startsWith(". ") ? d.substring(2) : "(titled) " + d;
    }
    [[nodiscard]] static bool alertGone()
    {
        // Looks at the modal state and not at one particular alert, so it also stays false while
        // another alert or a menu is modal.
        return pumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; },
                         testing_support::boundedWaitMs(5000));
    }
    // Answers the open alert with a key through its peer, or by clicking the
    // button of that text.
    static void press(juce::AlertWindow& alert, int key)
    {
        // The alert may be deleted while alertGone() pumps messages, so the reference must not be
        // used once this returns.
        alert.getPeer()->handleKeyPress(juce::KeyPress(key));
        EXPECT_TRUE(alertGone());
    }
    static void clickButton(juce::AlertWindow& alert, const juce::String& text)
    {
        // Searches the alert's direct children, so the text must match a button exactly, as
        // "Continue" or "Cancel".
        juce::Button* found = nullptr;
        for (auto* child : alert.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
                found = b;
        ASSERT_NE(found, nullptr) << text;
        // The alert is a window with its own peer, so the point is given in the alert's
        // coordinates, not in the host's as in click().
        window_testing::clickThroughPeer(*alert.getPeer(),
                                         alert.getLocalPoint(found, found->getLocalBounds().getCentre()));
        EXPECT_TRUE(alertGone());
    }
};

// Does not call bind(), so this is the page's state with no console at all: the fixed sources, no
// cameras, and NDI not yet faded.
TEST_F(VideoPage, OutputsBeforeAnyConsoleListTheFixedSourcesWithProgramChosenAndNdiUsable)
{
    EXPECT_TRUE(outputs().isVisible());
    for (int r : { hdmiA, hdmiB, usb1, ndi })
    {
        EXPECT_TRUE(row(r).isVisible()) << r;
        auto& box = row(r).getComboBox();
        // The number after each text is the item's id. Id 1 belongs to "Off", which only the NDI
        // row lists, so the other rows start at 2.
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
    // The models run in this order on one page: returning to 0 after two four-camera models shows
    // that the cameras and HDMI B come back. Model 7 gets the same layout as model 0.
    for (const auto& c : cases)
    {
        record->lumaraModel.set(LumaraBoardConfig::Model(c.model));
        for (int r : { hdmiA, hdmiB, usb1, ndi })
        {
            const auto t = texts(row(r).getComboBox());
            juce::StringArray cameras;
            // Camera n has id n + 4, so Camera 1 is 5 and Camera 6 is 10, after the four ids of
            // the fixed sources.
            for (int n = 1; n <= c.cameras; ++n)
                cameras.add("Camera " + juce::String(n) + "=" + juce::String(n + 4));
            // Skips the fixed sources, four in the NDI row and three in the others, and compares
            // the rest, so one camera too many fails as much as one missing.
            EXPECT_EQ(juce::StringArray(t.strings.data() + (r == ndi ? 4 : 3), t.size() - (r == ndi ? 4 : 3)), cameras)
                << c.model << " row " << r;
        }
        EXPECT_EQ(row(hdmiB).isVisible(), c.hdmiB) << c.model;
        // With HDMI B hidden, USB 1 has to move up into its place, 30 px to the right of HDMI A,
        // leaving no hole.
        const auto& nextToA = c.hdmiB ? row(hdmiB) : row(usb1);
        EXPECT_EQ(nextToA.getX(), row(hdmiA).getRight() + 30) << c.model;
        // Three tiles of 165 and two gaps of 30 make 555; centred in 640 they start at 85 / 2 = 42
        // in whole pixels. HDMI A keeps this place whatever the model.
        EXPECT_EQ(row(hdmiA).getBounds(), juce::Rectangle<int>((videoPageWidth - 555) / 2, 128, 165, 160));
    }
}

TEST_F(VideoPage, ACameraNameFromTheConsoleIsListedInEveryRowAndARenameKeepsEachSelection)
{
    bind();
    // "camera3" selects id 3 + 4 = 7. This row is the one whose selection has to survive the
    // renames below.
    ASSERT_TRUE(tell({ "/show/usbOut/1", { std::string("camera3") } },
                     [&] { return row(usb1).getComboBox().getSelectedId() == 7; }));
    // Index 5 is Camera 3 in a row without "Off": three fixed sources, then Cameras 1 and 2. In
    // the NDI row the same camera is at index 6.
    ASSERT_TRUE(tell({ "/videoIn/3/name", { std::string("Stage left") } },
                     [&] { return row(hdmiA).getComboBox().getItemText(5) == "Stage left"; }));
    for (int r : { hdmiA, hdmiB, usb1, ndi })
        EXPECT_TRUE(texts(row(r).getComboBox()).contains("Stage left=7")) << r;
    EXPECT_EQ(row(usb1).getComboBox().getText(), "Stage left");
    // Waits only for the old name to go, so that a new name in an unexpected form fails at the
    // comparison below, which prints it, and not as a timeout here.
    ASSERT_TRUE(tell({ "/videoIn/3/name", { std::string("Lectern\nB") } },
                     [&] { return row(ndi).getComboBox().getItemText(6) != "Stage left"; }));
    EXPECT_EQ(row(usb1).getComboBox().getSelectedId(), 7);
    // The line break in the name is shown as U+FFFD, whose UTF-8 bytes are ef bf bd. The literal
    // is split before the B because B is a hex digit and would otherwise be read as part of the
    // last escape.
    EXPECT_EQ(row(usb1).getComboBox().getText(), juce::String::fromUTF8("Lectern\xef\xbf\xbd"
                                                                        "B"))
        << "a console text stays on one line";
    // HDMI A was on Program throughout, so rebuilding its list for the names must leave id 2
    // selected.
    EXPECT_EQ(row(hdmiA).getComboBox().getSelectedId(), 2);
}

TEST_F(VideoPage, AChoiceInARowReachesItsOutputOnTheConsoleAndTheChosenItemAgainSendsNothing)
{
    bind();
    // The NDI row has to be enabled first, as its box could not be opened otherwise.
    ASSERT_TRUE(tell({ "/device/usb2/status", { std::int32_t(1) } }, [&] { return row(ndi).isEnabled(); }));
    // From "Program", five steps down pass Preview, Multi-view, Camera 1 and Camera 2 and end on
    // Camera 3. For NDI, one step up reaches "Off".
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
    // The NDI case counts its step from "Program", so its output is put there first.
    model().ndiSender.outputType.set(Out::program);
    pumpFor(300);
    // Cleared after a pause, so that messages caused by the setup are not counted as results of a
    // choice.
    osc.clearLog();
    for (const auto& c : cases)
    {
        choose(c.row, c.down, c.down < 0);
        // Comparing the whole list asks for exactly one message, so a choice sent twice fails too.
        EXPECT_EQ(decoded(c.address), std::vector<std::string> { c.wire }) << c.address;
        EXPECT_EQ(row(c.row).outputType.get(), c.value);
        // The log is not cleared in between: the first choice left one message at this address,
        // and the count has to stay at one.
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
    // "off" is a valid output on the console, but HDMI B has no such item. Selected id 0 is how a
    // ComboBox says that nothing is selected.
    ASSERT_TRUE(tell({ "/show/hdmiOut/1", { std::string("off") } },
                     [&] { return row(hdmiB).getComboBox().getSelectedId() == 0; }));
    EXPECT_EQ(row(hdmiB).getComboBox().getText(), "");
    // A value for which the row has no item, set directly in the model: it must leave the box
    // empty and not keep the earlier choice on show.
    model().hdmiOut2.set(Out(12));
    EXPECT_EQ(row(hdmiA).getComboBox().getSelectedId(), 0);
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    // The row's outputType still takes camera6, whose id would be 10, while the list of a
    // four-camera model ends at 8. The value is kept even though the box cannot show it.
    ASSERT_TRUE(tell({ "/show/usbOut/1", { std::string("camera6") } },
                     [&] { return row(usb1).outputType.get() == Out::camera6; }));
    EXPECT_EQ(row(usb1).getComboBox().getSelectedId(), 0) << "camera 6 of a four-camera model";
    // More cameras than the rows hold: six listed.
    row(ndi).cameraCount.set(7);
    // Four fixed sources, "Off" among them, plus six cameras.
    EXPECT_EQ(row(ndi).getComboBox().getNumItems(), 4 + 6);
}

TEST_F(VideoPage, InTheInstantModePreviewIsGreyedAndCannotBeChosenButARowOnPreviewKeepsIt)
{
    bind();
    // Puts USB 1 on Preview before the mode changes, since it could not be chosen there
    // afterwards.
    ASSERT_TRUE(tell({ "/show/usbOut/1", { std::string("preview") } },
                     [&] { return row(usb1).outputType.get() == Out::preview; }));
    // 3 is the id of "Preview", not its place in the list.
    ASSERT_TRUE(tell({ "/show/switchingMode", { std::string("instant") } },
                     [&] { return !row(hdmiA).getComboBox().isItemEnabled(3); }));
    for (int r : { hdmiA, hdmiB, usb1, ndi })
        EXPECT_FALSE(row(r).getComboBox().isItemEnabled(3)) << r;
    EXPECT_EQ(row(usb1).getComboBox().getText(), "Preview");
    pumpFor(200);
    osc.clearLog();
    // Uses openMenu() and not choose(), so that a picture of the open menu can be kept before the
    // keys close it.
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

    // Back in a studio mode the item is enabled again, so the greying follows the mode in both
    // directions.
    ASSERT_TRUE(tell({ "/show/switchingMode", { std::string("studioRight") } },
                     [&] { return row(hdmiA).getComboBox().isItemEnabled(3); }));
}

TEST_F(VideoPage, NdiIsUsableOverTheWiredOrTheSecondUsbCLinkAndOtherwiseFadedWithItsNotice)
{
    bind();
    using S = LumaraEnums::ConnectionStatus;
    // Either link is enough when it is connected. A failed link or one with the wirelessFlagged
    // status counts as not connected, which the fourth case checks on both links at once.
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
        // Half opacity in eight bits is 127 or 128 of 255, which is 0.498 or 0.502; both lie
        // within 0.002 of 0.5.
        EXPECT_NEAR(row(ndi).getAlpha(), c.usable ? 1.0f : 0.5f, 0.002f); // kept in eight bits
        EXPECT_EQ(outputs().getNdiNotice().isVisible(), !c.usable);
    }
    EXPECT_EQ(outputs().getNdiNotice().getText(), "NDI is available over RJ45/Wired ethernet and USB-C 2");
    // Beside the NDI tile when it fits, else below the last row.
    EXPECT_EQ(outputs().getNdiNotice().getX(), row(ndi).getRight());
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    EXPECT_EQ(row(ndi).getY(), row(hdmiA).getY()) << "three tiles fit one row";
    // With three tiles on the line there is no room beside NDI. The notice starts at the tiles'
    // left edge, 42, is 640 - 42 = 598 wide, and is cut to the page. Its place is checked even
    // though the link is up and the notice hidden.
    EXPECT_EQ(
        outputs().getNdiNotice().getBounds(),
        juce::Rectangle<int>((videoPageWidth - 555) / 2, row(ndi).getBottom() + 10, videoPageWidth - (videoPageWidth - 555) / 2, 160)
            .getIntersection(outputs().getLocalBounds()));
    // The usb2 report of the fake makes it usable.
    ASSERT_TRUE(tell({ "/device/usb2/status", { std::int32_t(1) } }, [&] { return row(ndi).isEnabled(); }));
    window_testing::keepShot(grabWhenPainted(), "video_outputs_model1.png");
}

TEST_F(VideoPage, AFadedNdiRowDrawsAtHalfTheUsableRowsOpacityAndStillShowsWhatChangesInIt)
{
    bind();
    using S = LumaraEnums::ConnectionStatus;
    // Row points drawn alike in every row: outline, caption strip, the box's frame.
    const juce::Point<int> points[] = { { 1, 50 }, { 80, 1 }, { 6, 100 }, { 0, 144 } };
    // Halfway from the background to the drawn colour, which is what half opacity over an opaque
    // background gives: 0x41, or 65, over black comes to about 32.
    const auto halfOver = [](juce::uint32 drawn, juce::uint32 back) {
        return juce::Colour(back).interpolatedWith(juce::Colour(drawn), 0.5f);
    };
    // Allows two levels per colour channel, for the rounding when colours are blended and scaled
    // in eight bits. Alpha is not compared.
    const auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(int(a.getRed()) - int(b.getRed())) <= 2
               && std::abs(int(a.getGreen()) - int(b.getGreen())) <= 2
               && std::abs(int(a.getBlue()) - int(b.getBlue())) <= 2;
    };
    // Faded, usable again, faded again: the look follows each change.
    for (const bool usable : { false, true, false })
    {
        // Sets both links, because either one alone would keep the row usable.
        model().network.wiredStatus.set(usable ? S::connected : S::notConnected);
        model().network.usb2Status.set(S::notConnected);
        const auto shot = grabWhenPainted();
        // The inside of a tile is transparent at this point, so the probe shows the background
        // that the faded row is blended with.
        const auto back = probe(shot, row(hdmiA), 6, 50); // inside the tile: what lies behind the rows
        for (const auto& p : points)
        {
            const auto usableRow = probe(shot, row(hdmiA), p.x, p.y);
            const auto ndiRow = probe(shot, row(ndi), p.x, p.y);
            // If the usable row looked like the background here, fading could not be seen and the
            // comparison below would pass for nothing.
            ASSERT_NE(usableRow, back) << p.toString();
            // HDMI A serves as the measure of an unfaded row, so the check holds whatever colours
            // the rows share.
            const auto expected = usable ? juce::Colour(usableRow) : halfOver(usableRow, back);
            EXPECT_TRUE(near(juce::Colour(ndiRow), expected))
                << "usable " << usable << " at " << p.toString() << ": " << drawing::hex(juce::Colour(ndiRow))
                << " for " << drawing::hex(expected);
        }
        if (usable)
            continue;
        // Every pixel of the faded row: the row's own drawing at half its
        // opacity over what lies behind.
        const auto own = row(ndi).createComponentSnapshot(row(ndi).getLocalBounds(), true, 1.0f);
        int wrong = 0;
        juce::Point<int> first;
        for (int y = 0; y < own.getHeight(); ++y)
            for (int x = 0; x < own.getWidth(); ++x)
            {
                const auto mine = own.getPixelAt(x, y);
                const auto expected = juce::Colour(back).overlaidWith(mine.withMultipliedAlpha(0.5f));
                // The counter is raised only for a pixel that differs, since && stops before it
                // otherwise, and it equals 0 only at the first such pixel, whose place is then
                // kept.
                if (!near(juce::Colour(probe(shot, row(ndi), x, y)), expected) && wrong++ == 0)
                    first = { x, y };
            }
        EXPECT_EQ(wrong, 0) << "first at " << first.toString();
    }

    // A new choice from the console shows in the faded row's box.
    const auto box = host.getLocalArea(&row(ndi), row(ndi).getComboBox().getBounds());
    // A clipped image shares the pixels of the image it was cut from; the copy makes this picture
    // independent of it.
    const auto before = grabWhenPainted().getClippedImage(box).createCopy();
    model().ndiSender.outputType.set(Out::multi);
    // Separates the two stages: the box must already hold the new choice, so a failure below can
    // only concern what is drawn.
    ASSERT_EQ(row(ndi).getComboBox().getText(), "Multi-view");
    const auto after = grabWhenPainted().getClippedImage(box).createCopy();
    EXPECT_FALSE(samePixels(before, after)) << "the faded row's box still shows the earlier choice";
    window_testing::keepShot(grabWhenPainted(), "video_outputs_ndi_faded.png");
}

TEST_F(VideoPage, OutputsLetGoOfTheConsoleWhenNoDeviceIsSelected)
{
    bind();
    ASSERT_TRUE(
        tell({ "/show/usbOut/1", { std::string("multi") } }, [&] { return row(usb1).outputType.get() == Out::multi; }));
    // Takes the page off the console while the fake and its model stay connected, so messages
    // still arrive at the model.
    target.set(noDeviceUid);
    ASSERT_TRUE(osc.sendMessage({ "/show/usbOut/1", { std::string("camera1") } }));
    // Waits for the model to take the new value. Only then does the row's old value prove that it
    // is no longer bound and not merely that the message is still on its way.
    ASSERT_TRUE(pumpUntil([&] { return model().usbOut1.get() == Out::camera1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(row(usb1).outputType.get(), Out::multi);
    osc.clearLog();
    // The other direction: a change in the row must reach neither the wire nor the model, which
    // stays on camera1.
    row(usb1).outputType.set(Out::program);
    EXPECT_TRUE(decoded("/show/usbOut/1").empty());
    EXPECT_EQ(model().usbOut1.get(), Out::camera1);
}

// --- switching -----------------------------------------------------------------

TEST_F(VideoPage, SwitchingShowsTheConsolesModeOnItsRingAndAClickSendsInstantOrStudioLeft)
{
    // Set before bind(), so the sub-page is already shown when the console's values arrive.
    page->mode.set(Page::Mode::Switching);
    bind();
    auto& panel = page->getSwitchingPanel();
    auto& instant = panel.getInstantToggle();
    auto& studio = panel.getStudioToggle();
    EXPECT_EQ(instant.getBounds(), juce::Rectangle<int>(209, 133, 61, 61));
    EXPECT_EQ(studio.getBounds(), juce::Rectangle<int>(364, 133, 61, 61));
    // Both studio modes light the Studio ring and "preview" lights neither. From the second entry
    // on, each state differs from the one before it, so the wait below cannot be satisfied before
    // its message has arrived.
    const struct
    {
        const char* wire;
        bool instantOn, studioOn;
    } shown[] = { { "studioLeft", false, true },
                  { "preview", false, false },
                  { "studioRight", false, true },
                  { "instant", true, false } };
    for (const auto& c : shown)
    {
        ASSERT_TRUE(tell({ "/show/switchingMode", { std::string(c.wire) } }, [&] {
            return instant.getToggleState() == c.instantOn && studio.getToggleState() == c.studioOn;
        })) << c.wire;
        // The ring: 5 px of 0xFF1FEF81 round the selected mode, black round the
        // other. Grabbed until drawn: while the window system has not yet taken
        // the last picture, JUCE holds the next repaint back.
        juce::Image shot;
        const auto ring = [](juce::Button& t) { return t.getToggleState() ? 0xff1fef81u : 0xff000000u; };
        EXPECT_TRUE(pumpUntil(
            [&] {
                shot = grabWhenPainted();
                return probe(shot, instant, 3, 30) == ring(instant) && probe(shot, studio, 3, 30) == ring(studio);
            },
            testing_support::boundedWaitMs(5000)))
            << c.wire;
        // Repeats the check on the last picture, so that a failure prints the colour found and not
        // just that the wait ran out.
        for (auto* t : { &instant, &studio })
            EXPECT_EQ(probe(shot, *t, 3, 30), ring(*t)) << c.wire;
        if (c.instantOn)
            window_testing::keepShot(shot, "video_switching_instant.png");
    }
    // A mode the page does not know: neither ring.
    model().switchingMode.set(LumaraEnums::SwitchingModeType(9));
    EXPECT_FALSE(instant.getToggleState() || studio.getToggleState());

    ASSERT_TRUE(
        tell({ "/show/switchingMode", { std::string("studioRight") } }, [&] { return studio.getToggleState(); }));
    // The toggles work while the console records.
    ASSERT_TRUE(tell({ "/show/record", { std::int32_t(1) } }, [&] { return model().record.get(); }));
    osc.clearLog();
    // The console is on studioRight, so Studio's ring is on already, yet the first click sends
    // studioLeft. The second click finds studioLeft set and sends nothing; the same holds for the
    // second click on Instant.
    const struct
    {
        ToggleWithHold* toggle;
        std::vector<std::string> wire;
    } clicks[] = {
        { &studio, { "/show/switchingMode ,s \"studioLeft\"" } }, { &studio, {} }, // on already
        { &instant, { "/show/switchingMode ,s \"instant\"" } },   { &instant, {} },
        { &studio, { "/show/switchingMode ,s \"studioLeft\"" } },
    };
    for (const auto& c : clicks)
    {
        // Cleared for each click, so an empty expectation means that this very click sent nothing.
        osc.clearLog();
        click(*c.toggle);
        EXPECT_EQ(decoded("/show/switchingMode"), c.wire);
    }
    EXPECT_TRUE(studio.getToggleState());
    EXPECT_FALSE(instant.getToggleState());
}

// --- recording -----------------------------------------------------------------

TEST_F(VideoPage, IsoRecordingTurnsOnUpToThirtyFramesAndAboveOnlyInTheDevelopmentMode)
{
    page->mode.set(Page::Mode::Recording);
    bind();
    auto& panel = page->getRecordingPanel();
    auto& iso = panel.getIsoSwitch();
    EXPECT_EQ(iso.getComponentID(), "iosStyle");
    EXPECT_EQ(iso.getBounds(), juce::Rectangle<int>(videoPageWidth - 113, 117, 46, 26));
    // The limit lies between 30 and 50. Update mode 3 lifts it for 60 frames, while mode 2 does
    // not lift it for 59.
    const struct
    {
        int rate, updateMode;
        bool turnsOn;
    } cases[] = { { 23, 0, true },  { 24, 0, true },  { 25, 0, true },  { 29, 0, true }, { 30, 0, true },
                  { 50, 0, false }, { 59, 0, false }, { 60, 0, false }, { 60, 3, true }, { 59, 2, false } };
    for (const auto& c : cases)
    {
        const auto label = juce::String(c.rate) + " mode " + juce::String(c.updateMode);
        ASSERT_TRUE(
            tell({ "/show/frameRate", { std::int32_t(c.rate) } }, [&] { return model().frameRate.get() == c.rate; }));
        ASSERT_TRUE(tell({ "/device/updateMode", { std::int32_t(c.updateMode) } },
                         [&] { return int(model().deviceSettings.updateMode.get()) == c.updateMode; }));
        pumpFor(100);
        osc.clearLog();
        click(iso);
        if (c.turnsOn)
        {
            EXPECT_EQ(decoded("/show/videoInRec"), std::vector<std::string> { "/show/videoInRec ,i 1" }) << label;
            EXPECT_TRUE(iso.getToggleState()) << label;
            // Off is always possible.
            ASSERT_TRUE(
                tell({ "/show/frameRate", { std::int32_t(60) } }, [&] { return model().frameRate.get() == 60; }));
            // Goes to 60 frames with ISO on before switching it off, where turning on might be
            // refused. This also leaves the switch off for the next case.
            osc.clearLog();
            click(iso);
            EXPECT_EQ(decoded("/show/videoInRec"), std::vector<std::string> { "/show/videoInRec ,i 0" }) << label;
            EXPECT_FALSE(iso.getToggleState()) << label;
            continue;
        }
        auto* alert = openAlert();
        ASSERT_NE(alert, nullptr) << label;
        EXPECT_EQ(messageOf(*alert), "ISO not available above 30FPS");
        EXPECT_EQ(&alert->getLookAndFeel(), &page->getLookAndFeel()) << "the page's alert look";
        if (c.rate == 50)
            window_testing::keepShot(drawing::snapshot(*alert), "video_iso_refused.png");
        // Uses Escape in the two cases at 59 and Return in the others, so both keys are shown to
        // close the refusal.
        press(*alert, c.rate == 59 ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey);
        // A refused click must leave no trace: nothing on the wire and the switch back at off,
        // although the click itself would toggle a button.
        EXPECT_TRUE(decoded("/show/videoInRec").empty()) << label;
        EXPECT_FALSE(iso.getToggleState()) << label;
    }
}

TEST_F(VideoPage, RecordingDisablesTheIsoAndQualityControlsAndTheQualityFollowsTheConsole)
{
    page->mode.set(Page::Mode::Recording);
    bind();
    auto& panel = page->getRecordingPanel();
    auto& normal = panel.getNormalButton();
    auto& high = panel.getHighButton();
    // Two buttons of 204 with a gap of 17 make 425. Centred in 640 the first starts at 107 and the
    // second 221 px further, at 328.
    EXPECT_EQ(normal.getBounds(), juce::Rectangle<int>((videoPageWidth - 425) / 2, 311, 204, 51));
    EXPECT_EQ(high.getBounds(), normal.getBounds().translated(221, 0));
    EXPECT_TRUE(normal.getToggleState());
    EXPECT_FALSE(high.getToggleState());
    EXPECT_EQ(panel.getShownQuality(), 0);
    auto shot = grabWhenPainted();
    window_testing::keepShot(shot, "video_recording_normal.png");
    // The toggled button's gradient from 0xFF07A6FF at the top to 0xFF005E93 at the bottom.
    EXPECT_TRUE(drawing::near(juce::Colour(probe(shot, normal, 102, 1)), 0xff07a6ff, 6))
        << drawing::hex(juce::Colour(probe(shot, normal, 102, 1)));
    EXPECT_TRUE(drawing::near(juce::Colour(probe(shot, normal, 102, 49)), 0xff005e93, 6))
        << drawing::hex(juce::Colour(probe(shot, normal, 102, 49)));
    EXPECT_EQ(probe(shot, high, 20, 25), 0xff000000u);

    osc.clearLog();
    click(high);
    EXPECT_EQ(decoded("/audio_settings/pgm_record_mode"),
              std::vector<std::string> { "/audio_settings/pgm_record_mode ,i 1" });
    EXPECT_TRUE(high.getToggleState());
    EXPECT_FALSE(normal.getToggleState());
    EXPECT_EQ(panel.getShownQuality(), 1);
    // The log still holds the message of the first click, so a size of 1 means the second click
    // added none.
    click(high);
    EXPECT_EQ(decoded("/audio_settings/pgm_record_mode").size(), 1u) << "the set quality again";
    ASSERT_TRUE(
        tell({ "/audio_settings/pgm_record_mode", { std::int32_t(0) } }, [&] { return normal.getToggleState(); }));
    EXPECT_EQ(panel.getShownQuality(), 0);

    // live alone changes nothing; record disables all four.
    ASSERT_TRUE(tell({ "/show/live", { std::int32_t(1) } }, [&] { return model().live.get(); }));
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &panel.getIsoLabel(), &panel.getIsoSwitch(), &normal, &high })
        EXPECT_TRUE(c->isEnabled());
    // Waits on a button and not on the model, so that the other three controls are examined once
    // the page has reacted.
    ASSERT_TRUE(tell({ "/show/record", { std::int32_t(1) } }, [&] { return !normal.isEnabled(); }));
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &panel.getIsoLabel(), &panel.getIsoSwitch(), &normal, &high })
        EXPECT_FALSE(c->isEnabled());
    EXPECT_NEAR(panel.getIsoSwitch().getAlpha(), 0.5f, 0.002f);
    osc.clearLog();
    // The clicks land on disabled controls and must not get through to the console; being faded
    // alone would not show that.
    click(high);
    click(panel.getIsoSwitch());
    EXPECT_TRUE(decoded("/audio_settings/pgm_record_mode").empty());
    EXPECT_TRUE(decoded("/show/videoInRec").empty());
    window_testing::keepShot(grabWhenPainted(), "video_recording_while_recording.png");
    ASSERT_TRUE(tell({ "/show/record", { std::int32_t(0) } }, [&] { return normal.isEnabled(); }));
    // Full opacity is exact in eight bits, 255 of 255, so no tolerance is needed here.
    EXPECT_EQ(panel.getIsoSwitch().getAlpha(), 1.0f);
}

// --- frame rate and the page -----------------------------------------------------

TEST_F(VideoPage, FrameRatesStandInTwoRowsAndTheCurrentOneIsWhite)
{
    page->mode.set(Page::Mode::FrameRate);
    bind();
    auto& buttons = page->getFrameRatePanel().getRateButtons();
    // The id is the rate cut to a whole number, 23 for 23.98 and 59 for 59.94, and it is also the
    // value sent to the console. Columns are 129 + 10 = 139 px apart, rows 40 + 17 = 57 px.
    const struct
    {
        const char* text;
        int id, x, y;
    } expected[] = { { "23.98fps", 23, 46, 124 },  { "24fps", 24, 185, 124 }, { "25fps", 25, 324, 124 },
                     { "29.97fps", 29, 463, 124 }, { "30fps", 30, 46, 181 },  { "50fps", 50, 185, 181 },
                     { "59.94fps", 59, 324, 181 }, { "60fps", 60, 463, 181 } };
    // An ASSERT, because the loops index expected[] by the number of buttons and would run past
    // its end if there were more.
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        EXPECT_EQ(buttons[i]->getButtonText(), expected[i].text);
        EXPECT_EQ(int(buttons[i]->getProperties()["keyID"]), expected[i].id);
        EXPECT_EQ(buttons[i]->getBounds(), juce::Rectangle<int>(expected[i].x, expected[i].y, 129, 40))
            << expected[i].text;
    }
    // Checks the on and off colours alike, so the white comes from the current rate and not from a
    // toggle state, which stays false on all buttons. 0x4c is 76 of 255, about 0.3 opacity for the
    // text of the others.
    const auto colours = [&](int current) {
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            const bool on = expected[i].id == current;
            auto& b = *buttons[i];
            EXPECT_EQ(b.findColour(juce::TextButton::buttonColourId).getARGB(), on ? 0xffffffffu : 0xff333333u);
            EXPECT_EQ(b.findColour(juce::TextButton::buttonOnColourId).getARGB(), on ? 0xffffffffu : 0xff333333u);
            EXPECT_EQ(b.findColour(juce::TextButton::textColourOffId).getARGB(), on ? 0xff000000u : 0x4cffffffu);
            EXPECT_EQ(b.findColour(juce::TextButton::textColourOnId).getARGB(), on ? 0xff000000u : 0x4cffffffu);
            EXPECT_FALSE(b.getToggleState());
        }
    };
    colours(30);
    window_testing::keepShot(grabWhenPainted(), "video_frame_rate.png");
    ASSERT_TRUE(tell({ "/show/frameRate", { std::int32_t(59) } }, [&] { return model().frameRate.get() == 59; }));
    colours(59);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "a console's change asks nothing";
    ASSERT_TRUE(tell({ "/show/frameRate", { std::int32_t(0) } }, [&] { return model().frameRate.get() == 0; }));
    colours(0); // no current one
}

TEST_F(VideoPage, AnotherFrameRateIsAskedForAndSentOnlyOnContinue)
{
    page->mode.set(Page::Mode::FrameRate);
    bind();
    auto& buttons = page->getFrameRatePanel().getRateButtons();
    // Finds a button by its rate. The first button is returned for an id that is not there, since
    // a reference has to refer to something.
    const auto button = [&](int id) -> juce::TextButton& {
        for (auto& b : buttons)
            if (int(b->getProperties()["keyID"]) == id)
                return *b;
        return *buttons.front();
    };
    click(button(30)); // the current one
    // Gives a question time to appear, so that finding none afterwards means something.
    pumpFor(200);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);

    // The order matters: the two refused attempts leave the rate at 30, so 50 is still a change
    // when asked for again. Going to 25 in between makes the last 50 a change as well.
    const struct
    {
        int id;
        bool byKey;
        bool proceed;
    } cases[] = { { 50, false, false }, { 50, true, false }, { 25, true, true }, { 50, false, true } };
    for (const auto& c : cases)
    {
        osc.clearLog();
        click(button(c.id));
        auto* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(messageOf(*alert), "All functions will be interrupted\n while the frame rate is changed.");
        if (c.id == 50 && !c.byKey && !c.proceed)
            window_testing::keepShot(drawing::snapshot(*alert), "video_frame_rate_question.png");
        if (c.byKey)
            press(*alert, c.proceed ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);
        else
            clickButton(*alert, c.proceed ? "Continue" : "Cancel");
        const auto wire = "/show/frameRate ,i " + std::to_string(c.id);
        // A refused question expects an empty list, so a message sent before the answer would fail
        // here.
        EXPECT_EQ(decoded("/show/frameRate"),
                  c.proceed ? std::vector<std::string> { wire } : std::vector<std::string> {})
            << c.id << " key " << c.byKey;
    }
    EXPECT_EQ(model().frameRate.get(), 50);
}

TEST_F(VideoPage, IsoRecordingRefusesHighFrameRatesAndRecordingOrLiveDisablesEveryRate)
{
    page->mode.set(Page::Mode::FrameRate);
    bind();
    auto& panel = page->getFrameRatePanel();
    auto& buttons = panel.getRateButtons();
    const auto button = [&](int id) -> juce::TextButton& {
        for (auto& b : buttons)
            if (int(b->getProperties()["keyID"]) == id)
                return *b;
        return *buttons.front();
    };
    ASSERT_TRUE(tell({ "/show/videoInRec", { std::int32_t(1) } }, [&] { return model().videoInRec.get(); }));
    for (int id : { 50, 59, 60 })
    {
        click(button(id));
        auto* alert = openAlert();
        ASSERT_NE(alert, nullptr) << id;
        EXPECT_EQ(messageOf(*alert), "Not available with ISO recording.") << id;
        press(*alert, juce::KeyPress::returnKey);
    }
    // 25 frames are allowed with ISO, so the usual question comes in place of the refusal. Escape
    // leaves the rate as it was.
    click(button(25));
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(messageOf(*alert), "All functions will be interrupted\n while the frame rate is changed.");
    press(*alert, juce::KeyPress::escapeKey);
    // The development update mode allows any rate.
    ASSERT_TRUE(tell({ "/device/updateMode", { std::int32_t(3) } },
                     [&] { return int(model().deviceSettings.updateMode.get()) == 3; }));
    // ISO is still on here: the same click on 60 was refused above and now leads to the question
    // and to the console.
    osc.clearLog();
    click(button(60));
    alert = openAlert();
    ASSERT_NE(alert, nullptr);
    press(*alert, juce::KeyPress::returnKey);
    EXPECT_EQ(decoded("/show/frameRate"), std::vector<std::string> { "/show/frameRate ,i 60" });

    // Either flag disables the buttons, and they come back only when both are off. The sequence
    // returns to that state twice, after record alone and after both together.
    const struct
    {
        bool record, live, enabled;
    } states[] = { { true, false, false },
                   { false, false, true },
                   { false, true, false },
                   { true, true, false },
                   { false, false, true } };
    for (const auto& s : states)
    {
        ASSERT_TRUE(
            tell({ "/show/record", { std::int32_t(s.record) } }, [&] { return model().record.get() == s.record; }));
        ASSERT_TRUE(tell({ "/show/live", { std::int32_t(s.live) } }, [&] { return model().live.get() == s.live; }));
        for (auto& b : buttons)
            EXPECT_EQ(b->isEnabled(), s.enabled) << s.record << s.live;
    }
}

// The conditions have to be checked again at the answer, not just when the button is clicked,
// because the console can start recording while the question waits.
TEST_F(VideoPage, ARecordingOrIsoStartedWhileTheQuestionIsOpenRefusesTheChangeOnContinue)
{
    page->mode.set(Page::Mode::FrameRate);
    bind();
    auto& buttons = page->getFrameRatePanel().getRateButtons();
    const struct
    {
        const char* address;
        const char* refusal;
    } cases[] = { { "/show/record", "Cannot change whilst recording." },
                  { "/show/videoInRec", "Not available with ISO recording." } };
    for (const auto& c : cases)
    {
        osc.clearLog();
        click(*buttons.back()); // 60 fps
        auto* question = openAlert();
        ASSERT_NE(question, nullptr);
        // One condition serves both cases, since only one of the two flags is set at a time: the
        // other was put back at the end of the previous round.
        ASSERT_TRUE(
            tell({ c.address, { std::int32_t(1) } }, [&] { return model().record.get() || model().videoInRec.get(); }));
        // clickButton() waits for a moment with no modal component, so the refusal found next is a
        // new alert and not the question.
        clickButton(*question, "Continue");
        auto* refusal = openAlert();
        ASSERT_NE(refusal, nullptr) << c.address;
        EXPECT_EQ(messageOf(*refusal), c.refusal);
        press(*refusal, juce::KeyPress::escapeKey);
        EXPECT_TRUE(decoded("/show/frameRate").empty()) << c.address;
        EXPECT_EQ(model().frameRate.get(), 30);
        // Waits for both flags to be off, or the next round would start with its click refused or
        // its button disabled.
        ASSERT_TRUE(tell({ c.address, { std::int32_t(0) } },
                         [&] { return !model().record.get() && !model().videoInRec.get(); }));
    }
}

TEST_F(VideoPage, ModeShowsExactlyItsSubPageAndHiddenOnesStayBound)
{
    bind();
    // Listed in the order of the Mode values, so that the index can be compared with m: 0 outputs,
    // 1 frame rate, 2 switching, 3 recording.
    juce::Component* subPages[] = { &page->getOutputsPanel(), &page->getFrameRatePanel(), &page->getSwitchingPanel(),
                                    &page->getRecordingPanel() };
    for (int m : { 1, 2, 3, 0, 3 })
    {
        page->mode.set(Page::Mode(m));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(subPages[i]->isVisible(), i == m) << m;
        // Hidden sub-pages are laid out as well, so changing the mode needs no resize to show them
        // properly.
        for (auto* p : subPages)
            EXPECT_EQ(p->getBounds(), page->getLocalBounds());
    }
    // Shown: recording; the hidden ones follow the console all the same.
    ASSERT_TRUE(tell({ "/show/switchingMode", { std::string("studioLeft") } },
                     [&] { return page->getSwitchingPanel().getStudioToggle().getToggleState(); }));
    ASSERT_TRUE(tell({ "/show/hdmiOut/2", { std::string("multi") } },
                     [&] { return row(hdmiA).getComboBox().getSelectedId() == 4; }));
    // Index 2 is the 25 fps button, after 23.98 and 24; white marks it as the current rate.
    ASSERT_TRUE(tell({ "/show/frameRate", { std::int32_t(25) } }, [&] {
        return page->getFrameRatePanel().getRateButtons()[2]->findColour(juce::TextButton::buttonColourId)
               == juce::Colours::white;
    }));
}

TEST_F(VideoPage, APageGoneWithItsQuestionOpenTakesTheQuestionAlongAndAnswersNothing)
{
    page->mode.set(Page::Mode::FrameRate);
    bind();
    click(*page->getFrameRatePanel().getRateButtons().front());
    auto* question = openAlert();
    ASSERT_NE(question, nullptr);
    // Turns null when the alert is deleted, so the test can look for its end without touching a
    // dead object.
    juce::Component::SafePointer<juce::Component> watched(question);
    // Started before the page goes, so that a JUCE assertion raised during the destruction is
    // noticed.
    drawing::AssertionWatch watch;
    // From here on page is empty, so row(), outputs() and the other helpers that go through it
    // must not be used.
    page.reset();
    EXPECT_TRUE(alertGone());
    // No longer being modal is not enough: the alert itself has to be deleted, or it would outlive
    // the page that asked.
    EXPECT_TRUE(pumpUntil([&] { return watched == nullptr; }, testing_support::boundedWaitMs(3000)));
    EXPECT_FALSE(watch.assertionRaised());
    EXPECT_TRUE(decoded("/show/frameRate").empty());
}

TEST_F(VideoPage, SubPagesCaptionTheirControls)
{
    // Collects the texts of the direct child labels in child order, so the lists below also fix
    // the order in which the labels were added. Button texts are not labels and are checked
    // separately.
    const auto labels = [](juce::Component& c) {
        juce::StringArray t;
        for (auto* child : c.getChildren())
            if (auto* l = dynamic_cast<juce::Label*>(child))
                t.add(l->getText());
        return t;
    };
    EXPECT_EQ(labels(page->getOutputsPanel()),
              (juce::StringArray { "Outputs", "NDI is available over RJ45/Wired ethernet and USB-C 2" }));
    EXPECT_EQ(labels(page->getFrameRatePanel()), (juce::StringArray { "Frame Rate" }));
    EXPECT_EQ(labels(page->getSwitchingPanel()), (juce::StringArray { "Switching Mode", "Instant", "Studio" }));
    EXPECT_EQ(labels(page->getRecordingPanel()), (juce::StringArray { "Recording Mode", "ISO", "Program Quality" }));
    EXPECT_EQ(page->getRecordingPanel().getNormalButton().getButtonText(), "Normal");
    EXPECT_EQ(page->getRecordingPanel().getHighButton().getButtonText(), "High");
}

} // namespace
