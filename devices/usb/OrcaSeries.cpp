#include "devices/usb/OrcaSeries.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"

#include <array>

namespace {

constexpr int tickMs = 500;
constexpr std::int64_t keepAliveSpacingMs = 1000;

bool isOrcaProduct(std::uint16_t productId)
{
    return productId == 51 || productId == 58 || productId == 62;
}

} // namespace

// --- OrcaSeries -------------------------------------------------------------

OrcaSeries::OrcaSeries(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive), zarnexFx(std::make_unique<ZarnexFx>(devices, 0))
{
    target.changed.connect(&OrcaSeries::OnTargetChanged, this);
    highPassFilter.changed.connect([this](HighPassFiltrable v) { sendSetting(1, static_cast<std::uint8_t>(v)); });
    identify.changed.connect([this](bool v) { sendSetting(5, v ? 1 : 0); });
    directMonitor.changed.connect(&OrcaSeries::OnDirectMonitorChanged, this);
    directMonitorLevel.changed.connect([this](unsigned char v) { sendSetting(4, v); });
    fxParams.applyRequest.connect([this] { ResetSettings(true); });
    chain(fxParams, zarnexFx->params);
    zarnexFx->active.set(fxEnable == ZarnexFx::fxEnabled);
}

OrcaSeries::~OrcaSeries()
{
    target.disconnectAll();
    highPassFilter.disconnectAll();
    identify.disconnectAll();
    directMonitor.disconnectAll();
    directMonitorLevel.disconnectAll();
    fxParams.applyRequest.disconnect_all();
    unchain(fxParams, zarnexFx->params);
    stopTraffic();
    closeUnit();
    zarnexFx.reset();
}

void OrcaSeries::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ++targetGeneration;
    zarnexFx->targetId.setAlways(id);
    closeUnit();

    const auto product = targetProduct(id);
    if (product && isOrcaProduct(*product))
    {
        openUnit(id);
        if (keepAliveValue != -1)
        {
            startTimer(tickMs);
            lastKeepAlive = clock().nowMs();
            sendKeepAlive();
        }
        if (resetPending.get())
            ResetSettings(false);
        ReadSettings();
    }
    else
    {
        stopTimer();
    }
    resetPending.set(false);
}

void OrcaSeries::ReadSettings()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ScopedFlag storing(syncing);
    zarnexFx->ReadAll();
    Poll(true);
    // Every read first, so one failure leaves all of them as they were.
    std::uint8_t filter = 0, monitor = 0, level = 0;
    if (QueryCommand(1, filter) && QueryCommand(3, monitor) && QueryCommand(4, level))
    {
        highPassFilter.set(static_cast<HighPassFiltrable>(filter));
        directMonitor.set(monitor == 1);
        directMonitorLevel.set(level);
        identify.set(false);
    }
}

bool OrcaSeries::Poll(bool)
{
    return true;
}

void OrcaSeries::ResetSettings(bool reread)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!hasUnit())
        return;
    const auto reportId = hidrequest::usbMicrophoneReportId(hidDevices, target.get());
    if (!reportId)
        return;
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> payload {};
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    payload[0] = 9;
    const auto result = hidrequest::exchange(hidDevices, target.get(), *reportId, payload.data(), payload.size(),
                                             reply.data(), reply.size(), hidrequest::usbMicrophoneTimeoutMs);
    if (result.acknowledged(reply.data()) && reread)
        ReadSettings();
}

void OrcaSeries::hiResTimerCallback()
{
    const std::int64_t now = clock().nowMs();
    Poll(false);
    if (now - lastKeepAlive.load() < keepAliveSpacingMs)
        return;
    sendKeepAlive();
    lastKeepAlive = now;
}

void OrcaSeries::sendKeepAlive()
{
    SendCommand(6, keepAliveByte());
}

void OrcaSeries::OnDirectMonitorChanged(bool value)
{
    sendMonitorSwitch(value, 3, 4, directMonitorLevel.get());
}

// --- OrcaSeriesWithInputMute ------------------------------------------------

OrcaSeriesWithInputMute::OrcaSeriesWithInputMute(HidDevices& devices, ZarnexFx::FxEnable fx, int keepAlive)
    : OrcaSeries(devices, fx, keepAlive)
{
    inputMute.changed.connect(&OrcaSeriesWithInputMute::OnInputMuteChanged, this);
}

OrcaSeriesWithInputMute::~OrcaSeriesWithInputMute()
{
    inputMute.disconnectAll();
    stopTraffic();
}

bool OrcaSeriesWithInputMute::Poll(bool onMessageThread)
{
    std::uint8_t byte = 0;
    if (!QueryCommand(8, byte))
        return false;
    if (onMessageThread)
    {
        applyPolledMute(byte);
        return true;
    }
    const std::uint32_t generation = targetGeneration.load();
    postToMessageThread([this, byte, generation] {
        if (generation == targetGeneration.load())
            applyPolledMute(byte);
    });
    return true;
}

void OrcaSeriesWithInputMute::applyPolledMute(std::uint8_t byte)
{
    // A change made on the program side since the poll went out wins once.
    if (writePending.exchange(false))
        return;
    const bool wasApplying = applyingPoll;
    applyingPoll = true;
    inputMute.set(byte == 1);
    applyingPoll = wasApplying;
}

void OrcaSeriesWithInputMute::OnInputMuteChanged(bool value)
{
    if (syncing || applyingPoll || !hasUnit())
        return;
    writePending = true;
    SendCommand(8, value ? 1 : 0);
}

OrcaAlpha::~OrcaAlpha()
{
    stopTraffic();
}

OrcaBeta::~OrcaBeta()
{
    stopTraffic();
}

// --- OrcaGamma --------------------------------------------------------------

OrcaGamma::OrcaGamma(HidDevices& devices, ZarnexFx::FxEnable fx, int keepAlive) : OrcaSeries(devices, fx, keepAlive)
{
    auxiliarySetting.changed.connect([this](bool v) { sendSetting(2, v ? 1 : 0); });
}

OrcaGamma::~OrcaGamma()
{
    auxiliarySetting.disconnectAll();
    stopTraffic();
}

void OrcaGamma::ReadSettings()
{
    OrcaSeries::ReadSettings();
    ScopedFlag storing(syncing);
    std::uint8_t byte = 0;
    if (QueryCommand(2, byte))
        auxiliarySetting.set(byte == 1);
}
