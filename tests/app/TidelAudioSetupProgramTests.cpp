// The streaming console's audio setup page in the running program: a peer
// drag of a stream fader reaches the simulated console, a console change
// moves the fader, and a profile saved through the dialog lands in the
// custom mixes file (read by Python) and in the settings file
// ("TidelCustomMix").
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestProcess.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/tidel/CustomMixDialogs.h"
#include "ui/console/tidel/CustomMixesFile.h"
#include "ui/console/tidel/TidelChanStrip.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

// The first profile's name and micsStream as Python's json reads the file.
const char* const firstProfile = R"(
import json, sys
doc = json.load(open(sys.argv[1], encoding='utf-8'), object_pairs_hook=list)
name, entries = doc[0]
print(name, dict((e[0][1], e[1][1]) for e in entries)['micsStream'])
)";

// Runs the program with a simulated streaming console and follows one fader level through it: from
// the mouse to the slider, to the console's tree and, once a profile is saved, into the custom
// mixes file. The console's tree serves as both input and evidence, since the test reads levels
// from it and also writes one to see the page follow.
class TidelAudioSetupInProgram : public app_test::ProgramOnDesk
{
protected:
    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    // Mouse events go to the main window's peer, so points inside a control are converted to that
    // window's coordinates.
    juce::Point<float> at(juce::Component& c, juce::Point<int> inC)
    {
        return app->mainWindowObject()->getLocalPoint(&c, inC).toFloat();
    }
    juce::ValueTree streamNode(int i) { return synctree::getChildOfTypeAtIndex(console->tree(), TIDELSTREAMMIX, i); }

    // Declared before env, whose initializer reads its path; members are built in declaration
    // order and destroyed in reverse, so the variable never outlasts the folder it names. Both
    // exist before SetUp runs.
    testing_support::TempFolder configHome;
    testing_support::ScopedEnv env { "XDG_CONFIG_HOME", configHome.path().c_str() };
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit;
};

} // namespace

TEST_F(TidelAudioSetupInProgram, AStreamDragReachesTheConsoleAndASavedProfileTheFiles)
{
    auto tree = hidsim::FakeConsole::makeStreamingConsoleTree();
    app_test::putConsoleAtRest(tree);
    // The tree is fully prepared before the console is built from it, so the program's first sync
    // already sees these values.
    tree.getChildWithName(AUDIO).setProperty(activeTidelMixPreset, -1, nullptr);
    console = std::make_shared<hidsim::FakeConsole>(tree);
    auto desc = hidsim::FakeConsole::consoleDescription("TD-STORY");
    desc.productId = 56;
    desc.releaseNumber = 0x0115;
    unit = backend.plug({ desc, console });
    ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
    ASSERT_TRUE(syncedAndShown(*console));
    engine->uiMode.set(MXSUIMode::AudioSetup);
    // The page pointer can still be null just after the mode change, so it is tested before
    // isShowing.
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return page().tidelAudioPage != nullptr && page().tidelAudioPage->isShowing(); },
        testing_support::boundedWaitMs(10000)));
    auto& audio = *page().tidelAudioPage;
    auto& slider = audio.strip(0).streamFader.slider;
    auto& peer = *app->mainWindowObject()->getPeer();

    // Both ends are computed before the drag, because the slider's value changes as it moves. The
    // x is the middle of the track and the y the pixel for the value.
    const auto from = at(slider, { slider.getWidth() / 2, int(slider.getPositionOfValue(slider.getValue())) });
    const auto to = at(slider, { slider.getWidth() / 2, int(slider.getPositionOfValue(0.8)) });
    // A move without buttons places the pointer, then the press lands on the same spot. Eight
    // steps follow, the fourth halfway and the eighth on the target, and the event without buttons
    // releases.
    testing_support::sendMouse(peer, from, 0);
    testing_support::sendMouse(peer, from, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i <= 8; ++i)
        testing_support::sendMouse(peer, from + (to - from) * (float(i) / 8.0f),
                                   juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer, to, 0);
    // The console is compared with the slider's own value as float, since the slider holds a
    // double. The target 0.8 is checked separately with a tolerance, because whole pixels rarely
    // hit it exactly.
    ASSERT_TRUE(untilConsoleHolds(
        *console, [&] { return float(streamNode(0)[streammixmixLevel]) == float(slider.getValue()); }, 10000));
    EXPECT_NEAR(slider.getValue(), 0.8, 0.02);

    // The other direction, on a different strip from the dragged one. 0.25 is exact in binary, so
    // the plain comparison below holds.
    streamNode(4).setProperty(streammixmixLevel, 0.25, nullptr);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return audio.strip(4).streamFader.slider.getValue() == 0.25; },
        testing_support::boundedWaitMs(10000)));

    ASSERT_TRUE(audio.saveNewButton->isShowing());
    testing_support::clickThroughPeer(peer,
                                      at(*audio.saveNewButton, audio.saveNewButton->getLocalBounds().getCentre()));
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return audio.saveDialog->isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto* editor = audio.saveDialog->content.getNameEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("Evening", true);
    // A key sent to the peer goes to the focused component, so the editor needs the focus for
    // Return to confirm the dialog.
    editor->grabKeyboardFocus();
    peer.handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !audio.saveDialog->isVisible(); }, testing_support::boundedWaitMs(5000)));

    // Python reads the file independently of the program's own code. The script keeps objects as
    // lists of pairs, takes the first profile, and prints its name and micsStream value.
    const auto run = testing_support::runCapturing(
        { "/usr/bin/python3", "-c", firstProfile, GetCustomMixesFile().getFullPathName().toStdString() });
    ASSERT_EQ(run.status, 0) << run.output;
    // Splitting at spaces yields exactly two fields because the profile name has none.
    const auto fields = juce::StringArray::fromTokens(juce::String(run.output).trim(), " ", "");
    ASSERT_EQ(fields.size(), 2) << run.output;
    EXPECT_EQ(fields[0], "Evening");
    EXPECT_EQ(float(fields[1].getDoubleValue()), float(slider.getValue())) << "the console's level";

    // The fake platform's clock is moved by hand, so time passes without a real wait; the short
    // pump then lets due work run before the settings file is read.
    fake->manualClock.advance(3000);
    testing_support::pumpFor(50);
    const auto settings = testing_support::outputOf(
        { "/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/read_settings.py",
          folder.getChildFile("Mixara App.settings").getFullPathName().toStdString() });
    ASSERT_TRUE(settings.has_value());
    EXPECT_NE(settings->find("TidelCustomMix=Evening"), std::string::npos) << *settings;
    // Matching values alone would not reveal a change the console turned down along the way; this
    // counter does.
    EXPECT_EQ(console->counters().changesRefused, 0u);
}
