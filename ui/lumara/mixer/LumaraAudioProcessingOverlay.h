// The audio mixer's processing view: a veil over the mixer view with a frame
// showing one page at a time (the master levelling compressor, the master
// delay, or a source's settings with the navigation between the mix's
// sources). The veil closes on a click beside the frame, the close button or
// the keyboard focus leaving it; its window handed the focus as it is
// activated again is not the focus leaving. Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraAudioSource.h"
#include "lumara/model/LumaraEnums.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ColouredDrawableButton;
class FillComponent;
class InputComboTypeSelector;
class InputLevelPanel;
class LMRCloseButton;
class LumaraInfo;
class LumaraLinkButton;
class LumaraUnlinkButton;
class MeterComponent;
class USBHostingHPFPanel;
class USBHostingTypePanel;
class USBHostUpdateRequiredOverlay;
class ZarnexProcessingPanel;
class LumaraDialogues;
class NameEditor;
class Session;
class ToggleWithHold;
class ZarnexLevelonPanel;
class LumaraAudioProcessingComponent;

class LumaraAudioProcessingOverlay final : public juce::Component
{
public:
    enum ModeType : int
    {
        MasterLevelon = 0,
        Delay = 1,
        Source = 2,
        Closed = 3,
    };
    static constexpr int frameWidth = 859, frameHeight = 431, frameTop = 8;

    LumaraAudioProcessingOverlay(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                                 Property_Base<LumaraEnums::MixType>& currentMix, LumaraDialogues& dialogues);
    ~LumaraAudioProcessingOverlay() override;

    Property_Base<ModeType> mode { Closed };
    // 0 to 32; -1 and 33 are no source.
    Property_Base<LumaraEnums::AudioSourceType> selectedSource { LumaraEnums::AudioSourceType(33) };
    // While true a loss of the keyboard focus does not close the overlay.
    Property_Base<bool> keepOpen { false };
    sigslot::signal<> closeRequested;
    std::unique_ptr<LumaraAudioProcessingComponent> component;

    // The mixer view's meter tick, handed to the open page.
    void tick();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void focusOfChildComponentChanged(juce::Component::FocusChangeType cause) override;

private:
    void OnModeChanged(ModeType m);
    std::vector<sigslot::scoped_connection> connections;
};

class LumaraAudioProcessingComponent final : public juce::Component, public juce::Button::Listener
{
public:
    using ModeType = LumaraAudioProcessingOverlay::ModeType;
    using SourceType = LumaraEnums::AudioSourceType;
    static constexpr int headerHeight = 89;

    // The selected source's icon in the mix colour, its name to edit, and
    // arrows to the nearest enabled source before and after it in mixer
    // order.
    class SourceNavigation final : public juce::Component, public juce::Button::Listener
    {
    public:
        SourceNavigation(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                         Property_Base<SourceType>& selectedSource, Property_Base<LumaraEnums::MixType>& currentMix,
                         Property_Base<bool>& keepOpen);
        ~SourceNavigation() override;

        void OnTargetChanged(BaseSessionInfo::UID uid);
        void OnMixChanged(LumaraEnums::MixType mix);
        void OnSourceChanged(SourceType source);
        void OnNameChanged(const std::string& name);
        void UpdateNavigationButtons();
        // The source the arrow steps to; -1 when none.
        int neighbour(int direction);

        void buttonClicked(juce::Button* button) override;
        void resized() override;

        Session& session;
        Property_Base<BaseSessionInfo::UID>& target;
        Property_Base<SourceType>& selectedSource;
        Property_Base<LumaraEnums::MixType>& currentMix;
        Property_Base<bool>& keepOpen;
        juce::DrawableButton previousButton { {}, juce::DrawableButton::ImageFitted };
        juce::DrawableButton nextButton { {}, juce::DrawableButton::ImageFitted };
        LumaraAudioSourceButton sourceButton { nullptr };
        std::unique_ptr<NameEditor> nameEditor;
        juce::Colour arrowColour;

    private:
        std::vector<sigslot::scoped_connection> bound, perSource;
        sigslot::scoped_connection targetConnection, nameConnection, renameConnection;
    };

