// The whole engine over the virtual HID backend, an in-process audio device
// type, a fake USB list and a stepping clock.
#include "assembly/OrvaneEngine.h"
#include "audio/export/AudioExporter.h"
#include "audio/formats/LameAudioFormat.h"
#include "audio/playback/FilePlayer.h"
#include "devices/wireless/Airlet2Checker.h"
#include "devices/wireless/Airlet2DiskJobs.h"
#include "devices/wireless/Airlet2FactoryResetter.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "engine/UsbVendorIds.h"
#include "library/OrvaneContents.h"
#include "lumara/link/LumaraDevices.h"
#include "platform/storage/FakeInputGain.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "session/OrvaneSession.h"
#include "session/PadAssigner.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadRecords.h"
#include "tests/assembly/FakeAudioDeviceType.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/session/SettleArrivals.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/SessionUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing_support::FakeAudioDevice;
using testing_support::FakeAudioDeviceType;
using testing_support::FakeAudioLog;
using testing_support::FakeOutput;
using UID = BaseSessionInfo::UID;

using testing_support::unitDesc;

// Owns what the engine is given from outside: clock, HID backend, USB list, settings, tables and
// flags. Nothing of the engine exists until a test calls build(), which leaves room to plug units
// or change settings first. After engine.reset() a test may build again over the same
// surroundings.
class EngineTest : public ::testing::Test
{
protected:
    // The engine holds pointers and references to the members below, so it has to go before them.
    // The explicit reset keeps that true even if the members are reordered.
    ~EngineTest() override
    {
        engine.reset();
    }

    // Whatever must be in place when the engine is constructed, such as the chosen output or
    // restricted tables, has to be set before this call. The setting, the updater, the firmware
    // data and the tables are shared with the engine, not copied, so a test can go on changing
    // them afterwards.
    void build()
    {
        EngineEnvironment env;
        env.clock = &clock;
        env.hidBackend = &backend;
        env.usbDetector = detector;
        env.session = session_test::isolatedSessionEnvironment(gains, &clock);
        env.session.makeLumaraDevices = [] { return std::make_unique<LumaraDevices>(); }; // no network
        env.backupFolder = dir;
        // The fake devices offer 44100 and 48000 Hz. "Only 44k" refuses 48000, which leaves 44100
        // as the one rate it can open at.
        env.prepareAudioDevices = [this](juce::AudioDeviceManager& manager) {
            manager.addAudioDeviceType(std::make_unique<FakeAudioDeviceType>(
                std::vector<FakeOutput> { { "Speakers", 2, {} }, { "Only 44k", 2, { 48000.0 } } }, log));
        };
        engine = std::make_unique<OrvaneEngine>(settings.outputDevice, appUpdater, firmware, tables, sleepFlag, env);
    }

    // Null while no device is open, since a dynamic_cast of a null pointer gives null, so tests
    // can also use it to check that nothing is open yet.
    FakeAudioDevice* device() { return dynamic_cast<FakeAudioDevice*>(engine->deviceManager.getCurrentAudioDevice()); }

    // Counts the connected records and not the size of the list, so a record that is present but
    // not connected does not count.
    int connectedRecords() const
    {
        int n = 0;
        for (const auto& r : engine->session->devices())
            n += r.info.connected.get();
        return n;
    }

    testing_support::TempFolder temp;
    juce::File dir {temp.path()};
    sim::SteppingClock clock;
    // Members are initialised in the order they are declared, so the clock must stand above the
    // backend and the USB detector, which both take it, and the registry above the detector.
    hidsim::VirtualHidBackend backend { clock };
    // The one setting the engine reads, starting at the system's default output.
    struct
    {
        // Tests change this before build() to choose the first output, or afterwards to make the
        // engine switch.
        Property_Base<juce::String> outputDevice { "Speakers" };
    } settings;
    OrvaneAppUpdater appUpdater { "", "0.0.0" };
    FirmwareDataOTA firmware { false, "", "", "" };
    FirmwareTables tables;
    Property_Base<bool> sleepFlag { false };
    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> detector = std::make_shared<Usb::Detector>(registry, clock);
    usbaudio::FakeInputGainBackend gains;
    // Shared with the fake device type and its devices, so it lives as long as the last of them.
    std::shared_ptr<FakeAudioLog> log = std::make_shared<FakeAudioLog>();
    // Declared last, as it depends on nearly everything above.
    std::unique_ptr<OrvaneEngine> engine;
};

