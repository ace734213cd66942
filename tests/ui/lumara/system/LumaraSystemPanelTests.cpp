// The system page on a fake video console: exactly the chosen section bound
// while shown; storage from the console's disk reports (settle, selection,
// usage text and bar, erase and eject questions, the recording lock closing
// only this page's question); the console's clock asked every second while
// shown, its 12/24 h text, zone list and the zone detected from TZ and the
// wall clock; serial and versions, licences, factory reset with its code,
// and the log archives prepared and downloaded from sshd into the folder
// chosen, listed back by tar. Clicks and keys through the windows' peers.
#include "ui/lumara/system/LumaraSystemPanel.h"
#include "ui/lumara/system/LumaraSystemSections.h"

#include "lumara/model/LumaraTables.h"
#include "lumara/model/LumaraTimeZones.h"
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SpawnedTool.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/lumara/network/NetworkPageWindow.h"
#include "ui/common/FolderChooser.h"
#include "ui/lumara/kit/ProgressSpinner.h"
#include "ui/lumara/system/LumaraBluetoothPanel.h"

#include <memory>
#include <gtest/gtest.h>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using SysMode = LumaraSystemPanel::Mode;
using StorageMode = LumaraSystemPanel::StoragePanel::Mode;
// The layout checks derive their positions from this width: a block of 463 starts at (951 - 463) /
// 2 = 244. Another size moves the expected pixels and bounds with it.
constexpr int systemWidth = 951, systemHeight = 631;

// Answers a folder question with the folder it holds (empty: a cancel), a
// message later, and counts the questions.
class AnsweringChooser final : public FolderChooser
{
public:
    // Stands in for the folder dialog. As with a real one, the answer comes after the call has
    // returned, so a page that relied on an immediate answer would fail here.
    void chooseFolder(const juce::String& title, const juce::File& start,
                      std::function<void(const juce::File&)> answer) override
    {
        ++questions;
        lastTitle = title;
        lastStart = start;
        // The folder is copied when the question is asked. A test has to set next beforehand;
        // changing it later does not alter an answer that is already on its way.
        juce::MessageManager::callAsync([answer = std::move(answer), folder = next] { answer(folder); });
    }
    void chooseFile(const juce::String&, const juce::File&, const juce::String&,
                    std::function<void(const juce::File&)> answer) override
    {
        // File questions are answered with no file, as if cancelled, and are not counted.
        juce::MessageManager::callAsync([answer = std::move(answer)] { answer({}); });
    }

    juce::File next;
    int questions = 0;
    juce::String lastTitle;
    juce::File lastStart;
};

// Puts the system page in a real window on top of any console rig, so the same helpers serve the
// plain fake console and the one with sshd. Names from the rig need this-> or a using line,
// because the base depends on the template parameter.
template <typename Rig>
class SystemPageOn : public Rig, protected network_page_test::PageWindow
{
protected:
    SystemPageOn() : PageWindow(0xFF000000, systemWidth, systemHeight) {}

    void SetUp() override
    {
        Rig::SetUp();
        if (this->HasFatalFailure())
            return;
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        // The chooser is global, so it is replaced before the page exists and taken back in
        // TearDown; a test that skipped this would leave a dangling pointer for the next one.
        setFolderChooser(&chooser);
        page = std::make_unique<LumaraSystemPanel>(*this->session, this->target, licences);
        page->setBounds(host.getLocalBounds());
        host.addAndMakeVisible(*page);
    }
    void TearDown() override
    {
        // Questions still open are cancelled while the page is alive, and the pump lets their
        // answers be delivered now. Otherwise they could arrive after the page and the chooser are
        // gone.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpFor(50);
        // The page holds references to the session, the target and licences, so it has to go
        // before the rig's own TearDown.
        page.reset();
        setFolderChooser(nullptr);
        // The code source is global too. Clearing it keeps the reset button's "no code" state true
        // at the start of whichever test runs next.
        LumaraOscRemoteControl::SetFactoryResetCodeSource({});
        // JUCE requires a look-and-feel to be unset before it is destroyed, and look and host are
        // both still in use at this point.
        host.setLookAndFeel(nullptr);
        Rig::TearDown();
    }

    void show(SysMode m)
    {
        // The mode is set first, so that the page comes up with the wanted section and does not
        // bind another one for a moment.
        page->mode.set(m);
        page->active.set(true);
    }
    // Works out the component's centre in the window's coordinates and clicks there, so a button
    // that is covered or out of place does not get the click.
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    juce::Component* modal()
    {
        // Alerts open and close through messages; without a short pump the answer would describe
        // the state before the last click.
        pumpFor(20);
        return juce::Component::getCurrentlyModalComponent();
    }
    // Answers the topmost alert with the key, through its window.
    void answer(int keyCode)
    {
        auto* alert = modal();
        ASSERT_NE(alert, nullptr);
        // The key goes in through the native window, which may not exist yet when the alert has
        // just become modal.
        ASSERT_TRUE(pumpUntil([&] { return alert->getPeer() != nullptr; }, testing_support::boundedWaitMs(5000)));
        juce::Component::SafePointer<juce::Component> open(alert);
        alert->getPeer()->handleKeyPress(juce::KeyPress(keyCode));
        // The safe pointer turns null once the alert is deleted. Waiting for that means its
        // callback has had its turn before the test looks at what was sent.
        ASSERT_TRUE(pumpUntil([&] { return open == nullptr; }, testing_support::boundedWaitMs(5000)));
    }
    using Rig::decoded;
    sim::SteppingClock& steps() { return this->clock; }

    AnsweringChooser chooser;
    // Declared before page and so destroyed after it, as the page was given a reference to it.
    Property_Base<unsigned char> licences { 0 };
    std::unique_ptr<LumaraSystemPanel> page;
};

class SystemPage : public SystemPageOn<lumara_ui_test::LumaraConsoleRig>
{
};

