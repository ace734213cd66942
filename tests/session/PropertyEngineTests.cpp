// The property engine, against a session with a simulated console on the
// virtual HID backend, and the program's session subclass.
#include "tests/session/ProgramSessionFixture.h"
#include "tests/session/SessionTestSupport.h"

#include "devices/wireless/Airlet2DiskJobs.h"
#include "engine/CommsInputDevice.h"
#include "session/OrvanePropertyEngine.h"
#include "session/OrvaneSession.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/FakeConsole.h"
#include "tools/WirelessUnit.h"

#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace {

using namespace session_test;
using namespace SyncIds;
using UID = BaseSessionInfo::UID;

juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

juce::ValueTree consoleTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(3);
    for (int i = 0; i < 10; ++i)
        child(t, CHANNEL, i).setProperty(channelInputSource, i % 4, nullptr).setProperty(channelDepth, i / 100.0, nullptr);
    child(t, CHANNEL, 3).setProperty(channelInputSource, 2, nullptr);
    child(t, INPUTSOURCE, 2).setProperty(inputDigitalGain, 7, nullptr).setProperty(inputColour, "ff00ff00", nullptr);
    t.getChildWithName(SYSTEM)
        .setProperty(systemChannelSelected, 0, nullptr)
        .setProperty(usbHostOnUsb2, ProductIds::linnetFifthGenB, nullptr);
    return t;
}

// A session whose one device is a simulated flagship console, synced.
class EngineRoad : public SessionFixture
{
protected:
    void SetUp() override
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        unit = plug(hidsim::FakeConsole::consoleDescription("MXS-R"), console);
        start();
        tick();
        uid = UID(BaseSessionInfo::MixaraStudio, idOf(P::mixaraStudio, "MXS-R"));
        auto* record = session->FindDevice(uid);
        ASSERT_NE(record, nullptr);
        mixara = dynamic_cast<MixaraStudio*>(record->device.get());
        ASSERT_NE(mixara, nullptr);
        record->info.console.consoleFlag.set(true); // the session enables the console
        ASSERT_TRUE(until([&] { return mixara->commsActive.get(); }));
        engine = std::make_unique<OrvanePropertyEngine>(currentDevice, *session, session->GetSyncClient(), channelSelected);
        heard = channelSelected.connect([this](int c) { selections.push_back(c); });
    }

    void TearDown() override
    {
        engine.reset();
        heard.disconnect();
    }

    bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c); }

    void settle() { testing_support::pumpFlushing(backend, 4, 15); }

    void consoleSelects(int channel)
    {
        console->tree().getChildWithName(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
        ASSERT_TRUE(until([&] { return engine->currentChannel->selectedChannel.Get() == channel; }));
    }

    SessionInfo& record() { return session->FindDevice(uid)->info; }

    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit;
    UID uid;
    MixaraStudio* mixara = nullptr;
    Property_Base<UID> currentDevice;
    OrvanePropertyEngine::ChannelSignal channelSelected;
    std::vector<int> selections;
    sigslot::connection heard;
    std::unique_ptr<OrvanePropertyEngine> engine;
};

} // namespace

