// MainComponent's progress box for the engine's long jobs: exporting
// recordings, putting sounds onto a console's pads and deleting a
// transmitter's recordings.
#include "app/main/MainComponent.h"

#include "assembly/OrvaneEngine.h"
#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/common/UIColours.h"

#include <functional>
#include <utility>

namespace {

// Console user-interface colours: white text and bar background, the red
// and blue result buttons, the box.
constexpr unsigned int whiteColour = 1;
constexpr unsigned int textColour = 41;
constexpr unsigned int dismissColour = 42;
constexpr unsigned int closeColour = 43;
constexpr unsigned int boxColour = 46;
constexpr juce::uint32 barColour = 0xff65c979;
constexpr juce::uint32 cancelColour = 0xffc82a1d;

juce::Font titleFont()
{
    return getAppFont(1, 16.0f);
}

// The title line and the box every job's box has.
ProgressLookAndFeel titledLook(const juce::String& title)
{
    ProgressLookAndFeel look;
    look.title = title;
    look.titleFont = titleFont();
    look.titleColour = GetUIColour(textColour);
    look.backgroundColour = GetUIColour(boxColour);
    return look;
}

// A running job's box: its bar, and a CANCEL button when it can be cancelled.
ProgressLookAndFeel runningLook(const juce::String& title, std::function<void()> cancel)
{
    auto look = titledLook(title);
    look.barBackgroundColour = GetUIColour(whiteColour);
    look.barColour = juce::Colour(barColour);
    if (cancel)
    {
        look.showButton = true;
        look.buttonText = TRANS("CANCEL");
        look.buttonTextColour = GetUIColour(whiteColour);
        look.buttonColour = juce::Colour(cancelColour);
        look.onButtonClicked = std::move(cancel);
    }
    return look;
}

void setMessage(ProgressLookAndFeel& look, const juce::String& message)
{
    look.message = message;
    look.messageFont = getAppFont(0, 13.0f);
    look.messageColour = GetUIColour(textColour);
}

// A result: the message and the button that closes the box.
void setResult(ProgressLookAndFeel& look, const juce::String& message, const juce::String& buttonText,
               unsigned int buttonColour, std::function<void()> close)
{
    setMessage(look, message);
    look.showButton = true;
    look.buttonText = buttonText;
    look.buttonTextColour = GetUIColour(whiteColour);
    look.buttonColour = GetUIColour(buttonColour);
    look.onButtonClicked = std::move(close);
}

} // namespace

void MainComponent::ConnectJobProgress()
{
    // The box takes the focus itself, not its button, so a key meant for
    // the window does not press CANCEL.
    progressOverlay->setWantsKeyboardFocus(true);

    auto& jobs = deviceConnections[7];
    auto& exporter = *engine.exporter;
    auto& pads = *engine.padAssigner;
    auto& formatter = *engine.diskFormatter;
    auto setProgress = [this](double value) {
        ORVANE_ASSERT_MESSAGE_THREAD();
        progressOverlay->progress.set(value);
    };

    jobs.emplace_back(exporter.exportStarted.connect(&MainComponent::OnAudioExportStart, this));
    jobs.emplace_back(exporter.exportFinished.connect(&MainComponent::OnAudioExportEnd, this));
    jobs.emplace_back(exporter.exportProgress.connect(setProgress));
    jobs.emplace_back(pads.jobStarted.connect(&MainComponent::OnPadAssignStart, this));
    jobs.emplace_back(pads.jobEnded.connect(&MainComponent::OnPadAssignEnd, this));
    jobs.emplace_back(pads.progressChanged.connect(setProgress));
    jobs.emplace_back(formatter.started.connect(&MainComponent::OnDeleteRecordingsStart, this));
    jobs.emplace_back(formatter.finished.connect(&MainComponent::OnDeleteRecordingsEnd, this));
}

void MainComponent::SetProgressLook(const ProgressLookAndFeel& look)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The property compares as the value type does: callbacks left out.
    progressOverlay->lookAndFeel.set(look);
}

void MainComponent::OpenProgressOverlay()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& overlay = *progressOverlay;
    windowBusy.set(true);
    overlay.active.set(true);
    overlay.setVisible(true);
    overlay.contentBounds.set(ProgressOverlay::centredPanelBounds(overlay.getBounds()));
    overlay.toFront(true);
}

void MainComponent::CloseProgressOverlay()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& overlay = *progressOverlay;
    const bool wasShown = overlay.isVisible();
    overlay.setVisible(false);
    // A stray end (no start showed the box) must not clear a window's busy flag.
    if (wasShown)
        windowBusy.set(false);
    overlay.active.set(false);
}

void MainComponent::OnAudioExportStart(AudioExporter::State)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    SetProgressLook(runningLook(TRANS("EXPORT_IN_PROGRESS"), [this] { engine.exporter->cancel = true; }));
    OpenProgressOverlay();
}

void MainComponent::OnAudioExportEnd(AudioExporter::State state)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    progressOverlay->active.set(false);
    if (state == AudioExporter::cancelled)
    {
        CloseProgressOverlay();
        return;
    }
    // The box stays as the start left it; the window stays busy until CLOSE.
    auto look = titledLook(TRANS("EXPORT_IN_PROGRESS"));
    setResult(look, state == AudioExporter::failed ? TRANS("EXPORT_ERROR") : TRANS("EXPORT_COMPLETE"), TRANS("CLOSE"),
              closeColour, [this] { CloseProgressOverlay(); });
    SetProgressLook(look);
}

void MainComponent::OnPadAssignStart(PadAssigner::State state)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const juce::String title = state == PadAssigner::assigning ? "Assigning Pad" : "Exporting Pad";
    SetProgressLook(runningLook(title, [this] { engine.padAssigner->Cancel(); }));
    OpenProgressOverlay();
}

void MainComponent::OnPadAssignEnd(PadAssigner::State state)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    progressOverlay->active.set(false);
    if (state != PadAssigner::failed)
    {
        CloseProgressOverlay();
        return;
    }
    // The running box with the result by the error the job left.
    auto look = progressOverlay->lookAndFeel.get();
    const juce::String title = look.title;
    juce::String message;
    juce::String buttonText = TRANS("CLOSE");
    unsigned int buttonColour = closeColour;
    switch (engine.padAssigner->errorType)
    {
        case PadAssigner::noError: break;
        case PadAssigner::notEnoughSpace:
            look.title = TRANS("Assigning Pad");
            message = TRANS("Not enough free space on FLEX Pads");
            break;
        case PadAssigner::unsupportedFormat:
            look.title = TRANS("Unsupported file format");
            message = TRANS("The sound was not added");
            buttonText = TRANS("Dismiss");
            buttonColour = dismissColour;
            break;
        default: message = "There was an error " + title.toLowerCase(); break;
    }
    setResult(look, message, buttonText, buttonColour, [this] { CloseProgressOverlay(); });
    SetProgressLook(look);
}

void MainComponent::OnDeleteRecordingsStart(Airlet2DiskFormatter::State)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Outside 0 to 1: the bar shows activity, not a fraction.
    progressOverlay->progress.set(-1.0);
    auto look = runningLook(TRANS("Deleting recordings..."), {});
    setMessage(look, TRANS("Please wait until finished"));
    SetProgressLook(look);
    OpenProgressOverlay();
}

void MainComponent::OnDeleteRecordingsEnd(Airlet2DiskFormatter::State)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    CloseProgressOverlay();
}
