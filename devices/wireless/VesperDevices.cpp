#include "devices/wireless/VesperDevices.h"

#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "devices/common/SetOnce.h"

#include <array>
#include <optional>

namespace {

constexpr std::uint8_t markerCommand = 10;
constexpr std::uint8_t rxRecordCommand = 19;
constexpr std::uint8_t txMuteCommand = 4;
constexpr std::uint8_t outputModeCommand = 6;
constexpr std::uint8_t safetyCommand = 7;
constexpr std::uint8_t dropoutCommand = 33;
constexpr std::uint8_t timeoutCommand = 35;
constexpr std::uint8_t plugInDetectCommand = 36;
constexpr std::uint8_t highPassCommand = 37;
constexpr std::uint8_t timecodeControlCommand = 39;
constexpr std::uint8_t timecodeCommand = 40;

constexpr std::uint8_t timecodeOn = 0x80;
constexpr std::uint8_t realTimeBit = 0x80;

using Types = VesperRxTypes;

// The unit's code of a frame rate: bits 1-2 the nominal rate (24, 25, 30),
// bit 3 the 1000/1001 rate. None for a value outside the six.
std::optional<std::uint8_t> codeOf(Types::FrameRate rate)
{
    switch (rate)
    {
        case Types::fps23976: return 0x08;
        case Types::fps24: return 0x00;
        case Types::fps25: return 0x02;
        case Types::fps2997Drop: return 0x0C;
        case Types::fps2997: return 0x0E;
        case Types::fps30: return 0x06;
    }
    return std::nullopt;
}

std::optional<Types::FrameRate> rateOfCode(std::uint8_t code)
{
    for (int value = Types::fps23976; value <= Types::fps30; ++value)
    {
        const auto rate = static_cast<Types::FrameRate>(value);
        if (codeOf(rate) == code)
            return rate;
    }
    return std::nullopt;
}

std::uint8_t flagByte(bool on)
{
    return on ? 1 : 0;
}

} // namespace

// --- receiver ----------------------------------------------------------------

VesperRx::VesperRx(HidDevices& devices, bool forceSplitOutput, bool optional, bool)
    : WirelessRxDevice(devices, forceSplitOutput, optional),
      WirelessPairing(asDevice()),
      WirelessBackLight(asDevice()),
      WirelessLevelmate(*this, 21),
      WirelessSafetyChannel(asDevice()),
      WirelessChargeCase(asDevice()),
      timecodeOptional(optional)
{
    convertGainOnModeChange = false;

    buttonMode.changed.connect(&VesperRx::OnButtonModeChanged, this);
    routing.changed.connect(&VesperRx::OnRoutingChanged, this);
    timecodeEnabled.changed.connect(&VesperRx::OnTimecodeEnabledChanged, this);
    const auto sendCurrent = [this] {
        if (!updatingFromDevice)
            SendTimecodeSettings(frameRate.get(), realTime.get(), timecodeValue.get());
    };
    frameRate.changed.connect([sendCurrent](FrameRate) { sendCurrent(); });
    realTime.changed.connect([sendCurrent](bool) { sendCurrent(); });
    timecodeValue.changed.connect([sendCurrent](unsigned int) { sendCurrent(); });
    plugInDetect.changed.connect(&VesperRx::OnPlugInDetectChanged, this);
    highPassFilter.changed.connect(&VesperRx::OnHighPassFilterChanged, this);
    resetTimecode.connect(&VesperRx::OnTimecodeReset, this);
    timecodeControl.changed.connect([this](unsigned char value) {
        if (updatingFromDevice)
            return;
        const std::uint8_t byte = value == 0 ? 0 : std::uint8_t(value | timecodeOn);
        WriteParameter(timecodeControlCommand, &byte, 1);
    });
    // A routing the program chose writes both itself (routingUpdateGuard);
    // any other change of either shows in the routing.
    outputMode.changed.connect([this](unsigned char mode) {
        if (!routingUpdateGuard)
            setOnce(routing, safetyChannel.get() == 1 ? routingSafety : static_cast<RoutingType>(mode));
    });
    safetyChannel.changed.connect([this](unsigned char value) {
        if (!routingUpdateGuard)
            setOnce(routing, value == 1 ? routingSafety : static_cast<RoutingType>(outputMode.get()));
    });
    // In its case the receiver hears neither transmitter.
    inChargeCase.changed.connect([this](bool inCase) { receiverInCase.set(inCase); });
}

VesperRx::~VesperRx()
{
    stopTraffic();
}

bool VesperRx::Poll(bool storeNow)
{
    if (!WirelessRxDevice::Poll(storeNow))
        return false;
    if (!WirelessSafetyChannel::Poll(storeNow))
        return false;
    if (!WirelessPairing::Poll(storeNow) || !WirelessBackLight::Poll(storeNow) || !WirelessLevelmate::Poll(storeNow))
        return false;
    return WirelessChargeCase::Poll(storeNow);
}

