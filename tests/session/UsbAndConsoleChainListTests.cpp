// The chains of the USB microphones, the interface, the audio inputs and the
// consoles against lists written out here by hand (see
// WirelessChainListTests.cpp): a console's channel and processing lists are
// written once and checked at every index its record has.
#include "session/ConsoleChainTables.h"
#include "session/DeviceChains.h"
#include "session/UsbChainTables.h"
#include "tests/session/ChainProbe.h"
#include "tests/session/ChainTestSupport.h"

#include "devices/usb/UsbMicrophones.h"
#include "engine/CommsInputDevice.h"
#include "platform/storage/FakeInputGain.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace {

using chain_probe::Probes;
using chain_test::ChainTest;
using chain_test::link;

// Which side takes the other's value when linked.
enum class First
{
    // The device's property is handed over first, and the record takes its value.
    device,
    // The record's property is handed over first, and the device takes its value.
    record
};

template <typename M, typename T>
void link(Probes& p, First first, std::string name, BasicProperty<M, T>& device, BasicProperty<M, T>& record)
{
    // Callers write device and record in the same order whichever way the value goes; the swap
    // happens here alone. Both properties must share M and T, so a pair of different types doesn't
    // compile, but two of the same type given the wrong way round would.
    if (first == First::device)
        link(p, std::move(name), device, record);
    else
        link(p, std::move(name), record, device);
}

// --- the shapes that recur ------------------------------------------------------

void inputControlLinks(Probes& p, const std::string& at, Property_Base<bool>& monitor,
                       Property_Base<unsigned char>& level, InputControlInfo& r)
{
    // Has no First parameter because the device leads for every model that uses it. The prefix
    // brings its own dot, so "inputControl[0]." becomes "inputControl[0].inputSwitch".
    link(p, at + "inputSwitch", monitor, r.inputSwitch);
    link(p, at + "inputLevel", level, r.inputLevel);
}

// A processing chain's four parameter records, in their order.
void zarnexLinks(Probes& p, First first, const std::string& at, AllAudioFxParams& d, AllAudioFxParams& r)
{
    // Device and record are of the same type here, so the compiler can't notice if a caller swaps
    // them; the direction belongs in First, not in the order of the arguments.
    link(p, first, at + "compressor", d.compressor, r.compressor);
    link(p, first, at + "noiseGate", d.noiseGate, r.noiseGate);
    link(p, first, at + "airglow", d.airglow, r.airglow);
    link(p, first, at + "deepwell", d.deepwell, r.deepwell);
}

// The five macro values; the macro group stays unlinked.
void macroLinks(Probes& p, First first, const std::string& at, DepthSparklePunchInfo& d, DepthSparklePunchInfo& r)
{
    // Shared by the USB microphones, where the device leads, and the consoles, where the record
    // does; hence the direction is passed in.
    link(p, first, at + "depth", d.depth, r.depth);
    link(p, first, at + "sparkle", d.sparkle, r.sparkle);
    link(p, first, at + "punch", d.punch, r.punch);
    link(p, first, at + "advanced", d.advanced, r.advanced);
    link(p, first, at + "processing", d.processing, r.processing);
}

// --- USB microphones, the interface and the audio inputs: device first --------

void karstMiniList(Probes& p, KarstMini& d, SessionInfo& r)
{
    // This model has two inputs. The device counts them from 1 and the record from 0, so
    // directMonitor2, fxParams2 and highPassFilter2 belong to index 1.
    link(p, "karstMiniChannelMode", d.channelMode, r.karstMiniChannelMode);
    inputControlLinks(p, "inputControl[0].", d.directMonitor1, d.directMonitorLevel1, r.inputControl[0]);
    inputControlLinks(p, "inputControl[1].", d.directMonitor2, d.directMonitorLevel2, r.inputControl[1]);
    zarnexLinks(p, First::device, "zarnexFx[0].", d.fxParams1, r.zarnexFx[0]);
    zarnexLinks(p, First::device, "zarnexFx[1].", d.fxParams2, r.zarnexFx[1]);
    link(p, "highPass[0]", d.highPassFilter1, r.highPass[0]);
    link(p, "highPass[1]", d.highPassFilter2, r.highPass[1]);
}

