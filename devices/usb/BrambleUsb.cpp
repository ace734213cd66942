/*
 * Drives two kinds of USB microphone, turning property changes into HID commands and the units'
 * replies back into properties. A new target id is passed to the effect chain first; only a
 * matching product is then opened, given its macro worker and polled by a timer. Its settings are
 * read into the properties while syncing is set. The timer thread keeps one value per model fresh,
 * the mute or the float recording mode, and leaves the storing to the message thread. On a Punch
 * change the macro worker keeps the noise gate off for BrambleUsb and turns it on for
 * LinnetFifthGen.
 */
#include "devices/usb/BrambleUsb.h"

#include "common/Chain.h"
#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"

#include <array>

namespace {

constexpr std::uint16_t brambleProduct = 74;
constexpr int bramblePeriodMs = 500;
constexpr int linnetPeriodMs = 100;

// The high-pass command serves both classes; the others in this group are used by BrambleUsb only.
constexpr std::uint8_t highPassCommand = 1;
constexpr std::uint8_t monitorCommand = 3;
constexpr std::uint8_t monitorLevelCommand = 4;
constexpr std::uint8_t identifyCommand = 5;
constexpr std::uint8_t keepAliveCommand = 6;
constexpr std::uint8_t muteCommand = 8;

// QueryFloatMode names this report id itself; usbMicrophoneReportId would answer 8 or 10.
constexpr std::uint8_t floatModeReport = 2;
constexpr std::uint8_t floatModeCommand = 0x4E;

bool isLinnetProduct(std::uint16_t product)
{
    return product == 76 || product == 84;
}

} // namespace

// --- BrambleUsb ---------------------------------------------------------------

BrambleUsb::BrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive)
    : UsbMicrophoneDevice(devices, keepAlive),
      zarnexFx(std::make_unique<ZarnexFx>(devices, 0)),
      depthSparklePunch(std::make_unique<DepthSparklePunch>(devices, target, fxParams, 1, zarnexFx.get()))
{
    target.changing.connect(&BrambleUsb::OnTargetChanging, this);
    target.changed.connect(&BrambleUsb::OnTargetChanged, this);
    identify.changed.connect(&BrambleUsb::OnIdentifyChanged, this);
    highPassFilter.changed.connect(&BrambleUsb::OnHighPassFilterChanged, this);
    inputMute.changed.connect(&BrambleUsb::OnInputMuteChanged, this);
    directMonitor.changed.connect(&BrambleUsb::OnDirectMonitorChanged, this);
    directMonitorLevel.changed.connect(&BrambleUsb::OnDirectMonitorLevelChanged, this);
    chain(fxParams, zarnexFx->params);
    zarnexFx->active.set(fxEnable == ZarnexFx::fxEnabled);
}

BrambleUsb::~BrambleUsb()
{
    // Slots go first, so a change announced during the teardown no longer runs them.
    target.disconnectAll();
    identify.disconnectAll();
    highPassFilter.disconnectAll();
    inputMute.disconnectAll();
    directMonitor.disconnectAll();
    directMonitorLevel.disconnectAll();
    unchain(fxParams, zarnexFx->params);
    // The timer calls an override of this class, so ticks have to end here, while the members they
    // use still exist.
    stopTraffic();
    closeUnit();
    // The worker holds a plain pointer to the chain, and this reset joins its thread, so it must
    // come before the chain's own.
    depthSparklePunch.reset();
    zarnexFx.reset();
}

void BrambleUsb::OnTargetChanging(int)
{
    // The tick reads the target id; it must not run while the id is stored.
    stopTimer();
}

void BrambleUsb::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Done before the product check, so the chain learns of every new id, including one this class
    // does not drive.
    zarnexFx->targetId.setAlways(id);
    closeUnit();
    const auto product = targetProduct(id);
    if (!product || *product != brambleProduct)
    {
        depthSparklePunch->active.set(false);
        stopTimer();
        return;
    }
    openUnit(id);
    // Going from off to on reads three macros and two flags from the unit on this thread, so it
    // follows openUnit.
    depthSparklePunch->active.set(true);
    startTimer(bramblePeriodMs);
    if (keepAliveValue != -1)
        SendCommand(keepAliveCommand, keepAliveByte());

    // Until this scope ends, OnInputMuteChanged returns early, so a mute just read is not written
    // back.
    ScopedFlag storing(syncing);
    std::uint8_t mute = 0;
    if (QueryCommand(muteCommand, mute))
        applyPolledMute(mute);

    std::uint8_t monitor = 0;
    std::uint8_t level = 0;
    // Switch and level are stored together or not at all. A miss of either also ends the attach
    // here, leaving the high-pass and identify properties as they were.
    if (!QueryCommand(monitorCommand, monitor) || !QueryCommand(monitorLevelCommand, level))
        return;
    directMonitor.set(monitor == 1);
    directMonitorLevel.set(level);

    std::uint8_t highPass = 0;
    if (!QueryCommand(highPassCommand, highPass))
        return;
    // Any nonzero byte counts as on: 1 and 7 both give highPass75Hz.
    highPassFilter.set(highPass != 0 ? highPass75Hz : highPassOff);
    identify.set(false);
}

void BrambleUsb::hiResTimerCallback()
{
    if (keepAliveValue != -1)
        SendCommand(keepAliveCommand, keepAliveByte());
    Poll(false);
}

