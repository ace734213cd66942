// The chains between records and the USB microphones, the interface, the
// Core Audio inputs and the consoles: every link of every family's table
// (probed as in ChainTests.cpp), the two inputs of the Karst Mini, the
// forwarded requests, what the console tables leave unlinked, the part every
// console shares, and the processing records' directions.
#include "session/ConsoleChainTables.h"
#include "session/DeviceChains.h"
#include "session/UsbChainTables.h"
#include "tests/session/ChainProbe.h"
#include "tests/session/ChainTestSupport.h"

#include "devices/usb/UsbMicrophones.h"
#include "engine/CommsInputDevice.h"
#include "platform/storage/FakeInputGain.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/SyncTreeDevice.h"
#include "sync/devices/Tidel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using chain_probe::Probes;
using chain_probe::samples;
using chain_test::ChainTest;
using chain_test::link;

// --- USB microphones, the interface and the audio inputs ---------------------

TEST_F(ChainTest, EveryLinkOfEveryUsbFamily)
{
    // Each factory builds a new device object over the fixture's table, so a family's links run on
    // an object that no other family has touched. The families are listed by hand, so a new one
    // needs its own line here.
    family("Karst Mini", chains::karstMiniLinks, [&] { return makeKarstMini(table, false, -1); });
    family("Sable 2", chains::sable2Links, [&] { return makeSable2(table, false, -1); });
    family("Orca Alpha", chains::orcaAlphaLinks, [&] { return makeOrcaAlpha(table, false, -1); });
    family("Orca Gamma", chains::orcaGammaLinks, [&] { return makeOrcaGamma(table, false, -1); });
    family("Orca Beta", chains::orcaBetaLinks, [&] { return makeOrcaBeta(table, false, -1); });
    family("Quillon+", chains::quillonPlusLinks, [&] { return makeQuillonPlus(table, true, -1, true); });
    family("Bramble USB", chains::brambleUsbLinks, [&] { return makeBrambleUsb(table, ZarnexFx::fxEnabled, -1); });
    family("Linnet 5th Gen", chains::linnetFifthGenLinks, [&] { return makeLinnetFifthGen(table, true); });
}

// Every kind's record carries them.
TEST_F(ChainTest, CoreAudioInputLinks)
{
    // The record side of this table is a single gain entry, not the whole session record, so
    // runTable gets element 0 of audioInputGain. The backend is declared before the input that is
    // built on it and is therefore destroyed after it.
    usbaudio::FakeInputGainBackend gains;
    CommsInputDevice input(table, gains, clock);
    runTable(chains::audioInputLinks, input, record.audioInputGain[0]);
}

TEST_F(ChainTest, KarstMiniKeepsItsTwoInputsApart)
{
    // The census is taken before linking and compared again after unlinking, so it shows that
    // unlink takes off exactly the slots that link put on. A slot left behind would make the two
    // differ.
    auto d = makeKarstMini(table, false, -1);
    Probes p;
    p.collect(chains::karstMiniLinks, *d, record);
    p.primeAll();
    const auto before = p.census();
    chains::link(chains::karstMiniLinks, *d, record);
    p.checkLinked();

    // The value -33 goes from zarnexFx[1] of the record to fxParams2 of the device object and from
    // there to the params of zarnexFx2. Index 1 on the record thus pairs with the members numbered
    // 2. Rows swapped in the table would put -33 into fxParams1, which the second check catches.
    auto second = record.zarnexFx[1].compressor.get();
    second.threshold = -33.0f;
    record.zarnexFx[1].compressor.set(second);
    EXPECT_EQ(d->fxParams2.compressor.get().threshold, -33.0f);
    EXPECT_NE(d->fxParams1.compressor.get().threshold, -33.0f) << "only the second input's device record";
    EXPECT_EQ(d->zarnexFx2->params.compressor.get().threshold, -33.0f) << "and on to its processing object";

    chains::unlink(chains::karstMiniLinks, *d, record);
    p.checkUnlinked();
    EXPECT_EQ(p.census(), before);
}