const int escape = juce::KeyPress::escapeKey, enter = juce::KeyPress::returnKey;

// --- the page -------------------------------------------------------------------

TEST_F(SystemPage, OnlyTheChosenSectionIsOnAndHiddenItHoldsNoConnection)
{
    bind();
    auto& info = model();
    // One slot a section adds to the members it shows.
    const auto slots = [&] {
        // The order is the one used throughout this test: date and time, storage, Bluetooth,
        // information. Each entry is a signal that the section in question connects to while it is
        // on.
        return std::vector<std::size_t> { info.deviceSettings.time24H.changed.slot_count(),
                                          info.disks[0].present.changed.slot_count(),
                                          info.bluetooth.btText1.changed.slot_count(),
                                          info.logs.state.changed.slot_count() };
    };
    // The model may have listeners of its own on these signals, so the test compares with this
    // starting point and not with zero.
    const auto unbound = slots();
    // Gives the expected counts with one section bound; -1 means none, and the starting counts
    // come back unchanged.
    const auto with = [&](int section) {
        auto v = unbound;
        if (section >= 0)
            ++v[size_t(section)];
        return v;
    };
    const auto sectionsOn = [&] {
        return std::vector<bool> { page->getTimeAndDatePanel().active.get(), page->getStoragePanel().active.get(),
                                   page->getBluetoothPanel().active.get(), page->getInfoPanel().active.get() };
    };
    const auto sectionsShown = [&] {
        return std::vector<bool> { page->getTimeAndDatePanel().isVisible(), page->getStoragePanel().isVisible(),
                                   page->getBluetoothPanel().isVisible(), page->getInfoPanel().isVisible() };
    };
    page->active.set(true);
    EXPECT_EQ(sectionsOn(), (std::vector<bool> { true, false, false, false })) << "first shown: date and time";
    EXPECT_EQ(sectionsShown(), sectionsOn());
    EXPECT_EQ(slots(), with(0));
    const struct
    {
        // Modes 3, 0 and 99 belong to none of the four sections and must switch all of them off.
        // The last mode is set twice to show that choosing the same section again does not connect
        // it a second time.
        int mode, section;
    } cases[] = { { 2, 1 }, { 4, 2 }, { 5, 3 }, { 3, -1 }, { 0, -1 }, { 99, -1 }, { 1, 0 }, { 1, 0 } };
    for (const auto& c : cases)
    {
        page->mode.set(SysMode(c.mode));
        std::vector<bool> expected(4, false);
        if (c.section >= 0)
            expected[size_t(c.section)] = true;
        EXPECT_EQ(sectionsOn(), expected) << "mode " << c.mode;
        EXPECT_EQ(sectionsShown(), expected) << "mode " << c.mode;
        // Exact counts catch both faults at once: a section left connected after the switch, and
        // one connected twice.
        EXPECT_EQ(slots(), with(c.section)) << "mode " << c.mode;
    }
    page->mode.set(SysMode::Storage);
    page->active.set(false);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(sectionsOn(), std::vector<bool>(4, false));
    EXPECT_EQ(slots(), unbound) << "every section let go";
    EXPECT_EQ(page->mode.get(), SysMode::Storage) << "kept for the next showing";
    // Chosen while hidden: switched at once.
    page->mode.set(SysMode::Info);
    // The section is already on although the page itself is still hidden, so showing the page
    // afterwards must not bind it again.
    EXPECT_TRUE(page->getInfoPanel().active.get());
    EXPECT_EQ(slots(), with(3));
    page->active.set(true);
    EXPECT_EQ(sectionsOn(), (std::vector<bool> { false, false, false, true }));
}

// --- storage --------------------------------------------------------------------

class StorageSection : public SystemPage
{
protected:
    LumaraSystemPanel::StoragePanel& storage() { return page->getStoragePanel(); }
    // The console's report of one storage, settled.
    void report(const char* kind, const char* total, const char* used)
    {
        // "USB" goes to the second disk and any other kind, such as "EMMC" or "uSD", to the first.
        auto& disk = model().disks[juce::String(kind) == "USB" ? 1 : 0];
        // A name of its own tells when this report is in.
        const std::string name = "Media " + std::to_string(++reports);
        // Sizes may repeat from one report to the next, so they cannot tell whether the new one
        // has arrived. The running number in the name can.
        ASSERT_TRUE(tell({ "/diskStatus/1/disk", { std::string(kind), name, std::string(total), std::string(used) } },
                         [&] { return disk.name.get() == juce::String(name); }));
        // Presence takes effect only after the settling time, so the page is up to date when this
        // helper returns.
        steps().advance(LumaraSystemPanel::StoragePanel::settleMs);
    }

    int reports = 0;
};

TEST_F(StorageSection, TheModelGivesTheMediaCaptionEraseWidthAndEject)
{
    const struct
    {
        int model;
        const char* caption;
        bool eject;
        int eraseWidth;
    } cases[] = { { 0, "SD Card", true, 230 },
                  { 1, "Internal Storage", false, 463 },
                  { 2, "Internal Storage", false, 463 } };
    for (const auto& c : cases)
    {
        // The model is set before bind(), so the page meets it when the console is bound.
        record->lumaraModel.set(LumaraBoardConfig::Model(c.model));
        bind();
        show(SysMode::Storage);
        report("EMMC", "31914983424", "3435973837");
        EXPECT_EQ(storage().getMediaSelector().getButtonText(), c.caption) << c.model;
        EXPECT_EQ(storage().mode.get(), StorageMode::Media);
        // 3435973837 / 2^30 is 3.2 and 31914983424 / 2^30 is 29.72, so the units are powers of
        // 1024 shown with one decimal.
        EXPECT_EQ(storage().getUsageLabel().getText(), "3.2 GB of 29.7 GB used");
        EXPECT_EQ(storage().getEjectButton().isVisible(), c.eject) << c.model;
        const int x0 = (systemWidth - 463) / 2;
        // With an eject button the two share the width: 230, a gap of 4 and 229 make the same 463
        // that the erase button has when it stands alone.
        EXPECT_EQ(storage().getEraseButton().getBounds(), juce::Rectangle<int>(x0, 298, c.eraseWidth, 47)) << c.model;
        if (c.eject)
        {
            EXPECT_EQ(storage().getEjectButton().getBounds(), juce::Rectangle<int>(x0 + 234, 298, 229, 47));
        }
        page->active.set(false);
        // Lets go of the console before the next row changes its model, so that each row starts
        // from an unbound page.
        target.set({});
    }
}

