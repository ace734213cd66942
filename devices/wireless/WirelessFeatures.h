// The setting families of the wireless units, each a small base that a model
// class inherits beside its device base: it holds the setting's properties,
// writes every change to the unit with the device's parameter write and
// reads the unit's value back. The command, index and forwarding arguments
// say which report-9 commands a unit uses, so one class serves several
// products and the transmitters reached through a receiver.
//
// Addressing: configured with command c, index i and forwarding f, a write is
// [f ? i : c, f ? c : i, data] and a read [c, 1, i]; through a receiver the
// index is 13 + the transmitter's index.
//
// Write slots stay silent while the device's updatingFromDevice is set; a
// write marks the class's readFence, which drops every posted read that may
// predate it, so such a read does not undo it. Read values are stored
// with updatingFromDevice set, so they are not written back.
//
// Stores posted from the poll thread go through the device's post(), which
// the device cancels when it stops its traffic; a part therefore lives as
// long as the device object it belongs to (it is one of its bases).
//
// Values outside an enumeration's names travel unchanged in both directions
// (a property value above 255 goes out as its low byte).
#pragma once

#include "devices/common/ReadFence.h"
#include "devices/wireless/WirelessDevice.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"

#include <atomic>
#include <cstdint>

class WirelessLevelmate
{
public:
    WirelessLevelmate(WirelessDevice& device, unsigned char command);

    Property_Base<WirelessDevice::LevelmateMode> levelmateMode { WirelessDevice::levelmateOff };
    Property_Base<unsigned char> manualLevel { 20 };
    ReadFence readFence;

    // Reads [command, 1, 0], 2 bytes: mode and manual level; stored at once
    // (storeNow, message thread) or posted from the poll thread, where a
    // write since drops it once.
    bool Poll(bool storeNow);

    const unsigned char levelmateCommand;

private:
    void OnLevelmateModeChanged(WirelessDevice::LevelmateMode mode);
    WirelessDevice& device;
};

class WirelessLEDsBrightness
{
public:
    WirelessLEDsBrightness(WirelessDevice& device, unsigned char command, unsigned char index, bool forwarded);

    Property_Base<WirelessDevice::LEDsBrightnessType> ledsBrightness { WirelessDevice::ledsBright };
    ReadFence readFence;
    bool usesLedCommand61 = false; // the smallest system's coded form on command 61

    // Reads and stores at once (a model's synchronisation, message thread).
    // The command-61 form reads [61, 1, 0] whatever the configuration.
    bool Poll();

    const unsigned char ledsCommand, ledsIndex;
    const bool ledsForwarded;

private:
    void OnLedsBrightnessChanged(WirelessDevice::LEDsBrightnessType value);
    WirelessDevice& device;
};

class WirelessLavGain
{
public:
    WirelessLavGain(WirelessDevice& device, unsigned char command, unsigned char index, bool forwarded);

    Property_Base<unsigned char> lavGain { 0 };
    ReadFence readFence;

    const unsigned char lavGainCommand, lavGainIndex;
    const bool lavGainForwarded;

private:
    void OnLavGainChanged(unsigned char value);
    WirelessDevice& device;
};

class WirelessRecMode
{
public:
    WirelessRecMode(WirelessDevice& device, unsigned char backupCommand, unsigned char alwaysCommand,
                    unsigned char buttonCommand, unsigned char index, bool forwarded);

    Property_Base<WirelessTxDeviceTypes::RecordingModeType> recordingMode {};
    ReadFence readFence;
    bool readsThirdCommand = false;
    bool writesBackupCommand = false; // set by the model before use

    // Writes the always flag, the backup flag (writesBackupCommand only) and
    // the button flag, in that order; a failed write ends the sequence.
    void OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType mode);
    // Reads the always and backup flags and, with readsThirdCommand, the
    // button flag, and stores the mode at once (message thread). Every read
    // must succeed for anything to be stored.
    bool Poll();

    const unsigned char backupCommand, alwaysCommand, buttonCommand, recIndex;
    const bool recForwarded;

private:
    bool writeFlag(unsigned char command, bool on);
    bool readFlag(unsigned char command, std::uint8_t& value);
    WirelessDevice& device;
};

class WirelessButtonMode
{
public:
    // variant 1 transmitter, 0 receiver; link: the recording mode the button
    // can start, or none.
    WirelessButtonMode(WirelessDevice& device, int variant, WirelessRecMode* link, unsigned char markerCommand,
                       unsigned char secondCommand, unsigned char index, bool forwarded);

    Property_Base<WirelessDevice::ButtonModeType> buttonMode {};
    ReadFence readFence;
    bool writesSecondCommand = true;
    bool recordButtonSupported = false;

