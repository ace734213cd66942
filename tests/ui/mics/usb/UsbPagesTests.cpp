// The USB interface's and microphones' pages on the program's session: the
// level/gain mapping, the controls' faces and call-outs, and each page's
// bindings both ways, through the unit models on the virtual HID backend
// where bytes reach a unit and on bare records elsewhere.
#include "tests/session/ProgramSessionFixture.h"

#include "ui/common/UIColours.h"
#include "ui/mics/controls/DirectMonitorControl.h"
#include "ui/mics/controls/HpfControl.h"
#include "ui/mics/controls/InputLevelControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/usb/KarstMiniSettings.h"
#include "ui/mics/usb/LevelGain.h"
#include "ui/mics/usb/QuillonPlusSettings.h"
#include "ui/mics/usb/Sable2Settings.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/UsbMicrophoneUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace usb_pages {

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;
using Setting = UsbSettingsPage::Setting;
// Both non-finite values serve as bad range limits and bad gains below, where no usable number can
// come out.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Level to gain takes min + level/100 * (max - min) and rounds to a whole decibel, while gain to
// level cuts the fraction off: 10.3 dB in -10..30 is 20.3/40, or 50.75 percent, and becomes level
// 50. The two directions are therefore not exact inverses, and the page tests further down depend
// on that difference.
TEST(LevelGain, MapsBothWaysWithWholeDecibelsHalvesAwayFromZero)
{
    // An empty gain means the conversion refuses the range: a limit is not finite or the minimum
    // lies above the maximum. Equal limits are accepted and give that one value.
    struct ToGain
    {
        // The level is a raw byte, so values from 101 to 255 can arrive and must be held to 100
        // before scaling.
        unsigned char level;
        float min, max;
        std::optional<float> gain;
    };
    for (const auto& c : std::vector<ToGain> { { 50, -10, 30, 10.0f },
                                               { 33, -10, 30, 3.0f }, // 3.2 rounded
                                               { 50, 0, 5, 3.0f },
                                               { 50, -5, 0, -3.0f }, // 2.5 and -2.5 away from zero
                                               { 50, 0, 45, 23.0f },
                                               { 200, -10, 30, 30.0f }, // above 100: the maximum
                                               { 10, 4, 4, 4.0f },
                                               { 10, nan, 30, std::nullopt },
                                               { 10, 0, inf, std::nullopt },
                                               { 10, 5, 0, std::nullopt } })
    {
        // The cast matters because a stream prints an unsigned char as a character, not as a
        // number.
        SCOPED_TRACE(testing::Message() << int(c.level) << " in " << c.min << ".." << c.max);
        // Exact comparison works here because each expected gain is a whole number, which a float
        // holds exactly.
        EXPECT_EQ(levelgain::levelToGain(c.level, c.min, c.max), c.gain);
    }
    struct ToLevel
    {
        // Finite gains beyond the limits are held to 0 or 100, whereas infinite ones are refused,
        // so 40 dB in -10..30 gives 100 but infinity gives no level.
        float gain, min, max;
        std::optional<unsigned char> level;
    };
    // The refused cases expect an empty optional, not a NaN, since NaN compares unequal even to
    // itself.
    for (const auto& c : std::vector<ToLevel> { { 10.0f, -10, 30, 50 },
                                                { 10.3f, -10, 30, 50 },
                                                { 23.0f, 0, 45, 51 },
                                                { 40.0f, -10, 30, 100 },
                                                { -20.0f, -10, 30, 0 },
                                                { 3.0f, 3, 3, 0 }, // an empty range: level 0, no division
                                                { nan, -10, 30, std::nullopt },
                                                { inf, -10, 30, std::nullopt },
                                                { -inf, -10, 30, std::nullopt },
                                                { 1.0f, nan, 30, std::nullopt } })
    {
        SCOPED_TRACE(testing::Message() << c.gain << " in " << c.min << ".." << c.max);
        EXPECT_EQ(levelgain::gainToLevel(c.gain, c.min, c.max), c.level);
    }
}

