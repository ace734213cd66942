// The settings bridges against the fake video console: what a change of
// the automatic switching, wired address, audio settings, logo and logs
// records sends (as oscpack decodes it), and what the console's messages
// leave in the model without anything going back.
#include "lumara/osc/OscSettingsBridges.h"

#include "lumara/remote/LumaraOscRemoteControl.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tools/FakeVideoConsole.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Remote = LumaraOscRemoteControl;
using Console = sim::FakeVideoConsole::Message;
using DHCPInfo = LumaraInfo::DHCPInfo;

// The one is widened to 64 bits before the shift, because an int 1 shifted by 33 would be
// undefined; n has to stay within 0 to 63. The masks travel as two 32-bit words, so bit(33) shows
// up as 2 in the high word and bit(31) as the sign bit of the low word.
constexpr std::uint64_t bit(int n)
{
    return std::uint64_t(1) << n;
}

// A model action and the messages the fake decodes after it, in order.
struct SendCase
{
    // Goes into SCOPED_TRACE: all rows fail at the same place in the helper, so the name is what
    // tells one failing row from another.
    const char* name;
    std::function<void(Remote&)> action;
    // An empty list is an expectation as well: the action must then send nothing at all.
    Lines expected;
};

// A console message, what the model holds after it, and what stood there
// before it.
struct ReceiveCase
{
    const char* name;
    // May be nullptr. The row then starts from whatever the row before it left in the model, so
    // such a row depends on its place in the table.
    std::function<void(Remote&)> before;
    Console message;
    std::function<void(const Remote&)> check;
};

// One fixture serves all the suites here; the aliases further down only give it different suite
// names. googletest builds a new object for each test, so the counter and the connections start
// afresh there, while the rows of one table share a single remote control and see the values set
// by earlier rows.
class SettingsLink : public testing_support::ConsoleLinkFixture<>
{
protected:
    // Runs the rows in order on the one remote control.
    void expectSends(const std::vector<SendCase>& cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            c.action(*remote);
            // sent() is asked for a number of messages, which a row expecting silence cannot give.
            // Such a row compares everything settled() returns with the empty list instead, so an
            // unexpected message makes it fail and is printed.
            EXPECT_EQ(c.expected.empty() ? settled() : sent(c.expected.size()), c.expected);
        }
    }

    // Each row: its starting values (whatever they send is dropped), the
    // console's message through the link, the model afterwards, and nothing
    // sent back.
    void expectReceives(const std::vector<ReceiveCase>& cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.before)
                c.before(*remote);
            // The result is dropped on purpose: the starting values were set locally and go out
            // like any other change. Left in place, they would be taken for an echo by the check
            // that ends the row.
            settled();
            // A fatal failure leaves only this helper, not the test that called it. The remaining
            // rows are skipped, but statements after the expectReceives() call still run.
            ASSERT_TRUE(receive(c.message));
            c.check(*remote);
            EXPECT_EQ(settled(), Lines {});
        }
    }

    // Counts every property change of the model from now on.
    void watchChanges()
    {
        changes = 0;
        // Assigning the new vector drops the connections of an earlier call, so calling this twice
        // does not count a change twice. Changes made before the call are not counted, which is
        // why the tests call it after they have set their starting values.
        watch = watchEveryPropertyChange(*remote, [this] { ++changes; });
    }

    int changes = 0;
    // Declared after the counter and therefore destroyed before it, and also before the members of
    // the base fixture. The callback captures this, so it has to be disconnected while the counter
    // still exists.
    std::vector<sigslot::scoped_connection> watch;
};

using AutoSwitchingSends = SettingsLink;
using WiredAddress = SettingsLink;
using AudioSettings = SettingsLink;
using LogoLink = SettingsLink;
using LogsLink = SettingsLink;
using SettingsBridges = SettingsLink;

// --- automatic switching ---

