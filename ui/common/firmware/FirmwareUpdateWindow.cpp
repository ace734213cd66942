#include "ui/common/firmware/FirmwareUpdateWindow.h"

#include "ui/common/SecondaryWindow.h"

#include "devices/wireless/Airlet2FactoryResetter.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "lumara/link/LumaraDevices.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"
#include "update/manifest/LumaraFirmwareLimits.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

using UID = BaseSessionInfo::UID;

juce::Font pointFont(bool bold, float points)
{
    return getAppFont(bold ? 1 : 0, 1.0f).withPointHeight(points);
}

FirmwareVersion versionOf(const HidDeviceInfo& info)
{
    return { info.versionMajor, info.versionMinor, info.versionPatch };
}

// A reason as the rows show it; empty for none.
juce::String shownReason(UpdateFailure why)
{
    return why == UpdateFailure::none ? juce::String() : juce::translate(updateFailureText(why));
}

// The console model number of a model text; -1 when the text names none.
int consoleModelId(const juce::String& modelText)
{
    const int index = lumaraModelNames().indexOf(modelText);
    return index;
}

} // namespace

FirmwareUpdateComponent::FirmwareUpdateComponent(Session& session, HidDevices& hidDevices, FirmwareUpdater& updater,
                                                 Airlet2FactoryResetter& resetter, FirmwareDataOTA& firmwareData,
                                                 Property_Base<bool>& shown, Property_Base<bool>& busy,
                                                 std::function<void(const std::string&)> notice)
    : session(session),
      hidDevices(hidDevices),
      updater(updater),
      resetter(resetter),
      firmwareData(firmwareData),
      busy(busy),
      notice(std::move(notice)),
      warning(std::make_unique<WirelessWarning>()),
      lookAndFeel(std::make_unique<LookAndFeel>())
{
    startConsoleUpdate = [this](int id) { this->session.GetLumaraUpdater().StartUpdate(id); };
    consolePackageProblem = [this](int id) { return this->session.GetLumaraUpdater().packageProblemFor(id); };
    setSize(545, 410);

    for (auto* label : { &titleLabel, &subtitleLabel })
    {
        label->setFont(pointFont(label == &titleLabel, 14.0f));
        label->setColour(juce::Label::textColourId, juce::Colours::black);
        label->setJustificationType(juce::Justification::centred);
        addAndMakeVisible(*label);
    }

    addAndMakeVisible(viewport);
    listContainer.setVisible(true);
    viewport.setViewedComponent(&listContainer, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    viewport.setScrollBarThickness(5);
    viewport.getVerticalScrollBar().setLookAndFeel(lookAndFeel.get());

    updateAllButton.setColour(juce::TextButton::buttonColourId, juce::Colour(firmware_colours::blue));
    closeButton.setColour(juce::TextButton::buttonColourId, juce::Colour(firmware_colours::darkGrey));
    for (auto* button : { &updateAllButton, &closeButton })
    {
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        button->addListener(this);
        addAndMakeVisible(*button);
    }

    warning->setLookAndFeel(lookAndFeel.get());
    addChildComponent(*warning);

    ownLinks.emplace_back(shown.changed.connect([this](bool value) { OnShownChanged(value); }));
    ownLinks.emplace_back(busy.changed.connect([this](bool value) { OnBusyChanged(value); }));
    ownLinks.emplace_back(warning->proceedRequested.connect([this] { OnProceed(); }));
    OnBusyChanged(busy.get());
    ownLinks.emplace_back(updater.message.changed.connect([this](const juce::String& t) { OnUpdaterMessage(t); }));

    setLookAndFeel(lookAndFeel.get());
    resized();
}

FirmwareUpdateComponent::~FirmwareUpdateComponent()
{
    connections.clear();
    // Gone mid-run, the window must not leave the session refusing new devices.
    if (busy.get())
        session.firmwareBusy.set(false);
    ownLinks.clear();
    rows.clear();
    batteryWorkers.reset();
    viewport.setViewedComponent(nullptr, false);
    viewport.getVerticalScrollBar().setLookAndFeel(nullptr);
    warning->setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

FirmwareUpdateComponent::Item* FirmwareUpdateComponent::findRow(UID uid) const
{
    for (const auto& row : rows)
        if (row->uid == uid)
            return row.get();
    return nullptr;
}

FirmwareUpdateComponent::Item* FirmwareUpdateComponent::firstRowOfUnit(int unit) const
{
    for (const auto& row : rows)
        if (row->uid.unit() == unit)
            return row.get();
    return nullptr;
}

void FirmwareUpdateComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    warning->setBounds(0, 0, w, h);
    auto area = getLocalBounds();
    area.removeFromTop(10);
    titleLabel.setBounds(area.removeFromTop(20));
    subtitleLabel.setBounds(area.removeFromTop(20));

    int y = 0;
    for (const auto& row : rows)
    {
        row->setBounds(0, y, 463, 55);
        y += 55;
    }
    listContainer.setSize(463, y);

    area.removeFromTop(12);
    const auto band = area.removeFromTop(250);
    viewport.setBounds((w - 468) / 2, band.getCentreY() - 125, 468, 250);

    const int buttonsY = h - 25 - 33;
    const int left = (w - 285) / 2;
    updateAllButton.setBounds(left, buttonsY, 138, 33);
    closeButton.setBounds(left + 138 + 9, buttonsY, 138, 33);
}

void FirmwareUpdateComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(firmware_colours::grey));
    const auto outer = viewport.getBounds().expanded(5);
    g.setColour(juce::Colour(firmware_colours::grey2));
    g.fillRoundedRectangle(outer.toFloat(), 4.0f);
    const auto inner = juce::Rectangle<int>(outer.getX() + 1, outer.getY() + 1, std::max(0, outer.getWidth() - 2),
                                            std::max(0, outer.getHeight() - 2));
    g.setColour(juce::Colour(firmware_colours::white));
    g.fillRoundedRectangle(inner.toFloat(), 4.0f);
}

