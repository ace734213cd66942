// The dialog layer of a video-console window: laid over the window's whole
// content, hidden while no dialog is open, it shows one message box over a
// translucent scrim with up to two buttons and blocks the controls below by
// lying on top of them. No operating-system window, no modal loop. A newer
// dialog replaces the one on screen, whose callbacks are then dropped.
//
// Its owner adds it hidden (addChildComponent), gives it its full bounds and
// may hide it itself, which runs no callback. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class FillComponent;
class WrappedTextLabel;

class LumaraDialogues final : public juce::Component
{
public:
    static constexpr int boxWidth = 461;

    LumaraDialogues();
    ~LumaraDialogues() override;

    // Shows message with an OK button on the right and a cancel button on
    // the left; an empty label hides its button, and with both empty one
    // "OK" is shown that only closes the box. A click runs its function,
    // then hides the layer. Returns at once.
    void ShowOkCancel(
        const juce::String& message, const juce::String& okLabel, const juce::String& cancelLabel,
        std::function<void()> onOk = [] {}, std::function<void()> onCancel = [] {},
        juce::Colour okColour = juce::Colour(0xff1fef81), juce::Colour cancelColour = juce::Colour(0xffff0055),
        std::unique_ptr<juce::Drawable> icon = nullptr, juce::Point<int> iconSize = {});

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    // The message box's height; 0 until the first dialog.
    Property_Base<int> boxHeight { 0 };

    // For the owner's tests and layout checks.
    juce::Rectangle<int> getBoxBounds() const;
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::String getMessage() const;

private:
    void setUpButton(juce::TextButton& button, const juce::String& label, juce::Colour colour,
                     std::function<void()> callback);

    std::unique_ptr<FillComponent> box;
    std::unique_ptr<WrappedTextLabel> message;
    juce::TextButton okButton, cancelButton;
    std::unique_ptr<juce::Drawable> icon;
    juce::Point<int> iconSize;
    // Counts the dialogs shown: a callback that opens the next one keeps it.
    std::uint64_t shownCount = 0;
    sigslot::scoped_connection heightConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraDialogues)
};