void BrambleUsb::Poll(bool)
{
    std::uint8_t mute = 0;
    if (!QueryCommand(muteCommand, mute))
        return;
    // The byte is captured by value because the lambda runs later, on another thread, after this
    // call's local is gone.
    postToMessageThread([this, mute] { applyPolledMute(mute); });
}

void BrambleUsb::applyPolledMute(std::uint8_t byte)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Read before the program's own change reached the unit: it would undo it.
    if (writePending.exchange(false))
        return;
    // The former value is put back instead of false, so a nested call would not clear the flag for
    // the outer one.
    const bool saved = applyingPoll;
    applyingPoll = true;
    inputMute.set(byte == 1);
    applyingPoll = saved;
}

void BrambleUsb::OnHighPassFilterChanged(HighPassFiltrable value)
{
    // This model knows only off and on.
    sendSetting(highPassCommand, value != highPassOff ? 1 : 0);
}

void BrambleUsb::OnIdentifyChanged(bool value)
{
    sendSetting(identifyCommand, value ? 1 : 0);
}

void BrambleUsb::OnInputMuteChanged(bool value)
{
    // Both flags mark values that came from the unit: syncing while attaching, applyingPoll while
    // a polled byte is stored.
    if (syncing || applyingPoll)
        return;
    writePending.store(true);
    SendCommand(muteCommand, value ? 1 : 0);
}

void BrambleUsb::OnDirectMonitorChanged(bool value)
{
    sendMonitorSwitch(value, monitorCommand, monitorLevelCommand, directMonitorLevel.get());
}

void BrambleUsb::OnDirectMonitorLevelChanged(unsigned char value)
{
    sendSetting(monitorLevelCommand, value);
}

// --- LinnetFifthGen -----------------------------------------------------------

LinnetFifthGen::LinnetFifthGen(HidDevices& devices, ZarnexFx::FxEnable fxEnable)
    : UsbMicrophoneDevice(devices, -1),
      zarnexFx(std::make_unique<ZarnexFx>(devices, 0)),
      depthSparklePunch(std::make_unique<DepthSparklePunch>(devices, target, fxParams, 0, zarnexFx.get()))
{
    target.changing.connect(&LinnetFifthGen::OnTargetChanging, this);
    target.changed.connect(&LinnetFifthGen::OnTargetChanged, this);
    highPassFilter.changed.connect(&LinnetFifthGen::OnHighPassFilterChanged, this);
    // Nothing is sent for this property; the slot only mirrors it into the atomic that the timer
    // thread compares with.
    floatMode.changed.connect([this](bool on) { floatModeHeld.store(on); });
    chain(fxParams, zarnexFx->params);
    zarnexFx->active.set(fxEnable == ZarnexFx::fxEnabled);
}

LinnetFifthGen::~LinnetFifthGen()
{
    target.disconnectAll();
    highPassFilter.disconnectAll();
    unchain(fxParams, zarnexFx->params);
    stopTraffic();
    closeUnit();
    depthSparklePunch.reset();
    zarnexFx.reset();
}

void LinnetFifthGen::OnTargetChanging(int)
{
    stopTimer();
}

void LinnetFifthGen::OnTargetChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    zarnexFx->targetId.setAlways(id);
    closeUnit();
    const auto product = targetProduct(id);
    if (!product || !isLinnetProduct(*product))
    {
        depthSparklePunch->active.set(false);
        stopTimer();
        return;
    }
    openUnit(id);
    depthSparklePunch->active.set(true);
    startTimer(linnetPeriodMs);

    ScopedFlag storing(syncing);
    std::uint8_t highPass = 0;
    // The byte is taken as the enumerator's own number, the same encoding OnHighPassFilterChanged
    // sends. Without an answer the property stays as it was.
    if (QueryCommand(highPassCommand, highPass))
        highPassFilter.set(static_cast<HighPassFiltrable>(highPass));
}

void LinnetFifthGen::OnHighPassFilterChanged(HighPassFiltrable value)
{
    sendSetting(highPassCommand, static_cast<std::uint8_t>(value));
}

bool LinnetFifthGen::QueryFloatMode(std::uint8_t& value)
{
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> payload {};
    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    payload[0] = floatModeCommand;
    payload[1] = 1;
    const auto r = hidrequest::exchange(hidDevices, target.get(), floatModeReport, payload.data(), payload.size(),
                                        reply.data(), reply.size(), hidrequest::usbMicrophoneTimeoutMs);
    // An echo of only two bytes, command and 'A', is acknowledged but has length 2, so reaches(3)
    // fails; otherwise the zero filled into reply[2] would pass for a real mode.
    if (!r.acknowledged(reply.data()) || !r.reaches(3))
        return false;
    value = reply[2];
    return true;
}

void LinnetFifthGen::Poll()
{
    std::uint8_t mode = 0;
    const bool answered = QueryFloatMode(mode);
    // A unit that stopped answering reads as not recording in float.
    const bool on = answered && mode == 1;
    // floatModeHeld follows only when the posted store runs, so a slow message thread may get the
    // same value from several ticks; setting it again changes nothing.
    if (on == floatModeHeld.load())
        return;
    postToMessageThread([this, on] { floatMode.set(on); });
}

void LinnetFifthGen::hiResTimerCallback()
{
    Poll();
}
