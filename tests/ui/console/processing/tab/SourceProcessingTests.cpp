// A source's processing tab on a console played by JUCE's own synchroniser:
// which children each mode, source and hosted device shows, how the mode
// follows the source, the layout and divider, the hosted devices' limits,
// the advanced toggle, the links, the reset from preset 1 and the save on
// the bound channel (channel 9 for a hosted device with processing); the
// streaming console's panel by its open input.
#include "ui/console/processing/tab/SourceProcessingMx.h"
#include "ui/console/processing/tab/SourceProcessingTd.h"

#include "common/Clock.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/console/processing/tab/PresetTrees.h"
#include "tools/FakeConsole.h"
#include "ui/console/calling/hosting/SIPHostControl.h"
#include "ui/console/processing/tab/EffectsBasicControls.h"
#include "ui/console/processing/tab/ProcessingBasicControls.h"
#include "ui/console/processing/tab/ProcessingTabs.h"

#include <gtest/gtest.h>

namespace source_processing_tests {

using namespace SyncIds;
using Preset = MxSyncEffects::ChannelProcessingPreset;
using drawing::near;
using drawing::snapshot;
using processing_test::nodeOf;

// Channel 2 selected on source 2 (a condenser); presets 0 to 4, preset 1
// with macros 0.5 and advanced off.
juce::ValueTree consoleTree()
{
    auto t = processing_test::channelTwoOnACondenser();
    // Gives each of the ten channels an explicit source: 2 for channel 2 and 7 for the others, so
    // a mix-up of channels shows.
    for (int c = 0; c < 10; ++c)
        nodeOf(t, CHANNEL, c).setProperty(channelInputSource, c == 2 ? 2 : 7, nullptr);
    // Values 0 to 2 and 3 to 5 are the two macro sets, and value 6 is the advanced flag.
    processing_test::putPresets(t, 5, [](int, Preset& p) {
        for (size_t s = 0; s < 6; ++s)
            p.values[s] = 0.5f;
        p.values[6] = false;
    });
    return t;
}

// Plays the surroundings of the tab: the properties and signals it is given are members that a
// test can write or fire, and its outgoing signals are recorded in vectors. The console's tree is
// on the other end of a link, so a change there has to be settled before its effect is checked.
class Tab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The link comes first, since the presets and the tab are both built on its client.
        link = std::make_unique<synctest::LinkedClient>(consoleTree());
        presets = std::make_unique<MxSyncTypes::FxPresets>(link->client);
        tab = std::make_unique<SourceProcessingMx>(
            link->client, leaveAdvanced, reset, hide, *presets, processorPage, device, hostedCode, usb2, source,
            channelModel, hostedModel, hostFlag, windowShown, uiMode, openCalling, callingPages, effectsPage,
            deleteRequest, deleteConfirmed, nameDone, nameRequest, savePreset, clock, [] { return true; });
        // The height is made of a 46 tab row, 179 of controls, 46 for the switch and a 46 lower
        // bar: 317 in all.
        tab->setBounds(0, 0, 344, 317);
        slots.emplace_back(leaveAdvanced.connect([this](bool b) { leaveRequests.push_back(b); }));
        slots.emplace_back(windowShown.connect([this](bool b) { windowAnswers.push_back(b); }));
        slots.emplace_back(openCalling.connect([this](bool b) { callingAnswers.push_back(b); }));
        // Lets the messages sent by the construction run out, so each test starts from a quiet
        // link.
        settle();
    }
    void TearDown() override
    {
        // Taken down in reverse order: the tab uses the presets and the client, and the presets
        // use the client.
        tab.reset();
        presets.reset();
        link.reset();
    }
    // Runs the exchange until nothing more is sent. A result without a value means it did not come
    // to rest, for example when two sides keep answering each other.
    void settle() { EXPECT_TRUE(synctest::drainProgram(*link->console).has_value()) << "the program kept sending"; }
    // Returns a node of the console's own tree. A ValueTree is a handle to shared data, so writing
    // to the result acts as a change made on the console, and reading it shows what arrived there
    // from the client.
    juce::ValueTree consoleChannel(int c) { return nodeOf(link->console->tree, CHANNEL, c); }
    void select(int channel)
    {
        link->console->tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
        settle();
    }
    // Writes only the tab's source property. The input source stored in the console's channel
    // stays as it is, so a test that needs both to agree sets both.
    void setSource(int s)
    {
        source.set(InputSourceType { s });
        settle();
    }
    // The visible children, by the names of the table.
    std::vector<std::string> shown()
    {
        std::vector<std::string> names;
        // The order of this table is the order of the names returned, and the expected lists are
        // compared element by element, so they must follow it.
        const std::pair<const char*, juce::Component*> children[] = {
            { "basic", tab->basicControls.get() },         { "advanced", tab->advancedControls.get() },
            { "effects", tab->effectsControls.get() },     { "hosting", tab->hostingControl.get() },
            { "presets", tab->presetList.get() },          { "processingTab", tab->processingTabButton.get() },
            { "effectsTab", tab->effectsTabButton.get() }, { "parloTab", tab->parloTabButton.get() },
            { "presetsTab", tab->presetsTabButton.get() }, { "toggle", tab->advancedToggle.get() },
            { "add", tab->addPresetButton.get() },         { "padsLink", tab->padsLink.get() },
            { "callingLink", tab->callingLink.get() },     { "bypass", tab->bypassButton.get() },
        };
        for (const auto& [name, child] : children)
            if (child->isVisible())
                names.push_back(name);
        return names;
    }

    std::unique_ptr<synctest::LinkedClient> link;
    std::unique_ptr<MxSyncTypes::FxPresets> presets;
    sigslot::signal<bool> leaveAdvanced, windowShown, deleteRequest, nameDone;
    sigslot::signal<> reset, deleteConfirmed, savePreset;
    sigslot::signal_st<> hide;
    sigslot::signal_st<bool> openCalling;
    sigslot::signal_st<SourceProcessingMx::NameActions> nameRequest;
    Property_Base<ChannelProcessorType> processorPage { ChannelProcessorType::None };
    Property_Base<BaseSessionInfo::UID> device { BaseSessionInfo::UID() };
    Property_Base<int> hostedCode { 65535 };
    Property_Base<bool> usb2 { false }, hostFlag { false };
    // Starts on the source that channel 2 has in the console's tree.
    Property_Base<InputSourceType> source { InputSourceType { 2 } };
    ProcessingProperties channelModel, hostedModel;
    Property_Base<MXSUIMode> uiMode { MXSUIMode(0) };
    Property_Base<SIPUtils::SIPNavigation> callingPages;
    Property_Base<int> effectsPage { 2 };
    ManualClock clock;
    // Scoped connections, declared after the signals they belong to, so they are released before
    // those signals are destroyed.
    std::vector<sigslot::scoped_connection> slots;
    std::vector<bool> leaveRequests, windowAnswers, callingAnswers;
    // Declared after the properties and signals it is given, so it never outlives them.
    std::unique_ptr<SourceProcessingMx> tab;
};

