// The receiver's routing chooser: a floating window listing the eight
// routings (the five timecode ones only when the receiver offers timecode)
// with a diagram and an explanation of the selected one, the "Show Mode on
// Vesper" switch for the timecode routings, "Cancel" and "Apply". It edits
// its own copies; the page loads them before showing it and writes them
// back on `applied`. Closing (button, Escape, Cancel, Apply) takes it off the
// desktop. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/WirelessTypes.h"
#include "ui/common/OrvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class VesperRoutingComponent;

class VesperRoutingPopup final : public juce::DialogWindow
{
public:
    static constexpr int titleBarHeight = 50, styleFlags = 256;

    // The title bar: the side bar running through it, the routing's name, the close button.
    class LookAndFeel final : public OrvaneLookAndFeel
    {
    public:
        explicit LookAndFeel(Property_Base<VesperRxTypes::RoutingType>& routing);
        void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                        int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
        juce::Button* createDocumentWindowButton(int buttonType) override;
        void positionDocumentWindowButtons(juce::DocumentWindow&, int x, int y, int w, int h, juce::Button* minimise,
                                           juce::Button* maximise, juce::Button* close,
                                           bool positionTitleBarButtonsOnLeft) override;

    private:
        Property_Base<VesperRxTypes::RoutingType>& routing;
    };

    VesperRoutingPopup();
    ~VesperRoutingPopup() override;

    sigslot::signal_st<> closeRequested;
    Property_Base<VesperRxTypes::RoutingType> routing { VesperRxTypes::routingSplit };
    // Bit t - 3 for timecode routing t: the receiver shows that mode.
    Property_Base<unsigned char> showModeFlags { 0 };
    Property_Base<bool> timecodeAvailable { false };
    sigslot::signal_st<> applied;

    int getDesktopWindowStyleFlags() const override { return styleFlags; }
    // No frame: the title bar and content fill the window.
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    void closeButtonPressed() override;
    // Takes it off the desktop, as its own close does.
    void close() { closeRequested(); }

    VesperRoutingComponent& getContent() { return *content; }

protected:
    bool escapeKeyPressed() override;

private:
    std::unique_ptr<VesperRoutingComponent> content;
    std::unique_ptr<LookAndFeel> lookAndFeel;
    sigslot::scoped_connection closeLink, routingLink;
};

class VesperRoutingComponent final : public juce::Component
{
public:
    static constexpr int width = 778, height = 422, sideBar = 228, itemHeight = 50;

    class Item final : public juce::Button
    {
    public:
        Item(Property_Base<VesperRxTypes::RoutingType>& routing, VesperRxTypes::RoutingType type);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        const VesperRxTypes::RoutingType type;

    private:
        Property_Base<VesperRxTypes::RoutingType>& routing;
        sigslot::scoped_connection repaintLink;
    };

    VesperRoutingComponent(sigslot::signal_st<>& closeRequested, Property_Base<VesperRxTypes::RoutingType>& routing,
                           Property_Base<unsigned char>& showModeFlags, Property_Base<bool>& timecodeAvailable,
                           sigslot::signal_st<>& applied);
    ~VesperRoutingComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // --- for the chooser's tests -----------------------------------------------------
    const std::vector<std::unique_ptr<Item>>& getItems() const { return items; }
    juce::ToggleButton& getShowModeToggle() { return showModeToggle; }
    juce::Label& getShowModeLabel() { return showModeLabel; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::TextButton& getApplyButton() { return applyButton; }
    const juce::String& getExplanation() const { return description; }
    juce::Drawable* getDiagram() const { return diagram.get(); }
    // Where the diagram of the selected routing is drawn; empty without one.
    juce::Rectangle<int> getDiagramBounds() const;

private:
    void OnRoutingChanged(VesperRxTypes::RoutingType t);
    void OnShowModeFlagsChanged(unsigned char flags);
    void OnTimecodeAvailableChanged(bool available);
    void showToggleFor(int t);

    sigslot::signal_st<>& closeRequested;
    Property_Base<VesperRxTypes::RoutingType>& routing;
    Property_Base<unsigned char>& showModeFlags;
    Property_Base<bool>& timecodeAvailable;
    sigslot::signal_st<>& applied;
    juce::String description;
    std::vector<std::unique_ptr<Item>> items;
    std::unique_ptr<juce::Drawable> diagram;
    juce::ToggleButton showModeToggle;
    juce::Label showModeLabel;
    juce::TextButton cancelButton, applyButton;
    bool toggleTouched = false;
    sigslot::scoped_connection routingLink, flagsLink, availableLink;
};

// The routing's name as the chooser lists it ("TC" spelled out); empty beyond the eight.
juce::String routingDisplayName(int routing);

// Shows window on the desktop always on top, centred over over, unless it
// is already showing; then brings it to the front with the keyboard focus.
void showPopupWindow(juce::TopLevelWindow& window, juce::Component& over);
