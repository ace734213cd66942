// The channel processing of one audio source of the selected video console:
// Depth, Sparkle and Punch in simple mode, one block panel at a time behind
// a type selector in advanced mode, or a grid of block toggles for a hosted
// USB device whose processing is restricted. The panel follows the console
// and the source only while `shown`; its controls are chained both ways to
// the source's processing record and unchained before the source or the
// console changes, when the console leaves the session and when the panel
// goes. Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraAudioSource.h"
#include "lumara/model/LumaraEnums.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

class LumaraDialogues;
class LumaraInfo;
class Session;
class ToggleWithHold;
class ZarnexCompressorPanel;
class ZarnexDSPPanel;
class ZarnexDeesserPanel;
class ZarnexEQPanel;
class ZarnexExciterPanel;
class ZarnexHPFPanel;
class ZarnexNoiseGatePanel;
class ZarnexPanningPanel;

class ZarnexProcessingPanel : public juce::Component, public juce::Button::Listener
{
public:
    // The panel's views; the texts of 0 to 6 are the selector's.
    enum ProcessingType : int
    {
        HighPassFilter = 0,
        DeEsser = 1,
        NoiseGate = 2,
        Compressor = 3,
        Equaliser = 4,
        Exciter = 5,
        Panning = 6,
        NoiseGateSwitch = 8,
        CompressorSwitch = 9,
        ExciterSwitch = 10,
        Overview = 11,
    };
    using TypeList = std::vector<ProcessingType>;
    using SourceType = LumaraEnums::AudioSourceType;

    // --- the type lists -----------------------------------------------------
    // Built once, never changed.
    static const TypeList& AllBlockTypes();
    // What a source hosting the USB device with this product id offers; 0
    // and unknown ids offer every block.
    static const TypeList& OfferedTypesFor(int productId);
    // The type's text; empty above 6 and for any other number.
    static juce::String TypeText(ProcessingType type);
    static constexpr juce::uint32 typeItemColour = 0xFFC3D652;

    // One row of the selector's menu: the block's icon, name and ON/OFF.
    class TypeItem final : public juce::Component
    {
    public:
        explicit TypeItem(ProcessingType type);
        ~TypeItem() override;

        Property_Base<bool> on { false };
        Property_Base<bool> selected { false };
        std::unique_ptr<juce::Drawable> icon;
        std::unique_ptr<juce::Drawable> selectedIcon;
        int iconWidth = 0, iconHeight = 0;
        juce::String name;

        void paint(juce::Graphics& g) override;

    private:
        std::vector<sigslot::scoped_connection> repaints;
    };

    // The field naming the shown block; a press opens the menu of the
    // offered blocks.
    class TypeSelector final : public juce::Component
    {
    public:
        // keepOpen, when given, is held true while the menu is up, so that
        // the menu window taking the focus does not close the overlay.
        explicit TypeSelector(Property_Base<ProcessingType>& processingType, Property_Base<bool>* keepOpen = nullptr);
        ~TypeSelector() override;

        Property_Base<TypeList> offeredTypes;
        Property_Base<unsigned char> powerMask { 0 };
        Property_Base<ProcessingType>& processingType;
        std::map<int, std::unique_ptr<TypeItem>> items;
        LumaraLookAndFeel lookAndFeel;

        void OnPowerMaskChanged(unsigned char mask);
        void OnProcessingTypeChanged(ProcessingType type);
        // The menu as it is shown: one custom item a type offered.
        juce::PopupMenu MakeMenu();
        // What the menu's result does: r - 1 as the type, 0 nothing.
        void MenuResult(int result);

        void mouseDown(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;

    private:
        Property_Base<bool>* keepOpen;
        bool menuUp = false;
        std::vector<sigslot::scoped_connection> links;
    };

    // All five must outlive the panel.
    ZarnexProcessingPanel(Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice,
                          Property_Base<SourceType>& currentSourceType, Property_Base<bool>& keepOverlayOpen,
                          LumaraDialogues& dialogues);
    ~ZarnexProcessingPanel() override;

