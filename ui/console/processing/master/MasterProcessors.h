// The master processors page: a hardware-styled frame with the back button,
// one tab per processor, the selector and power column, the black display
// with the shown processor's view and its controls, all on the console's
// master record; and MasterProcPopup, the darkened overlay a settings panel
// lays over itself to show it. Message thread only.
#pragma once

#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/processing/master/MasterProcControls.h"
#include "ui/console/processing/master/MasterProcSelector.h"

#include <array>

// The frame's bars and posts at their fixed x positions (277, 386, 483, 671),
// under a top bar c high, for a page h high; reusable by other processing pages.
struct ProcessorFrame
{
    void layout(int topBar, int height);
    void paint(juce::Graphics& g) const;

    std::array<juce::Path, 5> paths;
};

class MasterProcessors : public juce::Component, private SyncPropertyBase<bool>::Listener
{
public:
    using ShownSignal = sigslot::signal_st<bool>;

    MasterProcessors(ShownSignal& shown, Property_Base<MasterProcType>& selected,
                     MxSyncTypes::MasterChannel<false>& master);
    ~MasterProcessors() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void OnProcTypeChanged(MasterProcType t);

    class ProcTypeButton : public juce::Button
    {
    public:
        explicit ProcTypeButton(MasterProcType type);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void SetSelected(bool selected);

        const MasterProcType type;
        juce::Label caption;
        juce::Colour upper, lower;
    };

    BackArrowButton back;
    ProcTypeButton levelonTab { MasterProcType::Levelon }, delayTab { MasterProcType::OutputDelay };
    MasterPower power;
    ProcTypeSelector selector;
    LevelonControls levelonControls;
    LevelonVisuals levelonVisuals;
    OutDelayControls delayControls;
    OutDelayVisuals delayVisuals;
    juce::Rectangle<int> body, band, plate, display;
    ProcessorFrame frame;

    static constexpr int displayColumn = 277;
    static constexpr int powerColumn = 109;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void ApplyLevelonOn(bool on);
    void ApplyDelayOn(bool on);

    MxSyncTypes::MasterChannel<false>& master;
    std::unique_ptr<juce::Drawable> wordmark;
    sigslot::scoped_connection selectionLink;
};

// A child of the settings panel, hidden until its shown signal says true.
class MasterProcPopup : public juce::Component
{
public:
    explicit MasterProcPopup(MxSyncTypes::MasterChannel<false>& master);
    ~MasterProcPopup() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The overlay closes only through the page's back button.
    void closeButtonPressed() {}

    MasterProcessors::ShownSignal shown;
    Property_Base<MasterProcType> selected { MasterProcType::Levelon };

private:
    std::unique_ptr<MasterProcessors> page;
    sigslot::scoped_connection shownLink;
};
