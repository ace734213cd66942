/*
 * Keeps audio settings, automatic switching, logs, the logo and an interface's addresses in step
 * with the console through typed OSC messages. Each constructor binds record members to bridges
 * whose lambdas build a message and send it through the shared connection. Incoming messages for
 * audio settings, logs and the logo are matched by address or leaf, their arguments are read by
 * position, and the result goes to the same bridges through SetFromRemote. An argument that is
 * missing or of the wrong type reads as 0 or as an empty text instead of failing. The order of
 * arguments and the base of each number, 0 or 1, must therefore agree between the sending and the
 * receiving code of a class.
 */
#include "lumara/osc/OscSettingsBridges.h"

#include "common/ThreadChecks.h"
#include "lumara/osc/OscConnection.h"
#include "lumara/osc/OscPacket.h"

#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <tuple>
#include <type_traits>

namespace {

// The argument's int32 value; 0 when it is missing or of another type (no
// conversion from floats or texts).
int intArgument(const juce::OSCArgument* arguments, int count, int position)
{
    // The type is tested before the read because getInt32 may only be called on an int32 argument.
    // A caller cannot tell a missing argument from a real 0.
    if (arguments == nullptr || position < 0 || position >= count || !arguments[position].isInt32())
        return 0;
    return arguments[position].getInt32();
}

int intArgument(const juce::OSCMessage& message, int position)
{
    return intArgument(message.begin(), message.size(), position);
}

// Gives an empty text for a missing argument or another type, which callers cannot tell from an
// empty text that was sent.
juce::String stringArgument(const juce::OSCMessage& message, int position)
{
    if (position < 0 || position >= message.size() || !message[position].isString())
        return {};
    return message[position].getString();
}

// An index outside the array lands on the nearest end instead of being refused: with 8 entries, -1
// gives 0 and 20 gives 7. The count must be at least 1, or the upper bound would fall below the
// lower one.
std::size_t clampedEntry(int entry, std::size_t count)
{
    return static_cast<std::size_t>(std::clamp(entry, 0, static_cast<int>(count) - 1));
}

} // namespace

// --- audio settings ---

