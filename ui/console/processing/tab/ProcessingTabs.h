// The buttons that organise a source's processing tab: the tab bar's tabs,
// the presets tab and the jump buttons of the bottom strip, the "Advanced"
// toggle and the "Processing" switch. They show state and report clicks;
// the page decides what a click does. Message thread.
#pragma once

#include "common/Property.h"
#include "records/ConsoleTypes.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/processing/ProcessingTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicTabBase : public juce::Button
{
public:
    explicit BasicTabBase(const juce::String& translatedText);

    void resized() override;
    void paintButton(juce::Graphics& g, bool over, bool down) override;
    // Re-evaluates selection and texts.
    virtual void Update() = 0;

    // 0 top corners, 1 top-left, 2 top-right, 3 bottom corners, 4
    // bottom-left, 5 bottom-right; any other value draws no background.
    int cornerStyle = 1;
    bool selected = false;
    juce::Label label;
};

// A tab that selects one page mode; selected while the mode is its type.
class BasicTab : public BasicTabBase
{
public:
    BasicTab(SrcProcMode type, Property_Base<SrcProcMode>& mode);
    void Update() override;

    const SrcProcMode type;
    Property_Base<SrcProcMode>& mode;

private:
    sigslot::scoped_connection modeSlot;
};

class ProcessingTab : public BasicTab
{
public:
    ProcessingTab(Property_Base<SrcProcMode>& mode, Property_Base<InputSourceType>& sourceType);
    void Update() override;

    Property_Base<InputSourceType>& sourceType;

private:
    sigslot::scoped_connection sourceSlot;
};

class ParloTab : public BasicTab
{
public:
    explicit ParloTab(Property_Base<SrcProcMode>& mode);
};

// Never selected; in the presets mode it shows a chevron back instead of
// its text.
class PresetsTab : public BasicTab
{
public:
    explicit PresetsTab(Property_Base<SrcProcMode>& mode);
    void resized() override;
    void paintButton(juce::Graphics& g, bool over, bool down) override;
    void Update() override;

    std::unique_ptr<juce::Drawable> backIcon;
    juce::Rectangle<int> iconArea;
};

// A jump to another page; never selected.
class GoToTab : public BasicTabBase
{
public:
    explicit GoToTab(const juce::String& translatedText);
    void Update() override {}
};

// Shows whether the page is in advanced processing mode.
class AdvancedToggleButton : public juce::Button
{
public:
    explicit AdvancedToggleButton(Property_Base<bool>& advanced, bool roundBottomLeft = true);

    void resized() override;
    void paintButton(juce::Graphics& g, bool over, bool down) override;
    void OnAdvancedChanged(bool advanced);

    const bool roundBottomLeft;
    juce::Rectangle<int> textArea, indicatorArea;
    juce::Path outline;
    juce::Colour indicatorColour;

private:
    sigslot::scoped_connection advancedSlot;
};

// The bottom-right variant: its lower-left corner stays square.
class AdvancedToggleButtonMx : public AdvancedToggleButton
{
public:
    explicit AdvancedToggleButtonMx(Property_Base<bool>& advanced);
};

// The "Processing" switch. `bypassed` holds what the switch shows: true
// while the channel's processing is enabled (the page links it so), which
// is what the announcement says.
class ProcessingBypassButton : public juce::Component, public juce::Button::Listener
{
public:
    ProcessingBypassButton();
    ~ProcessingBypassButton() override;

    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void OnBypassChanged(bool on);

    Property_Base<bool> bypassed { false };
    juce::Label label;
    DeviceConfigButton switchButton;

private:
    sigslot::scoped_connection bypassSlot;
};

class ProcessingBypassButtonMx : public ProcessingBypassButton
{
public:
    explicit ProcessingBypassButtonMx(sigslot::signal_st<>& interaction);
    void mouseDown(const juce::MouseEvent& e) override;

    sigslot::signal_st<>& interactionSignal;
};

// A processor's name tag in a speech bubble, optionally under the Zarnex
// wordmark. The text is drawn from a snapshot of a label that is not a
// child.
class BubbleTag : public juce::BubbleComponent
{
public:
    BubbleTag(const juce::String& text, bool showIcon);
    ~BubbleTag() override;

    void resized() override;
    void getContentSize(int& w, int& h) override;
    void paintContent(juce::Graphics& g, int w, int h) override;

    const bool showIcon;
    juce::Label label;
    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> iconArea { 0, 0, 61, 7 };
    juce::Image textImage;
    juce::Rectangle<int> textArea;

private:
    int textWidth() const;
    int textHeight() const;
};