using Names = std::vector<std::string>;

TEST_F(Tab, EachModeShowsItsChildrenBySourceAdvancedAndHostedDevice)
{
    struct Case
    {
        SrcProcMode mode;
        int source;
        bool advanced, hostedWithProcessing;
        Names visible;
    };
    const auto P = SrcProcMode::Processing, E = SrcProcMode::Effects, R = SrcProcMode::Presets, C = SrcProcMode::Parlo;
    // Sources 8 and 9 lose the effects tab, and 17 and 18 show the Parlo tab in its place. A
    // hosted device with processing also loses the bypass switch. The presets mode shows the same
    // three children for both sources and either value of the advanced flag, and source -1 in the
    // Parlo mode keeps only the processing tab.
    const Case cases[] = {
        { P, 2, false, false, { "basic", "processingTab", "effectsTab", "presetsTab", "toggle", "bypass" } },
        { P, 2, true, false, { "advanced", "processingTab", "effectsTab", "presetsTab", "toggle", "bypass" } },
        { P, 11, false, false, { "basic", "processingTab", "effectsTab", "presetsTab", "toggle", "bypass" } },
        { P, 9, false, true, { "basic", "processingTab", "presetsTab", "toggle" } },
        { P, 8, false, false, { "basic", "processingTab", "presetsTab", "toggle", "bypass" } },
        { E, 2, false, false, { "effects", "processingTab", "effectsTab", "padsLink", "bypass" } },
        { R, 2, true, false, { "presets", "presetsTab", "add" } },
        { R, 17, false, false, { "presets", "presetsTab", "add" } },
        { C, 17, false, false, { "hosting", "processingTab", "parloTab", "callingLink" } },
        { C, -1, false, false, { "hosting", "processingTab", "callingLink" } },
        { P, 18, false, false, { "basic", "processingTab", "parloTab", "presetsTab", "toggle", "bypass" } },
    };
    for (const auto& c : cases)
    {
        source.set(InputSourceType { c.source });
        // Both properties are set together: one says the hosted device is the source, the other
        // that it has processing.
        usb2.set(c.hostedWithProcessing);
        hostFlag.set(c.hostedWithProcessing);
        tab->advanced.set(c.advanced);
        // Called directly after the properties, because a change of source can move the mode by
        // itself. Source 17 opens the Parlo mode, for instance, and this call then decides what
        // the case shows.
        tab->UpdateVisibility(c.mode);
        EXPECT_EQ(shown(), c.visible) << int(c.mode) << " source " << c.source << " advanced " << c.advanced;
    }
    // A hosted device with basic mode keeps the switch.
    source.set(InputSourceType { 9 });
    usb2.set(true);
    hostFlag.set(true);
    // Codes 74 and 84 have a basic mode and keep the switch; 28 has none and loses it.
    for (int code : { 74, 84, 28 })
    {
        hostedCode.set(code);
        tab->UpdateVisibility(SrcProcMode::Processing);
        EXPECT_EQ(tab->bypassButton->isVisible(), code != 28) << code;
    }
}

