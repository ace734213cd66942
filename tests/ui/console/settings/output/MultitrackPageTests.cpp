// The multitrack page and its panels (recording, USB 1 output, USB 1 input)
// in a window on the sandbox's display, on a console tree of their own:
// what each mode shows, the choice buttons' faces, clicks through the peer
// that write at once or ask first, the confirmed actions in the order the
// console must see them, and modes the console should not send.
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/settings/output/MultitrackConfig.h"
#include "ui/console/settings/output/RecorderPanel.h"
#include "ui/console/settings/output/USBPanelBase.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/WidgetAnnouncer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace SyncIds;
using R = juce::Rectangle<int>;
using UID = BaseSessionInfo::UID;
using drawing::near;

// The default size for the shown components; the expected bounds below are worked out from it,
// such as the left margin (658 - 570) / 2 = 44.
constexpr int multitrackW = 658, multitrackH = 480;

// Stands in for the console: it owns the tree, the signals and the properties the panels are built
// on, and listens to the tree itself. Tree writes and marker changes land in one list, writes, so
// a test can compare their order as well as their values.
class Multitrack : public ::testing::Test, private juce::ValueTree::Listener
{
protected:
    void SetUp() override
    {
        // The order of the children matters: SYSTEM is child 0, OUTPUT child 1, and channel i is
        // child 2 + i. channelSource() and the listener both count on that offset of 2.
        client.tree = juce::ValueTree("ROOT");
        client.tree.appendChild(juce::ValueTree(SYSTEM).setProperty(systemFirmwareVersion, "1.6.0", nullptr), nullptr);
        client.tree.appendChild(juce::ValueTree(OUTPUT)
                                    .setProperty(outputMultiMode, 0, nullptr)
                                    .setProperty(outputMultiBypass, false, nullptr)
                                    .setProperty(recordingMultitrackMode, 0, nullptr)
                                    .setProperty(recordingProcessingBypass, false, nullptr),
                                nullptr);
        // Channels 0-8 on 12, 13, 14, 15, 10, 0, -1, 15, 11: five on the extra USB 1 inputs.
        for (int source : channelSources)
            client.tree.appendChild(juce::ValueTree(CHANNEL).setProperty(channelInputSource, source, nullptr), nullptr);
        output = std::make_unique<MxSyncTypes::Output>(client);
        // Attached once the tree is complete, so writes holds nothing from building it.
        client.tree.addListener(this);
        // The announcer set here is shared beyond the fixture, while the fake belongs to the
        // fixture, so TearDown must take it out again before the fake dies.
        setWidgetAnnouncer(&announcer);
        links.push_back(warningText.connect([this](juce::String t) { warnings.push_back(t); }));
        // The action is only stored, as if the question were still open on the screen. apply()
        // answers yes by running it; clearing actions answers no.
        links.push_back(confirmRequest.connect([this](std::function<void()> a) { actions.push_back(std::move(a)); }));
        // The marker is logged into the same list as the tree's writes, since a confirmed action
        // must arm it before the mode changes.
        links.push_back(marker.changed.connect([this](std::pair<UID, bool> m) {
            writes.push_back("marker=" + std::to_string(m.first.value) + (m.second ? ",true" : ",false"));
        }));
        current.set(consoleUid);
    }

    void TearDown() override
    {
        // The order here follows who refers to whom: announcer and listener are detached first,
        // the window goes before the components it shows but doesn't own, and the components go
        // before the Output they were built on.
        setWidgetAnnouncer(nullptr);
        client.tree.removeListener(this);
        window.reset();
        held.clear();
        output.reset();
    }

    void valueTreePropertyChanged(juce::ValueTree& t, const juce::Identifier& p) override
    {
        // Turns the position in the tree back into a channel number, so child 9 is logged as
        // CHANNEL[7]. Other node types get no index. JUCE reports a property only when its value
        // changes, so setting an equal value adds no entry, and a true bool is logged as 1.
        const int index = t.hasType(CHANNEL) ? t.getParent().indexOf(t) - 2 : -1;
        writes.push_back(t.getType().toString().toStdString() + (index >= 0 ? "[" + std::to_string(index) + "]" : "")
                         + "." + p.toString().toStdString() + "=" + t.getProperty(p).toString().toStdString());
    }

    juce::ValueTree node(const juce::Identifier& type) { return client.tree.getChildWithName(type); }
    // Serves both the recording mode and the USB mode, which are ints on the same OUTPUT node.
    int mode(const juce::Identifier& p) { return node(OUTPUT).getProperty(p); }
    int channelSource(int i) { return client.tree.getChild(2 + i).getProperty(channelInputSource); }

