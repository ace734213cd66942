/*
 * Makes the stepper symbols from embedded SVG and puts them on a button as a normal and a pressed
 * image, both from one black drawing and differing only in colour.
 */
#include "ui/mics/wireless/WirelessStepIcons.h"

#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/SvgDrawable.h"

#include <string_view>

namespace {

constexpr std::string_view minusSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 492 492">
<rect x="20" y="206" width="452" height="80" rx="40" fill="#000000"/></svg>)";

constexpr std::string_view plusSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 492 492">
<rect x="20" y="206" width="452" height="80" rx="40" fill="#000000"/>
<rect x="206" y="20" width="80" height="452" rx="40" fill="#000000"/></svg>)";

} // namespace

std::unique_ptr<juce::Drawable> createStepMinusIcon()
{
    return createDrawableFromSvg(minusSvg);
}

std::unique_ptr<juce::Drawable> createStepPlusIcon()
{
    return createDrawableFromSvg(plusSvg);
}

// A channel of 255 becomes 182 and one of 100 becomes 71; alpha is kept, so transparency does not
// change on a press.
juce::Colour stepPressedColour(juce::Colour c)
{
    const auto scale = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * 0.71428573f); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
}

void setStepIcon(juce::DrawableButton& button, bool plus, juce::Colour c)
{
    auto off = plus ? createStepPlusIcon() : createStepMinusIcon();
    // The pressed state gets a drawable of its own. If the SVG gives none, both stay null.
    auto on = off != nullptr ? off->createCopy() : nullptr;
    SetDrawableButtonImages(button, off, on, c, c, stepPressedColour(c));
}
