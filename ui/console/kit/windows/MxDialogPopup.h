// The console pages' in-window dialog: a title, an optional second text and
// icon and one to three buttons in one of four fixed layouts, over a veil.
// Built once as a hidden child over the area it blocks, shown and hidden
// through its show signal; while shown it clears the owner's accessibility
// flag. A button runs its action, then hides the dialog. Escape and the
// window's close do nothing. Message thread.
//
// A component, not a `juce::DialogWindow`: JUCE 7's dialog window hides
// itself on Escape without the show signal, which would leave the owner's
// flag cleared.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

enum DialogLayout : int
{
    IconSmall = 0,             // 337 x 284: shaded face, icon, separators, title, sub text, 2 stacked buttons
    IconLarge = 1,             // 760 x 422: black face, icon, title, 2 buttons side by side
    TextOnly = 2,              // 337 x 180: shaded face, title, sub text, 1 button
    IconLargeThreeButtons = 3, // 760 x 422: black face, icon, title, 3 buttons side by side
};

class MxDialogComponent : public juce::Component
{
public:
    class MxDialogButton : public juce::Button
    {
    public:
        MxDialogButton();

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;   // the owner sets its text
        juce::Colour colour; // the face's top, ARGB; transparent until set

    private:
        void buttonStateChanged() override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MxDialogButton)
    };

    // Built by the popup. shown and textChanged are the popup's signals.
    MxDialogComponent(int layout, sigslot::signal<bool>& shown, sigslot::signal<>& textChanged);
    ~MxDialogComponent() override;

    // Ignored in the large two-button layout, which shows no sub text.
    void SetSubText(const juce::String& t);
    void SetButton1Function(std::function<void()> action);
    void ResetButton1Function();
    void ResetButton2Function();
    void ResetButton3Function();
    void ResetButtonFunctions();

    const juce::String& getSubText() const { return subText; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The layout's size, or empty for a layout out of range.
    static juce::Rectangle<int> sizeOf(int layout);

    const int layout;
    sigslot::signal<bool>& shown;
    sigslot::signal<>& textChanged;
    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> iconArea;
    juce::Rectangle<float> separator1Area, separator2Area;
    juce::String text; // the title
    juce::Rectangle<int> textArea, subTextArea;
    juce::Font textFont, subTextFont;
    int textMaxLines = 1, subTextMaxLines = 1;
    int numButtons;
    std::unique_ptr<MxDialogButton> button1, button2, button3;
    std::function<void()> button1Function, button2Function, button3Function;

private:
    void layoutIconSmall();
    void layoutIconLarge(bool threeButtons);
    void layoutTextOnly();
    void showButtons();

    juce::String subText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MxDialogComponent)
};

class MxDialogPopup final : public RequestedPopup
{
public:
    // layout: a DialogLayout, 0 to 3 (any other value places and draws
    // nothing). pageAccessible: false while shown, true once hidden.
    MxDialogPopup(int layout, Property_Base<bool>& pageAccessible);
    ~MxDialogPopup() override;

    int getLayout() const { return content->layout; }
    MxDialogComponent& getContent() { return *content; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // The show signal under the names the console pages use: true shows,
    // false hides.
    sigslot::signal<bool>& shown = show;
    sigslot::signal<bool>& showSignal = show;
    // Emitted by owners after they change texts, so the description follows.
    sigslot::signal<> textChanged;
    std::unique_ptr<MxDialogComponent> content;

private:
    void OnShown(bool s);
    void OnTextChanged();

    sigslot::scoped_connection shownConnection, textConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MxDialogPopup)
};