// The whole road: the console selects channel 3; an edit of the engine's
// channel depth goes through the session's record, the device object's
// model, the bridge, the tree and the HID link to the console, where JUCE
// decodes it. A change made on the console comes back to the engine with
// nothing sent back.
TEST_F(EngineRoad, AnEditReachesTheSelectedChannelOnTheConsole)
{
    currentDevice.set(uid);
    consoleSelects(3);
    EXPECT_EQ(selections, std::vector<int> { 3 });
    EXPECT_EQ(engine->currentSource.get(), 2);
    EXPECT_EQ(engine->channelProcessing.digitalGain.get(), 7);
    EXPECT_EQ(engine->sourceColour.get().getARGB(), 0xff00ff00u);
    EXPECT_EQ(engine->channelProcessing.channel.dsp.depth.get(), 3);
    EXPECT_EQ(engine->usb2HostedProductId.get(), ProductIds::linnetFifthGenB);
    EXPECT_TRUE(engine->usb2HostedSupported.get());

    settle();
    console->clearReceivedMessages();
    const auto applied = console->counters().changesApplied;
    engine->channelProcessing.channel.dsp.depth.set(42);
    EXPECT_EQ(record().mixara.processing[3].dsp.depth.get(), 42);
    EXPECT_EQ(mixara->processing[3].dsp.depth.get(), 42);
    ASSERT_TRUE(until([&] { return console->counters().changesApplied > applied; }));
    settle();
    EXPECT_NEAR(static_cast<double>(child(console->tree(), CHANNEL, 3).getProperty(channelDepth)), 0.42, 1e-6);
    EXPECT_EQ(console->receivedMessages().size(), 1u);
    EXPECT_EQ(console->counters().changesRefused, 0u);

    // From the console back to the engine, with no message in return.
    console->clearReceivedMessages();
    child(console->tree(), CHANNEL, 3).setProperty(channelDepth, 0.58, nullptr);
    child(console->tree(), INPUTSOURCE, 2).setProperty(inputDigitalGain, -4, nullptr);
    ASSERT_TRUE(until([&] { return engine->channelProcessing.channel.dsp.depth.get() == 58; }));
    ASSERT_TRUE(until([&] { return engine->channelProcessing.digitalGain.get() == -4; }));
    settle();
    EXPECT_TRUE(console->receivedMessages().empty());

    // The colour edited on a page reaches the source's node.
    engine->sourceColour.set(juce::Colour(0xff112233));
    ASSERT_TRUE(until([&] { return child(console->tree(), INPUTSOURCE, 2).getProperty(inputColour).toString() == "ff112233"; }));
}

// The console moves the selected channel to another source: the source
// flags, the record and every binding follow the new source, an edit lands
// on the new source's node, and no new selection is told.
TEST_F(EngineRoad, TheSelectedChannelsNewSourceIsFollowed)
{
    currentDevice.set(uid);
    consoleSelects(3);
    child(console->tree(), INPUTSOURCE, 9)
        .setProperty(inputDigitalGain, -11, nullptr)
        .setProperty(inputColour, "ff0000ff", nullptr);
    settle();
    selections.clear();

    child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 9, nullptr);
    ASSERT_TRUE(until([&] { return engine->currentSource.get() == InputSources::Usb2Main; }));
    EXPECT_TRUE(engine->usb2MainSelected.get());
    EXPECT_TRUE(engine->nonComboSource.get());
    EXPECT_EQ(engine->sourceRecord->source, InputSources::Usb2Main);
    EXPECT_EQ(engine->channelProcessing.digitalGain.get(), -11);
    EXPECT_EQ(engine->sourceColour.get().getARGB(), 0xff0000ffu);
    EXPECT_TRUE(selections.empty());

    settle();
    engine->channelProcessing.digitalGain.set(-5);
    engine->sourceColour.set(juce::Colour(0xff123456));
    ASSERT_TRUE(until(
        [&] { return static_cast<int>(child(console->tree(), INPUTSOURCE, 9).getProperty(inputDigitalGain)) == -5; }));
    ASSERT_TRUE(until(
        [&] { return child(console->tree(), INPUTSOURCE, 9).getProperty(inputColour).toString() == "ff123456"; }));
    EXPECT_EQ(static_cast<int>(child(console->tree(), INPUTSOURCE, 2).getProperty(inputDigitalGain)), 7);
    EXPECT_EQ(child(console->tree(), INPUTSOURCE, 2).getProperty(inputColour).toString(), "ff00ff00");

    // And back to a combo input.
    child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 1, nullptr);
    ASSERT_TRUE(until([&] { return engine->currentSource.get() == 1; }));
    EXPECT_FALSE(engine->usb2MainSelected.get());
    EXPECT_FALSE(engine->nonComboSource.get());
    EXPECT_TRUE(selections.empty());
}

