/*
 * Builds each picture by writing a few SVG shapes as text and parsing them through fromSvg(),
 * which adds the outer element and the frame. The functions keep no state: each call makes a new
 * drawable that the caller owns and may recolour, as the compact console's tile does with the
 * headset. Those that take a number or type return null outside their range, and the source tile
 * relies on this to try one function after another.
 */
#include "ui/console/device/SourcePictures.h"
#include "ui/common/SvgDrawable.h"

#include <cmath>

namespace {

std::unique_ptr<juce::Drawable> fromSvg(int w, int h, const juce::String& body)
{
    // The viewBox equals the width and height, so coordinates in the body are pixels at the
    // natural size. The frame comes before the body and is fully transparent, so it hides nothing.
    const juce::String text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String(w) + "\" height=\""
                              + juce::String(h) + "\" viewBox=\"0 0 " + juce::String(w) + " " + juce::String(h)
                              + "\"><rect x=\"0\" y=\"0\" width=\"" + juce::String(w) + "\" height=\"" + juce::String(h)
                              + "\" fill=\"#000000\" fill-opacity=\"0\"/>" + body + "</svg>";
    return createDrawableFromSvg(text.toStdString());
}

juce::String text(float x, float y, float size, const char* glyph)
{
    // In SVG, y is the baseline of the text, not its top. The glyph goes in unescaped, so it must
    // not hold markup characters such as < or &. It is copied into the result, so a pointer into a
    // temporary string will do, as in numberedInput().
    return "<text x=\"" + juce::String(x) + "\" y=\"" + juce::String(y)
           + "\" font-family=\"sans-serif\" font-weight=\"bold\" font-size=\"" + juce::String(size)
           + "\" fill=\"#ffffff\">" + glyph + "</text>";
}

} // namespace