TEST_F(ChainTest, ApplyRequestIsForwardedOnceAndEndsAtTheUnchain)
{
    auto d = makeSable2(table, false, -1);
    int answered = 0;
    // The slot sits on the device side, so the counter shows what crosses over from the record.
    // Linking twice is deliberate: a second forwarder beside the first would make one request
    // count as 2.
    d->fxParams.applyRequest.connect([&] { ++answered; });
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 0) << "an unlinked record's request reaches nothing";
    chains::link(chains::sable2Links, *d, record);
    chains::link(chains::sable2Links, *d, record);
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 1) << "chaining again replaces the forwarder";

    int pageHeard = 0;
    record.zarnexFx[0].compressor.changed.connect([&](const CompressorParams&) { ++pageHeard; });
    // Unlinking has to end the request path as well as the parameter links, so the count stays at
    // the 1 it reached while linked.
    chains::unlink(chains::sable2Links, *d, record);
    record.zarnexFx[0].applyRequest();
    EXPECT_EQ(answered, 1);
    d->fxParams.compressor.set(samples<CompressorParams>().first);
    EXPECT_EQ(pageHeard, 0) << "a page's slot on the record is dropped with the links";
}

TEST_F(ChainTest, MicrophoneModelChains)
{
    {
        // Each block builds its own device object, which dies at the closing brace while the
        // fixture's record lives on. Links made in a block are therefore taken off before it ends.
        auto d = makeQuillonPlus(table, true, -1, true);
        int requests = 0;
        d->saveToMicrophone.connect([&] { ++requests; });
        chains::link(chains::quillonPlusLinks, *d, record);
        record.quillonPlus.processingRequest();
        chains::unlink(chains::quillonPlusLinks, *d, record);
        record.quillonPlus.processingRequest();
        EXPECT_EQ(requests, 1) << "forwarded while chained only";
        EXPECT_TRUE(d->zarnexFx->active.get()) << "Quillon+ is built with processing on";
    }
    {
        auto d = makeBrambleUsb(table, ZarnexFx::fxEnabled, -1);
        // The values are set on the device object before linking, and link itself carries them
        // over: 61, 62 and 63 must appear in the record without a further change. For these fields
        // the device object is the source at link time, unlike the macros of a console.
        d->depthSparklePunch->depth.set(61);
        d->depthSparklePunch->sparkle.set(62);
        d->depthSparklePunch->punch.set(63);
        d->depthSparklePunch->processing.set(true);
        // Unlink is held to a different result on each side. The device object's slot count
        // returns to its value from before linking, while the record's falls to 0.
        const auto deviceSlots = d->depthSparklePunch->depth.changed.slot_count(); // the unit's own
        chains::link(chains::brambleUsbLinks, *d, record);
        EXPECT_EQ(record.depthSparklePunch.depth.get(), 61);
        EXPECT_EQ(record.depthSparklePunch.sparkle.get(), 62);
        EXPECT_EQ(record.depthSparklePunch.punch.get(), 63);
        EXPECT_TRUE(record.depthSparklePunch.processing.get());
        chains::unlink(chains::brambleUsbLinks, *d, record);
        EXPECT_EQ(d->depthSparklePunch->depth.changed.slot_count(), deviceSlots);
        EXPECT_EQ(record.depthSparklePunch.depth.changed.slot_count(), 0u);
    }
    {
        // Nothing is linked here, so the state comes from the factory alone.
        auto d = makeSable2(table, false, -1);
        EXPECT_FALSE(d->zarnexFx->active.get()) << "Sable 2 is built with processing off";
    }
}

// --- consoles ---------------------------------------------------------------

// The part every console family's table holds, walked on its own.
constexpr chains::FamilyLinks<SyncTreeDevice, ConsoleSessionInfo, chains::ConsoleDeviceTable> consoleDeviceLinks =
    chains::compiled();

TEST_F(ChainTest, EveryLinkOfEveryConsoleFamily)
{
    // Each console table is walked whole, shared part included; SharedConsoleMembers walks that
    // part again on the base object.
    family("flagship console", chains::mixaraStudioLinks,
           [&] { return std::make_unique<MixaraStudio>(client, table); });
    family("streaming console", chains::tidelLinks, [&] { return std::make_unique<Tidel>(client, table); });
}