// Gives a report as its id and bytes with the trailing zeros cut, so a test can match the
// meaningful bytes without knowing the report's length. Bytes 4, 0, 40, 0, 0 under id 1 read
// "1:[4,0,40]"; zeros between other values stay.
std::string outputText(const hidsim::OutputRecord& r)
{
    std::size_t end = r.bytes.size();
    // Stopping at one byte keeps a leading command byte of zero visible: an all-zero report reads
    // ":[0]", and only a report without bytes reads ":[]".
    while (end > 1 && r.bytes[end - 1] == 0)
        --end;
    std::string s = std::to_string(r.reportId) + ":[";
    for (std::size_t i = 0; i < end; ++i)
        s += (i != 0 ? "," : "") + std::to_string(r.bytes[i]);
    return s + "]";
}

// Holds one page of each kind on the same program. Tests either fill a record directly with bare()
// and check the page against it, or plug a simulated unit with plugUnit() and read the reports it
// receives through sent(). Signals and clicks may post messages, so results are checked after
// click() or settle() has run the queue.
class UsbPagesTest : public session_test::ProgramSessionFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the pages are built on its program. If an assertion here
        // fails, the test body is skipped but TearDown still runs, with some pointers possibly
        // empty.
        ProgramSessionFixture::SetUp();
        const juce::File strings(testing_support::sourceRoot() + "/resources/Translations.txt");
        ASSERT_TRUE(strings.existsAsFile());
        // JUCE takes ownership of the mappings object. It is installed before the pages are built,
        // so that texts looked up during construction find their translations.
        juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(strings, false));
        karst = std::make_unique<KarstMiniSettings>(*program);
        sable = std::make_unique<Sable2Settings>(*program);
        quillon = std::make_unique<QuillonPlusSettings>(*program);
        // Each page keeps the height it chose itself; just the width is given, which also makes it
        // lay out its children.
        for (UsbSettingsPage* p : pages())
            p->setBounds(0, 0, 600, p->getHeight());
        // Only the Quillon page is counted, so settingsChanges says nothing about the other two.
        changedLink = quillon->settingsChanged.connect([this] { ++settingsChanges; });
    }

    void TearDown() override
    {
        // The counter is cut off first so that nothing a page emits while going away reaches it.
        // Pages go before the base fixture, whose program they refer to.
        changedLink.disconnect();
        host.reset();
        karst.reset();
        sable.reset();
        quillon.reset();
        // Passing null makes JUCE delete the installed mappings and return to untranslated text,
        // so later tests do not inherit them.
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        ProgramSessionFixture::TearDown();
    }

    // The pointers are borrowed from the fixture's members and are good until TearDown resets
    // them.
    std::vector<UsbSettingsPage*> pages() { return { karst.get(), sable.get(), quillon.get() }; }

    // A record that looks connected, its first input's gain in -10..30 dB.
    SessionInfo& bare(size_t slot, UID uid, float gain = 10.0f)
    {
        auto& r = connect(slot, uid);
        // Every input gets the same range and gain, so a test that needs input 2 to differ must
        // change it afterwards. The limits go in before the gain, which is meaningful only against
        // them: 10 dB in -10..30 is level 50.
        for (auto& g : r.audioInputGain)
        {
            g.inputGainMin.set(-10.0f);
            g.inputGainMax.set(30.0f);
            g.inputGain.set(gain);
            g.hasInputGain.set(true);
        }
        return r;
    }

    // A unit of product plugged and announced; its record.
    SessionInfo& plugUnit(std::uint16_t product, std::uint32_t kind)
    {
        // The unit is shared with the backend, so the test can still read its settings or silence
        // it after plugging. The id is rebuilt from the same product and serial as the descriptor,
        // since that is how the session's device is looked up.
        unit = std::make_shared<hidsim::UsbMicrophoneUnit>(product);
        plug(session_test::unitDesc(product, "U-1"), unit);
        tick();
        uid = UID(kind, idOf(product, "U-1"));
        auto* device = session->FindDevice(uid);
        EXPECT_NE(device, nullptr);
        settle();
        // The result is dropped on purpose: it moves the log position past whatever was sent
        // during start-up, so a test sees just its own reports.
        sent();
        return device->info;
    }

    void settle()
    {
        // The backend is flushed before the queue is pumped, because its answers reach the session
        // as posted messages; pumping first would leave them waiting.
        backend.flush();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
    }

    // Returns the reports logged since the previous call and moves seen to the end of the log.
    // Each call thus uses up what it returns, and a bare call with the result ignored acts as a
    // reset before the step under test.
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        const auto log = backend.outputLog();
        for (std::size_t i = seen; i < log.size(); ++i)
            out.push_back(outputText(log[i]));
        seen = log.size();
        return out;
    }

    void click(juce::Button& b)
    {
        // JUCE delivers triggerClick through the message queue, so nothing has happened when it
        // returns; the pump runs the handler, and settle() then carries any report to the unit and
        // its answer back.
        b.triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        settle();
    }

    // Moves the page into a real window, which peer mouse clicks and screen grabs need. The
    // returned peer belongs to host and lasts no longer than that window.
    juce::ComponentPeer& onDisplay(UsbSettingsPage& page)
    {
        host = std::make_unique<window_testing::HostWindow>(0xff2b2b2b, 640, 200);
        page.setTopLeftPosition(20, 20);
        host->addAndMakeVisible(page);
        EXPECT_TRUE(host->showOnDisplay());
        return *host->getPeer();
    }

    std::unique_ptr<KarstMiniSettings> karst;
    std::unique_ptr<Sable2Settings> sable;
    std::unique_ptr<QuillonPlusSettings> quillon;
    std::unique_ptr<window_testing::HostWindow> host;
    std::shared_ptr<hidsim::UsbMicrophoneUnit> unit;
    // Set by plugUnit(); tests on bare records use ids of their own.
    UID uid;
    // Index of the first entry in the backend's output log that sent() has not yet returned.
    std::size_t seen = 0;
    int settingsChanges = 0;
    // Declared after the counter its handler increments, so it is destroyed before it.
    sigslot::scoped_connection changedLink;
};