    // What the console sets: arrives at the panel, which writes nothing back.
    void console(const juce::Identifier& p, const juce::var& v)
    {
        // With the list emptied first, the set itself accounts for one entry at most, and for none
        // if the tree already held the value. A second entry can therefore only come from
        // something reacting to the change.
        writes.clear();
        node(OUTPUT).setProperty(p, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
        EXPECT_LE(writes.size(), 1u) << "written back: " << (writes.empty() ? "" : writes.back());
        writes.clear();
    }

    // Puts c in a new window with a border of 5 pixels all round, which grab() cuts off again.
    // Ownership moves to held, so the returned reference stays good until TearDown, or until a
    // test clears held, even after another show() replaces the window.
    template <typename C>
    C& show(std::unique_ptr<C> c, int w = multitrackW, int h = multitrackH)
    {
        window = std::make_unique<window_testing::HostWindow>(0xFF101010, w + 10, h + 10);
        c->setBounds(5, 5, w, h);
        window->addAndMakeVisible(*c);
        auto& ref = *c;
        held.push_back(std::move(c));
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(window->showOnDisplay());
        EXPECT_TRUE(testing_support::pumpPosted()) << "what showing the window posted";
        // Forgets what building and showing the component wrote or announced, so a test counts
        // only its own steps. The warnings and actions lists are left as they are.
        writes.clear();
        announcer.made.clear();
        return ref;
    }

    // This panel gets neither the confirm signal nor the marker, so its clicks have nothing to ask
    // with and write straight to the tree.
    RecorderPanel& showRecorder(int w = multitrackW, int h = multitrackH)
    {
        return show(std::make_unique<RecorderPanel>(*output), w, h);
    }
    // Hands over the same signals SetUp is connected to, so what the panel asks and warns ends up
    // in actions and warnings.
    USBOutPanel& showOut()
    {
        return show(std::make_unique<USBOutPanel>(*output, confirmRequest, marker, current, warningText));
    }
    MultitrackConfig& showPage(int w = multitrackW, int h = multitrackH)
    {
        return show(std::make_unique<MultitrackConfig>(*output, confirmRequest, accessible, marker, current,
                                                       warningText, client),
                    w, h);
    }
    // Changes the version on a page that may already be showing, then runs whatever that posted,
    // so the tabs can be checked right after the call.
    void firmware(const juce::String& v)
    {
        node(SYSTEM).setProperty(systemFirmwareVersion, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    }
    USBInPanel& showIn()
    {
        return show(std::make_unique<USBInPanel>(*output, confirmRequest, marker, current, warningText, client));
    }

    // Clicks the middle of c through the host window instead of calling the button, so one of the
    // show functions must have run first. Posted work is done before it returns.
    void click(juce::Component& c)
    {
        window->click(window->grabPoint(c, c.getLocalBounds().getCentre()));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }

    // The panel as the X server shows it once ok holds (a slow run shows it late).
    template <typename F>
    juce::Image grab(const char* name, F ok)
    {
        // Kept outside the lambda so the latest valid picture survives a failed wait; the pixel
        // checks that follow can then print the colours that were really there.
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            const auto whole = window->grab();
            if (!whole.isValid())
                return false;
            // Cutting off the 5 pixel border makes picture coordinates equal to the component's
            // own, which is why tests can probe at the positions given by getBounds().
            shot = whole.getClippedImage(R(5, 5, window->getWidth() - 10, window->getHeight() - 10));
            return ok(shot);
        })) << name
            << " as its probes wait for it";
        window->save(shot, name);
        return shot;
    }

    // Runs the one action the last click asked to confirm ("Apply").
    void apply()
    {
        ASSERT_EQ(actions.size(), 1u);
        // Moved out and cleared before it runs, so anything the action itself might ask for would
        // be stored as a new request and not mixed up with this one.
        auto action = std::move(actions.front());
        actions.clear();
        action();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the action posted";
    }

    // Sources 12 to 15 are the ones a return to standard inputs must clear. The others must
    // survive it: 10 and 11 lie just below that range, 0 is at the far end, and -1 is already
    // unassigned.
    static constexpr int channelSources[9] { 12, 13, 14, 15, 10, 0, -1, 15, 11 };
    const UID consoleUid { 48, 7 };

    SyncMultiClient client;
    std::unique_ptr<MxSyncTypes::Output> output;
    sigslot::signal_st<std::function<void()>> confirmRequest;
    sigslot::signal_st<juce::String> warningText;
    // Starts unarmed, with no device. Tests set it back to this value when they need to see it
    // armed a second time.
    Property_Base<std::pair<UID, bool>> marker { { noDeviceUid, false } };
    Property_Base<UID> current;
    Property_Base<bool> accessible { true };
    // Declared after the signals and properties it connects to. Members are destroyed in reverse
    // order, so the connections are cut while those still exist.
    std::vector<sigslot::scoped_connection> links;
    std::vector<juce::String> warnings;
    std::vector<std::function<void()>> actions;
    std::vector<std::string> writes;
    FakeAccessibilityAnnouncer announcer;
    std::unique_ptr<window_testing::HostWindow> window;
    // Owns each component shown, because the window only refers to them.
    std::vector<std::unique_ptr<juce::Component>> held;
};

// Asks for both signs of a selected button, the title's text colour and a top colour equal to the
// button's own, so a button changed only halfway counts as not selected.
bool isSelected(const MultiButton& b)
{
    return b.title.findColour(juce::Label::textColourId) == GetUIColour(65) && b.upperColour == b.colour;
}