    // The console's master levelling compressor, edited in a local record
    // chained both ways with the console's while the page is active.
    class LevelonPanel final : public juce::Component
    {
    public:
        LevelonPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
        ~LevelonPanel() override;

        Property_Base<bool> active { false };
        Session& session;
        Property_Base<BaseSessionInfo::UID>& target;
        juce::Label title;
        std::unique_ptr<juce::Drawable> wordmark;
        juce::TextButton defaultButton;
        std::unique_ptr<ToggleWithHold> activeToggle;
        juce::Label activeLabel;
        std::unique_ptr<ZarnexLevelonPanel> zarnexPanel;

        void OnActiveChanged(bool on);
        void OnTargetChanged(BaseSessionInfo::UID uid);
        void OnTargetChanging(BaseSessionInfo::UID uid);
        void SetToDefault();
        // The meter tick: the master level into the curve and the rotaries
        // into the local record.
        void tick();

        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        void unchainFrom(BaseSessionInfo::UID uid);
        sigslot::scoped_connection targetChanged, targetChanging;
        std::vector<sigslot::scoped_connection> own;
    };

    // The console's master audio delay in milliseconds (0 to 500), typed or
    // stepped in milliseconds or in frames of the show's rate.
    class DelayPanel final : public juce::Component, public juce::Button::Listener, public juce::TextEditor::Listener
    {
    public:
        static constexpr int maxMs = 500;

        DelayPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, Property_Base<bool>& keepOpen);
        ~DelayPanel() override;

        Property_Base<bool> active { false };
        Session& session;
        Property_Base<BaseSessionInfo::UID>& target;
        Property_Base<bool>& keepOpen;
        juce::Label title;
        std::unique_ptr<juce::Drawable> icon;
        std::unique_ptr<ColouredDrawableButton> minusButton;
        juce::TextEditor valueField;
        std::unique_ptr<ColouredDrawableButton> plusButton;
        std::unique_ptr<ToggleWithHold> framesToggle;
        juce::Label framesLabel;
        std::unique_ptr<ToggleWithHold> msToggle;
        juce::Label msLabel;

        void OnActiveChanged(bool on);
        void OnTargetChanged(BaseSessionInfo::UID uid);
        void OnDisplayUnitChanged(LumaraEnums::AudioDelayUnit unit);
        void UpdateValueText();
        // The frame duration in ms at the console's rate; 0 for an unlisted rate.
        float frameMs();

