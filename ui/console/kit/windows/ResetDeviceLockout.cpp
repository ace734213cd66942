/*
 * Waits for a console to come back after a reset and shows how that went. A pending request makes
 * the lockout emit true on its show signal; the component, connected to that same signal, notes
 * the current device, listens for device changes and starts a time-out. Either the device's return
 * or the time-out swaps the progress bar for the Done! button, whose click emits false and so ends
 * the wait. The content must exist before the first request is handled, or nothing would start the
 * wait.
 */
#include "ui/console/kit/windows/ResetDeviceLockout.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/labels/KitLabels.h"
#include "ui/console/kit/labels/MultilineLabel.h"

#include <algorithm>

ResetDeviceComp::DoneButton::DoneButton() : juce::Button({})
{
    setOpaque(false);
    makeButtonLabel(label);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(19.0f));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setText(TRANS("Done!"), juce::dontSendNotification);
    setDescription(label.getText());
    addAndMakeVisible(label);
}

void ResetDeviceComp::DoneButton::resized()
{
    label.setBounds(getLocalBounds());
}

void ResetDeviceComp::DoneButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(juce::Colour(down ? 0xFF3B629D : 0xFF538ADD));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

ResetDeviceComp::ResetDeviceComp(Session& s, Property_Base<BaseSessionInfo::UID>& current, sigslot::signal<bool>& show,
                                 Clock& clock)
    : session(s),
      currentDevice(current),
      shown(show),
      doneButton(std::make_unique<DoneButton>()),
      message(std::make_unique<MultilineLabel>()),
      timeout(clock, [this] { OnTimedOut(); })
{
    setOpaque(false);
    makeButtonLabel(title);
    title.setFont(getAppFont(0, 1.0f).withPointHeight(21.0f));
    title.setColour(juce::Label::textColourId, GetUIColour(64));
    addAndMakeVisible(title);

    // Hidden until a reset runs: a visible bar animates even under a
    // hidden parent.
    progressBar.setPercentageDisplay(false);
    progressBar.setColour(juce::ProgressBar::backgroundColourId, juce::Colour(0xFFFFFFFF));
    progressBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(0xFF65C979));
    progressBar.setInterceptsMouseClicks(false, false);
    addChildComponent(progressBar);

    // The click only emits the signal; the clean-up is done by OnShown(false), as for any other
    // hide.
    doneButton->onClick = [this] { shown(false); };
    addChildComponent(*doneButton);

    message->maxLines = 2;
    addAndMakeVisible(*message);

    shownConnection = shown.connect([this](bool on) { OnShown(on); });
}

ResetDeviceComp::~ResetDeviceComp() = default;

void ResetDeviceComp::showTexts(const juce::String& titleText, const char* messageText, bool finished)
{
    // Both texts must be set before the description, which is read back from them. The bar and the
    // button share one place, so exactly one of them is made visible.
    title.setText(titleText, juce::dontSendNotification);
    message->SetText(TRANS(messageText).toRawUTF8());
    setDescription(title.getText() + " " + message->text);
    progressBar.setVisible(!finished);
    doneButton->setVisible(finished);
}

void ResetDeviceComp::OnShown(bool s)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!s)
    {
        // Forgets the device and ends both ways out of the wait, so neither a late device change
        // nor the time-out can alter a hidden window. The bar is hidden to stop its animation.
        resetDevice = noDeviceUid;
        deviceConnection.disconnect();
        timeout.stop();
        progressBar.setVisible(false);
        return;
    }
    // Copied when shown, so a later change of the current device does not change which console is
    // awaited. If there is none, device changes are ignored and only the time-out ends the wait.
    resetDevice = currentDevice.get();
    deviceConnection = session.deviceChanged.connect([this](BaseSessionInfo::UID uid) { OnDeviceReattached(uid); });
    showTexts(TRANS("Resetting Device"),
              "Please do not disconnect or turn off your device\nwhile your device is being reset.", false);
    timeout.start(reconnectTimeoutMs);
}

void ResetDeviceComp::OnDeviceReattached(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (resetDevice.isNone() || uid != resetDevice)
        return;
    // The signal alone does not prove a return, so the session's list of connected devices
    // decides. A change that leaves the console unlisted keeps the window waiting.
    const auto connected = collectConnectedDeviceUids(session.devices());
    if (std::find(connected.begin(), connected.end(), resetDevice) == connected.end())
        return;
    // Stopped first, so the time-out cannot replace the success text later.
    timeout.stop();
    showTexts(TRANS("Reset Complete"), "Device Reset completed successfully.", true);
}

void ResetDeviceComp::OnTimedOut()
{
    // Only the timer ends here; resetDevice and deviceConnection stay as they are.
    timeout.stop();
    // Still listening: a console that comes back late completes the reset.
    showTexts(TRANS("Reset Not Confirmed"), "The device did not reconnect. Check its connection.", true);
}

void ResetDeviceComp::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(33));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 13.0f);
}

void ResetDeviceComp::resized()
{
    const int w = getWidth(), h = getHeight();
    // Placed from the bottom up, with c as the top of what is already placed. At 468 x 206 the
    // bottom band starts at y 125, the bar is at y 153 and the button at y 147, both centred in
    // it; the message takes y 53 to 125 and the title 23 to 53.
    const int f = juce::jmin(h, 81);
    int c = h - f;
    progressBar.setBounds((w - 344) / 2, c + (f - 24) / 2, 344, 24);
    doneButton->setBounds((w - 200) / 2, c + (f - 37) / 2, 200, 37);
    const int m = juce::jmin(c, 72);
    message->setBounds(0, c - m, w, m);
    c -= m;
    const int t = juce::jmin(c, 30);
    title.setBounds(0, c - t, w, t);
}

ResetDeviceLockout::ResetDeviceLockout(Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice,
                                       MxSyncTypes::SystemUpdate& update, Clock& clock)
    : RequestedPopup("ResetDeviceLockout"),
      systemUpdate(update),
      content(std::make_unique<ResetDeviceComp>(session, currentDevice, show, clock))
{
    setOpaque(false);
    addAndMakeVisible(*content);
    // Registered before the first check, so a request arriving between the two is not missed.
    systemUpdate.updateResetDeviceRequested.AddListener(this);
    // A request already pending at start shows the window at once.
    OnChanged(systemUpdate.updateResetDeviceRequested);
}

ResetDeviceLockout::~ResetDeviceLockout()
{
    // Removed before the members go, so the property, which this object does not own, keeps no
    // pointer to a destroyed listener. The SystemUpdate must outlive this window.
    systemUpdate.updateResetDeviceRequested.RemoveListener(this);
}

void ResetDeviceLockout::OnChanged(SyncPropertyBase<bool>& property)
{
    // Compared by address: only the reset request counts.
    if (&property != &systemUpdate.updateResetDeviceRequested)
        return;
    // Get() reads the cache under the property's shared lock.
    if (systemUpdate.updateResetDeviceRequested.Get())
        show(true);
}

void ResetDeviceLockout::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(0).withAlpha(juce::uint8(0x80)));
}

void ResetDeviceLockout::resized()
{
    // The size is fixed and only the position follows the window: at 1280 x 800 the box is at 406,
    // 297. In a smaller area the offsets turn negative and the box is cut evenly on both sides.
    content->setBounds((getWidth() - 468) / 2, (getHeight() - 206) / 2, 468, 206);
}
