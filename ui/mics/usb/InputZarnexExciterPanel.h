// The exciter page: Deepwell (bass: tune and drive) and Airglow (treble:
// tune and harmonics) side by side, each with its "Active" toggle, the power
// switch on while either is enabled. Bound only while shown; message thread
// only.
#pragma once

#include "ui/mics/usb/InputProcessingPanel.h"

class InputZarnexExciterPanel final : public InputProcessingPanel, public juce::Button::Listener
{
public:
    InputZarnexExciterPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceUID,
                            Property_Base<PanelID>& page);
    ~InputZarnexExciterPanel() override;

    void Commit() override;
    void SetEnabled(bool on) override;
    void BindDevice(BaseSessionInfo::UID uid) override;
    void OnAirglowChanged(AirglowParams a);
    void OnDeepwellChanged(DeepwellParams d);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;

    ToggleWithHold airglowToggle { nullptr, 0 };
    juce::Label airglowLabel;
    ToggleWithHold deepwellToggle { nullptr, 0 };
    juce::Label deepwellLabel;

    // The rotaries in list order: Deepwell tune, Airglow tune, Deepwell
    // drive, Airglow harmonics.
    enum Knob : size_t
    {
        deepwellTune = 0,
        airglowTune = 1,
        deepwellDrive = 2,
        airglowHarmonics = 3
    };

private:
    void showPower();

    bool powerUpdate = false;  // both enables being written from the switch
    bool toggleUpdate = false; // one enable being written from its toggle
    bool following = false;    // the switch moved to follow the record
    sigslot::scoped_connection airglowLink, deepwellLink;
};
