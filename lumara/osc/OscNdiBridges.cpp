/*
 * Ties the NDI records of the model to the video console in both directions. Each bridge built in
 * a constructor joins one property to one OSC address: a change in the model leaves through the
 * connection, and a received leaf is matched by name in ApplyReceived, decoded from text and
 * stored with SetFromRemote. The stream map differs, since it travels whole in one message with
 * counts and blocks its own change subscription while a received map is stored. The connection is
 * held by reference and must outlive the bridges. Every ApplyReceived belongs on the message
 * thread.
 */
#include "lumara/osc/OscNdiBridges.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraParameterNames.h"
#include "lumara/osc/OscConnection.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscTexts.h"

#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

namespace names = LumaraParameterNames;

// A bridge whose model type and received type are the same. Enumerations use the two-type form
// instead, because they arrive as text.
template <typename T>
using Bridge = OSCPropertyBridge<T, T>;

// A name table as the value-to-text map an enumeration bridge reads; one per
// enumeration, built on first use.
template <typename E>
const std::map<E, juce::String>* textMap(const LumaraNameTable<E>& table)
{
    // The static belongs to the template instance, so each E has its own map. It is filled from
    // the table of the first call; a later call with another table for the same E would still get
    // the first map.
    static const std::map<E, juce::String> map = [&table] {
        std::map<E, juce::String> rows;
        // The cast turns the table's stored value into the enumeration's type. If a value is
        // listed twice, its first text stays, because emplace leaves an existing key alone.
        for (const auto& [value, text] : table.rows())
            rows.emplace(static_cast<E>(value), text);
        return rows;
    }();
    // The map is static and is not changed after it is built, so a bridge can hold this pointer
    // for its whole life.
    return &map;
}

// "/show/" and a part's prefix ("ndisender/" …).
juce::String showAddress(const juce::String& part)
{
    // Adds no slash after the part, so the part has to bring its own: "ndisender/" gives
    // "/show/ndisender/", ready for a leaf to be appended.
    return "/show/" + part;
}

// Text bridges of one record: each member sent under its leaf as one string.
template <typename T>
std::unique_ptr<Bridge<T>> valueBridge(BasicProperty<sigslot::detail::null_mutex, T>& property,
                                       Osc::Connection& connection, juce::String address)
{
    // The address is captured by copy because the parameter ends with this call, while the
    // connection is captured by reference. The text form is picked at compile time from T, so a
    // type other than bool, float or int has to be usable as a text itself.
    return std::make_unique<Bridge<T>>(property, [&connection, address](const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            oscSendStrings(connection, address, { oscBoolText(value) });
        else if constexpr (std::is_same_v<T, float>)
            oscSendStrings(connection, address, { oscFloatText(value) });
        else if constexpr (std::is_same_v<T, int>)
            oscSendStrings(connection, address, { juce::String(value) });
        else
            oscSendStrings(connection, address, { value });
    });
}

// The table serves both directions: textOf turns a changed value into the text to send, and the
// map made from the same table is given to the bridge for received texts. Both directions
// therefore use the same spelling.
template <typename E>
std::unique_ptr<OSCPropertyBridge<E, juce::String>> enumBridge(BasicProperty<sigslot::detail::null_mutex, E>& property,
                                                               const LumaraNameTable<E>& table,
                                                               Osc::Connection& connection, juce::String address)
{
    // The table is captured by reference and read again at each send, so it must live as long as
    // the bridge. A temporary table would not do.
    return std::make_unique<OSCPropertyBridge<E, juce::String>>(
        property,
        [&connection, &table, address](E value) { oscSendStrings(connection, address, { table.textOf(value) }); },
        textMap(table));
}