// Selections and sources the console has no node for bind nothing and write
// nothing: in particular no edit for a channel without a source lands on the
// first source.
TEST_F(EngineRoad, SelectionsOutOfRangeBindNothing)
{
    currentDevice.set(uid);
    consoleSelects(3);
    int cleared = 0;
    sigslot::scoped_connection c = engine->selectionCleared.connect([&] { ++cleared; });
    settle();
    const auto before = console->tree().createCopy();

    for (int bad : { -1, 42 })
    {
        SCOPED_TRACE(bad);
        selections.clear();
        consoleSelects(bad);
        EXPECT_TRUE(engine->bindings.empty());
        EXPECT_EQ(engine->currentSource.get(), InputSources::None);
        EXPECT_TRUE(selections.empty());
        EXPECT_EQ(static_cast<int>(engine->currentInputMode.get()), 4);
        engine->channelProcessing.channel.dsp.depth.set(99);
        engine->channelProcessing.digitalGain.set(33);
        engine->sourceColour.set(juce::Colour(0xffabcdef));
        engine->currentChannel->channelDepth.Set(0.99f);
        settle();
    }
    EXPECT_GE(cleared, 2); // told by the selection and by the source it no longer has
    // Only the console's own selection changed.
    auto after = console->tree().createCopy();
    after.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 3, nullptr);
    EXPECT_TRUE(after.isEquivalentTo(before));

    // A channel without a source: bound to nothing, the first source untouched.
    child(console->tree(), CHANNEL, 5).setProperty(channelInputSource, -1, nullptr);
    consoleSelects(5);
    EXPECT_EQ(engine->currentSource.get(), InputSources::None);
    EXPECT_TRUE(engine->bindings.empty());
    EXPECT_FALSE(engine->sourceRecord->inputColour.isBound());
    engine->sourceColour.set(juce::Colour(0xff445566));
    settle();
    EXPECT_NE(child(console->tree(), INPUTSOURCE, 0).getProperty(inputColour).toString(), "ff445566");
}

// Switching back to a console binds its own record at once, not the shared
// default until the console's selection next changes.
TEST_F(EngineRoad, SwitchingBackToAConsoleBindsItsOwnRecord)
{
    currentDevice.set(uid);
    consoleSelects(3);
    currentDevice.set(UID(BaseSessionInfo::Sable2, 1234)); // a microphone
    EXPECT_EQ(engine->device, noDeviceUid);
    currentDevice.set(uid);
    EXPECT_EQ(engine->device, uid);
    engine->channelProcessing.channel.dsp.punch.set(17);
    EXPECT_EQ(record().mixara.processing[3].dsp.punch.get(), 17);
    ASSERT_TRUE(until([&] {
        return std::abs(static_cast<double>(child(console->tree(), CHANNEL, 3).getProperty(channelPunch)) - 0.17) < 1e-6;
    }));
}

TEST_F(EngineRoad, CallHostingLatchAndClearingChannels)
{
    auto& client = session->GetSyncClient();
    const auto hosting = [&] { return static_cast<bool>(client.tree.getChildWithName(SIPCALLING).getProperty(sipCallHostingEnabled)); };
    client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingEnabled, false, nullptr);
    settle();

    child(client.tree, CHANNEL, 1).setProperty(channelInputSource, 17, nullptr);
    ASSERT_TRUE(until(hosting));
    client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingEnabled, false, nullptr);
    child(client.tree, CHANNEL, 2).setProperty(channelInputSource, 17, nullptr); // already latched
    settle();
    EXPECT_FALSE(hosting());
    child(client.tree, CHANNEL, 1).setProperty(channelInputSource, 0, nullptr);
    child(client.tree, CHANNEL, 2).setProperty(channelInputSource, 0, nullptr); // the latch clears
    child(client.tree, CHANNEL, 6).setProperty(channelInputSource, 16, nullptr);
    ASSERT_TRUE(until(hosting));

    // {5}: "Stereo 2 and 3" and its inputs 2 and 3 go; "Stereo 1 and 2" stays.
    const int sources[9] = { 5, 1, 2, 4, 0, 3, 5, 6, 2 };
    for (int i = 0; i < 9; ++i)
        child(client.tree, CHANNEL, i).setProperty(channelInputSource, sources[i], nullptr);
    clearChannelsUsingSources(client, { InputSources::Stereo23 });
    const int expected[9] = { -1, -1, -1, 4, 0, 3, -1, 6, -1 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<int>(child(client.tree, CHANNEL, i).getProperty(channelInputSource)), expected[i]) << i;
    ASSERT_TRUE(until([&] { return static_cast<int>(child(console->tree(), CHANNEL, 0).getProperty(channelInputSource)) == -1; }));
}