void sable2List(Probes& p, Sable2& d, SessionInfo& r)
{
    // The three switches share one array in the record, and their meaning lies in the position
    // alone: pad, high-frequency boost, identify. With a single input, the control, effects and
    // filter use index 0.
    link(p, "sable2Switch[0]", d.pad, r.sable2Switch[0]);
    link(p, "sable2Switch[1]", d.highFrequencyBoost, r.sable2Switch[1]);
    link(p, "sable2Switch[2]", d.identify, r.sable2Switch[2]);
    inputControlLinks(p, "inputControl[0].", d.directMonitor, d.directMonitorLevel, r.inputControl[0]);
    zarnexLinks(p, First::device, "zarnexFx[0].", d.fxParams, r.zarnexFx[0]);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
}

// The model's switch pair, its first switch and the rest every model has.
template <std::size_t N>
void orcaList(Probes& p, OrcaSeries& d, Property_Base<bool>& firstSwitch, std::array<Property_Base<bool>, N>& pair,
              SessionInfo& r)
{
    // The models differ in what their first switch does and in which array of the record holds the
    // pair, so the caller passes both. N follows from the array. The names are the same for all
    // three models, so the family name given to familyList is what tells them apart.
    link(p, "switch[0]", firstSwitch, pair[0]);
    link(p, "switch[1]", d.identify, pair[1]);
    inputControlLinks(p, "inputControl[0].", d.directMonitor, d.directMonitorLevel, r.inputControl[0]);
    zarnexLinks(p, First::device, "zarnexFx[0].", d.fxParams, r.zarnexFx[0]);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
}

void orcaAlphaList(Probes& p, OrcaSeriesWithInputMute& d, SessionInfo& r)
{
    // d is used in two ways: as the common OrcaSeries for the shared links, and for inputMute,
    // which is taken from the derived class.
    orcaList(p, d, d.inputMute, r.orcaAlphaSwitch, r);
}

void orcaGammaList(Probes& p, OrcaGamma& d, SessionInfo& r)
{
    // The first switch is the auxiliary setting here, in the place where the other two models have
    // their input mute.
    orcaList(p, d, d.auxiliarySetting, r.orcaGammaSwitch, r);
}

void orcaBetaList(Probes& p, OrcaSeriesWithInputMute& d, SessionInfo& r)
{
    // The same device class and first switch as orcaAlphaList; what differs is the record's array.
    // Passing the wrong one could still compile, and this list is where it would show.
    orcaList(p, d, d.inputMute, r.orcaBetaSwitch, r);
}

void quillonPlusList(Probes& p, QuillonPlus& d, SessionInfo& r)
{
    // The record's names don't say what the switches do: the first is the auxiliary switch, the
    // second is identify.
    link(p, "processingSwitch1", d.auxiliarySwitch, r.quillonPlus.processingSwitch1);
    link(p, "processingSwitch2", d.identify, r.quillonPlus.processingSwitch2);
    inputControlLinks(p, "inputControl[0].", d.directMonitor, d.directMonitorLevel, r.inputControl[0]);
    zarnexLinks(p, First::device, "zarnexFx[0].", d.fxParams, r.zarnexFx[0]);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
}

void brambleUsbList(Probes& p, BrambleUsb& d, SessionInfo& r)
{
    // Identify comes first and the mute second, the reverse of the Orca models, so the positions
    // can't be carried over from one list to the other.
    link(p, "brambleUsbSwitch[0]", d.identify, r.brambleUsbSwitch[0]);
    link(p, "brambleUsbSwitch[1]", d.inputMute, r.brambleUsbSwitch[1]);
    zarnexLinks(p, First::device, "zarnexFx[0].", d.fxParams, r.zarnexFx[0]);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
    inputControlLinks(p, "inputControl[0].", d.directMonitor, d.directMonitorLevel, r.inputControl[0]);
    // The device holds its macros behind a pointer, while the record holds them directly. They
    // must exist by the time the list is made, or this would follow a null pointer.
    macroLinks(p, First::device, "depthSparklePunch.", *d.depthSparklePunch, r.depthSparklePunch);
}

// No input control.
void linnetFifthGenList(Probes& p, LinnetFifthGen& d, SessionInfo& r)
{
    // A single switch rather than an array, so its name has no index.
    link(p, "linnetSwitch", d.floatMode, r.linnetSwitch);
    zarnexLinks(p, First::device, "zarnexFx[0].", d.fxParams, r.zarnexFx[0]);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
    macroLinks(p, First::device, "depthSparklePunch.", *d.depthSparklePunch, r.depthSparklePunch);
}

