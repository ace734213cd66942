// The console device objects end to end: a simulated console on the virtual
// HID backend (JUCE's own synchroniser behind 255-byte reports), the HID
// table, the sync client and the device object with its bridges.
#include "engine/HidDevices.h"
#include "platform/storage/FakeStorage.h"
#include "platform/storage/VolumeEjector.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"

#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace SyncIds;

namespace {

juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

juce::ValueTree consoleTree(std::uint32_t seed = 1)
{
    auto t = hidsim::FakeConsole::makeConsoleTree(seed);
    child(t, CHANNEL, 3).setProperty(channelDepth, 0.37, nullptr).setProperty(compressorThreshold, 0.5, nullptr);
    child(t, CHANNEL, 3).setProperty(channelBypassProcessing, false, nullptr);
    child(t, INPUTSOURCE, 0).setProperty(inputDigitalGain, 12, nullptr).setProperty(inputPower, 2, nullptr);
    child(t, MIX, 0).setProperty(mixLevelWithAnchor, "0.5|0.3", nullptr);
    t.getChildWithName(SYSTEM).setProperty(transferModeType, 0, nullptr).setProperty(usbHostOnUsb2, 28, nullptr);
    t.getChildWithName(OUTPUT).setProperty(outputMultiMode, 1, nullptr);
    t.getChildWithName(GUI).setProperty(eqParamModeHigh, 1, nullptr);
    t.getChildWithName(SYSTEM).setProperty(presenterMode, true, nullptr).setProperty(presenterSoftware, 2, nullptr);
    t.getChildWithName(EMERGENCYMUTE).setProperty(emergencyMuteActive, false, nullptr);
    auto tx = t.getChildWithName(RADIO).getChildWithName(RADIOTX);
    tx.setProperty(txConnected, false, nullptr).setProperty(txDeviceType, 5, nullptr);
    tx.setProperty(txLevelmate, 1, nullptr).setProperty(txPad, true, nullptr);
    return t;
}

struct ConsoleDevice : ::testing::Test
{
    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit = backend.plug({ hidsim::FakeConsole::consoleDescription("MX0001"), console });
    HidDevices devices { backend, clock };
    SyncMultiClient client;
    int id = idOf("MX0001");

    int idOf(const std::string& serial)
    {
        const auto d = hidsim::FakeConsole::consoleDescription(serial);
        return HidDevices::MakeDeviceId(d.vendorId, d.productId, serial);
    }

    // As the session does it: off, then the target, then on.
    template <typename D>
    void attach(D& d, int target)
    {
        d.syncEnabled.set(false);
        d.commsActive.set(false);
        d.target.set(target);
        d.syncEnabled.set(true);
    }

    bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c); }

    // The console `to` has received everything the program wrote so far: the
    // scheduled writes have run, and a marker the program sends after them
    // has arrived behind them.
    void programRests(hidsim::FakeConsole& to)
    {
        ASSERT_TRUE(testing_support::pumpPosted());
        client.tree.setProperty(programMarker, ++markers, nullptr);
        ASSERT_TRUE(until([&] { return to.tree().getProperty(programMarker) == juce::var(markers); }));
    }

    // While the client's comms are off nothing crosses either way (it sends
    // nothing and takes no message); what the program posted has run.
    void unsyncedRests()
    {
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_FALSE(client.isActive());
    }

    // What the console received from the program, less the markers.
    static std::vector<std::vector<std::uint8_t>> programMessages(const hidsim::FakeConsole& c)
    {
        static const std::string name = "testProgramMarker";
        auto all = c.receivedMessages();
        std::erase_if(
            all, [](const auto& m) { return std::search(m.begin(), m.end(), name.begin(), name.end()) != m.end(); });
        return all;
    }

    const juce::Identifier programMarker { "testProgramMarker" };
    int markers = 0;

    juce::ValueTree consoleNode(const juce::Identifier& type, int index) { return child(console->tree(), type, index); }
};

} // namespace