TEST_F(EngineRoad, PhoneBookIsClearedWhenCommsStop)
{
    auto& client = session->GetSyncClient();
    engine->phoneBook.Add(30);
    engine->phoneBook.Add(40);
    ASSERT_GE(engine->phoneBook.getNode().getNumChildren(), 2);
    record().console.consoleFlag.set(false);
    EXPECT_EQ(engine->phoneBook.getNode().getNumChildren(), 0);
    juce::ignoreUnused(client);
}

// The engine's radio record on the session's console link: the console's
// transmitter values arrive as their enumerations, and an edit goes back as
// one message that the console applies.
TEST_F(EngineRoad, TheRadioRecordFollowsTheConsolesTransmitters)
{
    MxSyncTypes::Radio radio(session->GetSyncClient());
    auto tx = child(console->tree().getChildWithName(RADIO), RADIOTX, 0);
    ASSERT_TRUE(tx.isValid());
    tx.setProperty(txLevelmate, 5, nullptr).setProperty(txDeviceType, 7, nullptr);
    ASSERT_TRUE(until([&] { return radio.tx0->txLevelmate.Get() == WirelessDeviceTypes::LevelmateMode(5); }));
    ASSERT_TRUE(until([&] { return radio.tx0->txDeviceType.Get() == WirelessMicrophoneType(7); }));
    EXPECT_EQ(int(radio.tx1->txLevelmate.Get()), 0) << "the second transmitter is its own node";

    settle();
    console->clearReceivedMessages();
    const auto applied = console->counters().changesApplied;
    radio.tx0->txLevelmate.Set(WirelessDeviceTypes::levelmateDynamic);
    ASSERT_TRUE(until([&] { return console->counters().changesApplied > applied; }));
    settle();
    EXPECT_EQ(console->receivedMessages().size(), 1u);
    EXPECT_EQ(console->counters().changesRefused, 0u);
    EXPECT_EQ(int(tx.getProperty(txLevelmate)), int(WirelessDeviceTypes::levelmateDynamic));
    EXPECT_EQ(int(tx.getProperty(txDeviceType)), 7) << "the other values stay";
}

namespace {

// The engine on a session without consoles: defaults, flags and latches.
class EngineAlone : public SessionFixture
{
protected:
    void SetUp() override
    {
        start();
        engine = std::make_unique<OrvanePropertyEngine>(currentDevice, *session, session->GetSyncClient(), channelSelected);
    }
    void TearDown() override { engine.reset(); }

    Property_Base<UID> currentDevice;
    OrvanePropertyEngine::ChannelSignal channelSelected;
    std::unique_ptr<OrvanePropertyEngine> engine;
};

} // namespace

TEST_F(EngineAlone, HostedProductFlags)
{
    struct Case { int product; bool supported, a, b; };
    for (const auto& c : { Case { P::linnetFifthGenB, true, false, false }, Case { P::brambleUsb, true, true, false },
                           Case { P::sableEgret, true, false, true }, Case { P::sable2, true, false, true },
                           Case { P::quillonMini, true, false, false }, Case { P::pipitCameraRx, true, false, false },
                           Case { 0x10000 | P::minnowRx, true, false, false }, // only the low 16 bits count
                           Case { 65535, false, false, false },                // nothing hosted
                           Case { bootloaderProductIdOf(P::sable2), false, false, false },
                           Case { -1, false, false, false } })
    {
        engine->usb2HostedProductId.set(c.product);
        EXPECT_EQ(engine->usb2HostedSupported.get(), c.supported) << c.product;
        EXPECT_EQ(engine->usb2HostedFlagA.get(), c.a) << c.product;
        EXPECT_EQ(engine->usb2HostedFlagB.get(), c.b) << c.product;
        EXPECT_EQ(engine->hostedGain.get(), c.supported) << c.product;
        EXPECT_FALSE(engine->hostedOffset.get()) << c.product;
        EXPECT_FALSE(engine->padAvailable.get()) << c.product;
    }
    engine->usb2HostedProductId.set(65535); // the default record it is linked with is shared
}

