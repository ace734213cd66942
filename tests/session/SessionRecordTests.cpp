// Device identity, the kind table and the per-device record.
#include "devices/wireless/WirelessDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/BaseSessionInfo.h"
#include "session/SessionInfo.h"

#include <gtest/gtest.h>

namespace {

using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

// Checks both edges of the id range, ids that have no kind, and bootloader ids, which give the
// same kind as their product. Several products can share one kind, as the two LinnetFifthGen ids
// do, so a kind cannot be turned back into a product id.
TEST(DeviceKinds, ProductIdsMapToTheirKinds)
{
    struct Case
    {
        // An int takes the results of the plus and minus one at the range edges. The value is
        // narrowed to 16 bits only at the call.
        int productId;
        std::uint32_t kind;
    };
    using K = BaseSessionInfo;
    const auto bootloader = bootloaderProductIdOf;
    const Case cases[] = {
        { 0, K::None },
        { firstKindProductId - 1, K::None },
        { P::sable2, K::Sable2 },
        { bootloader(P::sable2), K::Sable2 },
        { P::airlet2Tx, K::Airlet2Tx },
        { P::airlet2Rx, K::Airlet2Rx },
        { P::sableFinch, K::None },
        { P::karstMini, K::KarstMini },
        { P::mixaraStudio, K::MixaraStudio },
        { bootloader(P::orcaAlpha), K::OrcaAlpha },
        { P::tidel, K::Tidel },
        { P::siskinDigital, K::None },
        { P::shrikeTx, K::ShrikeTx },
        { bootloader(P::linnetFifthGen), K::LinnetFifthGen },
        { P::linnetFifthGenB, K::LinnetFifthGen },
        { P::mixaraCompact, K::MixaraCompact },
        { P::vesperChargeCase, K::ChargeCase },
        { P::hub, K::Hub },
        { bootloader(P::hub), K::Hub },
        { P::pipitTx, K::PipitTx },
        { P::pipitRx, K::PipitRx },
        { P::lumaraUsb, K::None },
        { P::corvidIIRx, K::CorvidIIRx },
        { bootloader(P::rudodeZava), K::ChargeCase },
        { P::pipitCameraRx, K::PipitCameraRx },
        { P::pipitCameraKitRx, K::PipitCameraKitRx },
        { lastKindProductId + 1, K::None },
        { 0xFFFF, K::None },
    };
    for (const auto& c : cases)
        EXPECT_EQ(deviceKindForProductId(static_cast<std::uint16_t>(c.productId)), c.kind) << c.productId;
}

// Position i in the table stands for product id firstKindProductId + i. With ids 28 to 129 that
// makes 129 - 28 + 1 = 102 entries.
TEST(DeviceKinds, TableEntriesAreUidsOfUnitZero)
{
    const auto& table = productIdKinds();
    ASSERT_EQ(table.size(), 102u);
    int nonZero = 0;
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        // The low half must be zero because a unit number is later combined into it with a bitwise
        // or; a stray bit here would corrupt the unit.
        EXPECT_EQ(table[i] & 0xFFFFFFFFull, 0u) << i + firstKindProductId;
        EXPECT_EQ(table[i] >> 32, deviceKindForProductId(static_cast<std::uint16_t>(i + firstKindProductId)));
        // Counts the ids that have a kind. With 52 expected, the other 50 of the 102 entries are
        // zero, so adding a kind to the table means raising the number below.
        nonZero += table[i] != 0;
    }
    // Every product id of the kind list, 28 to 129.
    EXPECT_EQ(nonZero, 52);
}