// The value of a text as its bridge's type reads it.
template <typename T>
void applyText(Bridge<T>& bridge, const juce::String& text)
{
    // The counterpart of the forms valueBridge sends. A bool is true for exactly "true"; "1",
    // "TRUE" and an empty text all give false. Float and int texts are parsed by the shared OSC
    // text helpers, and other types take the text as it is.
    if constexpr (std::is_same_v<T, bool>)
        bridge.SetFromRemote(text == "true");
    else if constexpr (std::is_same_v<T, float>)
        bridge.SetFromRemote(oscFloatOf(text));
    else if constexpr (std::is_same_v<T, int>)
        bridge.SetFromRemote(oscIntegerOf(text));
    else
        bridge.SetFromRemote(text);
}

} // namespace

// The map handed over by the signal is ignored, because SendMap reads the property itself. The
// scoped connection ends the subscription when the bridge goes, so the captured this is not used
// afterwards.
NDIStreamMapBridge::NDIStreamMapBridge(Property_Base<StreamMap>& s, Osc::Connection& c) : streams(s), connection(c)
{
    sending = streams.changed.connect([this](const StreamMap&) { SendMap(); });
}

// Replaces the whole map: a key missing from the received one is gone afterwards, as nothing is
// merged.
void NDIStreamMapBridge::ApplyReceived(StreamMap received)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Without the block, the change raised by set would run SendMap and send the console its own
    // map back.
    sending.block();
    streams.set(received);
    // From here on, local changes are sent again.
    sending.unblock();
}

// Sends the complete map after a change, not just the entry that differs.
void NDIStreamMapBridge::SendMap()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    try
    {
        // The entries lie flat one after another, each as key, count, texts. A key "A" with texts
        // "x" and "y" becomes "A", 2, "x", "y". An empty map gives a message without arguments,
        // which is still sent.
        juce::OSCMessage message(LumaraParameterNames::ndistreams());
        for (const auto& [key, texts] : streams.get())
        {
            message.addString(key);
            // The count tells a reader where the next key begins, since keys and texts are both
            // strings. An entry without texts sends its key and 0.
            message.addInt32(static_cast<juce::int32>(texts.size()));
            for (const auto& text : texts)
                message.addString(text);
        }
        connection.Send(message);
    }
    catch (const std::exception&)
    {
        // Out of memory while building the message: nothing is sent.
    }
}

// --- NDISourceBridge ---