TEST_F(Tab, TheModeFollowsTheSourceAndPresetsSurvive)
{
    EXPECT_EQ(tab->mode.get(), SrcProcMode::Processing);
    // A calling slot opens the calling mode, the Parlo tab in the left half.
    setSource(17);
    EXPECT_EQ(tab->mode.get(), SrcProcMode::Parlo);
    EXPECT_EQ(shown(), (Names { "hosting", "processingTab", "parloTab", "callingLink" }));
    // The row is split at 344 / 2 = 172.
    EXPECT_EQ(tab->parloTabButton->getBounds(), juce::Rectangle<int>(0, 0, 172, 46));
    EXPECT_EQ(tab->processingTabButton->getBounds(), juce::Rectangle<int>(172, 0, 172, 46));
    EXPECT_EQ(tab->callingLink->getButtonText(), "Parlo Configuration");
    // Back to a combo input: processing.
    setSource(0);
    EXPECT_EQ(tab->mode.get(), SrcProcMode::Processing);
    // Effects, then USB 1: processing, the effects tab hidden.
    tab->effectsTabButton->onClick();
    EXPECT_EQ(tab->mode.get(), SrcProcMode::Effects);
    // The effects mode is not offered on source 7, so the tab has to leave it instead of staying
    // on a page without a tab button.
    setSource(7);
    EXPECT_EQ(tab->mode.get(), SrcProcMode::Processing);
    EXPECT_FALSE(tab->effectsTabButton->isVisible());
    // The presets mode, entered on a calling slot through the processing
    // tab, survives both changes.
    setSource(17);
    // In the Parlo mode the presets tab is hidden, so the way to the presets leads through the
    // processing tab.
    tab->processingTabButton->onClick();
    tab->presetsTabButton->onClick();
    EXPECT_EQ(tab->mode.get(), SrcProcMode::Presets);
    for (int s : { 0, 7 })
    {
        setSource(s);
        EXPECT_EQ(tab->mode.get(), SrcProcMode::Presets) << s;
    }
    // In the presets mode the same button is the way back.
    tab->presetsTabButton->onClick();
    EXPECT_EQ(tab->mode.get(), SrcProcMode::Processing);
    // Pads: disabled and faded, the effects tab still there.
    setSource(11);
    // The whole tab is disabled here, not single children, and the next change of source must undo
    // both the state and the fade.
    EXPECT_FALSE(tab->isEnabled());
    EXPECT_FLOAT_EQ(tab->getAlpha(), 0.4f);
    EXPECT_TRUE(tab->effectsTabButton->isVisible());
    setSource(2);
    EXPECT_TRUE(tab->isEnabled());
    EXPECT_FLOAT_EQ(tab->getAlpha(), 1.0f);
}

