/*
 * Picks the updater that fits the target device from a table, owns it, and republishes its signals
 * as its own. A change of targetId discards the old updater, builds the new one and sets its
 * target, which brings in the downloader. When the download ends or none is needed, prepareOrFail
 * asks the updater for its image; imageReady then starts the run, and its absence is reported as a
 * failure. The flags runOn, preparing and endTold keep FlashTarget from starting a second run
 * meanwhile. Ends are posted, so the updater is not destroyed inside its own signals.
 */
#include "update/updaters/GenericFirmwareUpdater.h"

#include "common/SleepingTimeSliceThread.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "update/updaters/DefaultFirmwareUpdater.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/updaters/Mixara2FirmwareUpdater.h"
#include "update/updaters/OtaFirmwareUpdater.h"
#include "update/updaters/PipitFirmwareUpdater.h"
#include "update/updaters/WirelessFirmwareUpdater.h"

#include <algorithm>
#include <vector>

namespace {

using Factory = std::unique_ptr<FirmwareUpdater> (*)(HidDevices&, juce::TimeSliceThread&, FirmwareDataOTA&,
                                                     const ConsoleStorageServices*);
// The image lookup of the updater the factory makes.
using ImageCheck = UpdateFailure (*)(const HidDeviceInfo&, FirmwareDataOTA&);

// Fixes the model at compile time, so that the check fits the plain function pointer of a table
// row, which has no place for a model argument.
template <WirelessModelId model>
UpdateFailure modelArchive(const HidDeviceInfo& device, FirmwareDataOTA& data)
{
    return WirelessArchiveModelUpdater::imageProblem(wirelessModel(model), device, data);
}

template <typename Updater>
std::unique_ptr<FirmwareUpdater> make(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& data,
                                      const ConsoleStorageServices*)
{
    return std::make_unique<Updater>(devices, thread, data);
}

template <bool shrikeVariant>
std::unique_ptr<FirmwareUpdater> makeSedge(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& data,
                                           const ConsoleStorageServices*)
{
    return std::make_unique<SedgeFirmwareUpdater>(devices, thread, data, shrikeVariant);
}

std::unique_ptr<FirmwareUpdater> makeConsole(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& data,
                                             const ConsoleStorageServices* storage)
{
    return std::make_unique<Mixara2FirmwareUpdater>(devices, thread, data,
                                                    storage != nullptr ? *storage : ConsoleStorageServices {});
}

// A row is matched on vendor and product together, since product ids repeat between vendors: 61 is
// in the first row for one vendor and in the last for the other. The factory and the image check
// must agree on where the image comes from.
struct DispatchRow
{
    std::uint16_t vendorId;
    std::vector<std::uint16_t> productIds;
    Factory make;
    ImageCheck imageProblem;
};

// Which updater serves which device, and where it takes its image: the one
// place that says so.
const std::vector<DispatchRow>& dispatchTable()
{
    using W = WirelessModelId;
    static const std::vector<DispatchRow> rows = {
        { makerUsbVendorId,
          { 8,  9,  10, 11, 21, 22, 26, 27, 28, 29, 34, 51, 52,  53,  54,  58,
            59, 60, 61, 62, 63, 74, 75, 76, 77, 84, 90, 91, 101, 103, 122, 123 },
          &make<DefaultFirmwareUpdater>,
          &DeviceFirmwareUpdater::downloaderImageProblem },
        { makerUsbVendorId,
          { 48, 55, 56, 79, 80, 85, 114, 115, 120, 121 },
          &makeConsole,
          &Mixara2FirmwareUpdater::imageProblem },
        { makerUsbVendorId,
          { 30, 31, 41, 42, 45, 46 },
          &make<Airlet2FirmwareUpdater>,
          &Airlet2FirmwareUpdater::imageProblem },
        { makerUsbVendorId, { 68, 70 }, &make<MinnowFirmwareUpdater>, &modelArchive<W::minnow> },
        { makerUsbVendorId, { 86, 88 }, &make<VesperFirmwareUpdater>, &modelArchive<W::vesper> },
        { makerUsbVendorId, { 95, 97 }, &make<Airlet3FirmwareUpdater>, &modelArchive<W::airlet3> },
        { makerUsbVendorId, { 110, 112 }, &make<CorvidIIFirmwareUpdater>, &modelArchive<W::corvidII> },
        { makerUsbVendorId, { 99 }, &makeSedge<false>, &modelArchive<W::sedge> },
        { makerUsbVendorId, { 105, 106, 125, 129 }, &make<PipitFirmwareUpdater>, &PipitFirmwareUpdater::imageProblem },
        { makerUsbVendorId, { 35 }, &make<OtaFirmwareUpdater>, &DeviceFirmwareUpdater::downloaderImageProblem },
        { shrikeUsbVendorId, { 61 }, &makeSedge<true>, &modelArchive<W::shrike> },
    };
    return rows;
}

const DispatchRow* dispatchRowFor(std::uint16_t vendorId, std::uint16_t productId)
{
    for (const auto& row : dispatchTable())
        if (row.vendorId == vendorId
            && std::find(row.productIds.begin(), row.productIds.end(), productId) != row.productIds.end())
            return &row;
    return nullptr;
}

// Stores without raising either signal, so the value follows another's
// without running the slots that a change of target runs.
void storeSilently(Property_Base<int>& property, int value)
{
    // The earlier block states are kept so that a signal the caller had already blocked is still
    // blocked afterwards.
    const bool changingBlocked = property.changing.blocked();
    const bool changedBlocked = property.changed.blocked();
    property.changing.block();
    property.changed.block();
    property.set(value);
    if (!changingBlocked)
        property.changing.unblock();
    if (!changedBlocked)
        property.changed.unblock();
}

} // namespace