TEST_F(AutoSwitchingSends, EachChangeLeavesAsOneMessage)
{
    using Priority = LumaraInfo::AutoSwitchingPriority;
    // The return type has to be spelled as a reference. A plain lambda would deduce a value and
    // hand back a copy of the items, and the rows would then set properties that no bridge is
    // connected to.
    auto items = [](Remote & r) -> auto&
    {
        return r.autoSwitching.items;
    };
    // The rows build on each other: setting true again is silent only because the first row set
    // it, and the equal priority near the end repeats the value given to items[0] earlier. Items
    // count from 0 in the model and from 1 in the address, so items[12] goes out under 13. A mask
    // is cut into its low and high 32 bits, both sent as signed ints: bits 0 and 33 give 1 and 2,
    // bit 31 alone gives -2147483648 and 0, and all bits give -1 twice.
    expectSends({
        { "switching on", [](Remote& r) { r.autoSwitching.enabled.set(true); }, { "/auto_switching/enabled ,i 1" } },
        { "on again sends nothing", [](Remote& r) { r.autoSwitching.enabled.set(true); }, {} },
        { "minimum hold 2",
          [](Remote& r) { r.autoSwitching.min_hold.set(LumaraInfo::AutoSwitchingMinHold { 2 }); },
          { "/auto_switching/min_hold ,i 2" } },
        { "a minimum hold outside 0 to 2 goes as it is",
          [](Remote& r) { r.autoSwitching.min_hold.set(LumaraInfo::AutoSwitchingMinHold { 7 }); },
          { "/auto_switching/min_hold ,i 7" } },
        { "first item's priority, numbered from 1",
          [&](Remote& r) { items(r)[0].priority.set(Priority { 2 }); },
          { "/auto_switching/1/priority ,i 2" } },
        { "last item's priority",
          [&](Remote& r) { items(r)[12].priority.set(Priority { 2 }); },
          { "/auto_switching/13/priority ,i 2" } },
        { "an item switched on",
          [&](Remote& r) { items(r)[5].enabled.set(true); },
          { "/auto_switching/6/enabled ,i 1" } },
        { "an item switched off",
          [&](Remote& r) { items(r)[5].enabled.set(false); },
          { "/auto_switching/6/enabled ,i 0" } },
        { "links mask with bits 0 and 33: low word, then high word",
          [&](Remote& r) { items(r)[3].links_mask.set(bit(0) | bit(33)); },
          { "/auto_switching/4/links_mask ,ii 1 2" } },
        { "bit 31 is carried as a negative first word",
          [&](Remote& r) { items(r)[4].links_mask.set(bit(31)); },
          { "/auto_switching/5/links_mask ,ii -2147483648 0" } },
        { "every bit",
          [&](Remote& r) { items(r)[4].links_mask.set(~std::uint64_t(0)); },
          { "/auto_switching/5/links_mask ,ii -1 -1" } },
        { "an equal value set again sends nothing", [&](Remote& r) { items(r)[0].priority.set(Priority { 2 }); }, {} },
        { "an equal value forced out sends once",
          [&](Remote& r) { items(r)[0].priority.setAlways(Priority { 2 }); },
          { "/auto_switching/1/priority ,i 2" } },
    });
}

// --- the wired address ---

DHCPInfo staticAddress(int mode, const char* secondaryDns = "")
{
    // The texts are filled in whatever the mode is, so staticAddress(0) stands for a record under
    // DHCP that still remembers its static texts. Two calls with the same arguments compare equal,
    // which the rows about equal values rely on.
    DHCPInfo info;
    info.mode = mode;
    info.ipAddress = "192.168.1.20";
    info.subnetMask = "255.255.255.0";
    info.gateway = "192.168.1.1";
    info.primaryDns = "9.9.9.9";
    info.secondaryDns = secondaryDns;
    return info;
}

TEST_F(WiredAddress, ChangesLeaveAsDhcpOrStatic)
{
    // The tail shared by the static rows: five string tags and then the texts in the order
    // address, netmask, gateway, first and second name server. The empty second name server still
    // takes its own place as "" and is not left out.
    const std::string fiveTexts = R"( ,sssss "192.168.1.20" "255.255.255.0" "192.168.1.1" "9.9.9.9" "")";
    // The property holds the record as a whole, so a single field is changed by copying the
    // record, editing the copy and setting it again; the four texts survive that way. The inner
    // lambda captures mode by value because it runs long after withMode() has returned.
    auto withMode = [](int mode) {
        return [mode](Remote& r) {
            auto info = r.network.wiredDhcp.get();
            info.mode = mode;
            r.network.wiredDhcp.set(info);
        };
    };
    expectSends({
        { "static with an empty last name server sends all five texts",
          [](Remote& r) { r.network.wiredDhcp.set(staticAddress(1)); },
          { "/device/wired/static" + fiveTexts } },
        { "back to DHCP sends no texts", withMode(0), { "/device/wired/dhcp ," } },
        { "a text changed under DHCP still sends only dhcp",
          [](Remote& r) {
              auto info = r.network.wiredDhcp.get();
              info.secondaryDns = "1.1.1.1";
              r.network.wiredDhcp.set(info);
          },
          { "/device/wired/dhcp ," } },
        { "mode 2 is static too",
          [](Remote& r) { r.network.wiredDhcp.set(staticAddress(2)); },
          { "/device/wired/static" + fiveTexts } },
        { "an equal value sends nothing", [](Remote& r) { r.network.wiredDhcp.set(staticAddress(2)); }, {} },
        { "an equal value forced out sends once",
          [](Remote& r) { r.network.wiredDhcp.setAlways(staticAddress(2)); },
          { "/device/wired/static" + fiveTexts } },
    });
    EXPECT_EQ(remote->network.wiredDhcp.get(), staticAddress(2)) << "the texts stayed in the property throughout";
}