// What b draws at row y of it, a point of its centre line in the panel: its
// gradient runs from upperColour at its top to lowerColour at its foot.
std::pair<juce::Point<int>, juce::uint32> faceAt(const MultiButton& b, int y)
{
    // For a button 50 high, y = 2 gives a colour 2 / 50 = 0.04 of the way from upper to lower. The
    // colour comes from the button's present state, so callers compare it with a fixed colour too
    // before trusting it as the measure for a screenshot.
    return { { b.getBounds().getCentreX(), b.getY() + y },
             b.upperColour.interpolatedWith(b.lowerColour, float(y) / float(b.getHeight())).getARGB() };
}

// One digit per button in the order OFF, Pre-Fader, Post-Fader: "010" is Pre-Fader alone and "000"
// is none. More than one 1 would show that an old choice had stayed lit.
std::string selectedOf(const MultitrackChoice& c)
{
    std::string s;
    for (const auto* b : { c.offButton.get(), c.preFaderButton.get(), c.postFaderButton.get() })
        s += isSelected(*b) ? "1" : "0";
    return s;
}

TEST(MultitrackColours, DarkeningAndBrighteningTruncateAsTheConsolePagesDo)
{
    struct Case
    {
        juce::uint32 in;
        double a;
        bool darken;
        juce::uint32 out;
    };
    // The results fit dividing by 1 + a and dropping the fraction. Darkening 0xA6 by 0.4 is 166 /
    // 1.4 = 118.57, so 0x76, where rounding would give 0x77. Brightening divides the distance to
    // 255: black by 0.4 is 255 - 182.14 = 72.86, so 0x48. Alpha stays as it was, as the 0x80 case
    // shows.
    const Case cases[] = {
        { 0xFF07A6FF, 0.4, true, 0xFF0576B6 },  { 0xFF851111, 0.4, true, 0xFF5F0C0C },
        { 0xFF000000, 0.4, false, 0xFF484848 }, { 0xFF000000, 0.2, false, 0xFF2A2A2A },
        { 0xFFDDDDDD, 0.4, false, 0xFFE6E6E6 }, { 0x80FFFFFF, 0.4, true, 0x80B6B6B6 },
    };
    for (const auto& c : cases)
    {
        const auto got = c.darken ? consoleDarkenedBy(juce::Colour(c.in), c.a)
                                  : consoleBrightenedBy(juce::Colour(c.in), c.a);
        EXPECT_EQ(got.getARGB(), c.out) << std::hex << c.in << " by " << c.a;
    }
}

TEST(MultitrackTexts, ExplanationsJoinTheirPartsWithBlanksAndTheWarningsStandAsGiven)
{
    juce::Component panel;
    // The texts are there as soon as the choice is built, so a bare component is enough and no
    // tree or window is needed.
    MultitrackChoice choice(panel, "x");
    EXPECT_EQ(choice.levelWarningText.getText(), " Warning! Fader positions will determine recording level.");
    EXPECT_EQ(choice.faderExcludedText.getText(), "Fader positions will be excluded from multitrack.");
    EXPECT_EQ(choice.includedText.getText(),
              "All processing, effects and fader positions will be included in multitrack.");
    // Runs of one font merge: regular, bold, regular.
    ASSERT_EQ(choice.includedText.getNumAttributes(), 3);
    const auto bold = getAppFont(1, 1.0f).getTypefaceName(), regular = getAppFont(0, 1.0f).getTypefaceName();
    // If both styles resolved to one typeface, the font checks below could not tell bold from
    // regular, so the test stops here in that case.
    ASSERT_NE(bold, regular);
    EXPECT_EQ(choice.includedText.getAttribute(0).font.getTypefaceName(), regular);
    EXPECT_EQ(choice.includedText.getAttribute(1).font.getTypefaceName(), bold);
    EXPECT_EQ(choice.includedText.getAttribute(2).font.getTypefaceName(), regular);
    ASSERT_EQ(choice.levelWarningText.getNumAttributes(), 3);
    EXPECT_EQ(choice.levelWarningText.getAttribute(1).colour.getARGB(), 0xFFF4C10Du);
    EXPECT_FLOAT_EQ(choice.levelWarningText.getAttribute(1).font.getHeightInPoints(), 18.0f);
    // Compared as C strings, by content; comparing the pointers would say nothing about the text.
    EXPECT_STREQ(interruptWarning, "USB audio will be interrupted\nto apply this change.");
    EXPECT_STREQ(unassignWarning,
                 "All extended inputs will be unassigned.\nUSB audio will be interrupted\nto apply this change.");
}