AudioSettingsOscRemoteControl::AudioSettingsOscRemoteControl(Settings& s, Osc::Connection& c)
    : settings(s), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    using Id = SettingId;
    // Used in both directions: MakeSettingMessage looks up the name by id, and ApplySetting finds
    // the id by name. A setting without a row here could not be recognised on receipt.
    settingNames = {
        { int(Id::phones1type), "phones1type" },
        { int(Id::phones2type), "phones2type" },
        { int(Id::rec_multi), "rec_multi" },
        { int(Id::usb_multi), "usb_multi" },
        { int(Id::mics_disabled), "mics_disabled" },
        { int(Id::fixed_level), "fixed_level" },
        { int(Id::outputmix_selection), "outputmix_selection" },
        { int(Id::rec_bypass_proc), "rec_bypass_proc" },
        { int(Id::usb_bypass_proc), "usb_bypass_proc" },
        { int(Id::hdmi_out_enabled), "hdmi_out_enabled" },
        { int(Id::scene_audio_mask), "scene_audio_mask" },
        { int(Id::media_audio_mask), "media_audio_mask" },
        { int(Id::input_audio_mask), "input_audio_mask" },
        { int(Id::pgm_record_mode), "pgm_record_mode" },
    };

    // The enumerations leave as their integer values, the switches as 1 or 0.
    auto enumSender = [this](Id id) {
        // The generic parameter lets one helper serve the different enumerations. The id is copied
        // into the inner lambda, because the outer call has ended by the time a value changes.
        return [this, id](auto value) { Send(MakeSettingMessage(id, juce::var(static_cast<int>(value)))); };
    };
    auto boolSender = [this](Id id) {
        return [this, id](bool value) { Send(MakeSettingMessage(id, juce::var(value))); };
    };

    using Headphone = OSCPropertyBridge<LumaraEnums::HeadphoneType, LumaraEnums::HeadphoneType>;
    using Multitrack = OSCPropertyBridge<LumaraEnums::MultitrackType, LumaraEnums::MultitrackType>;
    using Switch = OSCPropertyBridge<bool, bool>;
    // Slot 0 belongs to the first of each pair and slot 1 to the second; ApplySetting picks the
    // slot by the same rule.
    phonesTypeBridges[0] = std::make_unique<Headphone>(settings.phones1type, enumSender(Id::phones1type));
    phonesTypeBridges[1] = std::make_unique<Headphone>(settings.phones2type, enumSender(Id::phones2type));
    multitrackTypeBridges[0] = std::make_unique<Multitrack>(settings.rec_multi, enumSender(Id::rec_multi));
    multitrackTypeBridges[1] = std::make_unique<Multitrack>(settings.usb_multi, enumSender(Id::usb_multi));
    recBypassProcBridge = std::make_unique<Switch>(settings.rec_bypass_proc, boolSender(Id::rec_bypass_proc));
    usbBypassProcBridge = std::make_unique<Switch>(settings.usb_bypass_proc, boolSender(Id::usb_bypass_proc));
    hdmiOutEnabledBridge = std::make_unique<Switch>(settings.hdmi_out_enabled, boolSender(Id::hdmi_out_enabled));
    fixedLevelBridge = std::make_unique<Switch>(settings.fixed_level, boolSender(Id::fixed_level));
    pgmRecordModeBridge =
        std::make_unique<OSCPropertyBridge<LumaraEnums::PgmRecordQuality, LumaraEnums::PgmRecordQuality>>(
            settings.pgm_record_mode, enumSender(Id::pgm_record_mode));

    for (std::size_t k = 0; k < outputMixSelectionBridges.size(); ++k)
    {
        // Entries count from 1 on the wire, so a value of 2 in entry 0 leaves as the two int32 1,
        // 2. The number is captured by value since k is gone when the lambda runs.
        outputMixSelectionBridges[k] =
            std::make_unique<OSCPropertyBridge<LumaraEnums::OutputMixSelection, LumaraEnums::OutputMixSelection>>(
                settings.outputmix_selection[k], [this, number = int(k) + 1](LumaraEnums::OutputMixSelection value) {
                    auto message = MakeSettingMessage(Id::outputmix_selection, juce::var(number));
                    message.addInt32(static_cast<juce::int32>(value));
                    Send(message);
                });
    }

    // Each mask bridge is bound to one array element for good; the arrays
    // never resize, so the references stay valid whatever a show loads.
    auto bindMasks = [this](auto& bridges, auto& masks, Id id) {
        // Checked at compile time so that masks[k] below stays inside the array. The array may be
        // longer than the bridges; entries beyond them are not sent. The entry number goes out
        // from 0, unlike the output mix number.
        static_assert(std::tuple_size_v<std::remove_reference_t<decltype(bridges)>> <= std::tuple_size_v<
                          std::remove_reference_t<decltype(masks)>>);
        for (std::size_t k = 0; k < bridges.size(); ++k)
            bridges[k] = std::make_unique<MaskBridge>(
                masks[k], [this, id, entry = int(k)](std::uint64_t mask) { Send(MakeMaskMessage(id, entry, mask)); });
    };
    bindMasks(sceneAudioMaskBridges, settings.scene_audio_mask, Id::scene_audio_mask);
    bindMasks(mediaAudioMaskBridges, settings.media_audio_mask, Id::media_audio_mask);
    bindMasks(inputAudioMaskBridges, settings.input_audio_mask, Id::input_audio_mask);
}

// Returns the message unsent so that callers can append to it: the output mix adds its selection
// and the masks add their two halves after this first value.
juce::OSCMessage AudioSettingsOscRemoteControl::MakeSettingMessage(SettingId id, const juce::var& value) const
{
    // Every id has a name, and the names are plain address characters.
    const auto name = settingNames.find(int(id));
    juce::OSCMessage message("/audio_settings/" + (name != settingNames.end() ? name->second : juce::String()));
    Osc::addOscArgument(message, value);
    return message;
}

juce::OSCMessage AudioSettingsOscRemoteControl::MakeMaskMessage(SettingId id, int entry, std::uint64_t mask) const
{
    // The arguments are the entry, the low half and the high half, in that order. Entry 3 with
    // mask 0x100000005 leaves as 3, 5, 1, and a half with all its bits set leaves as -1.
    auto message = MakeSettingMessage(id, juce::var(entry));
    // The bits travel, not the value: each half as a signed int32.
    message.addInt32(static_cast<juce::int32>(static_cast<std::uint32_t>(mask)));
    message.addInt32(static_cast<juce::int32>(static_cast<std::uint32_t>(mask >> 32)));
    return message;
}

void AudioSettingsOscRemoteControl::Send(const juce::OSCMessage& message)
{
    connection.Send(message);
}