void FirmwareUpdateComponent::OnShownChanged(bool shown)
{
    rows.clear();
    connections.clear();
    if (!shown)
    {
        // Idle, the pool's threads would still look for work every 500 ms;
        // a query still under way keeps them to the next hiding.
        if (batteryWorkers && batteryWorkers->getNumJobs() == 0)
            batteryWorkers.reset();
        return;
    }

    connections.emplace_back(hidDevices.deviceAdded.connect([this](int) { ScanDirect(); }));
    connections.emplace_back(hidDevices.deviceRemoved.connect([this](int) { ScanDirect(); }));
    connections.emplace_back(updater.started.connect([this](FirmwareUpdater::State) { OnJobStarted(false); }));
    connections.emplace_back(
        updater.finished.connect([this](FirmwareUpdater::State s) { OnJobFinished(int(s), false); }));
    connections.emplace_back(resetter.started.connect([this](Airlet2FactoryResetter::State) { OnResetStarted(); }));
    connections.emplace_back(
        resetter.finished.connect([this](Airlet2FactoryResetter::State s) { OnResetFinished(int(s)); }));
    connections.emplace_back(resetter.progress.changed.connect([this](double p) { OnJobProgress(p); }));
    connections.emplace_back(updater.progress.changed.connect([this](double p) { OnJobProgress(p); }));
    auto& consoles = session.GetLumaraDevices();
    for (auto* signal : { &consoles.deviceFound, &consoles.deviceLost, &consoles.deviceChanged })
        connections.emplace_back(signal->connect([this](int) { ScanDirect(); }));
    auto& consoleUpdater = session.GetLumaraUpdater();
    connections.emplace_back(consoleUpdater.started.connect([this](FirmwareUpdater::State) { OnJobStarted(true); }));
    connections.emplace_back(
        consoleUpdater.finished.connect([this](FirmwareUpdater::State s) { OnJobFinished(int(s), true); }));
    connections.emplace_back(consoleUpdater.progress.changed.connect([this](double p) { OnJobProgress(p); }));
    connections.emplace_back(session.pairedTransmitterAdded.connect([this](UID) { ScanDirect(); }));
    connections.emplace_back(session.pairedTransmitterRemoved.connect([this](UID) { ScanDirect(); }));

    ScanDirect();
}

juce::ThreadPool& FirmwareUpdateComponent::BatteryWorkers()
{
    if (!batteryWorkers)
        batteryWorkers = std::make_unique<juce::ThreadPool>(2);
    return *batteryWorkers;
}

void FirmwareUpdateComponent::OnBusyChanged(bool value)
{
    session.firmwareBusy.set(value);
    if (value)
        titleLabel.setText(juce::String(resetter.target.get() != -1 ? "Factory Reset" : "Update") + " in Progress",
                           juce::dontSendNotification);
    else
        titleLabel.setText("Available Firmware Updates", juce::dontSendNotification);
    subtitleLabel.setText(value ? "Please do not unplug any of your devices"
                                : "You may connect additional devices to check for updates.",
                          juce::dontSendNotification);
    for (const auto& row : rows)
        row->busy.set(value);
    refreshButtons();
}

