// What the USB interface's and microphones' pages share: the target device
// the settings page sets, one row of caption and control per setting built
// from the page's table, the level and direct-monitor handlers that write
// the target's record, and the bindings dropped when the target changes.
// Message thread only.
//
// Stand-in beyond this: the page reads nothing back from the record, its
// switches change nothing on the device, and it lays its rows out side by
// side at a fixed height.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/controls/StandInPage.h"

#include <memory>
#include <span>
#include <vector>

class OrvaneSession;
struct SessionInfo;

class UsbSettingsPage : public StandInPage, public juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int standInHeight = 200;
    static constexpr float captionHeight = 11.0f;

    enum class Control
    {
        switchButton, // SettingsButton
        inputLevel,   // InputLevelControl of the row's input
        highPass,     // HpfControl of the row's input
        directMonitor // DirectMonitorControl
    };

    // One row: the caption's translation key and the text after it, the
    // control, its input (0: the unit's only one) and the switch's drawing
    // value (0: the button's own).
    struct RowSpec
    {
        const char* captionKey;
        const char* captionSuffix;
        Control control;
        int input;
        float drawingValue;
    };

    struct Row
    {
        juce::Component* control;
        juce::Label* caption;
    };

    ~UsbSettingsPage() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Set by the settings page: the device shown, none while hidden.
    Property_Base<UID> targetDevice;

    const std::vector<Row>& getRows() const { return rows; }

protected:
    // describeSwitches: the switches take their caption's text as their
    // description too.
    UsbSettingsPage(OrvaneSession& session, std::span<const RowSpec> table, bool describeSwitches);

    // The user changed a switch.
    virtual void OnSwitchChanged() {}

    OrvaneSession& session;

private:
    // The record of the target, none while there is no target.
    SessionInfo* targetRecord();
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    // Input 0 and 1 write the first input's record, 2 the second's.
    void OnLevelChanged(int input, unsigned char level);
    void OnDirectMonitorSwitched(bool on);
    void OnDirectMonitorLevel(unsigned char level);

    std::vector<std::unique_ptr<juce::Label>> captions;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<Row> rows;
    // The target's record, while one is bound.
    SessionInfo* bound = nullptr;
    std::vector<sigslot::scoped_connection> connections;
};
