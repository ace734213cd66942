// The USB microphones' main processing page: the Depth, Sparkle and Punch
// macros in simple mode, five processor toggles in advanced mode, the
// processing switch and the Advanced bar. It only reads and writes the
// device record (looked up at every access); the record's chains carry the
// values to the unit. Message thread only: the macro worker's stores reach
// the record there already.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "records/ZarnexParams.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/usb/InputProcessingPanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class Session;
struct SessionInfo;

class DepthSparklePunchPanel : public juce::Component, public juce::Button::Listener
{
public:
    explicit DepthSparklePunchPanel(Session& session, Clock& clock = systemClock());
    ~DepthSparklePunchPanel() override;

    Property_Base<bool> shown { false };
    Property_Base<BaseSessionInfo::UID> deviceUID {};
    Property_Base<bool> confirmationOpen { false };
    Property_Base<InputProcessingPanel::PanelID> requestedPage { InputProcessingPanel::PanelID::DepthSparklePunch };

    // A macro knob: 0 to 100 in whole steps, an arc, an icon and a caption.
    class Rotary : public juce::Slider
    {
    public:
        Rotary(juce::String name, std::unique_ptr<juce::Drawable> icon, int iconInset,
               juce::Point<int> iconOffset = {});
        void paint(juce::Graphics& g) override;

        juce::String name;
        std::unique_ptr<juce::Drawable> icon;
        int iconInset;
        juce::Point<int> iconOffset;
    };

    // The bar at the foot; its toggle state only follows the record.
    class AdvancedButton : public juce::ToggleButton
    {
    public:
        AdvancedButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    // Writes the three knobs' values into the bound record (the owner's 50 ms
    // tick); an unmoved knob writes nothing.
    void CommitRotaries();

    void OnShownChanged(bool isShown);
    void BindDevice(BaseSessionInfo::UID uid);

    void OnDepthChanged(unsigned char v);
    void OnSparkleChanged(unsigned char v);
    void OnPunchChanged(unsigned char v);
    void OnAdvancedChanged(bool advanced);
    void OnProcessingChanged(bool processing);
    void OnCompressorChanged(CompressorParams p);
    void OnNoiseGateChanged(NoiseGateParams p);
    void OnAirglowChanged(AirglowParams p);
    void OnDeepwellChanged(DeepwellParams p);
    void OnHighPassChanged(HighPassFiltrable v);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // The controls, for the owner's tests and accessibility.
    AdvancedButton& advancedButton() { return advanced; }
    Rotary& depthRotary() { return depth; }
    Rotary& sparkleRotary() { return sparkle; }
    Rotary& punchRotary() { return punch; }
    // Compressor, noise gate, high-pass, Airglow, Deepwell.
    ToggleWithHold& processorToggle(int i) { return *toggles[static_cast<size_t>(i)]; }
    ToggleWithHold& processingSwitch() { return processingToggle; }
    juce::Label& processingLabel() { return label; }
    bool isAdvancedMode() const { return advancedMode; }

    static constexpr int processorCount = 5;

private:
    SessionInfo* record();
    void showMode(bool advanced);
    void postToggle(int index, bool on);
    void holdProcessor(int index);
    static void confirmationAnswered(int result, DepthSparklePunchPanel* panel);

    Session& session;
    AdvancedButton advanced;
    Rotary depth, sparkle, punch;
    std::array<std::unique_ptr<ToggleWithHold>, processorCount> toggles;
    ToggleWithHold processingToggle;
    juce::Label label;
    bool advancedMode = false;
    sigslot::scoped_connection shownLink;
    sigslot::scoped_connection uidLink;
    std::array<sigslot::scoped_connection, 10> deviceLinks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DepthSparklePunchPanel)
};
