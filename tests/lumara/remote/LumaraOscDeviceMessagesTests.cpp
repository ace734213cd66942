// The video console's device, disk and network messages: what a change of
// the device-side model or one of its commands sends (as oscpack decodes it
// at the fake console), what each console report leaves in the model (and
// that nothing goes back), the clock under fixed time zones, the limits of
// the lists the console fills, the factory reset's code from the settings,
// the secrets kept out of the link's log, and the device object's requests
// when its link comes up.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "lumara/Lumara.h"
#include "lumara/link/LumaraDevices.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tools/FakeVideoConsole.h"
#include "tools/VirtualHidBackend.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using sim::FakeVideoConsole;
using testing_support::pumpUntil;
using Lines = std::vector<std::string>;
using Args = std::vector<FakeVideoConsole::Argument>;
using Status = LumaraInfo::ConnectionStatus;

// A central European zone in POSIX form, so no zone database is needed:
// summer time from the last Sunday of March, 02:00, to the last Sunday of
// October, 03:00.
constexpr const char* centralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// TZ for the object's lifetime, with the C library told on the way in and
// after the old value is back.
class ScopedZone
{
public:
    // The variable is set in the initialiser list, so it is in place when the body calls tzset,
    // which is where the C library reads TZ.
    explicit ScopedZone(const char* zone) : env(std::in_place, "TZ", zone) { ::tzset(); }
    ~ScopedZone()
    {
        // Ends the override by hand: members are destroyed only after the destructor's body, so
        // without this line tzset would run while the test's zone was still set.
        env.reset();
        ::tzset();
    }

private:
    // Optional so that the destructor can end it before its own body does.
    std::optional<testing_support::ScopedEnv> env;
};

// Every line the link logs.
class LogCapture final : public Osc::Logger::Sink
{
public:
    // Keeps a reference to the caller's vector, so that vector must outlive the sink. The lines
    // can still be read once the connection has dropped the sink.
    explicit LogCapture(std::vector<juce::String>& into) : lines(into) {}
    void WriteLine(const juce::String& line) override { lines.push_back(line); }

private:
    std::vector<juce::String>& lines;
};

// Adds to the link fixture what the device tables need. GoogleTest builds a new object for each
// test, so rows within one table share a model while separate tests do not.
class DeviceMessages : public testing_support::ConsoleLinkFixture<>
{
protected:
    // Runs after a failed ASSERT in the test body too, so the reset code source is taken away
    // whichever way a test ends.
    void TearDown() override
    {
        // The source is set through a static function and would outlive this test's remote
        // control. Left in place, it would give a code to a later test that expects none to be
        // sent.
        LumaraOscRemoteControl::SetFactoryResetCodeSource({});
        ConsoleLinkFixture::TearDown();
    }

    // Valid from SetUp until TearDown resets the pointer.
    LumaraOscRemoteControl& model() { return *remote; }

    // The integers of the one message sent, as the fake decoded them.
    std::vector<std::int32_t> sentInts()
    {
        // The list stays empty unless exactly one message arrived, so a missing or an extra
        // message fails the caller's comparison. Unlike sent(), this reads the log as soon as one
        // message is in, with no marker and no quiet time.
        std::vector<std::int32_t> values;
        EXPECT_TRUE(fake.waitFor([&] { return fake.messageCount() >= 1; }, testing_support::boundedWaitMs(5000)))
            << "no message reached the console";
        const auto messages = fake.messages();
        // Cleared before the size check, so a failing row does not leave its messages to the next
        // one.
        fake.clearLog();
        if (messages.size() != 1)
            return values;
        // Arguments of another type are skipped, so a clock field sent as a float or a text would
        // show up as a list that is too short.
        for (const auto& argument : messages[0].arguments)
            if (argument.tag == 'i')
                values.push_back(static_cast<std::int32_t>(argument.number));
        return values;
    }

    // Sends without waiting for each to be handled, then waits for all.
    [[nodiscard]] bool receiveAll(const std::vector<FakeVideoConsole::Message>& messages)
    {
        // Taken before the first send, because the count must include a message that is handled
        // while later ones are still going out.
        const auto before = delivered;
        // Stops at the first failed send and returns false, without waiting for those already
        // sent.
        for (const auto& message : messages)
            if (!fake.sendMessage(message))
                return false;
        // With 10 handled before and 3 sent, this waits for the count to reach 13. It relies on
        // the fake sending nothing else meanwhile.
        return pumpUntil([&] { return delivered >= before + messages.size(); });
    }
};

// --- sent: properties and commands ---

