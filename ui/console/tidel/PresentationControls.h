// The streaming console's presentation mode: its pads and buttons drive
// presentation software on the computer. The On/Off buttons follow SYSTEM
// "presenterMode"; the information panel shows what each control does and
// chooses the software ("presenterSoftware"). Every write goes through the
// console's tree; nothing is kept here. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class CloseWindowButton;
class MXSLookAndFeel;

// The small round "i" that opens the presentation information.
class TidelInfoButton final : public juce::Button
{
public:
    TidelInfoButton();
    ~TidelInfoButton() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> icon;
};

// "On" (value true) or "Off": filled white while current equals value, else
// a white outline.
class PresentationOnOffButton final : public juce::Button
{
public:
    explicit PresentationOnOffButton(bool value);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    Property_Base<bool> current { false };
    const bool value;
    juce::Label label;
    bool selected = false;

private:
    sigslot::scoped_connection currentLink;
};

// The pad bank panel's "Presentation Mode" block.
class PresentationSelector final : public juce::Component, private SyncPropertyBase<bool>::Listener
{
public:
    PresentationSelector(MxSyncTypes::MiscSystem& miscSystem, sigslot::signal<bool>& presentationInfoRequest);
    ~PresentationSelector() override;

    void resized() override;

    juce::Label title;
    PresentationOnOffButton onButton { true }, offButton { false };
    TidelInfoButton infoButton;

private:
    void OnChanged(SyncPropertyBase<bool>& p) override;

    MxSyncTypes::MiscSystem& system;
    sigslot::signal<bool>& infoRequest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresentationSelector)
};

// The information panel: the console's top panel with each control's
// function and the software chooser. Laid out for 703 x 500.
class PresentInfoComp final : public juce::Component,
                              private juce::ComboBox::Listener,
                              private SyncPropertyBase<MxSyncTypes::MiscSystemTypes::PresenterSoftwareType>::Listener
{
public:
    using Software = MxSyncTypes::MiscSystemTypes::PresenterSoftwareType;

    // Legend boxes in this order; each holds one or two labels.
    enum Box
    {
        startBox,
        closeBox,
        blackBox,
        whiteBox,
        nextBox,
        muteBox,
        cameraBox,
        previousBox,
        boxCount
    };
    static constexpr int legendLabelCount = 11;
    static constexpr int anchorCount = 8;

    PresentInfoComp(sigslot::signal<bool>& show, MxSyncTypes::MiscSystem& miscSystem);
    ~PresentInfoComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The start shortcut of a software value; empty outside 0..3.
    static juce::String startShortcutOf(int software);

    std::unique_ptr<CloseWindowButton> closeButton;
    std::unique_ptr<juce::Drawable> picture;
    juce::Rectangle<int> pictureArea;
    juce::Label title;
    // Legend labels in box order: start, its shortcut, close, "(Esc)",
    // black, white, "(w)", next, mute, camera, previous.
    std::array<juce::Label, legendLabelCount> legend;
    juce::Label& startShortcut = legend[1];
    std::array<juce::Rectangle<float>, boxCount> legendBoxes;
    std::array<juce::Point<float>, anchorCount> anchors;
    std::array<juce::Point<float>, anchorCount> lineEnds;
    juce::Label modeLabel;
    juce::ComboBox softwareBox;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void OnChanged(SyncPropertyBase<Software>& p) override;

    std::unique_ptr<MXSLookAndFeel> lookAndFeel;
    MxSyncTypes::MiscSystem& system;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresentInfoComp)
};
