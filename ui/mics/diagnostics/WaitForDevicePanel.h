// The step that waits until exactly one testable unit is connected, after
// every unit was unplugged once since the panel was shown, then names it,
// shows its picture and version and offers "Begin", or "Update Now" when its
// firmware must be updated first. Whether it must is asked of the unit on a
// worker; neither button shows until the answer is in. Message thread only.
#pragma once

#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

#include <cstdint>

class ArrivalReads;

class WirelessDiagnosticsComponent::WaitForDevicePanel final : public juce::Component
{
public:
    static constexpr const char* disconnectAllText = "Please disconnect all Kelm wireless devices from your computer";
    static constexpr const char* connectOneText = "Connect one RX or TX unit to begin";
    static constexpr const char* updateRequiredText =
        "A firmware update is required to continue the diagnostic process.";

    Property_Base<bool> shown { false };
    // The testable units, as last listed.
    Property_Base<std::vector<int>> devices;

    WaitForDevicePanel(HidDevices& hid, Session& session, sigslot::signal_st<>& exitRequested,
                       Property_Base<std::recursive_mutex, ModeType>& mode, sigslot::signal<>& firmwareUpdateRequested);
    ~WaitForDevicePanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // What the panel shows, for tests.
    const juce::String& messageText() const { return message; }
    const juce::String& unitNameText() const { return unitName; }
    const juce::String& detailText() const { return detail; }
    bool hasPicture() const { return picture != nullptr; }
    // Whether an update question is still out.
    bool awaitingAnswer() const { return askedUnit >= 0; }
    juce::TextButton& cancelButton() { return cancel; }
    juce::TextButton& beginButton() { return begin; }
    juce::TextButton& updateNowButton() { return updateNow; }

    static juce::Rectangle<int> pictureBox(int width) { return { (width - 97) / 2, 38, 97, 97 }; }

private:
    void OnShownChanged(bool isShown);
    void Refresh();
    void OnDevicesChanged(const std::vector<int>& list);
    void OnUpdateAnswer(int id, bool required);

    HidDevices& hid;
    Session& session;
    juce::TextButton cancel { "Cancel" };
    juce::TextButton begin { "Begin" };
    juce::TextButton updateNow { "Update Now" };
    juce::String message;
    juce::String unitName;
    std::unique_ptr<juce::Drawable> picture;
    juce::String detail;
    bool sawNoUnit = false;
    // The unit whose answer is awaited, -1 when none; an answer for any other
    // state of the list is dropped.
    int askedUnit = -1;
    std::uint64_t generation = 0;
    std::unique_ptr<ArrivalReads> updateQuestions; // made at the first question
    sigslot::scoped_connection addedLink, removedLink, devicesLink;
    sigslot::scoped_connection shownLink;
};
