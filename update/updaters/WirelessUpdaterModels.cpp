// The six wireless models: the single-archive ones from one table, and the
// Airlet 2 with its three archives and two passes.
#include "common/ThreadChecks.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/UpdateConstants.h"
#include "update/updaters/WirelessFirmwareUpdater.h"

#include <algorithm>
#include <tuple>

namespace {

// The values that set the single-archive models apart, by WirelessModelId.
constexpr WirelessModel models[] = {
    { "CorvidII", { 110, 112 }, "CORVIDII_1.00_be135343_45.zip", "corvidii_rx", "corvidii_tx", true },
    { "Airlet3", { 95, 97 }, "Airlet3_1.33_85f5a26.zip", "airlet3_rx", "airlet3_tx", false },
    { "Minnow", { 68, 70 }, "Minnow_1.47_ee7582e.zip", "minnow_rx", "minnow_tx", false },
    { "Vesper", { 86, 88 }, "Vesper_1.33_f0cc905.zip", "vesper_rx", "vesper_tx", false },
    // Both Sedge variants take either product; only the archive differs.
    { "Sedge", { 61, 99 }, "Sedge_1.07_7e0e1bc.zip", nullptr, "sedge_tx", false },
    { "Shrike", { 61, 99 }, "Shrike_1.07_b67a640.zip", nullptr, "shrike_tx", false },
};

constexpr const char* mainImageFragment = "_ota";

constexpr const char* airlet2MainArchiveName = "Airlet2_2.50_ee7582e.zip";
constexpr const char* airlet25ArchiveName = "Airlet25_2.50_ee7582e.zip";

bool isFirstGeneration(std::uint16_t productId)
{
    return productId == 30 || productId == 31 || productId == 45 || productId == 46;
}

bool isGeneration25(std::uint16_t productId)
{
    return productId == 41 || productId == 42;
}

juce::StringArray mainNames(const char* model)
{
    if (model == nullptr)
        return {};
    return { model, mainImageFragment };
}

} // namespace

const WirelessModel& wirelessModel(WirelessModelId id)
{
    return models[static_cast<std::size_t>(id)];
}

// --- the single-archive models ----------------------------------------------

WirelessArchiveModelUpdater::WirelessArchiveModelUpdater(HidDevices& hid, juce::TimeSliceThread& t,
                                                         FirmwareDataOTA& data, const WirelessModel& m)
    : WirelessFirmwareUpdater(hid, t, data), model(m)
{
}

void WirelessArchiveModelUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    WirelessFirmwareUpdater::PrepareFirmware(deviceId);
    auto stream = takeDownloadedArchive(deviceId);
    if (!stream)
        stream = builtInArchive(model.builtInArchive);
    archive.set(openArchive(std::move(stream)));
    imageReady();
}

UpdateFailure WirelessArchiveModelUpdater::imageProblem(const WirelessModel& m, const HidDeviceInfo& device,
                                                        FirmwareDataOTA& data)
{
    return archiveProblem(device, data, m.builtInArchive);
}

bool WirelessArchiveModelUpdater::CanUpdateDevice(int deviceId)
{
    const auto record = devices.GetDeviceInfo(deviceId);
    return record
           && std::find(model.productIds.begin(), model.productIds.end(), record->productId) != model.productIds.end();
}

juce::StringArray WirelessArchiveModelUpdater::MainImageNamesRx()
{
    return mainNames(model.mainRx);
}

juce::StringArray WirelessArchiveModelUpdater::MainImageNamesTx()
{
    return mainNames(model.mainTx);
}

MinnowFirmwareUpdater::MinnowFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : WirelessArchiveModelUpdater(hid, t, data, wirelessModel(WirelessModelId::minnow))
{
}

MinnowFirmwareUpdater::~MinnowFirmwareUpdater()
{
    stopRuns();
}

VesperFirmwareUpdater::VesperFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : WirelessArchiveModelUpdater(hid, t, data, wirelessModel(WirelessModelId::vesper))
{
}

VesperFirmwareUpdater::~VesperFirmwareUpdater()
{
    stopRuns();
}

Airlet3FirmwareUpdater::Airlet3FirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : WirelessArchiveModelUpdater(hid, t, data, wirelessModel(WirelessModelId::airlet3))
{
}

Airlet3FirmwareUpdater::~Airlet3FirmwareUpdater()
{
    stopRuns();
}

CorvidIIFirmwareUpdater::CorvidIIFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : WirelessArchiveModelUpdater(hid, t, data, wirelessModel(WirelessModelId::corvidII))
{
}

CorvidIIFirmwareUpdater::~CorvidIIFirmwareUpdater()
{
    stopRuns();
}

SedgeFirmwareUpdater::SedgeFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data,
                                           bool shrike)
    : WirelessArchiveModelUpdater(hid, t, data,
                                  wirelessModel(shrike ? WirelessModelId::shrike : WirelessModelId::sedge)),
      shrikeVariant(shrike)
{
}

SedgeFirmwareUpdater::~SedgeFirmwareUpdater()
{
    stopRuns();
}

