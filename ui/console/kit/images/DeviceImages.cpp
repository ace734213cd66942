/*
 * Builds round pictures as vector drawings from a number. The number picks a tile colour and a
 * symbol from two constant tables; symbolPath turns the symbol into a path, filled wraps each path
 * in a drawable, and a composite stacks them back to front. Number 0 takes a branch of its own. No
 * state is shared between calls, and the caller owns the result.
 */
#include "ui/console/kit/images/DeviceImages.h"

#include <array>
#include <cmath>

namespace {

constexpr float side = 100.0f;

enum class Symbol
{
    disc,
    square,
    triangle,
    diamond,
    star,
    heart,
    plus,
    ring,
    hexagon,
    arrow,
    crescent,
    bolt
};

// The position here, not the enum value, decides which number shows which symbol, so reordering
// changes the pictures behind the numbers.
constexpr std::array symbols = { Symbol::disc,    Symbol::square, Symbol::triangle, Symbol::diamond,
                                 Symbol::star,    Symbol::heart,  Symbol::plus,     Symbol::ring,
                                 Symbol::hexagon, Symbol::arrow,  Symbol::crescent, Symbol::bolt };

// One tile colour per row of twelve pictures.
constexpr std::array<juce::uint32, 3> tileColours = { 0xff3d8ae4, 0xffcd5e46, 0xff65c979 };

constexpr juce::uint32 noPictureGrey = 0xff3a3a3a;

// 12 symbols times 3 colours is 36, so the highest number, 35, gives 35 / 12 = 2, the last colour
// row.
static_assert(symbols.size() * tileColours.size() == showPictureCount);

juce::Path polygon(std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    bool first = true;
    for (const auto& point : points)
    {
        if (first)
            path.startNewSubPath(point);
        else
            path.lineTo(point);
        first = false;
    }
    path.closeSubPath();
    return path;
}

juce::Path symbolPath(Symbol symbol)
{
    const juce::Point<float> centre(50.0f, 50.0f);
    juce::Path path;
    switch (symbol)
    {
        case Symbol::disc: path.addEllipse(22.0f, 22.0f, 56.0f, 56.0f); break;
        case Symbol::square: path.addRoundedRectangle(25.0f, 25.0f, 50.0f, 50.0f, 6.0f); break;
        case Symbol::triangle: path.addTriangle(50.0f, 20.0f, 80.0f, 76.0f, 20.0f, 76.0f); break;
        case Symbol::diamond:
            path = polygon({ { 50.0f, 18.0f }, { 80.0f, 50.0f }, { 50.0f, 82.0f }, { 20.0f, 50.0f } });
            break;
        case Symbol::star: path.addStar(centre, 5, 13.0f, 32.0f); break;
        case Symbol::heart:
            path.startNewSubPath(50.0f, 80.0f);
            path.cubicTo(20.0f, 58.0f, 14.0f, 40.0f, 24.0f, 28.0f);
            path.cubicTo(34.0f, 16.0f, 48.0f, 22.0f, 50.0f, 34.0f);
            path.cubicTo(52.0f, 22.0f, 66.0f, 16.0f, 76.0f, 28.0f);
            path.cubicTo(86.0f, 40.0f, 80.0f, 58.0f, 50.0f, 80.0f);
            path.closeSubPath();
            break;
        case Symbol::plus:
            // Under the default non-zero winding the 16 x 16 square shared by both bars stays
            // filled; even-odd filling would leave a hole there.
            path.addRectangle(42.0f, 20.0f, 16.0f, 60.0f);
            path.addRectangle(20.0f, 42.0f, 60.0f, 16.0f);
            break;
        case Symbol::ring:
            // Even-odd filling turns the inner ellipse into a hole, leaving a band 30 - 16 = 14
            // wide.
            path.addEllipse(20.0f, 20.0f, 60.0f, 60.0f);
            path.addEllipse(34.0f, 34.0f, 32.0f, 32.0f);
            path.setUsingNonZeroWinding(false);
            break;
        case Symbol::hexagon: path.addPolygon(centre, 6, 31.0f); break;
        case Symbol::arrow: path.addArrow({ 20.0f, 50.0f, 80.0f, 50.0f }, 14.0f, 40.0f, 24.0f); break;
        case Symbol::crescent:
        {
            // The outer circle's right half, back along a wider circle left
            // of the centre through the same end points.
            const float innerCentre = 38.0f;
            // hypot(12, 30) is about 32.3 and the end angle about 21.8 degrees. JUCE measures arc
            // angles clockwise from twelve o'clock, so that angle lands on (50, 20) and pi minus
            // it on (50, 80), the outer arc's ends.
            const float innerRadius = std::hypot(50.0f - innerCentre, 30.0f);
            const float endAngle = std::atan2(50.0f - innerCentre, 30.0f);
            path.addCentredArc(50.0f, 50.0f, 30.0f, 30.0f, 0.0f, 0.0f, juce::MathConstants<float>::pi, true);
            // The last argument is false so that this arc continues the outer one's sub-path; the
            // two then close into one shape, about 9.7 thick at the middle.
            path.addCentredArc(innerCentre, 50.0f, innerRadius, innerRadius, 0.0f,
                               juce::MathConstants<float>::pi - endAngle, endAngle, false);
            path.closeSubPath();
            break;
        }
        case Symbol::bolt:
            path = polygon({ { 58.0f, 16.0f },
                             { 28.0f, 56.0f },
                             { 48.0f, 56.0f },
                             { 40.0f, 84.0f },
                             { 72.0f, 42.0f },
                             { 52.0f, 42.0f } });
            break;
    }
    return path;
}

std::unique_ptr<juce::DrawablePath> filled(const juce::Path& path, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath(path);
    drawable->setFill(colour);
    return drawable;
}

} // namespace

