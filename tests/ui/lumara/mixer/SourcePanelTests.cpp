// The source settings page bound to the fake video console's model: what
// each kind of source shows, the links it follows and drops, the actions of
// its buttons, and its layout and drawing probed on snapshots.
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"

#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "tests/ui/lumara/ModelSlots.h"
#include "ui/common/FillComponent.h"
#include "ui/common/MeterComponent.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/mixer/InputLevelPanel.h"
#include "ui/lumara/mixer/InputTypeWidgets.h"
#include "ui/lumara/mixer/USBHostingWidgets.h"
#include "ui/lumara/mixer/ZarnexProcessingPanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::pumpFor;

namespace {

using Source = LumaraEnums::AudioSourceType;
using Panel = LumaraAudioProcessingComponent::SourcePanel;

using lumara_ui_test::modelSlots;

// The columns of one line of ink rows in r: pixels with alpha and brightness.
int inkPixels(const juce::Image& image, juce::Rectangle<int> r, juce::uint32 colour, int tolerance)
{
    // Both loops stop short of getRight and getBottom, which JUCE places one past the last column
    // and row, so a rectangle 22 wide probes 22 columns. The tolerance lets smoothed glyph edges
    // count when they come close to the colour; callers therefore compare with a minimum number of
    // pixels and not an exact one.
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (drawing::near(image.getPixelAt(x, y), colour, tolerance))
                ++n;
    return n;
}

// Counts the places where part starts in text. Each search resumes one character after the last
// hit and ends when indexOf answers -1, so overlapping hits would count separately. The signal
// test uses it to count the arcs in the icon's SVG text.
int occurrences(const juce::String& text, const juce::String& part)
{
    int n = 0;
    for (int i = text.indexOf(part); i >= 0; i = text.indexOf(i + 1, part))
        ++n;
    return n;
}

} // namespace

// Fixture holding one page bound to the rig's console. The page works on the fixture's own
// selected and keepOpen properties, so a test switches sources by writing selected and sees there
// what the page writes back. Most tests call buttonClicked or set model values directly and need
// no window; only the update notice test opens a peer.
class SourcePage : public lumara_ui_test::LumaraConsoleRig
{
protected:
    // The left column takes 248 pixels and the divider 2, which leaves 859 - 250 = 609 pixels for
    // the processing panel.
    static constexpr int width = 859, height = 342;

    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the page would be built on a rig that is not ready. GoogleTest still runs TearDown
        // afterwards, which is why TearDown accepts a null panel.
        if (HasFatalFailure())
            return;
        bind();
        panel = std::make_unique<Panel>(*session, target, selected, keepOpen, dialogues);
        panel->setLookAndFeel(&look);
        panel->setSize(width, height);
        panel->setVisible(true);
        // Activated last, when the look, size and selection are in place. The selection is still
        // 33, so the page follows no source until a test selects one.
        panel->active.set(true);
    }
    void TearDown() override
    {
        // Null after a failed SetUp, or when a test has destroyed the page itself. The order below
        // matters: the page leaves the desktop, lets go of the look, and is destroyed before the
        // base class takes down the session it refers to.
        if (panel != nullptr)
        {
            if (panel->isOnDesktop())
                panel->removeFromDesktop();
            panel->setLookAndFeel(nullptr);
        }
        panel.reset();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }

    // The optional controls shown now, by name, in a fixed order.
    std::string shown()
    {
        auto& p = *panel;
        const std::pair<const char*, juce::Component*> controls[] = {
            { "inputType", &p.inputTypeLabel },
            { "selector", p.typeSelector.get() },
            { "p48", p.p48Toggle.get() },
            { "link", p.linkButton.get() },
            { "unlink", p.unlinkButton.get() },
            { "device", &p.deviceLabel },
            { "wirelessPad", &p.wirelessPadButton },
            { "levelmate", &p.levelmateButton },
            { "pair", &p.pairButton },
            { "unpair", &p.unpairButton },
            { "searching", &p.searchingButton },
            { "processing", p.processingPanel.get() },
            { "usbType", p.usbTypePanel.get() },
            { "hpf", p.hpfPanel.get() },
            { "boost", p.hfBoostToggle.get() },
            { "pad", p.padToggle.get() },
            { "turnOn", &p.turnOnButton },
            { "turnOff", &p.turnOffButton },
            { "disconnect", &p.disconnectButton },
            { "update", p.updateOverlay.get() },
        };
        // Names are joined in table order, not in screen order, so one string comparison catches
        // an unexpected control as well as an absent one. isVisible reads the component's own
        // flag, so this works without a window. The pair checks below are EXPECTs because a
        // function that returns a value cannot use ASSERT.
        std::string names;
        for (auto [name, c] : controls)
            if (c->isVisible())
                names += (names.empty() ? "" : " ") + std::string(name);
        // Pairs that always go together.
        EXPECT_EQ(p.p48Label.isVisible(), p.p48Toggle->isVisible());
        EXPECT_EQ(p.padLabel.isVisible(), p.padToggle->isVisible());
        EXPECT_EQ(p.usbInputTypeLabel.isVisible(), p.usbTypePanel->isVisible());
        return names;
    }
    // No range check: a negative s would turn into a huge index. Tests with impossible sources
    // such as 40 or -1 pass them to select only.
    LumaraAudioRecords::AudioSource& source(int s) { return model().audioSources[std::size_t(s)]; }
    void select(int s) { selected.set(Source(s)); }
    // The sources whose levels the console is asked to send, as bits: bit n stands for source n.
    unsigned long long meteredMask() { return session->GetLumaraMetersClient(uid).sourceMask2.get(); }

    // 33 is the selection under which the page binds nothing: it meters no source and holds no
    // slot of the model. Tests go back to it to get a known start before the next source.
    Property_Base<Source> selected { Source(33) };
    Property_Base<bool> keepOpen { false };
    LumaraLookAndFeel look;
    LumaraDialogues dialogues;
    std::unique_ptr<Panel> panel;
};

