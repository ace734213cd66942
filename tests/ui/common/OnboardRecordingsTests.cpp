// The on-board recordings hint on the virtual display, driven by the
// program's session over the virtual HID backend: its list of idle
// transmitters opens and closes the window, clicks go through the window's
// peer, the window is photographed by `import`, and the "DontAskAutomount"
// flag is read back from its settings file by tests/app/read_settings.py.
#include "tests/session/ProgramSessionFixture.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include "devices/wireless/Airlet2DiskJobs.h"
#include "session/OrvaneSession.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "ui/common/OnboardRecordingsWindow.h"

#include <gtest/gtest.h>

#include <map>

using UID = BaseSessionInfo::UID;
using testing_support::pumpUntil;

namespace {

// The first two are the kinds that the dialog mounts. The third stands in the tests for a
// connected unit of another kind, which must neither be mounted nor count as idle.
const UID vesper(BaseSessionInfo::VesperTx, 100);
const UID airlet3(BaseSessionInfo::Airlet3Tx, 101);
const UID minnow(BaseSessionInfo::MinnowTx, 102);

// The flag kept in a settings file as the program keeps it: XML properties,
// "1" or "0" under its key, written at every change.
class SettingsFile
{
public:
    // The file itself is not written here. It comes into being at the first change of
    // dontAskAutomount, which lets a test tell "never stored" from a stored "0".
    explicit SettingsFile(juce::File f) : file(std::move(f))
    {
        juce::PropertiesFile::Options o;
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        // A negative delay turns off JUCE's timed saving, so the file is written when
        // saveIfNeeded() is called below and a read straight after a change finds it.
        o.millisecondsBeforeSaving = -1;
        properties = std::make_unique<juce::PropertiesFile>(file, o);
        connection = dontAskAutomount.changed.connect([this](bool v) {
            properties->setValue("DontAskAutomount", v ? "1" : "0");
            properties->saveIfNeeded();
        });
    }

    // Every name=value line of the file, as Python's ElementTree reads it.
    std::map<std::string, std::string> readBack() const
    {
        std::map<std::string, std::string> values;
        // With no change stored yet there is no file, and the empty map makes
        // count("DontAskAutomount") come out as 0.
        if (!file.existsAsFile())
            return values;
        // A separate process parses the file, so the tests see what reached the disk and not the
        // values that the PropertiesFile still holds in memory.
        auto reader = testing_support::TestProcess::start(
            { "/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/read_settings.py",
              file.getFullPathName().toStdString() });
        if (reader == nullptr)
            return values;
        while (auto line = reader->readLine(testing_support::boundedWaitMs(10000)))
        {
            // The split is at the first '=', so a line "a=b=c" gives the name "a" and the value
            // "b=c". A line without '=' is skipped.
            const auto eq = line->find('=');
            if (eq != std::string::npos)
                values[line->substr(0, eq)] = line->substr(eq + 1);
        }
        EXPECT_TRUE(reader->wait(testing_support::boundedWaitMs(10000))) << "read_settings.py ended";
        return values;
    }

    juce::File file;
    Property_Base<bool> dontAskAutomount { false };

private:
    std::unique_ptr<juce::PropertiesFile> properties;
    // Declared after properties and so destroyed before it: the handler above is disconnected
    // while the object it writes through still exists.
    sigslot::scoped_connection connection;
};

class OnboardDialog : public session_test::ProgramSessionFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the window is built on *program. The window is made with no
        // device connected yet, so that each test sees it react to the list.
        ProgramSessionFixture::SetUp();
        window = std::make_unique<OnboardRecordingsWindow>(*program, settings.dontAskAutomount, currentDevice);
    }

    void TearDown() override
    {
        // The window goes before the program it was given, the reverse of the order in SetUp().
        window.reset();
        ProgramSessionFixture::TearDown();
    }

    // Clears the flag in the session's own record and then announces the record by its UID. The
    // program is told in a second step, as it is when the tests plug the unit in again.
    void unplug(size_t slot)
    {
        auto& r = session->devices()[slot].info;
        r.connected.set(false);
        program->OnDeviceRecordChanged(r.uid);
    }

    bool onScreen() const { return window->isOnDesktop() && window->isVisible(); }

    // The centre of the part in the window's coordinates. They are also the peer's, since the
    // window is the component on the desktop.
    juce::Point<int> inPeer(const juce::Component& c) const
    {
        return window->getLocalPoint(&c, c.getLocalBounds().getCentre());
    }

    // The peer exists only while the window is on the desktop, so a test asserts onScreen() before
    // its first click.
    void click(const juce::Component& c) { window_testing::clickThroughPeer(*window->getPeer(), inPeer(c)); }

    OnboardRecordingsComponent& panel() { return window->component(); }

    // The order of these members matters: settings takes its path from temp, and the window, which
    // is handed settings.dontAskAutomount and currentDevice, comes last so that it is destroyed
    // before them.
    testing_support::TempFolder temp;
    SettingsFile settings { juce::File(temp.path()).getChildFile("Mixara App.settings") };
    Property_Base<UID> currentDevice;
    std::unique_ptr<OnboardRecordingsWindow> window;
};

} // namespace