void audioInputList(Probes& p, CommsInputDevice& d, InputGainInfo& r)
{
    // Takes an InputGainInfo instead of the whole record, so the caller decides which of the
    // record's inputs is linked. The range and the step are linked along with the gain itself.
    link(p, "inputGain", d.inputGain, r.inputGain);
    link(p, "inputGainMin", d.inputGainMin, r.inputGainMin);
    link(p, "inputGainMax", d.inputGainMax, r.inputGainMax);
    link(p, "inputGainStep", d.inputGainStep, r.inputGainStep);
    link(p, "hasInputGain", d.hasInputGain, r.hasInputGain);
}

// For each family the chain under test is set against the list written by hand. Devices are passed
// as functions that make one, so familyList decides when a device is built. A new model needs its
// own list and a line here.
TEST_F(ChainTest, EveryUsbFamilyMakesTheLinksOfItsList)
{
    familyList("Karst Mini", chains::karstMiniLinks, karstMiniList, [&] { return makeKarstMini(table, false, -1); });
    familyList("Sable 2", chains::sable2Links, sable2List, [&] { return makeSable2(table, false, -1); });
    familyList("Orca Alpha", chains::orcaAlphaLinks, orcaAlphaList, [&] { return makeOrcaAlpha(table, false, -1); });
    familyList("Orca Gamma", chains::orcaGammaLinks, orcaGammaList, [&] { return makeOrcaGamma(table, false, -1); });
    familyList("Orca Beta", chains::orcaBetaLinks, orcaBetaList, [&] { return makeOrcaBeta(table, false, -1); });
    familyList("Quillon+", chains::quillonPlusLinks, quillonPlusList,
               [&] { return makeQuillonPlus(table, true, -1, true); });
    familyList("Bramble USB", chains::brambleUsbLinks, brambleUsbList,
               [&] { return makeBrambleUsb(table, ZarnexFx::fxEnabled, -1); });
    familyList("Linnet 5th Gen", chains::linnetFifthGenLinks, linnetFifthGenList,
               [&] { return makeLinnetFifthGen(table, true); });
}

TEST_F(ChainTest, TheAudioInputMakesTheLinksOfItsList)
{
    // Declared before the input that is given a reference to it, and therefore destroyed after it.
    usbaudio::FakeInputGainBackend gains;
    CommsInputDevice input(table, gains, clock);
    Probes listed;
    // The list and the chain must be given the same input and the same element of the record;
    // links between other objects couldn't match.
    audioInputList(listed, input, record.audioInputGain[0]);
    runList(chains::audioInputLinks, input, record.audioInputGain[0], listed);
}

// --- consoles: device first unless a line says otherwise ----------------------

void consoleDeviceLinks(Probes& p, SyncTreeDevice& d, ConsoleSessionInfo& r)
{
    // Takes the base class, so both consoles share it. Device first settles just whose value
    // counts when the link is made: afterwards a change on the record reaches the device too, as
    // the volume scan tests show when they set consoleFlag and find syncEnabled true.
    link(p, "consoleFlag", d.syncEnabled, r.consoleFlag);
    link(p, "commsActive", d.commsActive, r.commsActive);
    link(p, "transferMode", d.transferMode, r.transferMode);
    link(p, "consoleText", d.volumePath, r.consoleText);
    link(p, "outputMultiMode", d.outputMultiMode, r.outputMultiMode);
    link(p, "consoleValue", d.usbHostMode, r.consoleValue);
}

// Every channel record but the last; channelSwitch1 and channelValue5 stay
// unlinked.
void channelLinks(Probes& p, const std::string& at, SourceInfo& d, ConsoleChannelInfo& r)
{
    // The record's numbers run against what one might expect: digital gain is value 1, instrument
    // gain 2, microphone gain 3 and microphone type 4. The names don't reveal a mix-up, so this
    // list is the place to look up what a number means.
    link(p, at + "channelLevel", d.level, r.channelLevel);
    link(p, at + "channelSwitch2", d.power, r.channelSwitch2);
    link(p, at + "channelSwitch3", d.phaseFlip, r.channelSwitch3);
    link(p, at + "channelValue4", d.microphoneType, r.channelValue4);
    link(p, at + "channelValue3", d.microphoneGain, r.channelValue3);
    link(p, at + "channelValue2", d.instrumentGain, r.channelValue2);
    link(p, at + "channelValue1", d.digitalGain, r.channelValue1);
}

// The second USB port's input.
void lastChannelLinks(Probes& p, const std::string& at, SourceInfo& d, ConsoleChannelInfo& r)
{
    // channelValue5, which the other channels leave unlinked, is used here; of the rest, the
    // digital gain alone is linked.
    link(p, at + "channelValue5", d.usbHostOnUsb2, r.channelValue5);
    link(p, at + "channelValue1", d.digitalGain, r.channelValue1);
}

