// The table of units the whole program is shown with: its short names, the
// choice a command line makes from them, the desk each unit lands on, and
// each unit as it comes out of its box: firmware, sound card, a console's
// tree and pad storage, parts that come with their unit.
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "sync/records/ChannelProcessingPreset.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/OutOfBoxConsole.h"
#include "tools/SimulatedDesk.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/UpdateConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Walks the table once and collects the names in a set, whose insert reports a repeated name. The
// lookup has to return the address of the table's own entry, not of an equal copy, so a duplicate
// name would also fail there for one of its two units. Commas and spaces are kept out of names
// because a command line separates its units by commas and does not trim them.
TEST(SimulatedDesk, EveryShortNameIsOneWordOfLettersDigitsAndHyphensAndNamesOneUnit)
{
    std::set<std::string> names;
    for (const auto& unit : sim::simulatedUnits())
    {
        const std::string name = unit.name;
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                                [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }));
        EXPECT_TRUE(names.insert(name).second) << "named twice";
        EXPECT_EQ(sim::findSimulatedUnit(name), &unit);
    }
    EXPECT_EQ(sim::findSimulatedUnit("Karst-Mini"), nullptr) << "names are exact";
}

// A person at the demo learns there which network its video console joins
// and with which password.
TEST(SimulatedDesk, TheVideoConsolesLineNamesItsWifiNetworksAndThePasswordTheyTake)
{
    const auto* stage = sim::findSimulatedUnit("stage");
    ASSERT_NE(stage, nullptr);
    const std::string shows = stage->shows;
    for (const auto& n : sim::AnsweringVideoConsole::wifiNetworks())
    {
        SCOPED_TRACE(n.name);
        // Searched for with its quotation marks, so that a network name which merely occurs inside
        // another word of the line does not count.
        EXPECT_NE(shows.find("\"" + std::string(n.name) + "\""), std::string::npos) << shows;
        // A network without a password has nothing for the line to tell, so its name alone is
        // enough.
        if (*n.password != '\0')
        {
            EXPECT_NE(shows.find("password " + std::string(n.password)), std::string::npos) << shows;
        }
    }
}

TEST(SimulatedDesk, ACommandLineChoosesUnitsInItsOrderOrIsRefusedWithTheKnownNames)
{
    struct Case
    {
        const char* names;
        std::vector<std::string> chosen;
        std::string error; // before "; the units are: ..."
    };
    // A refusal chooses nothing, even where some names were good: "karst-mini,nope" yields no unit
    // at all. Empty names are refused at the end and in the middle as well as alone, "karst-mini "
    // shows that spaces are not trimmed, and a part is refused with the name of the unit it comes
    // with.
    const Case cases[] = {
        { "karst-mini", { "karst-mini" }, "" },
        { "stage,mixara-studio,minnow-rx", { "stage", "mixara-studio", "minnow-rx" }, "" },
        { "", {}, "an empty unit name in \"\"" },
        { "karst-mini,", {}, "an empty unit name in \"karst-mini,\"" },
        { "karst-mini,,stage", {}, "an empty unit name in \"karst-mini,,stage\"" },
        { "karst-mini,nope", {}, "no unit is called \"nope\"" },
        { "karst-mini ", {}, "no unit is called \"karst-mini \"" },
        { "stage,karst-mini,stage", {}, "\"stage\" is named twice" },
        { "vesper-rx-docked", {}, "\"vesper-rx-docked\" comes only with vesper-case" },
    };
    std::vector<std::string> every;
    // The expected list is built from the table itself, so a new unit needs no change here. Parts
    // are left out, as they can't be chosen by themselves.
    for (const auto& unit : sim::simulatedUnits())
        if (unit.partOf == nullptr)
            every.push_back(unit.name);
    EXPECT_EQ(every.size(), sim::simulatedUnitListing().size()) << "one line of --help a unit";
    std::vector<std::string> all;
    for (const auto* unit : sim::chooseSimulatedUnits("all").units)
        all.push_back(unit->name);
    EXPECT_EQ(all, every) << "all: every unit but the parts, in the table's order";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.names);
        const auto choice = sim::chooseSimulatedUnits(c.names);
        std::vector<std::string> chosen;
        for (const auto* unit : choice.units)
            chosen.push_back(unit->name);
        EXPECT_EQ(chosen, c.chosen);
        // An accepted choice must have an empty error. A refused one must match the whole text, so
        // "nope" gives: no unit is called "nope"; the units are: then the names, then (or all).
        EXPECT_EQ(choice.error,
                  c.error.empty() ? "" : c.error + "; the units are: " + sim::simulatedUnitNames() + " (or all)");
    }
}