        void buttonClicked(juce::Button* button) override;
        void textEditorTextChanged(juce::TextEditor& editor) override;
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        void setUnit(int unit);
        sigslot::scoped_connection targetConnection;
        std::vector<sigslot::scoped_connection> bound, own;
    };

    // The input settings of the selected source: gain and input meter, the
    // combo inputs' type and phantom power, the wireless receivers' pairing
    // and transmitter state, Bluetooth pairing, a hosted USB device's
    // switches, LINK / UNLINK of stereo pairs, and beside them the source's
    // channel processing. Bound to the console and source only while active.
    class SourcePanel final : public juce::Component, public juce::Button::Listener
    {
    public:
        static constexpr int columnWidth = 248;
        static constexpr int noSource = 33;

        SourcePanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                    Property_Base<SourceType>& selectedSource, Property_Base<bool>& keepOpen,
                    LumaraDialogues& dialogues);
        ~SourcePanel() override;

        Property_Base<bool> active { false };
        Session& session;
        Property_Base<BaseSessionInfo::UID>& target;
        Property_Base<SourceType>& selectedSource;
        Property_Base<bool>& keepOpen;
        LumaraDialogues& dialogues;

        juce::Label inputTypeLabel;
        std::unique_ptr<InputLevelPanel> gainStepper;
        std::unique_ptr<MeterComponent> meter;
        std::unique_ptr<InputComboTypeSelector> typeSelector;
        std::unique_ptr<ToggleWithHold> p48Toggle;
        juce::Label p48Label;
        std::unique_ptr<ToggleWithHold> padToggle;
        juce::Label padLabel;
        std::unique_ptr<LumaraLinkButton> linkButton;
        std::unique_ptr<LumaraUnlinkButton> unlinkButton;
        juce::Label deviceLabel;
        std::unique_ptr<juce::Drawable> batteryIcon;
        std::unique_ptr<juce::Drawable> signalIcon;
        bool recordingMark = false;
        juce::TextButton levelmateButton;
        juce::TextButton wirelessPadButton;
        juce::TextButton pairButton;
        juce::TextButton unpairButton;
        juce::TextButton searchingButton;
        std::unique_ptr<FillComponent> divider;
        std::unique_ptr<ZarnexProcessingPanel> processingPanel;
        juce::Label usbInputTypeLabel;
        std::unique_ptr<USBHostingTypePanel> usbTypePanel;
        std::unique_ptr<USBHostingHPFPanel> hpfPanel;
        std::unique_ptr<ToggleWithHold> hfBoostToggle;
        std::unique_ptr<juce::Drawable> hfBoostIcon;
        std::unique_ptr<USBHostUpdateRequiredOverlay> updateOverlay;
        juce::TextButton turnOnButton;
        juce::TextButton turnOffButton;
        juce::TextButton disconnectButton;
        juce::AttributedString bluetoothText;
        // The SVG texts the two icons were last built from, for tests.
        juce::String batterySvg, signalSvg;

        // The gain range a source starts from: 0..0 outside 0 to 32.
        static std::pair<int, int> GainRange(int source);

        void OnActiveChanged(bool on);
        void OnTargetChanged(BaseSessionInfo::UID uid);
        void OnTargetSourceChanged(SourceType source);
        void UnbindSource();

        void OnGainChanged(int gain);
        void OnP48Changed(bool on);
        void OnInputComboTypeChanged(InputComboType type);
        void OnWirelessRecordingChanged(bool recording);
        void OnBatteryLevelChanged(int level);
        void OnSignalQualityChanged(int quality);
        void OnWirelessPadChanged(bool on);
        void OnUsbHostPidChanged(unsigned short pid);
        void OnUsbHostUpdateRequiredChanged(bool required);
        void OnUsbHostPadChanged(bool on);
        void OnUsbHostHfBoostChanged(bool on);
        void UpdateWirelessState(SourceType source);
        void UpdateLinkButtons();
        void UpdateBluetoothState();

        // The input levels and peaks of the selected source, and the left
        // level into the processing panel's graphs.
        void tick(std::pair<float, float> levels, std::pair<float, float> peaks);

        void buttonClicked(juce::Button* button) override;
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        // The shown source's record; null without a console or a source.
        LumaraAudioRecords::AudioSource* record();
        void leaveTarget();
        void UpdatePhantomPower();
        // Whether the wireless receiver shows its transmitter's icons now.
        bool showsTransmitter();
        void setStepperEnabled(bool enabled);
        void OnSessionDeviceChanged(BaseSessionInfo::UID uid);

        sigslot::scoped_connection targetChanging, targetChanged, sourceChanging, sourceChanged, sessionLink;
        std::vector<sigslot::scoped_connection> bindings, own;
        const LumaraInfo* boundModel = nullptr;
        int boundSource = noSource;
    };

    LumaraAudioProcessingComponent(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                                   Property_Base<SourceType>& selectedSource,
                                   Property_Base<LumaraEnums::MixType>& currentMix, Property_Base<ModeType>& mode,
                                   Property_Base<bool>& keepOpen, sigslot::signal<>& closeRequested,
                                   LumaraDialogues& dialogues);
    ~LumaraAudioProcessingComponent() override;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<SourceType>& selectedSource;
    Property_Base<ModeType>& mode;
    sigslot::signal<>& closeRequested;
    std::unique_ptr<SourceNavigation> navigation;
    std::unique_ptr<LevelonPanel> levelonPanel;
    std::unique_ptr<DelayPanel> delayPanel;
    std::unique_ptr<SourcePanel> sourcePanel;
    std::unique_ptr<LMRCloseButton> closeButton;

    void OnModeChanged(ModeType m);
    void tick();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    sigslot::scoped_connection modeConnection;
};
