// The program's look and feel: JUCE's V4 drawing with the program's colour
// scheme and typeface, flat dark shapes with rounded corners, and variants
// chosen by a component's ID or by two of its properties (StyleKeys.h, plus
// "LumaraStyle", "MixaraStyle" and "ColourFilter").
//
// Keeps no state between calls but the font faces it has read. Message
// thread, like all drawing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>

class OrvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // V4's dark scheme with the program's colour scheme over it.
    OrvaneLookAndFeel();

    // One face for each font file's face, whatever names lead to it: JUCE
    // caches faces by the family and style asked for, so the placeholder
    // family of a drawing's text or a style the family lacks would each
    // read the file into a face of its own (a megabyte for each of the
    // program's typefaces). The family and style are resolved as JUCE
    // resolves them.
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // Darkened while down, alpha 0x80 while disabled; corner size 4 unless the
    // "cornerSizeKey" property gives another (negative reads as 0).
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    // "iosStyle" draws a switch; any other ID V4's tick box and text.
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Results and keys: one button 0 (Escape, Return); two buttons 0
    // (Escape) and 1 (Return); three buttons 1 and 2 (their first letters)
    // and 0 (Escape).
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    // 112 for every button; also colours the buttons whose text is exactly
    // the translation of "DELETE", "LANGUAGE_RESTART_NOW" or "Continue".
    juce::Array<int> getWidthsForTextButtons(juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    // The menu opens over the box, not below it.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox&, juce::Label&) override;

    void drawLabel(juce::Graphics&, juce::Label&) override;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    // A circle of diameter getSliderThumbRadius on the slider position:
    // along x, or along y for the vertical styles.
    void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
    int getSliderThumbRadius(juce::Slider&) override;

    // One flat colour; no title text, no icon.
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;

    // The shadow goes into cachedImage once; "ColourFilter" then draws
    // nothing at all.
    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                  juce::Image& cachedImage) override;

private:
    juce::CriticalSection facesLock;
    std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr> faces;
};