TEST(SimulatedDesk, EachHidUnitIsListedWithItsProductAndSerialAndTheUsbLinkOnTheUsbList)
{
    sim::SimulatedDesk desk(false);
    ASSERT_TRUE(desk.backend.start());
    std::set<std::pair<int, std::string>> expected;
    for (const auto& unit : sim::simulatedUnits())
    {
        // This has to come before the skip below: a part that is a HID unit is expected on the bus
        // although the loop never plugs it. It has to arrive with the unit it belongs to, or the
        // sets differ.
        if (unit.attachment == sim::Attachment::hid)
            expected.insert({ unit.productId, unit.serial });
        // The network console binds the consoles' fixed ports, which other
        // tests share; a part comes with its unit.
        if (unit.attachment == sim::Attachment::network || unit.partOf != nullptr)
            continue;
        desk.plug(unit);
    }
    const auto listed = desk.backend.enumerate(makerUsbVendorId);
    // Checked before the list is dereferenced, since an enumeration can fail, which is not the
    // same as finding no unit.
    ASSERT_TRUE(listed);
    std::set<std::pair<int, std::string>> seen;
    for (const auto& d : *listed)
        seen.insert({ d.productId, d.serial });
    // Equality works both ways: a unit that is missing and one that nobody expected both fail.
    EXPECT_EQ(seen, expected);
    // The USB link is found on this separate list and, as the comparison above shows, not among
    // the HID units.
    ASSERT_EQ(desk.usbList->getDevices().size(), 1u);
    EXPECT_EQ(desk.usbList->getDevices()[0].serialNumber, "LMR-A");

    desk.unplugAll();
    EXPECT_TRUE(desk.backend.enumerate(makerUsbVendorId)->empty());
    EXPECT_TRUE(desk.usbList->getDevices().empty());
}

using namespace SyncIds;

TEST(SimulatedDesk, EveryUnitComesWithItsProductsCurrentFirmwareAndAtLeastWhatTheProgramRequires)
{
    for (const auto& unit : sim::simulatedUnits())
    {
        // Units without a known model are skipped too, so the firmware checks below don't cover
        // them.
        if (unit.attachment != sim::Attachment::hid || !unit.model)
            continue;
        SCOPED_TRACE(unit.name);
        const auto release = sim::SimulatedDesk::descriptionOf(unit).releaseNumber;
        // The release number holds the major version in its high byte and the other two in one
        // hexadecimal digit each: 0x0234 is read as 2.3.4. Minor and patch numbers above 15 would
        // not fit.
        const VersionTriple reported { std::uint8_t(release >> 8), std::uint8_t((release >> 4) & 0x0F),
                                       std::uint8_t(release & 0x0F) };
        // No image of the program's is newer: nothing to update out of the box.
        for (const auto& image : builtInImages())
        {
            // An image counts for a unit when it gives its version to that product, so several
            // images can be compared with one unit, and each must be no newer than what the unit
            // reports.
            if (image.givesVersionTo(unit.productId))
            {
                EXPECT_GE(reported, image.version) << image.resourceName;
            }
        }
        // The consoles' pages hide what firmware before 1.6.0 lacks.
        if (isConsoleDevice(unit.productId))
        {
            EXPECT_GE(reported, (VersionTriple { 1, 6, 0 }));
        }
    }

    // Above it where start-up's tables require more, also in the console's own tree.
    FirmwareTables tables;
    // One of the three console versions is raised and the others are left at their defaults. The
    // compact console below therefore has to keep its out-of-box firmware.
    tables.setRequiredFirmwareVersions(
        consoleFirmwareTable(VersionTriple { 2, 3, 4 }, VersionTriple {}, VersionTriple {}));
    sim::SimulatedDesk desk(false);
    ASSERT_TRUE(desk.backend.start());
    // Called before the console is plugged: the required version then shows in the description it
    // is plugged with, where 2.3.4 becomes 0x0234.
    desk.requireFirmware(tables);
    const auto& studio = *sim::findSimulatedUnit("mixara-studio");
    EXPECT_EQ(desk.firmwareOf(studio), (VersionTriple { 2, 3, 4 }));
    EXPECT_EQ(desk.firmwareOf(*sim::findSimulatedUnit("mixara-compact")), sim::outOfBoxFirmware(ProductIds::mixaraCompact));
    const auto handle = desk.plug(studio);
    EXPECT_EQ(desk.backend.description(handle)->releaseNumber, 0x0234);
}