NDISourceBridge::NDISourceBridge(LumaraSceneRecords::NDISource& source, int i, Osc::Connection& c)
    : index(i), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The index goes into the address unchanged, so index 0 gives a "0/" segment, unlike the media
    // scenes, which send index + 1. SendValue builds the same prefix, and the two must stay alike.
    const juce::String prefix = showAddress(names::ndisource()) + juce::String(index) + "/";
    auto& ptz = source.ptz;
    // Two strings in one message, first and second of the pair in that order. Sending them
    // together keeps a name from arriving with another source's address.
    nameAndAddress = std::make_unique<Bridge<std::pair<juce::String, juce::String>>>(
        source.nameAndAddress, [this](const std::pair<juce::String, juce::String>& value) {
            SendValue(names::nameAndAddress(), { value.first, value.second });
        });
    ptzEnabled = valueBridge(source.ptz_enabled, connection, prefix + names::ptzEnabled());
    // Given no send function: the value comes from the console through ApplyReceived.
    ptzSupported = std::make_unique<Bridge<bool>>(ptz.supported, nullptr);
    // Clockwise from up, and the position is the link to the model: entry 2 is right, both here
    // and in ptz.directions. ApplyReceived repeats the same positions 0 to 7, so a change of order
    // has to be made in both places.
    const juce::String* directionNames[] = { &names::ptzUp(),        &names::ptzUpRight(), &names::ptzRight(),
                                             &names::ptzDownRight(), &names::ptzDown(),    &names::ptzDownLeft(),
                                             &names::ptzLeft(),      &names::ptzUpLeft() };
    for (std::size_t k = 0; k < directions.size(); ++k)
        directions[k] = valueBridge(ptz.directions[k], connection, prefix + *directionNames[k]);
    autoFocus = valueBridge(ptz.auto_focus, connection, prefix + names::ptzAutoFocus());
    focus = valueBridge(ptz.focus, connection, prefix + names::ptzFocus());
    zoomIn = valueBridge(ptz.zoom_in, connection, prefix + names::ptzZoomIn());
    zoomOut = valueBridge(ptz.zoom_out, connection, prefix + names::ptzZoomOut());
    zoomSpeed = valueBridge(ptz.zoom_speed, connection, prefix + names::ptzZoomSpeed());
    // Travels as a text from the name table, which is why ApplyReceived handles it apart from the
    // flags and numbers.
    wbMode = enumBridge(ptz.wb_mode, WBModeTypeNames(), connection, prefix + names::ptzWBMode());
    wbRed = valueBridge(ptz.wb_red, connection, prefix + names::ptzWBRed());
    wbBlue = valueBridge(ptz.wb_blue, connection, prefix + names::ptzWBlue());
    // A signal without a value, so the message carries no text. ApplyReceived has no case for it,
    // nor for saving and loading presets: these three commands go from here to the console.
    wbOneShot = std::make_unique<OSCSignalBridge>(ptz.wb_one_shot, [this] { SendValue(names::ptzWBOneShot(), {}); });
    exposureAuto = valueBridge(ptz.exposure_auto, connection, prefix + names::ptzExpAuto());
    exposureIris = valueBridge(ptz.exposure_iris, connection, prefix + names::ptzExpIris());
    exposureGain = valueBridge(ptz.exposure_gain, connection, prefix + names::ptzExpGain());
    exposureShutterSpeed = valueBridge(ptz.exposure_shutter_speed, connection, prefix + names::ptzExpShutterSpeed());
    panTiltSpeed = valueBridge(ptz.pan_tilt_speed, connection, prefix + names::ptzPanTiltSpeed());
    // Also given no send function; the preset number is taken in at the end of ApplyReceived.
    lastKnownPreset = std::make_unique<Bridge<int>>(ptz.last_known_preset, nullptr);
    // The signal's argument is the preset number, sent as decimal text: preset 3 leaves as "3".
    savePreset = std::make_unique<OSCSignalBridgeT<int>>(
        ptz.save_preset, [this](int preset) { SendValue(names::ptzSavePreset(), { juce::String(preset) }); });
    loadPreset = std::make_unique<OSCSignalBridgeT<int>>(
        ptz.load_preset, [this](int preset) { SendValue(names::ptzLoadPreset(), { juce::String(preset) }); });
}

NDISourceBridge::~NDISourceBridge() = default;

// Used by the senders that capture this: the name pair, the one-shot and the presets. The other
// bridges carry their finished address with them.
void NDISourceBridge::SendValue(const juce::String& leaf, const juce::StringArray& texts)
{
    oscSendStrings(connection, showAddress(names::ndisource()) + juce::String(index) + "/" + leaf, texts);
}