TEST_F(StorageSection, PresenceSettlesBeforeTheSelectionFollowsItsTable)
{
    bind();
    show(SysMode::Storage);
    EXPECT_EQ(storage().mode.get(), StorageMode::None);
    auto& media = model().disks[0];
    auto& usb = model().disks[1];
    // Flapping: nothing until 250 ms after the last change.
    media.present.set(true);
    steps().advance(200);
    media.present.set(false);
    steps().advance(200);
    media.present.set(true);
    // Each change restarts the wait. By now 649 ms have passed since the first one but only 249
    // since the last, so the page must still say that there is no storage.
    steps().advance(249);
    EXPECT_EQ(storage().getMediaSelector().getButtonText(), "No Media Storage");
    EXPECT_EQ(storage().mode.get(), StorageMode::None);
    steps().advance(1);
    EXPECT_EQ(storage().getMediaSelector().getButtonText(), "SD Card");
    EXPECT_EQ(storage().mode.get(), StorageMode::Media);
    const struct
    {
        // The rule behind the table: a selection stays while its storage is present, else it moves
        // to the other storage, and to None when neither is there. From None it goes to whichever
        // has appeared.
        StorageMode from;
        bool media, usb;
        StorageMode to;
    } cases[] = {
        { StorageMode::Media, true, true, StorageMode::Media },  { StorageMode::Media, false, true, StorageMode::Usb },
        { StorageMode::Usb, true, true, StorageMode::Usb },      { StorageMode::Usb, true, false, StorageMode::Media },
        { StorageMode::Media, false, false, StorageMode::None }, { StorageMode::None, false, true, StorageMode::Usb },
        { StorageMode::Usb, false, false, StorageMode::None },   { StorageMode::None, true, false, StorageMode::Media },
    };
    for (const auto& c : cases)
    {
        // The starting mode is set directly, then the presences. Every row differs from the row
        // before in at least one presence, so there is a change to settle; a new row should keep
        // to that.
        storage().mode.set(c.from);
        media.present.set(c.media);
        usb.present.set(c.usb);
        steps().advance(250);
        const auto label = ::testing::Message() << int(c.from) << " media " << c.media << " usb " << c.usb;
        EXPECT_EQ(storage().mode.get(), c.to) << label;
        EXPECT_EQ(storage().getMediaSelector().isEnabled(), c.media) << label;
        EXPECT_EQ(storage().getUsbSelector().isEnabled(), c.usb) << label;
        EXPECT_EQ(storage().getUsbSelector().getButtonText(), c.usb ? "USB Storage" : "No USB Storage") << label;
        EXPECT_EQ(storage().getMediaSelector().getToggleState(), c.to == StorageMode::Media) << label;
        EXPECT_EQ(storage().getUsbSelector().getToggleState(), c.to == StorageMode::Usb) << label;
        EXPECT_EQ(storage().getEraseButton().isVisible(), c.to != StorageMode::None) << label;
    }
    // A click on a selector chooses.
    media.present.set(true);
    usb.present.set(true);
    steps().advance(250);
    // With both storages present the choice is the user's: the click moves the selection at once,
    // with no settling time.
    click(storage().getUsbSelector());
    EXPECT_EQ(storage().mode.get(), StorageMode::Usb);
    EXPECT_TRUE(storage().getEjectButton().isVisible());
}