TEST(SimulatedDesk, EachMicrophonesSoundCardHasItsGainRangeHalfWayUp)
{
    sim::SimulatedDesk desk(false);
    ASSERT_TRUE(desk.backend.start());
    for (const char* name : { "karst-mini", "sable-2", "quillon-plus", "bramble-usb", "linnet-5th-gen" })
    {
        SCOPED_TRACE(name);
        const auto& unit = *sim::findSimulatedUnit(name);
        desk.plug(unit);
        // The sound card is found by the same vendor, product and serial as the HID unit, so the
        // two have to be set up with matching values.
        const auto* card = desk.gains.unit({ makerUsbVendorId, unit.productId, unit.serial });
        ASSERT_NE(card, nullptr);
        // Without this an empty card would pass, since the loop below would have nothing to check.
        ASSERT_FALSE(card->ranges.empty());
        for (const auto& [element, range] : card->ranges)
        {
            EXPECT_LT(range.minDb, range.maxDb);
            // Each element has its own range and starts in the middle of it: a range from 0 to 40
            // dB would have to start at 20. The comparison allows for float rounding.
            EXPECT_FLOAT_EQ(card->gains.at(element), (range.minDb + range.maxDb) / 2);
        }
    }
}

// Plugging and unplugging act on the whole group, which is seen by counting the bus: one plug call
// brings two HID units, one unplug call leaves none. The result of unplug tells whether the unit
// was there, so a second call answers false and changes nothing.
TEST(SimulatedDesk, AUnitAndItsPartsComeAndGoTogether)
{
    sim::SimulatedDesk desk(false);
    ASSERT_TRUE(desk.backend.start());
    const auto& chargeCase = *sim::findSimulatedUnit("vesper-case");
    ASSERT_EQ(sim::partsOf(chargeCase).size(), 1u);
    EXPECT_FALSE(desk.isPlugged(chargeCase));
    desk.plug(chargeCase);
    EXPECT_TRUE(desk.isPlugged(chargeCase));
    EXPECT_EQ(desk.backend.enumerate(makerUsbVendorId)->size(), 2u) << "the case and its docked receiver";
    EXPECT_TRUE(desk.unplug(chargeCase));
    EXPECT_FALSE(desk.isPlugged(chargeCase));
    EXPECT_TRUE(desk.backend.enumerate(makerUsbVendorId)->empty());
    EXPECT_FALSE(desk.unplug(chargeCase)) << "not plugged";

    // The video console's USB link leaves the USB list.
    const auto& link = *sim::findSimulatedUnit("lumara-usb");
    // This unit has to be looked for on the USB list, as the HID enumeration would not show it;
    // the same plug and unplug calls serve both kinds.
    desk.plug(link);
    EXPECT_EQ(desk.usbList->getDevices().size(), 1u);
    EXPECT_TRUE(desk.unplug(link));
    EXPECT_TRUE(desk.usbList->getDevices().empty());
}