// The leaf is compared exactly with each known name, and one that matches none is ignored without
// a report. text2 matters for the name pair alone.
void NDISourceBridge::ApplyReceived(const juce::String& leaf, const juce::String& text1, const juce::String& text2)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (leaf == names::nameAndAddress())
    {
        // Both halves are set as one pair, so subscribers do not see a new name beside an old
        // address.
        nameAndAddress->SetFromRemote({ text1, text2 });
        return;
    }
    if (leaf == names::ptzWBMode())
    {
        wbMode->SetFromRemote(text1);
        return;
    }
    // Pairs each leaf with its bridge so that one loop serves all the flags. A new flag bridge
    // needs a row here as well as its line in the constructor, or its received values are dropped.
    const std::pair<const juce::String*, Bridge<bool>*> flags[] = {
        { &names::ptzEnabled(), ptzEnabled.get() },  { &names::ptzSupported(), ptzSupported.get() },
        { &names::ptzUp(), directions[0].get() },    { &names::ptzUpRight(), directions[1].get() },
        { &names::ptzRight(), directions[2].get() }, { &names::ptzDownRight(), directions[3].get() },
        { &names::ptzDown(), directions[4].get() },  { &names::ptzDownLeft(), directions[5].get() },
        { &names::ptzLeft(), directions[6].get() },  { &names::ptzUpLeft(), directions[7].get() },
        { &names::ptzAutoFocus(), autoFocus.get() }, { &names::ptzZoomIn(), zoomIn.get() },
        { &names::ptzZoomOut(), zoomOut.get() },     { &names::ptzExpAuto(), exposureAuto.get() },
    };
    // The first match applies the text and leaves the method, so the later tables are not
    // searched.
    for (const auto& [name, bridge] : flags)
        if (leaf == *name)
            return applyText(*bridge, text1);
    // Kept apart from the flags because the bridge type selects the decoding in applyText: here
    // the text is read as a float.
    const std::pair<const juce::String*, Bridge<float>*> numbers[] = {
        { &names::ptzFocus(), focus.get() },
        { &names::ptzZoomSpeed(), zoomSpeed.get() },
        { &names::ptzWBRed(), wbRed.get() },
        { &names::ptzWBlue(), wbBlue.get() },
        { &names::ptzExpIris(), exposureIris.get() },
        { &names::ptzExpGain(), exposureGain.get() },
        { &names::ptzExpShutterSpeed(), exposureShutterSpeed.get() },
        { &names::ptzPanTiltSpeed(), panTiltSpeed.get() },
    };
    for (const auto& [name, bridge] : numbers)
        if (leaf == *name)
            return applyText(*bridge, text1);
    // The one integer among the leaves, so it needs no table.
    if (leaf == names::ptzLastKnownPreset())
        applyText(*lastKnownPreset, text1);
}

// --- NDISenderBridge ---

NDISenderBridge::NDISenderBridge(LumaraSystemRecords::NDISenderInfo& sender, Osc::Connection& c) : connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const juce::String prefix = showAddress(names::ndisender());
    // Enumeration members go through enumBridge and the rest through valueBridge. Both kinds
    // accept a received juce::String, which lets ApplyReceived hand the text on undecoded.
    outputType = enumBridge(sender.outputType, VideoOutputTypeNames(), connection, prefix + names::outputType());
    connectionType = enumBridge(sender.connection, NDIConnectionTypeNames(), connection, prefix + names::connection());
    multicastIP = valueBridge(sender.multicastIP, connection, prefix + names::multicastIP());
    multicastNetmask = valueBridge(sender.multicastNetmask, connection, prefix + names::multicastNetmask());
    multicastTTL = valueBridge(sender.multicastTTL, connection, prefix + names::multicastTTL());
    hx = enumBridge(sender.hx, NDISenderHxTypeNames(), connection, prefix + names::hx());
    videoCodec = enumBridge(sender.videoCodec, NDISenderVideoCodecTypeNames(), connection,
                            prefix + names::videoCodec());
    bitrate = enumBridge(sender.bitrate, NDISenderBitrateTypeNames(), connection, prefix + names::bitrate());
    audioCodec = enumBridge(sender.audioCodec, NDISenderAudioCodecTypeNames(), connection,
                            prefix + names::audioCodec());
    groupNames = valueBridge(sender.groupNames, connection, prefix + names::groupNames());
}

NDISenderBridge::~NDISenderBridge() = default;

// No applyText is needed, since each bridge here takes the text itself; even the multicast TTL is
// passed on without being parsed as a number. An unknown leaf changes nothing.
void NDISenderBridge::ApplyReceived(const juce::String& leaf, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (leaf == names::outputType())
        outputType->SetFromRemote(text);
    else if (leaf == names::connection())
        connectionType->SetFromRemote(text);
    else if (leaf == names::multicastIP())
        multicastIP->SetFromRemote(text);
    else if (leaf == names::multicastNetmask())
        multicastNetmask->SetFromRemote(text);
    else if (leaf == names::multicastTTL())
        multicastTTL->SetFromRemote(text);
    else if (leaf == names::hx())
        hx->SetFromRemote(text);
    else if (leaf == names::videoCodec())
        videoCodec->SetFromRemote(text);
    else if (leaf == names::bitrate())
        bitrate->SetFromRemote(text);
    else if (leaf == names::audioCodec())
        audioCodec->SetFromRemote(text);
    else if (leaf == names::groupNames())
        groupNames->SetFromRemote(text);
}

