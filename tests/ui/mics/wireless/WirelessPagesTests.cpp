// The Airlet and Minnow pages on the program's session (records made to look
// connected): which controls the unit's kind shows, where the band centres,
// what a click writes to the record and how the display follows the record;
// the help icons through the desktop opener's fake.
#include "tests/session/ProgramSessionFixture.h"

#include "platform/desktop/FakeDocumentOpener.h"
#include "ui/common/DocumentOpening.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/Confirmation.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/WirelessRowLayout.h"
#include "ui/mics/wireless/WirelessStorage.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;
using testing_support::pumpUntil;

// Fixture for the page tests. It holds what the pages are constructed with (the diagnostics
// signal, the reselect and hidden properties) as members, so they outlive a page made inside a
// test body. Records come from unit(), clicks go through click(), and band() and firstX() read
// back what a page laid out.
class WirelessPages : public session_test::ProgramSessionFixture
{
protected:
    void SetUp() override
    {
        ProgramSessionFixture::SetUp();
        // setCurrentMappings takes ownership of the object created here, so nothing in the fixture
        // deletes it. A missing table ends SetUp at the assertion, before the fake opener is
        // installed.
        const juce::File table(testing_support::sourceRoot() + "/resources/Translations.txt");
        ASSERT_TRUE(table.existsAsFile());
        juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(table, false));
        setDocumentOpener(&opener);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The opener is a member of this fixture, so the program-wide
        // pointer to it has to be cleared before the fixture is destroyed; passing nullptr to the
        // mappings frees the table. The base goes last because SetUp ran it first.
        setDocumentOpener(nullptr);
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        ProgramSessionFixture::TearDown();
    }
    // The id matters beyond making the uid unique: a paired transmitter belongs to the receiver
    // with the same id. PairedTx1 with id 50 binds to the MinnowRx with id 50, while one with id
    // 51 is left alone.
    SessionInfo& unit(size_t slot, std::uint32_t kind, int id) { return connect(slot, makeUid(kind, id)); }
    // A click as the button's listener gets it.
    static void click(juce::Button& b)
    {
        // triggerClick only posts a message; the button's handler runs when the queue is pumped.
        // Without the pump the caller would read the record and the caption before the click had
        // any effect. The assertion leaves this helper, not the test that called it.
        b.triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }
    // The controls shown in the band, left to right, by their captions.
    static std::vector<std::string> band(const std::vector<Airlet2SettingsBase::HeaderItem>& items)
    {
        // Sorting pairs compares x first, so the result follows the layout and not the order of
        // the items in the page's list. Hidden controls are dropped, since they may still hold a
        // position from an earlier target.
        std::vector<std::pair<int, std::string>> shown;
        for (const auto& item : items)
            if (item.control->isVisible())
                shown.push_back({ item.control->getX(), item.caption->getText().toStdString() });
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> out;
        for (auto& s : shown)
            out.push_back(s.second);
        return out;
    }
    static int firstX(const std::vector<Airlet2SettingsBase::HeaderItem>& items)
    {
        // Starts far to the right of any layout used here, so a page that shows no control returns
        // 1 << 30 and fails the comparison instead of passing as 0.
        int x = 1 << 30;
        for (const auto& item : items)
            if (item.control->isVisible())
                x = std::min(x, item.control->getX());
        return x;
    }

    sigslot::signal<> diagnostics;
    Property_Base<UID> reselect;
    Property_Base<bool> hidden { false };
    FakeDocumentOpener opener;
};

TEST_F(WirelessPages, TheAirletPageShowsTheKindsControlsCentredAtItsHeight)
{
    // One kind of unit and what the page should look like for it. gainMode is cast to the record's
    // type: 0 is coarse, 1 fine and 2 the camera preset. It has an effect on the expectations of
    // the receiver rows only.
    struct Case
    {
        std::string name;
        std::uint32_t kind;
        int gainMode;
        std::vector<std::string> band;
        int height;
        bool storage, quality;
    };
    // The three receiver rows differ in one caption, "Gain" turning into "Preset" for mode 2.
    // Coarse and fine share the caption "Gain", so which of the two buttons is up is checked
    // separately below.
    const std::vector<Case> cases = {
        { "receiver",
          K::Airlet2Rx,
          0,
          { "Backlight", "Gain Mode", "Gain", "Mode", "Safety Channel", "K Button" },
          276,
          false,
          false },
        { "receiver, fine gain",
          K::Airlet2Rx,
          1,
          { "Backlight", "Gain Mode", "Gain", "Mode", "Safety Channel", "K Button" },
          276,
          false,
          false },
        { "receiver, camera gain",
          K::Airlet2Rx,
          2,
          { "Backlight", "Gain Mode", "Preset", "Mode", "Safety Channel", "K Button" },
          276,
          false,
          false },
        { "transmitter", K::Airlet2Tx, 0, { "Record", "Pad", "K Button", "LEDs" }, 419, true, true },
        { "Sedge", K::Sedge, 0, { "Levelmate", "Record" }, 390, true, false },
    };
    // One page serves all the rows, so each row also checks that the controls, height and storage
    // part of the kind before it were put away.
    Airlet2Settings page(*program, diagnostics, reselect, *formatter, hidden);
    int id = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The slot is reused with a fresh id, which gives the three receiver rows different uids
        // and makes each one a true change of target. The gain mode goes into the record first, so
        // the page finds it there when it is targeted.
        auto& r = unit(0, c.kind, ++id);
        r.outputGainMode.set(WirelessDeviceTypes::OutputGainMode(c.gainMode));
        page.targetDevice.set(r.uid);
        EXPECT_EQ(page.getHeight(), c.height);
        // Targeting a unit sets the page's height but leaves its width at 1; the width is the
        // host's to give. That is why the tests call setSize or setBounds with the page's own
        // height after a change of target.
        EXPECT_EQ(page.getWidth(), 1);
        page.setSize(700, page.getHeight());
        EXPECT_EQ(band(page.getHeaderItems()), c.band);
        // The start depends on how many controls are shown, not on how many exist, so the expected
        // count comes from the row's list.
        EXPECT_EQ(firstX(page.getHeaderItems()), wirelessRowStart(700, int(c.band.size())));
        ASSERT_NE(page.getStorage(), nullptr);
        EXPECT_EQ(page.getStorage()->isVisible(), c.storage);
        EXPECT_EQ(page.getStorage()->showRecordingQuality.get(), c.quality);
        // At most one of these two is visible. In camera mode both are hidden, and so they are for
        // the kinds that are not receivers.
        EXPECT_EQ(page.getFineGainButton().isVisible(), c.kind == K::Airlet2Rx && c.gainMode == 1);
        EXPECT_EQ(page.getGainButton().isVisible(), c.kind == K::Airlet2Rx && c.gainMode == 0);
        if (c.kind == K::Airlet2Rx && c.gainMode == 0)
        {
            // The same start written out as numbers, independent of wirelessRowStart: six controls
            // take 446, which leaves (700 - 446) / 2 = 127 on the left.
            EXPECT_EQ(firstX(page.getHeaderItems()), (700 - 446) / 2);
            window_testing::keepShot(drawing::snapshot(page), "airlet-receiver.png");
        }
        if (c.kind == K::Airlet2Tx)
            window_testing::keepShot(drawing::snapshot(page), "airlet-transmitter.png");
    }
}