TEST_F(Multitrack, RecordingPanelShowsWhatEachModeAndBypassAsk)
{
    struct Case
    {
        int mode;
        bool bypass;
        const char* selected;
        bool disabledShown, toggleShown;
        const char* description;
    };
    // Modes 0, 1 and 2 are OFF, Pre-Fader and Post-Fader. Bypass changes the text only in mode 1;
    // in mode 2 it is set and still has no effect. Modes 5 and -1 select nothing and don't count
    // as disabled either. Of the two blanks before "Warning!", one begins the warning text itself
    // and the other joins it to the sentence before.
    const Case cases[] = {
        { 0, false, "100", true, false, "" },
        { 1, false, "010", false, true, "Fader positions will be excluded from multitrack." },
        { 1, true, "010", false, true, "Processing, effects and fader positions will be excluded from multitrack." },
        { 2, true, "001", false, false,
          "All processing, effects and fader positions will be included in multitrack.  Warning! Fader positions will "
          "determine recording level." },
        { 5, false, "000", false, false, "" },
        { -1, true, "000", false, false, "" },
    };
    auto& panel = showRecorder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The first case sets values the tree already holds, so nothing is logged; that is why
        // console() allows at most one write and doesn't demand exactly one.
        console(recordingProcessingBypass, c.bypass);
        console(recordingMultitrackMode, c.mode);
        EXPECT_EQ(selectedOf(panel.choice), c.selected);
        EXPECT_EQ(panel.choice.disabledLabel.isVisible(), c.disabledShown);
        EXPECT_EQ(panel.choice.disabledLabel.getText(), "Multitrack recording is disabled");
        EXPECT_EQ(panel.choice.bypassToggle->isVisible(), c.toggleShown);
        EXPECT_EQ(panel.choice.bypassCaption.isVisible(), c.toggleShown);
        EXPECT_EQ(panel.getDescription(), c.description);
    }
}

TEST_F(Multitrack, RecordingPanelLaysOutItsRowAndDrawsTheChosenFacesAndTheWarning)
{
    auto& panel = showRecorder();
    // left = (658 - 570) / 2 = 44; the row's centre line at 22 + 95 / 2 = 69.
    EXPECT_EQ(panel.choice.offButton->getBounds(), R(151 - 84, 69 - 25, 169, 50));
    // The centres are 178 apart around the panel's middle at 329, so the buttons start at 67, 245
    // and 423 with 9 pixels between them.
    EXPECT_EQ(panel.choice.preFaderButton->getBounds(), R(329 - 84, 44, 169, 50));
    EXPECT_EQ(panel.choice.postFaderButton->getBounds(), R(507 - 84, 44, 169, 50));
    EXPECT_EQ(panel.choice.bypassToggle->getBounds(), R(329 - 31, 177 - 31, 62, 62));
    // The rows build on each other downwards: the toggle ends at 146 + 62 = 208, the caption runs
    // from 213 to 239, and the explanation starts 41 below that, at 280. The warning icon is
    // placed from the panel's foot instead, at 480 - 178 = 302.
    EXPECT_EQ(panel.choice.bypassCaption.getBounds(), R(0, 208 + 18 - 13, multitrackW, 26));
    EXPECT_EQ(panel.choice.explanationArea, R(0, 239 + 41, multitrackW, 26));
    EXPECT_EQ(panel.choice.warningIconArea, R(329 - 29, multitrackH - 178, 58, 50));

    console(recordingMultitrackMode, 2);
    const auto shot = grab("recording-post-fader.png",
                           [](const juce::Image& s) { return near(s.getPixelAt(507, 46), 0xFF851111, 2); });
    // Selected: its colour at the top, darkened by 0.4 at the foot; the others grey.
    EXPECT_TRUE(near(shot.getPixelAt(507, 46), 0xFF851111, 2)) << shot.getPixelAt(507, 46).toString();
    // Row 92 is two rows above the foot of a button running from 44 to 94. The colour is not quite
    // the end of the gradient there, hence the slightly wider tolerance.
    EXPECT_TRUE(near(shot.getPixelAt(440, 92), 0xFF5F0C0C, 3)) << shot.getPixelAt(440, 92).toString();
    EXPECT_TRUE(near(shot.getPixelAt(80, 46), 0xFF484848, 2)) << shot.getPixelAt(80, 46).toString();
    EXPECT_TRUE(near(shot.getPixelAt(80, 92), 0xFF2A2A2A, 3)) << shot.getPixelAt(80, 92).toString();
    // The amber triangle inside its area, and amber warning text in its band.
    int amber = 0;
    // Scans exactly the 58 by 50 pixels of warningIconArea. Counting amber pixels proves the icon
    // was drawn without fixing its shape.
    for (int y = multitrackH - 178; y < multitrackH - 128; ++y)
        for (int x = 300; x < 358; ++x)
            amber += near(shot.getPixelAt(x, y), 0xFFF4C10D, 8) ? 1 : 0;
    EXPECT_GT(amber, 100);
    // A pixel count, which hides the fixture's signal of the same name inside this test.
    int warningText = 0;
    // The band is 26 rows high, from 375 to 400. The tolerance is much wider than for the icon
    // because thin letters blend into the background at their edges.
    for (int y = multitrackH - 105; y < multitrackH - 79; ++y)
        for (int x = 0; x < multitrackW; ++x)
            warningText += near(shot.getPixelAt(x, y), 0xFFF4C10D, 30) ? 1 : 0;
    EXPECT_GT(warningText, 50);
}

