#include "ui/mics/usb/BrambleUsbSettings.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>

// Named: the library is compiled in batches.
namespace bramble_page {

// Our own round badge, 82 x 82.
constexpr const char* badgeSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="82" height="82">
<circle cx="41" cy="41" r="40" fill="#3EB420"/><circle cx="41" cy="41" r="33" fill="#1A1A1A"/>
<rect x="33" y="18" width="16" height="28" rx="8" fill="#FFFFFF"/><path fill="none" stroke="#FFFFFF" stroke-width="3"
d="M27 38 Q27 54 41 54 Q55 54 55 38 M41 54 V64 M33 64 H49"/></svg>)svg";

juce::Colour hovered(juce::Colour c, bool highlighted)
{
    if (!highlighted)
        return c;
    const auto scale = [](juce::uint8 v) { return static_cast<juce::uint8>(v * 5 / 7); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
}

} // namespace bramble_page

using namespace bramble_page;

BrambleUsbSettings::Button::Button(std::unique_ptr<juce::Drawable> p)
    : juce::Button("Audio Setup"), picture(std::move(p))
{
}

void BrambleUsbSettings::Button::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const int w = getWidth();
    const int h = getHeight();
    const int band = std::clamp(h, 0, 34);
    const int ph = h - band;
    g.setGradientFill(juce::ColourGradient(hovered(GetUIColour(121), highlighted), 0.0f, static_cast<float>(ph),
                                           hovered(GetUIColour(122), highlighted), 0.0f, static_cast<float>(h), false));
    g.fillRect(1, ph, std::max(w - 2, 0), band);
    g.setColour(hovered(juce::Colours::white, highlighted));
    g.setFont(getAppFont(0, 18.7f));
    g.drawText(juce::translate("Audio Setup"), 1, ph - 2, std::max(w - 2, 0), band, juce::Justification::centred, true);
    if (picture != nullptr)
        picture->drawWithin(g, juce::Rectangle<int>(0, 0, w, ph).toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

BrambleUsbSettings::BrambleUsbSettings(Property_Base<bool>& request, juce::String t,
                                       std::unique_ptr<juce::Drawable> picture)
    : audioSetupRequest(request),
      title(std::move(t)),
      badge(createDrawableFromSvg(badgeSvg)),
      button(std::make_unique<Button>(std::move(picture)))
{
    setOpaque(true);
    button->onClick = [this] { audioSetupRequest.set(true); };
    addAndMakeVisible(*button);
}

BrambleUsbSettings::~BrambleUsbSettings() = default;

void BrambleUsbSettings::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(GetUIColour(132));
    const int lm = std::min(w, 18);
    const int tm = std::min(h, 21);
    const int bw = std::min(w - lm, 82);
    const int bh = std::min(h - tm, 82);
    badge->drawWithin(g, juce::Rectangle<int>(lm, tm, bw, bh).toFloat(), juce::RectanglePlacement::centred, 1.0f);
    const int x = lm + bw + std::min(w - lm - bw, 15);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 29.0f));
    // The name is plain one-line text, cut with an ellipsis.
    g.drawText(title, x, tm, std::max(w - x, 0), bh, juce::Justification::centredLeft, true);
}

void BrambleUsbSettings::resized()
{
    button->setBounds(22, 124, 258, 184);
}
