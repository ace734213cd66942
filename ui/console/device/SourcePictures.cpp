#include "ui/console/device/SourcePictures.h"

namespace {

std::unique_ptr<juce::Drawable> fromSvg(int w, int h, const juce::String& body)
{
    const juce::String text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String(w) + "\" height=\""
                              + juce::String(h) + "\" viewBox=\"0 0 " + juce::String(w) + " " + juce::String(h)
                              + "\"><rect x=\"0\" y=\"0\" width=\"" + juce::String(w) + "\" height=\"" + juce::String(h)
                              + "\" fill=\"#000000\" fill-opacity=\"0\"/>" + body + "</svg>";
    auto xml = juce::parseXML(text);
    return xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
}

juce::String text(float x, float y, float size, const char* glyph)
{
    return "<text x=\"" + juce::String(x) + "\" y=\"" + juce::String(y)
           + "\" font-family=\"sans-serif\" font-weight=\"bold\" font-size=\"" + juce::String(size)
           + "\" fill=\"#ffffff\">" + glyph + "</text>";
}

} // namespace

namespace SourcePictures {

std::unique_ptr<juce::Drawable> numberedInput(int n)
{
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
        case 7:
            return fromSvg(25, 36,
                           "<rect x=\"6\" y=\"2\" width=\"13\" height=\"20\" " + white + "/>" + text(3, 35, 12, "1"));
        case 8: return fromSvg(22, 25, "<rect x=\"2\" y=\"2\" width=\"18\" height=\"14\" rx=\"3\" " + white + "/>");
        case 9:
            return fromSvg(28, 36,
                           "<rect x=\"7\" y=\"2\" width=\"14\" height=\"20\" " + white + "/>" + text(4, 35, 12, "2"));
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
    return fromSvg(22, 21,
                   "<rect x=\"1\" y=\"6\" width=\"10\" height=\"9\" rx=\"4\" fill=\"none\" stroke=\"#ffffff\" "
                   "stroke-width=\"2\"/><rect x=\"11\" y=\"6\" width=\"10\" height=\"9\" rx=\"4\" fill=\"none\" "
                   "stroke=\"#ffffff\" stroke-width=\"2\"/>");
}

} // namespace SourcePictures