// Plugged, targeted and enabled: the link runs, the console's tree arrives,
// comms turn active and every bridge copies the console's values in.
TEST_F(ConsoleDevice, FlagshipSyncsAndMirrors)
{
    ASSERT_TRUE(devices.GetDeviceInfo(id).has_value());
    console->setAnswersRequests(false);
    MixaraStudio d(client, devices);
    attach(d, id);
    ASSERT_TRUE(until([&] { return console->counters().requests > 0; }));
    ASSERT_TRUE(testing_support::pumpPosted()); // the console sends nothing; the program's own reaction has run
    EXPECT_FALSE(d.commsActive.get()) << "the link runs, but no tree has come in";
    EXPECT_EQ(d.processing[3].dsp.depth.get(), 0);

    console->setAnswersRequests(true);
    d.syncEnabled.set(false);
    d.syncEnabled.set(true); // asks again
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    EXPECT_EQ(d.processing[3].dsp.depth.get(), 37);
    EXPECT_FLOAT_EQ(d.processing[3].fx.compressor.get().threshold, -30.0f);
    EXPECT_TRUE(d.processing[3].dsp.processing.get());
    EXPECT_EQ(d.sources[0].digitalGain.get(), 12);
    EXPECT_TRUE(d.sources[0].power.get());
    EXPECT_EQ(d.sources[0].level.get(), 0.5f);
    EXPECT_EQ(d.sources[19].usbHostOnUsb2.get(), 28);
    EXPECT_EQ(static_cast<int>(d.eqModes.high().get()), 1);
    EXPECT_EQ(static_cast<int>(d.outputMultiMode.get()), 1);
    EXPECT_EQ(d.usbHostMode.get(), 28);

    // A console edit reaches the model; nothing is sent back.
    ASSERT_NO_FATAL_FAILURE(programRests(*console));
    console->clearReceivedMessages();
    consoleNode(CHANNEL, 3).setProperty(channelDepth, 0.61, nullptr);
    ASSERT_TRUE(until([&] { return d.processing[3].dsp.depth.get() == 61; }));
    ASSERT_NO_FATAL_FAILURE(programRests(*console));
    EXPECT_TRUE(programMessages(*console).empty());

    // A model edit is one message, which JUCE applies in the console's tree.
    const auto applied = console->counters().changesApplied;
    d.processing[3].dsp.depth.set(42);
    ASSERT_TRUE(until([&] { return console->counters().changesApplied > applied; }));
    ASSERT_NO_FATAL_FAILURE(programRests(*console));
    EXPECT_EQ(programMessages(*console).size(), 1u);
    EXPECT_NEAR(static_cast<double>(consoleNode(CHANNEL, 3).getProperty(channelDepth)), 0.42, 1e-6);
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

// Unplugged and plugged again with the same serial (the same device id):
// the device object reuses its link, which starts again by itself.
TEST_F(ConsoleDevice, UnplugAndReplugReuseTheLink)
{
    MixaraStudio d(client, devices);
    attach(d, id);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    const auto links = client.getConnections().size();

    backend.unplug(unit);
    devices.Refresh();
    d.target.set(-1); // what the session does when the device leaves
    EXPECT_FALSE(d.commsActive.get());
    EXPECT_FALSE(client.isActive());

    unit = backend.plug({ hidsim::FakeConsole::consoleDescription("MX0001"), console });
    devices.Refresh();
    console->tree().getChildWithName(SYSTEM).setProperty(usbHostOnUsb2, 74, nullptr);
    const auto requests = console->counters().requests;
    d.target.set(id);
    EXPECT_EQ(client.getConnections().size(), links);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); })) << "the link restarts while sync stays enabled";
    EXPECT_GT(console->counters().requests, requests);
    EXPECT_EQ(d.sources[19].usbHostOnUsb2.get(), 74) << "the new tree's values are mirrored";

    // Re-targeting to the id it already has restarts it again, list unchanged.
    d.target.set(-1);
    d.target.set(id);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    EXPECT_EQ(client.getConnections().size(), links);
}

// Another present console: the first link stops (comms inactive at once) and
// the second console's tree comes in over a new link.
TEST_F(ConsoleDevice, RetargetToAnotherConsole)
{
    auto other = std::make_shared<hidsim::FakeConsole>(consoleTree(2));
    child(other->tree(), CHANNEL, 3).setProperty(channelDepth, 0.11, nullptr);
    backend.plug({ hidsim::FakeConsole::consoleDescription("MX0002"), other });
    devices.Refresh();
    const int second = idOf("MX0002");
    ASSERT_TRUE(devices.GetDeviceInfo(second).has_value());

    MixaraStudio d(client, devices);
    attach(d, id);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    EXPECT_EQ(d.processing[3].dsp.depth.get(), 37);

    std::vector<bool> heard;
    sigslot::scoped_connection log = d.commsActive.changed.connect([&](bool b) { heard.push_back(b); });
    d.target.set(second);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    EXPECT_EQ(heard, (std::vector<bool> { false, true }));
    EXPECT_EQ(d.processing[3].dsp.depth.get(), 11);
    EXPECT_EQ(client.getConnections().size(), 2u);

    // Edits now go to the second console only.
    const auto before = console->counters().changesApplied;
    d.processing[3].dsp.depth.set(22);
    ASSERT_TRUE(until([&] { return static_cast<double>(child(other->tree(), CHANNEL, 3).getProperty(channelDepth)) > 0.2; }));
    ASSERT_NO_FATAL_FAILURE(programRests(*other));
    EXPECT_EQ(console->counters().changesApplied, before);
}

