/*
 * Layout works out the concentric discs and the icon's box; painting fills them from the largest
 * to the smallest, so each covers the middle of the one before. The property button adds a flag
 * whose changes drive the on state.
 */
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include "ui/common/UIColours.h"

DeviceConfigButton::DeviceConfigButton() : juce::Button({}), onColour(GetUIColour(1)), offColour(GetUIColour(0))
{
    setOpaque(false);
}

void DeviceConfigButton::resized()
{
    const float w = float(getWidth()), h = float(getHeight());
    const float cx = w / 2.0f, cy = h / 2.0f, d = juce::jmin(w, h);
    const auto disc = [&](float fraction) {
        return juce::Rectangle<float>(cx - fraction * d / 2.0f, cy - fraction * d / 2.0f, fraction * d, fraction * d);
    };
    // For a shorter side of 100 the diameters are 100, 81 and 77, leaving 9.5 of the outer disc
    // and 2 of the ring visible on each side.
    outerArea = disc(1.0f);
    ringArea = disc(0.81f);
    faceArea = disc(0.77f);
    iconArea = {};
    // An icon without a size yet is not placed (no division by zero).
    const float longest = juce::jmax(iconSize.x, iconSize.y);
    if (icon != nullptr && longest > 0.0f)
    {
        // The icon's longer side becomes half the diameter: 40 by 20 in a disc of 100 scales by
        // 1.25 to 50 by 25. An icon or size set later needs another resized().
        const float s = (d / 2.0f) / longest;
        iconArea = { cx - s * iconSize.x / 2.0f, cy - s * iconSize.y / 2.0f, s * iconSize.x, s * iconSize.y };
    }
}

void DeviceConfigButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto top = isOn ? onColour : offColour;
    const auto foot = isOn ? onColour.darker(0.4f) : offColour;
    g.setGradientFill(juce::ColourGradient(top, 0.0f, outerArea.getY(), foot, 0.0f, outerArea.getBottom(), false));
    g.fillEllipse(outerArea);

    g.setColour(GetUIColour(121));
    g.fillEllipse(ringArea);

    const auto face = down ? GetUIColour(112).darker(0.4f) : GetUIColour(112);
    g.setGradientFill(
        juce::ColourGradient(face, 0.0f, faceArea.getY(), face.brighter(0.4f), 0.0f, faceArea.getBottom(), false));
    g.fillEllipse(faceArea);

    if (icon != nullptr && iconArea.getWidth() > 0.0f && iconArea.getHeight() > 0.0f)
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred, 1.0f);
}

DeviceConfigPropertyButton::DeviceConfigPropertyButton()
{
    onClick = [this] {
        if (!selected.get())
            selected.set(true);
    };
    // isOn changes only through this slot, so setting the property from code and clicking have the
    // same effect.
    selectedConnection = selected.changed.connect([this](bool on) {
        isOn = on;
        repaint();
    });
}