// The clock is not moved here, so the checks see the state that construction alone leaves, before
// any delayed work has come due.
TEST_F(EngineTest, BuildsEveryMemberAndStartsItsThreads)
{
    build();
    EXPECT_TRUE(engine->viewDevice.get().isNone());
    EXPECT_TRUE(engine->currentSettingsDevice.get().isNone());
    EXPECT_EQ(static_cast<int>(engine->mxsUiMode.get()), 0);
    EXPECT_TRUE(engine->uiFlagA.get());
    EXPECT_FALSE(engine->uiFlagB.get());
    EXPECT_TRUE(engine->uiText.get().isEmpty());
    // These compare addresses, not values: both names must lead to the one property, so that a
    // change made through either is seen through the other.
    EXPECT_EQ(&engine->currentDevice, &engine->viewDevice);
    EXPECT_EQ(&engine->settingsPageDevice, &engine->currentSettingsDevice);
    EXPECT_EQ(&engine->interactionEnabled, &engine->uiFlagA);
    EXPECT_EQ(&engine->settingsPageShown, &engine->uiFlagB);
    EXPECT_EQ(&engine->outputDevice, &settings.outputDevice);
    EXPECT_EQ(&engine->appUpdater, &appUpdater);
    EXPECT_EQ(&engine->firmwareData, &firmware);

    EXPECT_EQ(engine->backgroundThread->getThreadName(), "Orvane Background");
    EXPECT_TRUE(engine->backgroundThread->isThreadRunning());
    EXPECT_EQ(engine->padAssigner->GetThread().getThreadName(), "PadAssigner");
    EXPECT_TRUE(engine->padAssigner->GetThread().isThreadRunning());
    EXPECT_EQ(engine->padAssigner->GetExporter().settings.get().bitDepth, 24);
    EXPECT_EQ(engine->contents->GetThread().getThreadName(), "Orvane Contents");
    EXPECT_FALSE(engine->contents->IsScanning()); // the engine never scans
    // None of the wireless jobs has been started, so each still has the target -1.
    for (auto* job : std::initializer_list<Airlet2Job*> { engine->backUp.get(), engine->checker.get(),
                                                         engine->diskFormatter.get(), engine->factoryResetter.get() })
        EXPECT_EQ(job->target.get(), -1);

    // The same seven formats, in the same order, that the registry's own tests list one by one.
    EXPECT_EQ(engine->formatManager->getNumKnownFormats(), 7);
    EXPECT_EQ(engine->formatManager->getKnownFormat(0)->getFormatName(), "MP3 file");
    EXPECT_EQ(engine->formatManager->getDefaultFormat()->getFormatName(), "WAV file");
    EXPECT_EQ(engine->usbDetector->getVendorIds(), std::vector<std::uint16_t> { makerUsbVendorId });
    EXPECT_EQ(engine->usbDetector->getProductIds(), std::vector<std::uint16_t> { 109 });
    EXPECT_TRUE(engine->usbDetector->getSerialNumbers().empty());

    // No device has started: the player follows the fresh status.
    EXPECT_EQ(engine->player->sampleRate.get(), 0.0);
    EXPECT_EQ(engine->player->blockSize.get(), 0u);
    EXPECT_EQ(engine->deviceManager.getCurrentAudioDevice(), nullptr);
    // "Speakers" is chosen but not open yet. The output setup waits to open it, which happens once
    // the clock has moved on by a second.
    EXPECT_TRUE(engine->outputSetup->IsRetrying());
    EXPECT_EQ(connectedRecords(), 0);

    // Records are bound to the session's client, the storage volumes distinct.
    ASSERT_NE(engine->storageVolumes, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine->storageVolumes->volumes[static_cast<std::size_t>(i)]->index, i);
    for (const bool built : { engine->soundPads != nullptr, engine->brightness != nullptr, engine->shows != nullptr, engine->currentShow != nullptr,
                              engine->padRecorder != nullptr, engine->miscSystem != nullptr,
                              engine->systemUpdate != nullptr, engine->networkData != nullptr,
                              engine->output != nullptr, engine->dateTime != nullptr, engine->masterChannel != nullptr,
                              engine->recorder != nullptr, engine->selectedBank != nullptr, engine->radio != nullptr,
                              engine->fxPresets != nullptr, engine->streamMixes != nullptr })
        EXPECT_TRUE(built);
    EXPECT_EQ(engine->radio->tx1->txDeviceSN.getIndex(), 1);
    EXPECT_EQ(engine->soundPads->GetPad(0), nullptr); // no console yet
    EXPECT_EQ(engine->masterChannel->masterLevelonOn.getPath(), std::vector<juce::Identifier> { SyncIds::MASTERCHANNEL });
}