TEST_F(StorageSection, UsageBarTakesItsColourAndLengthAndBadSizesStayInside)
{
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    bind();
    show(SysMode::Storage);
    auto& media = model().disks[0];
    media.present.set(true);
    steps().advance(250);
    // The card is 569 wide and starts at 191; the track begins 53 further in, at 244, and 53 + 463
    // + 53 fill the card again.
    const int trackX = (systemWidth - 569) / 2 + 53, trackY = 195 + 75;
    const struct
    {
        // The colour changes at 0.9 itself: 900 of 1000 is red, 899 is still blue. More used than
        // there is counts as full, and a total of 0 gives a fraction of 0 where a division would
        // fail.
        std::uint64_t used, total;
        float fraction;
        juce::uint32 colour;
        const char* text;
        const char* shot;
    } cases[] = {
        { 900, 1000, 0.9f, 0xffff0055, "900 bytes of 1000 bytes used", "storage-90.png" },
        { 899, 1000, 0.899f, 0xff308fff, "899 bytes of 1000 bytes used", nullptr },
        { 1000, 1000, 1.0f, 0xffff0055, "1000 bytes of 1000 bytes used", "storage-full.png" },
        { 3000, 1000, 1.0f, 0xffff0055, "2 KB of 1000 bytes used", nullptr },
        { 5, 0, 0.0f, 0, "5 bytes of 0 bytes used", nullptr },
    };
    for (const auto& c : cases)
    {
        media.size1.set(c.total);
        media.size2.set(c.used);
        EXPECT_FLOAT_EQ(storage().getUsedFraction(), c.fraction) << c.text;
        EXPECT_EQ(storage().getUsageLabel().getText(), c.text);
        // The bar is judged from the window's real pixels, so the picture is taken only after the
        // new sizes have been painted.
        const auto shot = grabWhenPainted();
        if (c.shot != nullptr)
            window_testing::keepShot(shot, c.shot);
        // For 900 of 1000 this is 463 * 0.9 = 416.7, cut to 416: the bar's last pixels are probed
        // 4 before it and the empty track 4 after it.
        const int end = int(463 * c.fraction);
        if (c.colour != 0)
        {
            EXPECT_EQ(probe(shot, *page, trackX + 5, trackY + 5), c.colour) << c.text;
            EXPECT_EQ(probe(shot, *page, trackX + end - 4, trackY + 5), c.colour) << c.text;
        }
        // Near the end of the track, 4 pixels further would already lie outside its 463, so a full
        // bar has no empty part to probe.
        if (end < 460)
        {
            EXPECT_EQ(probe(shot, *page, trackX + end + 4, trackY + 5), 0xffd9d9d9u) << c.text;
        }
        // 470 is 7 pixels beyond the track's end. With 3000 of 1000 a bar that was not limited
        // would reach far over this point.
        EXPECT_EQ(probe(shot, *page, trackX + 470, trackY + 5), 0xff2a2a2au) << "nothing past the track; " << c.text;
        EXPECT_EQ(probe(shot, *page, (systemWidth - 569) / 2 + 1, 250), 0xff414141u) << "the card's border";
    }
    // The console's garbled texts: "abc" reads 0, "-1" wraps to the largest count.
    const struct
    {
        // The largest 64-bit count is just under 2^64, and 2^64 / 2^40 is 16777216, hence the TB
        // figure. One row has it as the total and one as the used size, so the fraction is tried
        // from both sides.
        const char *total, *used, *text;
    } bad[] = { { "-1", "abc", "0 bytes of 16777216.0 TB used" }, { "abc", "-1", "16777216.0 TB of 0 bytes used" } };
    for (const auto& b : bad)
    {
        report("EMMC", b.total, b.used);
        EXPECT_EQ(storage().getUsageLabel().getText(), b.text);
        EXPECT_GE(storage().getUsedFraction(), 0.0f);
        EXPECT_LE(storage().getUsedFraction(), 1.0f);
    }
    // An erase: the console clears its disks and reports the card again,
    // emptied, sooner than the presence settles; the page shows the new usage.
    report("uSD", "1000", "900");
    ASSERT_EQ(storage().getUsageLabel().getText(), "900 bytes of 1000 bytes used");
    // The clock is not moved between this and the next report, so the absence never settles. The
    // selection therefore stays on Media, and only the figures change.
    ASSERT_TRUE(tell({ "/diskStatus/clear", {} }, [&] { return !media.present.get(); }));
    report("uSD", "1000", "64");
    EXPECT_EQ(storage().mode.get(), StorageMode::Media);
    EXPECT_EQ(storage().getUsageLabel().getText(), "64 bytes of 1000 bytes used");
    media.present.set(false);
    steps().advance(250);
    EXPECT_FALSE(storage().getUsageLabel().isVisible());
    EXPECT_FALSE(storage().getEraseButton().isVisible());
    const auto shot = grabWhenPainted();
    window_testing::keepShot(shot, "storage-none.png");
    // Where exactly the letters fall depends on the font's rendering, so the brightest pixel of
    // the area is compared with the text's colour. For greys, the largest packed value is also the
    // brightest.
    juce::uint32 brightest = 0;
    for (int x = 380; x < 570; ++x)
        for (int y = 280; y < 300; ++y)
            brightest = std::max(brightest, probe(shot, *page, x, y));
    EXPECT_EQ(brightest, 0xffababab) << "No storage detected.";
}

TEST_F(StorageSection, EraseAndEjectAskThenSendTheirStoragesRequestOnce)
{
    bind();
    show(SysMode::Storage);
    report("EMMC", "1000", "10");
    report("USB", "1000", "10");
    const struct
    {
        StorageMode storage;
        bool erase;
        int key;
        const char* question;
        const char* address;
    } cases[] = {
        { StorageMode::Media, true, enter, "Are you sure you want to continue? This will delete all stored media.",
          "/device/eraseMedia" },
        { StorageMode::Usb, true, enter, "Are you sure you want to continue? This will delete all stored recordings.",
          "/device/eraseRecordings" },
        { StorageMode::Media, false, enter, "Are you sure you want to continue?", "/device/ejectMedia" },
        { StorageMode::Usb, false, enter, "Are you sure you want to continue?", "/device/ejectRecordings" },
        { StorageMode::Media, true, escape, "Are you sure you want to continue? This will delete all stored media.",
          nullptr },
        { StorageMode::Usb, false, escape, "Are you sure you want to continue?", nullptr },
    };
    // Every address is looked at in every row, so a request sent for the wrong storage is found as
    // well as one that is missing.
    const char* addresses[] = { "/device/eraseMedia", "/device/eraseRecordings", "/device/ejectMedia",
                                "/device/ejectRecordings" };
    for (const auto& c : cases)
    {
        storage().mode.set(c.storage);
        pumpFor(50);
        // Clears what earlier rows and the mode change have sent; the counts below are for this
        // one click.
        osc.clearLog();
        click(c.erase ? static_cast<juce::Component&>(storage().getEraseButton()) : storage().getEjectButton());
        EXPECT_EQ(storage().getQuestion(), c.question);
        // modal() pumps first, so the question is on screen by the time the picture is taken.
        if (c.erase && c.storage == StorageMode::Media)
            window_testing::keepShot(drawing::snapshot(*modal()), "storage-erase-question.png");
        answer(c.key);
        // One message to the row's own address and none to the others. Rows answered with Escape
        // have a null address, so all four lists must be empty.
        for (const char* a : addresses)
            EXPECT_EQ(decoded(a).size(), c.address != nullptr && std::string(a) == c.address ? 1u : 0u)
                << c.question << " " << a;
    }
}