TEST_F(SourcePage, EachKindOfSourceShowsItsControlsRangeMeterAndLinks)
{
    struct Row
    {
        // The source to select and the product id written to it beforehand. The same source can
        // appear with several ids: 23 with 0 shows a plain stereo source, while 23 with 26 shows
        // the hosted device's switches.
        int source, pid;
        const char* controls;
        // The stepper's range in the source's own units, and the offset added for display. With 0,
        // 41 and 22 the source stores 0 to 41 and the user reads 22 to 63.
        int low, high, offset;
        bool stereo;
        // Expected on both the link and the unlink button, whichever of them is visible.
        const char* suffix;
    };
    const Row rows[] = {
        { 0, 0, "inputType selector link processing", 0, 76, 0, false, " 1-2" },
        { 1, 0, "inputType selector link processing", 0, 76, 0, false, " 1-2" },
        { 2, 0, "inputType selector unlink processing", 0, 76, 0, true, " 1-2" },
        { 3, 0, "pair processing", 0, 30, 0, false, "" },
        { 5, 0, "", -24, 0, 0, true, "" },
        { 6, 0, "", -24, 0, 0, true, "" },
        { 7, 0, "link processing", -24, 0, 0, false, " HDMI" },
        { 9, 0, "unlink processing", -24, 0, 0, true, " HDMI" },
        { 19, 0, "processing turnOn", -24, 0, 0, true, "" },
        { 20, 0, "processing", -24, 0, 0, true, "" },
        { 29, 0, "processing", -24, 0, 0, true, "" },
        { 23, 0, "processing", -24, 0, 0, true, "" },
        { 23, 26, "processing usbType hpf boost pad", 0, 41, 0, false, "" },
        { 23, 28, "processing usbType hpf pad", 0, 41, 0, false, "" },
        { 23, 74, "processing usbType hpf", 0, 41, 22, false, "" },
        { 23, 84, "processing usbType hpf", 0, 41, 0, false, "" },
        { 23, 99, "processing usbType", 0, 41, 0, false, "" },
        { 23, 70, "unlink processing usbType", 0, 41, 0, false, "" },
        { 24, 28, "processing usbType hpf pad", 0, 41, 0, false, "" },
        { 24, 0, "processing", -24, 0, 0, true, "" },
        { 25, 0, "link processing", -24, 0, 0, true, "" },
        { 25, 26, "link processing usbType", 0, 41, 0, false, "" },
        { 26, 74, "link processing usbType", 0, 41, 22, false, "" },
        { 27, 70, "link processing usbType", 0, 41, 0, false, "" },
        { 28, 84, "link processing usbType", 0, 41, 0, false, "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "source " << row.source << " pid " << row.pid);
        // Unbinding first means the product id is written while the page follows nothing, so each
        // row tests what a fresh bind shows. Changes that arrive while bound are tested after the
        // loop.
        select(33);
        source(row.source).usbPid.set((unsigned short) (row.pid));
        select(row.source);
        EXPECT_EQ(shown(), row.controls);
        EXPECT_EQ(panel->gainStepper->range.get(), std::pair(row.low, row.high));
        EXPECT_EQ(panel->gainStepper->displayOffset.get(), row.offset);
        EXPECT_EQ(panel->meter->isStereo.get(), row.stereo);
        EXPECT_EQ(panel->linkButton->suffix.get(), row.suffix);
        EXPECT_EQ(panel->unlinkButton->suffix.get(), row.suffix);
        EXPECT_TRUE(panel->gainStepper->isVisible() && panel->meter->isVisible() && panel->divider->isVisible());
    }
    // Now the id changes under a bound page, with no new selection. 26 gives the high-pass switch
    // its high step, 74 takes that step away and makes the low one 60Hz, and 0 must bring back the
    // same stereo view as the row for 23 with id 0.
    select(23);
    source(23).usbPid.set(26);
    EXPECT_TRUE(panel->hpfPanel->hasHighStep.get());
    EXPECT_FALSE(panel->hpfPanel->lowStepIs60Hz.get());
    source(23).usbPid.set(74);
    EXPECT_FALSE(panel->hpfPanel->hasHighStep.get());
    EXPECT_TRUE(panel->hpfPanel->lowStepIs60Hz.get());
    EXPECT_EQ(panel->usbTypePanel->deviceName, "Bramble USB");
    source(23).usbPid.set(0);
    EXPECT_EQ(shown(), "processing") << "unplugged";
    EXPECT_TRUE(panel->meter->isStereo.get());
}

TEST_F(SourcePage, AHostedBrambleShowsItsGainFrom22To63)
{
    source(23).usbPid.set(74);
    source(23).level.set(0);
    select(23);
    auto& stepper = *panel->gainStepper;
    // The stepper keeps the raw gain and adds the offset only for display: 0 + 22 = 22 at the
    // bottom and 41 + 22 = 63 at the top. At 41 the plus button has nowhere to go, and one step
    // down must write the raw 40 to the source, not the displayed 62.
    EXPECT_EQ(stepper.gain.get() + stepper.displayOffset.get(), 22);
    source(23).level.set(41);
    EXPECT_EQ(stepper.gain.get() + stepper.displayOffset.get(), 63);
    EXPECT_FALSE(stepper.plusButton.isEnabled());
    stepper.buttonClicked(&stepper.minusButton);
    EXPECT_EQ(source(23).level.get(), 40) << "the stepped gain reaches the source";
}

TEST_F(SourcePage, PhantomPowerIsOfferedForDynamicToSM7BAndFollowsTheTypeWithoutRebinding)
{
    select(0);
    // Runs one or more past both ends of the offered range 2 to 10, so that an edge off by one
    // fails. The selector must still take on types for which no phantom power is offered.
    for (int type = -1; type <= 12; ++type)
    {
        source(0).type.set(InputComboType(type));
        EXPECT_EQ(panel->p48Toggle->isVisible(), type >= 2 && type <= 10) << type;
        EXPECT_EQ(int(panel->typeSelector->type.get()), type);
    }
    // Back to a type without phantom power, so that the change to 2 below really has to turn the
    // toggle on.
    source(0).type.set(InputComboType(0));
    // Records each change of the metering mask. A page that dropped its links and made them again
    // would end with the same number of slots, so the slot count alone could not tell; clearing
    // and setting the source's bit on the way would leave entries here.
    std::vector<unsigned long long> masks;
    sigslot::scoped_connection watch = session->GetLumaraMetersClient(uid).sourceMask2.changed.connect(
        [&](unsigned long long m) { masks.push_back(m); });
    const auto slots = modelSlots(model());
    source(0).type.set(InputComboType(2));
    EXPECT_TRUE(panel->p48Toggle->isVisible());
    EXPECT_TRUE(masks.empty()) << "no unbind and bind";
    EXPECT_EQ(modelSlots(model()), slots);

    source(0).p48.set(true);
    EXPECT_TRUE(panel->p48Toggle->getToggleState());
    panel->buttonClicked(panel->p48Toggle.get());
    EXPECT_FALSE(source(0).p48.get());
    panel->typeSelector->type.set(InputComboType(3));
    EXPECT_EQ(int(source(0).type.get()), 3) << "the chosen type reaches the source";
    EXPECT_EQ(panel->p48Label.getText(), "P48");
}

TEST_F(SourcePage, LinkAndUnlinkAskTheConsoleAndMoveTheSelection)
{
    struct Row
    {
        bool link;
        // The source shown before the click, its product id, and the source selected after it. The
        // moves are not mirror images: 0 and 1 both link to 2, but unlinking 2 leads to 0.
        int from, pid, to;
    };
    const Row rows[] = {
        { true, 0, 0, 2 },     { true, 1, 0, 2 },      { true, 14, 0, 15 },  { true, 7, 0, 9 },
        { true, 26, 0, 23 },   { true, 27, 0, 24 },    { false, 2, 0, 0 },   { false, 15, 0, 13 },
        { false, 23, 70, 25 }, { false, 24, 112, 27 }, { false, 18, 0, 16 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << (row.link ? "LINK on " : "UNLINK on ") << row.from);
        // As in the first test, the id is written while the page is unbound. It decides whether
        // the button is there at all: 23 offers unlink with id 70 but not with 0.
        select(33);
        source(row.from).usbPid.set((unsigned short) (row.pid));
        select(row.from);
        int asked = 0;
        auto& signal = row.link ? source(row.from).link : source(row.from).unlink;
        sigslot::scoped_connection watch = signal.connect([&] { ++asked; });
        juce::Button* button = row.link ? (juce::Button*) panel->linkButton.get() : panel->unlinkButton.get();
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        panel->buttonClicked(button);
        // The console is asked exactly once, and the selection has already moved although no
        // messages were pumped since the click, so the page does not wait for an answer.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(int(selected.get()), row.to);
    }
}

TEST_F(SourcePage, RecordingOrGoingLiveDisablesBothLinkButtonsAtOnce)
{
    select(0);
    EXPECT_TRUE(panel->linkButton->isEnabled());
    model().record.set(true);
    EXPECT_FALSE(panel->linkButton->isEnabled());
    EXPECT_FALSE(panel->unlinkButton->isEnabled());
    EXPECT_TRUE(panel->linkButton->isVisible()) << "visible but disabled";
    model().record.set(false);
    EXPECT_TRUE(panel->linkButton->isEnabled());
    // The final value of keepOpen is false again, so only a record of its changes shows that it
    // was raised. Both changes must have happened by the time live.set returns.
    std::vector<bool> held;
    sigslot::scoped_connection watch = keepOpen.changed.connect([&](bool on) { held.push_back(on); });
    model().live.set(true);
    EXPECT_FALSE(panel->linkButton->isEnabled());
    EXPECT_FALSE(keepOpen.get());
    EXPECT_EQ(held, (std::vector<bool> { true, false })) << "the overlay is held open around the change";
    // Binding a source while live is already on must disable its button too, not just the change
    // to live itself.
    select(2);
    EXPECT_FALSE(panel->unlinkButton->isEnabled());
    model().live.set(false);
    EXPECT_TRUE(panel->unlinkButton->isEnabled());
}

TEST_F(SourcePage, AWirelessReceiverShowsPairingAndItsTransmittersState)
{
    // The pairing state picks the controls: 0 offers pairing, 1 shows the search, 2 shows the
    // device with unpair, and any other value, such as 9 below, shows none of these. The page
    // writes the new state itself when a button is clicked, so the checks need no answer from the
    // console.
    auto& w = source(3).wireless;
    select(3);
    EXPECT_EQ(shown(), "pair processing");
    panel->buttonClicked(&panel->pairButton);
    EXPECT_EQ(int(w.state.get()), 1);
    EXPECT_EQ(shown(), "searching processing");
    EXPECT_FALSE(panel->searchingButton.getWantsKeyboardFocus() && panel->searchingButton.isMouseOverOrDragging());
    auto shot = drawing::snapshot(*panel);
    testing_support::keepScreenshot(shot, "source-page-searching.png");
    // The hint's first line sits on baseline 194: its ink ends there.
    const auto font = GetLumaraFont(13.0f);
    // Rounded up so that the first band holds the tallest glyphs. With an ascent of 10 that band
    // would be rows 184 to 194 and must hold ink, while rows 150 to 182 must hold none; row 183
    // between them is left out as a margin.
    const int ascent = int(std::ceil(font.getAscent()));
    EXPECT_GT(inkPixels(shot, { 37, 194 - ascent, 173, ascent + 1 }, 0xffb7b7b7, 20), 40);
    EXPECT_EQ(inkPixels(shot, { 37, 150, 173, 194 - ascent - 150 - 1 }, 0xffb7b7b7, 20), 0);

    // Paired, but connected has not been set yet: the device area appears with DISCONNECTED in
    // place of a name, and without icons. A battery level arriving in this state must not create
    // one.
    w.state.set(WirelessDeviceTypes::PairingState(2));
    EXPECT_EQ(shown(), "device unpair processing");
    EXPECT_EQ(panel->deviceLabel.getText(), "DISCONNECTED");
    EXPECT_EQ(panel->batteryIcon, nullptr);
    EXPECT_EQ(panel->signalIcon, nullptr);
    w.batteryLevel.set(40);
    EXPECT_EQ(panel->batteryIcon, nullptr) << "no state of a transmitter out of range";

    struct Row
    {
        int type;
        const char* name;
        const char* controls;
    };
    // Type 0 has a pad button and types 1 to 6 a levelmate button. Types 7 and 255 stand for
    // values the page does not know: the name stays empty and neither button shows, but unpairing
    // and both icons remain.
    const Row rows[] = {
        { 0, "AIRLET2", "device wirelessPad unpair processing" },
        { 1, "Vesper", "device levelmate unpair processing" },
        { 2, "Minnow", "device levelmate unpair processing" },
        { 3, "Sedge", "device levelmate unpair processing" },
        { 4, "Airlet", "device levelmate unpair processing" },
        { 5, "KELMLink II", "device levelmate unpair processing" },
        { 6, "Petrel", "device levelmate unpair processing" },
        { 7, "", "device unpair processing" },
        { 255, "", "device unpair processing" },
    };
    // Set once before the loop, so each row is a change of type on a bound, connected transmitter
    // and has to replace the previous row's name and button.
    w.connected.set(true);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        w.type.set(WirelessMicrophoneType(row.type));
        EXPECT_EQ(panel->deviceLabel.getText(), row.name);
        EXPECT_EQ(shown(), row.controls);
        EXPECT_NE(panel->batteryIcon, nullptr);
        EXPECT_NE(panel->signalIcon, nullptr);
    }
    w.type.set(WirelessMicrophoneType(0));
    w.pad.set(true);
    EXPECT_EQ(panel->wirelessPadButton.getButtonText(), "PAD: ON");
    EXPECT_EQ(panel->wirelessPadButton.findColour(juce::TextButton::textColourOffId), juce::Colour(0xff1fd6ef));
    panel->buttonClicked(&panel->wirelessPadButton);
    EXPECT_FALSE(w.pad.get());
    EXPECT_EQ(panel->wirelessPadButton.getButtonText(), "PAD: OFF");
    EXPECT_EQ(panel->wirelessPadButton.findColour(juce::TextButton::textColourOnId), juce::Colour(0xff6f6f6f));

    w.connected.set(false);
    EXPECT_EQ(panel->deviceLabel.getText(), "DISCONNECTED");
    EXPECT_EQ(panel->batteryIcon, nullptr);
    panel->buttonClicked(&panel->unpairButton);
    EXPECT_EQ(int(w.state.get()), 0);
    EXPECT_EQ(shown(), "pair processing");
    w.state.set(WirelessDeviceTypes::PairingState(9));
    EXPECT_EQ(shown(), "processing") << "an unknown state shows none of them";

    select(9);
    EXPECT_EQ(shown(), "unlink processing") << "nothing of the receiver stays on HDMI";
    EXPECT_EQ(panel->batteryIcon, nullptr);
}