TEST_F(Tab, TheLowerBarSplitsInHalvesAroundItsDivider)
{
    struct Case
    {
        int w, half, divider;
    };
    // Each half is (w - 2) / 2 truncated, and the divider takes the rest. For 301 that is 299 / 2
    // = 149 and 301 - 298 = 3; for 300 it is 149 and 2. The toggle is placed from the right edge,
    // so an odd pixel widens the divider and leaves no gap.
    for (const auto& c : { Case { 301, 149, 3 }, Case { 300, 149, 2 }, Case { 344, 171, 2 } })
    {
        tab->setBounds(0, 0, c.w, 317);
        EXPECT_EQ(tab->presetsTabButton->getBounds(), juce::Rectangle<int>(0, 271, c.half, 46)) << c.w;
        EXPECT_EQ(tab->advancedToggle->getBounds(), juce::Rectangle<int>(c.w - c.half, 271, c.half, 46)) << c.w;
        EXPECT_EQ(tab->dividerArea, juce::Rectangle<int>(c.half, 271, c.divider, 46)) << c.w;
    }
    // Returns to the standard size, since the loop changed it and the bounds below are for 344.
    tab->setBounds(0, 0, 344, 317);
    EXPECT_EQ(tab->basicControls->getBounds(), juce::Rectangle<int>(0, 46, 344, 179));
    // Centred: (344 - 116) / 2 = 114, directly below the controls, which end at 46 + 179 = 225.
    EXPECT_EQ(tab->bypassButton->getBounds(), juce::Rectangle<int>(114, 225, 116, 46));
    // The list also takes the space of the tab row and the switch, down to the lower bar at 271.
    EXPECT_EQ(tab->presetList->getBounds(), juce::Rectangle<int>(0, 0, 344, 271));
    EXPECT_EQ(tab->effectsTabButton->getBounds(), juce::Rectangle<int>(172, 0, 172, 46));
    const auto image = snapshot(*tab);
    // Column 172 is the second of the divider's two columns, 171 and 172.
    EXPECT_TRUE(near(image.getPixelAt(172, 290), 0xFF494949)) << drawing::hex(image.getPixelAt(172, 290));
}