TEST_F(OnboardDialog, AListedTransmitterOpensTheWindowOnTopWithItsLayout)
{
    connect(0, vesper);
    // Connecting alone shows nothing. The list is filled, and the window opened, when the clock
    // passes firstRunDelayMs.
    EXPECT_FALSE(window->isOnDesktop());
    drawing::AssertionWatch watch;
    clock.advance(OrvaneSession::firstRunDelayMs);
    EXPECT_FALSE(watch.assertionRaised()) << "going on the desktop with the window's own flags";
    ASSERT_EQ(program->idleTransmitters.get(), std::vector<UID> { vesper });
    ASSERT_TRUE(onScreen());
    ASSERT_NE(window->getPeer(), nullptr);
    EXPECT_EQ(window->getPeer()->getStyleFlags(), OnboardRecordingsWindow::desktopStyleFlags);
    EXPECT_TRUE(window->isAlwaysOnTop());

    // The height is the 27 pixel title bar plus the 200 pixel panel.
    EXPECT_EQ(window->getWidth(), 468);
    EXPECT_EQ(window->getHeight(), 227);
    // The toggle's and the button's bounds are relative to the panel, so the button, at y 136
    // there, begins at 27 + 136 = 163 in the window.
    const struct
    {
        const juce::Component& part;
        juce::Rectangle<int> bounds;
    } layout[] = {
        { panel(), { 0, 27, 468, 200 } },
        { panel().dontAskToggle, { 154, 97, 160, 20 } },
        { panel().continueButton, { 159, 136, 149, 27 } },
    };
    for (const auto& row : layout)
        EXPECT_EQ(row.part.getBounds(), row.bounds) << row.part.getName();
    // Centred on the screen when no window of the program is active.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // One pixel of slack covers rounding: a height of 227 has no whole pixel centre.
    EXPECT_LE(std::abs(window->getScreenBounds().getCentreX() - screen.getCentreX()), 1);
    EXPECT_LE(std::abs(window->getScreenBounds().getCentreY() - screen.getCentreY()), 1);

    juce::Image shot;
    // The window system may not have shown the painted window yet, so the picture is taken again
    // until the button's left part has its colour. The last picture stays in shot and is the one
    // probed below.
    const auto drawn = [&] {
        shot = window_testing::grabWindow(*window->getPeer(), juce::File(temp.path()).getChildFile("dialog.png"));
        return shot.isValid()
               && drawing::near(shot.getPixelAt(165, 27 + 149), OnboardRecordingsComponent::continueColour);
    };
    ASSERT_TRUE(pumpUntil(drawn, testing_support::boundedWaitMs(10000)));
    window_testing::keepShot(shot, "onboard-recordings.png");
    // The button covers x 159 to 308, so 165 and 300 lie just inside its two ends, away from the
    // middle where its text goes. Panel y 125 falls between the toggle's bottom at 117 and the
    // button's top at 136.
    const struct
    {
        const char* what;
        juce::Point<int> at; // in the window
        juce::uint32 colour;
    } probes[] = {
        { "title bar", { 5, 5 }, 0xff232323 },
        { "title bar's middle", { 234, 13 }, 0xff232323 },
        { "panel above the title", { 5, 30 }, 0xff232323 },
        { "panel between toggle and button", { 234, 27 + 125 }, 0xff232323 },
        { "Continue's left", { 165, 27 + 149 }, 0xff3d8ae4 },
        { "Continue's right", { 300, 27 + 149 }, 0xff3d8ae4 },
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(drawing::near(shot.getPixelAt(probe.at.x, probe.at.y), probe.colour))
            << probe.what << ": " << drawing::hex(shot.getPixelAt(probe.at.x, probe.at.y));
    // White text in the title strip and the body box.
    const auto hasWhite = [&](juce::Rectangle<int> area) {
        // One bright pixel is enough. The background 0xff232323 has a brightness of about 0.14,
        // far under the limit of 0.9.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (shot.getPixelAt(x, y).getBrightness() > 0.9f)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasWhite({ 0, 27, 468, 20 }));
    EXPECT_TRUE(hasWhite({ 49, 27 + 39, 370, 40 }));
    // The gap from y 47 to 66, between the title strip and the body box, must be dark. Otherwise
    // one white fill could satisfy both checks above.
    EXPECT_FALSE(hasWhite({ 0, 27 + 20, 468, 19 }));
}

TEST_F(OnboardDialog, ContinueWithTheTickStoresTheSettingMountsAndShowsTheOnlyDevice)
{
    auto& tx = connect(0, vesper);
    clock.advance(OrvaneSession::firstRunDelayMs);
    ASSERT_TRUE(onScreen());

    click(panel().dontAskToggle);
    ASSERT_TRUE(panel().dontAskToggle.getToggleState());
    EXPECT_EQ(settings.readBack().count("DontAskAutomount"), 0u) << "a tick alone stores nothing";
    click(panel().continueButton);

    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_TRUE(settings.dontAskAutomount.get());
    EXPECT_EQ(settings.readBack()["DontAskAutomount"], "1");
    EXPECT_EQ(tx.massStorageState.get(), massStorageRequested);
    EXPECT_EQ(currentDevice.get(), vesper);
    // Closing clears the tick, so a later opening does not start from this answer.
    EXPECT_FALSE(panel().dontAskToggle.getToggleState());
}

TEST_F(OnboardDialog, ContinueWithoutTheTickAsksAgainNextTime)
{
    auto& tx = connect(0, vesper);
    clock.advance(OrvaneSession::firstRunDelayMs);
    ASSERT_TRUE(onScreen());
    click(panel().continueButton);
    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_FALSE(settings.dontAskAutomount.get());
    EXPECT_EQ(tx.massStorageState.get(), massStorageRequested);
    // Once its mount is requested the unit no longer counts as idle. Announcing the record empties
    // the list, so its return below is a real change of the list.
    program->OnDeviceRecordChanged(vesper);
    EXPECT_TRUE(program->idleTransmitters.get().empty());

    // Back to idle (its volume went away): the hint comes again.
    tx.massStorageState.set(massStorageOff);
    // The clock is not moved again: after the first delay, an announced record updates the list at
    // once.
    program->OnDeviceRecordChanged(vesper);
    EXPECT_TRUE(onScreen());
}

TEST_F(OnboardDialog, AnEmptiedListClosesTheWindowWithoutMountingOrStoringTheTick)
{
    auto& tx = connect(0, vesper);
    clock.advance(OrvaneSession::firstRunDelayMs);
    ASSERT_TRUE(onScreen());
    click(panel().dontAskToggle);
    ASSERT_TRUE(panel().dontAskToggle.getToggleState());

    // The list goes from { vesper } to empty while the window is open, which must act as a
    // withdrawal and not as a press of Continue.
    unplug(0);
    EXPECT_TRUE(program->idleTransmitters.get().empty());
    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_EQ(tx.massStorageState.get(), massStorageOff);
    EXPECT_FALSE(settings.dontAskAutomount.get());
    EXPECT_EQ(settings.readBack().count("DontAskAutomount"), 0u);
    EXPECT_TRUE(currentDevice.get().isNone());

    // Plugged again: the window opens with the tick cleared.
    tx.connected.set(true);
    program->OnDeviceRecordChanged(vesper);
    EXPECT_TRUE(onScreen());
    EXPECT_FALSE(panel().dontAskToggle.getToggleState());
}

TEST_F(OnboardDialog, WithTwoDevicesContinueMountsBothAndKeepsTheCurrentDevice)
{
    auto& a = connect(0, vesper);
    auto& b = connect(1, airlet3);
    clock.advance(OrvaneSession::firstRunDelayMs);
    ASSERT_EQ(program->idleTransmitters.get(), (std::vector<UID> { vesper, airlet3 }));
    ASSERT_TRUE(onScreen());
    click(panel().continueButton);
    EXPECT_EQ(a.massStorageState.get(), massStorageRequested);
    EXPECT_EQ(b.massStorageState.get(), massStorageRequested);
    // With two units there is no single one to show, so the choice is left as it was.
    EXPECT_TRUE(currentDevice.get().isNone());
}

TEST_F(OnboardDialog, WithTheSettingSetATransmitterIsMountedAtOnceWithoutAWindow)
{
    const struct
    {
        const char* what;
        bool secondDevice;
        bool becomesCurrent;
    } cases[] = {
        { "the only connected device", false, true },
        { "beside a second device", true, false },
    };
    settings.dontAskAutomount.set(true);
    for (const auto& c : cases)
    {
        // The first case makes vesper current, so the value is cleared before each pass.
        currentDevice.set(noDeviceUid);
        auto& tx = connect(0, vesper);
        // Set explicitly, so that a request from the pass before cannot satisfy the check below.
        tx.massStorageState.set(massStorageOff);
        // The second unit is of a kind that is not mounted, yet its being connected is enough to
        // keep vesper from becoming current.
        if (c.secondDevice)
            connect(1, minnow).chargeCaseSwitch4.set(true);
        // The clock stands still in this test: the announcement itself must bring the mount
        // request, with no window in between.
        program->OnDeviceRecordChanged(vesper);
        EXPECT_EQ(tx.massStorageState.get(), massStorageRequested) << c.what;
        EXPECT_FALSE(window->isOnDesktop()) << c.what;
        EXPECT_EQ(currentDevice.get() == vesper, c.becomesCurrent) << c.what;
        unplug(0);
    }
    EXPECT_EQ(settings.readBack()["DontAskAutomount"], "1");
}

TEST_F(OnboardDialog, OnlyListedTransmittersOfTheTwoKindsAreMountedAndAFailedOneStaysFailed)
{
    auto& ok = connect(0, vesper);
    auto& failed = connect(1, airlet3);
    auto& other = connect(2, minnow);
    failed.massStorageState.set(massStorageFailed);
    // The first delay has not passed, so the session has listed nothing and the list set by hand
    // below is the one in force.
    ASSERT_TRUE(program->idleTransmitters.get().empty());

    // A list naming a unit of another kind, as a later session might.
    program->idleTransmitters.set({ vesper, airlet3, minnow });
    // Setting the property is enough to open the window, which therefore follows the list itself
    // and not the session's timing.
    ASSERT_TRUE(onScreen());
    click(panel().continueButton);
    EXPECT_EQ(ok.massStorageState.get(), massStorageRequested);
    // Being listed is not sufficient: the failed unit keeps its state, and the unit of the other
    // kind below stays off.
    EXPECT_EQ(failed.massStorageState.get(), massStorageFailed);
    EXPECT_EQ(other.massStorageState.get(), massStorageOff);
}

TEST_F(OnboardDialog, ANewListWhileOpenKeepsOneWindowAndCloseRequestsDoNothing)
{
    connect(0, vesper);
    clock.advance(OrvaneSession::firstRunDelayMs);
    ASSERT_TRUE(onScreen());
    // Leaving the desktop and returning would create a new peer, so the same pointer later shows
    // that the window stayed up while its list grew.
    auto* peer = window->getPeer();
    connect(1, airlet3);
    program->OnDeviceRecordChanged(airlet3);
    ASSERT_EQ(program->idleTransmitters.get().size(), 2u);
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(window->getPeer(), peer);
    // Called directly, as the title bar's close button would. The hint has to be answered or
    // withdrawn, so the request leaves it open.
    window->closeButtonPressed();
    EXPECT_TRUE(onScreen());
}
