// Each console model as it comes out of its box, walked through what its
// pages read: every channel on a source the model has, colours the pickers
// offer, gains, calling texts and settings within their lists and ranges, a
// name and a code of its own, its builds. And its calling service through
// its tree: a call rings, connects or fails with its reason, and ends.
#include "engine/KnownUsbDevices.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelProcessingPreset.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsoleCalling.h"
#include "tools/OutOfBoxConsole.h"
#include "ui/common/UIColours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
namespace S = InputSources;
using CallState = MxSyncTypes::SIPCallSlot::CallStateType;

juce::ValueTree nth(const juce::ValueTree& parent, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(parent, type, index);
}

struct Model
{
    const char* name;
    ConsoleModel model;
    // The sources its pages offer (the streaming console's seven inputs as
    // its device object bridges them) and the channels it shows.
    std::set<int> sources;
    std::set<int> channels;
    bool calling;
};

std::set<int> range(int from, int to)
{
    std::set<int> all;
    for (int i = from; i <= to; ++i)
        all.insert(i);
    return all;
}

std::set<int> joined(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

const Model models[] = {
    { "flagship", ConsoleModel::flagship, range(0, 18), range(0, 8), true },
    // Inputs 1 to 3 (3 is its headset) and their pair, no fifth and sixth fader.
    { "compact", ConsoleModel::compact, joined({ 0, 1, 2, 4 }, range(7, 18)), { 0, 1, 2, 3, 6, 7, 8 }, true },
    { "streaming", ConsoleModel::streaming, { 0, 1, 2, 11, 7, 8, 9 }, range(0, 6), false },
};

// The physical inputs a source takes: an input, or a linked pair.
std::set<int> inputsOf(int source)
{
    if (source >= 0 && source <= 3)
        return { source };
    if (source >= 4 && source <= 6)
        return { source - 4, source - 3 };
    return {};
}

bool isCode(const juce::String& code)
{
    return code.length() >= 1 && code.length() <= 6
           && code.containsOnly("0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM");
}

bool inList(const juce::var& value, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* s) { return value.toString() == s; });
}

// The colours a channel's colour pop-up offers for a source of type t.
std::vector<juce::Colour> offeredFor(int t)
{
    std::vector<juce::Colour> offered;
    if (t >= 0 && t <= 6)
        offered.push_back(SelectableColours[std::size_t(t % 4)]);
    for (std::size_t i = 4; i < SelectableColours.size(); ++i)
        offered.push_back(SelectableColours[i]);
    return offered;
}

bool offers(const std::vector<juce::Colour>& list, const juce::var& stored)
{
    const auto colour = juce::Colour::fromString(stored.toString());
    return std::find(list.begin(), list.end(), colour) != list.end();
}

