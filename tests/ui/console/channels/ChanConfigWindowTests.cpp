// The flagship channel configuration page in a window on the virtual
// display, on the simulated console: the colour button and a swatch clicked
// through the peer write the source's colour, the dot follows before the
// echo, and the next arrow moves the console's selection. Photographed.
#include "tests/ui/console/channels/ChanConfigPageFixture.h"

#include "sync/records/ChannelRecords.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace tile_test;
using namespace SyncIds;
using drawing::near;

class ConfigPageOnScreen : public ChanConfigPageTile
{
protected:
    void SetUp() override
    {
        MicTile::SetUp();
        if (HasFatalFailure())
            return;
        makePage(10, 10);
        recolour = page->colourChanged.connect([this](juce::Colour col) { page->OnColourChanged(col); });
        window.addAndMakeVisible(*page);
        ASSERT_TRUE(until([&] { return page->BoundSource() == 1; }));
        ASSERT_TRUE(window.showOnDisplay());
    }

    void TearDown() override
    {
        window.removeAllChildren();
        ChanConfigPageTile::TearDown();
    }

    juce::Point<int> at(juce::Component& c, juce::Point<int> p) { return window.grabPoint(c, p); }

    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }

    sigslot::scoped_connection recolour;
    window_testing::HostWindow window { 0xFF131313, 800, 441 };
};

} // namespace

TEST_F(ConfigPageOnScreen, AColourPickedByThePeerAndTheNextArrow)
{
    auto& dots = *page->pageDots;
    const auto dot = at(dots, dots.dots[3].getCentre().toInt().translated(0, -1));
    auto shot = grabWhen([&](const juce::Image& s) { return near(s.getPixelAt(dot.x, dot.y), 0xFF59DD20, 30); });
    window.save(shot, "chan-config-page.png");
    EXPECT_TRUE(near(shot.getPixelAt(dot.x, dot.y), 0xFF59DD20, 30)) << drawing::hex(shot.getPixelAt(dot.x, dot.y));

    window.click(at(*page->colourButton, { 31, 17 }));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return page->colourSelector->isVisible(); }));
    auto& selector = *page->colourSelector;
    window.click(at(selector, { selector.getWidth() * 3 / 4, selector.getHeight() / 2 }));
    ASSERT_TRUE(until([&] { return selector.slider.getValue() > 0.0; }));
    const auto picked = selector.lookAndFeel.colours[size_t(selector.slider.getValue())];
    ASSERT_TRUE(until([&] {
        return juce::String(child(console->tree(), INPUTSOURCE, 1)[inputColour].toString())
            .equalsIgnoreCase(picked.toString());
    }));
    const auto swatch = at(*page->colourButton, page->colourButton->swatchArea.getCentre());
    shot = grabWhen([&](const juce::Image& s) { return near(s.getPixelAt(swatch.x, swatch.y), picked.getARGB(), 30); });
    window.save(shot, "chan-config-colour-picked.png");
    const auto picture = at(*page, page->imageArea.getCentre());
    EXPECT_TRUE(near(shot.getPixelAt(picture.x, picture.y), picked.getARGB(), 30))
        << "the source picture: " << drawing::hex(shot.getPixelAt(picture.x, picture.y));
    EXPECT_TRUE(near(shot.getPixelAt(swatch.x, swatch.y), picked.getARGB(), 30))
        << drawing::hex(shot.getPixelAt(swatch.x, swatch.y));

    // Elsewhere on the page hides the selector and uncovers the dot, in the
    // picked colour; the next arrow moves on.
    window.click(at(*page, { 500, 10 }));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !selector.isVisible(); }));
    shot = grabWhen([&](const juce::Image& s) { return near(s.getPixelAt(dot.x, dot.y), picked.getARGB(), 30); });
    EXPECT_TRUE(near(shot.getPixelAt(dot.x, dot.y), picked.getARGB(), 30))
        << drawing::hex(shot.getPixelAt(dot.x, dot.y));
    window.click(at(*page->nextButton, { 11, 11 }));
    EXPECT_TRUE(until([&] { return int(console->tree().getChildWithName(SYSTEM)[systemChannelSelected]) == 4; }));
}

// The processor page gets the size it is drawn for, its foot on the page's:
// its two long grooves end where its light display ends, and the band below,
// 32 pixels of the page's own dark face, is clear of them.
TEST_F(ConfigPageOnScreen, TheProcessorPageKeepsItsGroovesOutOfItsLowerBand)
{
    child(console->tree(), CHANNEL, 3)
        .setProperty(channelAdvancedProcessing, true, nullptr)
        .setProperty(channelBypassProcessing, false, nullptr);
    ASSERT_TRUE(until([&] {
        return page->boundChannel->channelAdvancedProcessing.Get()
               && !page->boundChannel->channelBypassProcessing.Get();
    }));
    page->processorPage.set(3);
    auto& view = *page->processorView;
    ASSERT_TRUE(until([&] { return view.isVisible() && view.isEnabled(); }));
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(22, 75, 735, 346));
    const auto inView = [&](int x, int y) { return at(view, { x, y }); };
    const auto display = inView(150, 300);
    const auto shot = grabWhen(
        [&](const juce::Image& s) { return near(s.getPixelAt(display.x, display.y), 0xFFD4D7D6, 8); });
    window.save(shot, "chan-config-processor-page.png");
    const auto brightness = [&](juce::Point<int> p) { return shot.getPixelAt(p.x, p.y).getBrightness(); };
    for (const int groove : { 277, 386 })
    {
        SCOPED_TRACE(groove);
        EXPECT_GT(brightness(inView(groove, 305)), 0.7f) << "the groove across the display";
        for (const int y : { 316, 325, 340 })
            EXPECT_LT(brightness(inView(groove, y)), 0.3f) << y << " in the lower band";
    }
    EXPECT_TRUE(near(shot.getPixelAt(display.x, display.y), 0xFFD4D7D6, 8));
    EXPECT_LT(brightness(inView(150, 316)), 0.3f) << "the display ends at 314";
    page->processorPage.set(-1);
}