    // Writes the marker flag and (writesSecondCommand) the second flag for
    // the mode and hands the recording mode it implies to the link. Silent
    // while updatingFromDevice is set, except for the mode this class
    // derives itself when it re-reads after a recording-mode change.
    void OnButtonModeChanged(WirelessDevice::ButtonModeType mode);
    // The link's recording mode changed: the flags are read again.
    void OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType mode);
    // Reads the marker flag (a transmitter the second flag too; both must
    // succeed) and stores the mode at once (message thread).
    bool Poll();

    const int variant;
    const unsigned char markerCommand, secondCommand, buttonIndex;
    const bool buttonForwarded;

private:
    bool writeFlag(unsigned char command, bool on);
    bool readFlag(unsigned char command, std::uint8_t& value);
    WirelessTxDeviceTypes::RecordingModeType linkedMode() const;

    WirelessDevice& device;
    WirelessRecMode* link;
    bool rereading = false;
    sigslot::scoped_connection linkConnection;
};

class WirelessSedgeLockMute
{
public:
    WirelessSedgeLockMute(WirelessDevice& device, unsigned char command, unsigned char index, bool forwarded);

    Property_Base<bool> lockMute { false }; // write only
    ReadFence readFence;

    const unsigned char lockMuteCommand, lockMuteIndex;
    const bool lockMuteForwarded;

    void OnLockMuteChanged(bool value);

private:
    WirelessDevice& device;
};

class WirelessHpf
{
public:
    WirelessHpf(WirelessDevice& device, int command);

    Property_Base<HighPassFiltrable> highPassFilter {}; // write only: [command, 0, value]
    ReadFence readFence;
    const int hpfCommand;

private:
    void OnHighPassFilterChanged(HighPassFiltrable value);
    WirelessDevice& device;
};

class WirelessTimeoutEnabled
{
public:
    WirelessTimeoutEnabled(WirelessDevice& device, int command);

    Property_Base<bool> timeoutEnabled { false }; // write only: [command, 0, value]
    ReadFence readFence;
    const int timeoutCommand;

private:
    void OnTimeoutEnabledChanged(bool value);
    WirelessDevice& device;
};

class WirelessDropoutEnabled
{
public:
    explicit WirelessDropoutEnabled(WirelessDevice& device);

    Property_Base<bool> dropoutEnabled { false }; // write only: [33, 0, value]

private:
    void OnDropoutEnabledChanged(bool value);
    WirelessDevice& device;
};

class WirelessPairing
{
public:
    explicit WirelessPairing(WirelessDevice& device);

    // The program writes 0 (unpair) and 1 (pair); 2 (paired) is sent never,
    // yet it still drops the reads that may predate it.
    Property_Base<WirelessDevice::PairingState> pairingState1 {}; // command 24
    Property_Base<WirelessDevice::PairingState> pairingState2 {}; // command 25
    ReadFence readFence;                                          // shared by both slots

    // Reads commands 24 and 25; both must succeed for anything to be stored.
    bool Poll(bool storeNow);

private:
    void write(unsigned char command, WirelessDevice::PairingState state);
    WirelessDevice& device;
};

// The smallest system's pairing: report 1 ['M', 3] for a state of 1 only,
// the 'M' reply awaited 250 ms and not looked at. Nothing of its own is
// read: the model stores the states from its own reads.
class WirelessMicroPairing
{
public:
    explicit WirelessMicroPairing(WirelessDevice& device);

    Property_Base<WirelessDevice::PairingState> pairingState1 {};
    Property_Base<WirelessDevice::PairingState> pairingState2 {};

private:
    void write(WirelessDevice::PairingState state);
    WirelessDevice& device;
};

class WirelessBackLight
{
public:
    explicit WirelessBackLight(WirelessDevice& device);

    Property_Base<unsigned char> backlight { 0 }; // command 4
    ReadFence readFence;

    bool Poll(bool storeNow);

private:
    void OnBacklightChanged(unsigned char value);
    WirelessDevice& device;
};

class WirelessSafetyChannel
{
public:
    explicit WirelessSafetyChannel(WirelessDevice& device);

    Property_Base<unsigned char> safetyChannel { 0 }; // command 7
    ReadFence readFence;

    bool Poll(bool storeNow);

private:
    void OnSafetyChannelChanged(unsigned char value);
    WirelessDevice& device;
};

// Read only, at most ten successful reads in the object's life.
class WirelessChargeCase
{
public:
    explicit WirelessChargeCase(WirelessDevice& device);

    Property_Base<bool> inChargeCase { false };
    Property_Base<juce::String> chargeCaseId; // eight upper-case hex digits, or empty

    // Command 32, 5 bytes: [in case, id LE32]. After ten successful reads it
    // answers true without asking the unit; a failed read is not counted.
    bool Poll(bool storeNow);

private:
    WirelessDevice& device;
    std::atomic<std::uint64_t> reads { 0 };
};
