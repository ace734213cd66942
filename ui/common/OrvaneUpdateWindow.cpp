/*
 * Follows the updater's signals and shows or hides a veil with a progress panel over the main
 * view. The panel's slots may be called on the updater's thread, so they hand their work to the
 * message thread through a shared poster. Start and finish then travel through the show signal,
 * which the window owns and the panel only refers to, to OnShowChanged. That resets the progress,
 * makes or drops the bar, and sets the window's visibility. Cancel only asks the updater to stop;
 * the veil stays until the updater reports that it is done.
 */
#include "ui/common/OrvaneUpdateWindow.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "update/app/KelmAppUpdater.h"

namespace {

constexpr unsigned int textColour = 64;
constexpr unsigned int panelColour = 46;
// Black at alpha 0x80, 128 of 255, so the view beneath stays visible at about half brightness.
constexpr juce::uint32 veilColour = 0x80000000;
// Black at alpha 0x1a, 26 of 255: about a tenth darker while the button is held.
constexpr juce::uint32 heldFaceColour = 0x1a000000;

void styleLabel(juce::Label& label, float height)
{
    label.setOpaque(false);
    label.setFont(getAppFont(0, height));
    label.setEditable(false);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, GetUIColour(textColour));
}

// On the message thread fn has run by the time this returns; from any other thread it runs later,
// so it must hold its values by copy and not refer to the caller's locals.
template <typename Fn>
void runOnMessageThread(MessageThreadPoster& poster, Fn fn)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        fn();
    else
        poster.post(std::move(fn));
}

} // namespace

OrvaneUpdateComponent::UpdateButton::UpdateButton() : juce::Button({})
{
    styleLabel(label, 16.0f);
    // Clicks go through to the button.
    label.setInterceptsMouseClicks(false, false);
    label.setText(TRANS("Cancel"), juce::dontSendNotification);
    addAndMakeVisible(label);
}

void OrvaneUpdateComponent::UpdateButton::resized()
{
    label.setBounds(getLocalBounds());
}

void OrvaneUpdateComponent::UpdateButton::paintButton(juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // With the button up the face is colour 0, fully transparent, so only the label shows over the
    // panel.
    const auto face = juce::Colour(shouldDrawButtonAsDown ? heldFaceColour : 0u);
    const auto bounds = getLocalBounds().toFloat();
    // Both ends of the gradient have the same colour, so the fill is flat.
    g.setGradientFill(juce::ColourGradient::vertical(face, bounds.getY(), face, bounds.getBottom()));
    g.fillRoundedRectangle(bounds, 4.0f);
}

OrvaneUpdateComponent::OrvaneUpdateComponent(KelmAppUpdater& u, UpdateShowSignal& s)
    : show(s), updater(u), poster(std::make_shared<MessageThreadPoster>())
{
    styleLabel(title, 14.0f);
    title.setText(TRANS("Downloading..."), juce::dontSendNotification);
    addAndMakeVisible(title);

    // Posted, so the updater is never signalled from inside its own
    // emission, and dropped once the panel is gone.
    button.onClick = [this] { poster->post([this] { updater.cancelRequested(); }); };
    addAndMakeVisible(button);

    // Each slot holds the poster itself, so one running on the updater's
    // thread never touches a panel being destroyed.
    progressConnection = updater.progress.changed.connect(
        [this, p = poster](double value) { runOnMessageThread(*p, [this, value] { progress = value; }); });
    startedConnection = updater.started.connect(
        [this, p = poster] { runOnMessageThread(*p, [this] { OnUpdateStarted(); }); });
    doneConnection = updater.done.connect(
        [this, p = poster] { runOnMessageThread(*p, [this] { OnUpdateFinished(); }); });
}

OrvaneUpdateComponent::~OrvaneUpdateComponent()
{
    // Disconnect before cancelling: first no new emission can reach the slots, then the calls
    // already queued are dropped, as they hold a plain pointer to this panel.
    progressConnection.disconnect();
    startedConnection.disconnect();
    doneConnection.disconnect();
    poster->cancel();
}

void OrvaneUpdateComponent::SetProgress(double value)
{
    runOnMessageThread(*poster, [this, value] { progress = value; });
}