TEST(DeviceIdentity, UidHalvesStayApart)
{
    // The kind sits in the upper 32 bits and the unit in the lower 32: kind 0xA with unit
    // 0x12345678 gives 0x0000000A12345678.
    const UID vesper(deviceKindForProductId(P::vesperRx), 0x12345678);
    EXPECT_EQ(vesper.value, 0x0000000A12345678ull);
    EXPECT_EQ(vesper.kind(), BaseSessionInfo::VesperRx);
    EXPECT_EQ(vesper.unit(), 0x12345678);

    // As 32 bits, -2 is 0xFFFFFFFE. Widened to 64 bits with its sign, it would set the whole upper
    // half and wipe out the kind, so the constructor has to cut it to 32 bits first.
    const UID negative(deviceKindForProductId(P::vesperRx), -2);
    EXPECT_EQ(negative.kind(), BaseSessionInfo::VesperRx) << "a negative unit does not spill into the kind";
    EXPECT_EQ(negative.unit(), -2);
    EXPECT_EQ(negative.value, 0x0000000AFFFFFFFEull);

    EXPECT_TRUE(UID().isNone());
    // The empty UID has unit -1, not 0. The next line shows that the unit alone does not make a
    // UID empty: -1 with a real kind is a different value.
    EXPECT_EQ(UID(), UID(BaseSessionInfo::None, -1));
    EXPECT_NE(UID(BaseSessionInfo::None, -1), UID(BaseSessionInfo::ConsoleVolume, -1));
    // Builds the same UID from a table entry. The unit is made unsigned before the or, since a
    // negative int would be sign-extended across the kind.
    EXPECT_EQ(UID(productIdKinds()[P::vesperRx - firstKindProductId] | std::uint32_t(0x12345678)), vesper);
}

TEST(SessionRecord, StartsWithTheDocumentedDefaults)
{
    // Nothing is set on this record, so each value comes from its construction. Many of them are
    // not zero, and clearing a record to zeros would not give the same state.
    SessionInfo r;
    EXPECT_TRUE(r.uid.isNone());
    EXPECT_FALSE(r.connected.get());
    EXPECT_EQ(r.firmwareVersion, (FirmwareVersion { 255, 255, 255 }));
    EXPECT_EQ(int(r.ledBrightness.get()), 223);
    EXPECT_EQ(r.levelmateLevel.get(), 20);
    EXPECT_EQ(int(r.levelmateMode.get()), 2);
    EXPECT_TRUE(r.pairingSwitch.get());
    EXPECT_TRUE(r.dropoutEnabled.get());
    EXPECT_EQ(int(r.tidel.wirelessMicrophoneType.get()), -1);
    EXPECT_EQ(int(r.tidel.levelmateMode.get()), 2);
    EXPECT_EQ(r.mixara.channels[0].channelValue5.get(), 65535);
    EXPECT_EQ(r.tidel.channels[7].channelValue5.get(), 65535);
    EXPECT_EQ(int(r.lumaraTransport.get()), 3);
    EXPECT_EQ(int(r.lumaraModel.get()), 3);
    EXPECT_EQ(r.depthSparklePunch.macroGroup, 1);
    EXPECT_EQ(r.audioInputGain[1].inputGainStep.get(), 1.0f);
    EXPECT_EQ(r.massStorageState.get(), massStorageOff);
    EXPECT_EQ(r.zarnexFx[0].compressor.get(), CompressorParams {});

    // Reads an element far into the array, which shows that the defaults are not limited to the
    // first channel. The Mixara array reaches at least index 9, while the Tidel one ends at 7.
    const auto& p = r.mixara.processing[9];
    EXPECT_EQ(p.dsp.macroGroup, 1);
    EXPECT_EQ(p.hpf.frequency.get(), 70.0f);
    EXPECT_EQ(p.hpf.slope.get(), 12.0f);
    EXPECT_EQ(p.eq.lowShelf.get(), 100.0f);
    EXPECT_EQ(p.eq.midQ.get(), 0.5f);
    EXPECT_EQ(p.eq.highBell.get(), 10000.0f);
    EXPECT_FALSE(p.deesser.on.get());
    EXPECT_EQ(p.deesser.release.get(), 210.0f);
    EXPECT_EQ(p.deesser.frequency.get(), 5000.0f);
    EXPECT_EQ(p.panning.pan.get(), 50.0f);
    EXPECT_EQ(p.panning.panR.get(), 100.0f);
    EXPECT_EQ(r.tidel.processing.size(), 8u);
}