// No console: the first selection (channel 0, source 0) links both records
// with the default console record.
TEST_F(EngineAlone, WithoutAConsoleTheDefaultRecordIsBound)
{
    EXPECT_EQ(engine->device, noDeviceUid);
    EXPECT_FALSE(engine->bindings.empty());
    EXPECT_EQ(engine->currentSource.get(), 0);
    EXPECT_EQ(engine->usb2HostedProductId.get(), 65535);
    // The hosted record is forced into advanced mode with processing on.
    EXPECT_TRUE(engine->usb2HostedProcessing.channel.dsp.advanced.get());
    EXPECT_TRUE(engine->usb2HostedProcessing.channel.dsp.processing.get());
    // The two records are independent.
    engine->channelProcessing.microphoneGain.set(12);
    EXPECT_EQ(engine->usb2HostedProcessing.microphoneGain.get(), 0);
    ProcessingProperties fresh;
    EXPECT_EQ(fresh.level.get(), 0.0f);
    EXPECT_EQ(fresh.channel.hpf.frequency.get(), 70.0f);
    EXPECT_EQ(fresh.channel.eq.highBell.get(), 10000.0f);
}

TEST_F(EngineAlone, TidelLookup)
{
    auto& pool = session->devices();
    auto& a = getTidelSessionInfo(pool, UID(BaseSessionInfo::Tidel, 5));
    auto& b = getTidelSessionInfo(pool, UID(BaseSessionInfo::MinnowRx, 9));
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(&getTidelSessionInfo(nullptr, nullptr, UID(BaseSessionInfo::Tidel, 5)), &a);
    pool[4].info.uid = UID(BaseSessionInfo::Tidel, 77);
    pool[6].info.uid = UID(BaseSessionInfo::Tidel, 77);
    EXPECT_EQ(&getTidelSessionInfo(pool, UID(BaseSessionInfo::Tidel, 77)), &pool[4].info.tidel);
    EXPECT_EQ(&getTidelSessionInfo(pool, UID(BaseSessionInfo::MixaraCompact, 77)), &a) << "the kind half counts too";
    pool[4].info.uid = noDeviceUid;
    pool[6].info.uid = noDeviceUid;
}

using ProgramSession = ProgramSessionFixture;

TEST_F(ProgramSession, IdleTransmittersAndVolumeStates)
{
    auto& vesper = connect(0, UID(BaseSessionInfo::VesperTx, 100));
    auto& airlet3 = connect(1, UID(BaseSessionInfo::Airlet3Tx, 101));
    auto& airlet2 = connect(2, UID(BaseSessionInfo::Airlet2Tx, 102));
    auto& minnow = connect(3, UID(BaseSessionInfo::MinnowTx, 103));
    airlet3.chargeCaseSwitch4.set(true); // in its charging case
    airlet2.massStorageState.set(massStorageFailed);

    // The first pass, half a second on, covers the devices connected before.
    clock.advance(OrvaneSession::firstRunDelayMs);
    EXPECT_EQ(program->idleTransmitters.get(), std::vector<UID> { UID(BaseSessionInfo::VesperTx, 100) });
    EXPECT_EQ(vesper.massStorageState.get(), massStorageOff) << "a VesperTx with its flag clear is left alone";
    EXPECT_EQ(airlet3.massStorageState.get(), massStorageRequested);
    EXPECT_EQ(airlet2.massStorageState.get(), massStorageFailed) << "a unit that gave up stays so";
    EXPECT_EQ(minnow.massStorageState.get(), massStorageOff) << "kind 8 is never marked";

    // The list is set only when it differs.
    int lists = 0;
    sigslot::scoped_connection c = program->idleTransmitters.changed.connect([&](const std::vector<UID>&) { ++lists; });
    program->OnDeviceRecordChanged(UID(BaseSessionInfo::VesperTx, 100));
    EXPECT_EQ(lists, 0);
    airlet3.chargeCaseSwitch4.set(false);
    airlet3.massStorageState.set(massStorageOff);
    program->OnDeviceRecordChanged(UID(BaseSessionInfo::CorvidIITx, 1));
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(program->idleTransmitters.get(),
              (std::vector<UID> { UID(BaseSessionInfo::VesperTx, 100), UID(BaseSessionInfo::Airlet3Tx, 101) }));
    for (size_t i = 0; i < 4; ++i)
        session->devices()[i].info = SessionInfo();
}