void equaliserLinks(Probes& p, const std::string& at, EQInfo& d, EQInfo& r)
{
    // The three bands are built alike, with an on switch, a shape, a gain and a Q, but the shape
    // is a shelf for the low band and a bell for the other two. The device leads here, also where
    // processingLinks lets the record lead for macros and effects.
    link(p, at + "eq.on", d.on, r.on);
    link(p, at + "eq.lowOn", d.lowOn, r.lowOn);
    link(p, at + "eq.lowShelf", d.lowShelf, r.lowShelf);
    link(p, at + "eq.lowGain", d.lowGain, r.lowGain);
    link(p, at + "eq.lowQ", d.lowQ, r.lowQ);
    link(p, at + "eq.midOn", d.midOn, r.midOn);
    link(p, at + "eq.midBell", d.midBell, r.midBell);
    link(p, at + "eq.midGain", d.midGain, r.midGain);
    link(p, at + "eq.midQ", d.midQ, r.midQ);
    link(p, at + "eq.highOn", d.highOn, r.highOn);
    link(p, at + "eq.highBell", d.highBell, r.highBell);
    link(p, at + "eq.highGain", d.highGain, r.highGain);
    link(p, at + "eq.highQ", d.highQ, r.highQ);
}

void deesserLinks(Probes& p, const std::string& at, DeesserInfo& d, DeesserInfo& r)
{
    // Both sides are a DeesserInfo, so each line pairs a field with its namesake; a line that
    // crossed two fields of one type would still compile.
    link(p, at + "deesser.on", d.on, r.on);
    link(p, at + "deesser.threshold", d.threshold, r.threshold);
    link(p, at + "deesser.ratio", d.ratio, r.ratio);
    link(p, at + "deesser.attack", d.attack, r.attack);
    link(p, at + "deesser.release", d.release, r.release);
    link(p, at + "deesser.gain", d.gain, r.gain);
    link(p, at + "deesser.frequency", d.frequency, r.frequency);
}

void panningLinks(Probes& p, const std::string& at, PanningInfo& d, PanningInfo& r)
{
    // The single pan position and the separate left and right ones are linked side by side,
    // whichever of them is in use.
    link(p, at + "panning.on", d.on, r.on);
    link(p, at + "panning.pan", d.pan, r.pan);
    link(p, at + "panning.panL", d.panL, r.panL);
    link(p, at + "panning.panR", d.panR, r.panR);
}

// Every processing record but the last: the device takes the record's macros
// and processing chain; the high-pass filter's two options stay unlinked.
void processingLinks(Probes& p, const std::string& at, ChannelProcessingProperties& d, ChannelProcessingProperties& r)
{
    // Two directions meet in one record: for the macros and the effects the device takes the
    // record's values, and from the high-pass filter on the record takes the device's.
    macroLinks(p, First::record, at + "dsp.", d.dsp, r.dsp);
    zarnexLinks(p, First::record, at + "fx.", d.fx, r.fx);
    link(p, at + "hpf.on", d.hpf.on, r.hpf.on);
    link(p, at + "hpf.frequency", d.hpf.frequency, r.hpf.frequency);
    link(p, at + "hpf.slope", d.hpf.slope, r.hpf.slope);
    equaliserLinks(p, at, d.eq, r.eq);
    deesserLinks(p, at, d.deesser, r.deesser);
    panningLinks(p, at, d.panning, r.panning);
}

// The last (hosted) processing record: only its macros go the other way.
void lastProcessingLinks(Probes& p, const std::string& at, ChannelProcessingProperties& d,
                         ChannelProcessingProperties& r)
{
    // Written out rather than left to zarnexLinks, because the noise gate comes before the
    // compressor here. The device leads for these effects, the opposite of the other processing
    // records.
    link(p, at + "fx.noiseGate", d.fx.noiseGate, r.fx.noiseGate);
    link(p, at + "fx.compressor", d.fx.compressor, r.fx.compressor);
    link(p, at + "fx.airglow", d.fx.airglow, r.fx.airglow);
    link(p, at + "fx.deepwell", d.fx.deepwell, r.fx.deepwell);
    link(p, at + "hpf.on", d.hpf.on, r.hpf.on);
    link(p, at + "hpf.frequency", d.hpf.frequency, r.hpf.frequency);
    link(p, at + "hpf.slope", d.hpf.slope, r.hpf.slope);
    // The two filter options are linked for this record alone.
    link(p, at + "hpf.option1", d.hpf.option1, r.hpf.option1);
    link(p, at + "hpf.option2", d.hpf.option2, r.hpf.option2);
    equaliserLinks(p, at, d.eq, r.eq);
    deesserLinks(p, at, d.deesser, r.deesser);
    panningLinks(p, at, d.panning, r.panning);
    // The macros come last here, whereas processingLinks starts with them; their direction is the
    // same in both.
    macroLinks(p, First::record, at + "dsp.", d.dsp, r.dsp);
}

