// The fill component's three shapes, an unknown style drawing nothing, and
// opaque only when it covers its whole bounds with an opaque colour.
#include "ui/common/FillComponent.h"

#include <gtest/gtest.h>

namespace {

// Sizes the caller's component to 40 x 20 and paints it straight onto a cleared ARGB image, so a
// pixel the shape misses keeps alpha 0. The component keeps that size afterwards.
juce::Image paintOf(FillComponent& fill)
{
    fill.setSize(40, 20);
    juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    fill.paint(g);
    return image;
}

struct ShapeCase
{
    const char* what;
    int style;
    float corner;
    bool centreFilled;     // (20, 10)
    bool cornerFilled;     // (0, 0)
    bool edgeFilled;       // (20, 0), the top edge's middle
    // The pixel's centre is (4.5, 2.5) and a corner of 6 has its arc's centre at (6, 6): the
    // distance is about 3.8, so the pixel is filled. In an ellipse of radii 20 and 10 the same
    // pixel lies outside.
    bool nearCornerFilled; // (4, 2), inside a rounded corner of 6
    // Differs from centreFilled, since a rounded shape leaves its corners uncovered even in a
    // solid colour.
    bool opaqueWhenSolid;  // with an opaque colour
};

const ShapeCase shapeCases[] = {
    { "rectangle", FillComponent::rectangle, 3.0f, true, true, true, true, true },
    { "rectangle ignores the corner size", FillComponent::rectangle, 15.0f, true, true, true, true, true },
    { "rounded rectangle", FillComponent::roundedRectangle, 6.0f, true, false, true, true, false },
    // A corner of 30 on 20 rows is clamped to half the height: a pill.
    { "pill", FillComponent::roundedRectangle, 30.0f, true, false, true, false, false },
    { "ellipse", FillComponent::ellipse, 3.0f, true, false, true, false, false },
    { "unknown style", 7, 6.0f, false, false, false, false, false },
    { "negative style", -1, 6.0f, false, false, false, false, false },
};

TEST(FillComponent, EachStyleFillsItsShapeInTheColour)
{
    constexpr juce::uint32 colour = 0xff6c6c6c;
    for (const auto& c : shapeCases)
    {
        SCOPED_TRACE(c.what);
        FillComponent fill(juce::Colour(colour), c.style, c.corner);
        // Asked before paintOf gives the component a size, so the answer has to follow from the
        // style and the colour alone.
        EXPECT_EQ(fill.isOpaque(), c.opaqueWhenSolid);
        const auto image = paintOf(fill);
        // Each check compares two booleans, so one line serves filled and unfilled cases. The
        // alpha check after it rules out a pixel that is merely tinted.
        EXPECT_EQ(image.getPixelAt(20, 10).getARGB() == colour, c.centreFilled) << "the centre";
        EXPECT_EQ(image.getPixelAt(20, 10).getAlpha() == 0, !c.centreFilled);
        EXPECT_EQ(image.getPixelAt(0, 0).getARGB() == colour, c.cornerFilled);
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha() == 0, !c.cornerFilled);
        // Any alpha passes here, because a curved top covers this pixel only in part.
        EXPECT_EQ(image.getPixelAt(20, 0).getAlpha() > 0, c.edgeFilled);
        EXPECT_EQ(image.getPixelAt(4, 2).getARGB() == colour, c.nearCornerFilled);
    }
}

TEST(FillComponent, AnEmptyComponentDrawsNothing)
{
    for (const int style : { 0, 1, 2 })
    {
        FillComponent fill(juce::Colours::white, style, 30.0f);
        juce::Image image(juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        // The component was never given a size; the 4 x 4 image would show any stray pixel.
        fill.paint(g); // 0 x 0
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << style;
    }
}

TEST(FillComponent, ATranslucentColourLeavesWhatLiesBelowVisible)
{
    // The main window's dimmer: black at 0x99.
    FillComponent dimmer(juce::Colour(0x99000000), FillComponent::rectangle, 3.0f);
    EXPECT_FALSE(dimmer.isOpaque());
    // (39, 19) is the last pixel of the 40 x 20, so the fill reaches the far corner, and its alpha
    // arrives unchanged on the empty image.
    EXPECT_EQ(paintOf(dimmer).getPixelAt(39, 19).getAlpha(), 0x99);

    // A new colour has to update the opaque flag in both directions, without a paint in between.
    dimmer.setColour(juce::Colour(0xff000000));
    EXPECT_TRUE(dimmer.isOpaque());
    EXPECT_EQ(dimmer.getColour(), juce::Colour(0xff000000));
    dimmer.setColour(juce::Colour(0x00000000));
    EXPECT_FALSE(dimmer.isOpaque());
    EXPECT_EQ(paintOf(dimmer).getPixelAt(20, 10).getAlpha(), 0);
}

} // namespace
