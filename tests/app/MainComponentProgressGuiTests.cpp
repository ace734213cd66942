// The main component's progress box for the engine's long jobs, in the whole
// program in process on the virtual display: every box field by field, the
// real exporter on a recording sox made (cancelled through the window's peer,
// failing on a destination that cannot be written), the pad assigner's
// results by error type, the transmitter disk formatter's deletion, and the
// box as the X server shows it.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "assembly/OrvaneEngine.h"
#include "audio/export/AudioExporter.h"
#include "devices/wireless/Airlet2DiskJobs.h"
#include "session/PadAssigner.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ProgressOverlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;

// Holds the engine's background thread, where the exporter's slices run,
// until released: what the user does meanwhile happens before the job's
// first slice.
class ThreadGate final : public juce::TimeSliceClient
{
public:
    // Returns only once the background thread sits inside useTimeSlice, or the bounded wait has
    // run out. Slices of clients added afterwards cannot run until the gate opens, because one
    // thread serves its clients in turn.
    explicit ThreadGate(juce::TimeSliceThread& t) : thread(t)
    {
        thread.addTimeSliceClient(this);
        entered.wait(testing_support::boundedWaitMs(10000));
    }
    // Opens the gate before unregistering: removeTimeSliceClient waits for a client that is in the
    // middle of its callback, so the other order would stall until the callback's own wait ran
    // out.
    ~ThreadGate() override
    {
        release();
        thread.removeTimeSliceClient(this);
    }
    // The event keeps its signal until a wait takes it, so a release that comes before the thread
    // starts waiting is not lost, and releasing twice does no harm.
    void release() { released.signal(); }

    // Runs on the held thread. The first call reports its arrival and then blocks; the bounded
    // wait keeps a gate that is not opened from hanging the whole run.
    int useTimeSlice() override
    {
        if (first)
        {
            first = false;
            entered.signal();
            released.wait(testing_support::boundedWaitMs(20000));
        }
        // A negative result makes the JUCE thread drop this client from its list, so the gate
        // holds the thread once and then gets out of the way. Removing it again in the destructor
        // finds nothing and is harmless.
        return -1;
    }

private:
    // Borrowed: the thread has to outlive the gate, whose destructor still calls into it.
    juce::TimeSliceThread& thread;
    juce::WaitableEvent entered, released;
    bool first = true;
};

