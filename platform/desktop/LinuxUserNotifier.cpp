#include "platform/desktop/LinuxUserNotifier.h"

#include "common/ThreadChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

// JUCE's own box, drawn with its icon in the column the layout leaves left
// of the text: JUCE (7.0.5) draws the icon 13 px over the box's top and left
// edges, which cut the top off the warning triangle.
class WholeIconLook final : public juce::LookAndFeel_V4
{
public:
    // As AlertWindow's layout has them: the column left of the text and
    // where the text's first line begins.
    static constexpr int iconColumn = 80;
    static constexpr int textTop = 30;
    static constexpr int iconInset = 10;

    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                      juce::TextLayout& textLayout) override
    {
        constexpr float cornerSize = 4.0f;
        g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
        g.drawRoundedRectangle(alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

        const auto bounds = alert.getLocalBounds().reduced(1);
        g.reduceClipRegion(bounds);
        g.setColour(alert.findColour(juce::AlertWindow::backgroundColourId));
        g.fillRoundedRectangle(bounds.toFloat(), cornerSize);

        int iconSpace = 0;
        if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
        {
            const auto side = static_cast<float>(iconColumn - 2 * iconInset);
            const juce::Rectangle<float> area(static_cast<float>(bounds.getX() + iconInset),
                                              static_cast<float>(textTop), side, side);
            juce::Path icon;
            char character = '!';
            juce::Colour colour(0x66ff2a00);
            if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
            {
                icon.addTriangle(area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                                 area.getBottom());
                icon = icon.createPathWithRoundedCorners(5.0f);
            }
            else
            {
                colour = juce::Colour(0xff00b0b9).withAlpha(0.4f);
                character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
                icon.addEllipse(area);
            }
            // The sign is cut out of the shape, as in JUCE's own.
            juce::GlyphArrangement glyph;
            glyph.addFittedText({ area.getHeight() * 0.9f, juce::Font::bold }, juce::String::charToString(character),
                                area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                juce::Justification::centred, false);
            glyph.createPath(icon);
            icon.setUsingNonZeroWinding(false);
            g.setColour(colour);
            g.fillPath(icon);
            iconSpace = iconColumn;
        }

        g.setColour(alert.findColour(juce::AlertWindow::textColourId));
        const juce::Rectangle<int> text(bounds.getX() + iconSpace, textTop, bounds.getWidth(),
                                        bounds.getHeight() - getAlertWindowButtonHeight() - 20);
        textLayout.draw(g, text.toFloat());
    }
};

} // namespace

void LinuxUserNotifier::showBlockingWarning(const std::string& title, const std::string& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    WholeIconLook look;
    juce::AlertWindow box(juce::String::fromUTF8(title.c_str()), juce::String::fromUTF8(text.c_str()),
                          juce::MessageBoxIconType::WarningIcon);
    box.setLookAndFeel(&look);
    // JUCE's own message box (LookAndFeel_V4::createAlertWindow): its one
    // button, and its margins once laid out.
    box.addButton(TRANS("OK"), 0, juce::KeyPress(juce::KeyPress::escapeKey), juce::KeyPress(juce::KeyPress::returnKey));
    box.setBounds(box.getBounds().withSizeKeepingCentre(box.getWidth() + 50, box.getHeight() + 50));
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            button->setBounds(button->getBounds() + juce::Point<int>(25, 40));
    box.runModalLoop();
    box.setLookAndFeel(nullptr);
}
