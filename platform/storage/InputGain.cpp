/*
 * Finds the sound card that belongs to a USB unit and reads or sets its capture level through the
 * ALSA simple mixer. open looks the card up in sysfs by vendor, product and serial, attaches a
 * mixer to it and hands that mixer to an AlsaDevice, which closes it at the end. The device finds
 * its mixer element afresh on each call and converts between ALSA's hundredths of a decibel and
 * the callers' decibels. Since card numbers are reused, isAlive compares the sysfs folder and USB
 * device number with those noted at opening.
 */
#include "platform/storage/InputGain.h"

#include "platform/storage/UsbRegistry.h"
#include "platform/system/SysfsTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <alsa/asoundlib.h>

namespace usbaudio {

namespace {

std::optional<int> cardNumber(const std::string& name)
{
    // Takes "card" and one to four digits: "card0" and "card12" pass, while "card", "pcmC0D0p" and
    // "controlC0" do not.
    if (name.size() < 5 || name.size() > 8 || name.compare(0, 4, "card") != 0)
        return std::nullopt;
    for (std::size_t i = 4; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
    return sysfs::parseInt(std::string_view(name).substr(4));
}

snd_mixer_elem_t* findCaptureElement(snd_mixer_t* mixer)
{
    snd_mixer_elem_t* first = nullptr;
    snd_mixer_elem_t* preferred = nullptr;
    for (auto* e = snd_mixer_first_elem(mixer); e != nullptr; e = snd_mixer_elem_next(e))
    {
        if (!snd_mixer_selem_is_active(e) || !snd_mixer_selem_has_capture_volume(e))
            continue;
        // The first usable element is kept as a fallback; one named exactly "Mic" or "Capture"
        // wins wherever it comes in the list.
        if (first == nullptr)
            first = e;
        const std::string name = snd_mixer_selem_get_name(e) != nullptr ? snd_mixer_selem_get_name(e) : "";
        if (preferred == nullptr && (name == "Mic" || name == "Capture"))
            preferred = e;
    }
    return preferred != nullptr ? preferred : first;
}

class AlsaDevice final : public InputGainDevice
{
public:
    AlsaDevice(std::string root, SoundCardLocation where, snd_mixer_t* m)
        : sysRoot(std::move(root)), location(std::move(where)), mixer(m)
    {
    }
    ~AlsaDevice() override { snd_mixer_close(mixer); }

    bool isAlive() override
    {
        if (snd_mixer_handle_events(mixer) < 0)
            return false;
        const sysfs::Tree tree(sysRoot);
        const auto device = tree.resolve("/class/sound/card" + std::to_string(location.card) + "/device");
        const auto usbFolder = device ? tree.usbDeviceAbove(*device) : std::nullopt;
        // Another unit in the same port, or the same one plugged in again, can have the same
        // folder; the device number then tells them apart.
        return usbFolder && *usbFolder == location.usbSysPath
            && sysfs::parseInt(tree.read(*usbFolder + "/devnum").value_or("")) == location.deviceNumber;
    }

    std::optional<GainRange> inputGainRange(int element) override
    {
        auto* e = control(element);
        long minCentiDb = 0, maxCentiDb = 0;
        if (e == nullptr || snd_mixer_selem_get_capture_dB_range(e, &minCentiDb, &maxCentiDb) < 0 || minCentiDb > maxCentiDb)
            return std::nullopt;
        return GainRange { static_cast<float>(minCentiDb) / 100.0f, static_cast<float>(maxCentiDb) / 100.0f };
    }

    std::optional<float> inputGainDb(int element) override
    {
        snd_mixer_handle_events(mixer); // take in changes made elsewhere
        auto* e = control(element);
        long centiDb = 0;
        if (e == nullptr || snd_mixer_selem_get_capture_dB(e, channelOf(element), &centiDb) < 0)
            return std::nullopt;
        return static_cast<float>(centiDb) / 100.0f;
    }

    bool setInputGainDb(int element, float db) override
    {
        auto* e = control(element);
        const auto range = inputGainRange(element);
        // NaN would pass through std::clamp unchanged and has no defined rounding to long, so it
        // is turned away before the conversion.
        if (e == nullptr || !range || !std::isfinite(db))
            return false;
        // With a range of -12 to 30 dB, 35 is clamped to 30 and becomes 3000.
        const long wanted = std::lround(std::clamp(db, range->minDb, range->maxDb) * 100.0f);

        // The raw step nearest to the wanted level, from the steps at or
        // below and at or above it.
        long below = 0, above = 0, belowDb = 0, aboveDb = 0;
        if (snd_mixer_selem_ask_capture_dB_vol(e, wanted, -1, &below) < 0 || snd_mixer_selem_ask_capture_dB_vol(e, wanted, 1, &above) < 0
            || snd_mixer_selem_ask_capture_vol_dB(e, below, &belowDb) < 0 || snd_mixer_selem_ask_capture_vol_dB(e, above, &aboveDb) < 0)
            return false;
        // For 1000 wanted and steps at 950 and 1025 the distances are 50 and 25, so the upper step
        // is taken. A tie goes to the lower one.
        const long raw = std::labs(wanted - belowDb) <= std::labs(aboveDb - wanted) ? below : above;

        const int r = element == 0 ? snd_mixer_selem_set_capture_volume_all(e, raw)
                                   : snd_mixer_selem_set_capture_volume(e, channelOf(element), raw);
        return r >= 0;
    }

private:
    static snd_mixer_selem_channel_id_t channelOf(int element)
    {
        // Elements count channels from 1 and ALSA from 0, so element 2 is channel 1. Element 0
        // maps to channel 0 too, whose level stands for the whole control when it is read.
        return static_cast<snd_mixer_selem_channel_id_t>(element <= 0 ? 0 : element - 1);
    }

    snd_mixer_elem_t* control(int element)
    {
        // The largest element allowed maps to SND_MIXER_SCHN_LAST, which keeps channelOf's cast
        // within ALSA's channels.
        if (element < 0 || element > SND_MIXER_SCHN_LAST + 1)
            return nullptr;
        // Not kept between calls: handling mixer events can remove elements, which would leave a
        // stored pointer dangling.
        auto* e = findCaptureElement(mixer);
        if (e == nullptr || (element > 0 && !snd_mixer_selem_has_capture_channel(e, channelOf(element))))
            return nullptr;
        return e;
    }

    std::string sysRoot;
    SoundCardLocation location;
    snd_mixer_t* mixer;
};

} // namespace

std::optional<SoundCardLocation> findUsbSoundCard(const std::string& sysRoot, const UsbAudioKey& key)
{
    const sysfs::Tree tree(sysRoot);
    std::optional<SoundCardLocation> best;
    for (const auto& name : tree.list("/class/sound"))
    {
        const auto number = cardNumber(name);
        // The order of the listing does not matter, as a card is examined only when its number is
        // below the best match so far.
        if (!number || (best && best->card <= *number))
            continue;
        const auto device = tree.resolve("/class/sound/" + name + "/device");
        if (!device)
            continue;
        const auto usbFolder = tree.usbDeviceAbove(*device);
        if (!usbFolder)
            continue;
        const auto info = usb::readDeviceInfo(tree, *usbFolder);
        if (info.vendorId != key.vendorId || info.productId != key.productId || info.serialNumber != key.serial)
            continue;
        best = SoundCardLocation { *number, *usbFolder, info.deviceNumber };
    }
    return best;
}

AlsaInputGainBackend::AlsaInputGainBackend(std::string root) : sysRoot(std::move(root)) {}

std::unique_ptr<InputGainDevice> AlsaInputGainBackend::open(const UsbAudioKey& key)
{
    const auto location = findUsbSoundCard(sysRoot, key);
    if (!location)
        return nullptr;

    // Asks the card's control node first: ALSA complains on standard error
    // when attaching to a card that is not there.
    if (snd_card_load(location->card) != 1)
        return nullptr;

    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0 || mixer == nullptr)
        return nullptr;
    const std::string card = "hw:" + std::to_string(location->card);
    if (snd_mixer_attach(mixer, card.c_str()) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0
        || snd_mixer_load(mixer) < 0)
    {
        // No AlsaDevice owns the mixer yet, so it has to be closed here.
        snd_mixer_close(mixer);
        return nullptr;
    }
    return std::make_unique<AlsaDevice>(sysRoot, *location, mixer);
}

} // namespace usbaudio
