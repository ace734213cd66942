// A QR code read back by zbarimg from a picture: the part of a window grab
// (or a rendering) where a view drew its code, enlarged without smoothing
// inside a white margin so the reader sees clean modules.
#pragma once

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

namespace qr_read_back {

inline bool available()
{
    return juce::File("/usr/bin/zbarimg").existsAsFile();
}

// What zbarimg reads in area of picture; nullopt when it reads nothing.
inline std::optional<std::string> decode(const juce::Image& picture, juce::Rectangle<int> area)
{
    area = area.getIntersection(picture.getBounds());
    if (area.isEmpty())
        return std::nullopt;
    constexpr int scale = 4;
    const int margin = area.getWidth() / 4 * scale;
    juce::Image big(juce::Image::RGB, area.getWidth() * scale + 2 * margin, area.getHeight() * scale + 2 * margin,
                    true);
    {
        juce::Graphics g(big);
        g.fillAll(juce::Colours::white);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImage(picture.getClippedImage(area), margin, margin, area.getWidth() * scale, area.getHeight() * scale, 0,
                    0, area.getWidth(), area.getHeight());
    }
    testing_support::TempFolder temp;
    const auto png = juce::File(temp.path()).getChildFile("qr.png");
    {
        juce::FileOutputStream out(png);
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(big, out))
            return std::nullopt;
    }
    auto text = testing_support::outputOf({ "/usr/bin/zbarimg", "--raw", "-q", png.getFullPathName().toStdString() });
    if (text && !text->empty() && text->back() == '\n')
        text->pop_back();
    if (text && text->empty())
        return std::nullopt;
    return text;
}

// What zbarimg reads in a drawable drawn into a square of side pixels.
inline std::optional<std::string> decode(juce::Drawable& drawable, int side = 264)
{
    juce::Image image(juce::Image::RGB, side, side, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        drawable.drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    return decode(image, image.getBounds());
}

} // namespace qr_read_back