bool FirmwareUpdateComponent::IsRowReadyForUpdate(const Item& row) const
{
    return row.needsUpdate.get() && !row.batteryLow.get() && (row.connected.get() || row.updatesThroughReceiver.get())
           && row.isUpdatable() && row.getBatteryState() != Item::BatteryState::Checking
           && row.unavailableReason.get().isEmpty();
}

void FirmwareUpdateComponent::refreshButtons()
{
    const bool idle = !busy.get();
    const bool anyReady = std::any_of(rows.begin(), rows.end(),
                                      [this](const auto& row) { return IsRowReadyForUpdate(*row); });
    updateAllButton.setEnabled(idle && anyReady);
    closeButton.setEnabled(idle);
}

void FirmwareUpdateComponent::buttonClicked(juce::Button* button)
{
    if (button == &updateAllButton)
    {
        const bool anyWireless = std::any_of(rows.begin(), rows.end(),
                                             [](const auto& row) { return isWirelessKind(row->uid.kind()); });
        if (!anyWireless)
        {
            UpdateAll();
            return;
        }
        warning->device.set(UID {});
        warning->shown.set(true);
    }
    else if (button == &closeButton)
    {
        closeRequested();
    }
}

void FirmwareUpdateComponent::OnRequestUpdate(UID uid)
{
    if (isWirelessKind(uid.kind()))
    {
        warning->device.set(uid);
        warning->shown.set(true);
        return;
    }
    updateQueue.clear();
    updateQueue.push_back(uid);
    UpdateNext();
}

void FirmwareUpdateComponent::OnProceed()
{
    warning->shown.set(false);
    const UID uid = warning->device.get();
    if (uid.isNone())
    {
        UpdateAll();
        return;
    }
    updateQueue.clear();
    updateQueue.push_back(uid);
    UpdateNext();
}

void FirmwareUpdateComponent::UpdateAll()
{
    updateQueue.clear();
    std::vector<UID> chargeCases;
    std::vector<UID> others;
    for (const auto& row : rows)
    {
        // Only a row that needs it or is behind what is offered: a device
        // newer than the manifest is not downgraded, and one whose version
        // is unknown is not flashed with nothing.
        const bool wanted = row->needsUpdate.get() || row->currentVersion.get() < row->availableVersion.get();
        if (!wanted || !row->isUpdatable() || !(row->connected.get() || row->updatesThroughReceiver.get())
            || row->getBatteryState() == Item::BatteryState::Checking || row->batteryLow.get()
            || row->unavailableReason.get().isNotEmpty())
            continue;
        (row->uid.kind() == BaseSessionInfo::ChargeCase ? chargeCases : others).push_back(row->uid);
    }
    updateQueue.insert(updateQueue.end(), chargeCases.begin(), chargeCases.end());
    updateQueue.insert(updateQueue.end(), others.begin(), others.end());
    UpdateNext();
}

void FirmwareUpdateComponent::UpdateNext()
{
    // A console that has left discovery is skipped, so one gone entry does
    // not strand the rest of the queue with the window busy.
    while (!updateQueue.empty())
    {
        const UID uid = updateQueue.front();
        updateQueue.pop_front();
        if (uid.kind() == BaseSessionInfo::Lumara)
        {
            if (!session.GetLumaraDevices().GetDevice(uid.unit()))
                continue;
            startConsoleUpdate(uid.unit());
            return;
        }
        // Nor is a device that has been unplugged: the updater would never
        // report on it.
        if (!hidDevices.GetDeviceInfo(uid.unit()))
            continue;
        updater.targetId.set(uid.unit());
        updater.flashMode.set(FirmwareUpdater::fromDownloader);
        return;
    }
    busy.setAlways(false);
}

void FirmwareUpdateComponent::OnJobStarted(bool fromConsoleUpdater)
{
    busy.setAlways(true);
    const int target = updater.targetId.get();
    if (target != currentDevice)
        retryCount = 0;
    currentDevice = target;
    if (fromConsoleUpdater)
        currentDevice = session.GetLumaraUpdater().targetId.get();
    for (const auto& row : rows)
    {
        row->progress.set(0.0f);
        row->inProgress.set(row->uid.unit() == currentDevice);
    }
}

