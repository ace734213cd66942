// The table of units the whole program is shown with: its short names, the
// choice a command line makes from them, and the desk each unit lands on.
#include "engine/UsbVendorIds.h"
#include "tools/SimulatedDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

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

TEST(SimulatedDesk, ACommandLineChoosesUnitsInItsOrderOrIsRefusedWithTheKnownNames)
{
    struct Case
    {
        const char* names;
        std::vector<std::string> chosen;
        std::string error; // before "; the units are: ..."
    };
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
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.names);
        const auto choice = sim::chooseSimulatedUnits(c.names);
        std::vector<std::string> chosen;
        for (const auto* unit : choice.units)
            chosen.push_back(unit->name);
        EXPECT_EQ(chosen, c.chosen);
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
        if (unit.attachment == sim::Attachment::hid)
            expected.insert({ unit.productId, unit.serial });
        // The network console binds the consoles' fixed ports, which other
        // tests share; a part comes with its unit.
        if (unit.attachment == sim::Attachment::network || unit.partOf != nullptr)
            continue;
        desk.plug(unit);
    }
    const auto listed = desk.backend.enumerate(makerUsbVendorId);
    ASSERT_TRUE(listed);
    std::set<std::pair<int, std::string>> seen;
    for (const auto& d : *listed)
        seen.insert({ d.productId, d.serial });
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(desk.usbList->getDevices().size(), 1u);
    EXPECT_EQ(desk.usbList->getDevices()[0].serialNumber, "LMR-A");

    desk.unplugAll();
    EXPECT_TRUE(desk.backend.enumerate(makerUsbVendorId)->empty());
    EXPECT_TRUE(desk.usbList->getDevices().empty());
}

} // namespace