TEST_F(ConsoleDevice, EnablingWithoutALinkStartsNothing)
{
    MixaraStudio d(client, devices);
    d.syncEnabled.set(true);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(client.getConnections().empty());
    EXPECT_FALSE(d.commsActive.get());
    EXPECT_EQ(console->counters().requests, 0u);
    d.target.set(424242); // no such device
    EXPECT_TRUE(client.getConnections().empty());
    EXPECT_FALSE(d.commsActive.get());
}

// The transfer mode changes while the console's volume is mounted: the
// volume is ejected first (as its own argument, no shell), then the mode
// reaches the console.
TEST_F(ConsoleDevice, TransferModeEjectsTheVolumeFirst)
{
    const testing_support::TempFolder temp;
    const juce::File dir(temp.path());
    const auto tool = dir.getChildFile("umount-recorder");
    tool.replaceWithText("#!/usr/bin/python3\nimport json, sys\nopen(sys.argv[0] + '.log', 'a').write(json.dumps(sys.argv[1:]) + '\\n')\n", false, false, "\n");
    ::chmod(tool.getFullPathName().toRawUTF8(), 0755);
    const auto recorded = dir.getChildFile("umount-recorder.log");

    const auto volume = dir.getChildFile("NO NAME").getFullPathName();
    storage::FakeMountTable mounts;
    mounts.set({ { volume.toStdString(), "console-disk", "vfat" } });
    storage::FakeBlockDeviceMap blocks;
    storage::SpawnVolumeEjector ejector(mounts, blocks, systemClock(),
                                        { "/nonexistent/udisksctl", tool.getFullPathName().toStdString(), 10000 });

    MixaraStudio d(client, devices, { nullptr, &ejector });
    attach(d, id);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    ASSERT_NO_FATAL_FAILURE(programRests(*console)); // no earlier message reaches the hook below

    bool ejectedBeforeTheMode = false;
    console->onProgramMessage = [&](const std::vector<std::uint8_t>&) {
        if (!ejectedBeforeTheMode)
            ejectedBeforeTheMode = recorded.existsAsFile();
    };
    d.volumePath.set(volume + "/Mixara"); // the claimed folder, as the volume scan sets it
    d.transferMode.set(TransferModeType { 1 });
    EXPECT_TRUE(d.volumePath.get().isEmpty());
    ASSERT_TRUE(until([&] { return static_cast<int>(console->tree().getChildWithName(SYSTEM).getProperty(transferModeType)) == 1; }));
    EXPECT_TRUE(ejectedBeforeTheMode);
    EXPECT_EQ(recorded.loadFileAsString(), "[\"--\", \"" + volume + "\"]\n");
    EXPECT_EQ(static_cast<int>(d.transferMode.get()), 1);

    // Without a volume only the mode goes out; and the console's own change comes in.
    d.transferMode.set(TransferModeType { 0 });
    ASSERT_TRUE(until([&] { return static_cast<int>(console->tree().getChildWithName(SYSTEM).getProperty(transferModeType)) == 0; }));
    EXPECT_EQ(juce::StringArray::fromLines(recorded.loadFileAsString().trimEnd()).size(), 1);
    // A path that names no mounted folder (not absolute) is dropped, and nothing ejected.
    d.volumePath.set("NO NAME/Mixara");
    d.transferMode.set(TransferModeType { 1 });
    EXPECT_TRUE(d.volumePath.get().isEmpty());
    ASSERT_TRUE(until([&] { return static_cast<int>(console->tree().getChildWithName(SYSTEM).getProperty(transferModeType)) == 1; }));
    EXPECT_EQ(juce::StringArray::fromLines(recorded.loadFileAsString().trimEnd()).size(), 1);
    console->tree().getChildWithName(SYSTEM).setProperty(transferModeType, 3, nullptr);
    ASSERT_TRUE(until([&] { return static_cast<int>(d.transferMode.get()) == 3; }));
    d.outputMultiMode.set(OutputMultiModeType { 2 });
    ASSERT_TRUE(until([&] { return static_cast<int>(console->tree().getChildWithName(OUTPUT).getProperty(outputMultiMode)) == 2; }));
    console->onProgramMessage = nullptr;
}

