/*
 * Couples a rotary slider with a byte property and lays a picture over it. A change of value
 * reaches the slider through OnValueChanged, and a change of the slider reaches value through
 * sliderValueChanged. Both compare before they write, which ends the echo between them. The
 * overlay works out the picture's place in resized, so paint only draws.
 */
#include "ui/console/kit/widgets/ConfigRotarySlider.h"

#include "ui/common/SvgDrawable.h"

#include <array>
#include <string_view>

namespace {

struct Picture
{
    std::string_view svg;
    float width, height; // the nominal size it is laid out by
};

// Our own drawings: a descending wave (depth), a four-pointed star with a
// small one (sparkle), a fist-like burst (punch).
constexpr std::array<Picture, 3> pictures { {
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 27" width="36" height="27"><g fill="none" stroke="#FFFFFF" stroke-width="2.2" stroke-linecap="round"><path d="M2 6 Q9 1 18 6 T34 6"/><path d="M2 14 Q9 9 18 14 T34 14"/><path d="M2 22 Q9 17 18 22 T34 22"/></g></svg>)",
      35.0f, 27.0f },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 35 31" width="35" height="31"><g fill="#FFFFFF"><path d="M14 2 L17 12 L27 15 L17 18 L14 29 L11 18 L1 15 L11 12 Z"/><path d="M28 2 L29.5 6 L34 7 L29.5 8.5 L28 13 L26.5 8.5 L22 7 L26.5 6 Z"/></g></svg>)",
      33.0f, 30.0f },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 26 27" width="26" height="27"><g fill="#FFFFFF"><path d="M13 1 L16 9 L25 7 L19 14 L25 21 L16 19 L13 26 L10 19 L1 21 L7 14 L1 7 L10 9 Z"/></g></svg>)",
      26.0f, 26.0f },
} };

constexpr float pictureShare = 0.42f;

} // namespace

ConfigRotarySlider::ImageOverlay::ImageOverlay(int kind)
{
    setOpaque(false);
    setInterceptsMouseClicks(false, false);
    // For other kinds image stays null and the nominal size 0, so resized leaves the destination
    // empty and paint does nothing.
    if (kind >= 0 && kind < static_cast<int>(pictures.size()))
    {
        const auto& p = pictures[static_cast<size_t>(kind)];
        image = createDrawableFromSvg(p.svg);
        nominalWidth = p.width;
        nominalHeight = p.height;
    }
}

void ConfigRotarySlider::ImageOverlay::resized()
{
    const float w = nominalWidth, h = nominalHeight;
    if (w <= 0.0f || h <= 0.0f)
    {
        destination = {};
        return;
    }
    // A picture of 35 by 27 in an overlay of 100 by 100 gets scale 1.2, so it is 42 by 32.4 at
    // (29, 33.8).
    const float scale = w >= h ? pictureShare * float(getWidth()) / w : pictureShare * float(getHeight()) / h;
    const float dw = w * scale, dh = h * scale;
    destination = { (float(getWidth()) - dw) / 2.0f, (float(getHeight()) - dh) / 2.0f, dw, dh };
}

void ConfigRotarySlider::ImageOverlay::paint(juce::Graphics& g)
{
    if (image != nullptr)
        image->drawWithin(g, destination, juce::RectanglePlacement::centred, 1.0f);
}

ConfigRotarySlider::ConfigRotarySlider(int kind) : overlay(std::make_unique<ImageOverlay>(kind))
{
    slider.setOpaque(false);
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange(0.0, 1.0, 0.0);
    slider.addListener(this);
    slider.setRotaryParameters(juce::MathConstants<float>::pi, 3.0f * juce::MathConstants<float>::pi, true);
    addAndMakeVisible(slider);
    // Added after the slider, which puts the picture in front of it.
    addAndMakeVisible(*overlay);
    valueConnection = value.changed.connect([this](unsigned char v) { OnValueChanged(v); });
    OnValueChanged(value.get());
}

ConfigRotarySlider::~ConfigRotarySlider()
{
    slider.removeListener(this);
}

void ConfigRotarySlider::OnValueChanged(unsigned char v)
{
    // setValue clamps to the slider's range, so a wider range must be set before larger values
    // arrive. With the range 0 to 1 and the knob at 0, a value of 5 moves it to 1, and the later
    // notification writes 1 back to value.
    if (slider.getValue() != double(v))
        slider.setValue(double(v), juce::sendNotificationAsync);
}

void ConfigRotarySlider::sliderValueChanged(juce::Slider* s)
{
    if (s != &slider)
        return;
    // Fractions are cut off: 2.9 becomes 2, and once value reports that change the knob is pulled
    // to 2 as well. The range has to stay within 0 to 255, the limits of the byte.
    const auto v = static_cast<unsigned char>(static_cast<int>(slider.getValue()));
    if (v != value.get())
        value.set(v);
}

void ConfigRotarySlider::resized()
{
    slider.setBounds(getLocalBounds());
    overlay->setBounds(getLocalBounds());
    repaint();
}