TEST_F(SourcePage, LevelmateCyclesAutoDynamicOffAndTheStepperFollowsTheMode)
{
    // Everything is written before the source is selected, so the first step tests what binding
    // alone shows. The level starts at 7, different from the 20 that Off sets, so the test can
    // tell that Auto and Dynamic leave it alone.
    auto& w = source(4).wireless;
    w.state.set(WirelessDeviceTypes::PairingState(2));
    w.connected.set(true);
    w.type.set(WirelessMicrophoneType(1));
    w.levelmate.set(WirelessDeviceTypes::LevelmateMode(0));
    source(4).level.set(7);
    select(4);
    struct Step
    {
        const char* text;
        juce::uint32 colour;
        bool stepper;
    };
    const Step steps[] = { { "LEVELMATE: AUTO", 0xff1fd6ef, false },
                           { "LEVELMATE: DYNAMIC", 0xff1fd6ef, false },
                           { "LEVELMATE: OFF", 0xff6f6f6f, true },
                           { "LEVELMATE: AUTO", 0xff1fd6ef, false } };
    // Each round checks the current mode and then clicks to the next: 0, 1, 2 and back to 0. The
    // fourth round proves the wrap. The range stays 0 to 30 even while the stepper is disabled.
    // The last click leaves the mode at 1, so the part after the loop sets it to 0 again.
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(steps[i].text);
        EXPECT_EQ(panel->levelmateButton.getButtonText(), steps[i].text);
        EXPECT_EQ(panel->levelmateButton.findColour(juce::TextButton::textColourOffId), juce::Colour(steps[i].colour));
        EXPECT_EQ(panel->gainStepper->isEnabled(), steps[i].stepper);
        EXPECT_EQ(panel->gainStepper->range.get(), std::pair(0, 30));
        if (i == 2)
        {
            EXPECT_EQ(source(4).level.get(), 20) << "Off sets the gain";
            EXPECT_EQ(panel->gainStepper->gain.get(), 20);
        }
        else if (i < 2)
        {
            EXPECT_EQ(source(4).level.get(), 7);
        }
        panel->buttonClicked(&panel->levelmateButton);
    }
    // The first model keeps the stepper in every mode, over -12..12.
    w.type.set(WirelessMicrophoneType(0));
    w.levelmate.set(WirelessDeviceTypes::LevelmateMode(0));
    EXPECT_TRUE(panel->gainStepper->isEnabled());
    EXPECT_EQ(panel->gainStepper->range.get(), std::pair(-12, 12));
}

