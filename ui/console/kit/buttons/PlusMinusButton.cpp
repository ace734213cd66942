/*
 * The kind is used only at construction, to choose an embedded SVG; layout then sets the icon's
 * box and painting draws it over the face.
 */
#include "ui/console/kit/buttons/PlusMinusButton.h"

#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <string_view>

namespace {

constexpr std::string_view plusSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19" )"
                                     R"(viewBox="0 0 19 19"><path d="M8 0H11V8H19V11H11V19H8V11H0V8H8Z" )"
                                     R"(fill="#000000"/></svg>)";
constexpr std::string_view minusSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="3" )"
                                      R"(viewBox="0 0 14 3"><rect width="14" height="3" fill="#FFFFFF"/></svg>)";

} // namespace

PlusMinusButton::PlusMinusButton(int kind) : juce::Button({}), colour(GetUIColour(2))
{
    setOpaque(false);
    if (kind == 0)
    {
        icon = createDrawableFromSvg(plusSvg);
        // Recolours only the parts whose colour equals the first argument, so the SVG's fill and
        // that palette entry must agree.
        if (icon != nullptr)
            icon->replaceColour(GetUIColour(0), GetUIColour(1));
    }
    else if (kind == 1)
        icon = createDrawableFromSvg(minusSvg);
}

void PlusMinusButton::resized()
{
    const float w = float(getWidth()), h = float(getHeight());
    // At 40 by 60 with a proportion of 0.5 the margin is 10 and the box 20 by 40. With 0 the box
    // is the whole button. Proportions above 1 could make a side negative, hence the clamp to 0.
    const float m = juce::jmin(w, h) * 0.5f * iconProportion;
    iconArea = { m, m, juce::jmax(w - 2.0f * m, 0.0f), juce::jmax(h - 2.0f * m, 0.0f) };
}

void PlusMinusButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(down ? colour.darker(0.4f) : colour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerSize);
    if (icon != nullptr)
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred, down ? 0.4f : 1.0f);
}