// --- NDIReceiverBridge ---

NDIReceiverBridge::NDIReceiverBridge(LumaraSystemRecords::NDIReceiverInfo& receiver, Osc::Connection& c) : connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const juce::String prefix = showAddress(names::ndireceiver());
    // The sender has a leaf of the same name; the part in the prefix keeps the two addresses
    // apart.
    connectionType = enumBridge(receiver.connection, NDIConnectionTypeNames(), connection,
                                prefix + names::connection());
    groupNames = valueBridge(receiver.groupNames, connection, prefix + names::groupNames());
}

NDIReceiverBridge::~NDIReceiverBridge() = default;

// Expects the leaf without its prefix. The caller must already have picked the receiver, because
// "connection" alone would fit the sender too.
void NDIReceiverBridge::ApplyReceived(const juce::String& leaf, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (leaf == names::connection())
        connectionType->SetFromRemote(text);
    else if (leaf == names::groupNames())
        groupNames->SetFromRemote(text);
}

// --- NDIGeneralBridge ---

NDIGeneralBridge::NDIGeneralBridge(LumaraSystemRecords::NDIGeneralInfo& general, Osc::Connection& c) : connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const juce::String prefix = showAddress(names::ndigeneral());
    discoveryEnable = valueBridge(general.discoveryEnable, connection, prefix + names::discoveryEnable());
    discoveryIP = valueBridge(general.discoveryIP, connection, prefix + names::discoveryIP());
    bridgeEnable = valueBridge(general.bridgeEnable, connection, prefix + names::bridgeEnable());
    bridgeName = valueBridge(general.bridgeName, connection, prefix + names::bridgeName());
    bridgeIP = valueBridge(general.bridgeIP, connection, prefix + names::bridgeIP());
    bridgePort = valueBridge(general.bridgePort, connection, prefix + names::bridgePort());
    bridgeEncryptionKey = valueBridge(general.bridgeEncryptionKey, connection, prefix + names::bridgeEncryptionKey());
    // A command without a value: the message is the address alone. The address is built once and
    // stored in the lambda, since prefix ends with the constructor. The settings above are sent on
    // their own changes, not gathered up here.
    bridgeApply = std::make_unique<OSCSignalBridge>(
        general.bridgeApply, [this, address = prefix + names::bridgeApply()] { oscSendStrings(connection, address, {}); });
}

NDIGeneralBridge::~NDIGeneralBridge() = default;

// Tries the flags first, then the texts. The apply command is in neither table, so receiving its
// leaf does nothing.
void NDIGeneralBridge::ApplyReceived(const juce::String& leaf, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const std::pair<const juce::String*, Bridge<bool>*> flags[] = {
        { &names::discoveryEnable(), discoveryEnable.get() },
        { &names::bridgeEnable(), bridgeEnable.get() },
    };
    for (const auto& [name, bridge] : flags)
        if (leaf == *name)
            return applyText(*bridge, text);
    // The port stands among the texts because it is kept and sent as a string, so no range or
    // number check happens here.
    const std::pair<const juce::String*, Bridge<juce::String>*> texts[] = {
        { &names::discoveryIP(), discoveryIP.get() },
        { &names::bridgeName(), bridgeName.get() },
        { &names::bridgeIP(), bridgeIP.get() },
        { &names::bridgePort(), bridgePort.get() },
        { &names::bridgeEncryptionKey(), bridgeEncryptionKey.get() },
    };
    for (const auto& [name, bridge] : texts)
        if (leaf == *name)
            return applyText(*bridge, text);
}