void VesperRx::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    firstSyncPending = true;
    WirelessRxDevice::SyncWithDevice();

    {
        ScopedFlag storing(updatingFromDevice);
        std::uint8_t safety = 0;
        if (ReadParameter(safetyCommand, &safety, 1))
            safetyChannel.set(safety);
    }

    if (forceSplitOutput)
    {
        // Not as values read: the safety channel's own slot switches it off
        // on the unit, and the gain part sends the headphone mode's level.
        setOnce(safetyChannel, 0);
        const std::uint8_t split = 0;
        WriteParameter(outputModeCommand, &split, 1);
        setOnce(outputGainMode, gainHeadphone);
    }

    ScopedFlag storing(updatingFromDevice);
    if (!forceSplitOutput)
        routing.set(safetyChannel.get() == 1 ? routingSafety : static_cast<RoutingType>(outputMode.get()));

    std::uint8_t marker = 0, record = 0, plugIn = 0, highPass = 0;
    if (!ReadParameter(markerCommand, &marker, 1) || !ReadParameter(rxRecordCommand, &record, 1)
        || !ReadParameter(plugInDetectCommand, &plugIn, 1) || !ReadParameter(highPassCommand, &highPass, 1))
        return;

    // Without an answer the timecode settings stay as the program has them.
    auto rate = frameRate.get();
    auto realTimeFlag = realTime.get();
    auto value = timecodeValue.get();
    std::array<std::uint8_t, 5> timecode {};
    if (ReadParameter(timecodeCommand, timecode.data(), std::uint8_t(timecode.size())))
    {
        realTimeFlag = (timecode[0] & realTimeBit) != 0;
        if (const auto known = rateOfCode(std::uint8_t(timecode[0] & 0x7F)))
            rate = *known;
        value = std::uint32_t(timecode[1]) | std::uint32_t(timecode[2]) << 8 | std::uint32_t(timecode[3]) << 16
                | std::uint32_t(timecode[4]) << 24;
    }
    else if (!timecodeOptional)
        return;

    std::uint8_t control = 0;
    if (!ReadParameter(timecodeControlCommand, &control, 1))
    {
        control = 0;
        if (!timecodeOptional)
            return;
    }

    buttonMode.set(record == 1 ? buttonRecord : marker == 1 ? buttonMarker : buttonNone);
    timecodeEnabled.set((control & timecodeOn) != 0);
    frameRate.set(rate);
    realTime.set(realTimeFlag);
    timecodeValue.set(value);
    timecodeControl.set(control);
    plugInDetect.set(plugIn == 1);
    highPassFilter.set(static_cast<HighPassFiltrable>(highPass));

    firstSyncPending = false;
}

bool VesperRx::UsesShortReports(std::uint32_t) const
{
    return false;
}

void VesperRx::SendTimecodeSettings(FrameRate rate, bool realTimeFlag, unsigned int value)
{
    const auto code = codeOf(rate);
    if (!code)
        return;
    const std::array<std::uint8_t, 5> data { std::uint8_t(*code | (realTimeFlag ? realTimeBit : 0)),
                                             std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                             std::uint8_t(value >> 24) };
    WriteParameter(timecodeCommand, data.data(), std::uint8_t(data.size()));
}

void VesperRx::OnButtonModeChanged(ButtonModeType mode)
{
    if (updatingFromDevice)
        return;
    const std::uint8_t marker = flagByte(mode == buttonMarker);
    WriteParameter(markerCommand, &marker, 1);
    const std::uint8_t record = flagByte(mode == buttonRecord);
    WriteParameter(rxRecordCommand, &record, 1);
}

void VesperRx::OnRoutingChanged(RoutingType r)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (updatingFromDevice)
        return;
    if (r >= routingTc1 && r <= routingTc5)
        setOnce(timecodeControl, std::uint8_t(timecodeControl.get() | 1u << (r - routingTc1)));
    ScopedFlag guard(routingUpdateGuard);
    setOnce(safetyChannel, flagByte(r == routingSafety));
    setOnce(outputMode, static_cast<unsigned char>(r == routingSafety ? routingMerged : r));
}

// Runs while values from the unit are stored too: the control byte follows
// the switch either way, its write staying silent then.
void VesperRx::OnTimecodeEnabledChanged(bool enabled)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::uint8_t control = 0;
    if (ReadParameter(timecodeControlCommand, &control, 1))
    {
        if (enabled)
        {
            control |= timecodeOn;
            // Before a synchronisation has completed the settings held here
            // are not the unit's.
            if (!firstSyncPending)
                SendTimecodeSettings(frameRate.get(), realTime.get(), timecodeValue.get());
        }
        else
            control = 0;
        setOnce(timecodeControl, control);
    }
    if (!enabled && routing.get() >= routingTc1)
        setOnce(routing, routingMerged);
}

void VesperRx::OnPlugInDetectChanged(bool on)
{
    if (updatingFromDevice)
        return;
    const std::uint8_t byte = flagByte(on);
    WriteParameter(plugInDetectCommand, &byte, 1);
}

void VesperRx::OnHighPassFilterChanged(HighPassFiltrable value)
{
    if (updatingFromDevice)
        return;
    const auto byte = static_cast<std::uint8_t>(value);
    WriteParameter(highPassCommand, &byte, 1);
}

