#include "tools/OutOfBoxConsole.h"

#include "sync/records/ChannelProcessingPreset.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"

#include <array>
#include <cstdint>
#include <set>

namespace hidsim {

namespace {

using namespace SyncIds;
namespace S = InputSources;

// What a unit of each model carries beyond the plain values.
struct Carried
{
    ConsoleModel model;
    const char* callerName; // the name it presents as a caller
    const char* joinCode;   // its calling code; empty on the console without calling
    const char* parloBuild; // its calling service's build; likewise
    const char* mixerSha;   // the builds of its mixer and its screen
    const char* guiSha;
    // Each channel's source (-1: none): the inputs on the first faders, the
    // computer's and phone's audio, the pads and the first calling slot. The
    // compact console has no fifth and sixth fader and no fourth input; the
    // streaming console plays its seven inputs. The tenth is the hosted
    // device's processing channel, on no source.
    std::array<InputSourceType, 10> channels;
};

const Carried carried[] = {
    { ConsoleModel::flagship,
      "Mixara Studio",
      "K7M2QX",
      "2.4.1",
      "9c41e7a",
      "5d2b8f0",
      { S::Combo1, S::Combo2, S::Combo3, S::Combo4, S::Usb1Main, S::Usb2Main, S::Bluetooth, S::SoundPads, S::Parlo1,
        S::None } },
    { ConsoleModel::compact,
      "Mixara Compact",
      "C4R8WN",
      "2.4.1",
      "2b7d03f",
      "a81e6c4",
      { S::Combo1, S::Combo2, S::Combo3, S::Usb1Main, S::None, S::None, S::Bluetooth, S::SoundPads, S::Parlo1,
        S::None } },
    { ConsoleModel::streaming,
      "Tidel",
      "",
      "",
      "e15a6c8",
      "3f9d27b",
      { S::Combo1, S::Combo2, S::Combo3, S::SoundPads, S::Usb1Main, S::Usb1Comms, S::Usb2Main, S::None, S::None,
        S::None } },
};

const Carried& carriedBy(ConsoleModel model)
{
    for (const auto& c : carried)
        if (c.model == model)
            return c;
    return carried[0];
}

juce::ValueTree nth(const juce::ValueTree& parent, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(parent, type, index);
}

// What the program's records read as text but the random tree draws as a
// number: a console keeps them as text, empty until they are set.
bool isTextDrawnAsNumber(const juce::Identifier& name)
{
    static const std::set<juce::Identifier> names {
        subnetMask,
        gateway,
        primaryDns,
        secondaryDns,
        wifiSubnetMask,
        wifiGateway,
        cellSubnetMask,
        cellGateway,
        systemSerialNumber,
        buildMixerModulesGitSha,
        radioUnpair,
        rxRadioId,
        sipKelmCode,
        sipRegistrationDetails,
        sipSlotCallState,
        transportType,
        codecType,
        incomingAudioRouting,
        dtmfMode,
        kelmCallQuality,
        sipAccountRegister,
        sipAccountUsername,
        sipAccountAuthUsername,
        sipAccountDomain,
        sipAccountTransport,
        sipNATTraversalMode,
        sipNATTraversalServer,
        sipNATTraversalUsername,
    };
    return names.count(name) != 0;
}

// Every value to the plain one of its kind: switches off, numbers 0, levels
// half way, texts empty. What a console shows from its box is set on top.
void settle(juce::ValueTree node)
{
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName(i);
        const auto value = node.getProperty(name);
        if (isTextDrawnAsNumber(name))
            node.setProperty(name, juce::String(), nullptr);
        else if (value.isBool())
            node.setProperty(name, false, nullptr);
        else if (value.isInt() || value.isInt64())
            node.setProperty(name, 0, nullptr);
        else if (value.isDouble())
            node.setProperty(name, 0.5, nullptr);
        else if (value.isString() && !name.toString().contains("Colour"))
            node.setProperty(name, juce::String(), nullptr);
    }
    for (auto child : node)
        settle(child);
}

// The console's palette, entry by entry as the program offers it: the four
// inputs' own colours, then the twelve of the channels, pads and sources.
constexpr std::uint32_t palette[16] = { 0xffd43580, 0xff59dd20, 0xff00c0e0, 0xfffdba0e, 0xffdd1919, 0xffff7a00,
                                        0xffffb800, 0xffffe600, 0xff7ecc00, 0xff00b800, 0xff00daa6, 0xff00cbf8,
                                        0xff0047ff, 0xff7000ff, 0xffad00ff, 0xffff00e5 };

// As the tree holds a colour: lower-case ARGB hex.
juce::String paletteColour(std::size_t entry)
{
    return juce::String::toHexString(static_cast<int>(palette[entry % 16]));
}

// An input and the pairs it starts its own colour, every other source one of
// the twelve.
std::size_t colourEntryOf(int source)
{
    return source >= 0 && source <= S::Stereo34 ? std::size_t(source % 4) : 4 + std::size_t(source - S::Usb1Main) % 12;
}

// The gain a source starts with, in the range its input's tile keeps: the
// streaming console's headset 0 to 40 and its wireless input -24 to 12.
int microphoneGainOf(ConsoleModel model, int source)
{
    if (model == ConsoleModel::streaming && source == S::Combo2)
        return 24;
    if (model == ConsoleModel::streaming && source == S::Combo3)
        return 0;
    return 40;
}

constexpr int hostedChannel = 9;

void setChannels(juce::ValueTree tree, ConsoleModel model)
{
    const auto& sources = carriedBy(model).channels;
    for (int c = 0;; ++c)
    {
        auto channel = nth(tree, CHANNEL, c);
        if (!channel.isValid())
            break;
        const int source = c < int(sources.size()) ? int(sources[size_t(c)]) : int(S::None);
        channel.setProperty(channelIndex, c, nullptr)
            .setProperty(channelInputSource, source, nullptr)
            .setProperty(channelListenSource, source, nullptr)
            .setProperty(channelCurrentFxPreset, 0, nullptr)
            .setProperty(channelDepth, 0.75, nullptr)
            .setProperty(channelSparkle, 0.8, nullptr)
            .setProperty(channelPunch, 0.7, nullptr)
            .setProperty(compressorOn, true, nullptr)
            .setProperty(deesserOn, true, nullptr)
            .setProperty(noiseGateOn, true, nullptr)
            .setProperty(eqOn, true, nullptr)
            .setProperty(hpfOn, true, nullptr)
            .setProperty(channelPanOn, true, nullptr)
            .setProperty(channelPan, 0.5, nullptr)
            .setProperty(channelPanL, 0.0, nullptr)
            .setProperty(channelPanR, 1.0, nullptr)
            // The hosted device's channel is driven in advanced mode while
            // no device keeps its own processing there.
            .setProperty(channelAdvancedProcessing, c == hostedChannel, nullptr);
    }
    for (int s = 0;; ++s)
    {
        auto source = nth(tree, INPUTSOURCE, s);
        if (!source.isValid())
            break;
        const bool wireless = model == ConsoleModel::streaming && s == S::Combo3;
        source.setProperty(inputId, s, nullptr)
            .setProperty(inputColour, paletteColour(colourEntryOf(s)), nullptr)
            .setProperty(inputMicrophoneGain, microphoneGainOf(model, s), nullptr)
            .setProperty(inputInstrumentGain, 20, nullptr)
            .setProperty(inputDigitalGain, 0, nullptr)
            .setProperty(inputMicrophoneType, wireless ? 11 : 2, nullptr)
            .setProperty(inputSipCallSlot, S::isCallingSource(s) ? s - S::Parlo1 : -1, nullptr);
    }
    for (auto mix : tree)
        if (mix.hasType(MIX))
            mix.setProperty(mixLevelWithAnchor, "0.7500|0.75", nullptr);
    for (auto mix : tree)
        if (mix.hasType(TIDELSTREAMMIX))
            mix.setProperty(streammixmixLevel, 0.75, nullptr);
    // The headphone picker offers the whole palette.
    for (int h = 0;; ++h)
    {
        auto headphone = nth(tree, HEADPHONE, h);
        if (!headphone.isValid())
            break;
        headphone.setProperty(headphoneColour, paletteColour(4 + size_t(h) * 3), nullptr);
    }
    for (auto node : tree)
        if (node.hasType(ENCODER))
            node.setProperty(encoderColour, paletteColour(4), nullptr);
}

void setPads(juce::ValueTree tree)
{
    auto pads = tree.getChildWithName(SOUNDPADS);
    for (int i = 0;; ++i)
    {
        auto pad = nth(pads, PAD, i);
        if (!pad.isValid())
            break;
        pad.setProperty(padIdx, i, nullptr)
            .setProperty(padColourIndex, i % 12, nullptr)
            .setProperty(padEnvStart, 0.0, nullptr)
            .setProperty(padEnvStop, 1.0, nullptr)
            .setProperty(padGain, 0.75, nullptr)
            .setProperty(padSIPPhoneBookEntry, -1, nullptr)
            .setProperty(padSIPCallSlot, -1, nullptr);
    }
    for (const auto& sound : OutOfBoxConsole::padSounds())
        nth(pads, PAD, sound.pad)
            .setProperty(padType, 1, nullptr)
            .setProperty(padName, sound.name, nullptr)
            .setProperty(padFilePath, juce::String(OutOfBoxConsole::padStorageRoot) + sound.file, nullptr);
}

void setPresetsAndShows(juce::ValueTree tree)
{
    // Three presets of the console's own, then three of a user's.
    const char* const presetNames[] = { "Natural", "Broadcast", "Podcast", "Interview", "Studio Voice", "Phone In" };
    auto presets = tree.getChildWithName(FXPRESETS);
    for (int i = 0; i < 6; ++i)
    {
        auto preset = nth(presets, FXPRESET, i);
        if (!preset.isValid())
            break;
        MxSyncEffects::ChannelProcessingPreset contents;
        contents.name = presetNames[i];
        preset.setProperty(fxPresetIdx, i, nullptr).setProperty(fxPresetContents, contents.toTreeText(), nullptr);
    }
    auto shows = tree.getChildWithName(SHOWS);
    for (int i = 0;; ++i)
    {
        auto show = nth(shows, SHOW, i);
        if (!show.isValid())
            break;
        show.setProperty(showUID, i, nullptr)
            .setProperty(showName, i == 0 ? juce::String("Default Show") : "Show " + juce::String(i + 1), nullptr)
            .setProperty(showUUID, "00000000-0000-4000-8000-00000000000" + juce::String(i), nullptr)
            .setProperty(showLastModification, juce::int64(1700000000) + i * 86400, nullptr);
    }
    tree.getChildWithName(CURRENTSHOW)
        .setProperty(currentShowName, "Default Show", nullptr)
        .setProperty(currentShowUUID, "00000000-0000-4000-8000-000000000000", nullptr);
    tree.getChildWithName(SHOWCONTROL).setProperty(showControlImport, -1, nullptr);
}

void setSystem(juce::ValueTree tree, const std::string& serial)
{
    tree.getChildWithName(SYSTEM)
        .setProperty(systemSerialNumber, juce::String(serial), nullptr)
        .setProperty(systemDateTime24h, true, nullptr)
        .setProperty(systemHapticSetting, 1, nullptr)
        .setProperty(usb1Connected, true, nullptr);
    tree.getChildWithName(PADRECORDER).setProperty(padRecordIdx, -1, nullptr);
    tree.getChildWithName(GUI)
        .setProperty(lang, "en", nullptr)
        .setProperty(padActiveEdit, -1, nullptr)
        .setProperty(autoBrightness, true, nullptr)
        .setProperty(screenBrightness, 204, nullptr) // of 255
        .setProperty(inactiveButtonsBrightness, 64, nullptr)
        .setProperty(activeButtonsBrightness, 255, nullptr)
        .setProperty(screenDimAfterSeconds, 300, nullptr)
        .setProperty(clock24Hour, true, nullptr);
    tree.getChildWithName(PHYSICALINTERFACE)
        .setProperty(onOffSw, true, nullptr)
        .setProperty(hwScreenBrightness, 204, nullptr);
    for (auto node : tree.getChildWithName(PHYSICALINTERFACE))
        if (node.hasType(FADER))
            node.setProperty(faderMin, 0.0, nullptr)
                .setProperty(faderMax, 1.0, nullptr)
                .setProperty(faderLevel, 0.75, nullptr);
    for (auto node : tree)
        if (node.hasType(POT))
            node.setProperty(potMin, 0.0, nullptr)
                .setProperty(potMax, 1.0, nullptr)
                .setProperty(potLevel, 0.5, nullptr);
    tree.getChildWithName(OUTPUT)
        .setProperty(outputMonLevel, 0.6, nullptr)
        .setProperty(outputBTLevel, 0.6, nullptr)
        .setProperty(recordingCompressionQuality, 1, nullptr);
    tree.getChildWithName(AUDIO)
        .setProperty(audioSampleRate, 48000, nullptr)
        .setProperty(audioBufferSize, 256, nullptr);
    tree.getChildWithName(NETWORK)
        .setProperty(wiredConnected, true, nullptr)
        .setProperty(ipAddress, "192.168.1.20", nullptr)
        .setProperty(subnetMask, "255.255.255.0", nullptr)
        .setProperty(gateway, "192.168.1.1", nullptr)
        .setProperty(primaryDns, "192.168.1.1", nullptr);
    const char* const volumes[] = { "Internal", "microSD", "USB" };
    auto system = tree.getChildWithName(SYSTEM);
    for (int v = 0; v < 3; ++v)
        if (auto volume = nth(system, STORAGEVOLUME, v); volume.isValid())
            volume.setProperty(storageVolumeName, volumes[v], nullptr)
                .setProperty(storageVolumeCapacity, juce::int64(64) << 30, nullptr)
                .setProperty(storageVolumeFree, juce::int64(48) << 30, nullptr)
                .setProperty(storageVolumeInserted, v == 0, nullptr)
                .setProperty(storageVolumeMounted, v == 0, nullptr)
                .setProperty(storageVolumeFormatted, v == 0, nullptr)
                .setProperty(storageVolumeRecDestination, v == 0, nullptr);
    // The receiver's node is the radio's, beside its transmitters.
    auto radio = tree.getChildWithName(RADIO);
    if (auto receiver = tree.getChildWithName(RADIORX); receiver.isValid())
    {
        tree.removeChild(receiver, nullptr);
        radio.appendChild(receiver, nullptr);
    }
    radio.setProperty(radioPair, -1, nullptr);
    for (auto tx : radio)
        if (tx.hasType(RADIOTX))
            tx.setProperty(txDeviceType, -1, nullptr);
}

// A channel's or pad's voice effects as the console resets them: off, the
// stored values normalised but for the semitones, the room model k as k / 5.
void setEffects(juce::ValueTree node)
{
    if (node.hasType(EFFECTS_PARAMETERS))
    {
        const std::pair<const juce::Identifier&, juce::var> defaults[] = {
            { reverbOn, false },
            { reverbMix, 0.5 },
            { reverbLowCut, 0.6661456 },
            { reverbHighCut, 0.3333246 },
            { reverbModel, 0.6 },
            { echoOn, false },
            { echoLowCut, 0.5 },
            { echoHighCut, 0.5 },
            { echoDelay, 0.165 },
            { echoMix, 0.5 },
            { echoDecay, 0.5 },
            { distortionOn, false },
            { distortionIntensity, 0.7 },
            { robotOn, false },
            { robotMix, 0.0 },
            { robotLevel, 0.0 },
            { voiceDisguiseOn, false },
            { pitchShiftOn, false },
            { pitchShiftSemitones, 7.0 },
        };
        for (const auto& [id, value] : defaults)
            node.setProperty(id, value, nullptr);
    }
    for (auto child : node)
        setEffects(child);
}

void setBuilds(juce::ValueTree tree, ConsoleModel model, const std::string& firmware)
{
    const auto& unit = carriedBy(model);
    tree.getChildWithName(SYSTEM).setProperty(systemFirmwareVersion, juce::String(firmware), nullptr);
    tree.getChildWithName(BUILD)
        .setProperty(buildMixerVersion, juce::String(firmware), nullptr)
        .setProperty(buildMixerModulesGitSha, unit.mixerSha, nullptr)
        .setProperty(buildGuiVersion, juce::String(firmware), nullptr)
        .setProperty(buildGuiModulesGitSha, unit.guiSha, nullptr)
        .setProperty(buildParloVersion, unit.parloBuild, nullptr);
}

// A phone book as a user fills one in: other consoles by their codes and
// SIP peers by their addresses, with the transport, codec and rate a new
// entry takes unless chosen.
struct BookEntry
{
    const char* name;
    const char* address;
    int callType; // 0 another console's code, 1 a SIP address
    const char* transport;
    const char* codec;
    int bitRate;
};

const BookEntry phoneBook[] = {
    { "Studio B", "B7X2KQ", 0, "udp", "opus", 128000 },
    { "Newsroom", "sip:news@desk.test", 1, "udp", "opus", 128000 },
    { "Remote Guest", "sip:guest@home.test", 1, "tls", "G722", 64000 },
    { "Field Reporter", "R4P9TZ", 0, "udp", "opus", 128000 },
    { "Line Check", "sip:echo@line.test", 1, "auto", "PCMU", 64000 },
};

// The Mixaras' calling service, set up: registered, hosting switchable and
// on (a channel plays a calling slot), its code and name, the phone book,
// the SIP client's settings as the console ships them. The streaming
// console has no calling: its switch stays off and its phone book empty.
void setCalling(juce::ValueTree tree, ConsoleModel model)
{
    const auto& unit = carriedBy(model);
    const bool calling = juce::String(unit.joinCode).isNotEmpty();
    tree.getChildWithName(SIPCALLING)
        .setProperty(sipCallHostingToggleEnabled, calling, nullptr)
        .setProperty(sipCallHostingEnabled, calling, nullptr)
        .setProperty(sipKelmCode, unit.joinCode, nullptr);
    // Two registrations: the calling service's, and a SIP account's.
    auto service = tree.getChildWithName(SIPCALLING);
    while (nth(service, SIPREGISTRATION, 1) == juce::ValueTree())
        service.appendChild(juce::ValueTree(SIPREGISTRATION), nullptr);
    for (int r = 0; r < 2; ++r)
        nth(service, SIPREGISTRATION, r)
            .setProperty(sipRegistrationIndex, r, nullptr)
            .setProperty(sipRegistrationDetails, juce::String(), nullptr)
            .setProperty(sipRegistrationIsRegistered, calling && r == 0, nullptr);
    for (int s = 0; s < 3; ++s)
        nth(tree, SIPCALLSLOTS, s)
            .setProperty(sipCallSlotId, s, nullptr)
            .setProperty(sipSlotCallState, "Idle", nullptr);

    auto book = tree.getChildWithName(SIPPHONEBOOKARRAY);
    book.removeAllChildren(nullptr);
    if (calling)
        for (int e = 0; e < int(std::size(phoneBook)); ++e)
        {
            const auto& entry = phoneBook[e];
            book.appendChild(juce::ValueTree(SIPPHONEBOOK)
                                 .setProperty(phoneBookIdx, e, nullptr)
                                 .setProperty(phoneBookCallAddress, entry.address, nullptr)
                                 .setProperty(phoneBookCallType, entry.callType, nullptr)
                                 .setProperty(entryName, entry.name, nullptr)
                                 .setProperty(transportType, entry.transport, nullptr)
                                 .setProperty(codecType, entry.codec, nullptr)
                                 .setProperty(bitRate, entry.bitRate, nullptr),
                             nullptr);
        }

    tree.getChildWithName(SIPADVANCED)
        .setProperty(kelmCallQuality, "good", nullptr)
        .setProperty(incomingAudioRouting, "nextavailable", nullptr)
        .setProperty(dtmfMode, "auto", nullptr)
        .setProperty(receiveJitterBufferMin, 100, nullptr)
        .setProperty(receiveJitterBufferMax, 1000, nullptr)
        .setProperty(sipAccountRegister, "disabled", nullptr)
        .setProperty(sipAccountTransport, "auto", nullptr)
        .setProperty(sipNATTraversalMode, "none", nullptr)
        .setProperty(autoReconnect, true, nullptr)
        .setProperty(sipUnitName, unit.callerName, nullptr);
}

} // namespace