TEST_F(Multitrack, RecordingPanelWritesClicksAndFollowsOnlyTheTree)
{
    auto& panel = showRecorder();
    // Also prepares the second half of the test: the bypass toggle is shown in Pre-Fader only, so
    // it could not be clicked in the starting mode 0.
    click(*panel.choice.preFaderButton);
    EXPECT_EQ(mode(recordingMultitrackMode), 1);
    EXPECT_EQ(selectedOf(panel.choice), "010");
    ASSERT_FALSE(announcer.made.empty());
    EXPECT_EQ(announcer.made.back().text, "Pre-Fader selected. ");
    writes.clear();
    click(*panel.choice.bypassToggle);
    // Comparing the whole list shows that the click wrote this one property and left the mode
    // alone.
    EXPECT_EQ(writes, std::vector<std::string> { "OUTPUT.recordingProcessingBypass=1" });
    EXPECT_TRUE(panel.choice.bypassToggle->isOn);
}

TEST_F(Multitrack, RecordingBypassChangedOnTheConsoleInPostFaderShowsOnlyOnceBackInPreFader)
{
    // Set before the panel exists, so the panel has to read the mode when it is built and not only
    // when it changes.
    console(recordingMultitrackMode, 2);
    auto& panel = showRecorder();
    console(recordingProcessingBypass, true);
    EXPECT_FALSE(panel.choice.bypassToggle->isVisible());
    EXPECT_EQ(panel.getDescription(),
              "All processing, effects and fader positions will be included in multitrack.  Warning! Fader "
              "positions will determine recording level.");
    console(recordingMultitrackMode, 1);
    EXPECT_TRUE(panel.choice.bypassToggle->isVisible());
    // The bypass arrived while the toggle was hidden; the panel must have kept up with it rather
    // than show the state from before.
    EXPECT_TRUE(panel.choice.bypassToggle->isOn);
}

TEST_F(Multitrack, RecordingPanelShorterThanItsTopPutsTheRowAtTheFootWithoutNegativeSizes)
{
    // Both usual figures fall outside a panel this small: the left margin would be (300 - 570) / 2
    // = -135, and the row's centre line at 69 would lie far below the foot at 10.
    auto& panel = showRecorder(300, 10);
    EXPECT_EQ(panel.choice.offButton->getBounds().getCentreY(), 10);
    for (auto* c :
         std::initializer_list<juce::Component*> { panel.choice.offButton.get(), panel.choice.bypassToggle.get(),
                                                   &panel.choice.disabledLabel, &panel.choice.bypassCaption })
        EXPECT_GE(c->getWidth(), 0);
    EXPECT_GE(panel.choice.warningArea.getHeight(), 0);
}

TEST_F(Multitrack, UsbOutputChoicesApplyAtOnceOrAskFirst)
{
    struct Case
    {
        int from;
        int button; // 0 OFF, 1 Pre-Fader, 2 Post-Fader
        int written;
        bool asks;
    };
    // Modes 0 to 2 are OFF, Pre-Fader and Post-Fader with standard inputs, and 3 to 5 are the same
    // three with expanded inputs. A choice stays in its half, so Post-Fader from 4 writes 5, not
    // 2. Moving between Pre-Fader and Post-Fader applies at once; going to or from OFF (0 or 3)
    // asks first.
    const Case cases[] = {
        { 1, 2, 2, false }, { 4, 2, 5, false }, { 2, 1, 1, false }, { 0, 1, 1, true },
        { 5, 0, 3, true },  { 3, 2, 5, true },  { 1, 0, 0, true },
    };
    auto& panel = showOut();
    MultiButton* buttons[] = { panel.choice.offButton.get(), panel.choice.preFaderButton.get(),
                               panel.choice.postFaderButton.get() };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " button " + std::to_string(c.button));
        console(outputMultiMode, c.from);
        warnings.clear();
        click(*buttons[c.button]);
        // The interrupt warning is sent in both cases, so it can't be used to tell whether the
        // panel is asking; only a stored action shows that.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings.front(), interruptWarning);
        EXPECT_EQ(actions.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(mode(outputMultiMode), c.asks ? c.from : c.written);
        if (c.asks)
        {
            // The question alone must not arm the marker, or a cancelled change would leave it
            // set.
            EXPECT_FALSE(marker.get().second);
            apply();
            EXPECT_EQ(mode(outputMultiMode), c.written);
            EXPECT_EQ(marker.get(), std::make_pair(consoleUid, true));
            // Unarmed again, otherwise the check before the next confirmation would see this
            // case's marker.
            marker.set({ noDeviceUid, false });
        }
    }
}

TEST_F(Multitrack, UsbOutputSelectedChoiceAgainAsksNothing)
{
    console(outputMultiMode, 4);
    auto& panel = showOut();
    // Mode 4 is Pre-Fader with expanded inputs, so this button is already the selected one
    // although the mode is not 1.
    click(*panel.choice.preFaderButton);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(mode(outputMultiMode), 4);
}