TEST_F(SourcePage, BatteryAndSignalIconsFollowTheirLevels)
{
    auto& w = source(3).wireless;
    w.state.set(WirelessDeviceTypes::PairingState(2));
    w.connected.set(true);
    w.type.set(WirelessMicrophoneType(2));
    select(3);
    struct Battery
    {
        int level;
        const char* bar; // the bar's width attribute, empty without a bar
    };
    // The bar is 15.25 wide at full charge and scales with the level: 50 gives 15.25 * 0.5 =
    // 7.625. 150 is held at the full width, and 0 and -5 draw no bar. The widths are compared as
    // text, so the six decimals must match what the icon's SVG holds.
    for (const auto& b : { Battery { 0, "" }, Battery { 50, "7.625000" }, Battery { 100, "15.250000" },
                           Battery { 150, "15.250000" }, Battery { -5, "" } })
    {
        SCOPED_TRACE(b.level);
        w.batteryLevel.set(b.level);
        ASSERT_NE(panel->batteryIcon, nullptr);
        const bool hasBar = panel->batterySvg.contains("#00F89A");
        EXPECT_EQ(hasBar, juce::String(b.bar).isNotEmpty());
        if (hasBar)
        {
            EXPECT_TRUE(panel->batterySvg.contains(juce::String("width=\"") + b.bar + "\"")) << panel->batterySvg;
        }
        // The icon gets a slot 22 pixels wide in the row, so even an excessive level must not draw
        // beyond it.
        EXPECT_LE(panel->batteryIcon->getDrawableBounds().getRight(), 22.0f);
    }
    struct Signal
    {
        int quality;
        bool dot;
        int arcs;
    };
    // The arcs match quality / 25 in whole numbers, held to 0 to 3: 49 gives 1, 50 gives 2, and
    // 1000 would give 40 but stays at 3. The dot needs no full step, as 24 shows it without an
    // arc; 0 and -3 show nothing.
    for (const auto& s : { Signal { 0, false, 0 }, Signal { -3, false, 0 }, Signal { 24, true, 0 },
                           Signal { 25, true, 1 }, Signal { 49, true, 1 }, Signal { 50, true, 2 },
                           Signal { 74, true, 2 }, Signal { 75, true, 3 }, Signal { 1000, true, 3 } })
    {
        SCOPED_TRACE(s.quality);
        w.signalQuality.set(s.quality);
        ASSERT_NE(panel->signalIcon, nullptr);
        EXPECT_EQ(panel->signalSvg.contains("<circle"), s.dot);
        EXPECT_EQ(occurrences(panel->signalSvg, "<path"), s.arcs) << panel->signalSvg;
    }
    w.batteryLevel.set(50);
    w.signalQuality.set(60);
    w.record.set(true);
    EXPECT_TRUE(panel->recordingMark);
    const auto shot = drawing::snapshot(*panel);
    testing_support::keepScreenshot(shot, "source-page-wireless.png");
    // The icons are laid out from the label's right edge, 36 + 175 = 211. The signal takes 18
    // pixels from 193, the battery 22 from 211 - 18 - 8 - 22 = 163, and the recording mark 15 from
    // 163 - 8 - 15 = 140, with gaps of 8 between them.
    const auto label = panel->deviceLabel.getBounds();
    EXPECT_EQ(label, juce::Rectangle<int>(36, 170, 175, 16));
    const juce::Rectangle<int> battery(label.getRight() - 18 - 8 - 22, 170, 22, 16);
    EXPECT_GT(inkPixels(shot, battery, 0xff00f89a, 30), 10) << "the bar";
    EXPECT_GT(inkPixels(shot, { label.getRight() - 18, 170, 18, 16 }, 0xffffffff, 60), 10) << "the signal";
    EXPECT_GT(inkPixels(shot, { battery.getX() - 8 - 15, 170, 15, 16 }, 0xffff3535, 10), 20) << "the recording mark";
}