// Runs the export from end to end on the real thread: source files are written with the engine's
// own formats, handed over as jobs, and the results read back.
TEST_F(EngineTest, ThePadAssignersExporterConvertsOnItsOwnThreadTo48kHz24BitWav)
{
    build();
    // 2 s at 44.1 kHz in each of the formats a pad sound comes in.
    juce::AudioBuffer<float> tone(2, 88200);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample(c, i, 0.3f * std::sin(float(i) * 0.1f + float(c)));
    struct Source
    {
        const char* name;
        int bits;
        int quality;
    };
    std::vector<ExportJob> jobs;
    // The last value is an index into the format's quality options, not a bit rate, so the MP3
    // entry looks up the index for 192 and the Ogg entry gives its index directly.
    for (const auto& s : { Source { "a.mp3", 16, kelm::LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(192) },
                           Source { "b.flac", 16, 0 }, Source { "c.ogg", 16, 4 }, Source { "d.aiff", 24, 0 } })
    {
        const auto file = dir.getChildFile(s.name);
        auto* format = engine->formatManager->findFormatForFileExtension(file.getFileExtension());
        ASSERT_NE(format, nullptr) << s.name;
        auto stream = file.createOutputStream();
        ASSERT_NE(stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format->createWriterFor(stream.get(), 44100, 2, s.bits, {}, s.quality));
        ASSERT_NE(writer, nullptr) << s.name;
        // A writer owns its stream once it has been made. Releasing the stream only after the null
        // check means it is freed by its unique_ptr if no writer came back, and never freed twice.
        stream.release();
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples()));
        // Destroying the writer finishes and closes the file, which must happen before the
        // exporter opens it.
        writer.reset();
        ExportJob job; // as the pad assigner fills them: files and destination, the rest zero
        job.files = { file.getFullPathName() };
        // The destination keeps the source's extension, as in "pad-a.mp3", and the exporter puts
        // its own in place, so the result is looked for below as "pad-a.wav".
        job.destination = dir.getChildFile(juce::String("pad-") + s.name).getFullPathName();
        jobs.push_back(job);
    }

    auto& exporter = engine->padAssigner->GetExporter();
    auto& thread = engine->padAssigner->GetThread();
    std::vector<AudioExporter::State> ended;
    // Connected before the start, so that the end cannot be missed. The list keeps every notice,
    // so the comparison below would also show a second one.
    sigslot::scoped_connection c = exporter.exportFinished.connect([&](AudioExporter::State s) { ended.push_back(s); });
    exporter.StartExport(jobs);
    // The work is a client of the pad assigner's thread while it runs (with
    // the thread's own sleeping client, which leaves once the thread idles).
    EXPECT_TRUE(thread.contains(&exporter));
    // The conversion runs on a real thread, so this waits in real time and does not step the
    // clock.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !ended.empty(); }, 60000));
    EXPECT_EQ(ended, std::vector<AudioExporter::State> { AudioExporter::finished });
    EXPECT_FALSE(thread.contains(&exporter));
    EXPECT_TRUE(
        testing_support::pumpUntil([&] { return thread.getNumClients() == 0; }, testing_support::boundedWaitMs(5000)))
        << "asleep";

    juce::WavAudioFormat frameworkWav; // a reader that is not ours
    for (const char* name : { "pad-a.wav", "pad-b.wav", "pad-c.wav", "pad-d.wav" })
    {
        // The raw stream is handed over. The true makes the format delete it if no reader can be
        // made, so it is freed in either case.
        std::unique_ptr<juce::AudioFormatReader> reader(
            frameworkWav.createReaderFor(dir.getChildFile(name).createInputStream().release(), true));
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(reader->sampleRate, 48000.0) << name;
        EXPECT_EQ(reader->bitsPerSample, 24u) << name;
        EXPECT_EQ(reader->numChannels, 2u) << name;
        // Two seconds of sound: 88200 frames at 44100 Hz become 88200 * 48000 / 44100 = 96000. The
        // count must be exact for the MP3 and Ogg sources too, so no encoder padding may be left
        // in the result.
        EXPECT_EQ(reader->lengthInSamples, 96000) << name;
    }
}