// Accepts two forms: the bare family address with the setting's name as first argument, or the
// name inside the address. "/audio_settings" with "fixed_level", 1 and
// "/audio_settings/fixed_level" with 1 do the same; the last parameter of ApplySetting tells it
// where the values begin.
bool AudioSettingsOscRemoteControl::HandleMessage(const juce::String& address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    static const juce::String family("/audio_settings");
    if (address == family)
        return ApplySetting(stringArgument(message, 0), message.begin(), message.size(), 1);
    // The slash is part of the test, so an address that merely starts with the same letters is not
    // taken for this family.
    if (!address.startsWith(family + "/"))
        return false;
    return ApplySetting(address.substring(family.length() + 1), message.begin(), message.size(), 0);
}

// first is the position of the setting's first value, 1 when the name itself took position 0. An
// unknown name returns false before any argument is read.
bool AudioSettingsOscRemoteControl::ApplySetting(const juce::String& name, const juce::OSCArgument* arguments,
                                                 int count, int first)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto entry = std::find_if(settingNames.begin(), settingNames.end(),
                                    [&](const auto& row) { return row.second == name; });
    if (entry == settingNames.end())
        return false;

    // Offsets count from the setting's first value whichever address form was used. A missing
    // value reads as 0, so a switch message without arguments turns the switch off.
    const auto at = [&](int offset) { return intArgument(arguments, count, first + offset); };
    using Id = SettingId;
    switch (static_cast<Id>(entry->first))
    {
        case Id::phones1type:
        case Id::phones2type:
            phonesTypeBridges[entry->first == int(Id::phones1type) ? 0 : 1]->SetFromRemote(
                static_cast<LumaraEnums::HeadphoneType>(at(0)));
            break;
        case Id::rec_multi:
        case Id::usb_multi:
            multitrackTypeBridges[entry->first == int(Id::rec_multi) ? 0 : 1]->SetFromRemote(
                static_cast<LumaraEnums::MultitrackType>(at(0)));
            break;
        // The name is recognised, so the message counts as handled, but no value is applied.
        case Id::mics_disabled: break;
        case Id::fixed_level: fixedLevelBridge->SetFromRemote(at(0) != 0); break;
        case Id::rec_bypass_proc: recBypassProcBridge->SetFromRemote(at(0) != 0); break;
        case Id::hdmi_out_enabled: hdmiOutEnabledBridge->SetFromRemote(at(0) != 0); break;
        case Id::usb_bypass_proc: usbBypassProcBridge->SetFromRemote(at(0) != 0); break;
        case Id::outputmix_selection:
        {
            // Clamped to a valid entry before 1 is taken off, so a missing or zero number selects
            // the first entry and one that is too large the last. The selection is held to 0 to 3
            // before it becomes an enumeration value.
            const auto number = std::clamp(at(0), 1, static_cast<int>(outputMixSelectionBridges.size()));
            outputMixSelectionBridges[std::size_t(number - 1)]->SetFromRemote(
                static_cast<LumaraEnums::OutputMixSelection>(std::clamp(at(1), 0, 3)));
            break;
        }
        case Id::scene_audio_mask:
        case Id::media_audio_mask:
        case Id::input_audio_mask:
        {
            // The reverse of MakeMaskMessage. Each half passes through uint32 first, because a
            // negative low half widened directly would fill the upper 32 bits with ones. The
            // halves 5 and 1 give 0x100000005.
            const auto mask = std::uint64_t(static_cast<std::uint32_t>(at(1)))
                              | (std::uint64_t(static_cast<std::uint32_t>(at(2))) << 32);
            // The entry counts from 0 here, and clampedEntry keeps it inside the array of the mask
            // family that was named.
            if (entry->first == int(Id::scene_audio_mask))
                sceneAudioMaskBridges[clampedEntry(at(0), sceneAudioMaskBridges.size())]->SetFromRemote(mask);
            else if (entry->first == int(Id::media_audio_mask))
                mediaAudioMaskBridges[clampedEntry(at(0), mediaAudioMaskBridges.size())]->SetFromRemote(mask);
            else
                inputAudioMaskBridges[clampedEntry(at(0), inputAudioMaskBridges.size())]->SetFromRemote(mask);
            break;
        }
        case Id::pgm_record_mode:
            pgmRecordModeBridge->SetFromRemote(static_cast<LumaraEnums::PgmRecordQuality>(at(0)));
            break;
    }
    // Reached for each known name, so true says that the setting was recognised, not that its
    // value changed.
    return true;
}