TEST(OutOfBoxConsole, EachModelReportsWhatAUnitCarriesWithinItsPagesRanges)
{
    std::set<juce::String> names, codes;
    for (const auto& m : models)
    {
        SCOPED_TRACE(m.name);
        const auto tree = hidsim::OutOfBoxConsole::makeTree(m.model, "MX-1", "1.6.0");

        // Builds: the mixer's version and commit, as the device information joins them.
        const auto build = tree.getChildWithName(BUILD);
        EXPECT_EQ(build[buildMixerVersion].toString(), "1.6.0");
        EXPECT_EQ(build[buildGuiVersion].toString(), "1.6.0");
        for (const auto& sha : { buildMixerModulesGitSha, buildGuiModulesGitSha })
        {
            const auto text = build[sha].toString();
            EXPECT_TRUE(text.length() >= 7 && text.containsOnly("0123456789abcdef")
                        && text.containsAnyOf("123456789abcdef"))
                << sha.toString() << " " << text;
        }
        EXPECT_EQ(build[buildParloVersion].toString().isNotEmpty(), m.calling);

        // Channels: shown ones on a source of the model, no input on two
        // channels, hidden ones and the hosted device's channel on none.
        std::set<int> inputsTaken, sourcesTaken;
        for (int c = 0; c < 10; ++c)
        {
            const int source = nth(tree, CHANNEL, c)[channelInputSource];
            EXPECT_EQ(int(nth(tree, CHANNEL, c)[channelListenSource]), source) << "channel " << c;
            if (m.channels.count(c) == 0)
            {
                EXPECT_EQ(source, -1) << "channel " << c << " is not shown";
                continue;
            }
            EXPECT_EQ(m.sources.count(source), 1u) << "channel " << c << " on " << source;
            EXPECT_TRUE(sourcesTaken.insert(source).second) << "source " << source << " on two channels";
            for (const int input : inputsOf(source))
                EXPECT_TRUE(inputsTaken.insert(input).second) << "input " << input + 1 << " on two channels";
        }

        // Sources: colours the pop-up offers for them, gains in their tiles' ranges.
        for (int s = 0; s < S::count; ++s)
        {
            SCOPED_TRACE("source " + std::to_string(s));
            const auto source = nth(tree, INPUTSOURCE, s);
            EXPECT_TRUE(offers(offeredFor(s), source[inputColour])) << source[inputColour].toString();
            const int mic = source[inputMicrophoneGain], instrument = source[inputInstrumentGain],
                      digital = source[inputDigitalGain];
            const bool streaming = m.model == ConsoleModel::streaming;
            const auto [micLow, micHigh] = streaming && s == S::Combo2   ? std::pair(0, 40)
                                           : streaming && s == S::Combo3 ? std::pair(-24, 12)
                                                                         : std::pair(0, 76);
            EXPECT_TRUE(mic >= micLow && mic <= micHigh) << mic;
            EXPECT_TRUE(instrument >= 0 && instrument <= 76) << instrument;
            EXPECT_TRUE(digital >= -24 && digital <= 0) << digital;
            const int type = source[inputMicrophoneType];
            EXPECT_TRUE(type >= -1 && type <= 12) << type;
            EXPECT_EQ(int(source[inputSipCallSlot]), S::isCallingSource(s) ? s - S::Parlo1 : -1);
        }
        const std::vector<juce::Colour> palette(std::begin(SelectableColours.argb), std::end(SelectableColours.argb));
        for (int h = 0; h < 4; ++h)
            EXPECT_TRUE(offers(palette, nth(tree, HEADPHONE, h)[headphoneColour])) << "headphone " << h;
        for (const auto& pad : tree.getChildWithName(SOUNDPADS))
            EXPECT_TRUE(int(pad[padColourIndex]) >= 0 && int(pad[padColourIndex]) < 12);

        // Levels and the processing keys, normalised; the slope on its steps.
        for (const auto& id :
             { channelDepth,       channelSparkle,    channelPunch,   compressorThreshold, compressorRatio,
               compressorAttack,   compressorRelease, compressorGain, deesserThreshold,    deesserFrequency,
               noiseGateThreshold, noiseGateRange,    hpfFrequency,   eqLowGain,           eqMidGain,
               eqHighGain,         zarnexAGMix,       channelPan,     channelPanL,         channelPanR })
        {
            const double v = nth(tree, CHANNEL, 0)[id];
            EXPECT_TRUE(v >= 0 && v <= 1) << id.toString() << " " << v;
        }
        const double slope = nth(tree, CHANNEL, 0)[hpfSlope];
        EXPECT_NEAR(slope * 3, std::round(slope * 3), 1e-6);
        // The hosted device's channel is driven in advanced mode, as the
        // program drives it while nothing is hosted.
        EXPECT_TRUE(bool(nth(tree, CHANNEL, 9)[channelAdvancedProcessing]));

        // The voice effects of every channel and pad: the room model k as
        // k / 5, the robot on its three stops, the semitones in their range.
        int effects = 0;
        std::function<void(const juce::ValueTree&)> walk = [&](const juce::ValueTree& node) {
            if (node.hasType(EFFECTS_PARAMETERS))
            {
                ++effects;
                const double room = double(node[reverbModel]) * 5, robot = double(node[robotMix]) * 3,
                             semitones = node[pitchShiftSemitones];
                EXPECT_TRUE(room >= 0 && room <= 4 && std::abs(room - std::round(room)) < 1e-6) << room;
                EXPECT_TRUE(robot >= 0 && robot <= 2 && std::abs(robot - std::round(robot)) < 1e-6) << robot;
                EXPECT_TRUE(semitones >= -12 && semitones <= 12) << semitones;
                for (const auto& id : { reverbMix, reverbLowCut, reverbHighCut, echoLowCut, echoHighCut, echoDelay,
                                        echoMix, echoDecay, distortionIntensity, robotLevel })
                    EXPECT_TRUE(double(node[id]) >= 0 && double(node[id]) <= 1) << id.toString();
            }
            for (const auto& child : node)
                walk(child);
        };
        walk(tree);
        EXPECT_GE(effects, 9);

        // Nodes where the program's records look for them, so that taking
        // the console on adds none: the receiver under the radio, both
        // registrations under the calling service.
        EXPECT_TRUE(tree.getChildWithName(RADIO).getChildWithName(RADIORX).isValid());
        EXPECT_FALSE(tree.getChildWithName(RADIORX).isValid());
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(int(nth(tree.getChildWithName(SIPCALLING), SIPREGISTRATION, r)[sipRegistrationIndex]), r);
        const int brightness = tree.getChildWithName(GUI)[screenBrightness];
        EXPECT_TRUE(brightness >= 0 && brightness <= 255);

        // Calling: the service set up on the Mixaras, its slots idle.
        const auto calling = tree.getChildWithName(SIPCALLING);
        const auto advanced = tree.getChildWithName(SIPADVANCED);
        EXPECT_EQ(bool(calling[sipCallHostingToggleEnabled]), m.calling);
        bool callingOnAChannel = false;
        for (int c = 0; c < 9; ++c)
            callingOnAChannel = callingOnAChannel || S::isCallingSource(nth(tree, CHANNEL, c)[channelInputSource]);
        EXPECT_EQ(bool(calling[sipCallHostingEnabled]), callingOnAChannel)
            << "hosting as the program turns it on for a channel that plays a calling slot";
        for (int k = 0; k < 3; ++k)
        {
            const auto slot = nth(tree, SIPCALLSLOTS, k);
            EXPECT_EQ(int(slot[sipCallSlotId]), k);
            EXPECT_EQ(parseSipSlotCallState(slot[sipSlotCallState].toString()), CallState::Idle);
            EXPECT_EQ(parseSipSlotCallReason(slot[sipSlotCallState].toString()), 0);
            EXPECT_TRUE(int(slot[sipSlotCallQuality]) >= 0 && int(slot[sipSlotCallQuality]) <= 2);
        }
        const auto name = advanced[sipUnitName].toString();
        EXPECT_TRUE(name.isNotEmpty());
        EXPECT_TRUE(names.insert(name).second) << name << " names two models";
        EXPECT_TRUE(inList(advanced[kelmCallQuality], { "good", "excellent" }));
        EXPECT_TRUE(inList(advanced[incomingAudioRouting], { "parlo1", "parlo2", "parlo3", "drop", "nextavailable" }));
        EXPECT_TRUE(inList(advanced[dtmfMode], { "auto", "rtpevent", "info" }));
        EXPECT_TRUE(inList(advanced[sipAccountRegister], { "enabled", "enabledNoKeepAlive", "disabled" }));
        EXPECT_TRUE(inList(advanced[sipAccountTransport], { "auto", "udp", "tcp", "tls" }));
        EXPECT_TRUE(inList(advanced[sipNATTraversalMode], { "none", "stun", "ice" }));
        const int low = advanced[receiveJitterBufferMin], high = advanced[receiveJitterBufferMax];
        EXPECT_TRUE(low >= 100 && low <= high && high <= 5000) << low << " - " << high;

        const auto book = tree.getChildWithName(SIPPHONEBOOKARRAY);
        if (!m.calling)
        {
            EXPECT_EQ(calling[sipKelmCode].toString(), "");
            EXPECT_EQ(book.getNumChildren(), 0);
            continue;
        }
        const auto code = calling[sipKelmCode].toString();
        EXPECT_TRUE(isCode(code) && code == code.toUpperCase()) << code;
        EXPECT_TRUE(codes.insert(code).second) << code << " is another console's";
        EXPECT_TRUE(bool(nth(calling, SIPREGISTRATION, 0)[sipRegistrationIsRegistered]));

        // The phone book: named entries the editor and the quick dials show
        // as they stand, each a target the call command can be built of.
        EXPECT_GE(book.getNumChildren(), 1);
        EXPECT_LE(book.getNumChildren(), 8);
        std::set<int> keys;
        for (const auto& entry : book)
        {
            SCOPED_TRACE(entry[entryName].toString().toStdString());
            EXPECT_TRUE(entry.hasType(SIPPHONEBOOK));
            const int key = entry[phoneBookIdx];
            EXPECT_TRUE(key >= 0 && key <= 7 && keys.insert(key).second) << key;
            EXPECT_TRUE(entry[entryName].toString().isNotEmpty());
            const auto address = entry[phoneBookCallAddress].toString();
            const int type = entry[phoneBookCallType];
            EXPECT_TRUE(type == 0 ? isCode(address) : type == 1 && address.contains("sip:")) << address;
            const auto codec = MxSyncTypes::parseCodecType(entry[codecType].toString());
            EXPECT_TRUE(MxSyncTypes::parseTransportType(entry[transportType].toString()).has_value());
            ASSERT_TRUE(codec.has_value()) << entry[codecType].toString();
            ASSERT_TRUE(MxSyncTypes::bitrateOf(entry[bitRate]).has_value()) << int(entry[bitRate]);
            if (*codec != MxSyncTypes::SIPPhoneBookEntry::CodecOpus)
            {
                EXPECT_EQ(int(entry[bitRate]), 64000) << "the rate is a choice only for Opus";
            }
        }
    }
}

