// The input setup of the flagship and compact consoles: nine channel strips
// over three rows of source items, the link buttons between the combo
// inputs, the colour pop-up and the re-assign dialog. It owns the channel
// and source records its children bind to, derives the link state from the
// channels' sources and follows the console's USB output mode and firmware.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/device/InputSetupTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ChanSource;
class ChanStrip;
class ChannelColorPopup;
class LinkButton;
class LinkedChanSource;
class MxDialogPopup;
namespace MxSyncTypes {
struct Output;
}

class AudioSetupPanel : public juce::Component,
                        public juce::Button::Listener,
                        public SyncPropertyBase<InputSourceType>::Listener,
                        public SyncPropertyBase<OutputMultiModeType>::Listener,
                        public SyncPropertyBase<juce::String>::Listener
{
public:
    // interactionEnabled: the device page's flag, false while a dialog shows.
    AudioSetupPanel(SyncMultiClient& client, Property_Base<bool>& interactionEnabled, MxSyncTypes::Output& output);
    ~AudioSetupPanel() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<OutputMultiModeType>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    // Which of the types 0 to 6 some channel holds.
    std::array<bool, 7> GetUsedSourceTypes() const;
    // The warning naming what is already assigned; pairY -1 for none.
    static void BuildReassignText(juce::String& out, int inputA, bool usedA, int inputB, bool usedB, int pairX,
                                  bool usedX, int pairY, bool usedY);
    // The confirmed change: clears, sets the link modes, assigns, colours.
    void ApplyReassign(std::vector<InputSourceType> sourcesToClear, int sourceToAssign, juce::int64 channelIndex,
                       std::vector<ChannelLinkModes> newLinkModes);
    void OnShowReassignDialog(const ReassignDialogVals& request);
    // After the factory filled strips and items: the output mode's items,
    // the link state the channels hold now, and the layout.
    void SourcesAdded();

    SyncMultiClient& client;
    Property_Base<int> colourPickerChannel { -1 };
    sigslot::signal_st<InputSourceType> unassignSignal;
    sigslot::signal_st<ReassignDialogVals> reassignSignal;
    MxSyncTypes::Output& output;
    ChannelList channels;
    InputSourceList inputSources;
    std::vector<std::unique_ptr<ChanStrip>> strips;
    std::vector<std::unique_ptr<ChanSource>> sourceItems;
    std::vector<std::unique_ptr<LinkButton>> linkButtons;
    std::vector<std::unique_ptr<LinkedChanSource>> linkedSourceItems;
    SyncProperty<juce::String> firmwareVersion;
    std::unique_ptr<ChannelColorPopup> colourPopup;
    juce::Rectangle<int> stripArea, sourceArea;
    juce::Label hintLabel;
    bool callingSupported = false;
    Property_Base<std::vector<ChannelLinkModes>> linkModes;
    std::unique_ptr<MxDialogPopup> reassignPopup;

protected:
    struct Geometry
    {
        int stripBand;  // 792 flagship, 672 compact
        int firstGroup; // strips before the wide gap
        int stripGap;   // between strips of a group
        int groupGap;   // after the first group
        int comboBand;  // 411, 303
        int combos;     // 4, 3
    };
    void layOut(const Geometry& g);
    ChanSource* itemOf(int type) const;

private:
    void OnLinkModesChanged();
    void OnColourPickerChannelChanged(int channel);
    void OnAccessibilityFlagChanged(bool accessible);
    void present(const juce::String& text, std::function<void()> confirm);
    bool isMultiMode() const;

    Property_Base<bool>& interactionEnabled;
    // While the panel's own confirmed writes arrive.
    bool applying = false;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioSetupPanel)
};

class AudioSetupPanelMXS final : public AudioSetupPanel
{
public:
    using AudioSetupPanel::AudioSetupPanel;
    void resized() override;
};

class AudioSetupPanelCompact final : public AudioSetupPanel
{
public:
    using AudioSetupPanel::AudioSetupPanel;
    void resized() override;
};