// Starts a fresh application for each test. Jobs are either run for real or imitated by emitting
// their signals directly, and the outcome is read from the overlay, the window's busy flag and the
// recorded export ends.
class MainComponentProgress : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings file has to exist before the platform is built on its path, and the
        // platform before the application that takes ownership of it.
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, {}));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        // The application gets a plain pointer to the fixture's backend, which is why backend is
        // declared ahead of app and outlives it.
        platform->hid = &backend;
        app = app_test::makeApplication(std::move(platform));
        main = app_test::startMainComponent(*app);
        // The lines below dereference main, so a failed start has to stop here; googletest then
        // skips the test body but still runs TearDown.
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();
        window = app->mainWindowObject();
        overlay = main->progressOverlay.get();
        // Records every export's end in order, so tests can wait for one by the vector's size. The
        // connection is kept in ends, since a scoped connection disconnects as soon as it is
        // destroyed.
        ends.emplace_back(
            engine->exporter->exportFinished.connect([this](AudioExporter::State s) { exportEnds.push_back(s); }));
    }

    void TearDown() override
    {
        // Disconnects while the exporter is still alive, and before an end raised during shutdown
        // could reach the recorder.
        ends.clear();
        app_test::endApplication(app);
    }

    juce::TextButton& button() { return overlay->getPanel().getButton(); }
    const ProgressLookAndFeel& look() const { return overlay->lookAndFeel.get(); }
    bool busy() const { return window->windowBusy.get(); }

    // Presses the box's button where the window system would.
    void pressButton()
    {
        // The click goes in at the native window's level, so it is subject to the same hit testing
        // as a user's: a component lying over the button would receive it instead. The asserts
        // leave only this helper, not the calling test, which goes on to its own checks.
        auto* peer = main->getPeer();
        ASSERT_NE(peer, nullptr);
        auto& b = button();
        // isShowing also requires every parent to be visible. Without this check a click at a
        // hidden button's place would silently land on whatever is there.
        ASSERT_TRUE(b.isShowing());
        // The peer expects positions relative to its own top component, so the button's centre is
        // converted from the button's coordinates to that component's.
        const auto at = peer->getComponent().getLocalPoint(&b, b.getLocalBounds().getCentre().toFloat());
        testing_support::clickThroughPeer(*peer, at);
        // Away again, so the next box's button is not drawn hovered.
        testing_support::sendMouse(*peer, { 5.0f, 5.0f }, 0);
    }

    // Three seconds of a stereo sine, 48 kHz, 24 bits, from sox.
    juce::String soxRecording()
    {
        const auto path = folder.getChildFile("x.wav").getFullPathName();
        // Made once per test folder: a second export in the same test reuses the file and does not
        // run sox again.
        if (!juce::File(path).existsAsFile())
        {
            EXPECT_EQ(testing_support::runToEnd({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "24",
                                                  path.toStdString(), "synth", "3", "sine", "440" }),
                      std::optional<int>(0));
        }
        return path;
    }

    // Queues a single job and returns. The outcome arrives through exportFinished, so callers have
    // to pump messages until exportEnds grows.
    void startExport(const juce::String& destination)
    {
        ExportJob job;
        job.files = { soxRecording() };
        job.destination = destination;
        std::vector<ExportJob> jobs { job };
        engine->exporter->StartExport(jobs);
    }

    // An export that the user cancels with the box's button before its first
    // slice runs: the end it reaches.
    std::optional<AudioExporter::State> exportCancelledByTheUser()
    {
        // Remembered so that an earlier export's end is not taken for this one's: with one end
        // already stored, the wait below needs a second.
        const auto endsBefore = exportEnds.size();
        {
            // The gate lives in its own block because it has to be gone before the pumping starts.
            // Held any longer, it would keep the exporter from running the slice in which it
            // notices the cancel.
            ThreadGate gate(*engine->backgroundThread);
            startExport(folder.getChildFile("cancelled.wav").getFullPathName());
            EXPECT_TRUE(overlay->isVisible());
            pressButton();
            // Checked while the thread is still held, so the flag can only have come from the
            // press and the exporter has not yet acted on it.
            EXPECT_TRUE(engine->exporter->cancel.load()) << "the button sets the exporter's flag";
        }
        // On a timeout the empty optional compares unequal to every state, so the caller's
        // EXPECT_EQ fails instead of reading an end that did not come.
        if (!pumpUntil([&] { return exportEnds.size() > endsBefore; }, testing_support::boundedWaitMs(20000)))
            return std::nullopt;
        return exportEnds.back();
    }

    // Declared before folder, which is initialised from its path; members are built in the order
    // of declaration.
    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    hidsim::VirtualHidBackend backend;
    std::unique_ptr<OrvaneApplication> app;
    // These four pointers are borrowed from the running application and are not valid once
    // TearDown has ended it.
    OrvaneEngine* engine = nullptr;
    OrvaneApplication::MainWindow* window = nullptr;
    MainComponent* main = nullptr;
    ProgressOverlay* overlay = nullptr;
    std::vector<AudioExporter::State> exportEnds;
    std::vector<sigslot::scoped_connection> ends;
};

// A box as the tables describe it; fonts by family and height, "" for the
// value type's default font.
struct Font
{
    const char* family;
    float height;
};
// The empty family makes expectFont compare with a default juce::Font; the height of 0 is not
// looked at.
constexpr Font noFont { "", 0.0f };
constexpr Font bold16 { "KELM Noto Sans CJK SC B", 16.0f };
constexpr Font regular13 { "KELM Noto Sans CJK SC R", 13.0f };