TEST_F(SourcePage, BluetoothShowsPinBeforePairedBeforeDiscoverableBeforeOff)
{
    auto& bt = model().bluetooth;
    select(19);
    struct Row
    {
        const char* pin;
        const char* paired;
        bool discover;
        const char* text;
        const char* controls;
    };
    const juce::String name = record->name.get();
    const Row rows[] = {
        { "", "", false, "BLUETOOTH IS OFF\n", "processing turnOn" },
        { "", "", true, "NOW DISCOVERABLE AS\nStage", "processing turnOff" },
        { "", "Phone", true, "PAIRED TO\nPhone", "processing disconnect" },
        { "1234", "Phone", true, "PIN CODE\n1234", "processing" },
        { "1234", "", false, "PIN CODE\n1234", "processing" },
    };
    // The discoverable row spells out the console's name, so a rig with another name stops the
    // test here and does not look like a fault in the page's text.
    ASSERT_EQ(name, "Stage");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        // btText1 carries the paired device's name and btText2 the PIN. The three are set one
        // after another, so the page passes through mixed states; only the text after the last of
        // them is checked. The rows with a PIN show that it wins whether or not a device is
        // paired.
        bt.btText1.set(row.paired);
        bt.btText2.set(row.pin);
        bt.discover.set(row.discover);
        EXPECT_EQ(panel->bluetoothText.getText(), row.text);
        EXPECT_EQ(shown(), row.controls);
    }
    // Back to the off state, whose text is grey and whose turnOn button is tried next. The two
    // buttons write discover themselves.
    bt.btText2.set("");
    bt.btText1.set("");
    bt.discover.set(false);
    ASSERT_GE(panel->bluetoothText.getNumAttributes(), 1);
    EXPECT_EQ(panel->bluetoothText.getAttribute(0).colour, juce::Colour(0xff6c6c6c));
    panel->buttonClicked(&panel->turnOnButton);
    EXPECT_TRUE(bt.discover.get());
    panel->buttonClicked(&panel->turnOffButton);
    EXPECT_FALSE(bt.discover.get());
    int unpaired = 0;
    sigslot::scoped_connection watch = bt.unpair.connect([&] { ++unpaired; });
    // The click only sends unpair and leaves btText1 as it is, so the snapshot taken afterwards
    // still shows the name.
    bt.btText1.set("Phone");
    panel->buttonClicked(&panel->disconnectButton);
    EXPECT_EQ(unpaired, 1);
    const auto shot = drawing::snapshot(*panel);
    testing_support::keepScreenshot(shot, "source-page-bluetooth.png");
    EXPECT_GT(inkPixels(shot, { 0, 177, 248, 40 }, 0xffffffff, 40), 10) << "the paired name";

    select(20);
    EXPECT_EQ(panel->bluetoothText.getText(), "");
    EXPECT_EQ(shown(), "processing");
}