TEST_F(StorageSection, RecordingClosesOnlyThisPagesQuestionAndLocksTheButtons)
{
    bind();
    show(SysMode::Storage);
    report("EMMC", "1000", "10");
    click(storage().getEraseButton());
    ASSERT_TRUE(storage().getQuestion().isNotEmpty());
    // Another page's question, opened meanwhile.
    // Shared: the window outlives the test and answers as the fixture ends.
    const auto otherAnswered = std::make_shared<bool>(false);
    // Opened on top of the page's own question, so a page that simply closed whatever is modal
    // would close this window instead.
    juce::AlertWindow::showAsync(juce::MessageBoxOptions().withMessage("Another page").withButton("OK"),
                                 [otherAnswered](int) { *otherAnswered = true; });
    // Becomes null if the window is deleted, which makes the later checks meaningful and keeps
    // them from touching a dead pointer.
    juce::Component::SafePointer<juce::Component> other(modal());
    ASSERT_NE(other, nullptr);
    osc.clearLog();
    ASSERT_TRUE(tell({ "/show/record", { std::int32_t(1) } }, [&] { return model().record.get(); }));
    EXPECT_TRUE(storage().getQuestion().isEmpty()) << "its own question closed";
    // Closing runs through messages, so a wrongly closed window would vanish only now.
    pumpFor(100);
    EXPECT_NE(other, nullptr) << "the other page's stays";
    EXPECT_TRUE(other != nullptr && other->isCurrentlyModal(false));
    EXPECT_FALSE(*otherAnswered);
    // Being closed by the recording counts as a No: the question must not send the erase it was
    // asking about.
    EXPECT_TRUE(decoded("/device/eraseMedia").empty());
    EXPECT_FALSE(storage().getEraseButton().isEnabled());
    EXPECT_FALSE(storage().getEjectButton().isEnabled());
    EXPECT_NEAR(storage().getEjectButton().getAlpha(), 0.5f, 0.01f);
    model().record.set(false);
    model().live.set(true);
    // Being live locks the buttons just as recording does, and each on its own is enough: record
    // was cleared before this. They open again only when both are off.
    EXPECT_FALSE(storage().getEraseButton().isEnabled());
    model().live.set(false);
    EXPECT_TRUE(storage().getEraseButton().isEnabled());
    EXPECT_NEAR(storage().getEjectButton().getAlpha(), 1.0f, 0.01f);
}

// --- date and time ----------------------------------------------------------------

class DateAndTime : public SystemPage
{
protected:
    LumaraSystemPanel::TimeAndDatePanel& time() { return page->getTimeAndDatePanel(); }
};

TEST_F(DateAndTime, AsksTheConsolesClockEverySecondOnlyWhileShown)
{
    bind();
    // The pump gives the messages real time to arrive but does not move the manual clock, so
    // counting causes no further request.
    const auto asked = [&] {
        pumpFor(100);
        return sent("/device/timeGet").size();
    };
    EXPECT_EQ(asked(), 0u);
    show(SysMode::DateTime);
    EXPECT_EQ(asked(), 1u) << "at once";
    steps().advance(999);
    EXPECT_EQ(asked(), 1u);
    steps().advance(1);
    EXPECT_EQ(asked(), 2u);
    steps().advance(3000);
    // One request at once, one after the first second and three in the next 3000 ms make 5, so no
    // second is left out when the clock jumps.
    EXPECT_EQ(asked(), 5u);
    page->mode.set(SysMode::Storage);
    steps().advance(3000);
    EXPECT_EQ(asked(), 5u) << "another section: none";
    page->mode.set(SysMode::DateTime);
    page->active.set(false);
    steps().advance(3000);
    // The sixth comes from switching back to this section, which asks at once; the 3 seconds after
    // hiding the page add nothing.
    EXPECT_EQ(asked(), 6u) << "hidden: none";
}

TEST_F(DateAndTime, ClockTextFollowsTheConsoleIn12And24Hours)
{
    bind();
    show(SysMode::DateTime);
    auto& settings = model().deviceSettings;
    const struct
    {
        // juce::Time counts months from 0, so 11 is December. Midnight is 12 in the 12-hour text
        // and a plain 0 in the 24-hour one, without a leading zero.
        juce::Time time;
        bool use24;
        const char* text;
    } cases[] = {
        { juce::Time(2026, 11, 20, 0, 7), false, "20 Dec 2026\n12:07 AM" },
        { juce::Time(2026, 11, 20, 0, 7), true, "20 Dec 2026\n0:07" },
        { juce::Time(2026, 11, 20, 21, 5), false, "20 Dec 2026\n9:05 PM" },
        { juce::Time(2026, 11, 20, 21, 5), true, "20 Dec 2026\n21:05" },
        { juce::Time(1970, 0, 1, 0, 0), true, "1 Jan 1970\n0:00" },
        { juce::Time(2100, 11, 31, 23, 59), false, "31 Dec 2100\n11:59 PM" },
    };
    for (const auto& c : cases)
    {
        settings.time24H.set(c.use24);
        settings.timeDateTime.set(c.time);
        EXPECT_EQ(time().getTimeText(), c.text);
        EXPECT_EQ(time().get24HToggle().getToggleState(), c.use24);
    }
    const auto shot = grabWhenPainted();
    window_testing::keepShot(shot, "date-and-time.png");
    // The switch writes the console's inverse, whatever it shows.
    for (bool now : { false, true })
    {
        settings.time24H.set(now);
        // Puts the switch out of step with the console without telling anybody. The click must
        // then write the opposite of the console's value: with the console at false and the switch
        // already on, a click that followed the switch would write false again.
        time().get24HToggle().setToggleState(!now, juce::dontSendNotification);
        click(time().get24HToggle());
        EXPECT_EQ(settings.time24H.get(), !now);
        EXPECT_EQ(time().get24HToggle().getToggleState(), !now);
    }
    EXPECT_EQ(time().get24HToggle().getBounds(), juce::Rectangle<int>(21 + systemWidth - 42 - 86, 128, 46, 26));
    EXPECT_EQ(time().getZoneList().getBounds(), juce::Rectangle<int>(21 + (systemWidth - 42 - 522) / 2, 330, 522, 49));
}