TEST_F(Multitrack, UsbOutputShowsModesAndAnnouncesItsBypass)
{
    struct Case
    {
        int mode;
        const char* selected;
        bool disabledShown, toggleShown;
    };
    // Modes 3 and 4 must look just like 0 and 1, because this panel doesn't show the input side.
    // Values outside 0 to 5, on either side, select nothing and show neither label nor toggle.
    const Case cases[] = {
        { 0, "100", true, false },  { 3, "100", true, false },  { 4, "010", false, true },
        { 2, "001", false, false }, { 7, "000", false, false }, { -3, "000", false, false },
    };
    auto& panel = showOut();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        console(outputMultiMode, c.mode);
        EXPECT_EQ(selectedOf(panel.choice), c.selected);
        EXPECT_EQ(panel.choice.disabledLabel.isVisible(), c.disabledShown);
        EXPECT_EQ(panel.choice.bypassToggle->isVisible(), c.toggleShown);
    }
    EXPECT_EQ(panel.choice.disabledLabel.getText(), "Multitrack for USB is disabled");
    EXPECT_EQ(panel.getDescription(), "");
    console(outputMultiMode, 1);
    // Cleared after the switch to Pre-Fader, so the single announcement expected below can only
    // come from the bypass.
    announcer.made.clear();
    console(outputMultiBypass, true);
    ASSERT_EQ(announcer.made.size(), 1u);
    EXPECT_EQ(announcer.made[0].text,
              "Bypass Processing active. Processing, effects and fader positions will be excluded from multitrack.");
    EXPECT_TRUE(panel.choice.bypassToggle->isOn);
    // Pre-Fader selected: its blue, darkening downwards.
    const auto [at, face] = faceAt(*panel.choice.preFaderButton, 2);
    EXPECT_TRUE(near(juce::Colour(face), 0xFF07A6FF, 6)) << drawing::hex(juce::Colour(face));
    // The copies in the capture list are needed: at and face are structured bindings, which a
    // C++17 lambda cannot capture through the plain &.
    const auto shot = grab("usb-output-pre-fader.png", [&, at = at, face = face](const juce::Image& s) {
        return near(s.getPixelAt(at.x, at.y), face, 2);
    });
    EXPECT_TRUE(near(shot.getPixelAt(at.x, at.y), face, 2)) << drawing::hex(shot.getPixelAt(at.x, at.y));
}

TEST_F(Multitrack, ConfirmedActionUsesTheClickedDeviceAndTargetAndOutlivesNoPanel)
{
    auto& panel = showOut();
    click(*panel.choice.postFaderButton);
    // Everything the action might wrongly read late is changed while the question is open. The
    // click was made in mode 0, so the target is 2; worked out again from mode 3 it would be 5,
    // and the marker would name the other device.
    current.set(UID(79, 3));
    console(outputMultiMode, 3);
    apply();
    EXPECT_EQ(mode(outputMultiMode), 2);
    EXPECT_EQ(marker.get(), std::make_pair(consoleUid, true));

    marker.set({ noDeviceUid, false });
    click(*panel.choice.offButton);
    ASSERT_EQ(actions.size(), 1u);
    // The panel is destroyed while its action is still pending, as when the page closes behind an
    // open question.
    window.reset();
    held.clear();
    writes.clear();
    // Called in place, since apply() insists on nothing more than running it, but here the action
    // must turn out to do nothing: no tree write, and no marker entry, which would show in the
    // same list.
    actions.front()();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the action posted";
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(marker.get().second);
}

TEST_F(Multitrack, UsbInputToExpandedAsksWithTheInterruptTextAndKeepsTheOutputChoice)
{
    console(outputMultiMode, 1);
    auto& panel = showIn();
    EXPECT_TRUE(isSelected(*panel.standardButton));
    EXPECT_FALSE(isSelected(*panel.expandedButton));
    EXPECT_EQ(panel.infoText.getText(),
              "USB 1 will feature Main and Chat inputs that can be assigned to\nindividual faders.");
    click(*panel.expandedButton);
    ASSERT_EQ(warnings, std::vector<juce::String> { interruptWarning });
    EXPECT_EQ(mode(outputMultiMode), 1);
    apply();
    // Going from 1 to 4 adds 3 and so keeps Pre-Fader. The marker comes before the mode, and no
    // channel is written, because standard inputs leave nothing to unassign.
    EXPECT_EQ(writes, (std::vector<std::string> { "marker=" + std::to_string(consoleUid.value) + ",true",
                                                  "OUTPUT.outputMultiMode=4" }));
    EXPECT_TRUE(isSelected(*panel.expandedButton));
    EXPECT_EQ(panel.infoText.getText(), "USB 1 will feature four additional channels alongside Main and Chat\ninputs, "
                                        "when used with the Mixara Virtual Device Driver\nfor macOS/Windows");
    EXPECT_EQ(channelSource(0), 12);
    // Expanded selected: its blue, darkening downwards.
    const auto [at, face] = faceAt(*panel.expandedButton, 2);
    // Row 46 is two rows below the button's top at 44, the same depth at which the other panel's
    // face is probed.
    EXPECT_EQ(at, juce::Point<int>(44 + 302 + 125, 46));
    EXPECT_TRUE(near(juce::Colour(face), 0xFF0645BF, 6)) << drawing::hex(juce::Colour(face));
    const auto shot = grab("usb-input-expanded.png", [&, at = at, face = face](const juce::Image& s) {
        return near(s.getPixelAt(at.x, at.y), face, 2);
    });
    EXPECT_TRUE(near(shot.getPixelAt(at.x, at.y), face, 2)) << drawing::hex(shot.getPixelAt(at.x, at.y));
}

