// The window that follows a console's factory reset: it opens when the
// console asks for a reset (`updateResetDeviceRequested`), shows "Resetting
// Device" with an endless bar until the same console is listed again, then
// "Reset Complete" with a Done! button that closes it. A console that has not
// come back after three minutes gets "Reset Not Confirmed" and Done!, so a
// console that never returns does not block the main window for good. Built
// once by the main component as a hidden child over its whole area; it
// leaves the interaction flag alone. Message thread.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/tree/SyncProperty.h"
#include "ui/common/RequestedPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Session;
class MultilineLabel;
namespace MxSyncTypes {
struct SystemUpdate;
} // namespace MxSyncTypes

class ResetDeviceComp : public juce::Component
{
public:
    // How long the window waits for the console before it says so.
    static constexpr int reconnectTimeoutMs = 180'000;

    class DoneButton : public juce::Button
    {
    public:
        DoneButton();

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DoneButton)
    };

    // shown: the lockout's show signal, which Done! emits false on.
    ResetDeviceComp(Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice, sigslot::signal<bool>& shown,
                    Clock& clock);
    ~ResetDeviceComp() override;

    // Shown: waits for the then-current device. Hidden: stops waiting.
    void OnShown(bool s);
    // The reset device listed as connected again completes the reset;
    // anything else is ignored.
    void OnDeviceReattached(BaseSessionInfo::UID uid);

    void paint(juce::Graphics& g) override;
    void resized() override;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    sigslot::signal<bool>& shown;
    juce::Label title;
    double progress = -1.0; // endless
    juce::ProgressBar progressBar { progress };
    std::unique_ptr<DoneButton> doneButton;
    std::unique_ptr<MultilineLabel> message;
    BaseSessionInfo::UID resetDevice;
    sigslot::scoped_connection deviceConnection;

private:
    void showTexts(const juce::String& titleText, const char* messageText, bool finished);
    void OnTimedOut();

    sigslot::scoped_connection shownConnection;
    ClockTimer timeout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResetDeviceComp)
};

class ResetDeviceLockout final : public RequestedPopup, private SyncPropertyBase<bool>::Listener
{
public:
    // clock runs the reconnect time-out.
    ResetDeviceLockout(Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice,
                       MxSyncTypes::SystemUpdate& systemUpdate, Clock& clock);
    ~ResetDeviceLockout() override;

    ResetDeviceComp& getContent() { return *content; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The show signal under its other name: true shows, false hides.
    sigslot::signal<bool>& shown = show;
    MxSyncTypes::SystemUpdate& systemUpdate;
    std::unique_ptr<ResetDeviceComp> content;

private:
    // A request shows the window; its withdrawal does not hide it (Done! does).
    void OnChanged(SyncPropertyBase<bool>& property) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResetDeviceLockout)
};