TEST_F(Tab, HostedDevicesLimitTheToggleAndThePresetsTab)
{
    usb2.set(true);
    hostFlag.set(true);
    struct Case
    {
        int code;
        bool toggle, presetsTab;
    };
    // Three groups: 28, 21 and 125 disable the toggle and the presets tab, 74 and 84 disable only
    // the presets tab, and 3 leaves both enabled.
    for (const auto& c : { Case { 28, false, false }, Case { 21, false, false }, Case { 125, false, false },
                           Case { 74, true, false }, Case { 84, true, false }, Case { 3, true, true } })
    {
        hostedCode.set(c.code);
        EXPECT_EQ(tab->advancedToggle->isEnabled(), c.toggle) << c.code;
        EXPECT_FLOAT_EQ(tab->advancedToggle->getAlpha(), c.toggle ? 1.0f : 0.4f) << c.code;
        EXPECT_EQ(tab->presetsTabButton->isEnabled(), c.presetsTab) << c.code;
    }
    // The hosted model is the one linked.
    hostedCode.set(28);
    hostedModel.channel.dsp.processing.set(true);
    // The model's processing value reaches the switch without inversion: true here means bypassed.
    EXPECT_TRUE(tab->bypassButton->bypassed.get());
    channelModel.channel.dsp.processing.set(false);
    // The channel's model now holds false, and the switch must keep the hosted model's true.
    EXPECT_TRUE(tab->bypassButton->bypassed.get());
    // Not the source: everything enabled again, the channel's model.
    usb2.set(false);
    EXPECT_TRUE(tab->advancedToggle->isEnabled());
    EXPECT_TRUE(tab->presetsTabButton->isEnabled());
    // Nothing was written after the change of source, so linking the other model must also take
    // over its current value.
    EXPECT_FALSE(tab->bypassButton->bypassed.get());
}

TEST_F(Tab, TheToggleTurnsAdvancedOnButOnlyAsksToTurnItOff)
{
    // The first click only tests turning the mode on if it starts off, so the test stops here
    // otherwise.
    ASSERT_FALSE(channelModel.channel.dsp.advanced.get());
    tab->buttonClicked(tab->advancedToggle.get());
    // One click has to reach the model and the tab's own flag, which swaps the basic controls for
    // the advanced ones.
    EXPECT_TRUE(channelModel.channel.dsp.advanced.get());
    EXPECT_TRUE(tab->advanced.get());
    EXPECT_TRUE(tab->advancedControls->isVisible());
    EXPECT_TRUE(leaveRequests.empty());
    // With advanced on, a click only emits leaveAdvanced with true. The flag stays as it is, and
    // whoever listens to the signal has to turn it off.
    tab->buttonClicked(tab->advancedToggle.get());
    EXPECT_TRUE(channelModel.channel.dsp.advanced.get()) << "the tab never turns it off itself";
    EXPECT_EQ(leaveRequests, std::vector<bool> { true });
}

TEST_F(Tab, TheLinksCloseTheWindowForThePadsAndOpenTheCallingHome)
{
    tab->buttonClicked(tab->padsLink.get());
    EXPECT_EQ(windowAnswers, std::vector<bool> { false });
    EXPECT_EQ(int(uiMode.get()), 3);
    // Starts two pages deep, so that the click visibly cuts the path back to its first page.
    callingPages.set(SIPUtils::SIPNavigation { SIPUtils::SIPConfigNav(0), SIPUtils::SIPConfigNav(4) });
    tab->buttonClicked(tab->callingLink.get());
    EXPECT_EQ(callingPages.get(), SIPUtils::SIPNavigation { SIPUtils::SIPConfigNav(0) });
    EXPECT_EQ(callingAnswers, std::vector<bool> { true });
}