TEST_F(WirelessPages, TheAirletReceiverFollowsItsRecordAndWritesIt)
{
    // The page is targeted once and stays on this unit. From here on the display has to follow
    // from changes of the record's properties alone, and a control's click has to come back as a
    // changed property.
    Airlet2Settings page(*program, diagnostics, reselect, *formatter, hidden);
    auto& rx = unit(0, K::Airlet2Rx, 20);
    page.targetDevice.set(rx.uid);
    page.setSize(700, page.getHeight());

    // the unit switches its gain mode: the preset control takes the coarse one's place
    const int before = page.getGainButton().getX();
    // The coarse control's x was read just before this, while it still held the place; afterwards
    // the preset control must stand at that x, so the band does not shift when the unit changes
    // mode.
    rx.outputGainMode.set(WirelessDeviceTypes::gainPreset);
    EXPECT_FALSE(page.getGainButton().isVisible());
    EXPECT_TRUE(page.getPresetGainButton().isVisible());
    EXPECT_EQ(page.getPresetGainButton().getX(), before);
    EXPECT_EQ(page.getGainModeButton().getButtonText(), "Camera");
    EXPECT_EQ(page.getGainModeButton().getDescription(), "Gain Mode Camera");

    // split: safety off and disabled whatever it holds; merged with 1: on
    rx.safetyChannel.set(1);
    // receiverSetting 0 is split and 1 is merged. The stored safetyChannel stays 1 throughout:
    // split only masks it as "Off", and merging shows "On" again without anything having written
    // the value.
    rx.receiverSetting.set(0);
    EXPECT_EQ(page.getSafetyChannelButton().getButtonText(), "Off");
    EXPECT_FALSE(page.getSafetyChannelButton().isEnabled());
    rx.receiverSetting.set(1);
    EXPECT_EQ(page.getSafetyChannelButton().getButtonText(), "On");
    EXPECT_TRUE(page.getSafetyChannelButton().isEnabled());
    click(page.getSafetyChannelButton());
    EXPECT_EQ(rx.safetyChannel.get(), 0);
    EXPECT_EQ(page.getSafetyChannelButton().getButtonText(), "Off");

    // the receiver's button mode toggles directly
    rx.buttonMode.set(WirelessDeviceTypes::buttonNone);
    // On a receiver, buttonNone reads "Backlight" and a click swaps it with buttonMarker at once.
    // The chooser must stay shut here; it is for transmitters, as the next test shows.
    EXPECT_EQ(page.getButtonModeButton().getButtonText(), "Backlight");
    click(page.getButtonModeButton());
    EXPECT_EQ(rx.buttonMode.get(), WirelessDeviceTypes::buttonMarker);
    EXPECT_EQ(page.getButtonModeButton().getButtonText(), "Marker");
    EXPECT_FALSE(page.getButtonModePopOver().isOpen());
    click(page.getButtonModeButton());
    EXPECT_EQ(rx.buttonMode.get(), WirelessDeviceTypes::buttonNone);

    // A click lands only on a mode the program sends: coarse and fine take
    // turns, the unit's own camera output steps on to coarse, a value
    // outside stays.
    const struct
    {
        // from is put into the record, one click is made, then the record must hold to and the
        // button must read shown. For example 2, the camera output, becomes 0 and reads "Coarse",
        // while 7 is still 7 after the click.
        int from, to;
        const char* shown;
    } steps[] = { { 0, 1, "Fine" }, { 1, 0, "Coarse" }, { 2, 0, "Coarse" }, { 7, 7, "" } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.from);
        rx.outputGainMode.set(WirelessDeviceTypes::OutputGainMode(step.from));
        click(page.getGainModeButton());
        EXPECT_EQ(int(rx.outputGainMode.get()), step.to);
        EXPECT_EQ(page.getGainModeButton().getButtonText().toStdString(), step.shown);
    }

    // backlight, fine gain both ways
    rx.backlightLevel.set(0);
    click(page.getBacklightButton());
    EXPECT_EQ(rx.backlightLevel.get(), 1);
    EXPECT_EQ(page.getBacklightButton().getButtonText(), "On");
    // The binding is checked in both directions: 4 set on the record arrives in the control, then
    // 6 set on the control arrives in the record. A one-way link would pass just one half.
    rx.outputFineGain.set(WirelessDeviceTypes::OutputFineGain(4));
    EXPECT_EQ(int(page.getFineGainButton().fineGain.get()), 4);
    page.getFineGainButton().fineGain.set(WirelessDeviceTypes::OutputFineGain(6));
    EXPECT_EQ(int(rx.outputFineGain.get()), 6);
    // the coarse gain raised on the unit repaints "High"
    rx.outputGainMode.set(WirelessDeviceTypes::gainCoarse);
    rx.coarseGain.set(WirelessDeviceTypes::coarseHigh);
    EXPECT_EQ(page.getGainButton().getButtonText(), "High");
}

