// Drawables of built-in SVG texts: what createDrawableFromSvg returns paints,
// fits, recolours and copies as the drawable JUCE parses from the same text,
// while every copy of it holds the one drawing.
#include "ui/common/SvgDrawable.h"

#include "tests/support/CountingNew.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace svg_drawable_tests {

// The tests pick some of these by position: the recolouring test needs a pure black fill in entry
// 0, and the allocation test uses entry 1. Add new cases at the end, or those tests change their
// subject. The name serves only to label failures.
struct Case
{
    const char* name;
    const char* svg;
};

// Fills, strokes, a group's transform, a viewBox scaled to another size, an
// offset origin.
const Case cases[] = {
    { "filled",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)svg"
      R"svg(<path d="M4 4 L20 4 L12 20 Z" fill="#000000"/><circle cx="18" cy="18" r="3" fill="#ff0000"/></svg>)svg" },
    { "stroked",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20" viewBox="0 0 30 20">)svg"
      R"svg(<g fill="none" stroke="#000000" stroke-width="2.5"><path d="M3 17 L15 3 L27 17"/></g></svg>)svg" },
    { "transformed", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 20 20">)svg"
                     R"svg(<g transform="translate(3 2) rotate(15)"><rect x="1" y="1" width="10" height="6" )svg"
                     R"svg(fill="#000000"/></g></svg>)svg" },
    { "offset", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="11" viewBox="5 7 17 11">)svg"
                R"svg(<rect x="9.5" y="9.25" width="8" height="5" fill="#000000" fill-opacity="0.6"/></svg>)svg" },
};

// The reference that the other drawable is measured against. It is null both when the text is not
// well-formed XML and when JUCE refuses the parsed element, so callers check it before use.
std::unique_ptr<juce::Drawable> parsedByJuce(const char* svg)
{
    const auto xml = juce::parseXML(juce::String(svg));
    return xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
}

// Paints through Drawable's own drawing call, with no parent component involved. The 47 x 37 area
// leaves 3 pixels free at the sides and 2 at top and bottom of the 53 x 41 image, so a drawing
// that strays outside its fit still shows up in the comparison. The software image type keeps the
// pixels independent of the platform's native renderer.
juce::Image drawnWithin(const juce::Drawable& d)
{
    juce::Image image(juce::Image::ARGB, 53, 41, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    d.drawWithin(g, { 3.0f, 2.0f, 47.0f, 37.0f }, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// As a juce::DrawableButton holds its image: a child fitted to an area.
juce::Image asChild(std::unique_ptr<juce::Drawable> d)
{
    // The parent does not own the drawable: it goes first, as a local, and merely lets go of its
    // child, which the parameter then deletes.
    juce::Component parent;
    parent.setSize(61, 43);
    parent.addAndMakeVisible(*d);
    // The fit is set as the component's transform, so this picture depends on the drawable's
    // bounds and transform as a component, which drawnWithin does not exercise in the same way.
    d->setTransformToFit({ 4.0f, 3.0f, 50.0f, 35.0f }, juce::RectanglePlacement::centred);
    juce::Image image(juce::Image::ARGB, 61, 43, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    parent.paintEntireComponent(g, true);
    return image;
}

// Compares exactly, with no tolerance for rounding. The second image is the reference: at least 11
// of its pixels must be painted, since two blank images would otherwise count as equal. A size
// mismatch ends only this helper, not the test that called it.
void expectSamePixels(const juce::Image& a, const juce::Image& b)
{
    ASSERT_EQ(a.getBounds(), b.getBounds());
    int painted = 0;
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x)
            painted += b.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    EXPECT_GT(painted, 10) << "nothing drawn to compare";
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Matches the whole ARGB value, so a blended edge pixel does not count; the colour must cover some
// pixel completely.
bool anyPixelOf(const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
    return false;
}

TEST(SvgDrawable, PaintsFitsAndOutlinesAsJucesOwnParse)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto ours = createDrawableFromSvg(c.svg);
        const auto juces = parsedByJuce(c.svg);
        // Fatal checks, since both pointers are dereferenced from here on.
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(juces, nullptr);
        EXPECT_EQ(ours->getDrawableBounds(), juces->getDrawableBounds());
        EXPECT_EQ(ours->getBounds(), juces->getBounds());
        EXPECT_TRUE(ours->getTransform() == juces->getTransform());
        EXPECT_EQ(ours->getOutlineAsPath().getBounds(), juces->getOutlineAsPath().getBounds());
        expectSamePixels(drawnWithin(*ours), drawnWithin(*juces));
        // Copies are handed over because asChild consumes its argument; this also puts createCopy
        // under the same pixel comparison.
        expectSamePixels(asChild(ours->createCopy()), asChild(juces->createCopy()));
    }
}

// A drawable given bounds of its own, then put into a window (every
// descendant hears of it), and one put into a composite of others.
juce::Image placedByHand(std::unique_ptr<juce::Drawable> d)
{
    juce::Component parent;
    parent.setSize(40, 30);
    parent.addAndMakeVisible(*d);
    // The bounds are set while the parent stands alone. Only afterwards does the parent join the
    // window, which tells the drawable that its hierarchy changed, and the check below shows that
    // it did not answer by going back to bounds of its own.
    d->setBounds(7, 5, 26, 20);
    juce::Component window;
    window.setSize(40, 30);
    window.addAndMakeVisible(parent);
    EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(7, 5, 26, 20));
    juce::Image image(juce::Image::ARGB, 40, 30, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    window.paintEntireComponent(g, true);
    return image;
}

// The fit is computed from the union of the children's drawable bounds, so a drawable that reports
// wrong bounds inside a composite shifts or scales the whole picture, the blue square included.
juce::Image inComposite(std::unique_ptr<juce::Drawable> d)
{
    juce::DrawableComposite group;
    auto square = std::make_unique<juce::DrawableRectangle>();
    // The square covers x -6 to -1 and y -4 to 1, left of the origin, so the group's area has to
    // grow beyond that of the drawing alone.
    square->setRectangle(juce::Parallelogram<float>({ -6.0f, -4.0f, 5.0f, 5.0f }));
    square->setFill(juce::Colours::blue);
    // A DrawableComposite deletes its children, hence the release of both pointers; keeping either
    // one would delete it twice.
    group.addAndMakeVisible(square.release());
    group.addAndMakeVisible(d.release());
    juce::Image image(juce::Image::ARGB, 60, 50, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    group.drawWithin(g, { 0.0f, 0.0f, 60.0f, 50.0f }, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// Each helper takes ownership and alters what it gets, so every call is given a freshly made
// drawable.
TEST(SvgDrawable, PlacedByHandOrInACompositeItStandsAsACopyWould)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectSamePixels(placedByHand(createDrawableFromSvg(c.svg)), placedByHand(parsedByJuce(c.svg)));
        expectSamePixels(inComposite(createDrawableFromSvg(c.svg)), inComposite(parsedByJuce(c.svg)));
    }
}

TEST(SvgDrawable, ARecolouredCopyAloneChangesAndMatchesJucesRecolouring)
{
    const char* svg = cases[0].svg;
    auto first = createDrawableFromSvg(svg);
    // Copied before any recolouring: if the two shared their colours as well as their drawing, the
    // change to the first would appear here.
    auto second = first->createCopy();
    auto juces = parsedByJuce(svg);

    // The result says whether any colour was replaced, so both sides must report that they found
    // black.
    EXPECT_TRUE(first->replaceColour(juce::Colours::black, juce::Colours::white));
    EXPECT_TRUE(juces->replaceColour(juce::Colours::black, juce::Colours::white));
    expectSamePixels(drawnWithin(*first), drawnWithin(*juces));
    EXPECT_FALSE(anyPixelOf(drawnWithin(*first), juce::Colours::black));
    EXPECT_TRUE(anyPixelOf(drawnWithin(*second), juce::Colours::black)) << "the copy keeps its colours";
    EXPECT_TRUE(anyPixelOf(drawnWithin(*createDrawableFromSvg(svg)), juce::Colours::black)) << "and so does the text";

    // A colour the drawing lacks changes nothing, as JUCE's answers.
    EXPECT_FALSE(second->replaceColour(juce::Colours::green, juce::Colours::blue));
    EXPECT_FALSE(juces->replaceColour(juce::Colours::green, juce::Colours::blue));
    // Recoloured again, alike and from the recoloured form.
    auto third = createDrawableFromSvg(svg);
    EXPECT_TRUE(third->replaceColour(juce::Colours::black, juce::Colours::white));
    // The text itself holds no white, so a true answer here proves that the search ran over the
    // recoloured form and not over the original.
    EXPECT_TRUE(third->replaceColour(juce::Colours::white, juce::Colours::red));
    EXPECT_TRUE(anyPixelOf(drawnWithin(*third), juce::Colours::red));
    // A copy of a recoloured one is recoloured.
    expectSamePixels(drawnWithin(*first->createCopy()), drawnWithin(*first));
}

// Counts allocations, not bytes. The drawables are made before the measuring starts, so parsing is
// left out and only what the button does with its eight images is compared.
TEST(SvgDrawable, AButtonsEightImagesHoldOneDrawing)
{
    // What a toggle button with its normal, over, down and disabled images
    // in both states allocates, against copies of JUCE's own parse.
    const char* svg = cases[1].svg;
    const auto juces = parsedByJuce(svg);
    const auto ours = createDrawableFromSvg(svg);
    const auto allocationsOf = [](const juce::Drawable& d) {
        juce::DrawableButton button("b", juce::DrawableButton::ImageFitted);
        // Read after the button is built, so its construction is not counted. What setImages
        // allocates for itself falls on both sides alike.
        const auto before = testing_support::allocationCount();
        button.setImages(&d, &d, &d, &d, &d, &d, &d, &d);
        return testing_support::allocationCount() - before;
    };
    const auto copied = allocationsOf(*juces);
    const auto shared = allocationsOf(*ours);
    // Sharing has to cost less than half: against 400 allocations for JUCE's copies, 199 would
    // pass and 200 would not.
    EXPECT_LT(shared * 2, copied) << shared << " allocations against " << copied;
}

// The texts fail at different stages: the first two are no XML at all, the third is well formed
// but has the wrong root element, and the last never closes its root.
TEST(SvgDrawable, ATextThatIsNotSvgGivesNone)
{
    for (const char* text : { "", "not xml", "<html><body/></html>",
                              "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/>" })
    {
        EXPECT_EQ(createDrawableFromSvg(text), nullptr) << text;
        // A second request must fail like the first, so a failure may not leave anything behind
        // that is later handed out as a drawable.
        EXPECT_EQ(createDrawableFromSvg(text), nullptr) << "asked again: " << text;
    }
}

} // namespace svg_drawable_tests
