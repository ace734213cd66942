// The firmware update window: every connected device of the maker and every
// video console found, with its firmware state; updates them one at a time,
// on a row's request or all ready devices at once, and follows the factory
// reset jobs that run through the same services. A unit whose updater cannot
// have its image is offered no update, and says why; an update that fails
// for good says why in its row and in one notice line. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/firmware/FirmwareUpdateRows.h"
#include "ui/common/firmware/FirmwareWindowLookAndFeel.h"
#include "ui/common/firmware/FirmwareWirelessWarning.h"
#include "update/firmware/UpdateFailure.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class Airlet2FactoryResetter;
class FirmwareDataOTA;
class FirmwareUpdater;
class HidDevices;
class Session;

class FirmwareUpdateComponent : public juce::Component, public juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    using Item = FirmwareUpdateItem;
    using ItemWithBuildN = FirmwareUpdateItemWithBuildN;
    using LookAndFeel = FirmwareWindowLookAndFeel;
    using WirelessWarning = FirmwareWirelessWarning;
    using ItemWithBattery = FirmwareUpdateItemWithBattery;
    using ItemWireless = FirmwareUpdateItemWireless;

    // notice takes the line of an update that failed for good; empty:
    // standard error.
    FirmwareUpdateComponent(Session& session, HidDevices& hidDevices, FirmwareUpdater& updater,
                            Airlet2FactoryResetter& resetter, FirmwareDataOTA& firmwareData, Property_Base<bool>& shown,
                            Property_Base<bool>& busy, std::function<void(const std::string&)> notice = {});
    ~FirmwareUpdateComponent() override;

    sigslot::signal_st<> closeRequested;

    // Starts the video-console updater for a console id; it reports started
    // inside the call; and what keeps that updater from the console's
    // package. Replaceable for tests.
    std::function<void(int consoleId)> startConsoleUpdate;
    std::function<UpdateFailure(int consoleId)> consolePackageProblem;

    void OnShownChanged(bool shown);
    void OnBusyChanged(bool busy);
    void OnRequestUpdate(UID uid);
    void OnProceed();
    void ScanDirect();
    void UpdateAll();
    void UpdateNext();
    void ContinueQueue();
    bool IsRowReadyForUpdate(const Item& row) const;

    void OnJobStarted(bool fromConsoleUpdater);
    void OnJobFinished(int state, bool fromConsoleUpdater);
    void OnJobProgress(double progress);
    void OnResetStarted();
    void OnResetFinished(int state);
    void OnUpdaterMessage(const juce::String& text);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    const std::list<std::unique_ptr<Item>>& getRows() const { return rows; }
    Item* findRow(UID uid) const;
    const std::list<UID>& getUpdateQueue() const { return updateQueue; }
    int getCurrentDevice() const { return currentDevice; }
    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Label& getSubtitleLabel() { return subtitleLabel; }
    juce::TextButton& getUpdateAllButton() { return updateAllButton; }
    juce::TextButton& getCloseButton() { return closeButton; }
    juce::Viewport& getViewport() { return viewport; }
    juce::Component& getListContainer() { return listContainer; }
    WirelessWarning& getWarning() { return *warning; }

private:
    Item* firstRowOfUnit(int unit) const;
    // The row's failure: its reason shown, and told in one line.
    void tellFailure(Item& row, UpdateFailure why);
    void refreshButtons();
    bool anyJobHasTarget() const;
    void addRow(std::unique_ptr<Item> row);
    // Keeps or makes the row of a receiver's transmitter into ordered.
    void AddTransmitterRow(UID uid, std::list<std::unique_ptr<Item>>& ordered);
    juce::ThreadPool& BatteryWorkers();

    Session& session;
    HidDevices& hidDevices;
    FirmwareUpdater& updater;
    Airlet2FactoryResetter& resetter;
    FirmwareDataOTA& firmwareData;
    Property_Base<bool>& busy;
    const std::function<void(const std::string&)> notice;

    juce::Label titleLabel;
    juce::Label subtitleLabel;
    std::list<std::unique_ptr<Item>> rows;
    juce::Viewport viewport;
    juce::Component listContainer;
    juce::TextButton updateAllButton { "Update All" };
    juce::TextButton closeButton { "Close" };
    std::unique_ptr<WirelessWarning> warning;
    std::unique_ptr<LookAndFeel> lookAndFeel;
    std::list<UID> updateQueue;
    int currentDevice = -1;
    std::uint64_t retryCount = 0;
    // The battery rows' queries, made with the first battery row; let go of
    // when the window hides with none under way, and after the rows in the
    // destructor.
    std::unique_ptr<juce::ThreadPool> batteryWorkers;
    std::vector<sigslot::scoped_connection> connections; // made by OnShownChanged
    std::vector<sigslot::scoped_connection> ownLinks;    // for the component's life
};

class FirmwareUpdateWindow : public juce::DocumentWindow
{
public:
    FirmwareUpdateWindow(Session& session, HidDevices& hidDevices, FirmwareUpdater& updater,
                         Airlet2FactoryResetter& resetter, FirmwareDataOTA& firmwareData,
                         std::function<void(const std::string&)> notice = {});
    ~FirmwareUpdateWindow() override;

    Property_Base<bool> shown { false };
    Property_Base<bool> busy { false };

    // Puts the window on the desktop above the main component, centred on
    // it, unless it is already showing; then to the front, shown true.
    void open(juce::Component* centreAround);

    FirmwareUpdateComponent& getContent() { return *content; }

    int getDesktopWindowStyleFlags() const override;
    void closeButtonPressed() override {}

private:
    std::unique_ptr<FirmwareUpdateComponent> content;
    sigslot::scoped_connection closeLink;
};