TEST_F(WirelessPages, TheAirletTransmitterCyclesAutoRecordOpensTheChooserAndGreysWhileStorageIsBusy)
{
    Airlet2Settings page(*program, diagnostics, reselect, *formatter, hidden);
    auto& tx = unit(0, K::Airlet2Tx, 30);
    page.targetDevice.set(tx.uid);
    page.setSize(700, page.getHeight());
    // The caption before the first click is kept too, so four clicks give five texts. "Off" at
    // both ends shows that the cycle closes after four steps.
    std::vector<std::string> texts { page.getAutoRecordButton().getButtonText().toStdString() };
    for (int i = 0; i < 4; ++i)
    {
        click(page.getAutoRecordButton());
        texts.push_back(page.getAutoRecordButton().getButtonText().toStdString());
    }
    EXPECT_EQ(texts, (std::vector<std::string> { "Off", "Always", "Backup", "Button", "Off" }));
    EXPECT_EQ(tx.recordingMode.get(), WirelessTxDeviceTypes::recordingOff);

    // pad: 1 = off
    tx.lavGain.set(1);
    // lavGain runs opposite to the button: 1 means the pad is off and the button untoggled, 0
    // means it is on. A click on "Off" therefore writes 0.
    EXPECT_EQ(page.getPadButton().getButtonText(), "Off");
    EXPECT_FALSE(page.getPadButton().getToggleState());
    click(page.getPadButton());
    EXPECT_EQ(tx.lavGain.get(), 0);
    EXPECT_EQ(page.getPadButton().getButtonText(), "On");

    // a transmitter's button mode opens the chooser; a new target closes it
    window_testing::HostWindow host(0xff2b2b2b, 720, 450);
    host.addAndMakeVisible(page);
    page.setBounds(10, 10, 700, page.getHeight());
    ASSERT_TRUE(host.showOnDisplay());
    // As a user's click lands in a window the window manager has made active:
    // its activation coming after the box opened would close the box.
    ASSERT_TRUE(testing_support::takeForeground(*host.getPeer()));
    click(page.getButtonModeButton());
    ASSERT_TRUE(pumpUntil([&] { return page.getButtonModePopOver().isOpen(); }));
    EXPECT_EQ(page.getButtonModePopOver().getItems().size(), 4u);
    // Closing happens in two steps. The page reports the chooser closed as soon as the target
    // changes, but the box is deleted later from the message loop. The SafePointer turns null at
    // that moment, which is what the second wait looks for.
    juce::Component::SafePointer<juce::CallOutBox> box(page.getButtonModePopOver().getBox());
    auto& rx = unit(1, K::Airlet2Rx, 31);
    page.targetDevice.set(rx.uid);
    EXPECT_FALSE(page.getButtonModePopOver().isOpen());
    ASSERT_TRUE(pumpUntil([&] { return box == nullptr; }));

    // storage busy greys every header control and the power toggle
    page.targetDevice.set(tx.uid);
    // The receiver in between changed the page's height (276 against 419 for a transmitter), so
    // the bounds are set again before the snapshot.
    page.setBounds(10, 10, 700, page.getHeight());
    tx.massStorageVolume.set("");
    // The storage counts as busy from the request until a volume path arrives. Further down,
    // setting the path ends it although massStorageState still says requested, so the page has to
    // watch both properties.
    tx.massStorageState.set(massStorageRequested);
    ASSERT_TRUE(page.getStorage()->busy.get());
    for (const auto& item : page.getHeaderItems())
        EXPECT_FALSE(item.control->isEnabled()) << item.caption->getText();
    EXPECT_FALSE(page.getPowerButton().isEnabled());
    window_testing::keepShot(drawing::snapshot(page), "airlet-transmitter-busy.png");
    tx.massStorageVolume.set("/media/tx");
    EXPECT_FALSE(page.getStorage()->busy.get());
    EXPECT_TRUE(page.getPowerButton().isEnabled());
    EXPECT_TRUE(page.getAutoRecordButton().isEnabled());
    // The host does not own the page. It was declared after the page and is destroyed first, so
    // the page is taken out of it beforehand.
    host.removeChildComponent(&page);
}

// --- Minnow -------------------------------------------------------------------------