    // Written by the owner: true while the panel is on screen, which binds it.
    Property_Base<bool> shown { false };
    Property_Base<ProcessingType> processingType { Overview };
    Session& session;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    Property_Base<SourceType>& currentSourceType;
    Property_Base<bool>& keepOverlayOpen;
    LumaraDialogues& dialogues;
    std::unique_ptr<juce::Drawable> logo; // painted, never a child
    std::unique_ptr<ToggleWithHold> processingToggle;
    juce::Label processingLabel;
    std::unique_ptr<ZarnexDSPPanel> dspPanel;
    std::unique_ptr<ToggleWithHold> hpfToggle;
    std::unique_ptr<ZarnexHPFPanel> hpfPanel;
    std::unique_ptr<ToggleWithHold> deesserToggle;
    std::unique_ptr<ZarnexDeesserPanel> deesserPanel;
    std::unique_ptr<ToggleWithHold> noiseGateToggle;
    std::unique_ptr<ZarnexNoiseGatePanel> noiseGatePanel;
    std::unique_ptr<ToggleWithHold> compressorToggle;
    std::unique_ptr<ZarnexCompressorPanel> compressorPanel;
    std::unique_ptr<ToggleWithHold> eqToggle;
    std::unique_ptr<ZarnexEQPanel> eqPanel;
    std::unique_ptr<ToggleWithHold> airglowToggle, deepwellToggle;
    std::unique_ptr<ZarnexExciterPanel> exciterPanel;
    std::unique_ptr<ToggleWithHold> panToggle;
    std::unique_ptr<ZarnexPanningPanel> panningPanel;
    std::unique_ptr<ToggleWithHold> noiseGateSwitch, compressorSwitch, airglowSwitch, deepwellSwitch;
    std::vector<ToggleWithHold*> blockToggles; // grid order, not owning
    int togglesPerRow = 4;
    std::unique_ptr<TypeSelector> typeSelector;
    std::unique_ptr<ToggleWithHold> activeToggle;
    juce::Label activeLabel;
    std::unique_ptr<ToggleWithHold> advancedToggle;
    juce::Label advancedLabel;
    std::array<sigslot::scoped_connection, 13> sourceConnections;

    // --- binding ------------------------------------------------------------
    void OnShownChanged(bool isShown);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnTargetSourceChanging(SourceType source);
    void OnTargetSourceChanged(SourceType source);
    void Update();
    void OnProcessingEnabledChanged(bool enabled);
    void OnAdvancedChanged(bool advanced);
    void OnHPFPowerChanged(bool on);
    void OnDeesserPowerChanged(bool on);
    void OnNoiseGatePowerChanged(bool on);
    void OnCompressorPowerChanged(bool on);
    void OnEQPowerChanged(bool on);
    void OnExciterPowerChanged(bool on);
    void OnPanningPowerChanged(bool on);
    void OnHostedDeviceChanged(unsigned short productId);

    // The CONTINUE action of ADVANCED's confirmation.
    void ResetToSimpleProcessing();

    // The source record as selected now; null without a console or a source.
    LumaraAudioRecords::AudioSource* sourceRecord();
    // The record the controls are chained to; null while unbound.
    LumaraAudioRecords::AudioSource* boundRecord() const { return bound; }

    // The processing view's meter tick: the input level into the shown
    // block's graph, and turned knobs into the record.
    void tick(float inputLevel);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    // Flips the on flag of the block the type switches; nothing for 7, 11
    // and any other number.
    void FlipOn(ProcessingType type);
    void SetPowerBit(int bit, bool on);
    void SyncPowerStates();
    void OnSessionDeviceChanged(BaseSessionInfo::UID uid);

    LumaraAudioRecords::AudioSource* bound = nullptr;
    LumaraInfo* boundModel = nullptr;
    // Whether keepOverlayOpen is true on account of the confirmation.
    bool holdingOverlay = false;
    std::vector<sigslot::scoped_connection> own;
    sigslot::scoped_connection sessionLink;
};