const std::vector<OutOfBoxConsole::PadSound>& OutOfBoxConsole::padSounds()
{
    static const std::vector<PadSound> sounds {
        { 0, "Applause", "1/sound.wav", 440.0 },
        { 1, "Laugh", "2/sound.wav", 554.37 },
        { 2, "Drum Roll", "3/sound.wav", 659.25 },
        { 3, "Bell", "4/sound.wav", 880.0 },
    };
    return sounds;
}

juce::ValueTree OutOfBoxConsole::makeTree(ConsoleModel model, const std::string& serial, const std::string& firmware)
{
    const bool streaming = model == ConsoleModel::streaming;
    auto tree = streaming ? makeStreamingConsoleTree() : makeConsoleTree();
    settle(tree);
    setChannels(tree, model);
    setEffects(tree);
    setPads(tree);
    setPresetsAndShows(tree);
    setSystem(tree, serial);
    setBuilds(tree, model, firmware);
    setCalling(tree, model);
    // No channel selected: a selection the console reports opens its window.
    // The streaming console always has its combo input selected.
    tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, streaming ? 0 : -1, nullptr);
    if (streaming)
        tree.getChildWithName(AUDIO).setProperty(activeTidelMixPreset, 0, nullptr);
    return tree;
}

OutOfBoxConsole::OutOfBoxConsole(ConsoleModel model, const std::string& serial, const std::string& firmware, Clock& c)
    : FakeConsole(makeTree(model, serial, firmware)), consoleModel(model), clock(c)
{
    remount = std::make_unique<PadRemountResponder>(*this);
    watch = std::make_unique<TransferModeWatch>(*this);
    if (const std::string code = carriedBy(model).joinCode; !code.empty())
        calling = std::make_unique<FakeConsoleCalling>(*this, clock, code);
}