// Each console model: nothing running, nothing locked, selections the
// console has, presets and shows named, sound pads with their files.
TEST(OutOfBoxConsole, ComesWithNothingRunningOrLockedItsSelectionsInRangeAndNamedPresetsAndPads)
{
    for (const auto model : { ConsoleModel::flagship, ConsoleModel::compact, ConsoleModel::streaming })
    {
        SCOPED_TRACE(int(model));
        // A fresh tree for each model, made without a desk or a plugged unit. The serial and the
        // version passed in must reappear in its system node.
        const auto tree = hidsim::OutOfBoxConsole::makeTree(model, "MX-1", "1.6.0");
        const auto system = tree.getChildWithName(SYSTEM);
        EXPECT_EQ(system[systemFirmwareVersion].toString(), "1.6.0");
        EXPECT_EQ(system[systemSerialNumber].toString(), "MX-1");
        for (const auto& flag : { updateResetDeviceRequested, updateResetAppRequested, updateInitiateRequested,
                                  disableAllPhysicalButtons, disableAllHeadphoneOutputs, usbHostUnspportedFirmware,
                                  remountPadStorage, presenterMode, badPadDetected })
            EXPECT_FALSE(bool(system[flag])) << flag.toString();
        EXPECT_EQ(int(system[transferModeType]), 0);
        // On the streaming model channel 0 is selected from the start, while the other two models
        // use -1 for no selection.
        EXPECT_EQ(int(system[systemChannelSelected]), model == ConsoleModel::streaming ? 0 : -1)
            << "no channel window opens by itself";
        EXPECT_EQ(int(tree.getChildWithName(RECORDER)[recordState]), 0);
        EXPECT_EQ(int(tree.getChildWithName(PADRECORDER)[padRecordState]), 0);
        const auto show = tree.getChildWithName(SHOWCONTROL);
        EXPECT_FALSE(bool(show[showControlLockoutOrvane]));
        EXPECT_FALSE(bool(show[showControlExport]));
        EXPECT_EQ(int(show[showControlImport]), -1);
        EXPECT_EQ(int(tree.getChildWithName(GUI)[selectedBank]), 0);
        for (int c = 0; c < 9; ++c)
        {
            // The channel is the c-th child of type CHANNEL, for c from 0 to 8. Its source may be
            // -1 or 0 to 18; 19 is already out of range.
            const int source = synctree::getChildOfTypeAtIndex(tree, CHANNEL, c)[channelInputSource];
            EXPECT_TRUE(source >= -1 && source < 19) << "channel " << c << " on " << source;
        }
        int presets = 0;
        for (const auto& preset : tree.getChildWithName(FXPRESETS))
        {
            // The stored text is read back with the program's own preset reader, so a preset whose
            // text it could not make sense of would come out without a name.
            const auto read = MxSyncEffects::ChannelProcessingPreset::fromTreeText(preset[fxPresetContents]);
            EXPECT_TRUE(read.name.isNotEmpty()) << preset[fxPresetContents].toString();
            ++presets;
        }
        // Counted because the loop above would also pass on a tree without presets.
        EXPECT_GE(presets, 4);
        for (const auto& s : tree.getChildWithName(SHOWS))
            EXPECT_TRUE(s[showName].toString().isNotEmpty());
        const auto pads = tree.getChildWithName(SOUNDPADS);
        for (const auto& sound : hidsim::OutOfBoxConsole::padSounds())
        {
            // The sound's pad number is an index among the PAD children, so pads must stay in
            // order in the tree for a sound to be found on its own pad.
            const auto pad = synctree::getChildOfTypeAtIndex(pads, PAD, sound.pad);
            EXPECT_EQ(int(pad[padType]), 1);
            EXPECT_EQ(pad[padName].toString(), sound.name);
            // Root and file name are joined as they are, with no separator added between them; the
            // separator has to be part of one of the two.
            EXPECT_EQ(pad[padFilePath].toString(), juce::String(hidsim::OutOfBoxConsole::padStorageRoot) + sound.file);
        }
    }
}