TEST_F(SourcePage, ConsoleTextsAreOneLineWithControlsReplaced)
{
    auto& bt = model().bluetooth;
    select(19);
    const juce::String replacement = juce::String::charToString(juce::juce_wchar(0xfffd));
    // The newline and the tab each become one U+FFFD, while < and > stay as plain text. The
    // newline after PIN CODE is the page's own, which is why the later checks first cut the text
    // at the first newline.
    bt.btText2.set(juce::String("12\n3<b>\t4"));
    EXPECT_EQ(panel->bluetoothText.getText(), "PIN CODE\n12" + replacement + "3<b>" + replacement + "4");
    bt.btText2.set("");
    // 300 wide letters cannot fit the column, so the text must be cut, end in an ellipsis, and
    // still measure at most 248 pixels with the ellipsis included.
    bt.btText1.set(juce::String::repeatedString("W", 300));
    const auto text = panel->bluetoothText.getText().fromFirstOccurrenceOf("\n", false, false);
    EXPECT_TRUE(text.endsWith(juce::String::charToString(juce::juce_wchar(0x2026))));
    EXPECT_LT(text.length(), 300);
    EXPECT_LE(GetLumaraFont(14.0f).getStringWidthFloat(text), 248.0f);
    EXPECT_FALSE(text.containsChar('\n'));
    bt.btText1.set("");
    bt.discover.set(true);
    // The name belongs to the console's record and not to the model's Bluetooth values, so the
    // test asks for the refresh itself. 150 repeats give 300 characters, half of them carriage
    // returns, which tests replacing and shortening together.
    record->name.set(juce::String::repeatedString("x\r", 150));
    panel->UpdateBluetoothState();
    const auto named = panel->bluetoothText.getText().fromFirstOccurrenceOf("\n", false, false);
    EXPECT_FALSE(named.containsChar('\r'));
    EXPECT_TRUE(named.contains(replacement));
    EXPECT_LE(GetLumaraFont(14.0f).getStringWidthFloat(named), 248.0f);
}

TEST_F(SourcePage, TheShownSourceIsMeteredWhileBound)
{
    // Other bits may already be set, so each check compares with this start value plus one bit.
    // Going from 3 to 26 must clear bit 3 as well as set bit 26.
    const auto before = meteredMask();
    select(3);
    EXPECT_EQ(meteredMask(), before | (1ull << 3));
    select(26);
    EXPECT_EQ(meteredMask(), before | (1ull << 26));
    select(33);
    EXPECT_EQ(meteredMask(), before);
    select(32);
    // The shift starts from 1ull because a 32-bit int has no bit 32. Source 32 is the highest one
    // metered here, and the next value, 33, adds no bit.
    EXPECT_EQ(meteredMask(), before | (1ull << 32));
    // The selection stays at 32; going inactive alone must release the metering and the controls.
    panel->active.set(false);
    EXPECT_EQ(meteredMask(), before);
    EXPECT_EQ(shown(), "processing") << "the no-source state";
}

TEST_F(SourcePage, ChildrenSitAtTheirPlacesAndTheScaleIsDrawnUnderTheMeter)
{
    auto& p = *panel;
    EXPECT_EQ(p.gainStepper->getBounds(), juce::Rectangle<int>(36, 20, 176, 100));
    EXPECT_EQ(p.meter->getBounds(), juce::Rectangle<int>(37, 129, 173, 6));
    EXPECT_EQ(p.deviceLabel.getBounds(), juce::Rectangle<int>(36, 170, 175, 16));
    EXPECT_EQ(p.inputTypeLabel.getBounds(), juce::Rectangle<int>(0, 170, 248, 16));
    EXPECT_EQ(p.usbInputTypeLabel.getBounds(), juce::Rectangle<int>(0, 170, 248, 16));
    for (juce::Component* c : { (juce::Component*) p.typeSelector.get(), (juce::Component*) p.usbTypePanel.get(),
                                (juce::Component*) &p.levelmateButton, (juce::Component*) &p.wirelessPadButton })
        EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(37, 200, 173, 29));
    for (juce::Component* c : { (juce::Component*) p.linkButton.get(), (juce::Component*) p.unlinkButton.get(),
                                (juce::Component*) &p.pairButton, (juce::Component*) &p.unpairButton,
                                (juce::Component*) &p.searchingButton, (juce::Component*) &p.turnOnButton,
                                (juce::Component*) &p.turnOffButton, (juce::Component*) &p.disconnectButton })
        EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(37, 240, 173, 29));
    EXPECT_EQ(p.hpfPanel->getBounds(), juce::Rectangle<int>(37, 247, 174, 22));
    // The toggle and its label are centred as one group: 22 for the box, 6 between and 37 for the
    // label make 65. Within the 174-pixel strip this leaves (174 - 65) / 2 = 54 in whole numbers,
    // so the box starts at 91 and the label at 119.
    EXPECT_EQ(p.p48Toggle->getBounds(), juce::Rectangle<int>(37 + (174 - 65) / 2, 282, 22, 22));
    EXPECT_EQ(p.p48Label.getBounds(), juce::Rectangle<int>(65 + (174 - 65) / 2, 282, 37, 22));
    EXPECT_EQ(p.hfBoostToggle->getBounds(), juce::Rectangle<int>(37 + 117, 247, 22, 22));
    EXPECT_EQ(p.padToggle->getBounds(), juce::Rectangle<int>(37, 275, 22, 22));
    EXPECT_EQ(p.padLabel.getBounds(), juce::Rectangle<int>(65, 275, 146, 22));
    EXPECT_EQ(p.divider->getBounds(), juce::Rectangle<int>(248, 0, 2, height));
    EXPECT_EQ(p.processingPanel->getBounds(), juce::Rectangle<int>(250, 0, width - 250, height));
    EXPECT_EQ(p.updateOverlay->getBounds(), p.getLocalBounds());
    EXPECT_EQ(p.divider->getColour(), juce::Colour(0xff000000));

    select(0);
    const auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "source-page-combo.png");
    struct Probe
    {
        int x, y;
        juce::uint32 colour;
    };
    // Points inside the scale's segments, in its upper rows 137 and 138 and its lower row 141. The
    // tolerance of 1 allows rounding only, so a segment shifted over a neighbour or a gap fails.
    for (const auto& probe :
         { Probe { 37, 137, 0xff3a3a3a }, Probe { 122, 138, 0xff3a3a3a }, Probe { 125, 141, 0xffcbfd50 },
           Probe { 140, 137, 0xffcbfd50 }, Probe { 153, 141, 0xffcbfd50 }, Probe { 178, 141, 0xffcbfd50 },
           Probe { 190, 137, 0xffbc362e }, Probe { 210, 138, 0xffbc362e } })
        EXPECT_TRUE(drawing::near(shot.getPixelAt(probe.x, probe.y), probe.colour, 1))
            << probe.x << "," << probe.y << " " << drawing::hex(shot.getPixelAt(probe.x, probe.y));
    // Points between segments, past the right end, and in row 139 between the two rows of the
    // scale. The wide tolerance of 30 works the other way here: even a faint smear of the green
    // would fail.
    for (const auto& gap : { juce::Point<int>(123, 137), juce::Point<int>(180, 137), juce::Point<int>(211, 137),
                             juce::Point<int>(140, 139), juce::Point<int>(126, 139) })
        EXPECT_FALSE(drawing::near(shot.getPixelAt(gap.x, gap.y), 0xffcbfd50, 30)) << gap.x << "," << gap.y;

    // Too small for the 248-pixel column. The divider is held at the right edge with no width, and
    // the high-pass switch keeps 37 pixels free on both sides: 200 - 37 - 37 = 126. The snapshot
    // that follows has to draw such empty areas without trouble.
    p.setSize(200, 100);
    EXPECT_EQ(p.divider->getBounds(), juce::Rectangle<int>(200, 0, 0, 100)) << "narrower than the column";
    EXPECT_EQ(p.hpfPanel->getWidth(), 126);
    (void) drawing::snapshot(p);
}