TEST_F(Tab, ResetTakesPresetOneAndASaveAfterItStoresBothMacroSets)
{
    // Bypass on and preset 3 selected are both states that the reset has to change, so the checks
    // below cannot pass by chance.
    consoleChannel(2).setProperty(channelBypassProcessing, true, nullptr);
    consoleChannel(2).setProperty(channelCurrentFxPreset, 3, nullptr);
    // Remembered because the reset must leave this one property of the channel alone.
    const auto lower = consoleChannel(2)[hpfLowerOn];
    settle();
    reset();
    settle();
    EXPECT_FALSE(bool(consoleChannel(2)[channelBypassProcessing]));
    EXPECT_EQ(int(consoleChannel(2)[channelCurrentFxPreset]), 1);
    EXPECT_EQ(consoleChannel(2)[hpfLowerOn], lower);
    // Preset 1 has its macros at 0.5, and applying them has to reach the channel's own settings,
    // here the mid gain.
    EXPECT_FLOAT_EQ(float(consoleChannel(2)[eqMidGain]), 0.46875f);

    savePreset();
    settle();
    // Presets 0 to 4 exist, so the new one gets index 5.
    const auto node = link->console->tree.getChildWithName(FXPRESETS).getChildWithProperty(fxPresetIdx, 5);
    ASSERT_TRUE(node.isValid());
    const auto saved = Preset::fromTreeText(node[fxPresetContents]);
    EXPECT_EQ(saved.name, "Custom");
    // The first three values and the next three must be equal: the save writes the current macros
    // into both sets.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(std::get<float>(saved.values[i]), 0.5f) << i;
        EXPECT_EQ(saved.values[i], saved.values[i + 3]) << i;
    }
    EXPECT_EQ(int(consoleChannel(2)[channelCurrentFxPreset]), 1) << "the new preset is not selected";
    // No preset 1: nothing.
    presets->Remove(1);
    // The client has to see the removal before the reset is fired.
    settle();
    consoleChannel(2).setProperty(channelBypassProcessing, true, nullptr);
    settle();
    reset();
    settle();
    // With no preset 1 the reset stops before it clears the bypass.
    EXPECT_TRUE(bool(consoleChannel(2)[channelBypassProcessing]));
}

TEST_F(Tab, AHostedDeviceWithItsProcessingBindsChannelNine)
{
    hostFlag.set(true);
    // The channel in the console's tree and the tab's source property are separate, so both are
    // set to source 9.
    consoleChannel(2).setProperty(channelInputSource, 9, nullptr);
    setSource(9);
    // A missing binding ends the test here, before the reset is tried on it.
    ASSERT_NE(tab->boundChannel, nullptr);
    // Both channels start bypassed, so the reset shows which one it is bound to: 9 is cleared and
    // the selected channel 2 is not.
    consoleChannel(9).setProperty(channelBypassProcessing, true, nullptr);
    consoleChannel(2).setProperty(channelBypassProcessing, true, nullptr);
    settle();
    reset();
    settle();
    EXPECT_FALSE(bool(consoleChannel(9)[channelBypassProcessing]));
    EXPECT_TRUE(bool(consoleChannel(2)[channelBypassProcessing]));
    // A selection past the channels keeps that binding.
    select(200);
    consoleChannel(9).setProperty(channelBypassProcessing, true, nullptr);
    settle();
    reset();
    settle();
    EXPECT_FALSE(bool(consoleChannel(9)[channelBypassProcessing]));
}

// Works through local properties instead of a console's messages, so nothing has to be settled.
// Leaving the advanced mode is a property here, not a signal.
class TdPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        link = std::make_unique<synctest::LinkedClient>(consoleTree());
        presets = std::make_unique<MxSyncTypes::FxPresets>(link->client);
    }
    // Separate from SetUp, so that a test can set the input and the hosted code first and check
    // what the constructor makes of them.
    void make()
    {
        panel = std::make_unique<SourceProcessingTd>(link->client, channelModel, hostedModel, *presets, reset, device,
                                                     input, leave, advanced, hostedCode, processorType, clock,
                                                     [] { return true; });
        panel->setBounds(0, 0, 344, 317);
    }
    void TearDown() override
    {
        // Same order as above: the panel first, then the presets, then the link. A panel that was
        // never made is simply null.
        panel.reset();
        presets.reset();
        link.reset();
    }
    std::unique_ptr<synctest::LinkedClient> link;
    std::unique_ptr<MxSyncTypes::FxPresets> presets;
    ProcessingProperties channelModel, hostedModel;
    sigslot::signal<> reset;
    Property_Base<BaseSessionInfo::UID> device { BaseSessionInfo::UID() };
    Property_Base<int> input { 0 }, hostedCode { 65535 };
    Property_Base<bool> leave { false }, advanced { false };
    Property_Base<ChannelProcessorType> processorType { ChannelProcessorType::None };
    ManualClock clock;
    std::unique_ptr<SourceProcessingTd> panel;
};

