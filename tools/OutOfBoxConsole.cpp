#include "tools/OutOfBoxConsole.h"

#include "sync/records/ChannelProcessingPreset.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"

namespace hidsim {

namespace {

using namespace SyncIds;

juce::ValueTree nth(const juce::ValueTree& parent, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(parent, type, index);
}

// Every value to the plain one of its kind: switches off, numbers 0, levels
// half way, texts empty. What a console shows from its box is set on top.
void settle(juce::ValueTree node)
{
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName(i);
        const auto value = node.getProperty(name);
        if (value.isBool())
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

// The twelve pad and source colours, as the console stores them.
const char* const colours[] = { "ffff3b30", "ffff9500", "ffffe600", "ff59dd20", "ff00c7be", "ff0047ff",
                                "ff5856d6", "ffaf52de", "ffff2d55", "ffa2845e", "ff8e8e93", "ffffffff" };

void setChannels(juce::ValueTree tree, int sources)
{
    for (int c = 0;; ++c)
    {
        auto channel = nth(tree, CHANNEL, c);
        if (!channel.isValid())
            break;
        channel.setProperty(channelIndex, c, nullptr)
            .setProperty(channelInputSource, c % sources, nullptr)
            .setProperty(channelListenSource, c % sources, nullptr)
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
            .setProperty(channelPanR, 1.0, nullptr);
    }
    for (int s = 0;; ++s)
    {
        auto source = nth(tree, INPUTSOURCE, s);
        if (!source.isValid())
            break;
        source.setProperty(inputId, s, nullptr)
            .setProperty(inputColour, colours[s % 12], nullptr)
            .setProperty(inputMicrophoneGain, 40, nullptr)
            .setProperty(inputInstrumentGain, 20, nullptr)
            .setProperty(inputDigitalGain, 0, nullptr)
            .setProperty(inputMicrophoneType, 2, nullptr)
            .setProperty(inputSipCallSlot, s >= 16 && s < 19 ? s - 16 : -1, nullptr);
    }
    for (auto mix : tree)
        if (mix.hasType(MIX))
            mix.setProperty(mixLevelWithAnchor, "0.7500|0.75", nullptr);
    for (auto mix : tree)
        if (mix.hasType(TIDELSTREAMMIX))
            mix.setProperty(streammixmixLevel, 0.75, nullptr);
    for (int h = 0;; ++h)
    {
        auto headphone = nth(tree, HEADPHONE, h);
        if (!headphone.isValid())
            break;
        headphone.setProperty(headphoneColour, colours[h % 12], nullptr);
    }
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

void setSystem(juce::ValueTree tree, const std::string& serial, const std::string& firmware)
{
    tree.getChildWithName(SYSTEM)
        .setProperty(systemFirmwareVersion, juce::String(firmware), nullptr)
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
    tree.getChildWithName(BUILD)
        .setProperty(buildMixerVersion, juce::String(firmware), nullptr)
        .setProperty(buildGuiVersion, juce::String(firmware), nullptr);
    auto radio = tree.getChildWithName(RADIO);
    radio.setProperty(radioPair, -1, nullptr);
    for (auto tx : radio)
        tx.setProperty(txDeviceType, -1, nullptr);
    for (int s = 0; s < 3; ++s)
        nth(tree, SIPCALLSLOTS, s)
            .setProperty(sipCallSlotId, s, nullptr)
            .setProperty(sipSlotCallState, "Idle", nullptr);
    auto book = tree.getChildWithName(SIPPHONEBOOKARRAY);
    for (int e = 0;; ++e)
    {
        auto entry = nth(book, SIPPHONEBOOK, e);
        if (!entry.isValid())
            break;
        entry.setProperty(phoneBookIdx, e, nullptr);
    }
    tree.getChildWithName(SIPADVANCED)
        .setProperty(autoReconnect, true, nullptr)
        .setProperty(sipUnitName, "Studio", nullptr);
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
    setChannels(tree, 4);
    setPads(tree);
    setPresetsAndShows(tree);
    setSystem(tree, serial, firmware);
    // No channel selected: a selection the console reports opens its window.
    // The streaming console always has its combo input selected.
    tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, streaming ? 0 : -1, nullptr);
    if (streaming)
        tree.getChildWithName(AUDIO).setProperty(activeTidelMixPreset, 0, nullptr);
    return tree;
}

OutOfBoxConsole::OutOfBoxConsole(ConsoleModel model, const std::string& serial, const std::string& firmware)
    : FakeConsole(makeTree(model, serial, firmware))
{
    remount = std::make_unique<PadRemountResponder>(*this);
    watch = std::make_unique<TransferModeWatch>(*this);
}

OutOfBoxConsole::~OutOfBoxConsole() = default;

OutOfBoxConsole::TransferModeWatch::TransferModeWatch(OutOfBoxConsole& o)
    : owner(o), system(o.tree().getChildWithName(SYSTEM)), mounting(systemClock(), [this] {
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