TEST_F(DateAndTime, ZoneListShowsTheConsolesIndexAndAChoiceSendsIt)
{
    bind();
    show(SysMode::DateTime);
    auto& list = time().getZoneList();
    ASSERT_EQ(list.getNumItems(), 137);
    EXPECT_EQ(list.getItemText(0), "(UTC-12:00) International Date Line West");
    // Item ids are the index plus 1, because a JUCE combo box uses id 0 for "nothing selected".
    EXPECT_EQ(list.getItemId(136), 137);
    const struct
    {
        // Indexes just outside the 137 entries, -1 and 137, select nothing, and the valid ends 0
        // and 136 give ids 1 and 137.
        int index, selectedId;
    } cases[] = { { 5, 6 }, { -1, 0 }, { 137, 0 }, { 0, 1 }, { 136, 137 } };
    for (const auto& c : cases)
    {
        model().deviceSettings.time_zone.set(c.index);
        EXPECT_EQ(list.getSelectedId(), c.selectedId) << c.index;
    }
    pumpFor(100);
    // Forgets whatever the loop above has caused to be sent, so that the list below holds only the
    // user's choice.
    osc.clearLog();
    // Id 46 is index 45, and the index is what goes into the model and out to the console.
    list.setSelectedId(46, juce::sendNotificationSync);
    EXPECT_EQ(model().deviceSettings.time_zone.get(), 45);
    EXPECT_EQ(decoded("/device/time_zone"), (std::vector<std::string> { "/device/time_zone ,i 45" }));
}

TEST_F(DateAndTime, AutoDetectTakesTheComputersZoneAndClock)
{
    bind();
    show(SysMode::DateTime);
    // timegm reads the fields as UTC whatever TZ says, so the rows' moments do not shift when the
    // zone is changed. Months count from 0 here too.
    const auto utc = [](int year, int month, int day, int hour) {
        std::tm t {};
        t.tm_year = year - 1900;
        t.tm_mon = month;
        t.tm_mday = day;
        t.tm_hour = hour;
        return std::int64_t(::timegm(&t)) * 1000;
    };
    const struct
    {
        // The message carries day, month from 0, year, hour, minute and second in local time: noon
        // UTC in July is 14:00 in Berlin, noon in January 8:30 in St John's. POSIX texts reverse
        // the sign, so XYZ-13:15 is ahead of UTC, and 13:00 becomes 2:15 on the 16th.
        const char* tz;
        std::int64_t wallMs;
        int index;        // -1: none, the console's kept
        const char* sent; // the clock as sent, when checked
    } cases[] = {
        { "Europe/Berlin", utc(2026, 6, 15, 12), 48, "/device/timeDateTime ,iiiiii 15 6 2026 14 0 0" },
        { "Europe/London", utc(2026, 6, 15, 12), 45, nullptr },
        { "America/St_Johns", utc(2026, 0, 15, 12), 31, "/device/timeDateTime ,iiiiii 15 0 2026 8 30 0" },
        { "Asia/Kathmandu", utc(2026, 6, 15, 12), 91, nullptr },
        { "Pacific/Kiritimati", utc(2026, 6, 15, 12), 136, nullptr },
        { "Australia/Lord_Howe", utc(2026, 0, 15, 12), 121, nullptr },
        { "Europe/Dublin", utc(2026, 0, 15, 12), 45, nullptr },
        // No names to go by: the offsets alone. Half an hour's saving, and
        // Dublin's negative winter saving.
        { "LHST-10:30LHDT-11,M10.1.0,M4.1.0", utc(2026, 0, 15, 12), 121, nullptr },
        { "IST-1GMT0,M10.5.0,M3.5.0/1", utc(2026, 0, 15, 12), 45, nullptr },
        { "UTC", utc(2026, 0, 15, 12), 45, nullptr },
        { "XYZ-13:15", utc(2026, 0, 15, 13), -1, "/device/timeDateTime ,iiiiii 16 0 2026 2 15 0" },
    };
    for (const auto& c : cases)
    {
        // The variable is restored at the end of each round, but the C library takes up a change
        // only at tzset(); hence a call in each round and one more after the loop.
        testing_support::ScopedEnv tz("TZ", c.tz);
        ::tzset();
        // No row expects 7, so an index that was not written can be told from one that was; for
        // the row without a match it has to stay.
        model().deviceSettings.time_zone.set(7);
        steps().manualClock().setWallMs(c.wallMs);
        pumpFor(100);
        osc.clearLog();
        click(time().getAutoDetectButton());
        EXPECT_EQ(model().deviceSettings.time_zone.get(), c.index < 0 ? 7 : c.index) << c.tz;
        // The model keeps the moment itself, which is the same in every zone; only the fields sent
        // to the console are local time.
        EXPECT_EQ(model().deviceSettings.timeDateTime.get().toMilliseconds(), c.wallMs) << c.tz;
        if (c.sent != nullptr)
        {
            EXPECT_EQ(decoded("/device/timeDateTime"), (std::vector<std::string> { c.sent })) << c.tz;
        }
    }
    ::tzset();
}

// --- information, reset, logs ---------------------------------------------------------

class InfoSection : public SystemPage
{
protected:
    LumaraSystemPanel::InfoPanel& info() { return page->getInfoPanel(); }
};

