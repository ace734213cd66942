// The look of a video output row's source box and of the menu it opens: a
// black box in a dark grey rounded outline with a chevron, a black menu in a
// 2-px dark grey frame, the choice under the mouse on a dark grey band and
// the current choice in green; every text in the application font at 15
// points. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PopupLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    PopupLookAndFeel();
    ~PopupLookAndFeel() override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;

private:
    std::unique_ptr<juce::Drawable> subMenuArrow;
};
