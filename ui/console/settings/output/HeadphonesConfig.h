// The Headphones page of the console settings: for each headphone output
// (four on the flagship, two on the compact) its kind (the maker's own,
// high or low sensitivity) as three buttons, and its colour as the colour
// of its number, set on a strip under its row. Leaving high sensitivity
// raises the level, so it is written only after the warning's "OK". Clicks
// only write; the buttons and numbers follow the tree. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class HeadphoneColorPopup;
class MxDialogPopup;

class HeadphonesConfig : public juce::Component,
                         private juce::Button::Listener,
                         private SyncPropertyBase<HeadphonesType>::Listener,
                         private SyncPropertyBase<juce::Colour>::Listener
{
public:
    // One kind of one output: an icon on a framed face, light when selected.
    class HeadphoneTypeButton final : public juce::Button
    {
    public:
        explicit HeadphoneTypeButton(int kind);

        void SetSelected(bool selected);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        std::unique_ptr<juce::Drawable> icon;
        juce::Point<int> iconPosition;
        juce::Point<int> iconSize;
        juce::Colour upperColour, lowerColour;
        const int kind;
        bool selected = false;
    };

    // Opens the colour strip; its icon shows while the pointer is over it or
    // over the output's number (showIcon, set by the page).
    class PickerButton final : public juce::Button
    {
    public:
        PickerButton();

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Point<int> iconPosition;
        juce::Point<int> iconSize { 27, 27 };
        std::unique_ptr<juce::Drawable> icon;
        bool showIcon = false;
    };

    HeadphonesConfig(MxSyncTypes::Output& output, Property_Base<bool>& controlsAccessible, int outputCount);
    ~HeadphonesConfig() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Rebuilds numbers, colour buttons and kind buttons for outputCount outputs.
    void UpdateOutChans();
    // The kind buttons' action: the warning first when leaving high sensitivity.
    void SwitchWithWarning(SyncPropertyBase<HeadphonesType>* property, HeadphonesType newType);
    void OnWarningShown(bool shown);
    void SetControlsAccessible(bool accessible);
    void HideColourPopup();
    // Hides the warning (giving accessibility back) and the strip; the panel
    // calls it before it deletes the page.
    void HideDialogs();

    // Spoken after "Headphones channel N" for a kind; empty for no kind.
    static juce::String spokenKind(int kind);

    Property_Base<int> selectedOutput { 0 };
    sigslot::signal_st<> closeColourPopup;
    MxSyncTypes::Output& output;
    Property_Base<bool>& controlsAccessible;
    const int outputCount;
    // The panel's name for it.
    const int& outputs = outputCount;
    std::vector<std::unique_ptr<HeadphoneTypeButton>> cocoonButtons, highButtons, lowButtons;
    std::array<juce::String, 3> columnTitles;
    std::array<juce::Rectangle<int>, 3> titleAreas;
    std::array<juce::Label, 4> channelLabels;
    std::vector<std::unique_ptr<PickerButton>> pickerButtons;
    std::unique_ptr<MxDialogPopup> warningDialog;
    std::unique_ptr<HeadphoneColorPopup> colourPopup;
    std::array<juce::Rectangle<int>, 4> popupAreas;

private:
    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<HeadphonesType>& p) override;
    void OnChanged(SyncPropertyBase<juce::Colour>& p) override;
    void updateIconHover(const juce::MouseEvent& e);

    sigslot::scoped_connection accessibilityConnection, warningConnection, closeConnection;
};

// The per-model pages differ only in the number of outputs.
class HeadphonesConfigMXS final : public HeadphonesConfig
{
public:
    using HeadphonesConfig::HeadphonesConfig;
};

class HeadphonesConfigCompact final : public HeadphonesConfig
{
public:
    using HeadphonesConfig::HeadphonesConfig;
};