TEST_F(WiredAddress, ReportsSetTheAddressWithoutEcho)
{
    // The argument may be a temporary such as staticAddress(1), gone by the time the row is
    // checked. The returned function therefore captures its own copy and not the reference.
    auto holds = [](const DHCPInfo& expected) {
        return [expected](const Remote& r) { EXPECT_EQ(r.network.wiredDhcp.get(), expected); };
    };
    auto start = [](DHCPInfo info) { return [info](Remote& r) { r.network.wiredDhcp.set(info); }; };
    DHCPInfo threeTexts;
    threeTexts.mode = 1;
    threeTexts.ipAddress = "10.0.0.5";
    threeTexts.subnetMask = "255.0.0.0";
    threeTexts.gateway = "10.0.0.1";
    DHCPInfo intMask = threeTexts;
    intMask.subnetMask = "";
    intMask.primaryDns = "8.8.4.4";
    // The second name server is filled in as well, so that losing any one of the five texts on the
    // way to DHCP would show.
    auto keptTexts = staticAddress(0, "1.1.1.1");
    // The static address carries no mode number, so a received one is stored as mode 1 even where
    // mode 2 was set and sent before; the last row pins this down. Rows with nullptr continue from
    // the record the previous row left, for example the int netmask row from the three texts.
    expectReceives({
        { "dhcp keeps the five texts",
          start(staticAddress(1, "1.1.1.1")),
          { "/device/wired/dhcp", {} },
          holds(keptTexts) },
        { "dhcp with arguments ignores them",
          start(staticAddress(1, "1.1.1.1")),
          { "/device/wired/dhcp", { std::string("6.6.6.6"), 3 } },
          holds(keptTexts) },
        { "static with three strings empties the name servers",
          start(staticAddress(0, "1.1.1.1")),
          { "/device/wired/static", { std::string("10.0.0.5"), std::string("255.0.0.0"), std::string("10.0.0.1") } },
          holds(threeTexts) },
        { "an int as the netmask gives an empty text",
          nullptr,
          { "/device/wired/static", { std::string("10.0.0.5"), 24, std::string("10.0.0.1"), std::string("8.8.4.4") } },
          holds(intMask) },
        { "texts after the fifth are ignored",
          nullptr,
          { "/device/wired/static",
            { std::string("192.168.1.20"), std::string("255.255.255.0"), std::string("192.168.1.1"),
              std::string("9.9.9.9"), std::string(""), std::string("extra") } },
          holds(staticAddress(1)) },
        { "a mode 2 sent out comes back as mode 1",
          start(staticAddress(2)),
          { "/device/wired/static",
            { std::string("192.168.1.20"), std::string("255.255.255.0"), std::string("192.168.1.1"),
              std::string("9.9.9.9"), std::string("") } },
          holds(staticAddress(1)) },
    });

    // Started only now, because the rows above change the property many times. The last of them
    // left staticAddress(1) in it, which is exactly what the next message says, so the count has
    // to stay at 0.
    watchChanges();
    ASSERT_TRUE(receive({ "/device/wired/static",
                          { std::string("192.168.1.20"), std::string("255.255.255.0"), std::string("192.168.1.1"),
                            std::string("9.9.9.9"), std::string("") } }));
    EXPECT_EQ(changes, 0) << "a report equal to the stored value changes nothing";
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(WiredAddress, APrefixThatIsNoAddressSendsNothing)
{
    // JUCE refuses an address without its leading slash by throwing.
    lumara_system::Prop<DHCPInfo> other;
    // Attached to a property of its own and not to one of the remote control's, so that no other
    // bridge can send for it. It is declared after the property and is therefore destroyed first.
    DHCPBridge bridge(other, remote->connection, "device/other/");
    // The first change takes the static path and the second the DHCP path, so both ways of
    // building an address meet the bad prefix. An exception leaving set() would end the test
    // before the checks; the stored value shows that the property itself keeps working.
    other.set(staticAddress(1));
    other.set(staticAddress(0));
    EXPECT_EQ(other.get(), staticAddress(0));
    EXPECT_EQ(settled(), Lines {});
}

// --- audio settings ---

TEST_F(AudioSettings, EachChangeLeavesUnderItsName)
{
    using E = LumaraInfo;
    // Two ways of counting meet in this table. Output mixes are numbered from 1, so position 2
    // goes out as 3 and position 12 as 13, while mask entries keep their index from 0. Masks are
    // split into low and high word: bits 0, 1 and 32 give 3 and 1, bit 63 alone gives 0 and
    // -2147483648. The input mask array has a seventh entry, but only the first six are bridged,
    // so setting index 6 is silent. The off row and the final equal row depend on rows before
    // them.
    expectSends({
        { "first headphone type",
          [](Remote& r) { r.mixerSettings.phones1type.set(E::HeadphoneType { 2 }); },
          { "/audio_settings/phones1type ,i 2" } },
        { "second headphone type",
          [](Remote& r) { r.mixerSettings.phones2type.set(E::HeadphoneType { 1 }); },
          { "/audio_settings/phones2type ,i 1" } },
        { "recorder multitrack",
          [](Remote& r) { r.mixerSettings.rec_multi.set(E::MultitrackType { 3 }); },
          { "/audio_settings/rec_multi ,i 3" } },
        { "USB multitrack",
          [](Remote& r) { r.mixerSettings.usb_multi.set(E::MultitrackType { 1 }); },
          { "/audio_settings/usb_multi ,i 1" } },
        { "recorder bypass",
          [](Remote& r) { r.mixerSettings.rec_bypass_proc.set(true); },
          { "/audio_settings/rec_bypass_proc ,i 1" } },
        { "USB bypass",
          [](Remote& r) { r.mixerSettings.usb_bypass_proc.set(true); },
          { "/audio_settings/usb_bypass_proc ,i 1" } },
        { "HDMI out",
          [](Remote& r) { r.mixerSettings.hdmi_out_enabled.set(true); },
          { "/audio_settings/hdmi_out_enabled ,i 1" } },
        { "fixed level on",
          [](Remote& r) { r.mixerSettings.fixed_level.set(true); },
          { "/audio_settings/fixed_level ,i 1" } },
        { "fixed level off",
          [](Remote& r) { r.mixerSettings.fixed_level.set(false); },
          { "/audio_settings/fixed_level ,i 0" } },
        { "program record mode",
          [](Remote& r) { r.mixerSettings.pgm_record_mode.set(E::PgmRecordQuality { 2 }); },
          { "/audio_settings/pgm_record_mode ,i 2" } },
        { "output mix at position 2 is number 3",
          [](Remote& r) { r.mixerSettings.outputmix_selection[2].set(E::OutputMixSelection { 2 }); },
          { "/audio_settings/outputmix_selection ,ii 3 2" } },
        { "first output mix is number 1",
          [](Remote& r) { r.mixerSettings.outputmix_selection[0].set(E::OutputMixSelection { 3 }); },
          { "/audio_settings/outputmix_selection ,ii 1 3" } },
        { "last output mix is number 13",
          [](Remote& r) { r.mixerSettings.outputmix_selection[12].set(E::OutputMixSelection { 1 }); },
          { "/audio_settings/outputmix_selection ,ii 13 1" } },
        { "input mask entry 0 with bits 0, 1 and 32, entries counted from 0",
          [](Remote& r) { r.mixerSettings.input_audio_mask[0].set(bit(0) | bit(1) | bit(32)); },
          { "/audio_settings/input_audio_mask ,iii 0 3 1" } },
        { "last bridged input mask",
          [](Remote& r) { r.mixerSettings.input_audio_mask[5].set(bit(5)); },
          { "/audio_settings/input_audio_mask ,iii 5 32 0" } },
        { "the seventh input mask has no input and no bridge",
          [](Remote& r) { r.mixerSettings.input_audio_mask[6].set(bit(6)); },
          {} },
        { "last scene mask, every bit",
          [](Remote& r) { r.mixerSettings.scene_audio_mask[6].set(~std::uint64_t(0)); },
          { "/audio_settings/scene_audio_mask ,iii 6 -1 -1" } },
        { "media mask bit 63 is a negative high word",
          [](Remote& r) { r.mixerSettings.media_audio_mask[0].set(bit(63)); },
          { "/audio_settings/media_audio_mask ,iii 0 0 -2147483648" } },
        { "an equal value sends nothing", [](Remote& r) { r.mixerSettings.media_audio_mask[0].set(bit(63)); }, {} },
    });
}

TEST_F(AudioSettings, MaskBridgesStayOnTheirEntriesThroughABulkFill)
{
    // A loaded show fills the record in place; every bridge still sends its
    // own entry number.
    LumaraInfo::MixerSettingsInfo loaded;
    // This record stands alone, with no bridge on it, so filling it sends nothing. Entries and
    // values are chosen so that no two messages look alike, and a bridge sending under another
    // entry's number would be noticed.
    loaded.scene_audio_mask[0].set(1);
    loaded.scene_audio_mask[6].set(7);
    loaded.media_audio_mask[3].set(4);
    loaded.input_audio_mask[5].set(6);
    remote->mixerSettings.Assign(loaded);
    // Just the four entries that differ from the untouched record go out, though the whole record
    // is assigned. The comparison includes their order: scene masks first, then media, then input.
    EXPECT_EQ(sent(4),
              (Lines { "/audio_settings/scene_audio_mask ,iii 0 1 0", "/audio_settings/scene_audio_mask ,iii 6 7 0",
                       "/audio_settings/media_audio_mask ,iii 3 4 0", "/audio_settings/input_audio_mask ,iii 5 6 0" }));
}

TEST_F(AudioSettings, ReportsSetTheRecordWithoutEcho)
{
    using E = LumaraInfo;
    // Returns a const reference for the same reason as the helper for the switching items: without
    // the spelled return type each check would copy the whole settings record.
    auto ms = [](const Remote& r) -> const auto&
    {
        return r.mixerSettings;
    };
    // Indices and values are treated differently. Output mix numbers are held to 1 to 13 and their
    // values to 0 to 3, so { 20, 7 } sets index 12 to 3; mask entries are held to their last
    // bridged index, while the types and the record mode are stored unchecked, as 99 shows. Mask
    // words are taken as raw bits: -1 fills the low 32 bits and the smallest int sets bit 63. That
    // int is written as a subtraction because 2147483648 does not fit an int literal. Rows
    // expecting 0 or off first set something else, so that the change is visible.
    expectReceives({
        { "output mix number 20 lands on number 13, value 7 is held at 3",
          nullptr,
          { "/audio_settings/outputmix_selection", { 20, 7 } },
          [&](const Remote& r) { EXPECT_EQ(int(ms(r).outputmix_selection[12].get()), 3); } },
        { "output mix number 0 lands on number 1, a value below 0 at 0",
          [](Remote& r) { r.mixerSettings.outputmix_selection[0].set(E::OutputMixSelection { 2 }); },
          { "/audio_settings/outputmix_selection", { 0, -4 } },
          [&](const Remote& r) { EXPECT_EQ(int(ms(r).outputmix_selection[0].get()), 0); } },
        { "the name as the first argument",
          nullptr,
          { "/audio_settings", { std::string("fixed_level"), 1 } },
          [&](const Remote& r) { EXPECT_TRUE(ms(r).fixed_level.get()); } },
        { "a mask in that form reads the second to fourth arguments",
          nullptr,
          { "/audio_settings", { std::string("scene_audio_mask"), 2, 255, 0 } },
          [&](const Remote& r) { EXPECT_EQ(ms(r).scene_audio_mask[2].get(), 255u); } },
        { "a float for a switch reads as off",
          [](Remote& r) { r.mixerSettings.fixed_level.set(true); },
          { "/audio_settings/fixed_level", { 1.0f } },
          [&](const Remote& r) { EXPECT_FALSE(ms(r).fixed_level.get()); } },
        { "any non-zero int switches on",
          nullptr,
          { "/audio_settings/hdmi_out_enabled", { 5 } },
          [&](const Remote& r) { EXPECT_TRUE(ms(r).hdmi_out_enabled.get()); } },
        { "recorder bypass",
          nullptr,
          { "/audio_settings/rec_bypass_proc", { 1 } },
          [&](const Remote& r) { EXPECT_TRUE(ms(r).rec_bypass_proc.get()); } },
        { "USB bypass",
          nullptr,
          { "/audio_settings/usb_bypass_proc", { 1 } },
          [&](const Remote& r) { EXPECT_TRUE(ms(r).usb_bypass_proc.get()); } },
        { "first headphone type",
          nullptr,
          { "/audio_settings/phones1type", { 4 } },
          [&](const Remote& r) { EXPECT_EQ(int(ms(r).phones1type.get()), 4); } },
        { "a text for a type reads as 0",
          [](Remote& r) { r.mixerSettings.phones2type.set(E::HeadphoneType { 2 }); },
          { "/audio_settings/phones2type", { std::string("2") } },
          [&](const Remote& r) { EXPECT_EQ(int(ms(r).phones2type.get()), 0); } },
        { "recorder multitrack",
          nullptr,
          { "/audio_settings/rec_multi", { 2 } },
          [&](const Remote& r) { EXPECT_EQ(int(ms(r).rec_multi.get()), 2); } },
        { "USB multitrack",
          nullptr,
          { "/audio_settings/usb_multi", { 3 } },
          [&](const Remote& r) { EXPECT_EQ(int(ms(r).usb_multi.get()), 3); } },
        { "program record mode has no range test",
          nullptr,
          { "/audio_settings/pgm_record_mode", { 99 } },
          [&](const Remote& r) { EXPECT_EQ(int(ms(r).pgm_record_mode.get()), 99); } },
        { "input mask entry 9 lands on entry 5, the last input",
          nullptr,
          { "/audio_settings/input_audio_mask", { 9, 1, 0 } },
          [&](const Remote& r) {
              // The array has seven entries but there are six inputs, so the limit is index 5 and
              // not the end of the array. The spare entry must stay untouched.
              EXPECT_EQ(ms(r).input_audio_mask[5].get(), 1u);
              EXPECT_EQ(ms(r).input_audio_mask[6].get(), 0u);
          } },
        { "scene mask entry 7 lands on entry 6",
          nullptr,
          { "/audio_settings/scene_audio_mask", { 7, 3, 0 } },
          [&](const Remote& r) { EXPECT_EQ(ms(r).scene_audio_mask[6].get(), 3u); } },
        { "a negative entry lands on entry 0, negative words are bits",
          nullptr,
          { "/audio_settings/media_audio_mask", { -3, -1, -2147483647 - 1 } },
          [&](const Remote& r) { EXPECT_EQ(ms(r).media_audio_mask[0].get(), 0xFFFFFFFFu | bit(63)); } },
        { "a mask without values sets entry 0 to 0",
          [](Remote& r) { r.mixerSettings.scene_audio_mask[0].set(5); },
          { "/audio_settings/scene_audio_mask", {} },
          [&](const Remote& r) { EXPECT_EQ(ms(r).scene_audio_mask[0].get(), 0u); } },
    });
}

TEST_F(AudioSettings, OnlyKnownNamesAreTaken)
{
    struct Row
    {
        const char* address;
        std::function<void(juce::OSCMessage&)> arguments;
        // What HandleMessage() returns: whether the message was recognised, which is not the same
        // as whether it changed anything.
        bool taken;
    };
    const auto none = [](juce::OSCMessage&) {};
    // A name has to match completely and in its letter case, with nothing after it. In the form
    // without a leaf the name must be the first argument and a string; an int in front of it makes
    // the message unknown. mics_disabled is recognised in both forms although no property follows
    // it.
    const std::vector<Row> rows {
        { "/audio_settings/mics_disabled", [](juce::OSCMessage& m) { m.addInt32(1); }, true },
        { "/audio_settings", [](juce::OSCMessage& m) { m.addString("mics_disabled"); }, true },
        { "/audio_settings/unknown", [](juce::OSCMessage& m) { m.addInt32(1); }, false },
        { "/audio_settings/Fixed_level", [](juce::OSCMessage& m) { m.addInt32(1); }, false },
        { "/audio_settings/", none, false },
        { "/audio_settings/fixed_level/1", [](juce::OSCMessage& m) { m.addInt32(1); }, false },
        { "/audio_settingsX/fixed_level", [](juce::OSCMessage& m) { m.addInt32(1); }, false },
        { "/audio_settings_fixed_level", [](juce::OSCMessage& m) { m.addInt32(1); }, false },
        { "/audio_setting", none, false },
        { "/audio_settings", none, false },
        { "/audio_settings",
          [](juce::OSCMessage& m) {
              m.addInt32(5);
              m.addString("fixed_level");
          },
          false },
        { "/audio_settings", [](juce::OSCMessage& m) { m.addString("unknown"); }, false },
    };
    watchChanges();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.address);
        juce::OSCMessage message { juce::OSCAddressPattern(row.address) };
        row.arguments(message);
        // Called directly and not through the link, because the test needs the return value for
        // each address.
        EXPECT_EQ(remote->audioSettingsControl->HandleMessage(row.address, message), row.taken);
    }
    // Covers the recognised rows too: mics_disabled is taken, yet it leaves the model as it was.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(settled(), Lines {});
}

