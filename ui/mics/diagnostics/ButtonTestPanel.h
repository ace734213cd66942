// The step that tests the unit's buttons one at a time, in its model's
// order: the unit's picture with a red arrow at the button, and one
// self-check run per button waiting for its press. "Skip" stops a run and
// records nothing; "Not Working?" offers "I'm pressing, but nothing is
// happening", which records the button as not detected and stops the run.
// A run that fails ends the test (Report). Hidden during a run, the panel
// stops it and records nothing. Message thread only.
#pragma once

#include "devices/wireless/Airlet2Checker.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

class WirelessDiagnosticsComponent::ButtonTestPanel final : public juce::Component
{
public:
    enum ButtonType : std::int32_t
    {
        PowerButton = 0,
        MuteButton = 1,
        PairButton = 2,
        LeftNavigation = 3,
        RightNavigation = 4,
        Record = 5,
    };
    // "Power Button", ..., "Record"; empty above Record.
    static juce::String buttonText(ButtonType button);

    static constexpr const char* titleText = "Button Test";

    Property_Base<bool> shown { false };
    Property_Base<bool> notWorking { false };
    Property_Base<ButtonType> currentButton { PowerButton };

    ButtonTestPanel(HidDevices& hid, Airlet2Checker& checker, Property_Base<std::recursive_mutex, ModeType>& mode,
                    Property_Base<int>& deviceId, std::map<int, Info>& results);
    ~ButtonTestPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // For tests.
    juce::TextButton& notWorkingButton() { return notWorkingAsk; }
    juce::TextButton& skipButton() { return skip; }
    juce::TextButton& pressingButton() { return pressing; }
    const std::vector<ButtonType>& pending() const { return pendingButtons; }
    bool hasPicture() const { return picture != nullptr; }
    bool isRunning() const { return running; }

    // Where the arrow for the current button is drawn, centred on this point,
    // within 23 x 16; nothing when no arrow shows.
    struct Arrow
    {
        enum Kind
        {
            down,
            up,
            side,
        } kind;
        juce::Point<int> centre;
    };
    std::optional<Arrow> arrow() const;
    static juce::Rectangle<int> pictureBox() { return { 39, 43, 97, 97 }; }

private:
    void OnShownChanged(bool isShown);
    void OnDeviceIdChanged();
    void OnNotWorkingChanged(bool value);
    void OnButtonChanged(ButtonType button);
    void OnCheckerStarted();
    void OnCheckerFinished(Airlet2Checker::State state);
    void RecordNotDetected();
    void StopRun();

    HidDevices& hid;
    Airlet2Checker& checker;
    Property_Base<std::recursive_mutex, ModeType>& mode;
    Property_Base<int>& deviceId;
    std::map<int, Info>& results;
    std::unique_ptr<juce::Drawable> picture;
    std::unique_ptr<juce::Drawable> arrowDown;
    std::unique_ptr<juce::Drawable> arrowSide; // arrowDown's drawing, drawn a quarter turn round
    std::unique_ptr<juce::Drawable> arrowUp;
    juce::TextButton notWorkingAsk { "Not Working?" };
    juce::TextButton skip { "Skip" };
    juce::TextButton pressing { "I'm pressing, but nothing is happening" };
    bool isReceiver = false;
    int productId = -1;                     // of the unit under test; -1 without its information
    std::vector<ButtonType> pendingButtons; // taken from the back
    bool running = false;                   // a run this panel started has not ended yet
    sigslot::scoped_connection deviceIdLink, notWorkingLink, buttonLink, startedLink, finishedLink;
    sigslot::scoped_connection shownLink;
};