TEST_F(Multitrack, UsbInputBackToStandardUnassignsTheExtraInputsThenArmsTheMarkerThenWrites)
{
    console(outputMultiMode, 5);
    auto& panel = showIn();
    click(*panel.standardButton);
    ASSERT_EQ(warnings, std::vector<juce::String> { unassignWarning });
    apply();
    // The list is compared whole, so order and completeness both count: the five channels on 12 to
    // 15 in tree order, then the marker, then the mode, where 5 - 3 = 2 keeps Post-Fader. Writing
    // the mode any earlier would fail here.
    const std::vector<std::string> expected {
        "CHANNEL[0].channelInputSource=-1", "CHANNEL[1].channelInputSource=-1",
        "CHANNEL[2].channelInputSource=-1", "CHANNEL[3].channelInputSource=-1",
        "CHANNEL[7].channelInputSource=-1", "marker=" + std::to_string(consoleUid.value) + ",true",
        "OUTPUT.outputMultiMode=2"
    };
    EXPECT_EQ(writes, expected);
    for (int ch : { 4, 5, 6, 8 })
        EXPECT_EQ(channelSource(ch), channelSources[ch]) << ch;
}

TEST_F(Multitrack, UsbInputCancelOrTheSelectedChoiceChangesNothing)
{
    console(outputMultiMode, 3);
    auto& panel = showIn();
    // Mode 3 is already expanded, though its output is OFF, so this click must neither warn nor
    // ask.
    click(*panel.expandedButton);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(actions.empty());
    click(*panel.standardButton);
    ASSERT_EQ(actions.size(), 1u);
    actions.clear(); // "Cancel" drops the action
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the dropped action left";
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(marker.get().second);
}

TEST_F(Multitrack, UsbInputTakesAnUnknownModeAsStandardAndAsksForAKnownTarget)
{
    console(outputMultiMode, 7);
    auto& panel = showIn();
    EXPECT_TRUE(isSelected(*panel.standardButton));
    click(*panel.expandedButton);
    apply();
    // Mode 7 carries no output choice to keep, so the target falls back to OFF with expanded
    // inputs, which is 3, and not to 7 + 3 = 10.
    EXPECT_EQ(mode(outputMultiMode), 3);
}

TEST_F(Multitrack, PageOffersTheUsbInputTabFromFirmware140AndReadsTheVersionAsNumbers)
{
    struct Case
    {
        const char* version;
        bool three;
    };
    // The second number counts only when the first is 1: 2.0.1 offers the tab, 1.3.7 doesn't.
    // Versions such as 11.0.2 and 21.3.0 would fail if only the digit before the first dot were
    // read. An empty version offers the tab.
    const Case cases[] = { { "1.3.7", false }, { "1.4.0", true },  { "2.0.1", true },  { "", true },
                           { "11.0.2", true }, { "21.3.0", true }, { "1.0.9", false }, { "31.2.4", true } };
    // One page lives through all the cases, so the tabs have to be laid out again on each change,
    // from three to two and back.
    auto& page = showPage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        firmware(c.version);
        EXPECT_EQ(page.usbInputTab->isVisible(), c.three);
        // q = (658 - 570) / 2 = 44, the row at y 31, 50 high.
        if (c.three)
        {
            // Three tabs of 180 with gaps of 14 start at 44, 238 and 432. With two tabs each grows
            // to 278, and the second starts at 44 + 278 + 14 = 336.
            EXPECT_EQ(page.recordingTab->getBounds(), R(44, 31, 180, 50));
            EXPECT_EQ(page.usbOutputTab->getBounds(), R(238, 31, 180, 50));
            EXPECT_EQ(page.usbInputTab->getBounds(), R(432, 31, 180, 50));
        }
        else
        {
            EXPECT_EQ(page.recordingTab->getBounds(), R(44, 31, 278, 50));
            EXPECT_EQ(page.usbOutputTab->getBounds(), R(336, 31, 278, 50));
        }
        EXPECT_EQ(page.recorderPanel->getBounds(), R(0, 81, multitrackW, multitrackH - 81));
    }
}

TEST_F(Multitrack, NarrowPageShrinksTheLastTabsToNothing)
{
    auto& page = showPage(300, 200);
    // The margin (300 - 570) / 2 would be negative and is held at 0. The second tab keeps its
    // start at 194 and gets the remaining 106; the third would start at 388, past the edge, so no
    // width is left for it.
    EXPECT_EQ(page.recordingTab->getBounds(), R(0, 31, 180, 50));
    EXPECT_EQ(page.usbOutputTab->getBounds(), R(194, 31, 106, 50));
    EXPECT_EQ(page.usbInputTab->getWidth(), 0);
}