TEST_F(EngineTest, OpensTheChosenOutputAfterASecondAndThePlayerFollowsIt)
{
    settings.outputDevice.set("Only 44k");
    build();
    // Stopping one millisecond short and then adding it pins the delay at exactly 1000 ms.
    clock.advance(999);
    EXPECT_EQ(device(), nullptr);
    clock.advance(1);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ(engine->audioStatus->sampleRate.get(), 44100.0);
    // The fake's default buffer is 512, so 1024 shows that the engine asks for a size of its own.
    EXPECT_EQ(engine->audioStatus->bufferSize.get(), 1024u);
    EXPECT_EQ(engine->audioStatus->outputChannels.get(), 2u);
    EXPECT_EQ(engine->player->sampleRate.get(), 44100.0);
    EXPECT_EQ(engine->player->blockSize.get(), 1024u);

    // Nothing is pumped and the clock stands still between this and the next check, so the old
    // device has to be closed within the call to set().
    settings.outputDevice.set("Speakers");
    EXPECT_EQ(device(), nullptr); // closed at once, opened a second later
    clock.advance(1000);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->getName(), "Speakers");
    EXPECT_EQ(engine->player->sampleRate.get(), 48000.0);
}

TEST_F(EngineTest, RunsWithAConsoleAMicrophoneAndAReceiverAndTearsDownCleanly)
{
    backend.plug({ unitDesc(ProductIds::mixaraStudio, "MXS-E"), nullptr });
    backend.plug({ unitDesc(ProductIds::sable2, "S2-E"), nullptr });
    backend.plug({ unitDesc(ProductIds::vesperRx, "VR-E"), std::make_shared<hidsim::FirmwareQueryModel>() });
    // Taken before the engine exists, so that the count after its end can be held against it.
    const auto settingsSlots = settings.outputDevice.changed.slot_count();
    build();
    // Up to 12 steps of 250 ms, 3 s on the stepping clock, ending as soon as the three units have
    // connected records. Arrivals are settled within each step, before the clock moves again.
    for (int i = 0; i < 12 && connectedRecords() < 3; ++i)
    {
        clock.advance(250);
        ASSERT_TRUE(session_test::settleArrivals(*engine->session)) << "the step's arrivals taken up";
    }
    EXPECT_EQ(connectedRecords(), 3);
    // A device id is made from vendor, product and serial number, so the test can work out the
    // same id that the engine gave the microphone.
    EXPECT_NE(engine->session->FindDevice(
                  UID(BaseSessionInfo::Sable2, HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::sable2, "S2-E"))),
              nullptr);
    clock.advance(1000);
    ASSERT_NE(device(), nullptr);
    // OrvaneSession's first run went over every device it knew.
    EXPECT_GE(engine->session->deviceChangesSeen, 3);
    engine.reset();
    // A slot left behind would call into the destroyed engine at the next change. The flag had no
    // listeners before, and the setting must be back at its earlier count.
    EXPECT_EQ(sleepFlag.changed.slot_count(), 0u);
    EXPECT_EQ(settings.outputDevice.changed.slot_count(), settingsSlots);
}