// --- automatic switching ---

AutoSwitchingOscRemoteControl::AutoSwitchingOscRemoteControl(Info& s, Osc::Connection& c) : switching(s), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The keys are the leaf numbers the item lambdas below pass to SendItem, so the two must be
    // changed together.
    itemLeaves = { { 0, "enabled" }, { 1, "priority" }, { 2, "links_mask" } };

    // The switch and the hold time apply to the whole feature, so their addresses carry no item
    // number, unlike those SendItem builds.
    enabled = std::make_unique<OSCPropertyBridge<bool, bool>>(switching.enabled, [this](bool on) {
        juce::OSCMessage message("/auto_switching/enabled");
        Osc::addOscArgument(message, juce::var(on));
        connection.Send(message);
    });
    minHold = std::make_unique<OSCPropertyBridge<LumaraEnums::AutoSwitchingMinHold, LumaraEnums::AutoSwitchingMinHold>>(
        switching.min_hold, [this](LumaraEnums::AutoSwitchingMinHold hold) {
            juce::OSCMessage message("/auto_switching/min_hold");
            Osc::addOscArgument(message, juce::var(static_cast<int>(hold)));
            connection.Send(message);
        });

    for (std::size_t k = 0; k < items.size(); ++k)
    {
        // A copy for the lambdas, which outlive the loop; it stays counted from 0, and SendItem
        // adds the 1.
        const int item = static_cast<int>(k);
        auto& model = switching.items[k];
        // The holder is created before its bridges are filled in; the reference taken next points
        // into it.
        items[k] = std::make_unique<ItemBridges>();
        auto& bridges = *items[k];
        bridges.enabled = std::make_unique<OSCPropertyBridge<bool, bool>>(
            model.enabled, [this, item](bool on) { SendItem(item, 0, juce::var(on)); });
        bridges.priority =
            std::make_unique<OSCPropertyBridge<LumaraEnums::AutoSwitchingPriority, LumaraEnums::AutoSwitchingPriority>>(
                model.priority, [this, item](LumaraEnums::AutoSwitchingPriority priority) {
                    SendItem(item, 1, juce::var(static_cast<int>(priority)));
                });
        // An int64 var leaves as two int32, the low half first.
        bridges.linksMask = std::make_unique<OSCPropertyBridge<std::uint64_t, std::uint64_t>>(
            model.links_mask,
            [this, item](std::uint64_t mask) { SendItem(item, 2, juce::var(static_cast<juce::int64>(mask))); });
    }
}

// item counts from 0 and the address from 1: item 2 with leaf 1 goes to
// "/auto_switching/3/priority". The type held in value decides how many arguments leave: one for a
// bool or an int, two for the int64 of a links mask.
void AutoSwitchingOscRemoteControl::SendItem(int item, int leaf, const juce::var& value)
{
    const auto name = itemLeaves.find(leaf);
    juce::OSCMessage message("/auto_switching" + juce::String::formatted("/%d/", item + 1)
                             + (name != itemLeaves.end() ? name->second : juce::String()));
    Osc::addOscArgument(message, value);
    connection.Send(message);
}

// --- logs ---

LumaraLogsOsc::LumaraLogsOsc(LumaraSystemRecords::LogsInfo& l, Osc::Connection& c) : logs(l), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // An event without a value, so it has a signal bridge and its message carries no arguments.
    prepareBridge = std::make_unique<OSCSignalBridge>(logs.prepare,
                                                      [this] { connection.Send(juce::OSCMessage("/logs/prepare")); });
    // The remote side of this bridge is a plain int, so HandleMessage can pass the received number
    // on without a cast to the enumeration.
    stateBridge = std::make_unique<OSCPropertyBridge<LumaraEnums::LogsStateType, int>>(
        logs.state, [this](LumaraEnums::LogsStateType state) {
            juce::OSCMessage message("/logs/state");
            message.addInt32(static_cast<juce::int32>(state));
            connection.Send(message);
        });
    crashlogsPresentBridge = std::make_unique<OSCPropertyBridge<bool, bool>>(logs.crashlogs_present, [this](bool on) {
        juce::OSCMessage message("/logs/crashlogs_present");
        message.addInt32(on ? 1 : 0);
        connection.Send(message);
    });
}