void VesperRx::OnTimecodeReset()
{
    SendTimecodeSettings(frameRate.get(), false, 0);
}

// --- transmitter -------------------------------------------------------------

VesperTx::VesperTx(HidDevices& devices)
    : WirelessTxDevice(devices, Automatic),
      WirelessLevelmate(*this, 21),
      WirelessLEDsBrightness(*this, 12, 0, false),
      WirelessRecMode(*this, 5, 13, 19, 0, false),
      WirelessChargeCase(asDevice()),
      WirelessDropoutEnabled(asDevice())
{
    buttonMode.changed.connect(&VesperTx::OnButtonModeChanged, this);
    highPassFilter.changed.connect(&VesperTx::OnHighPassFilterChanged, this);
    timeoutEnabled.changed.connect(&VesperTx::OnTimeoutEnabledChanged, this);
    readsThirdCommand = true;
    writesBackupCommand = false;
}

VesperTx::~VesperTx()
{
    stopTraffic();
}

bool VesperTx::Poll(bool storeNow)
{
    if (!WirelessDevice::Poll(storeNow))
        return false;
    if (!WirelessChargeCase::Poll(storeNow))
        return false;
    return WirelessLevelmate::Poll(storeNow);
}

void VesperTx::SyncWithDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    WirelessTxDevice::SyncWithDevice();
    WirelessLevelmate::Poll(true);
    WirelessLEDsBrightness::Poll();
    WirelessRecMode::Poll();

    ScopedFlag storing(updatingFromDevice);
    std::uint8_t dropout = 0;
    if (ReadParameter(dropoutCommand, &dropout, 1))
        dropoutEnabled.set(dropout == 1);

    std::uint8_t marker = 0, mute = 0, highPass = 0, timeout = 0;
    if (!ReadParameter(markerCommand, &marker, 1) || !ReadParameter(txMuteCommand, &mute, 1)
        || !ReadParameter(highPassCommand, &highPass, 1) || !ReadParameter(timeoutCommand, &timeout, 1))
        return;
    buttonMode.set(marker == 1 ? buttonMarker : mute == 0 ? buttonMute : buttonNone);
    highPassFilter.set(static_cast<HighPassFiltrable>(highPass));
    timeoutEnabled.set(timeout == 1);
}

bool VesperTx::UsesShortReports(std::uint32_t) const
{
    return false;
}

void VesperTx::OnButtonModeChanged(ButtonModeType mode)
{
    if (updatingFromDevice)
        return;
    const std::uint8_t marker = flagByte(mode == buttonMarker);
    WriteParameter(markerCommand, &marker, 1);
    // The unit's flag is "not muted".
    const std::uint8_t unmuted = flagByte(mode != buttonMute);
    WriteParameter(txMuteCommand, &unmuted, 1);
}

void VesperTx::OnHighPassFilterChanged(HighPassFiltrable value)
{
    if (updatingFromDevice)
        return;
    const auto byte = static_cast<std::uint8_t>(value);
    WriteParameter(highPassCommand, &byte, 1);
}

void VesperTx::OnTimeoutEnabledChanged(bool on)
{
    if (updatingFromDevice)
        return;
    const std::uint8_t byte = flagByte(on);
    WriteParameter(timeoutCommand, &byte, 1);
}

// --- timecode text -------------------------------------------------------------

void formatTimecode(juce::String& text, VesperRx::FrameRate rate, std::uint32_t samples)
{
    // A rate without a code counts as 30 frames per second.
    const std::uint8_t code = codeOf(rate).value_or(std::uint8_t(0x06));
    const int nominalBits = (code >> 1) & 3;
    const std::int64_t n = nominalBits == 0 ? 24 : nominalBits == 1 ? 25 : 30;
    const std::int64_t base = (code & 0x08) != 0 ? 240240 : 240000;
    const bool drop = nominalBits == 2;

    const std::int64_t frames = std::int64_t(samples) * 5 / (base / n);
    const std::int64_t perHour = drop ? 107892 : n * 3600;
    const std::int64_t hours = frames / perHour % 24;
    const std::int64_t inHour = frames % perHour;
    const std::int64_t perBlock = perHour / 6;
    const std::int64_t block = inHour / perBlock;
    const std::int64_t inBlock = inHour % perBlock;
    // Drop-frame skips frames 0 and 1 of every minute but each tenth.
    const std::int64_t perMinute = n * 60;
    const bool shortMinutes = drop && inBlock >= perMinute;
    const std::int64_t t = shortMinutes ? inBlock - 2 : inBlock;
    const std::int64_t u = shortMinutes ? perMinute - 2 : perMinute;
    const std::int64_t minuteInBlock = t / u;
    const std::int64_t v = t % u + (drop && minuteInBlock != 0 ? 2 : 0);

    const std::int64_t minutes = 10 * block + minuteInBlock;
    const std::int64_t seconds = v / n;
    const std::int64_t frame = v % n;
    text = juce::String::formatted(rate == VesperRx::fps2997Drop ? "%02d:%02d:%02d;%02d" : "%02d:%02d:%02d:%02d",
                                   int(hours), int(minutes), int(seconds), int(frame));
}