TEST_F(SourcePage, TheUpdateNoticeCoversAllButTheHostedSwitchesAndBluetooth)
{
    source(23).usbPid.set(26);
    source(23).usbUpdateRequired.set(true);
    select(23);
    EXPECT_TRUE(panel->updateOverlay->isVisible());
    // Finds what a click at the middle of c would hit, in the page's coordinates. A control
    // covered by the notice answers with the notice, one placed above it with itself.
    const auto topAt = [&](juce::Component& c) {
        return panel->getComponentAt(panel->getLocalPoint(&c, c.getLocalBounds().getCentre()));
    };
    for (juce::Component* covered :
         { (juce::Component*) panel->gainStepper.get(), (juce::Component*) panel->usbTypePanel.get(),
           (juce::Component*) panel->processingPanel.get() })
        EXPECT_EQ(topAt(*covered), panel->updateOverlay.get());
    EXPECT_EQ(topAt(*panel->hpfPanel), panel->hpfPanel.get());
    EXPECT_EQ(topAt(*panel->padToggle), panel->padToggle.get());
    EXPECT_EQ(topAt(*panel->hfBoostToggle), panel->hfBoostToggle.get());
    // Source 23 does not show the turn-on button and getComponentAt passes over hidden components,
    // so its place above the notice is read from the child order: a higher index is drawn later
    // and hit first.
    EXPECT_GT(panel->getIndexOfChildComponent(&panel->turnOnButton),
              panel->getIndexOfChildComponent(panel->updateOverlay.get()));
    EXPECT_GT(panel->getIndexOfChildComponent(&panel->padLabel),
              panel->getIndexOfChildComponent(panel->updateOverlay.get()));

    // Through the peer: the pad still toggles, the stepper beneath does not step.
    source(23).level.set(10);
    auto* peer = testing_support::showOnDesktop(*panel, { 20, 20 });
    ASSERT_NE(peer, nullptr);
    const auto at = [&](juce::Component& c) {
        return panel->getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    };
    testing_support::clickThroughPeer(*peer, at(*panel->padToggle));
    EXPECT_TRUE(
        testing_support::pumpUntil([&] { return source(23).usbPad.get(); }, testing_support::boundedWaitMs(2000)));
    EXPECT_TRUE(panel->padToggle->getToggleState());
    // That nothing happens cannot be waited for, so a click on the high-pass switch follows. Once
    // that one has taken effect, the earlier click on the stepper has been handled too, and a
    // level still at 10 means the notice held it back.
    testing_support::clickThroughPeer(*peer, at(panel->gainStepper->plusButton));
    testing_support::clickThroughPeer(*peer, at(*panel->hpfPanel));
    pumpFor(50);
    EXPECT_EQ(source(23).level.get(), 10);
    EXPECT_EQ(int(source(23).usbHpf.get()), 1) << "the high-pass switch stays usable";
    testing_support::keepScreenshot(drawing::snapshot(*panel), "source-page-update.png");

    // The same click at the same place now steps 10 to 11, which shows that the notice stopped it
    // before and not a wrong position.
    source(23).usbUpdateRequired.set(false);
    EXPECT_FALSE(panel->updateOverlay->isVisible());
    testing_support::clickThroughPeer(*peer, at(panel->gainStepper->plusButton));
    EXPECT_TRUE(
        testing_support::pumpUntil([&] { return source(23).level.get() == 11; }, testing_support::boundedWaitMs(2000)));
}