// --- the logo ---

TEST_F(LogoLink, EachChangeLeavesUnderShow)
{
    using J = LumaraInfo::LogoJustification;
    // Each row needs the value before it to differ, since equal values are not sent: off follows
    // on, and the empty file name follows a real one. The position goes out as its plain number, 3
    // for the lower right, without a test against the four corners.
    expectSends({
        { "logo on", [](Remote& r) { r.logo.logoEnable.set(true); }, { "/show/logoEnable ,i 1" } },
        { "logo off", [](Remote& r) { r.logo.logoEnable.set(false); }, { "/show/logoEnable ,i 0" } },
        { "file",
          [](Remote& r) { r.logo.logoFile.set("logos/brand.png"); },
          { R"(/show/logoFile ,s "logos/brand.png")" } },
        { "empty file", [](Remote& r) { r.logo.logoFile.set(""); }, { R"(/show/logoFile ,s "")" } },
        { "lower right", [](Remote& r) { r.logo.logoPosition.set(J::bottomRight); }, { "/show/logoPosition ,i 3" } },
        { "a position outside the corners goes as it is",
          [](Remote& r) { r.logo.logoPosition.set(J { 9 }); },
          { "/show/logoPosition ,i 9" } },
    });
}

TEST_F(LogoLink, ReceivedValuesApplyWithoutEcho)
{
    using J = LumaraInfo::LogoJustification;
    struct Row
    {
        const char* name;
        const char* leaf;
        std::function<void(juce::OSCMessage&)> arguments;
        // A flag is set where the expected result equals the cleared value. Without it, a row such
        // as the text "true" switching the logo off would pass even if the message were ignored.
        bool file, enable, position; // which member starts set
        juce::String expectedFile;
        bool expectedEnable;
        int expectedPosition;
    };
    const auto none = [](juce::OSCMessage&) {};
    // Arguments of the wrong type or missing ones are not refused; they read as off, as an empty
    // text or as 0. All three members are compared in every row, so a message that reaches the
    // wrong member is noticed too.
    const std::vector<Row> rows {
        { "int 5 switches the logo on", "logoEnable", [](juce::OSCMessage& m) { m.addInt32(5); }, false, false, false,
          "", true, 0 },
        { "the text true switches it off", "logoEnable", [](juce::OSCMessage& m) { m.addString("true"); }, false, true,
          false, "", false, 0 },
        { "no argument switches it off", "logoEnable", none, false, true, false, "", false, 0 },
        { "a file name", "logoFile", [](juce::OSCMessage& m) { m.addString("logo.png"); }, false, false, false,
          "logo.png", false, 0 },
        { "an int for the file gives the empty text", "logoFile", [](juce::OSCMessage& m) { m.addInt32(3); }, true,
          false, false, "", false, 0 },
        { "a position", "logoPosition", [](juce::OSCMessage& m) { m.addInt32(2); }, false, false, false, "", false, 2 },
        { "a position without a range test", "logoPosition", [](juce::OSCMessage& m) { m.addInt32(9); }, false, false,
          false, "", false, 9 },
        { "a float for the position gives 0", "logoPosition", [](juce::OSCMessage& m) { m.addFloat32(1.0f); }, false,
          false, true, "", false, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // All three members are set again for every row, so unlike the tables run by
        // expectReceives() these rows do not depend on their order.
        remote->logo.logoFile.set(row.file ? "old.png" : "");
        remote->logo.logoEnable.set(row.enable);
        remote->logo.logoPosition.set(row.position ? J::bottomLeft : J::topLeft);
        // Takes away what the three starting values sent, so that the check at the end of the row
        // sees only an echo.
        settled();
        juce::OSCMessage message { juce::OSCAddressPattern(juce::String("/show/") + row.leaf) };
        row.arguments(message);
        // True even for an unusable argument: the result only says that the leaf is known. The
        // leaf is passed separately from the message, without the "/show/" in front.
        EXPECT_TRUE(remote->logoBridge->ApplyMessage(row.leaf, message));
        EXPECT_EQ(remote->logo.logoFile.get(), row.expectedFile);
        EXPECT_EQ(remote->logo.logoEnable.get(), row.expectedEnable);
        EXPECT_EQ(int(remote->logo.logoPosition.get()), row.expectedPosition);
        EXPECT_EQ(settled(), Lines {});
    }
}

TEST_F(LogoLink, OtherLeavesAreNotApplied)
{
    watchChanges();
    for (const char* leaf : { "logo", "logoenable", "logoFile/1", "" })
    {
        SCOPED_TRACE(leaf);
        // The same address serves all rows, because the leaf handed over separately decides. The
        // int argument would be good enough to switch the logo on, so a leaf matched too loosely,
        // by prefix or without regard to case, would change the model.
        juce::OSCMessage message { juce::OSCAddressPattern("/show/x") };
        message.addInt32(1);
        EXPECT_FALSE(remote->logoBridge->ApplyMessage(leaf, message));
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(LogoLink, TheLogoSwitchedOnHereAndReportedBackChangesNothing)
{
    remote->logo.logoEnable.set(true);
    EXPECT_EQ(sent(1), Lines { "/show/logoEnable ,i 1" });
    // Comes after the local change, so that only what the reports do is counted.
    watchChanges();
    juce::OSCMessage message { juce::OSCAddressPattern("/show/logoEnable") };
    message.addInt32(1);
    EXPECT_TRUE(remote->logoBridge->ApplyMessage("logoEnable", message));
    remote->logoBridge->ApplyFile("a.png");
    remote->logoBridge->ApplyPosition(LumaraInfo::LogoJustification::topRight);
    // Three values are applied, but the enable report equals what is already stored and raises no
    // change.
    EXPECT_EQ(changes, 2) << "only the file and the position changed";
    EXPECT_EQ(remote->logo.logoFile.get(), "a.png");
    EXPECT_EQ(remote->logo.logoPosition.get(), LumaraInfo::LogoJustification::topRight);
    EXPECT_EQ(settled(), Lines {});
}

// --- logs ---

TEST_F(LogsLink, EachChangeAndRequestLeavesOnce)
{
    // prepare is a signal without a value, so the message has an empty type tag string. The crash
    // log rows need their order: switching off is a change only after switching on.
    expectSends({
        { "gather request", [](Remote& r) { r.logs.prepare(); }, { "/logs/prepare ," } },
        { "state", [](Remote& r) { r.logs.state.set(LumaraInfo::LogsStateType { 3 }); }, { "/logs/state ,i 3" } },
        { "crash logs present",
          [](Remote& r) { r.logs.crashlogs_present.set(true); },
          { "/logs/crashlogs_present ,i 1" } },
        { "crash logs gone",
          [](Remote& r) { r.logs.crashlogs_present.set(false); },
          { "/logs/crashlogs_present ,i 0" } },
    });
}

TEST_F(LogsLink, ReportsSetTheRecordWithoutEcho)
{
    using S = LumaraInfo::LogsStateType;
    auto stateIs = [](int value) { return [value](const Remote& r) { EXPECT_EQ(int(r.logs.state.get()), value); }; };
    auto crashLogs = [](bool on) { return [on](const Remote& r) { EXPECT_EQ(r.logs.crashlogs_present.get(), on); }; };
    // Starts from 2, so that a report read as 0 is a real change and not the untouched default.
    // The crash log start below is true for the same reason.
    auto startState = [](Remote& r) { r.logs.state.set(S { 2 }); };
    auto startCrash = [](Remote& r) { r.logs.crashlogs_present.set(true); };
    expectReceives({
        { "a state", nullptr, { "/logs/state", { 4 } }, stateIs(4) },
        { "a float state reads as 0", startState, { "/logs/state", { 1.0f } }, stateIs(0) },
        { "a text state reads as 0", startState, { "/logs/state", { std::string("2") } }, stateIs(0) },
        { "no state reads as 0", startState, { "/logs/state", {} }, stateIs(0) },
        { "crash logs with int 5", nullptr, { "/logs/crashlogs_present", { 5 } }, crashLogs(true) },
        { "crash logs without an argument", startCrash, { "/logs/crashlogs_present", {} }, crashLogs(false) },
    });
}

TEST_F(LogsLink, AReceivedRequestReachesLocalListenersOnly)
{
    int heard = 0;
    // Declared after the counter it refers to, so it is disconnected before the counter goes out
    // of scope.
    sigslot::scoped_connection listener = remote->logs.prepare.connect([&] { ++heard; });
    ASSERT_TRUE(receive({ "/logs/prepare", {} }));
    EXPECT_EQ(heard, 1);
    // A local prepare() goes out as a message, but the same signal raised by a received one must
    // not, or the console would get its own request back.
    EXPECT_EQ(settled(), Lines {});
}

TEST_F(LogsLink, EveryAddressStartingWithLogsIsClaimed)
{
    struct Row
    {
        const char* address;
        bool taken;
    };
    // Only the beginning of the address is compared, with letter case: "/logsX" and
    // "/logs/state/1" are claimed, "/Logs/state" is not. Claimed does not mean applied; the leaf
    // behind it has to match exactly to change a property.
    const std::vector<Row> rows {
        { "/logs", true },       { "/logs/other", true }, { "/logsX", true },       { "/logs/state/1", true },
        { "/logs/State", true }, { "/log/state", false }, { "/Logs/state", false }, { "/log", false },
    };
    watchChanges();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.address);
        juce::OSCMessage message { juce::OSCAddressPattern(row.address) };
        // A 7 would be visible in both the state and the crash log switch if one of the near
        // misses were applied after all.
        message.addInt32(7);
        EXPECT_EQ(remote->logsControl->HandleMessage(row.address, message), row.taken);
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(settled(), Lines {});
}

// --- all of them ---

TEST_F(SettingsBridges, BuildingSendsNothingAndDestroyingDisconnects)
{
    auto& r = *remote;
    r.autoSwitching.items[2].links_mask.set(bit(40));
    r.network.wiredDhcp.set(staticAddress(1));
    r.mixerSettings.fixed_level.set(true);
    r.logo.logoEnable.set(true);
    r.logs.crashlogs_present.set(true);
    // Removes the five messages of the changes above, one for each, so that the check inside the
    // block starts from nothing.
    sent(5);
    {
        // A second set of bridges on the same records and the same connection as the remote
        // control's own. They are built while all five properties hold values other than their
        // defaults, which would show up as messages if a bridge sent its starting value.
        AutoSwitchingOscRemoteControl switching(r.autoSwitching, r.connection);
        DHCPBridge wired(r.network.wiredDhcp, r.connection, "/device/wired/");
        AudioSettingsOscRemoteControl audio(r.mixerSettings, r.connection);
        LogoBridge logo(r.logo, r.connection);
        LumaraLogsOsc logs(r.logs, r.connection);
        EXPECT_EQ(settled(), Lines {}) << "the properties hold values, yet nothing is sent";
    }
    // Only the remote control's own bridges are left.
    r.autoSwitching.items[2].links_mask.set(bit(0));
    r.mixerSettings.fixed_level.set(false);
    r.logo.logoEnable.set(false);
    r.logs.prepare();
    // One message per change. A bridge from the block that was still connected would send its own
    // copy next to the remote control's, and the list would hold duplicates. Item index 2 goes out
    // as number 3, and bit 0 as the words 1 and 0.
    EXPECT_EQ(sent(4), (Lines { "/auto_switching/3/links_mask ,ii 1 0", "/audio_settings/fixed_level ,i 0",
                                "/show/logoEnable ,i 0", "/logs/prepare ," }));
}

} // namespace