std::unique_ptr<FirmwareUpdater> makeFirmwareUpdaterFor(std::uint16_t vendorId, std::uint16_t productId,
                                                        HidDevices& devices, juce::TimeSliceThread& thread,
                                                        FirmwareDataOTA& firmwareData,
                                                        const ConsoleStorageServices* consoleStorage)
{
    const auto* row = dispatchRowFor(vendorId, productId);
    return row != nullptr ? row->make(devices, thread, firmwareData, consoleStorage) : nullptr;
}

GenericFirmwareUpdater::GenericFirmwareUpdater(FirmwareDataOTA& data, HidDevices& hid,
                                               GenericFirmwareUpdaterOptions options)
    : FirmwareUpdater(data),
      devices(hid),
      thread(std::make_unique<SleepingTimeSliceThread>("Firmware Updater")),
      consoleStorage(options.consoleStorage)
{
    if (options.startThread)
        thread->startThread();
    targetId.changed.connect(&GenericFirmwareUpdater::OnTargetChanged, this);
    paused.changed.connect(&GenericFirmwareUpdater::OnPausedChanged, this);
}

GenericFirmwareUpdater::~GenericFirmwareUpdater()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The order matters. Posted closures use this object, so they are dropped first; the thread is
    // stopped before the updater its slices run on is destroyed; and the thread object goes last,
    // because the updater holds a reference to it.
    poster.cancel();
    // Waits out a running slice; no slice starts after it. Stopped, not
    // emptied: the thread's own sleeping client is not ours to take off.
    thread->stop();
    if (current)
    {
        current->imageReady.disconnect_all();
        current.reset();
    }
    dropLinks();
    thread.reset();
}

void GenericFirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!current)
    {
        failureReason = devices.GetDeviceInfo(targetId.get()) ? UpdateFailure::noUpdater : UpdateFailure::notListed;
        finished(Failed);
        return;
    }
    // A second start would begin a run without the image, or one more,
    // and report the same attempt twice.
    if (runOn || preparing || endTold)
        return;
    startRun();
}

void GenericFirmwareUpdater::startRun()
{
    // Copied again here because the mode may have changed since the updater was built.
    current->flashMode.set(flashMode.get());
    // Set before the call, so that an imageReady raised from inside FlashTarget does not start the
    // run a second time.
    runOn = true;
    current->FlashTarget();
}

UpdateFailure GenericFirmwareUpdater::imageProblemFor(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record)
        return UpdateFailure::notListed;
    const auto* row = dispatchRowFor(record->vendorId, record->productId);
    return row != nullptr ? row->imageProblem(*record, firmwareData) : UpdateFailure::noUpdater;
}

void GenericFirmwareUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (current)
        current->PrepareFirmware(deviceId);
}

void GenericFirmwareUpdater::SetRetryFlag()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (current)
        current->SetRetryFlag();
}

void GenericFirmwareUpdater::dropLinks()
{
    for (auto& link : links)
        link.disconnect();
}