TEST_F(WirelessPages, TheMinnowReceiverShowsItsGroupsAndBindsItsTransmittersAsTheyPair)
{
    MinnowSettings page(*program, diagnostics, reselect, hidden);
    auto& rx = unit(0, K::MinnowRx, 50);
    auto& tx1 = unit(1, K::PairedTx1, 50);
    tx1.transmitterProductId.set(68);
    // This one has the kind that block 1 looks for but another receiver's id, so block 1 must stay
    // without a target below. Matching on the kind alone would bind it.
    auto& other = unit(2, K::PairedTx2, 51); // another receiver's
    other.transmitterProductId.set(68);
    page.targetDevice.set(rx.uid);
    EXPECT_EQ(page.getHeight(), 230);
    page.setSize(900, 230);
    EXPECT_EQ(band(page.getHeaderItems()),
              (std::vector<std::string> { "Minnow Mic", "Levelmate", "Mode", "Level", "LEDs" }));
    EXPECT_EQ(page.getMicButton().getX(), 40);
    EXPECT_EQ(page.getLevelmateButton().getX(), 116);
    EXPECT_EQ(page.getTxBlock(0).getBounds(), juce::Rectangle<int>(466, 11, 152, 126));
    EXPECT_EQ(page.getTxBlock(0).targetDevice.get(), tx1.uid);
    EXPECT_TRUE(page.getTxBlock(1).targetDevice.get().isNone());
    // Both blocks are shown for a receiver, the unbound one as well; pairing fills a block and
    // does not add one.
    EXPECT_TRUE(page.getTxBlock(0).isVisible() && page.getTxBlock(1).isVisible());

    // a second transmitter pairs: the session's update binds block 1
    auto& tx2 = unit(3, K::PairedTx2, 50);
    tx2.transmitterProductId.set(30);
    // The record is filled in before the session reports the change, so the page finds the product
    // id when it binds the block. The page's own target is not touched.
    session->deviceChanged(tx2.uid);
    EXPECT_EQ(page.getTxBlock(1).targetDevice.get(), tx2.uid);
    EXPECT_TRUE(page.getTxBlock(1).getPadButton().isVisible());
    window_testing::keepShot(drawing::snapshot(page), "minnow-receiver.png");

    // Levelmate Auto -> Dynamic -> Off -> Auto; a stored 5 -> Auto
    rx.levelmateMode.set(WirelessDeviceTypes::levelmateAuto);
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i)
    {
        click(page.getLevelmateButton());
        texts.push_back(page.getLevelmateButton().getButtonText().toStdString());
    }
    EXPECT_EQ(texts, (std::vector<std::string> { "Dynamic", "Off", "Auto" }));
    // A stored value outside the three modes reads "Off" and also moves on like Off: the next
    // click writes Auto.
    rx.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(5));
    EXPECT_EQ(page.getLevelmateButton().getButtonText(), "Off");
    click(page.getLevelmateButton());
    EXPECT_EQ(rx.levelmateMode.get(), WirelessDeviceTypes::levelmateAuto);

    // the built-in microphone through its link
    rx.pairingValue.set(0);
    click(page.getMicButton());
    EXPECT_EQ(rx.pairingValue.get(), 1);
    EXPECT_EQ(page.getMicButton().getButtonText(), "On");
    EXPECT_TRUE(page.getMicButton().getToggleState());

    // two sources needed for the output mode
    rx.pairingSwitch.set(false);
    // With the switch off the Mode button is disabled, and a triggered click on a disabled button
    // is dropped by JUCE. The 1 written to receiverSetting must therefore survive the click.
    EXPECT_FALSE(page.getModeButton().isEnabled());
    rx.receiverSetting.set(1);
    click(page.getModeButton());
    EXPECT_EQ(rx.receiverSetting.get(), 1);
    rx.pairingSwitch.set(true);
    EXPECT_TRUE(page.getModeButton().isEnabled());

    // a transmitter alone: Levelmate and LEDs only, same height
    auto& alone = unit(4, K::MinnowTx, 52);
    // Moving from a receiver to a lone transmitter has to hide the blocks and also clear their
    // targets, or they would stay bound to the units of the receiver just left.
    page.targetDevice.set(alone.uid);
    EXPECT_EQ(page.getHeight(), 230);
    page.setSize(900, 230);
    EXPECT_EQ(band(page.getHeaderItems()), (std::vector<std::string> { "Levelmate", "LEDs" }));
    EXPECT_FALSE(page.getTxBlock(0).isVisible());
    EXPECT_TRUE(page.getTxBlock(0).targetDevice.get().isNone());
    ASSERT_NE(page.getTransmitterIcon(), nullptr);
    EXPECT_TRUE(page.getTransmitterIcon()->isVisible());
    // The same button stood at 116 on the receiver's page; with two controls in the band it moves
    // to 377.
    EXPECT_EQ(page.getLevelmateButton().getX(), 377);
}

