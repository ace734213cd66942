// The device configuration tab's audio and system pages in the running
// program, the console a fake of model 0 on loopback with OpenSSH's sshd
// beside it, the account and the reset code from the settings file: the USB
// multitrack switched after its question and switched back by the console,
// the media storage from the console's report erased, a time zone chosen from
// the list, and the log archives prepared and downloaded into the folder the
// chooser gives. Clicks and keys through the windows' peers; grabs probed.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"
#include "tests/app/StageTabOnDesk.h"

#include "app/ApplicationSettings.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/link/LumaraSshKeys.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SpawnedTool.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/audio/LumaraOutputsPanel.h"
#include "ui/lumara/audio/LumaraOutputsSubPanels.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/system/LumaraSystemPanel.h"
#include "ui/lumara/system/LumaraSystemSections.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using SM = LumaraDeviceConfig::SubMode;

// Drives the device configuration tab of the running program against a fake console and a real SSH
// file service, both on loopback. SetUp brings the file service up before the program, because
// settings() takes the account from that server. Each step then clicks through a window peer,
// waits with pumpUntil for the message or state it expects, and compares what the console received
// with what the page and model show. The console's log is cleared before the steps that check a
// sent message, so earlier traffic cannot satisfy them.
class SystemPagesInProgram : public app_test::StageTabOnDesk, protected app_test::FileServiceOnLoopback
{
protected:
    // A failed ASSERT leaves only the function it stands in, so HasFatalFailure is checked after
    // each helper; without it the program would start with no file service behind it.
    void SetUp() override
    {
        // Before the program's threads start: they read the environment.
        LumaraSftpAccount::setSource([this] { return juce::String(server.settings().account); });
        startFileService();
        if (HasFatalFailure())
            return;
        StageTabOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        announceAs("LMR-B", "0");
    }
    void TearDown() override
    {
        // The program ends first, while the account source still works. The source captures this
        // fixture, so it has to be replaced before the fixture is destroyed, and the configuration
        // folder goes last, when the program no longer uses it.
        StageTabOnDesk::TearDown();
        LumaraSftpAccount::setSource({});
        configHome.reset();
    }
    std::map<juce::String, juce::String> settings() const override
    {
        // The same account that the source in SetUp returns, so both routes to it agree. The reset
        // code is what the Info page's reset button is checked against later.
        return { { SettingsKeys::lumaraSftpAccount, juce::String(server.settings().account) },
                 { SettingsKeys::lumaraFactoryResetCode, "4711" } };
    }

    std::vector<std::string> decoded(const std::string& address)
    {
        // The extra 300 ms give a late or repeated message time to arrive. That makes an empty
        // result mean that nothing was sent, and a single line mean that it was sent once. A line
        // holds the address, the type tag and the value, as in "/audio_settings/usb_multi ,i 1".
        pumpFor(300);
        std::vector<std::string> lines;
        for (const auto& m : sent(address))
            lines.push_back(testing_support::describeMessage(m));
        return lines;
    }
    // The alert open now, answered with the key through its window.
    void answer(int keyCode)
    {
        juce::Component* alert = nullptr;
        // A component can be modal before it has a window, so the wait also asks for the peer that
        // the key goes through.
        ASSERT_TRUE(pumpUntil(
            [&] {
                alert = juce::Component::getCurrentlyModalComponent();
                return alert != nullptr && alert->getPeer() != nullptr;
            },
            testing_support::boundedWaitMs(5000)));
        // Taken before the key press, which may delete the alert and leave the raw pointer
        // dangling. Waiting for it to turn null also keeps the next call from finding this alert
        // again.
        juce::Component::SafePointer<juce::Component> open(alert);
        alert->getPeer()->handleKeyPress(juce::KeyPress(keyCode));
        ASSERT_TRUE(pumpUntil([&] { return open == nullptr; }, testing_support::boundedWaitMs(5000)));
    }
    juce::Image grab() { return testing_support::grabPeer(hostPeer()); }
    juce::uint32 probe(const juce::Image& shot, juce::Component& c, juce::Point<int> p)
    {
        // The point is in the component's own coordinates, while the grab covers the whole host
        // window, so it is converted first. The result is ARGB with alpha in the top byte: opaque
        // black is 0xff000000.
        const auto at = host->getLocalPoint(&c, p);
        return shot.getPixelAt(at.x, at.y).getARGB();
    }
    LumaraInfo& model() { return GetLumaraInfo(*engine->session, stage); }
    juce::String listed(const juce::File& archive)
    {
        // An archive with one entry yields just that entry's name, since trim drops the newline.
        // If tar cannot start the result is empty, which no expected name equals.
        testing_support::SpawnedTool tar;
        if (!tar.start(juce::StringArray { "tar", "-tzf", archive.getFullPathName() }))
            return {};
        return tar.readAllProcessOutput().trim();
    }

    // Where the fake folder chooser sends the downloads, kept apart from the server's home so that
    // a file found here must have been transferred.
    testing_support::TempFolder chosen;
};