// One row of expectations: raise brings the box up and the other fields are what the overlay must
// then hold. what names the row in failure messages.
struct Box
{
    const char* what;
    std::function<void(OrvaneEngine&)> raise; // the jobs' signals, in order
    const char* title;
    Font titleFont;
    juce::uint32 titleColour;
    const char* message;
    Font messageFont;
    juce::uint32 messageColour;
    juce::uint32 barBackground, bar, background;
    bool showButton;
    const char* buttonText;
    juce::uint32 buttonTextColour, buttonColour;
    bool running; // the bar on; else a result box
};

void expectFont(const juce::Font& font, Font expected, const char* field)
{
    // An empty family asks for equality with the whole default font, not just its name and height,
    // and returns before the named comparison.
    if (*expected.family == 0)
    {
        EXPECT_TRUE(font == juce::Font()) << field << ": " << font.toString();
        return;
    }
    EXPECT_EQ(font.getTypefaceName(), juce::String(expected.family)) << field;
    EXPECT_FLOAT_EQ(font.getHeight(), expected.height) << field;
}

// The end picks its box by both the kind of start and errorType, so the error has to be set before
// jobEnded. With error 5, a start of assigning gives "There was an error assigning pad", and
// State(2) gives "There was an error exporting pad".
void padJob(OrvaneEngine& e, PadAssigner::State start, int errorType)
{
    e.padAssigner->jobStarted(start);
    e.padAssigner->errorType = errorType;
    e.padAssigner->jobEnded(PadAssigner::failed);
}

// Colours are 0xAARRGGBB as getARGB returns them: red is opaque, while none has zero alpha and is
// fully transparent.
constexpr juce::uint32 white = 0xffffffff, red = 0xffff0000, blue = 0xff3d8ae4, box = 0xff1e1e1e;
constexpr juce::uint32 green = 0xff65c979, cancelRed = 0xffc82a1d, none = 0x00000000;

// The bar's colours are checked even where the bar is hidden: export results expect both to be
// transparent, while pad results keep the running box's white and green.
const Box boxes[] = {
    { "export running", [](OrvaneEngine& e) { e.exporter->exportStarted(AudioExporter::exporting); },
      "Export in progress", bold16, white, "", noFont, none, white, green, box, true, "Cancel", white, cancelRed,
      true },
    { "export complete",
      [](OrvaneEngine& e) {
          // The start has to be emitted first. An end on its own stores its result box but does
          // not show it, and the row would then fail on visibility.
          e.exporter->exportStarted(AudioExporter::exporting);
          e.exporter->exportFinished(AudioExporter::finished);
      },
      "Export in progress", bold16, white, "Export complete", regular13, white, none, none, box, true, "Close", white,
      blue, false },
    { "export failed",
      [](OrvaneEngine& e) {
          e.exporter->exportStarted(AudioExporter::exporting);
          e.exporter->exportFinished(AudioExporter::failed);
      },
      "Export in progress", bold16, white, "There was an error during exporting", regular13, white, none, none, box,
      true, "Close", white, blue, false },
    { "pad assigning", [](OrvaneEngine& e) { e.padAssigner->jobStarted(PadAssigner::assigning); }, "Assigning Pad",
      bold16, white, "", noFont, none, white, green, box, true, "Cancel", white, cancelRed, true },
    { "pad exporting", [](OrvaneEngine& e) { e.padAssigner->jobStarted(PadAssigner::State(2)); }, "Exporting Pad",
      bold16, white, "", noFont, none, white, green, box, true, "Cancel", white, cancelRed, true },
    { "pad assigned, no error", [](OrvaneEngine& e) { padJob(e, PadAssigner::assigning, 0); }, "Assigning Pad", bold16,
      white, "", regular13, white, white, green, box, true, "Close", white, blue, false },
    { "pad exported, no error", [](OrvaneEngine& e) { padJob(e, PadAssigner::State(2), 0); }, "Exporting Pad", bold16,
      white, "", regular13, white, white, green, box, true, "Close", white, blue, false },
    { "pad exported, no space", [](OrvaneEngine& e) { padJob(e, PadAssigner::State(2), 2); }, "Assigning Pad", bold16,
      white, "Not enough free space on FLEX Pads", regular13, white, white, green, box, true, "Close", white, blue,
      false },
    { "pad assigned, unsupported", [](OrvaneEngine& e) { padJob(e, PadAssigner::assigning, 3); },
      "Unsupported file format", bold16, white, "The sound was not added", regular13, white, white, green, box, true,
      "Dismiss", white, red, false },
    { "pad exported, error 5", [](OrvaneEngine& e) { padJob(e, PadAssigner::State(2), 5); }, "Exporting Pad", bold16,
      white, "There was an error exporting pad", regular13, white, white, green, box, true, "Close", white, blue,
      false },
    { "pad assigned, error 5", [](OrvaneEngine& e) { padJob(e, PadAssigner::assigning, 5); }, "Assigning Pad", bold16,
      white, "There was an error assigning pad", regular13, white, white, green, box, true, "Close", white, blue,
      false },
    { "deleting recordings", [](OrvaneEngine& e) { e.diskFormatter->Start(12345); }, "Deleting recordings...", bold16,
      white, "Please wait until finished", regular13, white, white, green, box, false, "", none, none, true },
};

