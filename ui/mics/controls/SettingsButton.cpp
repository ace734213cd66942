/*
 * Sets up a toggling button with its image above its text, and provides the text drawing that
 * other buttons, such as HpfControl, use as well. Font and line height come from one helper, so
 * measuring and drawing agree.
 */
#include "ui/mics/controls/SettingsButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

SettingsButton::SettingsButton() : ColouredDrawableButton(insetRoundedRectangle)
{
    setButtonStyle(juce::DrawableButton::ImageAboveTextLabel);
    setClickingTogglesState(true);
    setColours(juce::Colour(0xff444548), juce::Colour(0xff65c979), juce::Colour(0x00000000), juce::Colour(0xff212121));
}

void SettingsButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    ColouredDrawableButton::paintButton(g, highlighted, down);
    // The text's top is fixed at 37 whatever the button's height; HpfControl counts from its
    // bottom edge instead.
    drawSettingsButtonText(g, *this, 37);
}

namespace {

juce::Font settingsTextFont()
{
    return getAppFont(0, 1.0f).withPointHeight(10.0f);
}

} // namespace

int settingsButtonTextHeight()
{
    // Cut to whole pixels just as in drawSettingsButtonText, so text placed at height minus this
    // value ends exactly at the bottom edge.
    return static_cast<int>(settingsTextFont().getHeight());
}

void drawSettingsButtonText(juce::Graphics& g, juce::Button& button, int textY)
{
    // isEnabled is false under a disabled parent as well.
    const auto alpha = static_cast<juce::uint8>(button.isEnabled() ? 0xff : 0x80);
    g.setColour(GetUIColour(64).withAlpha(alpha));
    const auto font = settingsTextFont();
    g.setFont(font);
    g.drawText(button.getButtonText(),
               juce::Rectangle<int>(0, textY, button.getWidth(), static_cast<int>(font.getHeight())),
               juce::Justification::centred, true);
}
