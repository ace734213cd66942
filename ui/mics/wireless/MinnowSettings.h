// The Minnow system's page (receiver and transmitter) on the wireless base:
// the Levelmate switch with its info icon, the Minnow Mic switch (shown
// only for a unit that has one) and the rows of the two transmitters
// heard through the receiver. Message thread only.
//
// Stand-in beyond its construction: it reads nothing of its device and its
// switches change nothing; the base lays the rows out.
#pragma once

#include "ui/common/WrappedTextLabel.h"
#include "ui/mics/controls/InputLevelControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/controls/StandInPage.h"
#include "ui/mics/wireless/Airlet2SettingsBase.h"

#include <array>
#include <memory>

class MinnowSettings final : public Airlet2SettingsBase
{
public:
    // A caption beside its control, in a row of its own height.
    struct Row
    {
        juce::Component* control;
        WrappedTextLabel* caption;
        int height;
    };

    // One of the receiver's two transmitters, heard through it.
    //
    // Stand-in: it paints the page's background and shows nothing of the
    // transmitter.
    class TxThruSettings final : public StandInPage
    {
    public:
        // index: the transmitter, 0 or 1.
        TxThruSettings(OrvaneSession& session, int index) : StandInPage(0), session(session), index(index) {}

        OrvaneSession& session;
        const int index;
    };

    static constexpr int levelmateRowHeight = 97, levelRowHeight = 77, minnowMicRowHeight = 77;
    static constexpr int secondRowHeight = 67, firstRowHeight = 97;

    MinnowSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                   Property_Base<bool>& interactionEnabled);
    ~MinnowSettings() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;

    // 1. The transmitter, receiver and battery marks, shown by the rows to come.
    std::array<std::unique_ptr<juce::Drawable>, 3> marks;
    // 2-4.
    WrappedTextLabel minnowMicCaption;
    SettingsButton minnowMicButton;
    WrappedTextLabel levelmateCaption;
    SettingsButton levelmateButton;
    std::unique_ptr<juce::Drawable> levelmateInfoIcon;
    // 5.
    std::array<std::unique_ptr<TxThruSettings>, 2> txThruRows;
    // The rows laid out one under the other.
    WrappedTextLabel firstCaption;
    SettingsButton firstControl;
    WrappedTextLabel levelCaption;
    InputLevelControl levelControl { 0 };
    WrappedTextLabel secondCaption;
    SettingsButton secondControl;
    std::vector<Row> rows;

private:
    void buttonClicked(juce::Button* b) override { Airlet2SettingsBase::buttonClicked(b); }
    // A record of the session changed: a Minnow receiver shown is read again.
    void OnDeviceChanged(UID uid);

    // 6.
    std::array<sigslot::scoped_connection, 1> connections;
};