OutOfBoxConsole::~OutOfBoxConsole()
{
    poster.cancel();
    if (updateChannel != nullptr)
        updateChannel->onInstalled({});
}

void OutOfBoxConsole::reportFirmware(const std::string& version)
{
    setBuilds(tree(), consoleModel, version);
}

void OutOfBoxConsole::takeUpdates(std::shared_ptr<ConsoleUpdateChannel> channel)
{
    updateChannel = std::move(channel);
    updateChannel->onInstalled([this](const VersionTriple& installed) {
        const auto version = formatVersionTriple(installed);
        reportSetting("firmware", version);
        // Read by the program from the tree once the console is back.
        poster.post([this, version] { reportFirmware(version); });
    });
}

bool OutOfBoxConsole::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (updateChannel == nullptr || reportId != ConsoleUpdateChannel::commandReport)
        return FakeConsole::onOutputReport(reportId, bytes, reply);
    updateChannel->takeCommand(bytes, reply);
    return true;
}

void OutOfBoxConsole::onPlugged(Replier& reply)
{
    FakeConsole::onPlugged(reply);
    if (updateChannel != nullptr)
        updateChannel->plugged(reply);
}

OutOfBoxConsole::TransferModeWatch::TransferModeWatch(OutOfBoxConsole& o)
    : owner(o), system(o.tree().getChildWithName(SYSTEM)), mounting(o.clock, [this] {
          mounting.stop();
          if (owner.padStorageOffered)
              owner.padStorageOffered(true);
      })
{
    system.addListener(this);
}

OutOfBoxConsole::TransferModeWatch::~TransferModeWatch()
{
    system.removeListener(this);
    mounting.stop();
}

void OutOfBoxConsole::TransferModeWatch::valueTreePropertyChanged(juce::ValueTree& node,
                                                                  const juce::Identifier& property)
{
    constexpr int padTransferMode = 2;
    if (node != system || property != transferModeType)
        return;
    if (int(node[transferModeType]) == padTransferMode)
    {
        if (!mounting.isRunning())
            mounting.start(padStorageMountMs);
        return;
    }
    const bool wasMounting = mounting.isRunning();
    mounting.stop();
    if (!wasMounting && owner.padStorageOffered)
        owner.padStorageOffered(false);
}

} // namespace hidsim