TEST_F(WirelessPages, AMinnowTransmitterBlockOffersWhatItsModelHas)
{
    struct Case
    {
        // Which controls a block offers follows from the product id alone. In the table below the
        // pad never appears together with Levelmate, manual gain appears only along with
        // Levelmate, and the unlisted model 7 gets none of them.
        int productId;
        bool levelmate, pad, gain;
    };
    const std::vector<Case> cases = {
        { 68, true, false, false }, { 86, true, false, true },  { 95, true, false, true },  { 99, true, false, true },
        { 30, false, true, false }, { 41, false, true, false }, { 45, false, true, false }, { 7, false, false, false },
    };
    Property_Base<juce::String> host;
    // The block is built by itself, without a Minnow page around it, so its target is set by hand
    // where the page would bind it.
    MinnowSettings::TxThruSettings block(*program, 0, host);
    block.setSize(152, 126);
    int id = 60;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        auto& tx = unit(0, K::PairedTx1, ++id);
        tx.transmitterProductId.set(static_cast<unsigned short>(c.productId));
        block.targetDevice.set(tx.uid);
        EXPECT_EQ(block.getLevelmateButton().isVisible(), c.levelmate);
        EXPECT_EQ(block.getPadButton().isVisible(), c.pad);
        EXPECT_EQ(block.getMicGainButton().isVisible(), c.gain);
        // The icon is opaque for any bound transmitter, even model 7 with no controls. Half
        // opacity marks a block without a target, as checked after the loop.
        EXPECT_NEAR(block.getTransmitterIcon()->getAlpha(), 1.0f, 0.01f);
        if (c.levelmate && !c.gain)
        {
            // The layout depends on the number of controls: Levelmate alone sits at 48, and when
            // it shares the block with the gain, the gain sits at 86.
            EXPECT_EQ(block.getLevelmateButton().getX(), 48);
        }
        if (c.gain)
        {
            EXPECT_EQ(block.getMicGainButton().getX(), 86);
        }
    }
    block.targetDevice.set(UID());
    EXPECT_NEAR(block.getTransmitterIcon()->getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE(block.getLevelmateButton().isVisible() || block.getPadButton().isVisible());

    // a Vesper behind the receiver: manual gain while Off
    auto& vesper = unit(0, K::PairedTx1, 80);
    vesper.transmitterProductId.set(86);
    vesper.levelmateMode.set(WirelessDeviceTypes::levelmateAuto);
    block.targetDevice.set(vesper.uid);
    // Manual gain applies only while Levelmate is off, so in Auto the control is disabled and its
    // caption dimmed to match.
    EXPECT_FALSE(block.getMicGainButton().isEnabled());
    EXPECT_NEAR(block.getMicGainCaption().getAlpha(), 0.5f, 0.01f);
    vesper.levelmateMode.set(WirelessDeviceTypes::levelmateDynamic);
    vesper.levelmateLevel.set(12);
    click(block.getLevelmateButton());
    // For this model Off is not one fixed mode: the mode carries the manual gain as gain + 2.
    // Leaving Dynamic with level 12 gives 12 + 2 = 14, and raising the gain to 13 below gives 15.
    // Whoever changes the level while Off must change the mode with it.
    EXPECT_EQ(int(vesper.levelmateMode.get()), 14);
    EXPECT_EQ(block.getLevelmateButton().getButtonText(), "Off");
    EXPECT_EQ(block.getMicGainButton().value.get(), 12);
    EXPECT_TRUE(block.getMicGainButton().isEnabled());
    block.getMicGainButton().value.set(13);
    EXPECT_EQ(vesper.levelmateLevel.get(), 13);
    EXPECT_EQ(int(vesper.levelmateMode.get()), 15);
    window_testing::keepShot(drawing::snapshot(block), "minnow-block-vesper.png");

    // an Airlet II: the pad, "Off" for true
    auto& airlet = unit(0, K::PairedTx1, 81);
    airlet.transmitterProductId.set(30);
    airlet.lavGain.set(1);
    block.targetDevice.set(airlet.uid);
    EXPECT_EQ(block.getPadButton().getButtonText(), "Off");
    click(block.getPadButton());
    EXPECT_EQ(airlet.lavGain.get(), 0);
    EXPECT_EQ(block.getPadButton().getButtonText(), "On");
}

TEST_F(WirelessPages, TheInfoIconsOpenTheHelpPageOnlyOnAUsableHelpHost)
{
    struct Case
    {
        // host is what the page is given, asked the exact list of addresses the opener should
        // receive. A name with or without a port is used as it stands; a value with quotes, spaces
        // or a path produces no request at all, not a shortened one.
        std::string host;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        { "h.example", { "https://h.example/minnow-gain-mode-explainer" } },
        { "h.example:8443", { "https://h.example:8443/minnow-gain-mode-explainer" } },
        { "", {} },
        { "\";$(touch /tmp/x)", {} },
        { "h.example/evil", {} },
    };
    MinnowSettings page(*program, diagnostics, reselect, hidden);
    auto& rx = unit(0, K::MinnowRx, 90);
    auto& tx = unit(1, K::PairedTx1, 90);
    tx.transmitterProductId.set(68);
    page.targetDevice.set(rx.uid);
    window_testing::HostWindow host(0xff2b2b2b, 920, 250);
    host.addAndMakeVisible(page);
    page.setBounds(10, 10, 900, 230);
    ASSERT_TRUE(host.showOnDisplay());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        opener.asked.clear();
        // The host is set on the page alone. The block's icon is clicked further down with the
        // same expectation, so the page has to hand the value on to its blocks.
        page.helpHost.set(c.host);
        host.click(host.grabPoint(*page.getInfoIcon(), { 5, 5 }));
        // A fixed wait, because for the unusable hosts there is no event to wait for; the test has
        // to allow time in which a request could have shown up.
        testing_support::pumpFor(50);
        EXPECT_EQ(opener.asked, c.asked);
        opener.asked.clear();
        auto* blockIcon = page.getTxBlock(0).getInfoIcon();
        ASSERT_TRUE(blockIcon != nullptr && blockIcon->isVisible());
        host.click(host.grabPoint(*blockIcon, { 5, 5 }));
        testing_support::pumpFor(50);
        EXPECT_EQ(opener.asked, c.asked);
    }
    // elsewhere on the page: nothing
    opener.asked.clear();
    // A usable host goes back in first. Otherwise the empty list below could be the work of the
    // last row's host and say nothing about where the click landed. The point is in window
    // coordinates, so it is (20, 200) on the page.
    page.helpHost.set("h.example");
    host.click({ 30, 210 });
    testing_support::pumpFor(50);
    EXPECT_TRUE(opener.asked.empty());
    window_testing::keepShot(host.grab(), "minnow-receiver-window.png");
    host.removeChildComponent(&page);
}

// --- Pipit ------------------------------------------------------------------------

// Apply's warning, answered by the test.
struct AnsweredByTest : Confirmation
{
    void ask(const juce::MessageBoxOptions& o, Answer a) override
    {
        // Nothing is decided here. The callback is kept so that a test can answer whenever it
        // likes, even after the page has moved on: answer(0) is Cancel and answer(1) is Continue.
        // A second question replaces the first one's callback.
        options = o;
        answer = std::move(a);
        ++asked;
    }
    juce::MessageBoxOptions options;
    Answer answer;
    int asked = 0;
};

// Adds what the Pipit tests control by hand: time, through a clock that moves only when told, and
// the answer to Apply's warning. Both are fixture members because the pages made by makePage()
// refer to them and must be gone first.
class PipitPage : public WirelessPages
{
protected:
    std::unique_ptr<PipitSettings> makePage()
    {
        auto page = std::make_unique<PipitSettings>(*program, diagnostics, reselect, *formatter, hidden, manual);
        page->confirmation = &answers;
        return page;
    }
    // receiver is the id of the receiver the transmitter is paired with. Product 105 is the Pipit;
    // passing another one makes a transmitter the page should ignore.
    SessionInfo& pipitTx(size_t slot, std::uint32_t kind, int receiver, unsigned short product = 105)
    {
        auto& r = unit(slot, kind, receiver);
        r.transmitterProductId.set(product);
        return r;
    }
    ManualClock manual;
    AnsweredByTest answers;
};

