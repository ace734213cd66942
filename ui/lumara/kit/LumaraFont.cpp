#include "ui/lumara/kit/LumaraFont.h"

#include <cmath>
#include <cstddef>

extern const unsigned char lumaraTypefaceTtf[];
extern const std::size_t lumaraTypefaceTtfSize;

namespace {

// Drops the typeface at JUCE's shutdown: held to the process's end, its
// glyph cache would outlive JUCE's leak counters and be reported as leaked.
struct LumaraTypefaceRelease final : juce::DeletedAtShutdown
{
    explicit LumaraTypefaceRelease(juce::Typeface::Ptr& t) : typeface(t) {}
    ~LumaraTypefaceRelease() override { typeface = nullptr; }
    juce::Typeface::Ptr& typeface;
};

juce::Typeface::Ptr lumaraTypeface()
{
    // Function-local statics: made once, also when two threads ask first.
    static juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(lumaraTypefaceTtf,
                                                                                  lumaraTypefaceTtfSize);
    [[maybe_unused]] static const auto* release = new LumaraTypefaceRelease(typeface);
    return typeface;
}

// JUCE limits heights to 0.1 ... 10,000 but lets NaN through.
float lumaraClampedHeight(float height)
{
    return std::isnan(height) ? 0.1f : juce::jlimit(0.1f, 10000.0f, height);
}

} // namespace

juce::Font GetLumaraFont(float pointHeight)
{
    const auto typeface = lumaraTypeface();
    if (typeface == nullptr)
        return {};
    const juce::Font font(typeface);
    if (std::isnan(pointHeight))
        return font.withHeight(0.1f);
    return font.withPointHeight(pointHeight);
}

juce::Font GetLumaraFontOfHeight(float height)
{
    const auto typeface = lumaraTypeface();
    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    font.setHeight(lumaraClampedHeight(height));
    return font;
}
