// The streaming console's quick setup on the simulated console (product 56):
// what shows for each preset, the preset and Custom clicks reaching the
// console, the descriptions' texts and the layout's clamping.
#include "tests/ui/console/tidel/TidelConsoleFixture.h"

#include "assembly/OrvaneEngine.h"
#include "sync/records/ConsoleRecords.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/AppFont.h"
#include "ui/console/tidel/MixProfileSelector.h"
#include "ui/console/tidel/TidelQuickSetup.h"

#include <gtest/gtest.h>

namespace {

using namespace tidel_test;

// Drives the quick setup page from both ends: the console's preset is set in its AUDIO node to see
// what the page shows, and the page's buttons are clicked to see what reaches the console. The
// system record, the UI mode and the information signal are handed to the page, so tests can set
// or watch them directly. Helpers settle after each change, which makes a check that something
// stayed the same meaningful. The remaining tests compare the descriptions' texts, their line
// breaks and the layout's numbers.
class QuickSetup : public TidelConsole
{
protected:
    void SetUp() override
    {
        TidelConsole::SetUp();
        if (HasFatalFailure())
            return;
        system = std::make_unique<MxSyncTypes::MiscSystem>(client());
        links.push_back(infoRequest.connect([this](bool v) { infos.push_back(v); }));
        page = std::make_unique<TidelQuickSetup>(client(), uiMode, infoRequest, *system);
        page->setBounds(0, 0, 800, 300);
        window.addAndMakeVisible(*page);
        ASSERT_TRUE(window.showOnDisplay());
        settle();
    }

    void TearDown() override
    {
        // The same order as building, reversed: the page is out of the window and gone before the
        // system record it was given.
        window.removeAllChildren();
        page.reset();
        system.reset();
    }

    juce::ValueTree audio() { return console->tree().getChildWithName(SyncIds::AUDIO); }
    int consolePreset() { return int(audio()[SyncIds::activeTidelMixPreset]); }
    void consoleSets(int preset)
    {
        audio().setProperty(SyncIds::activeTidelMixPreset, preset, nullptr);
        // The wait is on the page's own preset, not the console's, because the tests look at the
        // page next.
        ASSERT_TRUE(until([&] { return page->activePreset.Get() == preset; }));
        settle();
    }
    void click(juce::Component& c)
    {
        window.click(window.grabPoint(c, c.getLocalBounds().getCentre()));
        settle();
    }