TEST_F(PipitPage, TheReceiverGrowsASubPagePerPipitTransmitter)
{
    struct Case
    {
        std::string name;
        std::vector<std::pair<std::uint32_t, unsigned short>> transmitters;
        int height;
        std::vector<std::string> titles;
    };
    // The heights follow from 160 for the receiver plus 137 for each sub-page: 130 of its own and
    // a gap of 7. Two transmitters give 160 + 2 * 137 = 434.
    const std::vector<Case> cases = {
        { "none", {}, 160, {} },
        { "one", { { K::PairedTx1, 105 } }, 297, { "TX 1" } },
        { "two", { { K::PairedTx1, 105 }, { K::PairedTx2, 105 } }, 434, { "TX 1", "TX 2" } },
        { "the second alone", { { K::PairedTx2, 105 } }, 297, { "TX 2" } },
        { "not a Pipit", { { K::PairedTx1, 68 } }, 160, {} },
    };
    int id = 500;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto page = makePage();
        ++id;
        auto& rx = unit(0, K::PipitRx, id);
        size_t slot = 1;
        for (const auto& [kind, product] : c.transmitters)
            pipitTx(slot++, kind, id, product);
        page->targetDevice.set(rx.uid);
        EXPECT_EQ(page->getHeight(), c.height);
        EXPECT_EQ(page->getTitle(), "RX");
        page->setSize(600, page->getHeight());
        std::vector<std::string> titles;
        int shown = 0;
        // The index stands for the transmitter's place in the pairing, not for its place on the
        // page. For "the second alone", page 0 is null and page 1 is titled "TX 2" but sits at
        // 167, the top position, because shown counts only the sub-pages that exist.
        for (int i = 0; i < 2; ++i)
            if (auto* sub = page->getTransmitterPage(i))
            {
                titles.push_back(sub->getTitle().toStdString());
                EXPECT_EQ(sub->getBounds(), juce::Rectangle<int>(0, 167 + 137 * shown++, 600, 130));
            }
        EXPECT_EQ(titles, c.titles);
        if (c.name == "two")
        {
            const auto shot = drawing::snapshot(*page);
            window_testing::keepShot(shot, "pipit-receiver-two-transmitters.png");
            // the title pill and the picture's box
            EXPECT_TRUE(drawing::near(shot.getPixelAt(20, 18), 0xffffffff)) << drawing::hex(shot.getPixelAt(20, 18));
            EXPECT_TRUE(drawing::near(shot.getPixelAt(8, 8), 0xff444548)) << drawing::hex(shot.getPixelAt(8, 8));
            // Counts the pixels in the picture's area that differ from the box colour, so the
            // check holds for whatever is drawn there, provided it covers more than 100 of them.
            int pictured = 0;
            for (int y = 59; y < 139; ++y)
                for (int x = 20; x < 54; ++x)
                    pictured += drawing::near(shot.getPixelAt(x, y), 0xff444548) ? 0 : 1;
            EXPECT_GT(pictured, 100);
            for (int y = 40; y < 160; ++y)
                EXPECT_TRUE(drawing::near(shot.getPixelAt(60, y), 0xff444548)) << "nothing beside the box, " << y;
        }
        for (size_t s = 0; s <= c.transmitters.size(); ++s)
        {
            // Empties the receiver's slot 0 and the slots used for its transmitters, hence the <=,
            // so the next row starts without this row's units.
            auto& r = session->devices()[s].info;
            r.uid = UID();
            r.connected.set(false);
        }
    }
}

TEST_F(PipitPage, TheValueButtonsStepTheRecord)
{
    auto page = makePage();
    auto& rx = unit(0, K::PipitRx, 600);
    page->targetDevice.set(rx.uid);
    // Clicks move between 0 and 1, and any other value goes to 0 first. The last pair leaves 0 in
    // the record, which is the "Split" read after the loop.
    for (const auto& [from, to] : std::vector<std::pair<int, int>> { { 2, 0 }, { 0, 1 }, { 1, 0 }, { 5, 0 } })
    {
        rx.routing.set(VesperRxTypes::RoutingType(from));
        click(page->getRoutingButton());
        EXPECT_EQ(int(rx.routing.get()), to) << from;
    }
    EXPECT_EQ(page->getRoutingButton().getButtonText(), "Split");
    rx.routing.set(VesperRxTypes::RoutingType(4));
    // A value that no click ever selects is still displayed by its name when the unit reports it.
    EXPECT_EQ(page->getRoutingButton().getButtonText(), "TC 2");
    EXPECT_EQ(GetRoutingTypeName(8), "");

    rx.coarseGain.set(WirelessDeviceTypes::coarseLow);
    std::vector<std::string> gains;
    for (int i = 0; i < 3; ++i)
    {
        click(page->getOutputGainButton());
        gains.push_back(page->getOutputGainButton().getButtonText().toStdString());
    }
    EXPECT_EQ(gains, (std::vector<std::string> { "Med", "High", "Low" }));
    rx.coarseGain.set(WirelessDeviceTypes::CoarseGain(7));
    EXPECT_EQ(page->getOutputGainButton().getButtonText(), "High");
    click(page->getOutputGainButton());
    EXPECT_EQ(int(rx.coarseGain.get()), 2);

    auto& tx = pipitTx(1, K::PairedTx1, 600);
    // The same class also serves a transmitter as its direct target. It is then 160 high like a
    // receiver's page, not 130 as when placed under one.
    auto sub = makePage();
    sub->targetDevice.set(tx.uid);
    EXPECT_EQ(sub->getHeight(), 160);
    tx.noiseReduction.set(WirelessDeviceTypes::noiseReductionOff);
    std::vector<std::string> noise;
    for (int i = 0; i < 3; ++i)
    {
        click(sub->getNoiseReductionButton());
        noise.push_back(sub->getNoiseReductionButton().getButtonText().toStdString());
    }
    EXPECT_EQ(noise, (std::vector<std::string> { "Low", "High", "Off" }));
    tx.noiseReduction.set(WirelessDeviceTypes::NoiseReductionMode(1));
    // A stored 1 is displayed as "Off", but the click after it writes 0 and does not step on in
    // the cycle from Off.
    EXPECT_EQ(sub->getNoiseReductionButton().getButtonText(), "Off");
    click(sub->getNoiseReductionButton());
    EXPECT_EQ(int(tx.noiseReduction.get()), 0);
}

