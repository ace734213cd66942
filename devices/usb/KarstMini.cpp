#include "devices/usb/KarstMini.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "devices/common/SetOnce.h"

namespace {

constexpr std::uint16_t karstMiniProduct = 35;
constexpr int tickMs = 50;
constexpr int writeTimeoutMs = 250;
constexpr std::int64_t keepAliveSpacingMs = 1000;

} // namespace

KarstMini::KarstMini(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive),
      zarnexFx1(std::make_unique<ZarnexFx>(devices, 0)),
      zarnexFx2(std::make_unique<ZarnexFx>(devices, 1))
{
    target.changed.connect(&KarstMini::OnTargetChanged, this);
    channelMode.changed.connect(&KarstMini::OnChannelModeChanged, this);
    highPassFilter1.changed.connect(
        [this](HighPassFiltrable v) { sendSetting(3, static_cast<std::uint8_t>(v), writeTimeoutMs); });
    highPassFilter2.changed.connect(
        [this](HighPassFiltrable v) { sendSetting(4, static_cast<std::uint8_t>(v), writeTimeoutMs); });
    directMonitor1.changed.connect(&KarstMini::OnDirectMonitor1Changed, this);
    directMonitorLevel1.changed.connect(&KarstMini::OnDirectMonitorLevel1Changed, this);
    directMonitor2.changed.connect(&KarstMini::OnDirectMonitor2Changed, this);
    directMonitorLevel2.changed.connect(&KarstMini::OnDirectMonitorLevel2Changed, this);
    chain(fxParams1, zarnexFx1->params);
    zarnexFx1->active.set(fxEnable == ZarnexFx::fxEnabled);
    chain(fxParams2, zarnexFx2->params);
    zarnexFx2->active.set(fxEnable == ZarnexFx::fxEnabled);
}

KarstMini::~KarstMini()
{
    target.disconnectAll();
    channelMode.disconnectAll();
    highPassFilter1.disconnectAll();
    highPassFilter2.disconnectAll();
    directMonitor1.disconnectAll();
    directMonitorLevel1.disconnectAll();
    directMonitor2.disconnectAll();
    directMonitorLevel2.disconnectAll();
    unchain(fxParams1, zarnexFx1->params);
    unchain(fxParams2, zarnexFx2->params);
    stopTraffic();
    closeUnit();
    zarnexFx1.reset();
    zarnexFx2.reset();
}

void KarstMini::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    zarnexFx1->targetId.setAlways(id);
    zarnexFx2->targetId.setAlways(id);
    closeUnit();
    // Levels queued for an earlier unit are not for this one.
    pendingMonitorLevel1 = nothingPending;
    pendingMonitorLevel2 = nothingPending;

    const auto product = targetProduct(id);
    if (!product || *product != karstMiniProduct)
    {
        stopTimer();
        return;
    }
    openUnit(id);

    {
        ScopedFlag storing(syncing);
        // Every read first, so one failure leaves all seven as they were.
        std::uint8_t mode = 0, monitor1 = 0, level1 = 0, monitor2 = 0, level2 = 0, filter1 = 0, filter2 = 0;
        if (QueryCommand(0, mode) && QueryCommand(1, monitor1) && QueryCommand(2, level1) && QueryCommand(5, monitor2)
            && QueryCommand(6, level2) && QueryCommand(3, filter1) && QueryCommand(4, filter2))
        {
            channelMode.set(static_cast<ChannelModeType>(mode));
            highPassFilter1.set(static_cast<HighPassFiltrable>(filter1));
            highPassFilter2.set(static_cast<HighPassFiltrable>(filter2));
            directMonitor1.set(monitor1 == 1);
            directMonitorLevel1.set(level1);
            directMonitor2.set(monitor2 == 1);
            directMonitorLevel2.set(level2);
        }
    }

    // The first tick sends the keep-alive.
    lastKeepAlive = clock().nowMs() - keepAliveSpacingMs;
    startTimer(tickMs);
}

void KarstMini::hiResTimerCallback()
{
    sendLevelIfPending(pendingMonitorLevel1, 2);
    sendLevelIfPending(pendingMonitorLevel2, 6);
    if (keepAliveValue == -1)
        return;
    const std::int64_t now = clock().nowMs();
    if (now - lastKeepAlive.load() < keepAliveSpacingMs)
        return;
    SendCommand(7, keepAliveByte(), writeTimeoutMs);
    lastKeepAlive = now;
}

void KarstMini::sendLevelIfPending(std::atomic<std::uint16_t>& pending, std::uint8_t command)
{
    // Taken in one exchange, so a level stored meanwhile waits for the next tick.
    const std::uint16_t level = pending.exchange(nothingPending);
    if (level <= 0xFF)
        SendCommand(command, static_cast<std::uint8_t>(level), writeTimeoutMs);
}

void KarstMini::OnChannelModeChanged(ChannelModeType mode)
{
    if (syncing || !hasUnit())
        return;
    SendCommand(0, static_cast<std::uint8_t>(mode), writeTimeoutMs);
    // Stereo on input 1 takes the second monitoring pair; the comparing
    // setter sends command 5 only when the switch really changes, and once.
    setOnce(directMonitor2, mode != stereoInput1);
}

void KarstMini::OnDirectMonitor1Changed(bool value)
{
    sendMonitorSwitch(value, 1, 2, directMonitorLevel1.get(), true, writeTimeoutMs);
}

void KarstMini::OnDirectMonitor2Changed(bool value)
{
    sendMonitorSwitch(value, 5, 6, directMonitorLevel2.get(), true, writeTimeoutMs);
}

void KarstMini::OnDirectMonitorLevel1Changed(unsigned char value)
{
    if (syncing || !hasUnit())
        return;
    pendingMonitorLevel1 = value;
}

void KarstMini::OnDirectMonitorLevel2Changed(unsigned char value)
{
    if (syncing || !hasUnit())
        return;
    pendingMonitorLevel2 = value;
}