// A receiver with both transmitters behind it, a plugged transmitter and a
// backup of it running on the background thread when the engine goes.
TEST_F(EngineTest, TearsDownWithWirelessUnitsAndARunningBackup)
{
    auto receiver = std::make_shared<hidsim::WirelessReceiverUnit>();
    for (int n = 0; n < 2; ++n)
    {
        hidsim::WirelessReceiverUnit::Transmitter t;
        t.serial = 7000u + unsigned(n);
        t.version = 0x0105;
        t.productId = ProductIds::vesperTx;
        t.name = n == 0 ? "Lapel" : "Boom";
        t.battery = 60;
        receiver->setTransmitter(n, t);
    }
    auto transmitter = std::make_shared<hidsim::WirelessUnit>();
    // The cast gives both pointers one type, which the braced list needs. Both units get the same
    // two replies.
    for (auto* unit : { static_cast<hidsim::WirelessUnit*>(receiver.get()), transmitter.get() })
    {
        unit->setUpdateReply('6', std::vector<std::uint8_t> { 0 });
        unit->setUpdateReply('Q', std::vector<std::uint8_t> {});
    }
    backend.plug({ unitDesc(ProductIds::vesperRx, "VR-W"), receiver });
    // A third transmitter, plugged in directly and apart from the two behind the receiver. It is
    // the one backed up below, found by its serial "VT-W".
    backend.plug({ unitDesc(ProductIds::vesperTx, "VT-W"), transmitter });
    build();
    // Up to 16 steps of 250 ms, 4 s in all. What a step posts is handled before the next one, as
    // arrivals may need both the clock and the message loop.
    for (int i = 0; i < 16 && connectedRecords() < 4; ++i)
    {
        clock.advance(250);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    }
    EXPECT_EQ(connectedRecords(), 4) << "the receiver, its two transmitters and the plugged one";

    const int tx = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::vesperTx, "VT-W");
    std::vector<int> ends;
    sigslot::scoped_connection c = engine->backUp->finished.connect([&](Airlet2BackUp::State s) { ends.push_back(s); });
    engine->backUp->Start(tx);
    for (int i = 0; i < 4; ++i)
    {
        clock.advance(250);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    }
    // The test depends on this: had the backup already ended, the teardown below would not meet a
    // running job.
    EXPECT_NE(engine->backUp->state(), Airlet2BackUp::idle) << "still looking for its volume";
    // The connection above is still in place while the engine goes, so an end notice sent during
    // the teardown would land in the list.
    engine.reset();
    EXPECT_TRUE(ends.empty()) << "no end notice reaches anyone after the engine has gone";
}

TEST_F(EngineTest, TheHidTableAndTheSessionGoByTheTablesTheEngineIsGiven)
{
    // As start-up leaves them: only the consoles recognised, each required at 1.0.0.
    tables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
    // The recognised products are taken from the rows of the version table, so the two tables
    // cannot name different consoles.
    std::vector<std::uint16_t> consoles;
    for (const auto& row : tables.requiredFirmwareVersions())
        consoles.push_back(row.productId);
    tables.recognisedProducts.RestrictSupportedUsbDevices(consoles);
    backend.plug({ unitDesc(ProductIds::sable2, "S2-T"), nullptr });
    // Release number 0x0100 meets the required 1.0.0, while the 0x0050 of the compact console
    // falls short of it.
    backend.plug({ unitDesc(ProductIds::mixaraStudio, "MXS-T", { .releaseNumber = 0x0100 }), nullptr });
    backend.plug({ unitDesc(ProductIds::mixaraCompact, "MXC-T", { .releaseNumber = 0x0050 }), nullptr });
    build();
    EXPECT_EQ(&engine->hidDevices->recognisedProducts(), &tables.recognisedProducts);
    EXPECT_EQ(&engine->session->GetFirmwareTables(), &tables);
    EXPECT_EQ(&engine->firmwareTables, &tables);

    const int flagship = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::mixaraStudio, "MXS-T");
    const int compact = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::mixaraCompact, "MXC-T");
    std::vector<int> expected { flagship, compact };
    // The ids depend on the serial numbers, so their order is not known here. Sorting puts the
    // expected list in the order it is compared in.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(collectDeviceIds(*engine->hidDevices), expected) << "the microphone is not a recognised product";
    EXPECT_NE(engine->session->FindDevice(UID(BaseSessionInfo::MixaraStudio, flagship)), nullptr);
    // The two filters act at different places. The HID table drops unrecognised products, so the
    // microphone is missing from it, while the compact console is listed there and is held back
    // only when the session makes its records.
    EXPECT_EQ(connectedRecords(), 1) << "the compact console below its required version gets no record";
}