std::unique_ptr<juce::Drawable> CreateShowImage(int number)
{
    if (number < 0 || number >= showPictureCount)
        return nullptr;
    const auto index = static_cast<std::size_t>(number);

    // A clear backdrop keeps the drawable's bounds at the full 100 x 100,
    // margin included, for callers that fit it into a box.
    juce::Path backdrop;
    backdrop.addRectangle(0.0f, 0.0f, side, side);
    juce::Path tile;
    tile.addEllipse(4.0f, 4.0f, side - 8.0f, side - 8.0f);

    auto picture = std::make_unique<juce::DrawableComposite>();
    // release() hands each child to the composite, which deletes its children when it is
    // destroyed.
    picture->addAndMakeVisible(filled(backdrop, juce::Colours::transparentBlack).release());
    if (number == 0)
    {
        // No picture: a slashed circle on dark grey.
        juce::Path slashed;
        slashed.addEllipse(24.0f, 24.0f, 52.0f, 52.0f);
        juce::Path symbol;
        // The outline is turned into a fillable shape, so filled() serves for it too. The slash
        // ends about 25.5 from the centre, inside the ring's band of 22.5 to 29.5.
        juce::PathStrokeType(7.0f).createStrokedPath(symbol, slashed);
        symbol.addLineSegment({ 32.0f, 68.0f, 68.0f, 32.0f }, 7.0f);
        picture->addAndMakeVisible(filled(tile, juce::Colour(noPictureGrey)).release());
        picture->addAndMakeVisible(filled(symbol, juce::Colours::white).release());
    }
    else
    {
        // Number 14 gives 14 / 12 = 1 and 14 % 12 = 2: a triangle on the second colour. Index 0
        // never gets here, so the first colour has eleven pictures, not twelve.
        picture->addAndMakeVisible(filled(tile, juce::Colour(tileColours[index / symbols.size()])).release());
        picture->addAndMakeVisible(filled(symbolPath(symbols[index % symbols.size()]), juce::Colours::white).release());
    }
    // Equal box and content area map the children one to one, without scaling.
    picture->setBoundingBox(juce::Rectangle<float>(0.0f, 0.0f, side, side));
    picture->setContentArea(juce::Rectangle<float>(0.0f, 0.0f, side, side));
    return picture;
}

std::unique_ptr<juce::Drawable> CreateDeviceImage(int number)
{
    return CreateShowImage(number);
}
