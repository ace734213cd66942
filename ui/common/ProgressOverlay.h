// The program's modal "busy" layer: a translucent veil over the main view
// with a small panel in its middle showing a title, an optional message, an
// optional progress bar and an optional button. The owner describes the panel
// with one ProgressLookAndFeel value and drives the overlay's properties; the
// panel follows them. Message thread only: a worker hops to the message
// thread before setting progress or lookAndFeel.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Everything the panel shows. Equality ignores the two callbacks, so setting
// a value that differs only in them changes nothing.
struct ProgressLookAndFeel
{
    juce::String title; // the title line is shown only when not empty
    juce::Font titleFont;
    juce::Colour titleColour { 0x00000000 };
    juce::String message; // the second line is shown only when not empty
    juce::Font messageFont;
    juce::Colour messageColour { 0x00000000 };
    juce::Colour barBackgroundColour { 0x00000000 };
    juce::Colour barColour { 0x00000000 };
    juce::Colour backgroundColour { 0x00000000 };
    float cornerSize = 0.0f; // 0 fills a plain rectangle
    bool showButton = false;
    juce::String buttonText;
    juce::Colour buttonTextColour { 0x00000000 };
    juce::Colour buttonColour { 0x00000000 };
    std::function<void()> onButtonClicked;
    // Called when a mouse button is released anywhere on the panel.
    std::function<void()> onClicked;

    bool operator==(const ProgressLookAndFeel& o) const;
    bool operator!=(const ProgressLookAndFeel& o) const { return !(*this == o); }
};

// The panel: follows the overlay's properties, never owns them.
class ProgressComponent : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 126;

    ProgressComponent(Property_Base<ProgressLookAndFeel>& lookAndFeel, Property_Base<bool>& barVisible,
                      Property_Base<double>& progress);
    ~ProgressComponent() override;

    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Label& getTitleLabel() const { return titleLabel; }
    const juce::Label& getMessageLabel() const { return messageLabel; }
    const juce::ProgressBar& getProgressBar() const { return progressBar; }
    juce::TextButton& getButton() { return button; }
    // What the bar displays; outside 0..1 it shows its indeterminate form.
    double getProgressValue() const { return progressValue; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnProgressLookAndFeelChanged(ProgressLookAndFeel value);
    void OnBarVisibleChanged(bool visible);
    void OnProgressChanged(double value);

    Property_Base<ProgressLookAndFeel>& lookAndFeel;
    Property_Base<bool>& barVisible;
    Property_Base<double>& progress;
    juce::Label titleLabel;
    juce::Label messageLabel;
    double progressValue = 0.0; // before progressBar, which holds a reference to it
    juce::ProgressBar progressBar { progressValue };
    juce::TextButton button;
    sigslot::scoped_connection connections[3];
};

// The full-size veil. Hidden until its owner shows it; while visible it takes
// every click meant for the components beneath it.
class ProgressOverlay : public juce::Component
{
public:
    static constexpr juce::uint32 veilColour = 0xCC000000;

    ProgressOverlay();
    ~ProgressOverlay() override;

    Property_Base<ProgressLookAndFeel> lookAndFeel;
    Property_Base<bool> barVisible { false };
    // 0..1; anything else shows the bar's indeterminate form.
    Property_Base<double> progress { -1.0 };
    // Where the panel sits, in the overlay's coordinates.
    Property_Base<juce::Rectangle<int>> panelBounds;
    // The names the main component's job handlers use for the two above.
    Property_Base<bool>& active = barVisible;
    Property_Base<juce::Rectangle<int>>& contentBounds = panelBounds;

    // The panel's default size centred in bounds (integer halves truncating).
    static juce::Rectangle<int> centredPanelBounds(juce::Rectangle<int> bounds);

    ProgressComponent& getPanel() { return *progressComponent; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    sigslot::scoped_connection boundsConnection;
    // Last: the panel goes before the properties it follows.
    std::unique_ptr<ProgressComponent> progressComponent;
};