TEST_F(EngineTest, DestroyingDuringPlaybackRemovesTheCallbackFirst)
{
    const auto file = dir.getChildFile("take.wav");
    ASSERT_TRUE(testing_support::writeWav(file, 2, 96000, 48000, 16, [](int c, int i) { return 0.1f * ((i + c) % 50); }));
    build();
    clock.advance(1000);
    ASSERT_NE(device(), nullptr);
    engine->player->files.set({ file.getFullPathName() });
    // 4096 frames are four of the device's 1024-frame blocks, so playback starts with sound
    // already read from the file.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return engine->player->GetStream()->GetNumReady() >= 4096; }));
    engine->player->Play();
    // The worker renders without pause and calls into the player from its own thread. The callback
    // must therefore be off the device before the player is destroyed, or a block under way would
    // use a player that is gone.
    device()->StartThread();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return engine->player->position.load() > 2048; }));
    engine.reset(); // the device thread still renders while the player goes
}

// Mode 2 is the case that needs a write on quitting. Mode 0 is the counterpart, where the console
// is already out of transfer mode and nothing may be sent.
TEST_F(EngineTest, QuittingLeavesNoConsoleInATransferMode)
{
    for (const int mode : { 2, 0 })
    {
        build();
        auto& client = engine->session->GetSyncClient();
        auto link = std::make_shared<synctest::RecordingConnection>();
        client.addConnection(link);
        link->connect();
        juce::ValueTree root("MIXARA");
        juce::ValueTree system("SYSTEM");
        system.setProperty("transferModeType", mode, nullptr);
        root.appendChild(system, nullptr);
        link->deliver(synctest::fullSyncOf(root));
        // Both conditions are needed: with mode 0 the value could match before the sync has
        // arrived, and only a valid tree shows that it has.
        ASSERT_TRUE(testing_support::pumpUntil(
            [&] { return static_cast<int>(engine->miscSystem->transferModeType.Get()) == mode && client.tree.isValid(); }));
        // Drops what was sent while connecting, so that whatever is found later was sent by the
        // teardown.
        link->sent.clear();
        // A ValueTree is a counted handle to shared data, so this copy can still be read after the
        // engine and its client have gone.
        auto tree = client.tree;

        // The write happens while every member still exists.
        auto* raw = engine.get();
        bool othersAlive = false;
        struct Watch : juce::ValueTree::Listener
        {
            std::function<void()> onChange;
            void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { onChange(); }
        } watch;
        // Goes through the raw pointer because unique_ptr::reset() clears engine before it runs
        // the destructor, so engine itself would be null in here.
        watch.onChange = [&] { othersAlive = raw->outputSetup != nullptr && raw->player != nullptr && raw->session != nullptr; };
        tree.addListener(&watch);
        engine.reset();
        // The tree holds a plain pointer to the listener, which ends with this pass of the loop,
        // so it has to be taken off first.
        tree.removeListener(&watch);

        EXPECT_EQ(static_cast<int>(tree.getChildWithName("SYSTEM")["transferModeType"]), 0) << mode;
        EXPECT_EQ(link->sent.empty(), mode == 0) << mode;
        // With mode 0 no property changes, the listener is not called, and the flag keeps its
        // initial false.
        EXPECT_EQ(othersAlive, mode != 0) << mode;
    }
}

// Two engines in turn share one setting and one flag, so anything the first left connected would
// show up as a count too high by one.
TEST_F(EngineTest, ARebuiltEngineAloneFollowsTheSettingAndTheSleepFlag)
{
    const auto settingsSlots = settings.outputDevice.changed.slot_count();
    build();
    const auto* first = engine.get();
    engine.reset();
    EXPECT_EQ(sleepFlag.changed.slot_count(), 0u);
    build();
    EXPECT_NE(engine.get(), nullptr);
    (void) first;
    // One slot on each, both from the second engine.
    EXPECT_EQ(sleepFlag.changed.slot_count(), 1u);
    EXPECT_EQ(settings.outputDevice.changed.slot_count(), settingsSlots + 1);
    // Half a second on, only the new session's first run fires (the old one's
    // timer went with it).
    clock.advance(OrvaneSession::firstRunDelayMs);
    sleepFlag.set(true);
    // The change is waited for in real time while messages are pumped, so it need not have reached
    // the session when set() returns.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return engine->session->sleeping.get(); }));
}

} // namespace