TEST_F(MainComponentProgress, EveryBoxHoldsTheFieldsOfItsTable)
{
    for (const auto& b : boxes)
    {
        SCOPED_TRACE(b.what);
        // Each row begins from a closed overlay, so its visible, busy and active states come from
        // its own signals and not from the previous row.
        main->CloseProgressOverlay();
        // padJob leaves its error type behind; clearing it keeps one row's error from choosing the
        // next row's box.
        engine->padAssigner->errorType = 0;
        // No messages are pumped between raising and checking. The last row starts a real
        // formatter run whose end is posted, so that end cannot close the box before the checks
        // are done.
        b.raise(*engine);
        const auto& v = look();
        EXPECT_EQ(v.title, juce::String(b.title));
        expectFont(v.titleFont, b.titleFont, "title font");
        EXPECT_EQ(v.titleColour.getARGB(), b.titleColour);
        EXPECT_EQ(v.message, juce::String(b.message));
        expectFont(v.messageFont, b.messageFont, "message font");
        EXPECT_EQ(v.messageColour.getARGB(), b.messageColour);
        EXPECT_EQ(v.barBackgroundColour.getARGB(), b.barBackground);
        EXPECT_EQ(v.barColour.getARGB(), b.bar);
        EXPECT_EQ(v.backgroundColour.getARGB(), b.background);
        EXPECT_EQ(v.cornerSize, 0.0f);
        EXPECT_EQ(v.showButton, b.showButton);
        EXPECT_EQ(v.buttonText, juce::String(b.buttonText));
        EXPECT_EQ(v.buttonTextColour.getARGB(), b.buttonTextColour);
        EXPECT_EQ(v.buttonColour.getARGB(), b.buttonColour);
        // A button and its action go together: a shown button without an action could not close
        // anything, and an action without a button could not be reached.
        EXPECT_EQ(bool(v.onButtonClicked), b.showButton);
        EXPECT_FALSE(bool(v.onClicked));

        // Shown over the window, busy, the bar on only while the job runs.
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_TRUE(busy());
        EXPECT_TRUE(main->dimmer->isVisible());
        EXPECT_EQ(overlay->active.get(), b.running);
        EXPECT_EQ(overlay->getPanel().getProgressBar().isVisible(), b.running);
        // The 400 by 126 box is centred in the 1200 by 649 main component: (1200 - 400) / 2 = 400,
        // and (649 - 126) / 2 = 261.5, cut to 261.
        EXPECT_EQ(overlay->contentBounds.get(), juce::Rectangle<int>(400, 261, 400, 126));
        EXPECT_EQ(overlay->getPanel().getBounds(), juce::Rectangle<int>(400, 261, 400, 126));
        // JUCE paints children in order, so the last child is the one in front.
        EXPECT_EQ(main->getChildComponent(main->getNumChildComponents() - 1), overlay) << "in front";
        // Passing false leaves children out, so this fails if the button holds the focus, where a
        // typed Return would press it.
        EXPECT_TRUE(overlay->hasKeyboardFocus(false)) << "with the focus, not its button's";
        EXPECT_EQ(button().isVisible(), b.showButton);
        EXPECT_EQ(button().getButtonText(), juce::String(b.buttonText));
    }
    main->CloseProgressOverlay();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(busy());
    EXPECT_FALSE(overlay->active.get());
}