TEST_F(DeviceMessages, PropertyChangesSendTheirDeviceMessages)
{
    struct Case
    {
        const char* what;
        std::function<void(LumaraOscRemoteControl&)> change;
        // An empty list means the change must send nothing, which is checked by waiting for
        // silence and not by waiting for a count.
        Lines expected;
    };
    // The rows run in order on one model, so a row starts from what the earlier ones left. The
    // brightness rows pin the conversion from float to int: 70.9 gives 70, -3.7 gives -3, a NaN
    // gives 0 and 1e20 gives 2147483647. A plain cast of the last two would be undefined in C++.
    // The row that sets Wi-Fi to off sends nothing because the row before it ended with off.
    const Case cases[] = {
        { "name", [](auto& m) { m.deviceSettings.name.set("Studio A"); }, { "/device/name ,s \"Studio A\"" } },
        { "24-hour clock", [](auto& m) { m.deviceSettings.time24H.set(true); }, { "/device/time24H ,i 1" } },
        { "time zone", [](auto& m) { m.deviceSettings.time_zone.set(-5); }, { "/device/time_zone ,i -5" } },
        { "brightness truncated, display first",
          [](auto& m) { m.deviceSettings.brightness.set(70.9f); },
          { "/device/brightness/display ,i 70", "/device/brightness/buttons ,i 70" } },
        { "negative brightness truncated toward zero",
          [](auto& m) { m.deviceSettings.brightness.set(-3.7f); },
          { "/device/brightness/display ,i -3", "/device/brightness/buttons ,i -3" } },
        { "brightness without a number",
          [](auto& m) { m.deviceSettings.brightness.set(std::nanf("")); },
          { "/device/brightness/display ,i 0", "/device/brightness/buttons ,i 0" } },
        { "brightness beyond an int held at its top",
          [](auto& m) { m.deviceSettings.brightness.set(1e20f); },
          { "/device/brightness/display ,i 2147483647", "/device/brightness/buttons ,i 2147483647" } },
        { "fan is never sent", [](auto& m) { m.deviceSettings.fan.set(90); }, {} },
        { "USB role",
          [](auto& m) { m.deviceSettings.usb1Role.set(LumaraInfo::UsbRoleType { 2 }); },
          { "/device/usb1Role ,i 2" } },
        { "layout type plus one, 0 as 1",
          [](auto& m) {
              // The model counts layout types from 0 and the wire from 1, so 3 goes out as 4 and 0
              // as 1. The largest int has no successor and goes out unchanged, as the next row
              // checks.
              m.deviceSettings.pipLayoutType.set(3);
              m.deviceSettings.pipLayoutType.set(0);
          },
          { "/device/pipLayout/type ,i 4", "/device/pipLayout/type ,i 1" } },
        { "layout type at the top of the range",
          [](auto& m) { m.deviceSettings.pipLayoutType.set(std::numeric_limits<int>::max()); },
          { "/device/pipLayout/type ,i 2147483647" } },
        { "update mode",
          [](auto& m) { m.deviceSettings.updateMode.set(LumaraInfo::LmrUpdateMode::developer); },
          { "/device/updateMode ,i 3" } },
        { "Wi-Fi on, then off",
          [](auto& m) {
              // On and off have addresses of their own and carry no argument, so the two sets give
              // two different messages, in the order they were made.
              m.network.wifiEnabled.set(true);
              m.network.wifiEnabled.set(false);
          },
          { "/wifiAPs/enable ,", "/wifiAPs/disable ," } },
        { "Wi-Fi set to what it is", [](auto& m) { m.network.wifiEnabled.set(false); }, {} },
        { "Bluetooth discoverable", [](auto& m) { m.bluetooth.discover.set(true); }, { "/device/bt/discover ,i 1" } },
        { "link states are the console's",
          [](auto& m) {
              // These values come in with the console's status reports. Setting them here must
              // stay silent, or a received report would be echoed.
              m.network.wifiStatus.set(Status::connected);
              m.network.wiredStatus.set(Status::connected);
          },
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change(model());
        // For a row that sends, sent() waits for the expected number and then for quiet, so a
        // surplus message fails the row just as a missing one does. Both branches clear the fake's
        // log for the next row.
        EXPECT_EQ(c.expected.empty() ? settled() : sent(c.expected.size()), c.expected);
    }
}

// Commands differ from the properties above in that they send on the call itself, with no change
// of value needed.
TEST_F(DeviceMessages, CommandsSendTheirMessages)
{
    struct Case
    {
        const char* what;
        std::function<void(LumaraOscRemoteControl&)> command;
        // Empty where the command must send nothing, as for a factory reset with no code source
        // set.
        Lines expected;
    };
    // The name __DefaultShow__ selects an address of its own without arguments, while other names,
    // the empty one included, go out as the second of two texts behind an empty first. Disk 0 uses
    // the media addresses and disk 1 the recordings addresses. Forgetting a network before any
    // report has named one still sends, with an empty name.
    const Case cases[] = {
        { "refresh", [](auto& m) { m.deviceSettings.refresh(); }, { "/device/refresh ," } },
        { "clock", [](auto& m) { m.deviceSettings.timeGet(); }, { "/device/timeGet ," } },
        { "show", [](auto& m) { m.requestShow(); }, { "/show ," } },
        { "layouts", [](auto& m) { m.requestPipLayouts(); }, { "/pipLayouts ," } },
        { "default show", [](auto& m) { m.loadShow("__DefaultShow__"); }, { "/show/loaddefault ," } },
        { "show by name", [](auto& m) { m.loadShow("Concert"); }, { "/show/load ,ss \"\" \"Concert\"" } },
        { "show without a name", [](auto& m) { m.loadShow(""); }, { "/show/load ,ss \"\" \"\"" } },
        { "erase media", [](auto& m) { m.disks[0].erase(); }, { "/device/eraseMedia ," } },
        { "eject media", [](auto& m) { m.disks[0].eject(); }, { "/device/ejectMedia ," } },
        { "erase recordings", [](auto& m) { m.disks[1].erase(); }, { "/device/eraseRecordings ," } },
        { "eject recordings", [](auto& m) { m.disks[1].eject(); }, { "/device/ejectRecordings ," } },
        { "scan", [](auto& m) { m.network.scan(); }, { "/wifiAPs/scan ," } },
        { "connect",
          [](auto& m) { m.network.connect(std::make_pair(juce::String("Home"), juce::String("k3y"))); },
          { "/wifiAPs/connect ,ss \"Home\" \"k3y\"" } },
        { "forget while no network is known",
          [](auto& m) { m.network.deleteNetwork(); },
          { "/wifiAPs/delete ,s \"\"" } },
        { "unpair", [](auto& m) { m.bluetooth.unpair(); }, { "/device/bt/unpair ," } },
        { "factory reset without a code", [](auto& m) { m.factoryReset(); }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.command(model());
        // The comparison is of whole lines, so address, type tags and arguments must all match.
        EXPECT_EQ(c.expected.empty() ? settled() : sent(c.expected.size()), c.expected);
    }
}

TEST_F(DeviceMessages, ForgettingANetworkNamesTheOneTheConsoleReported)
{
    ASSERT_TRUE(receive({ "/device/wifi/status", { 0x0A000002, 0, 0, 0, 0, 0, std::string("Office"), 1 } }));
    // Shows that the report caused no send and leaves the log empty, so the next check sees the
    // delete message alone.
    EXPECT_EQ(settled(), Lines {});
    model().network.deleteNetwork();
    EXPECT_EQ(sent(1), Lines { "/wifiAPs/delete ,s \"Office\"" });
}

// The whole text, without the spaces around it, must be one decimal number that fits in 32 bits.
// Otherwise nothing is sent, so a mistyped setting cannot go out as some other code.
TEST_F(DeviceMessages, FactoryResetSendsTheCodeOfTheSettingOnly)
{
    struct Case
    {
        const char* setting;
        Lines expected;
    };
    // The text "  -17 " gives -17. The texts "12ab", "0x10" and "1 2" are refused whole, although
    // a lenient parser would read 12, 0 and 1 from them. 2147483647 is the largest 32-bit value,
    // so 2147483648 is refused and not wrapped or held at the top.
    const Case cases[] = {
        { "4242", { "/factoryReset ,i 4242" } },
        { "  -17 ", { "/factoryReset ,i -17" } },
        { "2147483647", { "/factoryReset ,i 2147483647" } },
        { "", {} },
        { "   ", {} },
        { "12ab", {} },
        { "0x10", {} },
        { "2147483648", {} },
        { "1 2", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("setting \"") + c.setting + "\"");
        // The lambda holds its own copy of the text. Setting the source again replaces the one
        // from the previous row, so no reset is needed between rows.
        LumaraOscRemoteControl::SetFactoryResetCodeSource([text = juce::String(c.setting)] { return text; });
        model().factoryReset();
        // One message is enough to wait for, since no row expects more than one.
        EXPECT_EQ(c.expected.empty() ? settled() : sent(1), c.expected);
    }
}

// Both halves matter: the value must reach the console intact, and the log must show that a send
// took place without showing the value.
TEST_F(DeviceMessages, SecretsGoOutAsValuesAndNeverIntoTheLog)
{
    struct Case
    {
        const char* what;
        std::function<void(LumaraOscRemoteControl&)> change;
        std::string sent;   // as the fake decoded it
        const char* secret; // never in a log line
        const char* logged; // in the line of the send
    };
    // For the Wi-Fi row the network's name is expected in the log next to the address, so only the
    // key is held back. For the bridge key the property's name is what identifies the line.
    const Case cases[] = {
        { "Wi-Fi key",
          [](auto& m) { m.network.connect(std::make_pair(juce::String("Home"), juce::String("pa55-phrase"))); },
          "/wifiAPs/connect ,ss \"Home\" \"pa55-phrase\"", "pa55-phrase", "/wifiAPs/connect Home" },
        { "NDI bridge key", [](auto& m) { m.ndiGeneral.bridgeEncryptionKey.set("br1dge-k3y"); },
          "/show/ndigeneral/bridgeEncryptionKey ,s \"br1dge-k3y\"", "br1dge-k3y", "bridgeEncryptionKey" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<juce::String> log;
        // The connection owns the sink, which writes into this row's vector. It is installed
        // before the change so that the line of the send is caught.
        remote->connection.sink = std::make_unique<LogCapture>(log);
        c.change(model());
        EXPECT_EQ(sent(1), Lines { c.sent });
        // Must happen before the vector goes out of scope at the end of the row, since the sink
        // refers to it. It also fixes the log's content before it is read.
        remote->connection.sink.reset();

        // Guards against an empty pass: a link that logged nothing would satisfy the check for the
        // secret.
        bool logged = false;
        for (const auto& line : log)
        {
            // Looks at each captured line, not just the line of the send, because the secret must
            // not turn up in any other message either.
            EXPECT_FALSE(line.contains(c.secret)) << line;
            logged = logged || line.contains(c.logged);
        }
        EXPECT_TRUE(logged) << "the send is logged, without its secret";
    }
}

// Covers the two effects of sending an element: the message itself, and the entry the model keeps
// under the position counted from 0.
TEST_F(DeviceMessages, PipLayoutElementGoesOutThenStaysInTheMap)
{
    using Element = LumaraInfo::PipLayoutElement;
    struct Case
    {
        // Counted from 0 in the model and from 1 in the address, so position 4 goes out under
        // /device/pipLayout/5.
        int position;
        Element element;
        Lines expected;
    };
    // The element's number becomes a name on the wire: 1 is videoInput, 2 is mediaButton and 3 is
    // mediaFile. 0 and the unknown 9 both go out with an empty name, yet the text and the map
    // entry are kept as given.
    const Case cases[] = {
        { 0, { 3, "clips/intro.mov" }, { "/device/pipLayout/1/element ,ss \"mediaFile\" \"clips/intro.mov\"" } },
        { 4, { 1, "2" }, { "/device/pipLayout/5/element ,ss \"videoInput\" \"2\"" } },
        { 1, { 2, "7" }, { "/device/pipLayout/2/element ,ss \"mediaButton\" \"7\"" } },
        { 2, { 0, "" }, { "/device/pipLayout/3/element ,ss \"\" \"\"" } },
        { 3, { 9, "odd" }, { "/device/pipLayout/4/element ,ss \"\" \"odd\"" } },       // a kind without a name
        { 0, { 1, "3" }, { "/device/pipLayout/1/element ,ss \"videoInput\" \"3\"" } }, // overwrites
    };
    // Grows along with the model's map. The six rows use five positions, so the last row must
    // replace the entry at 0 and leave the other four alone.
    std::map<int, Element> expectedMap;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        model().deviceSettings.sendPipLayoutElement(std::make_pair(c.position, c.element));
        expectedMap[c.position] = c.element;
        EXPECT_EQ(sent(1), c.expected);
        // Compares the whole map, so an entry lost or shifted by a later send would show as well.
        EXPECT_EQ(model().deviceSettings.pipLayoutElements.get(), expectedMap);
    }
}

// --- the clock ---

// The fields as Python's time.localtime gives them for these instants.
struct ClockCase
{
    const char* zone;
    // Whole seconds since 1970 in UTC; the tests multiply by 1000 because juce::Time counts
    // milliseconds. The 64-bit type keeps that product from overflowing.
    std::int64_t epochSeconds;
    std::vector<std::int32_t> fields; // day, month from 0, year, hour, minute, second
};

// The spring pair lies 3600 seconds apart but reads 1:30 and 3:30, since the clock skips an hour.
// The autumn pair lies 10800 seconds apart and also reads 1:30 and 3:30, since an hour is
// repeated. No row falls inside the repeated hour, where one local time stands for two instants
// and could not be read back with certainty.
const ClockCase clockCases[] = {
    { "UTC", 1741183629, { 5, 2, 2025, 14, 7, 9 } },          // 5 March 2025
    { centralEurope, 1711845000, { 31, 2, 2024, 1, 30, 0 } }, // the last hour of winter time
    { centralEurope, 1711848600, { 31, 2, 2024, 3, 30, 0 } }, // the first of summer time
    { centralEurope, 1729985400, { 27, 9, 2024, 1, 30, 0 } }, // summer time's last night
    { centralEurope, 1729996200, { 27, 9, 2024, 3, 30, 0 } }, // back in winter time
    { centralEurope, 1719835200, { 1, 6, 2024, 14, 0, 0 } },  // midsummer
};

TEST_F(DeviceMessages, ClockGoesOutAsLocalDayMonthFromZeroYearAndTime)
{
    for (const auto& c : clockCases)
    {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.epochSeconds));
        // Made anew in each row and alive until the row ends, so the conversion to local fields
        // sees this zone. At the row's end the previous TZ returns.
        ScopedZone zone(c.zone);
        model().deviceSettings.timeDateTime.set(juce::Time(c.epochSeconds * 1000));
        // The order of the fields counts: March 5 must come out as 5, 2, 2025, with the day first
        // and the month one less than usual.
        EXPECT_EQ(sentInts(), c.fields);
    }
}