// --- Airlet 2 -----------------------------------------------------------------

Airlet2FirmwareUpdater::Airlet2FirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : WirelessFirmwareUpdater(hid, t, data)
{
}

Airlet2FirmwareUpdater::~Airlet2FirmwareUpdater()
{
    stopRuns();
}

void Airlet2FirmwareUpdater::computeFlags(const std::optional<HidDeviceInfo>& record)
{
    const std::uint16_t p = record ? record->productId : 0;
    const bool first = isFirstGeneration(p);
    isGen25.store(isGeneration25(p));
    legacyFirmware.store(first && record->versionMajor < 2);
    firmwareAtLeast193.store(first
                             && std::tie(record->versionMajor, record->versionMinor, record->versionPatch)
                                    >= std::make_tuple(std::uint8_t(1), std::uint8_t(9), std::uint8_t(3)));
}

void Airlet2FirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    computeFlags(devices.GetDeviceInfo(targetId.get()));
    legacyPass.store(false);
    secondPass.store(false);
    WirelessFirmwareUpdater::FlashTarget();
}

void Airlet2FirmwareUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    WirelessFirmwareUpdater::PrepareFirmware(deviceId);
    mainArchive.set(nullptr);
    gen25Archive.set(nullptr);
    legacyArchive.set(nullptr);
    const auto record = devices.GetDeviceInfo(deviceId);
    const auto downloadedOr = [&](const char* builtIn) {
        auto stream = takeDownloadedArchive(deviceId);
        return openArchive(stream ? std::move(stream) : builtInArchive(builtIn));
    };
    if (record && isGeneration25(record->productId))
        gen25Archive.set(downloadedOr(airlet25ArchiveName));
    else
    {
        // The intermediate firmware is the program's own, never a download.
        if (record && isFirstGeneration(record->productId) && record->versionMajor < 2)
            legacyArchive.set(openArchive(builtInArchive(airlet2LegacyArchiveName)));
        mainArchive.set(downloadedOr(airlet2MainArchiveName));
    }
    imageReady();
}

UpdateFailure Airlet2FirmwareUpdater::imageProblem(const HidDeviceInfo& device, FirmwareDataOTA& data)
{
    if (isGeneration25(device.productId))
        return archiveProblem(device, data, airlet25ArchiveName);
    if (isFirstGeneration(device.productId))
    {
        if (!data.HasBuiltInImage(wirelessStartStubName) || !data.HasBuiltInImage(wirelessDspFlashLoaderName))
            return UpdateFailure::noLoader;
        if (device.versionMajor < 2 && !data.HasBuiltInImage(airlet2LegacyArchiveName))
            return UpdateFailure::noImage;
    }
    return archiveProblem(device, data, airlet2MainArchiveName);
}

bool Airlet2FirmwareUpdater::CanUpdateDevice(int deviceId)
{
    const auto record = devices.GetDeviceInfo(deviceId);
    return record && (isFirstGeneration(record->productId) || isGeneration25(record->productId));
}

juce::StringArray Airlet2FirmwareUpdater::RadioImageNamesRx()
{
    if (isGen25 || (!legacyPass && firmwareAtLeast193))
        return WirelessFirmwareUpdater::RadioImageNamesRx();
    return { "nRF52Fp" };
}

juce::StringArray Airlet2FirmwareUpdater::RadioImageNamesTx()
{
    if (isGen25 || (!legacyPass && firmwareAtLeast193))
        return WirelessFirmwareUpdater::RadioImageNamesTx();
    return { "nRF52Pp" };
}

juce::StringArray Airlet2FirmwareUpdater::MainImageNamesRx()
{
    return mainNames(isGen25 ? "airlet25_rx" : "airlet2_rx");
}

juce::StringArray Airlet2FirmwareUpdater::MainImageNamesTx()
{
    return mainNames(isGen25 ? "airlet25_tx" : "airlet2_tx");
}

juce::StringArray Airlet2FirmwareUpdater::DspImageNamesRx()
{
    if (!firmwareAtLeast193 || legacyPass)
        return WirelessFirmwareUpdater::DspImageNamesRx();
    return { "KruntRx" };
}

juce::StringArray Airlet2FirmwareUpdater::DspImageNamesTx()
{
    if (!firmwareAtLeast193 || legacyPass)
        return WirelessFirmwareUpdater::DspImageNamesTx();
    return { "KruntTx" };
}

std::shared_ptr<juce::ZipFile> Airlet2FirmwareUpdater::GetArchive()
{
    if (isGen25)
        return gen25Archive.get();
    return legacyPass ? legacyArchive.get() : mainArchive.get();
}

void Airlet2FirmwareUpdater::OnDeviceFound()
{
    computeFlags(unitRecord());
}

void Airlet2FirmwareUpdater::OnImagesStart()
{
    legacyPass.store(legacyFirmware && !secondPass);
}

void Airlet2FirmwareUpdater::OnPassFinished(bool anotherPass)
{
    secondPass.store(anotherPass);
    if (!anotherPass)
        legacyPass.store(false);
}