TEST_F(MainComponentProgress, TheUserCancelsARealExportThroughTheWindow)
{
    std::vector<double> shown;
    // Connected before the export so that the start's value is caught. It is declared after shown,
    // so it disconnects before the vector it writes to is destroyed.
    sigslot::scoped_connection watching = overlay->progress.changed.connect([&](double p) { shown.push_back(p); });
    EXPECT_EQ(exportCancelledByTheUser(), std::optional(AudioExporter::cancelled));
    EXPECT_FALSE(overlay->isVisible()) << "no result box after a cancel";
    EXPECT_FALSE(busy());
    EXPECT_FALSE(main->dimmer->isVisible());
    EXPECT_FALSE(overlay->active.get());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0.0) << "the start's progress";
    // A cancelled export also finishes at 1.0, so full progress does not tell success from a
    // cancel; the reported state does.
    EXPECT_EQ(overlay->progress.get(), 1.0) << "the end's progress";
    EXPECT_FALSE(folder.getChildFile("cancelled.wav").exists());
}

TEST_F(MainComponentProgress, AnExportThatRunsToItsEndShowsCompleteUntilClosed)
{
    startExport(folder.getChildFile("done.wav").getFullPathName());
    // Fatal on a timeout, because back() on an empty vector is undefined.
    ASSERT_TRUE(pumpUntil([&] { return !exportEnds.empty(); }, testing_support::boundedWaitMs(20000)));
    EXPECT_EQ(exportEnds.back(), AudioExporter::finished);
    EXPECT_TRUE(folder.getChildFile("done.wav").existsAsFile());
    EXPECT_EQ(look().message, juce::String("Export complete"));
    EXPECT_TRUE(overlay->isVisible());
    // The bar stops with the job, but the window stays busy: active and busy part ways as soon as
    // a result box is up.
    EXPECT_FALSE(overlay->active.get());
    EXPECT_TRUE(busy()) << "until the user closes the box";
    pressButton();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(busy());
}

TEST_F(MainComponentProgress, AnUnwritableDestinationShowsTheErrorWithABlueClose)
{
    // Its folder is a file: nothing can be written there, not even by root.
    const auto blocker = folder.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    startExport(blocker.getChildFile("out.wav").getFullPathName());
    ASSERT_TRUE(pumpUntil([&] { return !exportEnds.empty(); }, testing_support::boundedWaitMs(20000)));
    EXPECT_EQ(exportEnds.back(), AudioExporter::failed);

    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(busy());
    EXPECT_FALSE(overlay->getPanel().getProgressBar().isVisible());
    EXPECT_EQ(overlay->getPanel().getMessageLabel().getText(), juce::String("There was an error during exporting"));
    EXPECT_TRUE(overlay->getPanel().getMessageLabel().isVisible());
    EXPECT_EQ(button().getButtonText(), juce::String("Close"));

    auto& panel = overlay->getPanel();
    // Drawn straight from the panel, so pixel positions are relative to its top left corner and
    // other windows cannot cover it.
    const auto image = panel.createComponentSnapshot(panel.getLocalBounds(), false);
    testing_support::keepScreenshot(image, "progress-export-failed.png");
    const auto closeAt = button().getBounds();
    // Four pixels in from the left edge at half height is on the button's fill, clear of its
    // border and of the centred text.
    EXPECT_EQ(image.getPixelAt(closeAt.getX() + 4, closeAt.getCentreY()).getARGB(), blue);
    EXPECT_EQ(image.getPixelAt(2, 2).getARGB(), box);

    pressButton();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(busy());
    EXPECT_FALSE(main->dimmer->isVisible());
}