    std::unique_ptr<MxSyncTypes::MiscSystem> system;
    Property_Base<MXSUIMode> uiMode { MXSUIMode(0) };
    sigslot::signal<bool> infoRequest;
    std::vector<bool> infos;
    std::vector<sigslot::scoped_connection> links;
    window_testing::HostWindow window { 0xFF131313, 800, 300 };
    std::unique_ptr<TidelQuickSetup> page;
};

TEST_F(QuickSetup, WhatShowsFollowsThePresetAndThePresenterMode)
{
    // Descriptor index: presets 0..3 at 0..3, Custom at 4; -1 none.
    struct Case
    {
        int preset, selectedButton, descriptor;
        bool table, presentation;
    };
    // Preset -1 is the custom mix: it has a description but no preset button and no table. 4 is
    // outside the known presets, so no button is selected and no description shows, yet the table
    // does. Presentation controls belong to preset 1 alone.
    const Case cases[] = {
        { -1, -1, 4, false, false }, { 0, 0, 0, true, false }, { 1, 1, 1, true, true },
        { 2, 2, 2, true, false },    { 3, 3, 3, true, false }, { 4, -1, -1, true, false },
    };
    // The whole table runs with the mode off and on, which shows that the mode moves the switch
    // but has no say in what is visible.
    for (bool mode : { false, true })
    {
        system->presenterMode.SetNow(mode);
        settle();
        for (const auto& c : cases)
        {
            consoleSets(c.preset);
            for (int k = 0; k < TidelQuickSetup::presetCount; ++k)
                EXPECT_EQ(page->presetButtons[size_t(k)]->selected.get(), k == c.selectedButton) << c.preset;
            // There is one description more than there are preset buttons, so this loop includes
            // presetCount itself, the custom text.
            for (int i = 0; i <= TidelQuickSetup::presetCount; ++i)
                EXPECT_EQ(page->descriptors[size_t(i)]->isVisible(), i == c.descriptor) << c.preset;
            EXPECT_EQ(page->presetTable->isVisible(), c.table) << c.preset;
            for (juce::Component* p :
                 std::initializer_list<juce::Component*> { &page->presentationLabel, &page->presentationInfoButton,
                                                           &page->presentationOnButton, &page->presentationOffButton })
                EXPECT_EQ(p->isVisible(), c.presentation) << c.preset;
            EXPECT_EQ(page->presentationOnButton.selected, mode) << "hidden or not, the switch follows";
            EXPECT_EQ(page->presentationOffButton.selected, !mode);
        }
    }
}

TEST_F(QuickSetup, PresetAndCustomClicksReachTheConsole)
{
    // Starting at 0 makes the click on preset 3 a real change on the console.
    consoleSets(0);
    click(*page->presetButtons[3]);
    ASSERT_TRUE(until([&] { return consolePreset() == 3; }));
    settle();
    EXPECT_TRUE(page->presetButtons[3]->selected.get());
    EXPECT_EQ(int(uiMode.get()), 0);

    click(page->customButton);
    ASSERT_TRUE(until([&] { return consolePreset() == -1; }));
    EXPECT_EQ(int(uiMode.get()), 1) << "the audio setup";

    // The mode is put back by hand while the preset is still -1. The second click thus changes no
    // preset, and the mode has to be set regardless.
    uiMode.set(MXSUIMode(0));
    click(page->customButton);
    EXPECT_EQ(consolePreset(), -1);
    EXPECT_EQ(int(uiMode.get()), 1) << "Custom again still opens the audio setup";
}

TEST_F(QuickSetup, PresentationControlsWriteTheModeAndAskForInformation)
{
    // The mode starts off so that a click on On changes it, and preset 1 is needed because the
    // controls are hidden for the others.
    system->presenterMode.SetNow(false);
    consoleSets(1);
    click(page->presentationOnButton);
    ASSERT_TRUE(until([&] { return bool(console->tree().getChildWithName(SyncIds::SYSTEM)[SyncIds::presenterMode]); }));
    settle();
    EXPECT_TRUE(page->presentationOnButton.selected);
    click(page->presentationInfoButton);
    EXPECT_EQ(infos, std::vector<bool> { true });
}

TEST_F(QuickSetup, DescriptionsQuoteTheirTexts)
{
    const char* const expected[] = {
        "The Streaming preset for the Tidel\nenables all inputs for your Tidel\nInput and Direct Monitor, ensuring "
        "all\ninputs are captured with optimal sound\nquality for your live streams.",
        "The Presentation preset offers a\nspecialised Presentation FLEX Pad\nmode, granting you convenient "
        "control\nover your presentations directly from\nyour FLEX Pads.",
        "The Video Call preset for the Tidel\neliminates feedback in your video call\naudio, ensuring optimal audio "
        "quality\nwithout any disruptive echoes or\ndistortions during your video calls.",
        "The Gaming preset for the Tidel\nprevents audio feedback and blocks\nunwanted game sounds, delivering "
        "clear\ncommunication during in-game chat and\nchat applications.",
        "A Custom mix is currently active. To adjust\nthe custom mix according to your\npreferences, please select "
        "the Custom\nbutton.",
    };
    for (int i = 0; i <= TidelQuickSetup::presetCount; ++i)
    {
        EXPECT_EQ(page->descriptors[size_t(i)]->text.getText(), expected[i]) << i;
        EXPECT_EQ(page->descriptors[size_t(i)]->getDescription(), expected[i]) << i;
    }
    // An index past the custom text gives an empty description and not a read beyond the table.
    EXPECT_TRUE(TidelQuickSetup::ModeDescriptor(7).text.getText().isEmpty());
    juce::String boldRuns;
    // Joins every run of text whose typeface is the bold one. A second bold run anywhere would
    // lengthen the string, so one comparison covers the whole text.
    const auto& t = page->descriptors[1]->text;
    for (int i = 0; i < t.getNumAttributes(); ++i)
        if (t.getAttribute(i).font.getTypefaceName() == getAppFont(1, 14.0f).getTypefaceName())
            boldRuns << t.getText().substring(t.getAttribute(i).range.getStart(), t.getAttribute(i).range.getEnd());
    EXPECT_EQ(boldRuns, "Presentation") << "only the preset's name is bold";
}

// Each description breaks where its text does and nowhere else: every
// line it gives fits the middle column, so no line is wrapped into a short one.
TEST_F(QuickSetup, EveryDescriptionLineFitsTheColumn)
{
    for (int i = 0; i <= TidelQuickSetup::presetCount; ++i)
    {
        SCOPED_TRACE(i);
        const auto& text = page->descriptors[size_t(i)]->text;
        juce::TextLayout layout;
        // 295 is the width the descriptions get on the page. The custom text has four lines, so a
        // single wrapped line would give five and fail.
        layout.createLayout(text, 295.0f);
        EXPECT_EQ(layout.getNumLines(), juce::StringArray::fromLines(text.getText()).size()) << text.getText();
    }
}

TEST_F(QuickSetup, PresentationMovesTheDescriptionUpAndShortHeightsClamp)
{
    consoleSets(0);
    // The panel is 248 high and sits at the page's bottom, so at height 300 it starts at 52.
    const int y0 = 300 - 248;
    EXPECT_EQ(page->panelArea, juce::Rectangle<int>(0, y0, 800, 248));
    EXPECT_EQ(page->descriptors[0]->getBounds(), juce::Rectangle<int>(209, y0 + 72, 295, 106));
    EXPECT_EQ(page->presetButtons[1]->getBounds(), juce::Rectangle<int>(17, y0 + 11 + 60, 152, 47));
    EXPECT_EQ(page->presetTable->getBounds(), juce::Rectangle<int>(800 - 20 - 251, y0 + 61, 251, 126));
    // Centred below the table: (251 - 127) / 2 = 62 from the table's left edge, 529.
    EXPECT_EQ(page->customButton.getBounds(), juce::Rectangle<int>(529 + 62, y0 + 61 + 126 + 15, 127, 27));
    consoleSets(1);
    // 30 higher than for preset 0, so the text ends at 42 + 106 = 148, exactly where the
    // presentation label starts.
    EXPECT_EQ(page->descriptors[1]->getBounds(), juce::Rectangle<int>(209, y0 + 42, 295, 106));
    EXPECT_EQ(page->presentationLabel.getBounds(), juce::Rectangle<int>(209, y0 + 148, 230, 24));
    EXPECT_EQ(page->presentationInfoButton.getBounds(), juce::Rectangle<int>(209 + 230 + 2, y0 + 150, 20, 20));
    EXPECT_EQ(page->presentationOffButton.getBounds(), juce::Rectangle<int>(209, 300 - 62, 99, 32));
    EXPECT_EQ(page->presentationOnButton.getBounds(), juce::Rectangle<int>(318, 300 - 62, 99, 32));
    const auto shot = window.grab();
    window.save(shot, "tidel-quick-setup.png");

    // All three heights are below 248, so the panel takes the whole page from y = 0. Preset 1 is
    // still active, which keeps the presentation controls among the children checked.
    for (int h : { 200, 60, 0 })
    {
        page->setSize(300, h);
        EXPECT_EQ(page->panelArea, juce::Rectangle<int>(0, 0, 300, h));
        for (auto* c : page->getChildren())
        {
            if (!c->isVisible())
                continue;
            EXPECT_GE(c->getWidth(), 0) << h;
            EXPECT_GE(c->getHeight(), 0) << h;
            // A child may start below the page's bottom, but only with no height. At h = 60 one
            // placed at y = 72 must also end at 72.
            EXPECT_LE(c->getBottom(), std::max(h, c->getY())) << h;
        }
    }
}

} // namespace