TEST_F(SystemPagesInProgram, MultitrackStorageTimeZoneAndLogsReachTheConsoleAndBack)
{
    openTabOnStage(0);
    if (HasFatalFailure())
        return;
    const int enter = juce::KeyPress::returnKey;

    // Audio, Multitrack, USB: Pre-fader asks first, then goes.
    click(tab().getModeButton(1));
    click(tab().getSubModeButton(SM::multitrack));
    auto& multitrack = tab().getOutputsPanel().getMultitrackPanel();
    ASSERT_TRUE(pumpUntil([&] { return multitrack.isShowing(); }, testing_support::boundedWaitMs(5000)));
    click(multitrack.getUsbButton());
    // Opening the page may have caused traffic of its own; from here the log holds only what the
    // Pre-fader click and its answer cause.
    console().osc.clearLog();
    click(multitrack.getTypeButton(LumaraEnums::MultitrackType::preFader));
    EXPECT_EQ(multitrack.getQuestion(), "USB 1 will be interrupted.");
    EXPECT_TRUE(decoded("/audio_settings/usb_multi").empty()) << "nothing before the answer";
    answer(enter);
    ASSERT_TRUE(
        pumpUntil([&] { return !sent("/audio_settings/usb_multi").empty(); }, testing_support::boundedWaitMs(5000)));
    // The whole list is compared, so a second message or another value fails as well as a missing
    // one.
    EXPECT_EQ(decoded("/audio_settings/usb_multi"), std::vector<std::string> { "/audio_settings/usb_multi ,i 1" });
    auto& off = multitrack.getTypeButton(LumaraEnums::MultitrackType::off);
    auto& pre = multitrack.getTypeButton(LumaraEnums::MultitrackType::preFader);
    // The console switches it off: the Off button lights, seen in the grab.
    ASSERT_TRUE(console().osc.sendMessage({ "/audio_settings/usb_multi", { std::int32_t(0) } }));
    // Both buttons are checked: Off lighting up is not enough if Pre-fader stays lit from the
    // switch just made.
    ASSERT_TRUE(
        pumpUntil([&] { return off.getToggleState() && !pre.getToggleState(); }, testing_support::boundedWaitMs(5000)));
    juce::Image shot;
    // The toggle state changes before the screen is repainted, so grabs are repeated until the
    // pixels follow: Off bright and Pre-fader pure black at the same inner point. The last grab is
    // the one kept.
    ASSERT_TRUE(pumpUntil(
        [&] {
            shot = grab();
            return shot.isValid() && juce::Colour(probe(shot, off, { 10, 40 })).getBrightness() > 0.9f
                   && probe(shot, pre, { 10, 40 }) == 0xff000000u;
        },
        testing_support::boundedWaitMs(10000)));
    testing_support::keepScreenshot(shot, "system-pages-multitrack-off");

    // System, Storage: the console's report, then Erase.
    click(tab().getModeButton(4));
    click(tab().getSubModeButton(SM::storage));
    auto& storage = tab().getSystemPanel().getStoragePanel();
    ASSERT_TRUE(pumpUntil([&] { return storage.isShowing(); }, testing_support::boundedWaitMs(5000)));
    // The sizes travel as text; both exceed a 32-bit integer. The label divides by 1024 cubed:
    // 31914983424 gives 29.7 and 3435973837 gives 3.2. The used share is about 10.8 %, far below
    // the 90 % at which the bar's colour matters.
    ASSERT_TRUE(console().osc.sendMessage(
        { "/diskStatus/1/disk",
          { std::string("EMMC"), std::string("Media"), std::string("31914983424"), std::string("3435973837") } }));
    ASSERT_TRUE(pumpUntil([&] { return storage.getEraseButton().isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(storage.getUsageLabel().getText(), "3.2 GB of 29.7 GB used");
    EXPECT_EQ(storage.getMediaSelector().getButtonText(), "SD Card");
    ASSERT_TRUE(pumpUntil(
        [&] {
            shot = grab();
            // The bar's start, blue under 90 %.
            return shot.isValid() && probe(shot, storage, { (storage.getWidth() - 569) / 2 + 60, 275 }) == 0xff308fffu;
        },
        10000));
    testing_support::keepScreenshot(shot, "system-pages-storage");
    console().osc.clearLog();
    click(storage.getEraseButton());
    EXPECT_EQ(storage.getQuestion(), "Are you sure you want to continue? This will delete all stored media.");
    // The next line dereferences the modal component, so it has to exist by then.
    ASSERT_TRUE(pumpUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; },
                          testing_support::boundedWaitMs(5000)));
    ASSERT_NO_FATAL_FAILURE(expectTextClearOfIcon(*juce::Component::getCurrentlyModalComponent(), "erase-media"));
    answer(enter);
    ASSERT_TRUE(pumpUntil([&] { return !sent("/device/eraseMedia").empty(); }, testing_support::boundedWaitMs(5000)));
    // Counted after decoded's extra wait, so a second erase sent shortly after the first would
    // show.
    EXPECT_EQ(decoded("/device/eraseMedia").size(), 1u);

    // Date & Time: a zone from the list, through the menu.
    click(tab().getSubModeButton(SM::dateTime));
    auto& time = tab().getSystemPanel().getTimeAndDatePanel();
    ASSERT_TRUE(pumpUntil([&] { return time.isShowing(); }, testing_support::boundedWaitMs(5000)));
    console().osc.clearLog();
    // A JUCE popup menu dismisses itself when the program loses focus, so the window is brought
    // forward before the list opens.
    ASSERT_TRUE(testing_support::takeForeground(hostPeer()));
    click(time.getZoneList());
    ASSERT_TRUE(testing_support::clickMenuRow(3));
    ASSERT_TRUE(pumpUntil([&] { return !sent("/device/time_zone").empty(); }, testing_support::boundedWaitMs(5000)));
    // The expected number is read from the list after the click instead of being derived from the
    // row, so the check is that list, message and model agree on one index.
    EXPECT_EQ(decoded("/device/time_zone"),
              std::vector<std::string> { "/device/time_zone ,i "
                                         + std::to_string(time.getZoneList().getSelectedItemIndex()) });
    EXPECT_EQ(model().deviceSettings.time_zone.get(), time.getZoneList().getSelectedItemIndex());

    // Info: logs prepared on the console, downloaded into the chosen folder.
    const auto logs = juce::File(juce::String(server.local(server.home() + "/Documents/Kelm/LMR")));
    ASSERT_TRUE(logs.createDirectory());
    for (const auto& [archive, inside] :
         { std::pair { "normal_logs.tar.gz", "console.log" }, std::pair { "logs.tar.gz", "crash.log" } })
    {
        logs.getChildFile(inside).replaceWithText(juce::String("log of ") + inside);
        testing_support::SpawnedTool tar;
        // With -C the entry is stored under its bare name, which listed() later returns. Each
        // archive holds a different file, so a swapped or doubly downloaded archive would be
        // noticed.
        ASSERT_TRUE(tar.start(juce::StringArray { "tar", "-czf", logs.getChildFile(archive).getFullPathName(), "-C",
                                                  logs.getFullPathName(), inside }));
        ASSERT_EQ(tar.getExitCode(), 0u);
    }
    const juce::File folder(juce::String(chosen.path()));
    // Set before the page can ask for a folder, as the fake answers with whatever is stored at
    // that moment.
    app_test::ProgramOnDesk::fake->folders.nextAnswer = folder;
    click(tab().getSubModeButton(SM::info));
    auto& info = tab().getSystemPanel().getInfoPanel();
    ASSERT_TRUE(pumpUntil([&] { return info.isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(info.getResetButton().isEnabled()) << "the settings' code";
    ASSERT_TRUE(console().osc.sendMessage({ "/logs/crashlogs_present", { std::int32_t(1) } }));
    // The flag has to be in the model before the logs button is clicked, otherwise the click could
    // act on the earlier value.
    ASSERT_TRUE(pumpUntil([&] { return model().logs.crashlogs_present.get(); }, testing_support::boundedWaitMs(5000)));
    console().osc.clearLog();
    click(info.getLogsButton());
    answer(enter);
    ASSERT_TRUE(pumpUntil([&] { return !sent("/logs/prepare").empty(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(console().osc.sendMessage({ "/logs/state", { std::int32_t(1) } }));
    // Waiting for the button to go grey proves that state 1 was handled before state 2 follows;
    // sent back to back, the first could pass unseen.
    ASSERT_TRUE(pumpUntil([&] { return !info.getLogsButton().isEnabled(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(console().osc.sendMessage({ "/logs/state", { std::int32_t(2) } }));
    ASSERT_TRUE(pumpUntil([&] { return info.getQuestion() == "Logs preparation complete."; },
                          testing_support::boundedWaitMs(5000)));
    answer(enter);
    // The longer limit covers real SFTP transfers of both archives. On a timeout the page's
    // current text is printed, which tells how far the job got.
    ASSERT_TRUE(pumpUntil([&] { return info.getQuestion().startsWith("The logs were downloaded"); },
                          testing_support::boundedWaitMs(30000)))
        << info.getQuestion();
    EXPECT_EQ(app_test::ProgramOnDesk::fake->folders.lastTitle, "Please select a directory");
    EXPECT_EQ(listed(folder.getChildFile("logs.tar.gz")), "crash.log");
    EXPECT_EQ(listed(folder.getChildFile("normal_logs.tar.gz")), "console.log");
    answer(enter);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "one notice for the job";
    // The window manager may raise the program's own window over the tab's
    // as the alert goes: the page as it draws itself.
    shot = drawing::snapshot(info);
    // The snapshot has the panel's own origin, so the button's position is used directly, without
    // the conversion that probe makes.
    EXPECT_EQ(shot.getPixelAt(info.getResetButton().getX() + 20, info.getResetButton().getY() + 10).getARGB(),
              0xffff0055u);
    testing_support::keepScreenshot(shot, "system-pages-info");
}

} // namespace