// Every text of the flagship's tree as it comes out of its box, where its
// node type first holds it: empty, or what a unit carries. A text the
// program's records read is never a number there (a page would show "0").
TEST(OutOfBoxConsole, EveryTextIsEmptyOrWhatAUnitCarries)
{
    MxSyncEffects::ChannelProcessingPreset natural;
    natural.name = "Natural";
    const std::map<juce::Identifier, juce::String> texts {
        // Builds, system and screen.
        { buildMixerVersion, "1.6.0" },
        { buildMixerModulesGitSha, "9c41e7a" },
        { buildGuiVersion, "1.6.0" },
        { buildGuiModulesGitSha, "5d2b8f0" },
        { buildParloVersion, "2.4.1" },
        { systemFirmwareVersion, "1.6.0" },
        { systemSerialNumber, "MX-1" },
        { updateVersion, "" },
        { lang, "en" },
        { storageVolumeName, "Internal" },
        // Network: the wired connection set up, Wi-Fi, cellular and Bluetooth not.
        { ipAddress, "192.168.1.20" },
        { subnetMask, "255.255.255.0" },
        { gateway, "192.168.1.1" },
        { primaryDns, "192.168.1.1" },
        { secondaryDns, "" },
        { wifiIpAddress, "" },
        { wifiSubnetMask, "" },
        { wifiGateway, "" },
        { wifiPSK, "" },
        { cellIpAddress, "" },
        { cellSubnetMask, "" },
        { cellGateway, "" },
        { btConnectedAddress, "" },
        // Sources, mixes, headphones, the encoder, presets, pads, shows.
        { inputColour, "ffd43580" },
        { inputWirelessSN, "" },
        { mixLevelWithAnchor, "0.7500|0.75" },
        { headphoneColour, "ffdd1919" },
        { encoderColour, "ffdd1919" },
        { fxPresetContents, natural.toTreeText() },
        { tidelPresetName, "" },
        { padName, "Applause" },
        { padFilePath, "/Application/emmc-data/pads/1/sound.wav" },
        { padMixerCensorFilePath, "" },
        { playerFilePath, "" },
        { showName, "Default Show" },
        { showUUID, "00000000-0000-4000-8000-000000000000" },
        { currentShowName, "Default Show" },
        { currentShowUUID, "00000000-0000-4000-8000-000000000000" },
        // The radio: nothing paired, nothing to unpair.
        { radioUnpair, "" },
        { rxRadioId, "" },
        { txDeviceSN, "" },
        // Calling: the service's code and slots, the phone book's first entry.
        { sipKelmCode, "K7M2QX" },
        { sipRegistrationDetails, "" },
        { sipSlotCallState, "Idle" },
        { sipSlotCallUUID, "" },
        { sipSlotCallAddress, "" },
        { entryName, "Studio B" },
        { phoneBookCallAddress, "B7X2KQ" },
        { transportType, "udp" },
        { codecType, "opus" },
        // The advanced calling settings: no SIP account, no NAT traversal server.
        { sipUnitName, "Mixara Studio" },
        { incomingAudioRouting, "nextavailable" },
        { incomingNameFilter, "" },
        { dtmfMode, "auto" },
        { kelmCallQuality, "good" },
        { sipWebPassword, "" },
        { sipAccountRegister, "disabled" },
        { sipAccountUsername, "" },
        { sipAccountPassword, "" },
        { sipAccountAuthUsername, "" },
        { sipAccountDomain, "" },
        { sipAccountProxyAddress, "" },
        { sipAccountTransport, "auto" },
        { sipNATTraversalMode, "none" },
        { sipNATTraversalServer, "" },
        { sipNATTraversalUsername, "" },
        { sipNATTraversalPassword, "" },
    };
    const auto tree = hidsim::OutOfBoxConsole::makeTree(ConsoleModel::flagship, "MX-1", "1.6.0");
    // Each text where its node type first holds it, and every node's kind of it.
    std::map<juce::Identifier, juce::var> first;
    std::set<juce::Identifier> asNumbers;
    std::function<void(const juce::ValueTree&)> walk = [&](const juce::ValueTree& node) {
        for (int i = 0; i < node.getNumProperties(); ++i)
        {
            const auto name = node.getPropertyName(i);
            const auto& value = node[name];
            if (texts.count(name) != 0 && !value.isString())
                asNumbers.insert(name);
            if (value.isString())
                first.emplace(name, value);
        }
        for (const auto& child : node)
            walk(child);
    };
    walk(tree);
    for (const auto& [name, expected] : texts)
    {
        SCOPED_TRACE(name.toString());
        const auto found = first.find(name);
        if (found == first.end())
        {
            ADD_FAILURE() << "no text there";
            continue;
        }
        EXPECT_EQ(found->second.toString(), expected);
        EXPECT_EQ(asNumbers.count(name), 0u) << "a number in one of its nodes";
    }
    for (const auto& [name, value] : first)
        EXPECT_EQ(texts.count(name), 1u) << name.toString() << " = \"" << value.toString() << "\" has no row";
}