TEST_F(SourcePage, TheHostedSwitchesWriteTheSourceAndFollowIt)
{
    // Written before the source is selected: binding has to copy the source's values into the
    // switches. A page that copied the other way would wipe the device's settings with the
    // switches' defaults.
    source(23).usbPid.set(26);
    source(23).usbHpf.set(HighPassFiltrable(2));
    source(23).usbHfBoost.set(true);
    select(23);
    EXPECT_EQ(int(panel->hpfPanel->value.get()), 2) << "the switch takes the source's value";
    EXPECT_EQ(panel->hpfPanel->state.getText(), "150Hz");
    EXPECT_TRUE(panel->hfBoostToggle->getToggleState());
    // With id 26 the switch has three steps, so a press at 2 wraps round to 0.
    panel->hpfPanel->mouseDown(testing_support::pressAt(*panel->hpfPanel, { 5.0f, 5.0f }));
    EXPECT_EQ(int(source(23).usbHpf.get()), 0);
    source(23).usbHpf.set(HighPassFiltrable(1));
    EXPECT_EQ(panel->hpfPanel->state.getText(), "75Hz");
    panel->buttonClicked(panel->hfBoostToggle.get());
    EXPECT_FALSE(source(23).usbHfBoost.get());
    EXPECT_FALSE(panel->hfBoostToggle->getToggleState());
    source(23).usbPad.set(true);
    EXPECT_TRUE(panel->padToggle->getToggleState());

    // Another source: the switch takes its value, and the old one's no
    // longer reaches it.
    source(24).usbPid.set(28);
    select(24);
    EXPECT_EQ(int(panel->hpfPanel->value.get()), 0);
    // Source 23 is no longer shown, so its change to 2 must leave the switch at source 24's value
    // of 0; the change to 24 just after must arrive.
    source(23).usbHpf.set(HighPassFiltrable(2));
    EXPECT_EQ(int(panel->hpfPanel->value.get()), 0);
    source(24).usbHpf.set(HighPassFiltrable(1));
    EXPECT_EQ(int(panel->hpfPanel->value.get()), 1);
    select(20);
    EXPECT_EQ(panel->usbTypePanel->productId.get(), 0);
}

TEST_F(SourcePage, BadDeviceValuesAreClampedOrShownEmpty)
{
    // The largest id the field holds, and one without a name. A non-zero id still counts as a
    // hosted device, so the type panel shows, but with an empty name and without the switches.
    source(23).usbPid.set(65535);
    select(23);
    EXPECT_EQ(shown(), "processing usbType");
    EXPECT_EQ(panel->usbTypePanel->deviceName, "");
    // Beyond the known sources, and -1 below them: the page must come up with an empty range and
    // no controls of a particular source, and must not read outside the source array.
    select(40);
    EXPECT_EQ(panel->gainStepper->range.get(), std::pair(0, 0));
    EXPECT_FALSE(panel->meter->isStereo.get());
    EXPECT_EQ(shown(), "processing");
    select(-1);
    EXPECT_EQ(shown(), "processing");
    source(0).type.set(InputComboType(255));
    select(0);
    // JUCE uses id 0 for a combo box with nothing selected, so an unknown type shows as no choice
    // and not as a wrong one.
    EXPECT_EQ(panel->typeSelector->comboBox.getSelectedId(), 0);
    EXPECT_FALSE(panel->p48Toggle->isVisible());
}

TEST_F(SourcePage, LinksGoWhenTheSourceChangesThePanelIsDestroyedOrTheConsoleLeaves)
{
    panel->active.set(false);
    // Counted with the page inactive, since the rig may hold links to the model too. Only what
    // goes beyond this number belongs to the page.
    const auto baseline = modelSlots(model());
    panel->active.set(true);
    for (int s : { 0, 3, 19, 23 })
    {
        select(s);
        EXPECT_GT(modelSlots(model()), baseline) << s;
    }
    select(33);
    EXPECT_EQ(modelSlots(model()), baseline);
    select(23);
    // Destroyed while source 23 is still bound, so the destructor itself has to drop the links.
    // TearDown copes with the page being gone.
    panel.reset();
    EXPECT_EQ(modelSlots(model()), baseline) << "a bound panel destroyed";

    // The console goes: its model (kept by its record) loses every link of
    // the page, which binds what the look-up answers now.
    panel = std::make_unique<Panel>(*session, target, selected, keepOpen, dialogues);
    panel->active.set(true);
    select(23);
    auto& departed = model();
    EXPECT_GT(modelSlots(departed), baseline);
    session->GetLumaraDevices().deviceLost(uid.unit());
    auto& fallback = GetLumaraInfo(*session, uid);
    // If the look-up still answered the old model, the checks below would pass or fail for the
    // wrong reason.
    ASSERT_NE(&fallback, &departed);
    // Losing the console may also drop links that others held, so the count after the loss, and
    // not the earlier baseline, is what destroying the page must leave unchanged.
    const auto afterLoss = modelSlots(departed);
    // On a followed source this id gives the type panel a device name, as the first test shows, so
    // a name still empty proves that the link is gone.
    departed.audioSources[23].usbPid.set(74);
    EXPECT_EQ(panel->usbTypePanel->deviceName, "") << "the departed model no longer reaches the page";
    EXPECT_EQ(shown(), "processing") << "the look-up's defaults";
    panel->buttonClicked(&panel->pairButton); // writes only what the look-up answers
    panel.reset();
    EXPECT_EQ(modelSlots(departed), afterLoss) << "the page held nothing of the departed model";
    panel.reset();
}

TEST_F(SourcePage, AShownPageWakesNothingWhileNothingChanges)
{
    panel->active.set(false);
    // The number of timers running without the page; the rig may have some of its own. Each source
    // is then given 20 ms of messages, so that a timer started late is counted as well.
    const auto idle = clock.manualClock().runningTimers();
    panel->active.set(true);
    for (int s : { 0, 3, 19, 23, 9 })
    {
        select(s);
        pumpFor(20);
        EXPECT_EQ(clock.manualClock().runningTimers(), idle) << s;
    }
    // Set before selecting, so that the page binds straight into the search, the state where an
    // animation would be most likely.
    source(3).wireless.state.set(WirelessDeviceTypes::PairingState(1));
    select(3);
    EXPECT_EQ(clock.manualClock().runningTimers(), idle) << "searching draws no animation";
}
