// What the USB interface's and microphones' pages share: the target device
// the settings page sets, one row of caption and square control per setting
// built from the page's table, the controls following the target's record
// and the user's changes written back to it. Levels travel through the
// level/gain mapping; a level set from the device writes nothing back.
// Call-out sliders are copied on a 25 ms pump that runs only while a
// call-out is open. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/controls/FixedHeightPage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class OrvaneSession;
class DirectMonitorControl;
class HpfControl;
class InputLevelControl;
class SettingsButton;
struct SessionInfo;

class UsbSettingsPage : public FixedHeightPage, public juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int pageHeight = 112;
    static constexpr float captionHeight = 11.0f;
    static constexpr int pumpMs = 25;
    // Column geometry: controls 56 square, 22 apart, captions below.
    static constexpr int controlSize = 56, columnStep = 78, controlY = 19, captionY = 77, captionMinWidth = 51;

    enum class Control
    {
        switchButton, // SettingsButton
        inputLevel,   // InputLevelControl of the row's input
        highPass,     // HpfControl of the row's input
        directMonitor // DirectMonitorControl
    };

    // What a switch button sets on the record.
    enum class Setting
    {
        none,
        channelMode, // Merged, Split, Stereo
        pad,
        hfBoost,
        noiseGate,
        compressor,
        airglow,
        deepwell
    };

    // One row: the caption's translation key and the text after it, the
    // control, its input (0: the unit's only one) and the switch's drawing
    // value (0: the button's own), what a switch sets.
    struct RowSpec
    {
        const char* captionKey;
        const char* captionSuffix;
        Control control;
        int input;
        float drawingValue;
        Setting setting = Setting::none;
    };

    struct Row
    {
        juce::Component* control;
        juce::Label* caption;
    };

    ~UsbSettingsPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button* button) override;

    // Set by the settings page: the device shown, none while hidden.
    Property_Base<UID> targetDevice;
    Property_Base<UID>& target = targetDevice;

    const std::vector<Row>& getRows() const { return rows; }
    bool isPumpRunning() const { return pump.isRunning(); }
    // Input 0 or 1's level control; the monitor; a switch by what it sets.
    InputLevelControl* levelControl(int index) const { return levels[index]; }
    DirectMonitorControl* monitorControl() const { return monitor; }
    HpfControl* highPassControl(int index) const { return highPasses[index]; }
    SettingsButton* switchFor(Setting s) const;

protected:
    // kind: the device kind the page binds. describeSwitches: the switches
    // take their caption's text as their description and keep it; else
    // their description follows the value shown.
    UsbSettingsPage(OrvaneSession& session, std::uint32_t kind, std::span<const RowSpec> table, bool describeSwitches);

    // The user changed a processing setting.
    virtual void OnProcessingChanged() {}
    // Bound to a record (after the page's own bindings).
    virtual void OnBound(SessionInfo&) {}
    void keepBinding(sigslot::scoped_connection c) { deviceConnections.push_back(std::move(c)); }

    OrvaneSession& session;

private:
    struct Switch
    {
        Setting setting;
        SettingsButton* button;
    };

    SessionInfo* record();
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    void closeCallouts();
    void startPump();
    void pumpTick();

    void OnUserLevel(int index, unsigned char level);
    void OnUserMonitor(bool on);
    void OnUserMonitorLevel(unsigned char level);
    void showGain(int index);
    void showMonitor(bool on);
    void showMonitorLevel(unsigned char level);
    void showHighPass(int index, int value);
    void showChannelMode(int mode);
    void showSwitch(Setting s, bool on);
    void clickSwitch(Setting s);

    const std::uint32_t kind;
    const bool describeSwitches;
    std::vector<std::unique_ptr<juce::Label>> captions;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<Row> rows;
    std::vector<Switch> switches;
    InputLevelControl* levels[2] {};
    juce::Label* levelCaptions[2] {};
    HpfControl* highPasses[2] {};
    juce::Label* highPassCaptions[2] {};
    DirectMonitorControl* monitor = nullptr;
    bool twoInputs = false;
    // Set while controls take values from the record, so that nothing is
    // written back.
    bool fromDevice = false;
    ClockTimer pump;
    std::vector<sigslot::scoped_connection> ownConnections;
    std::vector<sigslot::scoped_connection> deviceConnections;
    std::vector<sigslot::scoped_connection> stereoLink;
};