TEST_F(UsbPagesTest, OpeningAPageShowsTheGainAsALevelAndWritesNothingBack)
{
    for (UsbSettingsPage* page : pages())
    {
        // The three pages take turns on slot 0, each with a device of its own kind.
        const UID id(page == karst.get() ? K::KarstMini : page == sable.get() ? K::Sable2 : K::QuillonPlus, 7);
        SCOPED_TRACE(int(id.kind()));
        auto& r = bare(0, id, 10.3f);
        int writes = 0;
        // Connected before the page gets its target, so a write made while binding would be
        // counted. Echoing level 50 would turn 10.3 dB into 10.
        sigslot::scoped_connection count = r.audioInputGain[0].inputGain.changed.connect([&](float) { ++writes; });
        page->targetDevice.set(id);
        EXPECT_EQ(page->levelControl(0)->level.get(), 50);
        EXPECT_EQ(writes, 0) << "10.3 dB stays as it is";
        EXPECT_FLOAT_EQ(r.audioInputGain[0].inputGain.get(), 10.3f);

        // The user's level goes through in whole decibels, and 3 dB comes
        // back as level 32.
        page->levelControl(0)->level.set(33);
        // Level 33 is 3.2 dB, stored as 3; read back, 13/40 is 32.5 percent, cut to 32. The level
        // shown follows the stored gain, not the user's number.
        EXPECT_FLOAT_EQ(r.audioInputGain[0].inputGain.get(), 3.0f);
        EXPECT_EQ(page->levelControl(0)->level.get(), 32);
        // Device values that are no gain leave the level alone.
        for (float bad : { nan, inf, -inf })
            r.audioInputGain[0].inputGain.set(bad);
        EXPECT_EQ(page->levelControl(0)->level.get(), 32);

        // Without a gain control neither way is coupled.
        r.audioInputGain[0].inputGain.set(20.0f);
        // Gain 20 dB has put the level at 75. With the flag cleared, 0 dB would otherwise show as
        // 25 and level 10 would write -6 dB, so either coupling left alive would be noticed.
        r.audioInputGain[0].hasInputGain.set(false);
        r.audioInputGain[0].inputGain.set(0.0f);
        EXPECT_EQ(page->levelControl(0)->level.get(), 75);
        page->levelControl(0)->level.set(10);
        EXPECT_FLOAT_EQ(r.audioInputGain[0].inputGain.get(), 0.0f);

        // The page lets go of its device before the record is cleared, so that it does not react
        // to the slot being emptied for the next page.
        page->targetDevice.set(UID());
        r.uid = UID();
        r.connected.set(false);
    }
}