TEST_F(MainComponentProgress, TwoExportsInARowKeepTheBoxAndCancelBothTimes)
{
    // Counts change signals of the stored look. The first start raises it from 0 to 1, and the
    // cancelled end adds nothing since it stores no result box.
    int restyles = 0;
    sigslot::scoped_connection counting = overlay->lookAndFeel.changed.connect(
        [&](const ProgressLookAndFeel&) { ++restyles; });
    EXPECT_EQ(exportCancelledByTheUser(), std::optional(AudioExporter::cancelled));
    EXPECT_EQ(restyles, 1);
    // A copy, although look() returns a reference; a reference would make the later comparison one
    // of the object with itself.
    const auto first = look();

    // The second start finds the same box stored: nothing restyles, and the
    // first start's CANCEL, the same action, cancels the second export.
    EXPECT_EQ(exportCancelledByTheUser(), std::optional(AudioExporter::cancelled));
    EXPECT_EQ(restyles, 1);
    EXPECT_EQ(look(), first);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(busy());
}

TEST_F(MainComponentProgress, AnEndWithoutAStartShowsNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(OrvaneEngine&)> end;
        const char* storedMessage; // nullptr: no result box stored
    };
    // An empty message differs from nullptr here: a failed pad job without an error type does
    // store a box, whose message is empty.
    const Case cases[] = {
        { "export finished", [](OrvaneEngine& e) { e.exporter->exportFinished(AudioExporter::finished); },
          "Export complete" },
        { "export failed", [](OrvaneEngine& e) { e.exporter->exportFinished(AudioExporter::failed); },
          "There was an error during exporting" },
        { "export cancelled", [](OrvaneEngine& e) { e.exporter->exportFinished(AudioExporter::cancelled); }, nullptr },
        { "pad failed", [](OrvaneEngine& e) { e.padAssigner->jobEnded(PadAssigner::failed); }, "" },
        { "pad cancelled", [](OrvaneEngine& e) { e.padAssigner->jobEnded(PadAssigner::cancelled); }, nullptr },
        { "deletion ended", [](OrvaneEngine& e) { e.diskFormatter->finished(Airlet2DiskFormatter::formatted); },
          nullptr },
    };
    // The second pass marks the window busy beforehand, which shows that a stray end neither sets
    // the flag nor clears one that belongs to something else.
    for (const bool windowOpen : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(windowOpen ? "a window busy" : "nothing busy");
            // A secondary window's busy flag is its own: a stray end leaves it.
            window->windowBusy.set(windowOpen);
            c.end(*engine);
            EXPECT_FALSE(overlay->isVisible());
            EXPECT_EQ(busy(), windowOpen);
            EXPECT_FALSE(overlay->active.get());
            // Where no box is stored, look() may still hold the one an earlier case left, so its
            // fields say nothing about this case and are not checked.
            if (c.storedMessage != nullptr)
            {
                EXPECT_EQ(look().message, juce::String(c.storedMessage)) << "stored, not shown";
                EXPECT_TRUE(look().showButton);
            }
        }
    window->windowBusy.set(false);
}

