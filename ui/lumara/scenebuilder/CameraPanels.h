// The scene inspector's camera sections for a steerable NDI camera: PTZ
// CONTROLS (a direction pad, zoom, focus, their speeds and eight presets
// with saving) and CAMERA CONTROLS (exposure and white balance). Both edit
// the Scene Builder's NDI source and link their controls only while shown.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

// Lets go of every direction and both zooms of the source: called before
// its link to the console moves or ends, so the camera it steered stops.
void StopCameraMoves(LumaraInfo::NDISource& source);

class ColouredDrawableButton;
class FillComponent;
class ParameterSlider;
class TextToggle;

class PTZPanel final : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int padSize = 153;

    explicit PTZPanel(LumaraInfo::NDISource& ndiSource);
    ~PTZPanel() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void focusOfChildComponentChanged(FocusChangeType) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void buttonStateChanged(juce::Button*) override;

    void OnShownChanged(bool now);
    void OnPtzEnabledChanged(bool on);
    void OnAutoFocusChanged(bool on);
    void OnLastKnownPresetChanged(int i);

    Property_Base<bool> shown { false };
    Property_Base<int> contentHeight { 570 };
    LumaraInfo::NDISource& ndiSource;
    std::unique_ptr<TextToggle> enableToggle;
    std::unique_ptr<FillComponent> disabledCover;
    std::array<juce::Path, 8> directionSegments;
    juce::Path arrowPath;
    juce::Rectangle<int> padBounds;
    std::array<juce::TextButton, 8> presetButtons;
    juce::TextButton saveButton { "SAVE" };
    juce::Label controlsLabel;
    std::unique_ptr<FillComponent> controlsSeparator;
    std::unique_ptr<ParameterSlider> panTiltSpeedSlider;
    std::unique_ptr<FillComponent> focusSeparator;
    std::unique_ptr<TextToggle> autoFocusToggle;
    std::unique_ptr<ParameterSlider> focusSlider;
    std::unique_ptr<FillComponent> zoomSeparator;
    juce::Label zoomLabel;
    std::unique_ptr<ColouredDrawableButton> zoomOutButton;
    std::unique_ptr<ColouredDrawableButton> zoomInButton;
    std::unique_ptr<ParameterSlider> zoomSpeedSlider;
    int lastKnownPreset = -1;

private:
    // Stops every move the panel may have started, on the record it edits.
    void ReleaseAll();

    std::vector<sigslot::scoped_connection> connections;
    sigslot::scoped_connection shownConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PTZPanel)
};

class CameraPanel final : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit CameraPanel(LumaraInfo::NDISource& ndiSource);
    ~CameraPanel() override;

    void resized() override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;

    void OnShownChanged(bool now);
    void OnAutoExposureChanged(bool on);
    void OnWhiteBalanceModeChanged(LumaraInfo::NDIPtzInfo::WBModeType mode);
    void UpdateContentHeight();

    Property_Base<bool> shown { false };
    Property_Base<int> contentHeight { 0 };
    LumaraInfo::NDISource& ndiSource;
    juce::Label exposureLabel;
    std::unique_ptr<FillComponent> exposureSeparator;
    std::unique_ptr<TextToggle> autoExposureToggle;
    std::unique_ptr<ParameterSlider> irisSlider, gainSlider, shutterSpeedSlider;
    std::unique_ptr<FillComponent> whiteBalanceSeparator;
    juce::Label whiteBalanceLabel;
    juce::Label modeLabel;
    juce::ComboBox whiteBalanceModeBox;
    std::unique_ptr<ParameterSlider> redSlider, blueSlider;
    juce::TextButton oneShotButton { "ONE SHOT" };

private:
    std::vector<sigslot::scoped_connection> connections;
    sigslot::scoped_connection shownConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CameraPanel)
};
