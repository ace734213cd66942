/*
 * Draws a link button whose colour and corners follow one entry of the shared link mode list. The
 * constructor sets the unlinked look and subscribes to the list; later changes arrive in
 * OnLinkModesChanged, which stores the look that paintButton reads.
 */
#include "ui/console/device/LinkButton.h"

#include "ui/common/UIColours.h"
#include "ui/console/device/SourcePictures.h"

LinkButton::LinkButton(int index, Property_Base<std::vector<ChannelLinkModes>>& modes)
    : juce::Button({}),
      icon(SourcePictures::linkSymbol()),
      linkIndex(index),
      fillColour(GetUIColour(127)),
      linkModes(modes)
{
    setOpaque(false);
    setDescription(
        juce::translate("Link inputs " + juce::String(linkIndex + 1) + " and " + juce::String(linkIndex + 2)));
    modesConnection = linkModes.changed.connect(
        [this](const std::vector<ChannelLinkModes>& m) { OnLinkModesChanged(m); });
}

LinkButton::~LinkButton() = default;

void LinkButton::OnLinkModesChanged(const std::vector<ChannelLinkModes>& modes)
{
    // A list too short for this pair leaves the present look as it is.
    if (linkIndex < 0 || size_t(linkIndex) >= modes.size())
        return;
    // The enum names no values, so the cases are plain numbers. A mode other than 0 or 1 restores
    // the rounded corners but keeps the last colour.
    switch (static_cast<int>(modes[size_t(linkIndex)]))
    {
        case 0:
            fillColour = GetUIColour(127);
            cornerSize = 4.0f;
            break;
        case 1:
            fillColour = GetUIColour(128);
            cornerSize = 0.0f;
            break;
        default: cornerSize = 4.0f; break;
    }
    resized();
}

void LinkButton::paintButton(juce::Graphics& g, bool, bool down)
{
    juce::Colour c = fillColour;
    if (down)
    {
        // Darkens each colour channel to about five sevenths, rounding down: 200 becomes 142.
        // Alpha is passed on unscaled.
        auto scale = [](juce::uint8 v) { return juce::uint8(float(v) * 0.71428573f); };
        c = juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
    }
    g.setColour(c);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerSize);
    if (icon != nullptr)
        icon->drawWithin(g, getLocalBounds().toFloat(),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize, down ? 0.5f : 1.0f);
}