void FirmwareUpdateComponent::OnJobProgress(double progress)
{
    if (auto* row = firstRowOfUnit(currentDevice))
        row->progress.set(static_cast<float>(progress));
}

void FirmwareUpdateComponent::OnUpdaterMessage(const juce::String& text)
{
    if (auto* row = firstRowOfUnit(currentDevice))
        row->statusText.set(text);
}

void FirmwareUpdateComponent::OnJobFinished(int state, bool fromConsoleUpdater)
{
    if (state == FirmwareUpdater::Failed && !fromConsoleUpdater && retryCount <= 2
        && hidDevices.GetDeviceInfo(currentDevice))
    {
        ++retryCount;
        // Aimed afresh: an updater that kept its target would not prepare
        // the device again, and the run would never report.
        updater.targetId.set(-1);
        updater.targetId.set(currentDevice);
        updater.FlashTarget();
        return;
    }
    // The report ends the job for the window: a target the updater kept
    // after it (a run that failed before it began) would freeze the list,
    // since scans wait for every job to let go of its target.
    if (!fromConsoleUpdater && updater.targetId.get() != -1)
        updater.targetId.set(-1);
    if (auto* row = firstRowOfUnit(currentDevice))
    {
        // An empty serial would match every device without one.
        if (!fromConsoleUpdater && row->serialNumber.isNotEmpty())
        {
            for (const int id : collectDeviceIds(hidDevices))
            {
                const auto info = hidDevices.GetDeviceInfo(id);
                if (!info || juce::String(info->serialNumber) != row->serialNumber)
                    continue;
                const int newId = HidDevices::MakeDeviceId(makerUsbVendorId, info->productId, info->serialNumber);
                row->uid = UID(row->uid.kind(), newId);
                currentDevice = newId;
                break;
            }
        }
        row->inProgress.set(false);
        if (state == FirmwareUpdater::Failed)
            tellFailure(*row, fromConsoleUpdater ? session.GetLumaraUpdater().failureReason : updater.failureReason);
        else
            row->failureReason.set({});
        row->updateFailed.set(state == FirmwareUpdater::Failed);
    }
    ContinueQueue();
}