TEST_F(MainComponentProgress, PadJobsEndHiddenUnlessFailedAndDismissCloses)
{
    auto& pads = *engine->padAssigner;
    // Two starts with four ends each make eight runs. Failed is left out, as it is the end that
    // leaves a result box open.
    for (const auto start : { PadAssigner::assigning, PadAssigner::State(2) })
        for (const auto end :
             { PadAssigner::cancelled, PadAssigner::finished, PadAssigner::State(8), PadAssigner::State(0) })
        {
            SCOPED_TRACE(int(start));
            SCOPED_TRACE(int(end));
            pads.jobStarted(start);
            // Without this check the hidden state expected below could also come from a box that
            // had not opened at all.
            ASSERT_TRUE(overlay->isVisible());
            pads.jobEnded(end);
            EXPECT_FALSE(overlay->isVisible());
            EXPECT_FALSE(busy());
            EXPECT_FALSE(overlay->active.get());
        }

    // Progress follows the job.
    pads.jobStarted(PadAssigner::assigning);
    pads.progressChanged(0.25);
    EXPECT_EQ(overlay->progress.get(), 0.25);
    EXPECT_EQ(overlay->getPanel().getProgressValue(), 0.25);

    // Set before the end is emitted, since jobEnded reads it to choose the box with the Dismiss
    // button.
    pads.errorType = PadAssigner::unsupportedFormat;
    pads.jobEnded(PadAssigner::failed);
    EXPECT_EQ(button().getButtonText(), juce::String("Dismiss"));
    EXPECT_TRUE(busy());
    pressButton();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(busy());
    pads.errorType = PadAssigner::noError;
}