TEST_F(DeviceMessages, ReceivedClockIsTheComputersLocalTime)
{
    struct Case
    {
        const char* zone;
        std::int64_t epochSeconds; // of 15 January 2024 13:30:05 there
    };
    // The same wall clock time in winter is one hour earlier in the central European zone, so its
    // instant is 3600 seconds smaller: 1705325405 against 1705321805.
    const Case cases[] = { { "UTC", 1705325405 }, { centralEurope, 1705321805 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zone);
        ScopedZone zone(c.zone);
        // Moves the clock away from the expected instant, so the check below can pass only if the
        // received message set it.
        model().deviceSettings.timeDateTime.set(juce::Time(0));
        // Setting the clock sends it. This takes that message out of the log, which would
        // otherwise look like an echo at the end of the row.
        settled();
        // The second field is the month counted from 0, so 0 is January.
        ASSERT_TRUE(receive({ "/device/timeDateTime", { 15, 0, 2024, 13, 30, 5 } }));
        EXPECT_EQ(model().deviceSettings.timeDateTime.get().toMilliseconds(), c.epochSeconds * 1000);
        EXPECT_EQ(settled(), Lines {}) << "a received clock is not sent back";
    }
}

// Feeds back the very fields that went out, so a sender and a receiver that disagreed on the
// month's base or on summer time would not return to the same instant.
TEST_F(DeviceMessages, ClockSentAndReadBackIsTheSameInstantOnBothSidesOfAChange)
{
    for (const auto& c : clockCases)
    {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.epochSeconds));
        ScopedZone zone(c.zone);
        const auto instant = juce::Time(c.epochSeconds * 1000);
        model().deviceSettings.timeDateTime.set(instant);
        const auto fields = sentInts();
        // Stops here if the send was not a single message with six integers, because the answer
        // below is built from them.
        ASSERT_EQ(fields.size(), 6u);

        // Without this the model would still hold the instant and the last comparison would prove
        // nothing. The wait on the next line removes the message this causes.
        model().deviceSettings.timeDateTime.set(juce::Time(0));
        settled();
        // The parentheses choose the constructor that takes a range, turning each integer into one
        // argument.
        Args arguments(fields.begin(), fields.end());
        ASSERT_TRUE(receive({ "/device/timeDateTime", arguments }));
        // Equal to the millisecond because the instants are whole seconds; the six fields carry no
        // fraction.
        EXPECT_EQ(model().deviceSettings.timeDateTime.get().toMilliseconds(), instant.toMilliseconds());
        EXPECT_EQ(settled(), Lines {});
    }
}