TEST_F(PipitPage, ApplyAndDiscardFollowThePendingListAndApplyWaitsForContinue)
{
    auto& tx = pipitTx(1, K::PairedTx1, 700);
    auto& other = pipitTx(2, K::PairedTx2, 700);
    auto page = makePage();
    page->targetDevice.set(tx.uid);
    page->setSize(600, 160);
    EXPECT_FALSE(page->getApplyButton().isVisible());
    // The list holds uids of all transmitters with pending changes. Only this page's own uid
    // brings up its buttons, so another transmitter from the same receiver is tried first.
    session->changedTransmitters.set({ other.uid });
    EXPECT_FALSE(page->getApplyButton().isVisible());
    session->changedTransmitters.set({ other.uid, tx.uid });
    EXPECT_TRUE(page->getApplyButton().isVisible() && page->getDiscardButton().isVisible());

    // Cancel applies nothing and keeps the offer
    click(page->getApplyButton());
    ASSERT_EQ(answers.asked, 1);
    ASSERT_EQ(answers.options.getNumButtons(), 2);
    EXPECT_EQ(answers.options.getButtonText(0), "Cancel");
    EXPECT_EQ(answers.options.getButtonText(1), "Continue");
    EXPECT_EQ(answers.options.getAssociatedComponent(), page.get());
    // After Cancel the list is unchanged and no hold starts, so the buttons remain and the click
    // can be repeated below.
    answers.answer(0);
    EXPECT_TRUE(page->getApplyButton().isVisible());
    EXPECT_FALSE(page->isHoldingApply());

    // Continue: hidden, and held hidden for 4 s against a report still listing it
    click(page->getApplyButton());
    answers.answer(1);
    EXPECT_FALSE(page->getApplyButton().isVisible());
    EXPECT_TRUE(page->isHoldingApply());
    // The hold covers 4000 ms. At 3999 a report still naming the transmitter must not bring the
    // buttons back; one more millisecond ends the hold, and the next report naming it shows them
    // again.
    manual.advance(3999);
    session->changedTransmitters.set({ tx.uid });
    EXPECT_FALSE(page->getApplyButton().isVisible());
    manual.advance(1);
    EXPECT_FALSE(page->isHoldingApply());
    session->changedTransmitters.set({ tx.uid, other.uid });
    EXPECT_TRUE(page->getApplyButton().isVisible());

    // Discard: every pending transmitter takes its unit's values again
    click(page->getDiscardButton());
    // The whole list is emptied, the other transmitter's entry included, although the button was
    // pressed on one page.
    EXPECT_TRUE(session->changedTransmitters.get().empty());
    EXPECT_FALSE(page->getApplyButton().isVisible());

    // a late answer after the page moved on is void
    session->changedTransmitters.set({ tx.uid });
    click(page->getApplyButton());
    // The target changes between the question and its answer. The stored callback still runs, but
    // it must not start a hold on the transmitter now shown, which nobody confirmed.
    page->targetDevice.set(other.uid);
    answers.answer(1);
    EXPECT_FALSE(page->isHoldingApply());

    // narrower than 477: Discard, then Apply, shrink to nothing
    page->targetDevice.set(tx.uid);
    page->setSize(420, 160);
    // Each button keeps what is left of the page to the right of its own start, 377 for Discard
    // and 262 for Apply. At 420 Discard has 43 left; at 300 it has none and Apply has 38.
    EXPECT_EQ(page->getDiscardButton().getWidth(), 420 - 377);
    page->setSize(300, 160);
    EXPECT_EQ(page->getDiscardButton().getWidth(), 0);
    EXPECT_EQ(page->getApplyButton().getWidth(), 300 - 262);
}