TEST_F(InfoSection, ShowsSerialAndVersionsAsPlainLinesAndRequestsLicences)
{
    record->serialNumber = "LMR-A1";
    record->lumaraSoftwareVersion.set("1.4.2");
    bind();
    show(SysMode::Info);
    EXPECT_EQ(info().getSerialValue().getText(), "LMR-A1");
    EXPECT_EQ(info().getFirmwareValue().getText(), "1.4.2");
    EXPECT_EQ(info().getSoftwareValue().getText(), "2.0.105");
    const auto shot = grabWhenPainted();
    window_testing::keepShot(shot, "info.png");
    // Console texts with controls, or far too long: one line, replaced marks.
    page->active.set(false);
    // Hidden while the texts change: the serial number is a plain member that announces nothing,
    // so the page reads it when it is shown again.
    record->serialNumber = "A\nB\x1b" + juce::String::repeatedString("x", 300);
    record->lumaraSoftwareVersion.set(juce::String::repeatedString("9", 300) + "\r");
    page->active.set(true);
    EXPECT_FALSE(info().getSerialValue().getText().containsAnyOf("\n\x1b"));
    // The three bytes are U+FFFD, the replacement mark in place of the line break. The literal is
    // split because B is a hex digit and would otherwise be read as part of the last escape.
    EXPECT_TRUE(info().getSerialValue().getText().startsWith(juce::String::fromUTF8("A\xef\xbf\xbd"
                                                                                    "B")));
    EXPECT_FALSE(info().getFirmwareValue().getText().containsChar('\r'));
    int requests = 0;
    // Both clicks must be announced although the value asked for is 2 each time; a listener told
    // only about differing values would miss the second.
    sigslot::scoped_connection counting = licences.changed.connect([&](unsigned char v) {
        EXPECT_EQ(v, 2);
        ++requests;
    });
    click(info().getLicenceButton());
    click(info().getLicenceButton());
    EXPECT_EQ(requests, 2);
}

TEST_F(InfoSection, ResetNeedsACodeAsksAndSendsItOnce)
{
    bind();
    show(SysMode::Info);
    EXPECT_FALSE(info().getResetButton().isEnabled()) << "no code: nothing would be sent";
    LumaraOscRemoteControl::SetFactoryResetCodeSource([] { return juce::String("4711"); });
    // The code source gives no notice of a change, so the section is hidden and shown again to
    // have it ask anew.
    page->active.set(false);
    page->active.set(true);
    ASSERT_TRUE(info().getResetButton().isEnabled());
    for (int key : { escape, enter })
    {
        osc.clearLog();
        click(info().getResetButton());
        EXPECT_EQ(info().getQuestion(), "Are you sure you want to continue? This will revert all settings to default.");
        if (key == enter)
            window_testing::keepShot(drawing::snapshot(*modal()), "reset-question.png");
        answer(key);
        // The source gives the code as text and the message carries it as an integer. Escape must
        // leave the log empty, and Enter must send it exactly once.
        EXPECT_EQ(decoded("/factoryReset"),
                  key == enter ? std::vector<std::string> { "/factoryReset ,i 4711" } : std::vector<std::string> {})
            << key;
    }
}

TEST_F(InfoSection, PreparationElsewhereOrDoneBeforeBindingOffersNothing)
{
    bind();
    show(SysMode::Info);
    // The console reports a preparation that this page did not ask for. It shows the spinner and
    // locks the button, but its completion must not open the offer to download.
    ASSERT_TRUE(tell({ "/logs/state", { std::int32_t(1) } },
                     [&] { return model().logs.state.get() == LumaraEnums::LogsStateType::preparing; }));
    EXPECT_TRUE(info().getSpinner().spinning.get());
    EXPECT_FALSE(info().getLogsButton().isEnabled());
    // Hidden, the spinner's timer stops; shown again, it turns again.
    page->active.set(false);
    EXPECT_FALSE(info().getSpinner().isTicking());
    page->active.set(true);
    EXPECT_TRUE(info().getSpinner().isTicking());
    ASSERT_TRUE(tell({ "/logs/state", { std::int32_t(2) } },
                     [&] { return model().logs.state.get() == LumaraEnums::LogsStateType::complete; }));
    EXPECT_FALSE(info().getSpinner().spinning.get());
    EXPECT_TRUE(info().getLogsButton().isEnabled());
    EXPECT_EQ(modal(), nullptr) << "not asked for here";
    // Asked, then the section rebinds before the console is done.
    model().logs.state.set(LumaraEnums::LogsStateType::idle);
    click(info().getLogsButton());
    answer(enter);
    // Hiding the section drops the request made just before. When the console is done, the new
    // binding knows nothing of it and offers nothing.
    page->active.set(false);
    page->active.set(true);
    model().logs.state.set(LumaraEnums::LogsStateType::complete);
    EXPECT_EQ(modal(), nullptr);
    // Bound to a console whose archives are ready: nothing either.
    page->active.set(false);
    // Completion counts only as a change seen while bound. A state that is already complete at
    // binding leaves the button usable and asks nothing.
    page->active.set(true);
    EXPECT_EQ(modal(), nullptr);
    EXPECT_TRUE(info().getLogsButton().isEnabled());
    EXPECT_EQ(chooser.questions, 0);
}