void GenericFirmwareUpdater::OnTargetChanged(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    dropLinks();
    if (current)
    {
        current->imageReady.disconnect_all();
        current.reset();
    }
    runOn = false;
    preparing = false;
    endTold = false;

    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record)
        return;
    current = makeFirmwareUpdaterFor(record->vendorId, record->productId, devices, *thread, firmwareData,
                                     consoleStorage);
    if (!current)
        return;
    // Numbers the updaters built, so that a posted failure can tell whether its own updater is
    // still the current one.
    ++builds;

    FirmwareUpdater& updater = *current;
    // imageRaised tells the code that called into the updater, once the call returns, whether an
    // image came out of it.
    updater.imageReady.connect([this] {
        imageRaised = true;
        if (!runOn)
            startRun();
    });
    links[0] = firmwareData.DownloadStarted.connect([this] { OnDownloadStart(); });
    links[1] = firmwareData.DownloadFinished.connect([this] { OnDownloadFinished(); });
    links[2] = firmwareData.NoDownloadNeeded.connect([this, deviceId] { prepareOrFail(deviceId); });
    links[3] = updater.stateChanged.connect([this](State s) { stateChanged(s); });
    links[4] = updater.progress.changed.connect([this](double value) { progress.set(value); });
    links[5] = updater.message.changed.connect([this](const juce::String& text) { message.set(text); });
    // A plain set would enter OnTargetChanged and destroy the updater while its own signal is
    // still being raised.
    links[6] = updater.targetId.changed.connect([this](int id) { storeSilently(targetId, id); });
    links[7] = updater.started.connect([this](State s) { started(s); });
    links[8] = updater.finished.connect([this, &updater](State s) {
        // Copied now, because the updater may be gone by the time the posted closure runs.
        const auto why = updater.failureReason;
        poster.post([this, s, why] {
            runOn = false;
            targetId.set(-1);
            flashMode.set(fromDownloader);
            failureReason = s == Failed ? why : UpdateFailure::none;
            finished(s);
        });
    });

    progress.set(updater.progress.get());
    message.set(updater.message.get());
    // The mode must be in place before the target, since captureTarget reads it when it asks the
    // downloader to prepare.
    updater.flashMode.set(flashMode.get());
    // A download begun here ends in prepareOrFail; no download needed has
    // been answered inside the call.
    preparing = true;
    imageRaised = false;
    updater.targetId.set(targetId.get());
    // An image raised, a failure told or an idle downloader means there is nothing to wait for.
    // Otherwise preparing stays true and FlashTarget does nothing until prepareOrFail clears it.
    if (imageRaised || endTold || firmwareData.state() == FirmwareDataOTA::Idle)
        preparing = false;
}

void GenericFirmwareUpdater::OnDownloadStart()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // This link lasts for one download. The old one is cut first, so that a repeated start does
    // not forward the downloader's progress twice.
    links[9].disconnect();
    links[9] = firmwareData.Progress.changed.connect([this](double value) { progress.set(value); });
    if (current)
        current->stateChanged(Downloading);
}

void GenericFirmwareUpdater::OnDownloadFinished()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    links[9].disconnect();
    prepareOrFail(targetId.get());
}

void GenericFirmwareUpdater::prepareOrFail(int deviceId)
{
    if (!current)
        return;
    preparing = false;
    imageRaised = false;
    // The updater has to raise imageReady before this returns; with no run on, an image that came
    // later would already have been reported as a failure.
    current->PrepareFirmware(deviceId);
    // A run under way reports its own end.
    if (imageRaised || runOn)
        return;
    // The download's own failure, when it was for this device, says more.
    auto why = firmwareData.DownloadFailure(devices.GetDeviceInfo(deviceId));
    if (why == UpdateFailure::none)
        why = UpdateFailure::noImage;
    // Holds FlashTarget off until the posted notice has run, so that this attempt is reported
    // once.
    endTold = true;
    // Posted: this may run inside the change of target that built the updater.
    poster.post([this, why, build = builds] {
        // If build 3 fails and a new target makes build 4 before this closure runs, 3 no longer
        // matches: the new updater keeps its target and its endTold.
        const bool ours = current && builds == build;
        // The target is cleared through the updater, whose link stores -1 here silently, so the
        // updater itself stays in place.
        if (ours && !runOn)
            current->targetId.set(-1);
        if (ours)
            endTold = false;
        flashMode.set(fromDownloader);
        failureReason = why;
        finished(Failed);
    });
}

void GenericFirmwareUpdater::OnPausedChanged(bool value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (current)
        current->paused.set(value);
}