TEST_F(TdPanel, TheOpenInputChoosesTheModelAndAHostedDeviceWithoutBasicModeKeepsAdvanced)
{
    input.set(6);
    // Code 3 leaves the toggle enabled on the console's tab, but on this panel it counts as having
    // no basic mode.
    hostedCode.set(3);
    make();
    // Applied at construction already.
    EXPECT_TRUE(advanced.get());
    EXPECT_FALSE(panel->advancedToggle->isEnabled());
    EXPECT_FLOAT_EQ(panel->advancedToggle->getAlpha(), 0.4f);
    EXPECT_FALSE(panel->bypassButton->isVisible());
    EXPECT_TRUE(panel->advancedControls->isVisible());
    // Input 6 links the hosted model.
    hostedModel.channel.dsp.processing.set(true);
    EXPECT_TRUE(panel->bypassButton->bypassed.get());

    // Inputs 4 and 5: no link at all.
    for (int i : { 4, 5 })
    {
        input.set(i);
        const bool before = panel->bypassButton->bypassed.get();
        // Each model is inverted, so both really change whatever they held before, and the switch
        // must follow neither.
        channelModel.channel.dsp.processing.set(!channelModel.channel.dsp.processing.get());
        hostedModel.channel.dsp.processing.set(!hostedModel.channel.dsp.processing.get());
        EXPECT_EQ(panel->bypassButton->bypassed.get(), before) << i;
    }
    input.set(1);
    EXPECT_TRUE(panel->advancedToggle->isEnabled());
    EXPECT_TRUE(panel->bypassButton->isVisible());
    // Written both ways, so one of the two is a real change whatever value the loop left behind.
    channelModel.channel.dsp.processing.set(false);
    EXPECT_FALSE(panel->bypassButton->bypassed.get());
    channelModel.channel.dsp.processing.set(true);
    EXPECT_TRUE(panel->bypassButton->bypassed.get());
}

TEST_F(TdPanel, TheToggleLeavesAdvancedAtOnceOnlyOnInputSix)
{
    make();
    panel->buttonClicked(panel->advancedToggle.get());
    EXPECT_TRUE(advanced.get());
    // On input 0 the second click only raises the leave request; advanced stays on.
    panel->buttonClicked(panel->advancedToggle.get());
    EXPECT_TRUE(advanced.get());
    EXPECT_TRUE(leave.get());
    // Cleared, so that the last check shows whether the click on input 6 raises it again.
    leave.set(false);
    // Set before the input, because a hosted code without a basic mode would disable the toggle
    // and keep advanced on. Code 74 has one.
    hostedCode.set(74);
    input.set(6);
    advanced.set(true);
    // On input 6 the click clears advanced at once and makes no leave request.
    panel->buttonClicked(panel->advancedToggle.get());
    EXPECT_FALSE(advanced.get());
    EXPECT_FALSE(leave.get());
}

TEST_F(TdPanel, TheHeaderRunsFromDarkGreyToNearBlack)
{
    make();
    EXPECT_EQ(panel->headerArea, juce::Rectangle<int>(0, 0, 344, 46));
    // The toggle takes the full width of the lower bar, since there is no presets tab beside it.
    EXPECT_EQ(panel->advancedToggle->getBounds(), juce::Rectangle<int>(0, 271, 344, 46));
    const auto image = snapshot(*panel);
    // Column 20 is clear of the rounded corners, and rows 0 and 45 are the first and last of the
    // header, each within about one level of the gradient's ends.
    EXPECT_TRUE(near(image.getPixelAt(20, 0), 0xFF363636, 2)) << drawing::hex(image.getPixelAt(20, 0));
    EXPECT_TRUE(near(image.getPixelAt(20, 45), 0xFF0A0A0A, 2)) << drawing::hex(image.getPixelAt(20, 45));
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "a rounded corner";
}

} // namespace source_processing_tests