TEST_F(ConsoleDevice, LosingCommsSwitchesEveryBridgeOffAndOnAgain)
{
    MixaraStudio d(client, devices);
    attach(d, id);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    d.syncEnabled.set(false);
    EXPECT_FALSE(d.commsActive.get());
    d.processing[3].dsp.depth.set(90); // made while unsynced: never sent
    consoleNode(CHANNEL, 3).setProperty(channelDepth, 0.05, nullptr);
    ASSERT_NO_FATAL_FAILURE(unsyncedRests());
    EXPECT_EQ(d.processing[3].dsp.depth.get(), 90);
    d.syncEnabled.set(true);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    EXPECT_EQ(d.processing[3].dsp.depth.get(), 5);
    EXPECT_NEAR(static_cast<double>(consoleNode(CHANNEL, 3).getProperty(channelDepth)), 0.05, 1e-9);
}

// The streaming console's own mirrors and the microphone-type rule.
TEST_F(ConsoleDevice, StreamingConsoleMirrors)
{
    Tidel d(client, devices);
    d.presentationMode.set(false);
    attach(d, id);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    EXPECT_TRUE(d.presentationMode.get());
    EXPECT_EQ(static_cast<int>(d.presenterSoftware.get()), 2);
    EXPECT_EQ(static_cast<int>(d.wirelessMicrophoneType.get()), -1) << "no transmitter connected";
    EXPECT_EQ(static_cast<int>(d.levelmateMode.get()), 1);
    EXPECT_TRUE(d.transmitterPad.get());
    EXPECT_EQ(&d.tidelSwitch3, &d.transmitterPad);
    EXPECT_EQ(d.sources[0].digitalGain.get(), 12);
    EXPECT_EQ(d.sources[0].level.get(), 0.5f);

    auto tx = console->tree().getChildWithName(RADIO).getChildWithName(RADIOTX);
    struct Step { const juce::Identifier* property; int value; int microphone; };
    for (const auto& s : { Step { &txDeviceType, 7, -1 }, Step { &txConnected, 1, 7 }, Step { &txDeviceType, 9, 9 },
                           Step { &txConnected, 0, -1 }, Step { &txDeviceType, 4, -1 } })
    {
        tx.setProperty(*s.property, s.value, nullptr);
        ASSERT_TRUE(until([&] { return static_cast<int>(d.wirelessMicrophoneType.get()) == s.microphone; }))
            << s.property->toString() << " " << s.value;
    }

    // Mirrors go to the console while comms are active, and not otherwise.
    d.levelmateMode.set(WirelessDeviceTypes::LevelmateMode { 3 });
    d.emergencyMute.set(true);
    ASSERT_TRUE(until([&] { return static_cast<int>(tx.getProperty(txLevelmate)) == 3; }));
    ASSERT_TRUE(until([&] { return static_cast<bool>(console->tree().getChildWithName(EMERGENCYMUTE).getProperty(emergencyMuteActive)); }));

    d.syncEnabled.set(false);
    d.transmitterPad.set(false);
    d.presentationMode.set(false);
    ASSERT_NO_FATAL_FAILURE(unsyncedRests());
    EXPECT_TRUE(static_cast<bool>(tx.getProperty(txPad)));
    EXPECT_TRUE(static_cast<bool>(console->tree().getChildWithName(SYSTEM).getProperty(presenterMode)));
    tx.setProperty(txPad, false, nullptr);
    tx.setProperty(txPad, true, nullptr);
    ASSERT_NO_FATAL_FAILURE(unsyncedRests());
    EXPECT_FALSE(d.transmitterPad.get()) << "the console's changes reach no mirror while unsynced";

    // Back in sync, every mirror holds the tree's value again.
    d.syncEnabled.set(true);
    ASSERT_TRUE(until([&] { return d.commsActive.get(); }));
    EXPECT_TRUE(d.transmitterPad.get());
    EXPECT_TRUE(d.presentationMode.get());
}
