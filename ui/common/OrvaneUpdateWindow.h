// The veil over the main view while the program updates itself: a dimmed
// child window holding a panel with "Downloading...", a progress bar and
// Cancel. It shows itself when the updater starts and hides itself when the
// updater is done, whatever the outcome; the user cannot close it.
#pragma once

#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class KelmAppUpdater;

using UpdateShowSignal = sigslot::signal_base<sigslot::detail::null_mutex, bool>;

class OrvaneUpdateComponent : public juce::Component
{
public:
    static constexpr int panelWidth = 492;
    static constexpr int panelHeight = 169;
    static constexpr int barWidth = 403;
    static constexpr int barHeight = 24;
    static constexpr int buttonWidth = 280;
    static constexpr int buttonHeight = 49;
    static constexpr juce::uint32 barColour = 0xff0066ff;

    // The Cancel button: a label over a face that darkens while held.
    class UpdateButton : public juce::Button
    {
    public:
        UpdateButton();
        void resized() override;
        void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        juce::Label label;
    };

    // show: the signal of the overlay that will own this panel.
    OrvaneUpdateComponent(KelmAppUpdater& updater, UpdateShowSignal& show);
    ~OrvaneUpdateComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // Any thread; the value is stored on the message thread.
    void SetProgress(double value);
    double progressValue() const { return progress; }

    UpdateButton& cancelButton() { return button; }
    // While the overlay shows.
    juce::ProgressBar& progressBar() { return *bar; }

private:
    friend class OrvaneUpdateWindow;

    void OnUpdateStarted();
    void OnUpdateFinished();
    void ShowBar(bool shown);
    juce::Rectangle<int> barBounds() const;

    UpdateShowSignal& show;
    UpdateButton button;
    juce::Label title;
    double progress = 0.0; // read by the bar's timer, written on the message thread only
    // Only while the overlay shows: JUCE's bar ticks every 30 ms whenever it
    // is visible, in a hidden window too, and until its first tick shows the
    // value it drew last; made anew, it starts from 0.
    std::optional<juce::ProgressBar> bar;
    KelmAppUpdater& updater;
    // Shared with the slots, which may still run on the updater's thread
    // while this panel is being destroyed; cancelled in the destructor.
    std::shared_ptr<MessageThreadPoster> poster;
    sigslot::scoped_connection progressConnection, startedConnection, doneConnection;
};

class OrvaneUpdateWindow : public juce::DialogWindow
{
public:
    explicit OrvaneUpdateWindow(KelmAppUpdater& updater);
    ~OrvaneUpdateWindow() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    // Nothing: the overlay goes only when the updater is done.
    void closeButtonPressed() override;

    // Message thread: resets the bar to 0, then shows or hides the overlay.
    void OnShowChanged(bool shown);

    UpdateShowSignal showSignal;
    OrvaneUpdateComponent& component() { return *panel; }

private:
    std::unique_ptr<OrvaneUpdateComponent> panel;
    sigslot::scoped_connection showConnection;
};
