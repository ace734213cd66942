// The program's own settings page over the right-hand area, opened from the
// title bar: the firmware window, the factory reset, the monitor output,
// the local recordings folder, the version and the switch for optional
// firmware updates. Every control writes straight into the settings or
// raises one of the main component's requests. Message thread only.
#pragma once

#include "common/sigslot.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ApplicationSettings;
class OutputDeviceWatcher;

class AppSettings final : public juce::Component, private juce::Button::Listener, private juce::ComboBox::Listener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff212121; // console UI colour 32
    static constexpr int headerHeight = 90, titleX = 32, titleY = 24;
    static constexpr int titleWidth = 192, rowHeight = 41, rowGap = 7, squareButton = 28, lineHeight = 29;
    static constexpr const char* folderQuestion = "Please select the directory to use";
    // What the monitor output list says while the system offers no output.
    static constexpr const char* noOutputText = "No sound output device";

    // restart is held and raised nowhere; the two requests open the firmware
    // and factory-reset windows.
    AppSettings(ApplicationSettings& settings, OutputDeviceWatcher& watcher, sigslot::signal_st<>& restart,
                sigslot::signal<>& firmwareUpdateRequest, sigslot::signal<>& factoryResetRequest);
    ~AppSettings() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Lists the watcher's outputs and selects every one named current (the
    // last wins); the selection writes the setting a loop turn later.
    void RefreshOutputList(juce::String current);

    ApplicationSettings& settings;
    OutputDeviceWatcher& watcher;
    sigslot::signal_st<>& restart;
    sigslot::signal<>& firmwareUpdateRequest;
    sigslot::signal<>& factoryResetRequest;

    // --- children, in declaration order ---------------------------------------
    FillComponent panel;
    juce::Label firmwareTitle;
    std::unique_ptr<ColouredDrawableButton> firmwareButton;
    juce::Label resetTitle;
    std::unique_ptr<ColouredDrawableButton> resetButton;
    juce::Label outputTitle;
    juce::ComboBox outputList;
    juce::Label folderTitle;
    juce::Label folderText;
    juce::DrawableButton folderButton { "folder", juce::DrawableButton::ImageFitted };
    std::unique_ptr<ColouredDrawableButton> clearButton;
    juce::Label versionTitle;
    juce::Label versionText;
    std::unique_ptr<juce::ToggleButton> optionalUpdatesSwitch;
    juce::Label switchTitle;

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    // Asks for the recordings folder; the answer comes as a message of its own.
    void chooseFolder();
    void OnLocalContentsPathChanged(const juce::String& path);
    // An open output menu goes, and the list is drawn anew.
    void dismissOutputMenu();

    // The names behind the list's items, as the system gives them.
    std::vector<juce::String> outputNames;
    std::array<sigslot::scoped_connection, 4> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppSettings)
};