// The real format job on a simulated transmitter, started as the storage row
// starts it: the session holds the unit while it formats and takes it on again
// afterwards, its volume looked for anew.
TEST_F(ProgramSession, AFormatRunOnTheUnitHoldsAndRefreshesItsRecord)
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setUpdateReply('6', std::vector<std::uint8_t> { 0 });
    unit->setUpdateReply('J', std::vector<std::uint8_t> {});
    plug(unitDesc(P::vesperTx, "VT-F"), unit);
    clock.advance(OrvaneSession::firstRunDelayMs);
    ASSERT_TRUE(session_test::settleArrivals(*session));
    const int id = idOf(P::vesperTx, "VT-F");
    auto* record = session->FindDevice(UID(BaseSessionInfo::VesperTx, id));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->device->target.get(), id);
    record->info.massStorageVolume.set("/media/u/TX");
    record->info.massStorageState.set(massStorageOff);

    std::vector<int> ends;
    sigslot::scoped_connection f = formatter->finished.connect(
        [&](Airlet2DiskFormatter::State st) { ends.push_back(st); });
    thread.startThread();
    formatter->target.set(id);
    formatter->Start(id);
    EXPECT_EQ(program->formattingDevice, id);
    EXPECT_EQ(record->device->target.get(), -1) << "held while it formats";
    EXPECT_TRUE(record->info.massStorageVolume.get().isEmpty());
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] {
            clock.advance(2);
            return !ends.empty();
        },
        60'000));
    thread.stopThread(5000);
    EXPECT_EQ(ends, std::vector<int> { Airlet2DiskFormatter::formatted });
    EXPECT_EQ(program->formattingDevice, -1);
    EXPECT_EQ(std::find(session->busyDeviceIds.begin(), session->busyDeviceIds.end(), id),
              session->busyDeviceIds.end());
    EXPECT_EQ(record->device->target.get(), id) << "taken on again";
    EXPECT_EQ(record->info.massStorageState.get(), massStorageRequested);
    int formats = 0;
    for (const auto& r : unit->updateRequests())
        formats += !r.empty() && r[0] == 'J';
    EXPECT_EQ(formats, 1);
}

TEST_F(ProgramSession, AFormatHoldsTheUnitUntilItEnds)
{
    auto& r = connect(5, UID(BaseSessionInfo::VesperTx, 200));
    r.massStorageVolume.set("/media/u/TX");
    auto& record = session->devices()[5];
    record.audioInput->target.set(200);

    formatter->target.set(200);
    formatter->started(Airlet2DiskFormatter::checkingDevice);
    EXPECT_EQ(program->formattingDevice, 200);
    EXPECT_NE(std::find(session->busyDeviceIds.begin(), session->busyDeviceIds.end(), 200), session->busyDeviceIds.end());
    EXPECT_TRUE(r.massStorageVolume.get().isEmpty());
    EXPECT_EQ(record.audioInput->target.get(), -1);

    formatter->finished(Airlet2DiskFormatter::formatted);
    EXPECT_EQ(program->formattingDevice, -1);
    EXPECT_EQ(std::find(session->busyDeviceIds.begin(), session->busyDeviceIds.end(), 200), session->busyDeviceIds.end());

    // A second format is a new start.
    formatter->target.set(300);
    formatter->started(Airlet2DiskFormatter::checkingDevice);
    EXPECT_EQ(program->formattingDevice, 300);
    formatter->finished(Airlet2DiskFormatter::failed);
    EXPECT_EQ(program->formattingDevice, -1);
}