// A console's channels and processing records, of which it has these many.
template <std::size_t Channels, std::size_t Processing, typename Console, typename Info>
void consoleModelLinks(Probes& p, Console& d, Info& r)
{
    // Checks the counts at compile time on both sides. If a console gained a channel on the device
    // or in the record alone, the build would stop here instead of leaving the new channel out of
    // the list.
    static_assert(std::tuple_size_v<decltype(r.channels)> == Channels
                  && std::tuple_size_v<decltype(d.sources)> == Channels);
    static_assert(std::tuple_size_v<decltype(r.processing)> == Processing
                  && std::tuple_size_v<decltype(d.processing)> == Processing);
    // The caller's text ends with the opening bracket and this adds the rest: at("channels[", 3)
    // gives "channels[3].".
    const auto at = [](const char* what, std::size_t i) { return std::string(what) + std::to_string(i) + "]."; };
    // Stops one short, as the last channel has a list of its own: with 20 channels, 0 to 18 are
    // linked here and 19 by lastChannelLinks.
    for (std::size_t i = 0; i + 1 < Channels; ++i)
        channelLinks(p, at("channels[", i), d.sources[i], r.channels[i]);
    // The same split for the processing records: with 10 of them, 0 to 8 are handled here and 9 by
    // lastProcessingLinks.
    for (std::size_t i = 0; i + 1 < Processing; ++i)
        processingLinks(p, at("processing[", i), d.processing[i], r.processing[i]);
    lastChannelLinks(p, at("channels[", Channels - 1), d.sources[Channels - 1], r.channels[Channels - 1]);
    lastProcessingLinks(p, at("processing[", Processing - 1), d.processing[Processing - 1],
                        r.processing[Processing - 1]);
    // These belong to the console as a whole, not to a channel, so their names have no prefix.
    for (std::size_t i = 0; i < 3; ++i)
        link(p, "eqModes[" + std::to_string(i) + "]", d.eqModes[i], r.eqModes[i]);
}

void mixaraStudioList(Probes& p, MixaraStudio& d, SessionInfo& r)
{
    consoleDeviceLinks(p, d, r.console);
    // The counts are given by hand and the types are deduced. Taking the counts from the arrays
    // would make the static_asserts compare a number with itself.
    consoleModelLinks<20, 10>(p, d, r.mixara);
}

// The input pairs stay unlinked.
void tidelList(Probes& p, Tidel& d, SessionInfo& r)
{
    // The shared links come first, then what this console alone has, then its channels. Its
    // numbered switches stand for presentation mode, emergency mute and transmitter pad, in that
    // order.
    consoleDeviceLinks(p, d, r.console);
    link(p, "tidelSwitch1", d.presentationMode, r.tidel.tidelSwitch1);
    link(p, "presenterSoftware", d.presenterSoftware, r.tidel.presenterSoftware);
    link(p, "tidelSwitch2", d.emergencyMute, r.tidel.tidelSwitch2);
    link(p, "wirelessMicrophoneType", d.wirelessMicrophoneType, r.tidel.wirelessMicrophoneType);
    link(p, "levelmateMode", d.levelmateMode, r.tidel.levelmateMode);
    link(p, "tidelSwitch3", d.transmitterPad, r.tidel.tidelSwitch3);
    // With 8 of each, indices 0 to 6 get the common lists and index 7 the last ones.
    consoleModelLinks<8, 8>(p, d, r.tidel);
}

TEST_F(ChainTest, EveryConsoleFamilyMakesTheLinksOfItsList)
{
    // One device class and one list serve the flagship and the compact consoles, so a link that
    // suits just one of them can't be added here without affecting the other.
    familyList("flagship and compact consoles", chains::mixaraStudioLinks, mixaraStudioList,
               [&] { return std::make_unique<MixaraStudio>(client, table); });
    familyList("streaming console", chains::tidelLinks, tidelList,
               [&] { return std::make_unique<Tidel>(client, table); });
}

} // namespace
