#include "devices/usb/QuillonPlus.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"

namespace {

constexpr std::uint16_t quillonPlusProduct = 53;
constexpr std::uint16_t sable2Product = 28;
constexpr int quillonTickMs = 100;
constexpr int sable2TickMs = 1000;

} // namespace

// --- QuillonPlus ------------------------------------------------------------

QuillonPlus::QuillonPlus(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive, bool monitorLevel)
    : UsbMicrophoneDevice(devices, keepAlive),
      zarnexFx(std::make_unique<ZarnexFx>(devices, 0)),
      sendMonitorLevel(monitorLevel)
{
    target.changed.connect(&QuillonPlus::OnTargetChanged, this);
    auxiliarySwitch.changed.connect([this](bool v) { sendSetting(2, v ? 1 : 0); });
    identify.changed.connect([this](bool v) { sendSetting(5, v ? 1 : 0); });
    highPassFilter.changed.connect([this](HighPassFiltrable v) { sendSetting(1, static_cast<std::uint8_t>(v)); });
    directMonitor.changed.connect(&QuillonPlus::OnDirectMonitorChanged, this);
    directMonitorLevel.changed.connect([this](unsigned char v) {
        if (sendMonitorLevel)
            sendSetting(4, v);
    });
    saveToMicrophone.connect(&QuillonPlus::OnSaveToMicrophone, this);
    chain(fxParams, zarnexFx->params);
    zarnexFx->active.set(fxEnable == ZarnexFx::fxEnabled);
}

QuillonPlus::~QuillonPlus()
{
    target.disconnectAll();
    auxiliarySwitch.disconnectAll();
    identify.disconnectAll();
    highPassFilter.disconnectAll();
    directMonitor.disconnectAll();
    directMonitorLevel.disconnectAll();
    saveToMicrophone.disconnect_all();
    saveResult.disconnect_all();
    unchain(fxParams, zarnexFx->params);
    stopTraffic();
    closeUnit();
    zarnexFx.reset();
}

void QuillonPlus::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    zarnexFx->targetId.setAlways(id);
    closeUnit();

    const auto product = targetProduct(id);
    if (!product || *product != quillonPlusProduct)
    {
        stopTimer();
        return;
    }
    openUnit(id);
    if (keepAliveValue != -1)
    {
        startTimer(quillonTickMs);
        SendCommand(6, keepAliveByte());
    }

    ScopedFlag storing(syncing);
    // Every read first, so one failure leaves every setting as it was.
    std::uint8_t filter = 0, monitor = 0, level = 0;
    if (QueryCommand(1, filter) && QueryCommand(3, monitor) && QueryCommand(4, level))
    {
        highPassFilter.set(static_cast<HighPassFiltrable>(filter));
        auxiliarySwitch.set(false);
        directMonitor.set(monitor == 1);
        directMonitorLevel.set(level);
        identify.set(false);
    }
}

void QuillonPlus::hiResTimerCallback()
{
    SendCommand(6, keepAliveByte());
}

void QuillonPlus::OnDirectMonitorChanged(bool value)
{
    sendMonitorSwitch(value, 3, 4, directMonitorLevel.get(), sendMonitorLevel);
}

void QuillonPlus::OnSaveToMicrophone()
{
    // A request of the user's, never an echo of a read: sent while syncing too.
    saveResult(hasUnit() && SendCommand(10, 0));
}

// --- Sable2 -----------------------------------------------------------------

Sable2::Sable2(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive), zarnexFx(std::make_unique<ZarnexFx>(devices, 0))
{
    target.changed.connect(&Sable2::OnTargetChanged, this);
    pad.changed.connect([this](bool v) { sendSetting(0, v ? 1 : 0); });
    highFrequencyBoost.changed.connect([this](bool v) { sendSetting(2, v ? 1 : 0); });
    identify.changed.connect([this](bool v) { sendSetting(5, v ? 1 : 0); });
    highPassFilter.changed.connect([this](HighPassFiltrable v) { sendSetting(1, static_cast<std::uint8_t>(v)); });
    directMonitor.changed.connect(&Sable2::OnDirectMonitorChanged, this);
    directMonitorLevel.changed.connect([this](unsigned char v) { sendSetting(4, v); });
    chain(fxParams, zarnexFx->params);
    zarnexFx->active.set(fxEnable == ZarnexFx::fxEnabled);
}

Sable2::~Sable2()
{
    target.disconnectAll();
    pad.disconnectAll();
    highFrequencyBoost.disconnectAll();
    identify.disconnectAll();
    highPassFilter.disconnectAll();
    directMonitor.disconnectAll();
    directMonitorLevel.disconnectAll();
    unchain(fxParams, zarnexFx->params);
    stopTraffic();
    closeUnit();
    zarnexFx.reset();
}

void Sable2::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    zarnexFx->targetId.setAlways(id);
    closeUnit();

    const auto product = targetProduct(id);
    if (!product || *product != sable2Product)
    {
        stopTimer();
        return;
    }
    openUnit(id);
    if (keepAliveValue != -1)
    {
        startTimer(sable2TickMs);
        SendCommand(6, keepAliveByte());
    }

    ScopedFlag storing(syncing);
    std::uint8_t padByte = 0, filter = 0, boost = 0, monitor = 0, level = 0;
    if (QueryCommand(0, padByte) && QueryCommand(1, filter) && QueryCommand(2, boost) && QueryCommand(3, monitor)
        && QueryCommand(4, level))
    {
        pad.set(padByte == 1);
        highPassFilter.set(static_cast<HighPassFiltrable>(filter));
        highFrequencyBoost.set(boost == 1);
        directMonitor.set(monitor == 1);
        directMonitorLevel.set(level);
        identify.set(false);
    }
}

void Sable2::hiResTimerCallback()
{
    SendCommand(6, keepAliveByte());
}

void Sable2::OnDirectMonitorChanged(bool value)
{
    sendMonitorSwitch(value, 3, 4, directMonitorLevel.get());
}