// The flagship's calling service, on a clock of the test's: each command
// as the program writes it (a one-shot trigger), each answer read as the
// calling pages read a slot.
class ConsoleCalls : public testing::Test
{
protected:
    void command(const juce::String& json)
    {
        auto node = console.tree().getChildWithName(SIPCALLING);
        node.setProperty(sipOutgoingCallDetails, juce::var(EncodeSignalVar(json, flips++ % 2 == 0)), nullptr);
    }
    void disconnect(int slot)
    {
        nth(console.tree(), SIPCALLSLOTS, slot)
            .setProperty(sipSlotCallDisconnect, juce::var(EncodeSignalVar(true, flips++ % 2 == 0)), nullptr);
    }
    juce::String state(int slot) { return nth(console.tree(), SIPCALLSLOTS, slot)[sipSlotCallState].toString(); }
    juce::String address(int slot) { return nth(console.tree(), SIPCALLSLOTS, slot)[sipSlotCallAddress].toString(); }

    ManualClock clock;
    hidsim::OutOfBoxConsole console { ConsoleModel::flagship, "MXS-1", "1.6.0", clock };
    int flips = 0;
};

TEST_F(ConsoleCalls, ACallRingsConnectsAndEndsAsTheSlotPagesReadItAndTellsTheProgram)
{
    EXPECT_EQ(clock.runningTimers(), 0u) << "nothing due, nothing waits";
    command(R"({"dest":"kelm:B7X2KQ","sip_slot":0})");
    const auto sent = console.counters().messagesSent;
    EXPECT_EQ(state(0), "Idle") << "answered in a message of its own";
    clock.advance(hidsim::FakeConsoleCalling::answerMs);
    EXPECT_EQ(parseSipSlotCallState(state(0)), CallState::Connecting);
    EXPECT_EQ(address(0), "kelm:B7X2KQ");
    EXPECT_FALSE(bool(nth(console.tree(), SIPCALLSLOTS, 0)[sipSlotCallIsHost])) << "the called console hosts";
    EXPECT_GT(console.counters().messagesSent, sent) << "the program is told";

    clock.advance(hidsim::FakeConsoleCalling::ringMs - 2);
    EXPECT_EQ(parseSipSlotCallState(state(0)), CallState::Connecting) << "it rings for a while";
    clock.advance(1);
    EXPECT_EQ(parseSipSlotCallState(state(0)), CallState::Active);
    EXPECT_EQ(int(nth(console.tree(), SIPCALLSLOTS, 0)[sipSlotCallQuality]), 2);
    EXPECT_EQ(clock.runningTimers(), 0u) << "a call that runs waits on nothing";

    disconnect(0);
    clock.advance(hidsim::FakeConsoleCalling::answerMs);
    EXPECT_EQ(parseSipSlotCallState(state(0)), CallState::Idle);
    EXPECT_EQ(parseSipSlotCallReason(state(0)), 5) << state(0);
    EXPECT_EQ(address(0), "");
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST_F(ConsoleCalls, EachCommandEndsOnTheSlotAndInTheStateAConsoleGives)
{
    struct Case
    {
        const char* what;
        const char* command;
        int slot;        // where it lands
        CallState state; // once it has rung
        int reason;      // parseSipSlotCallReason of the state
    };
    const Case cases[] = {
        { "a SIP address",
          R"({"dest":"sip:guest@home.test","codec":"G722","transport":"tls","bitrate":64000,"sip_slot":1})", 1,
          CallState::Active, 0 },
        { "a code in lower case", R"({"dest":"kelm:r4p9tz","sip_slot":2})", 2, CallState::Active, 0 },
        { "no slot chosen: the first idle one", R"({"dest":"kelm:B7X2KQ","sip_slot":-1})", 0, CallState::Active, 0 },
        { "the address page's prompt",
          R"({"dest":"Enter SIP Address","codec":"opus","transport":"udp","bitrate":128000,"sip_slot":0})", 0,
          CallState::Idle, 1 },
        { "an empty code", R"({"dest":"kelm:","sip_slot":0})", 0, CallState::Idle, 1 },
        { "a code of seven", R"({"dest":"kelm:ABCDEFG","sip_slot":0})", 0, CallState::Idle, 1 },
        { "its own code", R"({"dest":"kelm:K7M2QX","sip_slot":0})", 0, CallState::Idle, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        command(c.command);
        clock.advance(hidsim::FakeConsoleCalling::answerMs);
        EXPECT_EQ(parseSipSlotCallState(state(c.slot)), CallState::Connecting);
        clock.advance(hidsim::FakeConsoleCalling::ringMs);
        EXPECT_EQ(parseSipSlotCallState(state(c.slot)), c.state) << state(c.slot);
        EXPECT_EQ(parseSipSlotCallReason(state(c.slot)), c.reason) << state(c.slot);
        disconnect(c.slot);
        clock.advance(hidsim::FakeConsoleCalling::answerMs);
        EXPECT_EQ(parseSipSlotCallState(state(c.slot)), CallState::Idle);
        EXPECT_EQ(clock.runningTimers(), 0u);
    }
}

TEST_F(ConsoleCalls, ACancelledCallNeverConnectsAndABusySlotTakesNoSecondCall)
{
    // Cancel while it rings: the page empties the command, then disconnects.
    command(R"({"dest":"kelm:B7X2KQ","sip_slot":1})");
    clock.advance(hidsim::FakeConsoleCalling::answerMs);
    ASSERT_EQ(parseSipSlotCallState(state(1)), CallState::Connecting);
    command("");
    disconnect(1);
    clock.advance(hidsim::FakeConsoleCalling::ringMs * 2);
    EXPECT_EQ(parseSipSlotCallState(state(1)), CallState::Idle);
    EXPECT_EQ(parseSipSlotCallReason(state(1)), 5) << state(1);

    // A call on a busy slot is not placed; the one there runs on.
    command(R"({"dest":"kelm:B7X2KQ","sip_slot":0})");
    clock.advance(hidsim::FakeConsoleCalling::ringMs + 1);
    ASSERT_EQ(parseSipSlotCallState(state(0)), CallState::Active);
    command(R"({"dest":"sip:news@desk.test","codec":"opus","transport":"udp","bitrate":128000,"sip_slot":0})");
    clock.advance(hidsim::FakeConsoleCalling::ringMs + 1);
    EXPECT_EQ(parseSipSlotCallState(state(0)), CallState::Active);
    EXPECT_EQ(address(0), "kelm:B7X2KQ");
    // A disconnect of an idle slot changes nothing.
    const auto idle = state(2);
    disconnect(2);
    clock.advance(hidsim::FakeConsoleCalling::answerMs);
    EXPECT_EQ(state(2), idle);
    EXPECT_EQ(clock.runningTimers(), 0u);
}

} // namespace