// Returns true for an address that begins with the family even if no leaf matches; nothing is
// applied in that case. ApplySetting, by contrast, returns false for a name it does not know.
bool LumaraLogsOsc::HandleMessage(const juce::String& address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    static const juce::String family("/logs");
    if (!address.startsWith(family))
        return false;
    // The remainder keeps its slash, so "/logs/state" is compared as "/state". A missing or
    // non-integer argument sets the state to 0 or the crash log flag to false.
    const auto rest = address.substring(family.length());
    if (rest == "/prepare")
        prepareBridge->EmitFromRemote();
    else if (rest == "/state")
        stateBridge->SetFromRemote(intArgument(message, 0));
    else if (rest == "/crashlogs_present")
        crashlogsPresentBridge->SetFromRemote(intArgument(message, 0) != 0);
    return true;
}

// --- logo ---

LogoBridge::LogoBridge(LumaraSystemRecords::LogoInfo& l, Osc::Connection& c) : logo(l), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The file travels as a string, the switch as 1 or 0 and the position as its integer value;
    // ApplyMessage expects the same types.
    fileBridge = std::make_unique<OSCPropertyBridge<juce::String, juce::String>>(
        logo.logoFile, [this](const juce::String& file) {
            juce::OSCMessage message("/show/logoFile");
            message.addString(file);
            connection.Send(message);
        });
    enableBridge = std::make_unique<OSCPropertyBridge<bool, bool>>(logo.logoEnable, [this](bool on) {
        juce::OSCMessage message("/show/logoEnable");
        message.addInt32(on ? 1 : 0);
        connection.Send(message);
    });
    positionBridge =
        std::make_unique<OSCPropertyBridge<LumaraEnums::LogoJustification, LumaraEnums::LogoJustification>>(
            logo.logoPosition, [this](LumaraEnums::LogoJustification position) {
                juce::OSCMessage message("/show/logoPosition");
                message.addInt32(static_cast<juce::int32>(position));
                connection.Send(message);
            });
}

// Going through the bridge instead of setting logo.logoFile directly marks the value as the
// console's, so it is not sent back. The next two methods do the same for their members.
void LogoBridge::ApplyFile(const juce::String& file)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    fileBridge->SetFromRemote(file);
}

void LogoBridge::ApplyEnable(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    enableBridge->SetFromRemote(on);
}

void LogoBridge::ApplyPosition(LumaraEnums::LogoJustification position)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    positionBridge->SetFromRemote(position);
}

// The leaf is the address without "/show/", which the caller has to remove. A missing argument, or
// one of another type, gives an empty file name, a disabled logo or position 0. Another leaf
// returns false and changes nothing.
bool LogoBridge::ApplyMessage(const juce::String& leaf, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (leaf == "logoFile")
        ApplyFile(stringArgument(message, 0));
    else if (leaf == "logoEnable")
        ApplyEnable(intArgument(message, 0) != 0);
    else if (leaf == "logoPosition")
        ApplyPosition(static_cast<LumaraEnums::LogoJustification>(intArgument(message, 0)));
    else
        return false;
    return true;
}

// --- an interface's addresses ---

DHCPBridge::DHCPBridge(Property_Base<sigslot::detail::null_mutex, Info>& p, Osc::Connection& c,
                       const juce::String& addressPrefix)
    : property(p), prefix(addressPrefix), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The addresses and the mode form one value, so a change to one field sends the whole set
    // again.
    bridge = std::make_unique<OSCPropertyBridge<Info, Info>>(property, [this](const Info& info) { Send(info); });
}

// Mode 0 sends "dhcp" without arguments, since the address texts do not apply then. Another mode
// sends "static" with five strings, which are told apart only by their order: address, subnet
// mask, gateway, primary and secondary DNS. If the address is refused, the exception ends here and
// the change stays local.
void DHCPBridge::Send(const Info& info)
{
    // The prefix comes from the builder: JUCE throws for a malformed address.
    try
    {
        // The word is joined directly to the prefix, so the prefix has to bring its own closing
        // slash: "/a/b/" gives "/a/b/static".
        juce::OSCMessage message(prefix + (info.mode != 0 ? "static" : "dhcp"));
        if (info.mode != 0)
            for (const auto* text :
                 { &info.ipAddress, &info.subnetMask, &info.gateway, &info.primaryDns, &info.secondaryDns })
                message.addString(*text);
        connection.Send(message);
    }
    catch (const juce::OSCFormatError&)
    {
    }
}