// What no table links, however near it stands to what they do.
TEST_F(ChainTest, TheConsoleTablesLeaveTheseUnlinked)
{
    {
        // The bare link only registers a pair with the probes; chains::link does the real linking.
        // The check straight after chains::link is the decisive one, because after unlink a pair
        // that the table does link would pass too.
        MixaraStudio d(client, table);
        Probes unlinked;
        link(unlinked, "channel 0 link", d.sources[0].link, record.mixara.channels[0].channelSwitch1);
        link(unlinked, "channel 0 usbHost", d.sources[0].usbHostOnUsb2, record.mixara.channels[0].channelValue5);
        link(unlinked, "last level", d.sources[19].level, record.mixara.channels[19].channelLevel);
        link(unlinked, "processing 0 opt1", d.processing[0].hpf.option1, record.mixara.processing[0].hpf.option1);
        unlinked.primeAll();
        chains::link(chains::mixaraStudioLinks, d, record);
        unlinked.checkUnlinked();
        chains::unlink(chains::mixaraStudioLinks, d, record);
        unlinked.checkUnlinked();
        // The census has one count for each registered pair, so four pairs give four zeros. The
        // vector needs parentheses here, as braces around 4 and 0 would make a list of two
        // elements.
        EXPECT_EQ(unlinked.census(), (std::vector<std::size_t>(4, 0)));
    }
    {
        Tidel d(client, table);
        chains::link(chains::tidelLinks, d, record);
        // Slot counts are unsigned, so a sum of 0 means that both are 0.
        for (auto& pair : record.tidel.inputPairs)
            EXPECT_EQ(pair.on.changed.slot_count() + pair.value.changed.slot_count(), 0u);
        chains::unlink(chains::tidelLinks, d, record);
    }
}

// On the common part of the console objects alone.
TEST_F(ChainTest, SharedConsoleMembers)
{
    // Only the base type is built, so the shared table cannot lean on members that a console type
    // adds.
    SyncTreeDevice d(client, table);
    runTable(consoleDeviceLinks, d, record.console);

    // The record's comms-active follows the device object's (which turns true
    // only once a console's full tree is in, and false when its link stops).
    chains::link(consoleDeviceLinks, d, record.console);
    d.commsActive.set(true);
    EXPECT_TRUE(record.console.commsActive.get());
    d.commsActive.set(false);
    EXPECT_FALSE(record.console.commsActive.get());

    // A page's slot on the record survives the console unchain.
    int heard = 0;
    // The device object's 1 must not reach the record after the unlink, nor the record's 7 the
    // device object. The listener then hears only the 7, giving a count of 1, and the device
    // object keeps its 1.
    record.console.transferMode.changed.connect([&](TransferModeType) { ++heard; });
    chains::unlink(consoleDeviceLinks, d, record.console);
    d.transferMode.set(TransferModeType(1));
    record.console.transferMode.set(TransferModeType(7));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(int(d.transferMode.get()), 1);
}

TEST_F(ChainTest, ProcessingForwardsTheDeviceRequestToTheRecord)
{
    MixaraStudio d(client, table);
    int heard = 0;
    // Both listeners raise the same counter, so a request forwarded from index 9 would show as 2.
    // Requests run from the device object to the record here, the reverse of the Sable 2 test.
    record.mixara.processing[3].fx.applyRequest.connect([&] { ++heard; });
    record.mixara.processing[9].fx.applyRequest.connect([&] { ++heard; });
    chains::link(chains::mixaraStudioLinks, d, record);
    d.processing[3].fx.applyRequest();
    EXPECT_EQ(heard, 1);
    d.processing[9].fx.applyRequest();
    EXPECT_EQ(heard, 1) << "the last processing record has no forwarder";
    chains::unlink(chains::mixaraStudioLinks, d, record);
    d.processing[3].fx.applyRequest();
    EXPECT_EQ(heard, 1);
}

// At chain time the device takes the record's macros and, in every
// processing record but the last, its processing chain.
TEST_F(ChainTest, ConsoleLinksTellTheirDirection)
{
    MixaraStudio d(client, table);
    auto& first = record.mixara.processing[0];
    auto& last = record.mixara.processing[9];
    // The two sides start with opposing values, so the one left after linking names the source. At
    // index 0 the record's a replaces the device object's b, while at index 9 the device object's
    // b replaces the record's a. The depth at index 9 still comes from the record, 40 replacing
    // 50, so that last entry is linked in both directions.
    const auto [a, b] = samples<CompressorParams>();
    first.fx.compressor.set(a);
    d.processing[0].fx.compressor.set(b);
    last.fx.compressor.set(a);
    d.processing[9].fx.compressor.set(b);
    last.dsp.depth.set(40);
    d.processing[9].dsp.depth.set(50);
    chains::link(chains::mixaraStudioLinks, d, record);
    EXPECT_EQ(d.processing[0].fx.compressor.get(), a);
    EXPECT_EQ(last.fx.compressor.get(), b);
    EXPECT_EQ(d.processing[9].dsp.depth.get(), 40);
    chains::unlink(chains::mixaraStudioLinks, d, record);
}

} // namespace