TEST_F(Multitrack, PageDrawsItsHeaderBoxAndTheSelectedTab)
{
    auto& page = showPage();
    EXPECT_EQ(page.recordingTab->upperColour.getARGB(), 0xFFDDDDDDu);
    EXPECT_EQ(page.recordingTab->lowerColour.getARGB(), 0xFFE6E6E6u);
    EXPECT_EQ(page.usbOutputTab->upperColour.getARGB(), 0xFF222222u);
    EXPECT_EQ(page.usbOutputTab->lowerColour.getARGB(), 0xFF191919u);
    EXPECT_EQ(page.recordingTab->title.findColour(juce::Label::textColourId).getARGB(), 0xFF131313u);
    EXPECT_EQ(page.usbOutputTab->title.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
    // Box (24, 10, 610, 95); its inner gradient from y 12 to 103.
    const auto shot = grab("multitrack-page-recording.png", [](const juce::Image& s) {
        // Waits for a point of the box and one of the tab, so a picture taken between the two
        // being drawn isn't accepted.
        return near(s.getPixelAt(25, 57), 0xFF414141, 1) && near(s.getPixelAt(60, 33), 0xFFDDDDDD, 2);
    });
    EXPECT_TRUE(near(shot.getPixelAt(25, 57), 0xFF414141, 1)) << shot.getPixelAt(25, 57).toString();
    // Column 40 lies inside the box but left of the first tab at 44, so these two probes see the
    // bare gradient near its two ends.
    EXPECT_TRUE(near(shot.getPixelAt(40, 13), 0xFF2D2D2D, 2)) << shot.getPixelAt(40, 13).toString();
    EXPECT_TRUE(near(shot.getPixelAt(40, 101), 0xFF202020, 2)) << shot.getPixelAt(40, 101).toString();
    EXPECT_TRUE(near(shot.getPixelAt(60, 33), 0xFFDDDDDD, 2)) << shot.getPixelAt(60, 33).toString();
    EXPECT_TRUE(near(shot.getPixelAt(250, 33), 0xFF222222, 2)) << shot.getPixelAt(250, 33).toString();
    EXPECT_TRUE(near(shot.getPixelAt(250, 79), 0xFF191919, 2)) << shot.getPixelAt(250, 79).toString();
}

TEST_F(Multitrack, TabsShowTheirPanelAnnounceAndASelectedTabDoesNothing)
{
    auto& page = showPage();
    EXPECT_TRUE(page.recorderPanel->isVisible());
    EXPECT_FALSE(page.usbOutPanel->isVisible());
    click(*page.usbOutputTab);
    EXPECT_EQ(page.destination.get(), MultitrackConfig::usbOutput);
    EXPECT_TRUE(page.usbOutPanel->isVisible());
    EXPECT_FALSE(page.recorderPanel->isVisible());
    ASSERT_EQ(announcer.made.size(), 1u);
    EXPECT_EQ(announcer.made[0].text, "USB Output selected");
    click(*page.usbOutputTab);
    // Still one announcement: clicking the tab that is already selected must not repeat it.
    EXPECT_EQ(announcer.made.size(), 1u);
    click(*page.usbInputTab);
    EXPECT_TRUE(page.usbInPanel->isVisible());
    EXPECT_EQ(announcer.made.back().text, "USB Input selected");
    click(*page.recordingTab);
    EXPECT_EQ(announcer.made.back().text, "Recording selected");
}

TEST_F(Multitrack, FirmwareThatDropsTheUsbInputTabWhileItShowsGoesBackToRecording)
{
    auto& page = showPage();
    click(*page.usbInputTab);
    ASSERT_TRUE(page.usbInPanel->isVisible());
    // 1.3.0 takes away the tab whose panel is showing. The page has to move its destination as
    // well as the visible panel and the tab colours, or they would disagree.
    firmware("1.3.0");
    EXPECT_FALSE(page.usbInputTab->isVisible());
    EXPECT_FALSE(page.usbInPanel->isVisible());
    EXPECT_TRUE(page.recorderPanel->isVisible());
    EXPECT_EQ(page.destination.get(), MultitrackConfig::recording);
    EXPECT_EQ(page.recordingTab->upperColour.getARGB(), 0xFFDDDDDDu);
}

TEST_F(Multitrack, PageOpensOnRecordingAndFollowsTheAccessibilityFlag)
{
    auto& first = showPage();
    click(*first.usbOutputTab);
    // The first page is still alive in held and still on USB output, so this shows that the chosen
    // tab belongs to a page and isn't shared between pages.
    auto& again = showPage();
    EXPECT_EQ(again.destination.get(), MultitrackConfig::recording);
    EXPECT_TRUE(again.recorderPanel->isVisible());
    EXPECT_TRUE(again.isAccessible());
    accessible.set(false);
    // Checked without pumping, so the page has to follow the flag within the set() call itself.
    EXPECT_FALSE(again.isAccessible());
    accessible.set(true);
    EXPECT_TRUE(again.isAccessible());
}

} // namespace