// --- received: device reports ---

TEST_F(DeviceMessages, DeviceReportsLandInTheModelWithoutEcho)
{
    // The checks in the table capture these references, so they read the model as it stands when a
    // row runs and not when the table was built.
    auto& m = model();
    auto& net = m.network;
    struct Case
    {
        const char* what;
        FakeVideoConsole::Message message;
        std::function<void()> check;
    };
    // The order of the rows is part of the test. The display brightness row expects the 55 left by
    // the row before it, the short Wi-Fi report expects Wi-Fi still on, and the unknown leaf
    // expects the fan at 90 from fanSpeed. A row put in between can change what a later one has to
    // expect.
    const Case cases[] = {
        { "name",
          { "/device/name", { std::string("Studio B") } },
          [&] { EXPECT_EQ(m.deviceSettings.name.get(), juce::String("Studio B")); } },
        { "name from an int",
          { "/device/name", { 5 } },
          [&] { EXPECT_EQ(m.deviceSettings.name.get(), juce::String()); } },
        { "time zone", { "/device/time_zone", { -3 } }, [&] { EXPECT_EQ(m.deviceSettings.time_zone.get(), -3); } },
        { "24-hour clock", { "/device/time24H", { 2 } }, [&] { EXPECT_TRUE(m.deviceSettings.time24H.get()); } },
        { "brightness of the buttons",
          { "/device/brightness/buttons", { 55 } },
          [&] { EXPECT_EQ(m.deviceSettings.brightness.get(), 55.0f); } },
        { "brightness of the display is not read",
          { "/device/brightness/display", { 10 } },
          [&] { EXPECT_EQ(m.deviceSettings.brightness.get(), 55.0f); } },
        { "fan", { "/device/fan", { 80 } }, [&] { EXPECT_EQ(m.deviceSettings.fan.get(), 80); } },
        { "fanSpeed as fan", { "/device/fanSpeed", { 90 } }, [&] { EXPECT_EQ(m.deviceSettings.fan.get(), 90); } },
        { "USB role",
          { "/device/usb1Role", { 2 } },
          [&] { EXPECT_EQ(m.deviceSettings.usb1Role.get(), LumaraInfo::UsbRoleType { 2 }); } },
        { "update mode",
          { "/device/updateModeX", { 3 } },
          [&] { EXPECT_EQ(m.deviceSettings.updateMode.get(), LumaraInfo::LmrUpdateMode::developer); } },
        { "wired up",
          { "/device/wired/status", { std::int32_t(0xC0A80105), std::int32_t(0xFFFFFF00), std::int32_t(0xC0A80101) } },
          [&] {
              // Addresses come as one 32-bit integer with the first part in the top byte:
              // 0xC0A80105 is C0, A8, 01, 05, thus 192.168.1.5. The value is above the signed
              // range, so the integer received is negative and must still give these four parts.
              EXPECT_EQ(net.wiredAddress.get(), juce::String("192.168.1.5"));
              EXPECT_EQ(net.wiredSubnetMask.get(), juce::String("255.255.255.0"));
              EXPECT_EQ(net.wiredGateway.get(), juce::String("192.168.1.1"));
              EXPECT_EQ(net.wiredStatus.get(), Status::connected);
          } },
        { "wired with one int",
          { "/device/wired/status", { 0x0A000001 } },
          [&] {
              EXPECT_EQ(net.wiredAddress.get(), juce::String("10.0.0.1"));
              EXPECT_EQ(net.wiredSubnetMask.get(), juce::String("0.0.0.0"));
              EXPECT_EQ(net.wiredGateway.get(), juce::String("0.0.0.0"));
          } },
        { "wired down empties the texts",
          { "/device/wired/status", { 0, 5, 6 } },
          [&] {
              EXPECT_EQ(net.wiredAddress.get(), juce::String());
              EXPECT_EQ(net.wiredSubnetMask.get(), juce::String());
              EXPECT_EQ(net.wiredGateway.get(), juce::String());
              EXPECT_EQ(net.wiredStatus.get(), Status::notConnected);
          } },
        { "Wi-Fi joined",
          { "/device/wifi/status", { 0x0A000002, 0, 0, 0, 0, 0, std::string("Office"), 1 } },
          [&] {
              // The last of the eight arguments is the flag for Wi-Fi being on, and the seventh is
              // the network's name.
              EXPECT_TRUE(net.wifiEnabled.get());
              EXPECT_EQ(net.wifiAddress.get(), juce::String("10.0.0.2"));
              EXPECT_EQ(net.wifiReportText.get(), juce::String("Office"));
              EXPECT_EQ(net.wifiStatus.get(), Status::connected);
          } },
        { "Wi-Fi connecting despite an address",
          { "/device/wifi/status", { 0x0A000002, 0, 0, 0, 0, 1, std::string("Cafe"), 1 } },
          [&] {
              EXPECT_EQ(net.wifiAddress.get(), juce::String());
              EXPECT_EQ(net.wifiReportText.get(), juce::String("Cafe"));
              EXPECT_EQ(net.wifiStatus.get(), Status::wirelessFlagged);
          } },
        { "short Wi-Fi report keeps the console's Wi-Fi on",
          { "/device/wifi/status", { 0x0A000003, 0, 0 } },
          [&] {
              // The flag is absent, so the earlier value stays. The name is absent too but is
              // emptied, so Cafe from the row before does not linger.
              EXPECT_TRUE(net.wifiEnabled.get());
              EXPECT_EQ(net.wifiAddress.get(), juce::String("10.0.0.3"));
              EXPECT_EQ(net.wifiReportText.get(), juce::String());
              EXPECT_EQ(net.wifiStatus.get(), Status::connected);
          } },
        { "Wi-Fi report without a number for the flag keeps it",
          { "/device/wifi/status", { 0, 0, 0, 0, 0, 0, std::string(), std::string("0") } },
          [&] { EXPECT_TRUE(net.wifiEnabled.get()); } },
        { "Wi-Fi off",
          { "/device/wifi/status", { 0, 0, 0, 0, 0, 0, std::string("Old"), 0 } },
          [&] {
              // With the flag at 0 the name is dropped even though the report carries one.
              EXPECT_FALSE(net.wifiEnabled.get());
              EXPECT_EQ(net.wifiAddress.get(), juce::String());
              EXPECT_EQ(net.wifiReportText.get(), juce::String());
              EXPECT_EQ(net.wifiStatus.get(), Status::notConnected);
          } },
        { "tethering",
          { "/device/usbtether/status", { 1 } },
          [&] { EXPECT_EQ(net.usbTetherStatus.get(), Status::connected); } },
        { "second USB port",
          { "/device/usb2/status", { 1 } },
          [&] { EXPECT_EQ(net.usb2Status.get(), Status::connected); } },
        { "second USB port, not 1",
          { "/device/usb2/status", { 2 } },
          [&] { EXPECT_EQ(net.usb2Status.get(), Status::notConnected); } },
        { "Bluetooth paired",
          { "/device/bt/status", { std::string("yes"), std::string("Phone"), std::string("1234") } },
          [&] {
              // The first text decides whether the other two are taken over; it is not stored in
              // either property itself.
              EXPECT_EQ(m.bluetooth.btText1.get(), juce::String("Phone"));
              EXPECT_EQ(m.bluetooth.btText2.get(), juce::String("1234"));
          } },
        { "Bluetooth not paired",
          { "/device/bt/status", { std::string(), std::string("Phone") } },
          [&] {
              // An empty first text clears both properties, so Phone in this message is ignored
              // and the 1234 of the row before is gone.
              EXPECT_EQ(m.bluetooth.btText1.get(), juce::String());
              EXPECT_EQ(m.bluetooth.btText2.get(), juce::String());
          } },
        { "Bluetooth discoverable",
          { "/device/bt/discover", { 1 } },
          [&] { EXPECT_TRUE(m.bluetooth.discover.get()); } },
        { "button colour", { "/device/buttons/5/colour", { 7 } }, [&] { EXPECT_EQ(m.buttons[5].colour.get(), 7); } },
        { "button flash", { "/device/buttons/111/flash", { 2 } }, [&] { EXPECT_TRUE(m.buttons[111].flash.get()); } },
        { "button 112 is no button",
          { "/device/buttons/112/colour", { 9 } },
          [&] {
              // Button numbers in the address count from 0, and 111 was accepted just above.
              // Searching the whole array also finds a write that landed on a wrong button; no
              // other row sets a button's colour to 9.
              for (const auto& button : m.buttons)
                  EXPECT_NE(button.colour.get(), 9);
          } },
        { "button columns", { "/device/buttons/numColumns", { 9 } }, [&] { EXPECT_EQ(m.buttons[0].colour.get(), 0); } },
        { "layout element",
          { "/device/pipLayout/2/element", { std::string("hdmi"), std::string("camera") } },
          [&] {
              // Position 2 on the wire is key 1 in the map. The console's word for kind 1 is hdmi
              // here, while the model sends the same kind as videoInput, so the two directions
              // need separate name tables.
              const std::map<int, LumaraInfo::PipLayoutElement> expected { { 1, { 1, "camera" } } };
              EXPECT_EQ(m.deviceSettings.pipLayoutElements.get(), expected);
          } },
        { "layout element kinds compare case by case",
          { "/device/pipLayout/2/element", { std::string("HDMI"), std::string("camera") } },
          [&] {
              // HDMI in capitals matches no kind and gives 0. The element is stored all the same
              // and replaces the one at that position.
              const std::map<int, LumaraInfo::PipLayoutElement> expected { { 1, { 0, "camera" } } };
              EXPECT_EQ(m.deviceSettings.pipLayoutElements.get(), expected);
          } },
        { "layout element 0",
          { "/device/pipLayout/0/element", { std::string("media"), std::string("x") } },
          [&] { EXPECT_EQ(m.deviceSettings.pipLayoutElements.get().size(), 1u); } },
        { "layout element beyond the limit",
          { "/device/pipLayout/" + std::to_string(LumaraOscRemoteControl::maxPipLayoutPosition + 1) + "/element",
            { std::string("media"), std::string("x") } },
          [&] { EXPECT_EQ(m.deviceSettings.pipLayoutElements.get().size(), 1u); } },
        { "layout element at the limit",
          { "/device/pipLayout/" + std::to_string(LumaraOscRemoteControl::maxPipLayoutPosition) + "/element",
            { std::string("media"), std::string("x") } },
          [&] {
              // The highest position accepted is the limit itself, stored under the limit less
              // one. Position 0 and the one past the limit were ignored above, which the unchanged
              // size of 1 shows. The word media gives kind 3.
              EXPECT_EQ(m.deviceSettings.pipLayoutElements.get().at(LumaraOscRemoteControl::maxPipLayoutPosition - 1),
                        (LumaraInfo::PipLayoutElement { 3, "x" }));
          } },
        { "layout type from 1, elements emptied",
          { "/device/pipLayout/type", { 3 } },
          [&] {
              // The wire counts from 1, so 3 is stored as 2. A missing number counts as 0 and
              // gives -1, while the smallest int stays as it is, since subtracting 1 would
              // overflow. A new type also empties the elements, which belong to the layout before
              // it.
              EXPECT_EQ(m.deviceSettings.pipLayoutType.get(), 2);
              EXPECT_TRUE(m.deviceSettings.pipLayoutElements.get().empty());
          } },
        { "layout type without a number",
          { "/device/pipLayout/type", {} },
          [&] { EXPECT_EQ(m.deviceSettings.pipLayoutType.get(), -1); } },
        { "layout type at the bottom of the range",
          { "/device/pipLayout/type", { std::numeric_limits<std::int32_t>::min() } },
          [&] { EXPECT_EQ(m.deviceSettings.pipLayoutType.get(), std::numeric_limits<int>::min()); } },
        { "unknown leaf", { "/device/whatever", { 1 } }, [&] { EXPECT_EQ(m.deviceSettings.fan.get(), 90); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Returns once the message has been handled, so the check needs no wait of its own. A
        // failure ends the test, because later rows build on this one.
        ASSERT_TRUE(receive(c.message));
        c.check();
    }
    // The log is not cleared between rows, so this single wait covers an echo from any of them.
    EXPECT_EQ(settled(), Lines {}) << "nothing received is sent back";
}

TEST_F(DeviceMessages, ConsoleSingleValuesAreSetAsTheyCome)
{
    auto& m = model();
    ASSERT_TRUE(receive({ "/device/target_locked", { 2 } }));
    // The number is taken over as the enumeration's value without translation; the button mode
    // below works the same way.
    EXPECT_EQ(m.targetLock.get(), LumaraInfo::LockType { 2 });
    ASSERT_TRUE(receive({ "/menuSelected", { std::string("audio") } }));
    EXPECT_EQ(m.menuSelected.get(), juce::String("audio"));
    ASSERT_TRUE(receive({ "/uiButtonMode", { 1 } }));
    EXPECT_EQ(m.uiButtonMode.get(), LumaraInfo::eButtonMode { 1 });
    ASSERT_TRUE(receive({ "/pipLayouts", { std::string("<layouts/>") } }));
    EXPECT_EQ(m.pipLayouts.get(), juce::String("<layouts/>"));
    EXPECT_EQ(settled(), Lines {});
}

// A property gives no notice when it is set to the value it already holds. The request therefore
// has to forget the old text, or a listener waiting for the answer would hear nothing when the
// layouts are unchanged.
TEST_F(DeviceMessages, LayoutsRequestMakesAnEqualAnswerANotice)
{
    auto& m = model();
    ASSERT_TRUE(receive({ "/pipLayouts", { std::string("<layouts/>") } }));
    std::vector<juce::String> notices;
    // Connected after the first answer, so the list starts empty. It is declared after the vector
    // and thus destroyed first, and the lambda cannot run on a dead vector.
    sigslot::scoped_connection watch = m.pipLayouts.changed.connect(
        [&](const juce::String& t) { notices.push_back(t); });

    // Empties the text at once, before the console has answered, so a reader sees an empty value
    // until then.
    m.requestPipLayouts();
    EXPECT_EQ(m.pipLayouts.get(), juce::String()) << "forgotten at the request";
    EXPECT_TRUE(notices.empty()) << "without a notice";
    EXPECT_EQ(sent(1), Lines { "/pipLayouts ," });

    ASSERT_TRUE(receive({ "/pipLayouts", { std::string("<layouts/>") } }));
    // Exactly one notice, although the text equals the one from before the request.
    EXPECT_EQ(notices, std::vector<juce::String> { "<layouts/>" });
}

// --- received: disks ---

TEST_F(DeviceMessages, DiskReportsFillTheSlotTheirStorageNames)
{
    // Slot 0 takes EMMC and uSD, slot 1 takes USB. The storage text decides this, not the index in
    // the address.
    auto& media = model().disks[0];
    auto& recordings = model().disks[1];
    struct Case
    {
        const char* what;
        FakeVideoConsole::Message message;
        std::function<void()> check;
    };
    // Builds the four texts of a report: storage, name, total and used. The sizes travel as text,
    // which is why the table can hold malformed ones.
    const auto disk = [](const char* storage, const char* name, const char* total, const char* used) {
        return Args { std::string(storage), std::string(name), std::string(total), std::string(used) };
    };
    // The refused reports come first, while both slots are still empty, so a wrongly accepted one
    // would show as present.
    const Case cases[] = {
        { "SD card is no storage of the console",
          { "/diskStatus/1/disk", disk("SD", "Card", "5", "1") },
          [&] {
              EXPECT_FALSE(media.present.get());
              EXPECT_FALSE(recordings.present.get());
          } },
        { "index 0",
          { "/diskStatus/0/disk", disk("EMMC", "Internal", "5", "1") },
          [&] { EXPECT_FALSE(media.present.get()); } },
        { "not a disk",
          { "/diskStatus/1/other", disk("EMMC", "Internal", "5", "1") },
          [&] { EXPECT_FALSE(media.present.get()); } },
        { "internal storage",
          { "/diskStatus/1/disk", disk("EMMC", "Internal", "64000000000", "1000000") },
          [&] {
              // The total exceeds 32 bits, so the sizes need the wider type. Only this report's
              // slot changes.
              EXPECT_TRUE(media.present.get());
              EXPECT_EQ(media.name.get(), juce::String("Internal"));
              EXPECT_EQ(media.size1.get(), 64000000000u);
              EXPECT_EQ(media.size2.get(), 1000000u);
              EXPECT_FALSE(recordings.present.get());
          } },
        { "memory card, any index",
          { "/diskStatus/7/disk", disk("uSD", "Card", "  +42 GB", "x") },
          [&] {
              // Index 7 still fills slot 0, replacing the internal storage. Reading a size skips
              // leading spaces and a plus sign and stops at the first character that is no digit:
              // "  +42 GB" gives 42, and "x" gives 0.
              EXPECT_EQ(media.name.get(), juce::String("Card"));
              EXPECT_EQ(media.size1.get(), 42u);
              EXPECT_EQ(media.size2.get(), 0u);
          } },
        { "USB storage",
          { "/diskStatus/2/disk", disk("USB", "Stick", "99999999999999999999999", "7") },
          [&] {
              EXPECT_TRUE(recordings.present.get());
              EXPECT_EQ(recordings.name.get(), juce::String("Stick"));
              // The number has too many digits for 64 bits and is held at the signed maximum,
              // 9223372036854775807, instead of wrapping to something small.
              EXPECT_EQ(recordings.size1.get(), std::uint64_t(std::numeric_limits<std::int64_t>::max()));
              EXPECT_EQ(recordings.size2.get(), 7u);
          } },
        { "without texts",
          { "/diskStatus/2/disk", { std::string("USB") } },
          [&] {
              // Missing texts overwrite the earlier values, so the name Stick does not stay
              // behind.
              EXPECT_EQ(recordings.name.get(), juce::String());
              EXPECT_EQ(recordings.size1.get(), 0u);
          } },
        { "clear",
          { "/diskStatus/clear", {} },
          [&] {
              // One message empties both slots, names and sizes included.
              EXPECT_FALSE(media.present.get());
              EXPECT_EQ(media.name.get(), juce::String());
              EXPECT_EQ(media.size1.get(), 0u);
              EXPECT_FALSE(recordings.present.get());
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(receive(c.message));
        c.check();
    }
    EXPECT_EQ(settled(), Lines {});
}

// --- received: lists ---

TEST_F(DeviceMessages, WifiNetworksOfOneNameMergeInPlace)
{
    auto& points = model().network.accessPoints;
    // Counts the signal, since the end of a scan is an event and leaves no value in the model to
    // read.
    int scans = 0;
    sigslot::scoped_connection watch = model().network.scanComplete.connect([&] { ++scans; });
    // The arguments are the name, a flag, the strength in percent, a value the model does not
    // show, and a second flag.
    ASSERT_TRUE(receive({ "/wifiAPs/1", { std::string("Home"), 1, 80, 0, 1 } }));
    ASSERT_TRUE(receive({ "/wifiAPs/2", { std::string("Cafe"), 0, 30 } }));
    ASSERT_TRUE(receive({ "/wifiAPs/3", { std::string("Home"), 0, 45, 9, 0 } }));
    ASSERT_EQ(points.get().size(), 2u);
    // The second Home report replaced the first at its old place: both flags went from 1 to 0 and
    // the strength from 80 to 45 percent, stored as 0.45. Cafe stays second, and its missing last
    // flag reads as false.
    EXPECT_EQ(points.get()[0], (LumaraInfo::WifiAccessPoint { "Home", false, false, 0.45f }));
    EXPECT_EQ(points.get()[1], (LumaraInfo::WifiAccessPoint { "Cafe", false, false, 0.30f }));

    ASSERT_TRUE(receive({ "/wifiAPs/scanComplete", {} }));
    EXPECT_EQ(scans, 1);
    ASSERT_TRUE(receive({ "/wifiAPs/clear", {} }));
    EXPECT_TRUE(points.get().empty());
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(DeviceMessages, WifiListStopsAtItsLimit)
{
    std::vector<FakeVideoConsole::Message> messages;
    // Runs one past the limit, so the last new name must be refused.
    for (std::size_t n = 0; n <= LumaraOscRemoteControl::maxWifiNetworks; ++n)
        messages.push_back({ "/wifiAPs/x", { "net" + std::to_string(n), 0, 50 } });
    messages.push_back({ "/wifiAPs/x", { std::string("net0"), 1, 90 } }); // a known one still updates
    // Sent in one go and awaited together, since the list is checked only after the last message.
    ASSERT_TRUE(receiveAll(messages));
    const auto& points = model().network.accessPoints.get();
    ASSERT_EQ(points.size(), LumaraOscRemoteControl::maxWifiNetworks);
    // The last entry is the one numbered limit less one, which shows that the newcomer was dropped
    // and no older network was pushed out for it.
    EXPECT_EQ(points.back().name, juce::String("net" + std::to_string(LumaraOscRemoteControl::maxWifiNetworks - 1)));
    // The flag was 0 when net0 was first reported, so a true value proves that a full list still
    // updates the networks it knows.
    EXPECT_TRUE(points.front().firstFlag);

    // Emptied first, so that the next refusal can come only from the name's length and not from a
    // full list.
    ASSERT_TRUE(receive({ "/wifiAPs/clear", {} }));
    const std::string longName(std::size_t(LumaraOscRemoteControl::maxWifiNameBytes) + 1, 'n');
    ASSERT_TRUE(receive({ "/wifiAPs/x", { longName, 0, 50 } }));
    EXPECT_TRUE(model().network.accessPoints.get().empty()) << "a name longer than any network's";
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(DeviceMessages, ShowListLinesAccumulateUntilClear)
{
    auto& list = model().showList;
    // A line is built as name(second)[third][fourth], which gives Concert(a)[b][c].
    const Args show1 { std::string("Concert"), std::string("a"), std::string("b"), std::string("c") };
    const Args show2 { std::string("Talk"), 5 };
    ASSERT_TRUE(receive({ "/showlist/1", show1 }));
    // Index 0 is refused here as it is for disks, and no line appears for it.
    ASSERT_TRUE(receive({ "/showlist/0", { std::string("dropped") } }));
    ASSERT_TRUE(receive({ "/showlist/1", show2 }));
    // Both shows came in under index 1 and still make two lines, so the index does not select a
    // line to replace. The integer 5 is no text and gives empty brackets, as do the missing
    // arguments.
    EXPECT_EQ(list.get(), juce::String("Concert(a)[b][c]\nTalk()[][]"));
    ASSERT_TRUE(receive({ "/showlist/clear", {} }));
    EXPECT_EQ(list.get(), juce::String());
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(DeviceMessages, ShowListStopsAtItsLineAndByteLimits)
{
    auto& list = model().showList;
    std::vector<FakeVideoConsole::Message> messages;
    // One line more than allowed, as the loop includes the limit.
    for (int n = 0; n <= LumaraOscRemoteControl::maxShowListLines; ++n)
        messages.push_back({ "/showlist/1", { "s" + std::to_string(n) } });
    ASSERT_TRUE(receiveAll(messages));
    const auto lines = juce::StringArray::fromLines(list.get());
    ASSERT_EQ(lines.size(), LumaraOscRemoteControl::maxShowListLines);
    // The first lines are kept and the surplus one is dropped. A show with just a name still gets
    // its empty brackets.
    EXPECT_EQ(lines[lines.size() - 1], "s" + juce::String(LumaraOscRemoteControl::maxShowListLines - 1) + "()[][]");

    ASSERT_TRUE(receive({ "/showlist/clear", {} }));
    // The names of three such lines nearly fill the limit by themselves. The six bracket
    // characters per line and the two line breaks add 20 bytes, and that takes the third line
    // over.
    const std::string third(std::size_t(LumaraOscRemoteControl::maxShowListBytes / 3), 'x');
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(receive({ "/showlist/1", { third } }));
    EXPECT_EQ(juce::StringArray::fromLines(list.get()).size(), 2) << "the third would pass the byte limit";
    EXPECT_LE(int(list.get().getNumBytesAsUTF8()), LumaraOscRemoteControl::maxShowListBytes);

    ASSERT_TRUE(receive({ "/showlist/clear", {} }));
    // One byte over the limit in a single name, to show that a line is refused even when the list
    // is empty, and not cut to fit.
    const std::string whole(std::size_t(LumaraOscRemoteControl::maxShowListBytes) + 1, 'y');
    ASSERT_TRUE(receive({ "/showlist/1", { whole } }));
    EXPECT_EQ(list.get(), juce::String());
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(DeviceMessages, NdiStreamGroupsReplaceTheWholeMap)
{
    using Map = std::map<juce::String, std::vector<juce::String>>;
    struct Case
    {
        const char* what;
        Args arguments;
        Map expected;
    };
    const std::string a("a"), b("b"), x("x"), y("y"), z("z");
    // The list reads as a name, a count and that many streams, over and over. In { a, 1, x, b, y }
    // the second group has no count of its own and uses the 1 of the first. In { a, 1, x, b, 3, y,
    // z } the last group has two of its three streams and is dropped, while the complete group
    // before it stays.
    const Case cases[] = {
        { "two groups", { a, 2, x, y, b, 1, z }, { { "a", { "x", "y" } }, { "b", { "z" } } } },
        { "keys not named are gone", { b, 1, y }, { { "b", { "y" } } } },
        { "a name without streams ends at its count", { a, 0, b, 1, z }, { { "a", {} }, { "b", { "z" } } } },
        { "an open group at the end is dropped", { a, 1, x, b, 3, y, z }, { { "a", { "x" } } } },
        { "the count carries on", { a, 1, x, b, y }, { { "a", { "x" } }, { "b", { "y" } } } },
        { "non-text values are empty texts", { a, 2, x, 7 }, { { "a", { "x", "" } } } },
        { "leading non-texts skipped", { 4, 5, a, 1, x }, { { "a", { "x" } } } },
        { "nothing", {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(receive({ "/ndistreams", c.arguments }));
        // The whole map is compared, so a key left over from the row before fails the row.
        EXPECT_EQ(model().ndiStreams.get(), c.expected);
    }
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(DeviceMessages, NdiStreamMapStopsAtItsLimits)
{
    const auto keys = LumaraOscRemoteControl::maxNdiStreamKeys;
    const auto texts = LumaraOscRemoteControl::maxNdiStreamTexts;
    Args manyKeys;
    // One group more than the limit, each with a single stream, so the number of keys is the limit
    // that is reached.
    for (std::size_t k = 0; k <= keys; ++k)
    {
        manyKeys.emplace_back("key" + std::to_string(k));
        manyKeys.emplace_back(1);
        manyKeys.emplace_back(std::string("s"));
    }
    ASSERT_TRUE(receive({ "/ndistreams", manyKeys }));
    EXPECT_EQ(model().ndiStreams.get().size(), keys);
    // The count alone would not tell which key was left out; this shows that it is the last one.
    EXPECT_EQ(model().ndiStreams.get().count("key" + juce::String(int(keys))), 0u) << "the key beyond the limit";

    // Announces one stream more than a group may hold and then really carries that many, so the
    // reader must step over them to find the next name.
    Args longGroup { std::string("long"), std::int32_t(texts + 1) };
    for (std::size_t k = 0; k <= texts; ++k)
        longGroup.emplace_back("s" + std::to_string(k));
    // A small group right behind the oversized one. It comes out intact only if the reader kept
    // its place while skipping.
    longGroup.insert(longGroup.end(), { std::string("short"), 1, std::string("t") });
    // Exactly at the limit, which must still be accepted.
    Args fullGroup { std::string("full"), std::int32_t(texts) };
    for (std::size_t k = 0; k < texts; ++k)
        fullGroup.emplace_back(std::string("s"));
    longGroup.insert(longGroup.end(), fullGroup.begin(), fullGroup.end());
    ASSERT_TRUE(receive({ "/ndistreams", longGroup }));
    // Reduces the map to the number of streams per key, which is all that this check needs.
    const std::map<juce::String, std::size_t> sizes = [&] {
        std::map<juce::String, std::size_t> s;
        for (const auto& [key, values] : model().ndiStreams.get())
            s[key] = values.size();
        return s;
    }();
    // The oversized group is missing altogether and not cut down to the limit, while the two
    // behind it are complete.
    EXPECT_EQ(sizes, (std::map<juce::String, std::size_t> { { "short", 1 }, { "full", texts } }));
    EXPECT_EQ(settled(), Lines {});
}

// --- the device object on its link ---

// The device object of a discovery record at the fake's address.
class DeviceObjectLink : public ::testing::Test
{
protected:
    // Differs from the address that the other fixture's fake holds, so the two do not share an
    // endpoint.
    static constexpr const char* consoleAddress = "127.0.0.32";

    void SetUp() override
    {
        ASSERT_TRUE(fake.listening());
        LumaraDevices::Record record;
        record.name = "Stage console";
        record.address = consoleAddress;
        record.serialNumber = "LMR-0002";
        record.softwareVersion = "1.4.0";
        // The record must be in slot 0 before the device object is pointed at that slot below.
        devices.SetDevice(0, record);
        device = std::make_unique<Lumara>(hid, devices, clock);
        // Selects the console without a request to connect. The test makes that request itself, so
        // its messages belong to the test.
        device->target.set(0);
    }

    // The device goes while the fake and the objects it was built with still exist.
    void TearDown() override { device.reset(); }

    // The link opens on a worker and reports back through the message loop,
    // so the wait pumps it.
    Lines decoded(std::size_t count)
    {
        // With a count of 0 this holds at once, and the pumping below then does the whole job of
        // catching an unwanted send.
        EXPECT_TRUE(pumpUntil([&] { return fake.messageCount() >= count; })) << count << " messages at the console";
        // Lets late messages arrive, so that a surplus one lands in this call's result and not in
        // the next.
        testing_support::pumpFor(300);
        Lines lines;
        for (const auto& message : fake.messages())
            lines.push_back(testing_support::describeMessage(message));
        fake.clearLog();
        return lines;
    }

    // The members are built in this order and destroyed in reverse. The backend needs its clock
    // and the HID devices need the backend, so neither may move up; the device comes last because
    // it uses the others.
    FakeVideoConsole fake { consoleAddress };
    ManualClock hidClock;
    hidsim::VirtualHidBackend backend { hidClock };
    HidDevices hid { backend, hidClock };
    LumaraDevices devices;
    ManualClock clock;
    std::unique_ptr<Lumara> device;
};

TEST_F(DeviceObjectLink, ConnectSendsTheFourRequestsThenTakesTheConsolesAnswers)
{
    device->connectRequest();
    // The order is checked too, since the lines are compared as a list.
    EXPECT_EQ(decoded(4), (Lines { "/device/refresh ,", "/device/timeGet ,", "/show ,", "/pipLayouts ," }));

    // The same object seen through its model type, which is where the console's answers are
    // stored.
    LumaraInfo& model = *device;
    ASSERT_TRUE(fake.sendMessage({ "/device/name", { std::string("Stage console") } }));
    ASSERT_TRUE(fake.sendMessage({ "/device/wifi/status", { 0x0A000004, 0, 0, 0, 0, 0, std::string("Hall"), 1 } }));
    ASSERT_TRUE(fake.sendMessage(
        { "/diskStatus/1/disk", { std::string("USB"), std::string("Rec"), std::string("100"), std::string("40") } }));
    ASSERT_TRUE(fake.sendMessage({ "/device/buttons/3/colour", { 5 } }));
    // The button's colour was sent last, and messages on the link keep their order. Once it shows,
    // the three reports before it have been handled, so no further wait is needed.
    ASSERT_TRUE(pumpUntil([&] { return model.buttons[3].colour.get() == 5; }));
    EXPECT_TRUE(device->online.get());
    EXPECT_TRUE(model.network.wifiEnabled.get());
    EXPECT_EQ(model.network.wifiReportText.get(), juce::String("Hall"));
    // The report's index is 1, but it is the text USB that puts it in the recordings slot. 40 is
    // the last of its four texts.
    EXPECT_EQ(model.disks[1].size2.get(), 40u);
    // Asks for no messages, so this is a plain wait for silence.
    EXPECT_EQ(decoded(0), Lines {}) << "the answers are not sent back";

    // Two opposite sets in a row must give two messages, with nothing merged or lost. The second
    // integer follows the value: 1, then 0.
    model.buttons[0].lit.set(true);
    model.buttons[0].lit.set(false);
    EXPECT_EQ(decoded(2), (Lines { "/device/button ,ii 0 1", "/device/button ,ii 0 0" }));
}

} // namespace
