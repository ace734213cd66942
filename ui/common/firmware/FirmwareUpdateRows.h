// The firmware window's device rows: picture, title, a version or error line,
// "Update" and "Retry", a green tick for an up-to-date device and a progress
// bar with a status line, which shows while the row's update runs. A row
// derives what it shows from its properties alone; the window writes them
// and answers requestUpdate. Message thread.
//
// A row whose update cannot be had (no image for it) offers neither button
// and says why after its versions; a failed row says why after its error
// text. Both reasons come translated.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/FirmwareVersion.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A green disc with a white tick.
class Tick : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
};

class FirmwareUpdateItem : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    enum class BatteryState : int
    {
        None = 0,     // no battery check
        Checking = 1, // pending: no buttons, tick or bar
        Checked = 2,
    };

    FirmwareUpdateItem(UID uid, const juce::String& serialNumber, std::unique_ptr<juce::Drawable> picture,
                       BatteryState batteryState, bool updatable, int indent);
    ~FirmwareUpdateItem() override;

    Property_Base<juce::String> title;
    Property_Base<FirmwareVersion> currentVersion { FirmwareVersion::unknown() };
    Property_Base<FirmwareVersion> availableVersion { FirmwareVersion::unknown() };
    Property_Base<juce::String> statusText;
    Property_Base<bool> batteryLow { false };
    Property_Base<bool> updateFailed { false };
    Property_Base<bool> needsUpdate { false };
    Property_Base<bool> inProgress { false };
    Property_Base<bool> connected { false };
    Property_Base<bool> updatesThroughReceiver { false };
    Property_Base<float> progress { 0.0f };
    Property_Base<bool> busy { false };
    // Why no update can be offered; empty when one can.
    Property_Base<juce::String> unavailableReason;
    // Why the last update failed.
    Property_Base<juce::String> failureReason;

    // "Update" or "Retry" clicked, with uid.
    sigslot::signal_st<UID> requestUpdate;

    UID uid;
    const juce::String serialNumber; // compared when a device returns under a new id
    juce::String currentVersionText;
    juce::String availableVersionText;

    BatteryState getBatteryState() const { return batteryState; }
    void setBatteryState(BatteryState state);
    bool isUpdatable() const { return updatable; }
    int getIndent() const { return indent; }

    juce::TextButton& getUpdateButton() { return updateButton; }
    juce::TextButton& getRetryButton() { return retryButton; }
    Tick& getTick() { return tick; }
    juce::ProgressBar& getProgressBar() { return progressBar; }
    juce::Label& getStatusLabel() { return statusLabel; }
    double getProgressValue() const { return progressValue; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    void UpdateButtonVisibility();
    void UpdateVersionTexts();

    // The second line's texts left of the buttons: the error line's right
    // edge, and the reason's box after the versions.
    static constexpr int reasonGap = 10;
    int textRightEdge() const;

protected:
    // The plug icon of a row whose device is not connected.
    std::unique_ptr<juce::Drawable> plugIcon;
    std::vector<sigslot::scoped_connection> connections;

private:
    BatteryState batteryState;
    std::unique_ptr<juce::Drawable> picture;
    juce::TextButton updateButton { "Update" };
    juce::TextButton retryButton { "Retry" };
    Tick tick;
    double progressValue = 0.0;
    juce::ProgressBar progressBar { progressValue };
    juce::Label statusLabel;
    bool updatable;
    int indent;
};

// A video console's row: its version line shows the build texts.
class FirmwareUpdateItemWithBuildN : public FirmwareUpdateItem
{
public:
    FirmwareUpdateItemWithBuildN(UID uid, const juce::String& serialNumber, std::unique_ptr<juce::Drawable> picture);

    Property_Base<juce::String> currentBuild;
    Property_Base<juce::String> availableBuild;

    void UpdateBuildTexts();

private:
    std::vector<sigslot::scoped_connection> buildConnections;
};

// The plug icon's SVG text (11 x 35).
const char* firmwarePlugIconSvg();

class Clock;
class ClockTimer;
class HidDevices;
class HidDeviceHandle;
namespace juce {
class ThreadPool;
}

// A wireless transmitter's or receiver's row: no update is offered until its
// battery has been read and found sufficient. The reading runs on a worker
// once the check delay has passed; its answer comes back to the row on the
// message thread, or to nobody when the row has gone meanwhile.
class FirmwareUpdateItemWithBattery : public FirmwareUpdateItem
{
public:
    static constexpr int pollMs = 500;
    static constexpr int checkDelayMs = 1500;
    // A unit that does not answer is asked again, at most this often in all.
    static constexpr int maxQueries = 3;

    FirmwareUpdateItemWithBattery(HidDevices& hidDevices, juce::ThreadPool& workers, UID uid,
                                  const juce::String& serialNumber, std::unique_ptr<juce::Drawable> picture);
    ~FirmwareUpdateItemWithBattery() override;

    void paint(juce::Graphics& g) override;

    bool isPolling() const;
    bool isHoldingDevice() const { return deviceHold != nullptr; }
    int queriesAsked() const { return queries; }

private:
    void OnConnectedChanged(bool value);
    void UpdatePolling();
    void timerCallback();
    void ask();
    void applyAnswer(std::uint64_t generation, bool answered, bool low);

    HidDevices& hidDevices;
    juce::ThreadPool& workers;
    Clock& clock;
    std::unique_ptr<HidDeviceHandle> deviceHold;
    std::int64_t checkStartMs = 0;
    std::unique_ptr<ClockTimer> timer;
    // Bumped by every restart of the check, so an answer to an older one is dropped.
    std::uint64_t generation = 0;
    bool queryRunning = false;
    int queries = 0;
    std::vector<sigslot::scoped_connection> batteryLinks;
};

// A transmitter paired with a receiver, listed indented under it.
class FirmwareUpdateItemWireless : public FirmwareUpdateItem
{
public:
    FirmwareUpdateItemWireless(UID uid, std::unique_ptr<juce::Drawable> picture, std::uint16_t transmitterProductId);

    const std::uint16_t transmitterProductId;

    void paint(juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Drawable> wirelessIcon;
};
