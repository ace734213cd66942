// The console pages' in-window dialog: an icon, a title, a second line and
// up to three buttons in one of four dialog layouts, centred over a
// translucent backdrop. Built once as a hidden child, shown and hidden
// through its show signal; while shown it clears the shared interaction
// flag. Every button runs its function and then hides the dialog. Escape
// leaves it open. Message thread only.
//
// Drawn plainly: the face, the icon, the texts and flat buttons; the
// layouts' separators and exact text placement are not drawn.
#pragma once

#include "ui/common/RequestedPopup.h"

#include <functional>
#include <memory>

class MxDialogComponent final : public juce::Component
{
public:
    // A button: a label over a face of its own colour.
    class MxDialogButton final : public juce::Button
    {
    public:
        MxDialogButton();
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;
        juce::Colour colour { 0x00ffffff };
    };

    // layout: 0 small with icon (two buttons stacked), 1 large with icon (two
    // side by side), 2 text only (one button), 3 large with three buttons.
    MxDialogComponent(int layout, sigslot::signal<bool>& shown, sigslot::signal<>& textChanged);

    // The content size of a layout.
    static juce::Rectangle<int> sizeOf(int layout);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Ignored in layout 1.
    void SetSubText(const juce::String& t);
    const juce::String& getSubText() const { return subText; }
    void SetButton1Function(std::function<void()> action) { button1Function = std::move(action); }

    const int layout;
    sigslot::signal<>& textChanged;
    std::unique_ptr<juce::Drawable> icon;
    juce::String text;
    int numButtons;
    std::unique_ptr<MxDialogButton> button1, button2, button3;
    std::function<void()> button1Function = [] {};
    std::function<void()> button2Function = [] {};
    std::function<void()> button3Function = [] {};

private:
    juce::String subText;
    juce::Rectangle<int> iconArea, textArea, subTextArea;
};

class MxDialogPopup final : public RequestedPopup
{
public:
    // layout: the dialog layout, 0 to 3.
    MxDialogPopup(int layout, Property_Base<bool>& interactionEnabled);
    ~MxDialogPopup() override;

    int getLayout() const { return layout; }

    // The reference names the console pages use for the show signal.
    sigslot::signal<bool>& shown = show;
    sigslot::signal<bool>& showSignal = show;
    // Raised by the owner after it changes a text: the accessible
    // description follows.
    sigslot::signal<> textChanged;

    std::unique_ptr<MxDialogComponent> content;

private:
    int layout;
    sigslot::scoped_connection textConnection;
};