TEST(SimulatedDesk, AConsolesVolumeHoldsTheSoundsItsPadsNameAndATransmittersDiskItsRecordings)
{
    // Declared before the desk, so it is destroyed after it: the folder still exists while the
    // desk shuts down.
    testing_support::TempFolder volumes;
    sim::SimulatedDesk desk(false);
    ASSERT_TRUE(desk.backend.start());
    // Set before the first unit is plugged, so the console's volume is made in the temporary
    // folder. The consoles get their own subfolder there, which is the root that the desk reports.
    desk.keepVolumesIn(juce::File(volumes.path()));
    const auto& studio = *sim::findSimulatedUnit("mixara-studio");
    desk.plug(studio);
    ASSERT_EQ(desk.volumeRoots(), std::vector<std::string> { volumes.path() + "/consoles" });
    // This is a path and not an open folder: exists looks at the disk at each call, so the same
    // object serves before, during and after the mounting.
    const auto volume = desk.volumeOf(studio.serial);
    EXPECT_FALSE(volume.exists()) << "offered only in pad transfer mode";

    // In pad transfer mode the console mounts its storage, a second later.
    auto console = std::dynamic_pointer_cast<hidsim::FakeConsole>(desk.modelOf(studio));
    ASSERT_NE(console, nullptr);
    auto system = console->tree().getChildWithName(SYSTEM);
    // Writing the property to the console's tree is what starts the mounting. The volume is still
    // missing directly afterwards, because the mounting waits for the message loop.
    system.setProperty(transferModeType, 2, nullptr);
    EXPECT_FALSE(volume.exists());
    // Runs the message loop until the folder appears, as simply sleeping would not let the delayed
    // mounting happen. The ten seconds are an upper bound against hanging, not the expected wait.
    EXPECT_TRUE(
        testing_support::pumpUntil([&] { return volume.isDirectory(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(desk.isVolumeOf(volume.getFullPathName().toStdString(), studio.serial));
    EXPECT_FALSE(desk.isVolumeOf(volume.getFullPathName().toStdString(), "another"));
    for (const auto& sound : hidsim::OutOfBoxConsole::padSounds())
    {
        SCOPED_TRACE(sound.file);
        const auto file = volume.getChildFile("pads").getChildFile(sound.file).getFullPathName().toStdString();
        // Read by sox's own reader: as the console keeps its pad sounds.
        EXPECT_EQ(testing_support::firstWordOf({ "/usr/bin/soxi", "-r", file }), "48000");
        EXPECT_EQ(testing_support::firstWordOf({ "/usr/bin/soxi", "-b", file }), "24");
        EXPECT_EQ(testing_support::firstWordOf({ "/usr/bin/soxi", "-c", file }), "2");
    }
    // No message loop is run between this and the check, so the volume must be gone by the time
    // setProperty returns.
    system.setProperty(transferModeType, 0, nullptr);
    EXPECT_FALSE(volume.exists()) << "taken back at once";

    // A transmitter's disk holds its recordings, found by its radio id.
    const auto& transmitter = *sim::findSimulatedUnit("airlet-2-tx");
    desk.plug(transmitter);
    // The disk is looked up by the radio id as hexadecimal text, without a prefix. The id comes
    // from the same function the desk offers for its units, so no number has to be kept in step
    // here.
    const auto disk = desk.transmitterVolume(juce::String::toHexString(int(sim::SimulatedDesk::radioIdOf(transmitter))).toStdString());
    ASSERT_FALSE(disk.empty());
    // The comparison is with the whole folder, so any additional file on the disk would fail it as
    // well.
    EXPECT_EQ(testing_support::namesIn(disk), (std::set<std::string> { "REC00001.WAV", "REC00002.WAV" }));
    // With -D soxi prints the length in seconds with six decimals, so the recording has to last
    // exactly four seconds to that precision.
    EXPECT_EQ(testing_support::firstWordOf({ "/usr/bin/soxi", "-D", disk + "/REC00001.WAV" }), "4.000000");
    EXPECT_EQ(desk.transmitterVolume("123456"), "") << "no disk of that id";
}

} // namespace