// The video-console model: made on first use, then the same one with its
// slots.
TEST(SessionRecord, TheVideoConsoleModelIsMadeOnFirstUseAndKept)
{
    SessionInfo r;
    EXPECT_FALSE(r.lumara.made());
    // The conversion to a reference is what creates the model; made() on the line above only asks.
    LumaraInfo& model = r.lumara;
    EXPECT_TRUE(r.lumara.made());
    EXPECT_TRUE(model.HasDefaultValues()) << "a fresh model";
    int changes = 0;
    // The slot is connected through the reference, while the name is set through the arrow. One
    // counted change proves that both reach the same object.
    model.deviceSettings.name.changed.connect([&](const juce::String&) { ++changes; });
    r.lumara->deviceSettings.name.set("Studio");
    EXPECT_EQ(&r.lumara.get(), &model);
    EXPECT_EQ(changes, 1);
}

// Assigning a record moves its model's values over without a signal and
// keeps the target's slots, whichever of the two models has been made.
TEST(SessionRecord, AssignmentMovesTheModelsValuesWhicheverWasMade)
{
    struct Case
    {
        const char* name;
        bool sourceMade, targetMade;
        // Null and the empty string mean different things here: null says that no model exists,
        // and "" says that one exists with the name of a fresh model.
        const char* expected; // the target's console name afterwards; nullptr: not made
    };
    // In the third row the target is called "Target" and the source has no model. The assignment
    // must not leave the old name standing, so the target ends with "".
    const Case cases[] = {
        { "neither made", false, false, nullptr },
        { "source made", true, false, "Source" },
        { "target made: a fresh model's values", false, true, "" },
        { "both made", true, true, "Source" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SessionInfo source, target;
        // Setting the name is also what makes the model, so a row with sourceMade false must not
        // touch it at all.
        if (c.sourceMade)
            source.lumara->deviceSettings.name.set("Source");
        int targetChanges = 0;
        if (c.targetMade)
        {
            target.lumara->deviceSettings.name.set("Target");
            // Connected after the name is set, so that "Target" is not counted and the counter
            // starts at 0 for the assignment.
            target.lumara->deviceSettings.name.changed.connect([&](const juce::String&) { ++targetChanges; });
        }
        target = std::move(source);
        // Checked before any use of the arrow, which would make a missing model. The continue
        // below keeps the "neither made" row away from it for the same reason.
        ASSERT_EQ(target.lumara.made(), c.expected != nullptr);
        if (c.expected == nullptr)
            continue;
        EXPECT_EQ(target.lumara->deviceSettings.name.get(), c.expected);
        EXPECT_EQ(targetChanges, 0) << "no signal";
        // An ordinary set after the silent assignment. A target that had a model counts 1 through
        // its old slot; one that got its model by the assignment has no slot and counts 0.
        target.lumara->deviceSettings.name.set("After");
        EXPECT_EQ(targetChanges, c.targetMade ? 1 : 0) << "the target's slots stay";
    }
}

// Moving (only done while the pool is filled) leaves property slots behind,
// takes plain signals with their slots and scoped links with their link.
TEST(SessionRecord, MoveDropsPropertySlotsAndKeepsSignalsAndLinks)
{
    SessionInfo source;
    source.name.set("Receiver");
    source.serialNumber = "SER-1";
    source.uid = UID(BaseSessionInfo::Airlet2Rx, 42);
    // One counter serves both the record's name and the console's name, so a slot surviving the
    // move on either property would show.
    int nameChanges = 0, requests = 0, forwarded = 0;
    source.name.changed.connect([&](const juce::String&) { ++nameChanges; });
    source.lumara->deviceSettings.name.changed.connect([&](const juce::String&) { ++nameChanges; });
    source.vesperRequest.connect([&] { ++requests; });
    sigslot::signal_st<> target;
    target.connect([&] { ++forwarded; });
    // The link is stored in the record whose signal it watches, while the signal it forwards to
    // lives outside. Moving the record has to carry signal and link together, or the link could no
    // longer end the forwarding.
    source.vesperRequestLink = source.zarnexFx[0].applyRequest.connect([&] { target(); });

    // Uses the move constructor, unlike the assignment test above. The source is read again
    // further down on purpose, to show that its signal and link were emptied.
    SessionInfo moved(std::move(source));
    EXPECT_EQ(moved.name.get(), "Receiver");
    EXPECT_EQ(moved.serialNumber, "SER-1");
    EXPECT_EQ(moved.uid, UID(BaseSessionInfo::Airlet2Rx, 42));
    EXPECT_EQ(moved.name.changed.slot_count(), 0u);
    EXPECT_EQ(moved.lumara->deviceSettings.name.changed.slot_count(), 0u);
    // Sets both names after the slot counts have read 0, confirming by behaviour that no old slot
    // is called.
    moved.name.set("Other");
    moved.lumara->deviceSettings.name.set("Other");
    EXPECT_EQ(nameChanges, 0);

    moved.vesperRequest();
    EXPECT_EQ(requests, 1) << "a plain signal keeps its slots";
    source.vesperRequest();
    EXPECT_EQ(requests, 1) << "the source keeps none";

    moved.zarnexFx[0].applyRequest();
    EXPECT_EQ(forwarded, 1);
    EXPECT_TRUE(moved.vesperRequestLink.connected());
    EXPECT_FALSE(source.vesperRequestLink.connected());
    // Cutting the link through the moved record must reach the connection made on the source. The
    // forwarding count therefore stays at 1 when the signal fires again.
    moved.vesperRequestLink.disconnect();
    moved.zarnexFx[0].applyRequest();
    EXPECT_EQ(forwarded, 1) << "the moved link is the one that ends the forwarding";
}

// What a caller leaves in a record stays; a new value of a record type with
// members outside the named ones passes through.
TEST(SessionRecord, EnumerationsOutOfRangePassThrough)
{
    // The properties store the number as given, without clamping or falling back to a default. The
    // -5 also shows that the sign survives, so code reading these properties has to handle values
    // without a named member.
    SessionInfo r;
    r.buttonMode.set(WirelessDevice::ButtonModeType(77));
    r.recordingMode.set(WirelessTxDevice::RecordingModeType(-5));
    r.highPass[0].set(HighPassFiltrable(9));
    EXPECT_EQ(int(r.buttonMode.get()), 77);
    EXPECT_EQ(int(r.recordingMode.get()), -5);
    EXPECT_EQ(int(r.highPass[0].get()), 9);
}

// The mode decides which fields equality looks at. In mode 2 blockThreshold is ignored and
// threshold counts; in mode 1 threshold is ignored and blockFlag counts.
TEST(ProcessingParams, CompressorComparesOnlyItsOwnLayout)
{
    CompressorParams a, b;
    a.mode = b.mode = 2;
    a.blockThreshold = 1.0f;
    EXPECT_EQ(a, b) << "block fields do not count in the parameter layout";
    a.threshold = -20.0f;
    EXPECT_NE(a, b);
    // Copying removes the threshold difference before the mode changes, so the next comparison
    // starts from equal values and tests one field at a time. The same is done before the check on
    // enabled.
    a = b;
    a.mode = b.mode = 1;
    a.threshold = 3.0f;
    EXPECT_EQ(a, b);
    a.blockFlag = 1;
    EXPECT_NE(a, b);
    a = b;
    // The on switch is not part of the ignored fields: it makes two otherwise equal sets differ,
    // here in mode 1.
    a.enabled = true;
    EXPECT_NE(a, b);
}

} // namespace