// Whether the exporter or the copy is cancelled is the assigner's choice
// (its own tests show both); the box only asks.
TEST_F(MainComponentProgress, PadCancelAsksTheAssignerToCancel)
{
    auto& pads = *engine->padAssigner;
    // Only the signal is emitted and no job runs behind it, so nothing answers the cancel request
    // and the box stays up until the test emits the end itself.
    pads.jobStarted(PadAssigner::assigning);
    EXPECT_FALSE(pads.IsCancelRequested());
    pressButton();
    EXPECT_TRUE(pads.IsCancelRequested());
    EXPECT_FALSE(pads.GetExporter().cancel.load()) << "no conversion runs";
    EXPECT_TRUE(overlay->isVisible()) << "the job's end closes the box, not the press";
    pads.jobEnded(PadAssigner::cancelled);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(MainComponentProgress, KeysTypedWhileAJobRunsDoNotPressItsCancel)
{
    auto& pads = *engine->padAssigner;
    pads.jobStarted(PadAssigner::assigning);
    // The button has to be on screen, or the keys would have nothing to press and the test would
    // pass without proving anything.
    ASSERT_TRUE(button().isShowing());
    auto* peer = main->getPeer();
    ASSERT_NE(peer, nullptr);
    for (const int key : { int(juce::KeyPress::returnKey), int(juce::KeyPress::spaceKey) })
        peer->handleKeyPress(juce::KeyPress(key));
    // A JUCE button pressed by key delivers its click through a posted message. Without this pump
    // the checks would run before a wrongly triggered cancel could arrive.
    pumpFor(100);
    EXPECT_FALSE(pads.IsCancelRequested());
    EXPECT_TRUE(overlay->isVisible());
    pads.jobEnded(PadAssigner::cancelled);
}

TEST_F(MainComponentProgress, DeletingRecordingsShowsActivityWithoutAButtonUntilTheFormatterEnds)
{
    // A real run on a unit that is not there: it starts, then fails on the
    // job's thread and ends on the message thread.
    std::vector<Airlet2DiskFormatter::State> formatterEnds;
    // Connected before Start so that the end cannot be missed, however soon the job fails.
    sigslot::scoped_connection watching = engine->diskFormatter->finished.connect(
        [&](Airlet2DiskFormatter::State s) { formatterEnds.push_back(s); });
    // An ordinary value put in first, so that the -1.0 read below must have been set by the start
    // and is not left over.
    overlay->progress.set(0.5);
    engine->diskFormatter->Start(12345);
    // Its end is posted, so it cannot have arrived yet.
    ASSERT_TRUE(formatterEnds.empty());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(busy());
    EXPECT_EQ(overlay->progress.get(), -1.0);
    EXPECT_EQ(overlay->getPanel().getProgressValue(), -1.0) << "the bar's activity form";
    EXPECT_TRUE(overlay->getPanel().getProgressBar().isVisible());
    EXPECT_FALSE(button().isVisible());
    EXPECT_EQ(look().title, juce::String("Deleting recordings..."));
    ASSERT_TRUE(pumpUntil([&] { return !formatterEnds.empty(); }, testing_support::boundedWaitMs(20000)));
    EXPECT_EQ(formatterEnds.front(), Airlet2DiskFormatter::failed);
    EXPECT_FALSE(overlay->isVisible()) << "closed as for success";
    EXPECT_FALSE(busy());
}

TEST_F(MainComponentProgress, TheXServerShowsTheBoxAndItsButtonsColours)
{
    // The pixel positions below are fixed numbers that hold only for this size, at which the box
    // sits at 400, 261.
    ASSERT_EQ(main->getLocalBounds(), juce::Rectangle<int>(0, 0, 1200, 649));
    // The grab reads the actual screen, so a window lying over this one would be captured in its
    // place.
    window->toFront(true);
    constexpr int top = OrvaneApplication::MainWindow::titleBarHeight;
    // Pumps first so that the repaint is carried out and reaches the X server before the screen is
    // read.
    auto grab = [&](const char* name) {
        pumpFor(300);
        const auto screen = testing_support::grabScreen();
        EXPECT_TRUE(screen.isValid());
        // Clipping to the window makes positions relative to its corner. A clipped JUCE image
        // shares the pixels of its source, so the copy gives the shot its own.
        const auto shot = screen.getClippedImage(window->getScreenBounds()).createCopy();
        testing_support::keepScreenshot(shot, name);
        return shot;
    };
    // Probes: inside the box's corners, and the button beside its text.
    auto boxAt = [&](const juce::Image& shot, int x, int y) {
        // Takes a position inside the box and adds the box's origin and the title bar's height: 1,
        // 1 in the box is 401, top + 262 in the shot.
        return shot.getPixelAt(400 + x, top + 261 + y).getARGB();
    };

    engine->exporter->exportStarted(AudioExporter::exporting);
    const auto running = grab("progress-export-running.png");
    // The box covers 0 to 399 across and 0 to 125 down, so each probe lies one pixel in from two
    // edges. Rounded corners would let the veil show there.
    for (const auto corner : { juce::Point<int>(1, 1), { 398, 1 }, { 1, 124 }, { 398, 124 } })
        EXPECT_EQ(boxAt(running, corner.x, corner.y), box) << corner.toString();
    EXPECT_NE(running.getPixelAt(400 - 2, top + 300).getARGB(), box) << "the veil left of the box";
    // The box's last row is 125, so row 128 lies just below it.
    EXPECT_NE(running.getPixelAt(400 + 300, top + 261 + 128).getARGB(), box) << "and below it";
    EXPECT_EQ(boxAt(running, 130 + 4, 88 + 4), cancelRed);

    // The cancelled end hides the export box, so the next grab can only show the one raised by the
    // pad job.
    engine->exporter->exportFinished(AudioExporter::cancelled);
    engine->padAssigner->jobStarted(PadAssigner::assigning);
    engine->padAssigner->errorType = PadAssigner::unsupportedFormat;
    engine->padAssigner->jobEnded(PadAssigner::failed);
    const auto dismiss = grab("progress-pad-dismiss.png");
    EXPECT_EQ(boxAt(dismiss, 1, 1), box);
    // Dismiss is pure red, 0xffff0000, unlike Cancel's 0xffc82a1d, so a button left in the earlier
    // style would fail here.
    EXPECT_EQ(boxAt(dismiss, 130 + 4, 88 + 4), red);
    engine->padAssigner->errorType = PadAssigner::noError;
    main->CloseProgressOverlay();
}

} // namespace