TEST_F(UsbPagesTest, TheKarstRoundingSnapComesBackAsTheNextLevel)
{
    auto& r = bare(0, UID(K::KarstMini, 3));
    r.audioInputGain[0].inputGainMin.set(0.0f);
    r.audioInputGain[0].inputGainMax.set(45.0f);
    karst->targetDevice.set(UID(K::KarstMini, 3));
    // Half of 0..45 is 22.5, stored as 23, and 23/45 is 51.1 percent, shown as 51. Level 51 is
    // 22.95 dB, which rounds to 23 again, so the pair settles after one step.
    karst->levelControl(0)->level.set(50);
    EXPECT_FLOAT_EQ(r.audioInputGain[0].inputGain.get(), 23.0f);
    EXPECT_EQ(karst->levelControl(0)->level.get(), 51) << "22.5 dB written as 23, shown as 51";
    EXPECT_FLOAT_EQ(r.audioInputGain[0].inputGain.get(), 23.0f) << "and not written again";
}

TEST_F(UsbPagesTest, TheSable2PageReachesTheUnitAndFollowsItBack)
{
    auto& r = plugUnit(session_test::P::sable2, K::Sable2);
    sable->targetDevice.set(uid);
    auto& pad = *sable->switchFor(Setting::pad);
    EXPECT_EQ(pad.getButtonText(), "Off");
    click(pad);
    // The unit's own setting is checked as well as the record, which shows that the command
    // arrived and was not merely noted locally.
    EXPECT_EQ(unit->setting(0), 1);
    EXPECT_TRUE(r.sable2Switch[0].get());
    EXPECT_EQ(pad.getButtonText(), "On");
    EXPECT_TRUE(pad.getToggleState());
    EXPECT_EQ(pad.getDescription(), "Pad On");

    // High-pass 0 -> 1 -> 2 -> 0 as command 1.
    auto& hpf = *sable->highPassControl(0);
    EXPECT_EQ(hpf.getDescription(), "HPF Disabled");
    for (const auto& [value, description] :
         std::vector<std::pair<int, const char*>> { { 1, "HPF 75Hz" }, { 2, "HPF 150Hz" }, { 0, "HPF Disabled" } })
    {
        click(hpf);
        EXPECT_EQ(unit->setting(1), value);
        EXPECT_EQ(hpf.getDescription(), description);
    }
    click(*sable->switchFor(Setting::hfBoost));
    EXPECT_EQ(unit->setting(2), 1);
    EXPECT_EQ(sable->switchFor(Setting::hfBoost)->getButtonText(), "On");
    // Clears the log of the switch commands, as the check below counts the reports.
    sent();

    // Monitoring on sends the level before the switch.
    auto& monitor = *sable->monitorControl();
    // Set while monitoring is off; what this may send is dropped, so the level report found below
    // must come from switching on.
    monitor.level.set(40);
    sent();
    // Calling the handler directly spares opening the call-out.
    monitor.callout.buttonClicked(&monitor.callout.toggle);
    settle();
    const auto log = sent();
    ASSERT_EQ(log.size(), 2u);
    // The pattern leaves out the report id and the closing bracket, so it fixes only the leading
    // bytes: command 4 with level 40, then command 3 with 1.
    EXPECT_NE(log[0].find(":[4,0,40"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find(":[3,0,1"), std::string::npos) << log[1];
    EXPECT_EQ(unit->setting(3), 1);
}

TEST_F(UsbPagesTest, CallOutsOpenAtTheirSizesTheirPumpRunsOnlyWhileOpenAndATargetChangeClosesThem)
{
    auto& r = bare(0, UID(K::Sable2, 4));
    sable->targetDevice.set(UID(K::Sable2, 4));
    auto& peer = onDisplay(*sable);
    auto& level = *sable->levelControl(0);
    auto& monitor = *sable->monitorControl();
    EXPECT_FALSE(sable->isPumpRunning()) << "a bound page at rest wakes nothing";

    // The peer expects window coordinates, so the control's centre is converted from its own space
    // to the host's.
    testing_support::clickThroughPeer(peer, host->getLocalPoint(&level, level.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(level.isCalloutOpen());
    EXPECT_EQ(level.callout.getBounds(), juce::Rectangle<int>(0, 0, 200, 40));
    EXPECT_TRUE(sable->isPumpRunning());
    // The pump copies the slider; equal values write nothing.
    level.callout.slider.setValue(75.6);
    // The pump runs on the test's clock, so the slider's value arrives only when time is advanced.
    // 75.6 is cut to 75, which is 20 dB in -10..30.
    clock.advance(25);
    EXPECT_EQ(level.level.get(), 75);
    EXPECT_FLOAT_EQ(r.audioInputGain[0].inputGain.get(), 20.0f);
    int writes = 0;
    // Counting begins after the first copy, so the repeated pump runs that follow must add nothing
    // although the slider has not moved.
    sigslot::scoped_connection count = r.audioInputGain[0].inputGain.changed.connect([&](float) { ++writes; });
    clock.advance(250);
    EXPECT_EQ(writes, 0);
    // A device change moves the open call-out's slider.
    r.audioInputGain[0].inputGain.set(-10.0f);
    EXPECT_EQ(level.callout.slider.getValue(), 0.0);

    monitor.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(monitor.isCalloutOpen());
    EXPECT_EQ(monitor.callout.getBounds(), juce::Rectangle<int>(0, 0, 240, 40));
    // Monitoring off: the slider is held and nothing is copied.
    EXPECT_FALSE(monitor.callout.slider.isEnabled());
    // With monitoring off, a moved slider must not reach the record even after several pump
    // periods.
    monitor.callout.slider.setValue(60.0);
    clock.advance(100);
    EXPECT_EQ(r.inputControl[0].inputLevel.get(), 0);
    // During a drag a device update leaves the slider alone.
    r.inputControl[0].inputSwitch.set(true);
    // The drag is reported by hand. The clock is not advanced before it ends, so it is the end of
    // the drag, not the pump, that writes 60 over the device's 10.
    monitor.callout.sliderDragStarted(&monitor.callout.slider);
    r.inputControl[0].inputLevel.set(10);
    EXPECT_EQ(monitor.callout.slider.getValue(), 60.0);
    monitor.callout.sliderDragEnded(&monitor.callout.slider);
    EXPECT_EQ(r.inputControl[0].inputLevel.get(), 60);

    ASSERT_TRUE(level.isCalloutOpen()) << "a second box opened by code leaves the first";
    // The new target is of another kind and has no record, yet both call-outs must close: they
    // would otherwise stay open on a device the page no longer shows.
    sable->targetDevice.set(UID(K::QuillonPlus, 9));
    EXPECT_FALSE(level.isCalloutOpen());
    EXPECT_FALSE(monitor.isCalloutOpen());
    EXPECT_FALSE(sable->isPumpRunning());
    // Lets the messages from closing run while the controls and the window still exist.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the closed call-outs posted";
}

TEST_F(UsbPagesTest, QuillonProcessingSwitchesPutBackTheirDefaultsThenFlipTheFlag)
{
    auto& r = bare(0, UID(K::QuillonPlus, 5));
    auto& fx = r.zarnexFx[0];
    CompressorParams other;
    // Mode 1 with an unusual threshold shows whether the click rewrites the parameters: -1 must
    // survive there and be replaced by -25 in mode 2.
    other.mode = 1;
    other.threshold = -1.0f;
    fx.compressor.set(other);
    quillon->targetDevice.set(UID(K::QuillonPlus, 5));

    click(*quillon->switchFor(Setting::noiseGate));
    const auto gate = fx.noiseGate.get();
    EXPECT_TRUE(gate.enabled);
    // Comparing whole lists reports all the values in one failure, and the order of the two lists
    // must match.
    EXPECT_EQ(std::vector<float>({ gate.threshold, gate.attack, gate.hold, gate.release, gate.range, gate.hysteresis }),
              std::vector<float>({ -40, 30, 0.05f, 0.2f, -9, 0.2f }));
    EXPECT_EQ(quillon->switchFor(Setting::noiseGate)->getButtonText(), "ON");

    click(*quillon->switchFor(Setting::compressor));
    EXPECT_TRUE(fx.compressor.get().enabled);
    EXPECT_EQ(fx.compressor.get().threshold, -1.0f) << "only the flag outside mode 2";
    auto mode2 = fx.compressor.get();
    mode2.mode = 2;
    mode2.enabled = false;
    // This write stands for a change from the device and must not count as a user's change; the
    // total of 5 below is the five processing clicks alone.
    fx.compressor.set(mode2);
    click(*quillon->switchFor(Setting::compressor));
    const auto c = fx.compressor.get();
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(std::vector<float>({ c.threshold, c.ratio, c.attack, c.release, c.gain }),
              std::vector<float>({ -25, 2, 0.7f, 21, 3 }));

    click(*quillon->switchFor(Setting::airglow));
    const auto a = fx.airglow.get();
    EXPECT_EQ(std::vector<float>({ float(a.enabled), a.harmonics, a.tune, a.aux }),
              std::vector<float>({ 1, 85, 3500, 200 }));
    click(*quillon->switchFor(Setting::deepwell));
    const auto d = fx.deepwell.get();
    EXPECT_EQ(std::vector<float>({ float(d.enabled), d.drive, d.tune, d.aux }), std::vector<float>({ 1, 80, 90, 110 }));
    EXPECT_EQ(settingsChanges, 5);

    // The high-pass filter is no processing change.
    click(*quillon->highPassControl(0));
    EXPECT_EQ(r.highPass[0].get(), highPass75Hz);
    EXPECT_EQ(settingsChanges, 5);
}

TEST_F(UsbPagesTest, TheQuillonSaveSendsCommandTenOnceAndAFailedSaveCountsAsUnsaved)
{
    auto& r = plugUnit(session_test::P::quillonPlus, K::QuillonPlus);
    std::vector<bool> results;
    sigslot::scoped_connection resultLink = r.quillonPlus.processingResult.connect(
        [&](bool stored) { results.push_back(stored); });
    quillon->targetDevice.set(uid);
    click(*quillon->switchFor(Setting::noiseGate));
    EXPECT_EQ(settingsChanges, 1);
    sent();
    // The click has been counted and its reports dropped, so from here on only the save can add to
    // either.
    quillon->saveRequested();
    settle();
    int saves = 0;
    // The closing bracket makes the match exact: a report with command 10 and any later non-zero
    // byte would not count.
    for (const auto& line : sent())
        saves += line.find(":[10]") != std::string::npos ? 1 : 0; // [10, 0, 0] with its zeros cut
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(settingsChanges, 1) << "an acknowledged save leaves the button off";

    // A unit that does not acknowledge: the settings are still unsaved.
    unit->setSilent(10);
    quillon->saveRequested();
    settle();
    EXPECT_EQ(settingsChanges, 2);
    EXPECT_EQ(results, std::vector<bool>({ true, false })) << "the record carries the device's answer";
}

TEST_F(UsbPagesTest, TheKarstPageCyclesItsModeAndStereoLinksInputTwoToInputOne)
{
    auto& r = bare(0, UID(K::KarstMini, 8));
    // Input 2 starts at level 0 against input 1's 50, so that linking has a visible effect.
    r.audioInputGain[1].inputGain.set(-10.0f);
    karst->targetDevice.set(UID(K::KarstMini, 8));
    EXPECT_EQ(karst->getHeight(), 112);
    auto& mode = *karst->switchFor(Setting::channelMode);
    auto& input2 = *karst->levelControl(1);
    EXPECT_EQ(mode.getButtonText(), "Merged");
    for (const char* want : { "Split", "Stereo 1" })
    {
        click(mode);
        EXPECT_EQ(mode.getButtonText(), want);
    }
    EXPECT_EQ(mode.getDescription(), "Mode Stereo 1");
    EXPECT_FALSE(input2.isEnabled());
    EXPECT_FALSE(karst->highPassControl(1)->isEnabled());
    EXPECT_NEAR(input2.getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR(karst->getRows()[2].caption->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(input2.level.get(), 50) << "input 2 takes input 1's level at once";
    EXPECT_FLOAT_EQ(r.audioInputGain[1].inputGain.get(), 10.0f);
    // Level 25 in -10..30 is 0 dB, and the link carries it to input 2 as well.
    karst->levelControl(0)->level.set(25);
    EXPECT_FLOAT_EQ(r.audioInputGain[1].inputGain.get(), 0.0f);

    click(mode);
    EXPECT_EQ(mode.getButtonText(), "Merged");
    EXPECT_TRUE(input2.isEnabled());
    // Input 1 goes to 20 dB while input 2 keeps the 0 dB it had when the link ended; unlinking
    // does not restore its old gain.
    karst->levelControl(0)->level.set(75);
    EXPECT_FLOAT_EQ(r.audioInputGain[1].inputGain.get(), 0.0f) << "unlinked again";

    // Monitoring writes both channels, channel 1 first; channel 2 alone shows nothing.
    std::vector<int> order;
    // Both handlers append to one list, so it records the order of the writes as well as their
    // number.
    sigslot::scoped_connection a = r.inputControl[0].inputSwitch.changed.connect([&](bool) { order.push_back(1); });
    sigslot::scoped_connection b = r.inputControl[1].inputSwitch.changed.connect([&](bool) { order.push_back(2); });
    karst->monitorControl()->enabled.set(true);
    EXPECT_EQ(order, std::vector<int>({ 1, 2 }));
    karst->monitorControl()->level.set(30);
    EXPECT_EQ(r.inputControl[1].inputLevel.get(), 30);
    // Changes on channel 2 alone must leave the control at 30 and on, because it reads channel 1
    // only.
    r.inputControl[1].inputLevel.set(90);
    r.inputControl[1].inputSwitch.set(false);
    EXPECT_EQ(karst->monitorControl()->level.get(), 30);
    EXPECT_TRUE(karst->monitorControl()->enabled.get());
}

TEST_F(UsbPagesTest, ValuesOutsideTheirRangeShowEmptyAndAClickStartsAtZero)
{
    auto& r = bare(0, UID(K::KarstMini, 9));
    karst->targetDevice.set(UID(K::KarstMini, 9));
    // The casts force numbers that no mode or filter step has, as a device might report. Text is
    // then empty, while the monitor level is held to 100.
    r.karstMiniChannelMode.set(KarstMiniTypes::ChannelModeType(5));
    r.highPass[0].set(HighPassFiltrable(7));
    r.inputControl[0].inputLevel.set(200);
    auto& mode = *karst->switchFor(Setting::channelMode);
    EXPECT_EQ(mode.getButtonText(), "");
    EXPECT_EQ(karst->highPassControl(0)->getDescription(), "Input 1 HPF ");
    EXPECT_EQ(karst->monitorControl()->level.get(), 100);
    // A step from an unknown value goes to 0 instead of counting on from 5.
    click(mode);
    EXPECT_EQ(int(r.karstMiniChannelMode.get()), 0);
    click(*karst->highPassControl(0));
    EXPECT_EQ(int(r.highPass[0].get()), 0);
}

TEST_F(UsbPagesTest, ColumnsAreCentredWithCaptionsAtLeastTheirTextWide)
{
    struct Case
    {
        UsbSettingsPage* page;
        int columns;
    };
    for (const auto& c : { Case { karst.get(), 6 }, Case { sable.get(), 5 }, Case { quillon.get(), 6 } })
    {
        c.page->setBounds(0, 0, 700, 112);
        const auto& rows = c.page->getRows();
        ASSERT_EQ(int(rows.size()), c.columns);
        // Columns are 56 wide and 78 apart, leaving gaps of 22, so n columns span 78n - 22. Six
        // span 446 and start at 127; five span 368 and start at 166.
        const int x0 = (700 - 78 * c.columns + 22) / 2;
        for (int i = 0; i < c.columns; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[size_t(i)].control->getBounds(), juce::Rectangle<int>(x0 + 78 * i, 19, 56, 56));
            auto* caption = rows[size_t(i)].caption;
            // A caption is as wide as its text, rounded up, but at least 51, and 5 more are added.
            // Text 61 wide gives a box of 66 that starts 5 left of its control, so long captions
            // grow to both sides.
            const int w = std::max(int(std::ceil(caption->getLookAndFeel().getLabelFont(*caption).getStringWidthFloat(
                                       caption->getText()))),
                                   51);
            EXPECT_EQ(caption->getBounds(), juce::Rectangle<int>(x0 + 78 * i - (w - 51) / 2, 77, w + 5, 40));
        }
    }
    const auto& rows = sable->getRows();
    EXPECT_EQ(rows.back().control->getRight() - rows.front().control->getX(), 368);
}

TEST_F(UsbPagesTest, TheLevelFaceIsDrawnFromTheLevelAndHalvedWhenDisabled)
{
    InputLevelControl control(0);
    control.setBounds(0, 0, 56, 56);
    // The level set here persists, so snapshots taken later without probe() still show the last
    // one, 250.
    const auto probe = [&](int level) {
        control.level.set(static_cast<unsigned char>(level));
        return drawing::snapshot(control);
    };
    const juce::uint32 face = 0xff444548, frame = 0xff656565, blue = 0xff4681cd;
    auto empty = probe(0);
    window_testing::keepShot(empty, "usb-level-0.png");
    EXPECT_TRUE(drawing::near(empty.getPixelAt(0, 28), frame, 2));
    EXPECT_TRUE(drawing::near(empty.getPixelAt(4, 50), face, 2));
    EXPECT_TRUE(drawing::near(empty.getPixelAt(38, 24), face, 2)) << "level 0: outline only";
    EXPECT_FALSE(drawing::near(empty.getPixelAt(41, 20), face, 10)) << "the outline";
    auto half = probe(50);
    // The wedge starts at x 15 and level 50 fills 13 pixels, up to 28, so 26 is blue and 34 still
    // shows the face.
    EXPECT_TRUE(drawing::near(half.getPixelAt(26, 25), blue, 2));
    EXPECT_TRUE(drawing::near(half.getPixelAt(34, 25), face, 2)) << "filled to 15 + 13";
    auto full = probe(250);
    window_testing::keepShot(full, "usb-level-full.png");
    EXPECT_TRUE(drawing::near(full.getPixelAt(38, 24), blue, 2)) << "above 100 draws as 100";
    int white = 0; // the icon in y 32..46
    for (int y = 27; y < 56; ++y)
        for (int x = 0; x < 56; ++x)
            if (drawing::near(full.getPixelAt(x, y), 0xffffffff, 40))
            {
                ++white;
                EXPECT_TRUE(y >= 32 && y < 46) << x << "," << y;
            }
    EXPECT_GT(white, 10);

    control.setEnabled(false);
    auto disabled = drawing::snapshot(control);
    EXPECT_FALSE(drawing::near(disabled.getPixelAt(4, 50), face, 2)) << "the face at half opacity";
    control.setEnabled(true);

    // The control is enabled again and still at full level, so the missing blue can only be due to
    // the width.
    control.setBounds(0, 0, 29, 56);
    const auto narrow = drawing::snapshot(control);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 29; ++x)
            EXPECT_FALSE(drawing::near(narrow.getPixelAt(x, y), blue, 40)) << "no wedge under 30 wide";

    DirectMonitorControl monitor;
    monitor.setBounds(0, 0, 56, 56);
    monitor.level.set(100);
    const auto off = drawing::snapshot(monitor);
    monitor.enabled.set(true);
    const auto on = drawing::snapshot(monitor);
    window_testing::keepShot(on, "usb-monitor-on.png");
    EXPECT_TRUE(drawing::near(on.getPixelAt(38, 24), blue, 2));
    EXPECT_FALSE(drawing::near(off.getPixelAt(38, 24), blue, 2)) << "half alpha while off";
}

TEST_F(UsbPagesTest, ADisabledControlTakesNoClick)
{
    bare(0, UID(K::Sable2, 6));
    sable->targetDevice.set(UID(K::Sable2, 6));
    auto& peer = onDisplay(*sable);
    auto& level = *sable->levelControl(0);
    level.setEnabled(false);
    // The same mouse path opens the call-out in the earlier test, so the disabled state is what
    // makes the difference here.
    testing_support::clickThroughPeer(peer, host->getLocalPoint(&level, level.getLocalBounds().getCentre()).toFloat());
    // Pumping first gives a wrongly accepted click the chance to open the box before the check.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_FALSE(level.isCalloutOpen());
    const auto shot = host->grab();
    window_testing::keepShot(shot, "usb-sable2-page.png");
}

} // namespace usb_pages