class LogDownload : public SystemPageOn<lumara_ui_test::LumaraFileServiceRig>
{
protected:
    // The console's archives, made by tar in the account's log folder, each
    // holding one file named after it.
    void makeArchives(bool crash)
    {
        const auto folder = juce::File(juce::String(local(server.home() + "/Documents/Kelm/LMR")));
        ASSERT_TRUE(folder.createDirectory());
        for (const auto& [archive, inside] :
             { std::pair { "normal_logs.tar.gz", "console.log" }, std::pair { "logs.tar.gz", "crash.log" } })
        {
            // Without crash logs only the normal archive is made, as on a console that has none to
            // offer.
            if (!crash && std::string(archive) == "logs.tar.gz")
                continue;
            folder.getChildFile(inside).replaceWithText(juce::String("log of ") + inside);
            testing_support::SpawnedTool tar;
            // -C makes tar store the bare file name, so that listing the archive later gives
            // exactly "console.log" or "crash.log" and no path.
            ASSERT_TRUE(tar.start(juce::StringArray { "tar", "-czf", folder.getChildFile(archive).getFullPathName(),
                                                      "-C", folder.getFullPathName(), inside }));
            ASSERT_EQ(tar.getExitCode(), 0u);
        }
    }
    // Lists what is inside an archive, which proves that the download is whole and readable and
    // not only that a file of that name exists. An empty text means that tar did not start.
    juce::String listed(const juce::File& archive)
    {
        testing_support::SpawnedTool tar;
        if (!tar.start(juce::StringArray { "tar", "-tzf", archive.getFullPathName() }))
            return {};
        return tar.readAllProcessOutput().trim();
    }
    LumaraSystemPanel::InfoPanel& info() { return page->getInfoPanel(); }
    // Confirms the preparation and has the console report it done.
    void prepare()
    {
        // Takes the page from the button to the finished preparation and leaves the offer open:
        // the caller has to answer it. The button must be enabled when it is called.
        osc.clearLog();
        click(info().getLogsButton());
        EXPECT_EQ(info().getQuestion(), "Logs preparation is a long operation and can affect performance.");
        window_testing::keepShot(drawing::snapshot(*modal()), "logs-question.png");
        answer(enter);
        EXPECT_EQ(decoded("/logs/prepare").size(), 1u);
        ASSERT_TRUE(tell({ "/logs/state", { std::int32_t(1) } },
                         [&] { return model().logs.state.get() == LumaraEnums::LogsStateType::preparing; }));
        EXPECT_TRUE(info().getSpinner().spinning.get());
        EXPECT_FALSE(info().getLogsButton().isEnabled());
        ASSERT_TRUE(tell({ "/logs/state", { std::int32_t(2) } },
                         [&] { return model().logs.state.get() == LumaraEnums::LogsStateType::complete; }));
        // Here the completion does open the question, as it follows a request confirmed on this
        // page in the same binding.
        EXPECT_EQ(info().getQuestion(), "Logs preparation complete.");
    }

    testing_support::TempFolder chosen;
};

TEST_F(LogDownload, BothArchivesArriveInTheChosenFolderWithOneNotice)
{
    makeArchives(true);
    bind();
    ASSERT_TRUE(
        tell({ "/logs/crashlogs_present", { std::int32_t(1) } }, [&] { return model().logs.crashlogs_present.get(); }));
    show(SysMode::Info);
    std::vector<juce::String> queued;
    sigslot::scoped_connection watching = client().taskStarted.connect(
        [&](const LumaraSFTPClient::Task& t) { queued.push_back(t.remotePath); });
    const juce::File folder(juce::String(chosen.path()));
    // Set before prepare(), as the chooser copies the folder at the moment it is asked.
    chooser.next = folder;
    prepare();
    answer(escape); // Escape on the offer still asks for the folder
    ASSERT_TRUE(pumpUntil([&] { return chooser.questions == 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(chooser.lastTitle, "Please select a directory");
    EXPECT_EQ(chooser.lastStart, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    // Transfers from sshd take real time, so this waits for the closing notice; a notice of
    // failure would not match and ends in the timeout, with its text printed.
    ASSERT_TRUE(pumpUntil([&] { return info().getQuestion().startsWith("The logs were downloaded"); },
                          testing_support::boundedWaitMs(20000)))
        << info().getQuestion();
    EXPECT_EQ(info().getQuestion(), "The logs were downloaded to " + folder.getFullPathName() + ".");
    EXPECT_EQ(listed(folder.getChildFile("logs.tar.gz")), "crash.log");
    EXPECT_EQ(listed(folder.getChildFile("normal_logs.tar.gz")), "console.log");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 2);
    // The order in which the two downloads are queued does not matter here, so both lists are
    // compared sorted.
    std::sort(queued.begin(), queued.end());
    EXPECT_EQ(queued, (std::vector<juce::String> { consoleBaseFolder() + "logs.tar.gz",
                                                   consoleBaseFolder() + "normal_logs.tar.gz" }));
    answer(enter);
    // Two downloads finish but one notice is due. A second one would have been waiting behind the
    // first and be modal now.
    EXPECT_EQ(modal(), nullptr) << "one notice for the job";
}

TEST_F(LogDownload, AFailedDownloadSaysSoOnceAndACancelledChooserQueuesNothing)
{
    bind();
    show(SysMode::Info);
    const juce::File folder(juce::String(chosen.path()));
    // No archives on the console.
    chooser.next = folder;
    // makeArchives() was not called, so the console says its logs are ready while the files are
    // absent, and the download is bound to fail.
    prepare();
    answer(enter);
    ASSERT_TRUE(pumpUntil([&] { return info().getQuestion().startsWith("The logs could not be downloaded"); },
                          testing_support::boundedWaitMs(20000)))
        << info().getQuestion();
    answer(enter);
    EXPECT_EQ(modal(), nullptr) << "one notice for the job";
    // Cancelled: nothing queued.
    int started = 0;
    // Connected only after the failed job, so its downloads are not counted and any start seen
    // from here on belongs to the cancelled one.
    sigslot::scoped_connection counting = client().taskStarted.connect(
        [&](const LumaraSFTPClient::Task&) { ++started; });
    chooser.next = juce::File();
    // The last preparation left the state at complete; back at idle, the second run goes through
    // the same states again.
    model().logs.state.set(LumaraEnums::LogsStateType::idle);
    prepare();
    answer(enter);
    ASSERT_TRUE(pumpUntil([&] { return chooser.questions == 2; }, testing_support::boundedWaitMs(5000)));
    // Nothing is expected, so there is nothing to wait for. Half a second gives a wrongly queued
    // download the time to show itself.
    pumpFor(500);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(modal(), nullptr);
}

} // namespace