void OrvaneUpdateComponent::OnUpdateStarted()
{
    // The panel does not show itself: the signal reaches OrvaneUpdateWindow::OnShowChanged, which
    // calls back into ShowBar.
    show(true);
}

void OrvaneUpdateComponent::OnUpdateFinished()
{
    show(false);
}

void OrvaneUpdateComponent::ShowBar(bool shown)
{
    if (!shown)
    {
        // Destroying the bar also takes it out of this panel's children and ends its timer.
        bar.reset();
        return;
    }
    // A second start without a finish keeps the bar that is already there.
    if (bar)
        return;
    // The bar keeps a reference to progress and polls it, so progress must outlive it; it does,
    // being declared before bar.
    bar.emplace(progress);
    bar->setPercentageDisplay(false);
    bar->setColour(juce::ProgressBar::backgroundColourId, juce::Colours::black);
    bar->setColour(juce::ProgressBar::foregroundColourId, juce::Colour(barColour));
    bar->setBounds(barBounds());
    // Where it was added at first: between the title and the button.
    addAndMakeVisible(*bar, getIndexOfChildComponent(&button));
}

void OrvaneUpdateComponent::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(panelColour));
}

juce::Rectangle<int> OrvaneUpdateComponent::barBounds() const
{
    // At the panel's 492 x 169 a third is 56, so t and m are both 56 and the bar lies at x (492 -
    // 403) / 2 = 44, y 56 + (56 - 24) / 2 = 72. The split must match the one in resized().
    const int h = getHeight();
    const int t = std::min(h, h / 3);
    const int m = std::min(h - t, h / 3);
    return { (getWidth() - barWidth) / 2, t + (m - barHeight) / 2, barWidth, barHeight };
}

void OrvaneUpdateComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int third = h / 3;
    const int t = std::min(h, third);
    const int m = std::min(h - t, third);
    title.setBounds(0, 0, w, t);
    // Without a bar there is nothing to place: ShowBar sets the bounds when it makes one.
    if (bar)
        bar->setBounds(barBounds());
    // The button is centred in what the first two parts leave, including the rounding remainder:
    // at height 169 that is 57, so y is 112 + (57 - 49) / 2 = 116, and x is (492 - 280) / 2 = 106.
    button.setBounds((w - buttonWidth) / 2, t + m + (h - t - m - buttonHeight) / 2, buttonWidth, buttonHeight);
}

OrvaneUpdateWindow::OrvaneUpdateWindow(KelmAppUpdater& updater)
    : juce::DialogWindow({}, juce::Colours::transparentBlack, false, false, 1.0f)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    // It covers its parent whole: a shadow around it would fall outside.
    setDropShadowEnabled(false);
    // The panel keeps a reference to showSignal, which is declared before panel and so is
    // destroyed after it.
    panel = std::make_unique<OrvaneUpdateComponent>(updater, showSignal);
    // Not owned by the window: the unique_ptr deletes the panel, and the window must not do so as
    // well.
    setContentNonOwned(panel.get(), false);
    // The veil is translucent, so JUCE has to paint what lies behind this window first.
    setOpaque(false);
    setResizable(false, false);
    showConnection = showSignal.connect([this](bool shown) { OnShowChanged(shown); });
}

OrvaneUpdateWindow::~OrvaneUpdateWindow()
{
    // The slot uses the panel, so it goes first; then the window lets go of its content pointer
    // before the unique_ptr deletes the panel.
    showConnection.disconnect();
    clearContentComponent();
}

void OrvaneUpdateWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(veilColour));
}

void OrvaneUpdateWindow::resized()
{
    // No title bar and no buttons: only the centred panel.
    constexpr int w = OrvaneUpdateComponent::panelWidth;
    constexpr int h = OrvaneUpdateComponent::panelHeight;
    // The constructor calls window setters before it makes the panel, so a resize at that point
    // finds nothing to place. In a 1280 x 720 window the panel goes to x 394, y 275.
    if (panel != nullptr)
        panel->setBounds((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void OrvaneUpdateWindow::closeButtonPressed() {}

void OrvaneUpdateWindow::OnShowChanged(bool shown)
{
    // Reset before ShowBar, so that the new bar reads 0 and not the last value of an earlier
    // update. The window becomes visible last, with the bar already in place.
    panel->progress = 0.0;
    panel->ShowBar(shown);
    setVisible(shown);
}
