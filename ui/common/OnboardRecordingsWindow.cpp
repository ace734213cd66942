/*
 * Runs the hint dialog from session.idleTransmitters: a change of that list hides the window,
 * shows it, or starts mounting without asking. The panel takes these decisions and sets the shown
 * property; the window follows that property by opening itself or leaving the desktop. "Continue"
 * stores the tick, closes the hint and then requests mass storage for the listed transmitters. The
 * property lives in the window while the panel keeps a reference to it, so the panel has to be
 * destroyed first, as the window's destructor arranges.
 */
#include "ui/common/OnboardRecordingsWindow.h"

#include "ui/common/SecondaryWindow.h"

#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"

namespace {

using UID = BaseSessionInfo::UID;

bool isOnboardTransmitter(UID uid)
{
    return uid.kind() == BaseSessionInfo::VesperTx || uid.kind() == BaseSessionInfo::Airlet3Tx;
}

// A band of n cut off the top of what is left (all of it when less is left).
juce::Rectangle<int> strip(juce::Rectangle<int>& area, int n)
{
    return area.removeFromTop(std::min(n, area.getHeight()));
}

// A box of w x h centred on band; a box larger than band sticks out of it
// on both sides.
juce::Rectangle<int> centredOn(juce::Rectangle<int> band, int w, int h)
{
    return { band.getX() + (band.getWidth() - w) / 2, band.getY() + (band.getHeight() - h) / 2, w, h };
}

const char* const titleText = "Onboard Recordings";
const char* const bodyText =
    "For the best experience, we recommend accessing your recordings by connecting via the charge case";

} // namespace

OnboardRecordingsComponent::OnboardRecordingsComponent(OrvaneSession& s, Property_Base<bool>& dontAsk,
                                                       Property_Base<UID>& current, Property_Base<bool>& isShown)
    : session(s), dontAskAutomount(dontAsk), currentDevice(current), shown(isShown)
{
    addAndMakeVisible(dontAskToggle);
    continueButton.setComponentID(StyleKeys::diagnosticsStyle);
    continueButton.setColour(juce::TextButton::buttonColourId, juce::Colour(continueColour));
    continueButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(continueColour));
    continueButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    continueButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    addAndMakeVisible(continueButton);
    continueButton.addListener(this);
    // Triggers resized, so both children have their places before the window measures the panel.
    setSize(width, height);

    // Every opening and closing clears the tick, so it counts only through
    // "Continue".
    shownConnection = shown.changed.connect(
        [this](bool) { dontAskToggle.setToggleState(false, juce::dontSendNotification); });
    candidatesConnection = session.idleTransmitters.changed.connect(
        [this](const std::vector<UID>& candidates) { OnMountCandidatesChanged(candidates); });
}

OnboardRecordingsComponent::~OnboardRecordingsComponent()
{
    continueButton.removeListener(this);
}

void OnboardRecordingsComponent::OnMountCandidatesChanged(const std::vector<UID>& candidates)
{
    if (candidates.empty())
        shown.set(false);
    else if (!dontAskAutomount.get())
        shown.set(true);
    else
    {
        // A request can change the list and so call this method again before the loop is through;
        // the nested call works from the newer list.
        MountTransmitters();
        shown.set(false);
    }
}

void OnboardRecordingsComponent::buttonClicked(juce::Button* clicked)
{
    if (clicked != &continueButton)
        return;
    // Must be read before shown is cleared, because that change unticks the box through
    // shownConnection. An unticked box leaves the setting as it was.
    if (dontAskToggle.getToggleState())
        dontAskAutomount.set(true);
    shown.set(false);
    MountTransmitters();
}

void OnboardRecordingsComponent::MountTransmitters()
{
    // A copy: asking a volume up changes the session's list, whose handlers
    // run while this loop would still be reading it.
    const auto candidates = session.idleTransmitters.get();
    for (const auto uid : candidates)
    {
        if (!isOnboardTransmitter(uid))
            continue;
        // The record may have been released by an earlier request's handlers.
        auto* record = session.FindDevice(uid);
        if (record == nullptr)
            continue;
        // A transmitter whose last request failed stays in that state and is not asked again from
        // here.
        auto& state = record->info.massStorageState;
        if (state.get() != massStorageFailed)
            state.set(massStorageRequested);
    }

    // One transmitter alone becomes the current device. With two devices, or a single one of
    // another kind, the selection stays as it is.
    const auto connected = collectConnectedDeviceUids(session.devices());
    if (connected.size() == 1 && isOnboardTransmitter(connected.front()))
        currentDevice.set(connected.front());
}

void OnboardRecordingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
    g.setColour(juce::Colours::white);
    auto area = getLocalBounds();
    g.setFont(getAppFont(1, 14.0f));
    g.drawText(titleText, strip(area, 20), juce::Justification::centred, true);
    strip(area, 19);
    g.setFont(getAppFont(0, 14.0f));
    // The bands end at row 79 (20 + 19 + 40). On the 468 wide panel the 370 wide box starts at x =
    // 49.
    g.drawFittedText(bodyText, centredOn(strip(area, 40), 370, 40), juce::Justification::centred, 2);
}

void OnboardRecordingsComponent::resized()
{
    auto area = getLocalBounds();
    // Skips the 79 rows used by paint plus a gap of 18, so a changed strip there needs a change
    // here too. The tick box then starts at row 97 and the button at row 136.
    strip(area, 97);
    dontAskToggle.setBounds(centredOn(strip(area, 20), 160, 20));
    strip(area, 19);
    continueButton.setBounds(centredOn(strip(area, 27), 149, 27));
}

void OnboardRecordingsLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics& g, int w, int h,
                                                              int, int, const juce::Image*, bool)
{
    g.setColour(juce::Colour(titleBarColour));
    g.fillRect(0, 0, w, h);
}

OnboardRecordingsWindow::OnboardRecordingsWindow(OrvaneSession& session, Property_Base<bool>& dontAskAutomount,
                                                 Property_Base<UID>& currentDevice)
    : juce::DocumentWindow({}, juce::Colours::transparentBlack, 0, false)
{
    panel = std::make_unique<OnboardRecordingsComponent>(session, dontAskAutomount, currentDevice, shown);
    lookAndFeel = std::make_unique<OnboardRecordingsLookAndFeel>();
    // Has to come before the content: the window is sized to the panel plus this bar, 468 x 227,
    // as there is no border.
    setTitleBarHeight(titleBarHeight);
    setContentNonOwned(panel.get(), true);
    setLookAndFeel(lookAndFeel.get());
    shownConnection = shown.changed.connect([this](bool isShown) { OnShownChanged(isShown); });
}

OnboardRecordingsWindow::~OnboardRecordingsWindow()
{
    // First, so that a late change of shown cannot reach a window that is being taken apart.
    shownConnection.disconnect();
    // The window only points to the look-and-feel and must let go of it before it is deleted
    // below.
    setLookAndFeel(nullptr);
    // The panel is not owned by the base class; it is detached here before the reset deletes it.
    clearContentComponent();
    panel.reset();
    lookAndFeel.reset();
}

void OnboardRecordingsWindow::closeButtonPressed() {}

juce::BorderSize<int> OnboardRecordingsWindow::getBorderThickness()
{
    return {};
}

void OnboardRecordingsWindow::OnShownChanged(bool isShown)
{
    if (!isShown)
    {
        // Does nothing when the window is not on the desktop, so a repeated false is harmless.
        removeFromDesktop();
        return;
    }
    openSecondaryWindow(*this, getDesktopWindowStyleFlags(), juce::TopLevelWindow::getActiveTopLevelWindow());
}
