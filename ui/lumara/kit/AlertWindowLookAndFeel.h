// The look of the alert windows of the video console's settings pages: a
// dark box with the page's icon centred near the top, white text, and
// buttons whose colour and width follow their text (the safe "Cancel" a grey
// outline, the action filled). A page keeps one for as long as it lives and
// gives it to the component it names as the alert's associated component;
// everything else is drawn as OrvaneLookAndFeel draws it.
//
// Owns the icon; the alert windows take it as a child, so a page shows one
// alert at a time. Message thread only.
#pragma once

#include "ui/common/OrvaneLookAndFeel.h"

#include <memory>
#include <utility>

class AlertWindowLookAndFeel : public OrvaneLookAndFeel
{
public:
    // The icon's 0xffffdf37 becomes 0xffff0055; null is no icon.
    AlertWindowLookAndFeel(std::unique_ptr<juce::Drawable> icon, std::pair<int, int> iconSize);
    ~AlertWindowLookAndFeel() override;

    // Where the icon goes in a window of w x h: centred, in a 60-px band 15 px
    // below the top. The text comes below the band.
    static juce::Rectangle<int> iconBoundsIn(int w, int h, int iconWidth, int iconHeight);
    // How far the text is drawn below JUCE's text area in a window of height
    // h: 15 px, and with an icon as far again as keeps the text's first
    // printed line (firstLineTop, in the area) below the icon's band.
    static int textOffsetIn(int h, int textAreaTop, float firstLineTop, bool withIcon);

    // One button: result 1, Escape and Return. Two: 0 with Escape (the safe
    // one, on the left), then 1 with Return. Any other count: none.
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    // Styles each button by its exact text; a text not in the table is
    // styled and sized as "Cancel" is, in the filled variant.
    juce::Array<int> getWidthsForTextButtons(juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowMessageFont() override;

    const juce::Drawable* getIcon() const { return icon.get(); }

private:
    std::unique_ptr<juce::Drawable> icon;
    const int iconWidth, iconHeight;
};