void FirmwareUpdateComponent::tellFailure(Item& row, UpdateFailure why)
{
    if (why == UpdateFailure::none)
        why = UpdateFailure::stopped;
    row.failureReason.set(shownReason(why));
    const auto line = updateFailureNotice(row.title.get().toStdString(), why);
    if (notice)
        notice(line);
    else
    {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}

// After a job's end: the list scanned again, then the next queued job.
void FirmwareUpdateComponent::ContinueQueue()
{
    currentDevice = -1;
    ScanDirect();
    if (updateQueue.empty())
    {
        busy.setAlways(false);
        return;
    }
    UpdateNext();
    busy.setAlways(!updateQueue.empty() || anyJobHasTarget());
}

void FirmwareUpdateComponent::OnResetStarted()
{
    if (auto* row = firstRowOfUnit(currentDevice))
    {
        row->inProgress.set(true);
        row->progress.set(0.0f);
    }
    busy.setAlways(true);
}

void FirmwareUpdateComponent::OnResetFinished(int state)
{
    if (auto* row = firstRowOfUnit(currentDevice))
    {
        row->inProgress.set(false);
        row->failureReason.set({});
        row->updateFailed.set(state == Airlet2FactoryResetter::failed);
    }
    ContinueQueue();
}

bool FirmwareUpdateComponent::anyJobHasTarget() const
{
    return updater.targetId.get() != -1 || resetter.target.get() != -1
           || session.GetLumaraUpdater().targetId.get() != -1;
}

void FirmwareUpdateComponent::addRow(std::unique_ptr<Item> row)
{
    row->requestUpdate.connect([this](UID uid) { OnRequestUpdate(uid); });
    row->batteryLow.changed.connect([this](bool) { refreshButtons(); });
    listContainer.addAndMakeVisible(*row);
    rows.push_back(std::move(row));
}

void FirmwareUpdateComponent::ScanDirect()
{
    if (anyJobHasTarget())
        return;

    // Vanished devices lose their rows, unless their update failed.
    rows.remove_if(
        [this](const auto& row) { return !row->updateFailed.get() && !hidDevices.GetDeviceInfo(row->uid.unit()); });

    auto& tables = session.GetFirmwareTables();
    for (const int id : collectDeviceIds(hidDevices))
    {
        const auto info = hidDevices.GetDeviceInfo(id);
        if (!info)
            continue;
        auto newest = firmwareData.GetLatestFirmwareVersion(info);
        if (newest.isZero())
            if (const auto required = tables.requiredFirmwareVersionFor(info->productId))
                newest = required->version;
        const UID uid(deviceKindForProductId(info->productId), id);
        Item* row = findRow(uid);
        if (row == nullptr)
        {
            const bool battery = (isWirelessTransmitter(info->productId) || isWirelessReceiver(info->productId))
                                 && info->productId != ProductIds::pipitTx && info->productId != ProductIds::pipitRx;
            auto picture = createDrawableFromSvg(getProductPictureSvg(info->productId));
            std::unique_ptr<Item> made;
            if (battery)
                made = std::make_unique<ItemWithBattery>(hidDevices, BatteryWorkers(), uid,
                                                         juce::String(info->serialNumber), std::move(picture));
            else
                made = std::make_unique<Item>(uid, juce::String(info->serialNumber), std::move(picture),
                                              Item::BatteryState::None, true, 0);
            row = made.get();
            addRow(std::move(made));
        }
        const bool required = isFirmwareUpdateRequired(id, hidDevices, tables);
        juce::String name(info->name);
        if (!required)
            if (const auto& recordName = session.GetDevice(uid).name.get(); recordName.isNotEmpty())
                name = recordName;
        row->title.set(name);
        row->needsUpdate.set(required);
        row->currentVersion.set(versionOf(*info));
        row->availableVersion.set(newest);
        row->unavailableReason.set(shownReason(updater.imageProblemFor(id)));
        row->busy.set(busy.get());
        if (isWirelessReceiver(info->productId))
            row->statusText.set({});
    }

    for (const auto& row : rows)
        if (row->uid.kind() != BaseSessionInfo::Lumara)
            row->connected.set(hidDevices.GetDeviceInfo(row->uid.unit()).has_value());

    // Transmitters whose slot is empty lose their rows.
    rows.remove_if([this](const auto& row) {
        if (row->uid.kind() != BaseSessionInfo::PairedTx1 && row->uid.kind() != BaseSessionInfo::PairedTx2)
            return false;
        auto* transmitter = session.GetPairedTransmitter(row->uid);
        return transmitter == nullptr || !transmitter->presenceReset.get();
    });

    // Each receiver directly followed by its first and second transmitter.
    std::list<std::unique_ptr<Item>> ordered;
    while (!rows.empty())
    {
        auto row = std::move(rows.front());
        rows.pop_front();
        if (row == nullptr)
            continue;
        const int unit = row->uid.unit();
        const bool paired = row->uid.kind() == BaseSessionInfo::PairedTx1
                            || row->uid.kind() == BaseSessionInfo::PairedTx2;
        ordered.push_back(std::move(row));
        if (paired)
            continue;
        if (const auto info = hidDevices.GetDeviceInfo(unit); info && isWirelessReceiver(info->productId))
        {
            AddTransmitterRow(UID(BaseSessionInfo::PairedTx1, unit), ordered);
            AddTransmitterRow(UID(BaseSessionInfo::PairedTx2, unit), ordered);
        }
    }
    rows = std::move(ordered);

    // Video consoles.
    auto& consoles = session.GetLumaraDevices();
    const auto listed = consoles.GetDeviceIndices();
    rows.remove_if([&listed](const auto& row) {
        return row->uid.kind() == BaseSessionInfo::Lumara
               && std::find(listed.begin(), listed.end(), row->uid.unit()) == listed.end();
    });
    auto& consoleUpdater = session.GetLumaraUpdater();
    for (const int index : listed)
    {
        const UID uid(BaseSessionInfo::Lumara, index);
        if (findRow(uid) != nullptr)
            continue;
        const auto record = consoles.GetDevice(index);
        if (!record)
            continue;
        const bool secondModel = record->model != 0;
        if (!tables.isLumaraFirmwareSupported(record->softwareVersion, secondModel ? 1 : 0))
            continue;
        auto made = std::make_unique<ItemWithBuildN>(uid, record->serialNumber,
                                                     createDrawableFromSvg(getVideoConsolePictureSvg(record->model)));
        auto* row = made.get();
        addRow(std::move(made));
        row->title.set(record->name);
        row->currentBuild.set(record->softwareVersion);
        juce::String newestText;
        const int modelId = consoleModelId(lumaraModelName(record->model));
        const auto& table = consoleUpdater.packageVersions[secondModel ? 1 : 0];
        if (const auto found = table.find(modelId); modelId >= 0 && found != table.end())
            newestText = found->second;
        row->availableBuild.set(newestText);
        bool needs = false;
        const auto mine = readLumaraVersion(record->softwareVersion);
        const auto offered = readLumaraVersion(newestText);
        if (mine && offered)
        {
            const auto a = std::tie(mine->major, mine->minor, mine->patch);
            const auto b = std::tie(offered->major, offered->minor, offered->patch);
            needs = a < b || (a == b && mine->build != 0 && offered->build > mine->build);
        }
        if (!needs)
            needs = tables.IsLumaraUpdateAvailable(record->softwareVersion, secondModel);
        row->needsUpdate.set(needs);
        row->unavailableReason.set(shownReason(consolePackageProblem(index)));
        row->connected.set(true);
        row->busy.set(busy.get());
    }

    refreshButtons();
    resized();
}

void FirmwareUpdateComponent::AddTransmitterRow(UID uid, std::list<std::unique_ptr<Item>>& ordered)
{
    auto* transmitter = session.GetPairedTransmitter(uid);
    if (transmitter == nullptr || !transmitter->presenceReset.get())
        return;
    const std::uint16_t productId = transmitter->productId.get();
    const FirmwareVersion current = transmitter->firmwareVersion.get();
    HidDeviceInfo probe;
    probe.vendorId = makerUsbVendorId;
    probe.productId = productId;
    const FirmwareVersion offered = firmwareData.GetLatestFirmwareVersion(probe);

    // An existing row (still waiting in rows, or already moved) is kept.
    for (auto* list : { &rows, &ordered })
        for (auto it = list->begin(); it != list->end(); ++it)
            if (*it != nullptr && (*it)->uid == uid)
            {
                (*it)->currentVersion.set(current);
                (*it)->availableVersion.set(offered);
                if (list == &rows)
                {
                    ordered.push_back(std::move(*it));
                    list->erase(it);
                }
                return;
            }

    auto made = std::make_unique<ItemWireless>(uid, createDrawableFromSvg(getProductPictureSvg(productId)), productId);
    auto* row = made.get();
    row->title.set(juce::String(session.GetFirmwareTables().recognisedProducts.GetUsbDeviceDisplayName(productId)));
    row->currentVersion.set(current);
    row->availableVersion.set(offered);
    row->needsUpdate.set(session.IsPairedTransmitterOutdated(uid));
    row->busy.set(busy.get());
    if (productId == ProductIds::pipitTx)
    {
        row->requestUpdate.connect([this](UID u) { OnRequestUpdate(u); });
        row->updatesThroughReceiver.set(true);
        // Its image goes through the receiver's updater.
        row->unavailableReason.set(shownReason(updater.imageProblemFor(uid.unit())));
    }
    row->batteryLow.changed.connect([this](bool) { refreshButtons(); });
    listContainer.addAndMakeVisible(*row);
    ordered.push_back(std::move(made));
}

FirmwareUpdateWindow::FirmwareUpdateWindow(Session& session, HidDevices& hidDevices, FirmwareUpdater& updater,
                                           Airlet2FactoryResetter& resetter, FirmwareDataOTA& firmwareData,
                                           std::function<void(const std::string&)> notice)
    : juce::DocumentWindow({}, juce::Colour(0x00000000), 0, false)
{
    content = std::make_unique<FirmwareUpdateComponent>(session, hidDevices, updater, resetter, firmwareData, shown,
                                                        busy, std::move(notice));
    // The bar's height first, so that fitting the window keeps the content's size.
    setUsingNativeTitleBar(false);
    setTitleBarHeight(21);
    setContentNonOwned(content.get(), true);
    closeLink = content->closeRequested.connect([this] {
        removeFromDesktop();
        shown.set(false);
    });
}

FirmwareUpdateWindow::~FirmwareUpdateWindow()
{
    closeLink.disconnect();
    clearContentComponent();
    content.reset();
}

int FirmwareUpdateWindow::getDesktopWindowStyleFlags() const
{
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

void FirmwareUpdateWindow::open(juce::Component* centreAround)
{
    openSecondaryWindow(*this, getDesktopWindowStyleFlags(), centreAround);
    shown.set(true);
}