TEST_F(PipitPage, ARefreshLeavingTheTransmittersAloneNeitherRebuildsNorClosesAnyAlert)
{
    auto& rx = unit(0, K::PipitRx, 800);
    auto& tx = pipitTx(1, K::PairedTx1, 800);
    // Built without makePage(), so the confirmation stays the page's own and Apply opens a true
    // alert window.
    auto page = std::make_unique<PipitSettings>(*program, diagnostics, reselect, *formatter, hidden, manual);
    window_testing::HostWindow host(0xff2b2b2b, 620, 320);
    host.addAndMakeVisible(*page);
    page->targetDevice.set(rx.uid);
    page->setBounds(10, 10, 600, page->getHeight());
    ASSERT_TRUE(host.showOnDisplay());
    const int rebuilds = page->getRebuilds();
    auto* sub = page->getTransmitterPage(0);
    ASSERT_NE(sub, nullptr);
    for (int i = 0; i < 100; ++i)
        session->deviceChanged(rx.uid);
    EXPECT_EQ(page->getRebuilds(), rebuilds);
    // An equal count could hide a sub-page that was swapped, so the pointer is compared as well:
    // it must be the very same object after the 100 refreshes.
    EXPECT_EQ(page->getTransmitterPage(0), sub);

    // the sub-page's warning: the warning look, Cancel on Escape
    session->changedTransmitters.set({ tx.uid });
    // The alert needs a button that is actually on screen, which takes visible parents and a
    // window and not just the button's own flag.
    ASSERT_TRUE(pumpUntil([&] { return sub->getApplyButton().isShowing(); }));
    click(sub->getApplyButton());
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return alert->isShowing(); }));
    EXPECT_NE(dynamic_cast<WirelessWarningLookAndFeel*>(&alert->getLookAndFeel()), nullptr);
    window_testing::keepShot(drawing::snapshot(*alert), "pipit-apply-warning.png");
    // Dismissal is asynchronous and the alert deletes itself, so the plain pointer must not be
    // used after Escape; the SafePointer tells when it is gone.
    juce::Component::SafePointer<juce::Component> warning(alert);
    alert->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(pumpUntil([&] { return warning == nullptr; }));
    EXPECT_TRUE(sub->getApplyButton().isVisible()) << "Escape cancels";
    EXPECT_FALSE(sub->isHoldingApply());

    // someone else's alert stays open when the page moves on; the page's own closes
    std::optional<int> othersAnswer;
    // The answer is written to a local by reference. The alert therefore has to be closed and its
    // callback run before the test returns, which the end of the test takes care of.
    juce::AlertWindow::showAsync(juce::MessageBoxOptions().withMessage("another window's").withButton("OK"),
                                 [&](int r) { othersAnswer = r; });
    juce::Component::SafePointer<juce::Component> others(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(others, nullptr);
    click(sub->getApplyButton());
    juce::Component::SafePointer<juce::Component> own(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(own.getComponent(), others.getComponent());
    // Clearing the target takes the sub-page away along with its warning, so sub must not be used
    // from here on. Closing whichever alert is modal would not do: the other one has to stay open
    // with no answer given.
    page->targetDevice.set(UID());
    ASSERT_TRUE(pumpUntil([&] { return own == nullptr; }));
    testing_support::pumpFor(100);
    EXPECT_TRUE(others != nullptr && others->isCurrentlyModal());
    EXPECT_FALSE(othersAnswer.has_value());
    if (others != nullptr)
        others->exitModalState(1);
    ASSERT_TRUE(pumpUntil([&] { return others == nullptr; })) << "the other window's alert gone";
    host.removeChildComponent(page.get());
}

TEST_F(PipitPage, TwoHundredTargetSwitchesWithTheChooserAndAWarningOpenLeaveNothingBehind)
{
    auto& airletTx = unit(0, K::Airlet2Tx, 900);
    auto& airletRx = unit(1, K::Airlet2Rx, 901);
    auto& pipitRx = unit(2, K::PipitRx, 902);
    auto& pipit = pipitTx(3, K::PairedTx1, 902);
    window_testing::HostWindow host(0xff2b2b2b, 720, 480);
    Airlet2Settings airlet(*program, diagnostics, reselect, *formatter, hidden);
    auto page = std::make_unique<PipitSettings>(*program, diagnostics, reselect, *formatter, hidden, manual);
    host.addAndMakeVisible(airlet);
    host.addAndMakeVisible(*page);
    ASSERT_TRUE(host.showOnDisplay());
    // Four kinds of target in turn: a transmitter, a receiver, none, and a uid that no record has.
    // With i % 8 the chooser opens on every other visit to the transmitter, 25 times in 200, and
    // is still open when the next round switches away.
    const std::vector<UID> targets { airletTx.uid, airletRx.uid, UID(), makeUid(K::Airlet2Tx, 999) };
    for (int i = 0; i < 200; ++i)
    {
        airlet.targetDevice.set(targets[size_t(i) % targets.size()]);
        airlet.setBounds(10, 10, 700, airlet.getHeight());
        if (airlet.targetDevice.get() == airletTx.uid && i % 8 == 0)
        {
            click(airlet.getButtonModeButton());
            EXPECT_TRUE(airlet.getButtonModePopOver().isOpen());
        }
        page->targetDevice.set(i % 2 == 0 ? pipitRx.uid : UID());
        // Every 16th round leaves an unanswered warning open, and as 16 is a multiple of 8 the
        // chooser is open in that round too. The next round clears the Pipit page's target beneath
        // the warning.
        if (auto* sub = page->getTransmitterPage(0); sub != nullptr && i % 16 == 0)
        {
            session->changedTransmitters.set({ pipit.uid });
            click(sub->getApplyButton());
        }
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the apply posted";
    }
    // the receiver leaves with its page, a chooser and a warning open
    airlet.targetDevice.set(airletTx.uid);
    click(airlet.getButtonModeButton());
    page->targetDevice.set(pipitRx.uid);
    session->changedTransmitters.set({ pipit.uid });
    ASSERT_NE(page->getTransmitterPage(0), nullptr);
    click(page->getTransmitterPage(0)->getApplyButton());
    // The records are emptied the way a departing unit leaves them. This also clears pipitRx.uid,
    // so the uid reported to the session has to be built again from its kind and id.
    for (auto* r : { &airletTx, &pipitRx, &pipit })
    {
        r->uid = UID();
        r->connected.set(false);
    }
    session->deviceChanged(makeUid(K::PipitRx, 902));
    // The receiver is gone while its sub-page has a warning open; the page must drop the sub-page
    // on the session's report alone, with its own target untouched.
    EXPECT_EQ(page->getTransmitterPage(0), nullptr);
    airlet.targetDevice.set(UID());
    EXPECT_FALSE(airlet.getButtonModePopOver().isOpen());
    page.reset();
    // Messages posted by the chooser, the warning and the page may still be queued after the page
    // is destroyed. Pumping gives them the chance to arrive, and afterwards no modal window may
    // remain.
    testing_support::pumpFor(200);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    host.removeChildComponent(&airlet);
}

} // namespace