namespace SourcePictures {

std::unique_ptr<juce::Drawable> numberedInput(int n)
{
    // The source tile passes 0 or numbers above 4 on purpose and takes null as the sign to look
    // elsewhere.
    if (n < 1 || n > 4)
        return nullptr;
    // A combo socket with its number beneath.
    return fromSvg(31, 51,
                   "<circle cx=\"15.5\" cy=\"15.5\" r=\"13\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3\"/>"
                   "<circle cx=\"15.5\" cy=\"15.5\" r=\"3\" fill=\"#ffffff\"/>"
                       + text(9.0f, 48.0f, 18.0f, juce::String(n).toRawUTF8()));
}

std::unique_ptr<juce::Drawable> headset()
{
    // Every shape uses the same black, so a single replaceColour() recolours the whole picture.
    // The band and cups are symmetrical about x = 71, half the width.
    return fromSvg(142, 171,
                   "<path d=\"M20 100 C20 30 122 30 122 100\" fill=\"none\" stroke=\"#000000\" stroke-width=\"12\"/>"
                   "<rect x=\"8\" y=\"92\" width=\"30\" height=\"52\" rx=\"8\" fill=\"#000000\"/>"
                   "<rect x=\"104\" y=\"92\" width=\"30\" height=\"52\" rx=\"8\" fill=\"#000000\"/>"
                   "<path d=\"M24 144 C30 165 60 166 78 162\" fill=\"none\" stroke=\"#000000\" stroke-width=\"6\"/>");
}

std::unique_ptr<juce::Drawable> ofSource(int type)
{
    const juce::String white = "fill=\"#ffffff\"";
    switch (type)
    {
        // Types 7 and 9 have nearly the same block and are told apart by the digit 1 or 2 beneath
        // it.
        case 7:
            return fromSvg(25, 36,
                           "<rect x=\"6\" y=\"2\" width=\"13\" height=\"20\" " + white + "/>" + text(3, 35, 12, "1"));
        case 8: return fromSvg(22, 25, "<rect x=\"2\" y=\"2\" width=\"18\" height=\"14\" rx=\"3\" " + white + "/>");
        case 9:
            return fromSvg(28, 36,
                           "<rect x=\"7\" y=\"2\" width=\"14\" height=\"20\" " + white + "/>" + text(4, 35, 12, "2"));
        // One open path crosses itself to form the Bluetooth sign, so the order of its points
        // matters.
        case 10:
            return fromSvg(29, 42,
                           "<path d=\"M6 12 L22 28 L14 36 L14 6 L22 14 L6 30\" fill=\"none\" stroke=\"#ffffff\" "
                           "stroke-width=\"3\"/>");
        case 11:
            return fromSvg(33, 30,
                           "<rect x=\"2\" y=\"2\" width=\"13\" height=\"12\" " + white
                               + "/><rect x=\"18\" y=\"16\" width=\"13\" height=\"12\" " + white + "/>");
        case 12: return fromSvg(26, 26, "<rect x=\"1\" y=\"7\" width=\"24\" height=\"12\" rx=\"6\" " + white + "/>");
        case 13:
            return fromSvg(20, 21,
                           "<circle cx=\"6\" cy=\"16\" r=\"4\" " + white
                               + "/><rect x=\"9\" y=\"2\" width=\"2\" height=\"14\" " + white + "/>");
        case 14:
            return fromSvg(17, 18,
                           "<path d=\"M2 17 L8.5 2 L15 17 Z\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\" "
                           "stroke-linejoin=\"round\"/>");
        case 15:
            return fromSvg(
                16, 18,
                "<rect x=\"1\" y=\"1\" width=\"12\" height=\"16\" rx=\"5\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\"/>");
        // The three types share one cloud and differ in where the dot sits: x is 60, 95 or 130 for
        // types 16, 17 and 18. The dot has the colour at the foot of the tile's face, so it looks
        // like a hole.
        case 16:
        case 17:
        case 18:
            return fromSvg(197, 124,
                           "<path d=\"M40 110 C0 110 0 60 40 60 C45 10 130 10 140 50 C190 45 190 110 150 110 Z\" "
                               + white + "/><circle cx=\"" + juce::String(60 + 35 * (type - 16))
                               + "\" cy=\"85\" r=\"10\" fill=\"#2d2d2d\"/>");
        default: return nullptr;
    }
}

std::unique_ptr<juce::Drawable> linkSymbol()
{
    // The two rings meet at x = 11, the middle of the picture.
    return fromSvg(22, 21,
                   "<rect x=\"1\" y=\"6\" width=\"10\" height=\"9\" rx=\"4\" fill=\"none\" stroke=\"#ffffff\" "
                   "stroke-width=\"2\"/><rect x=\"11\" y=\"6\" width=\"10\" height=\"9\" rx=\"4\" fill=\"none\" "
                   "stroke=\"#ffffff\" stroke-width=\"2\"/>");
}

std::unique_ptr<juce::Drawable> cog()
{
    // The teeth are the dashes of a thick circle: its length is about 37.7 and a dash with its gap
    // takes 4.7, which gives eight teeth. A change of radius needs new dash lengths to close
    // evenly.
    return fromSvg(17, 18,
                   "<circle cx=\"8.5\" cy=\"9\" r=\"6\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3\" "
                   "stroke-dasharray=\"3 1.7\"/><circle cx=\"8.5\" cy=\"9\" r=\"2\" fill=\"#ffffff\"/>");
}

std::unique_ptr<juce::Drawable> cross()
{
    // The round caps reach one unit past the line ends, so the ends stay 1.5 from the edge to
    // avoid being cut.
    return fromSvg(10, 10,
                   "<path d=\"M1.5 1.5 L8.5 8.5 M8.5 1.5 L1.5 8.5\" stroke=\"#ffffff\" stroke-width=\"2\" "
                   "stroke-linecap=\"round\"/>");
}

std::unique_ptr<juce::Drawable> pickerRing()
{
    juce::String arcs;
    const char* colours[] = { "#dd1919", "#ffb800", "#00b800", "#00cbf8", "#0047ff", "#ad00ff" };
    for (int i = 0; i < 6; ++i)
    {
        // Arcs start 60 degrees apart but span only a seventh of a turn, about 51.4 degrees, which
        // leaves a gap of about 8.6 between colours. The first runs from (25, 14) to about (20.86,
        // 22.60), clockwise because y grows downwards.
        const double a0 = juce::MathConstants<double>::twoPi * i / 6.0,
                     a1 = a0 + juce::MathConstants<double>::twoPi / 7.0;
        // Radius 11 plus half the stroke of 4 reaches 13 from the centre at 14, one unit inside
        // the 28 x 28 frame.
        auto px = [](double a) { return juce::String(14.0 + 11.0 * std::cos(a), 2); };
        auto py = [](double a) { return juce::String(14.0 + 11.0 * std::sin(a), 2); };
        arcs += "<path d=\"M" + px(a0) + " " + py(a0) + " A11 11 0 0 1 " + px(a1) + " " + py(a1)
                + "\" fill=\"none\" stroke=\"" + colours[i] + "\" stroke-width=\"4\"/>";
    }
    return fromSvg(28, 28, arcs);
}

std::unique_ptr<juce::Drawable> badge(int n)
{
    // The range matches numberedInput(), so a number with a socket picture also has a badge.
    if (n < 1 || n > 4)
        return nullptr;
    return fromSvg(21, 21,
                   "<circle cx=\"10.5\" cy=\"10.5\" r=\"10\" fill=\"#ffffff\"/>"
                   "<text x=\"6.5\" y=\"16\" font-family=\"sans-serif\" font-weight=\"bold\" "
                   "font-size=\"14\" fill=\"#2d2d2d\">"
                       + juce::String(n) + "</text>");
}

std::unique_ptr<juce::Drawable> inputType(int type)
{
    // The "none" fill matters: SVG fills a path black by default, which would turn the open curves
    // below into solid shapes.
    const juce::String stroke = "fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\"";
    switch (type)
    {
        case 0:
            return fromSvg(27, 37,
                           "<rect x=\"8\" y=\"1\" width=\"11\" height=\"20\" rx=\"5.5\" fill=\"#ffffff\"/>"
                           "<path d=\"M4 16 C4 28 23 28 23 16 M13.5 26 L13.5 35\" "
                               + stroke + "/>");
        case 1:
            return fromSvg(15, 36,
                           "<rect x=\"4\" y=\"1\" width=\"7\" height=\"22\" rx=\"2\" fill=\"#ffffff\"/>"
                           "<rect x=\"6\" y=\"23\" width=\"3\" height=\"12\" fill=\"#ffffff\"/>");
        case 2:
            return fromSvg(28, 24,
                           "<circle cx=\"16\" cy=\"12\" r=\"10\" " + stroke
                               + "/><path d=\"M1 12 L15 12 M11 8 L15 12 L11 16\" " + stroke + "/>");
        case 3:
            return fromSvg(40, 30,
                           "<circle cx=\"20\" cy=\"24\" r=\"3\" fill=\"#ffffff\"/>"
                           "<path d=\"M12 18 C16 12 24 12 28 18 M6 12 C14 3 26 3 34 12\" "
                               + stroke + "/>");
        default: return nullptr;
    }
}

std::unique_ptr<juce::Drawable> warningTriangle()
{
    // Later shapes are painted over earlier ones, so the triangle has to come before the bar and
    // dot of its exclamation mark.
    return fromSvg(58, 51,
                   "<path d=\"M29 2 L56 49 L2 49 Z\" fill=\"#fdba0e\"/>"
                   "<rect x=\"26.5\" y=\"16\" width=\"5\" height=\"19\" rx=\"2\" fill=\"#000000\"/>"
                   "<circle cx=\"29\" cy=\"41\" r=\"3\" fill=\"#000000\"/>");
}

} // namespace SourcePictures
