// The video console's "Auto Switching" tab: two onboarding pages until "Do
// not show again" is stored, then the settings page of the console's
// automatic camera switching: the scenes and video inputs as tiles, the
// selected one's ON/OFF, priority and microphone links, and the minimum
// hold. It edits the selected console's session-side model only; the chain
// carries the edits to the console. Message thread only.
//
// LumaraAutoSwitching.cpp holds the tab (faces, binding, layout, popup);
// LumaraAutoSwitchingParts.cpp its tiles, hold control, link tiles, add
// button and GetMXSInputName.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraModelLayout.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class FillComponent;
class LumaraLookAndFeel;
class Session;
class ToggleWithHold;

// The flagship audio console's input names by code (0 to 15); other codes
// give an empty text.
juce::String GetMXSInputName(int code);

class LumaraAutoSwitching final : public juce::Component, private juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    enum class Mode : int
    {
        intro = 0,
        steps = 1,
        settings = 2,
    };

    static constexpr int itemCount = 13;
    static constexpr int sceneTiles = 7;
    // Popup ids: source s is s + 1, console code c is c + 49 (bit id - 1).
    static constexpr int consoleIdBase = 49;

    // A scene or video-input tile: blue ring when selected, toggle state
    // the item's ON.
    class Button final : public juce::Button
    {
    public:
        explicit Button(const juce::String& label);
        Property_Base<bool> selected { false };
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        sigslot::scoped_connection selectedConnection;
    };

    // The minimum hold: a click steps NEUTRAL, FAST, RELAXED, NEUTRAL. A value
    // outside them keeps the text and icon.
    class MinHoldToggle final : public juce::Component
    {
    public:
        MinHoldToggle();
        Property_Base<LumaraEnums::AutoSwitchingMinHold> value { LumaraEnums::AutoSwitchingMinHold::neutral };
        juce::String text;
        std::unique_ptr<juce::Drawable> icon;
        void mouseDown(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;

    private:
        void OnMinHoldChanged(LumaraEnums::AutoSwitchingMinHold v);
        sigslot::scoped_connection valueConnection;
    };

    // One linked microphone; its remove button shows under the pointer while
    // the tile is enabled.
    class LinkItem : public juce::Component
    {
    public:
        explicit LinkItem(const juce::String& name);
        ~LinkItem() override;
        Property_Base<bool> sourceEnabled { false };
        sigslot::signal_st<> removeRequested;
        const juce::String name;
        juce::DrawableButton removeButton { {}, juce::DrawableButton::ImageFitted };

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void enablementChanged() override;
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        void UpdateHover();
        bool hovered = false;
        sigslot::scoped_connection enabledConnection;
    };

    // A flagship console input: the tile with a grey marker at its left.
    class LinkItemMXS final : public LinkItem
    {
    public:
        using LinkItem::LinkItem;
        void paint(juce::Graphics& g) override;
    };

    class AddLinkButton final : public juce::Button
    {
    public:
        AddLinkButton();
        std::unique_ptr<juce::Drawable> icon;
        void enablementChanged() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    LumaraAutoSwitching(Session& session, Property_Base<UID>& currentDevice, Property_Base<bool>& dontShowAgain);
    ~LumaraAutoSwitching() override;

    // Set by the settings page while this tab is its current one.
    Property_Base<bool> shown { false };
    Property_Base<Mode> mode { Mode::intro };
    Property_Base<int> selectedItem { 0 };

    // Rebuilds the link tiles of the selected item.
    void UpdateLinks();
    // The popup of the add button, as it would open now.
    juce::PopupMenu makeLinkMenu();
    // A popup choice (0 dismissed): sets the bit on the item selected now.
    void OnLinkChosen(int result);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton& getSkipButton() { return skipButton; }
    juce::TextButton& getNextButton() { return nextButton; }
    juce::TextButton& getBackButton() { return backButton; }
    juce::ToggleButton& getDoNotShowToggle() { return doNotShowToggle; }
    juce::TextButton& getGetStartedButton() { return getStartedButton; }
    MinHoldToggle& getMinHoldToggle() { return *minHoldToggle; }
    Button& getItemButton(int i) { return *itemButtons[size_t(i)]; }
    Button& getPlaceholderButton() { return *placeholderButton; }
    juce::TextButton& getTitleButton() { return titleButton; }
    juce::Label& getOnOffLabel() { return onOffLabel; }
    juce::ToggleButton& getOnOffToggle() { return onOffToggle; }
    juce::Label& getSelectPriorityLabel() { return selectPriorityLabel; }
    juce::Label& getAudioLinksLabel() { return audioLinksLabel; }
    // 0 high, 1 medium, 2 low.
    ToggleWithHold& getPriorityToggle(int i);
    juce::Label& getPriorityLabel(int i);
    juce::Viewport& getLinkViewport() { return linkViewport; }
    const std::vector<std::unique_ptr<LinkItem>>& getLinkItems() const { return linkItems; }
    AddLinkButton& getAddLinkButton() { return *addLinkButton; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnShownChanged(bool v);
    void OnModeChanged(Mode m);
    void OnSelectedItemChanged(int i);
    void OnTargetChanged(UID uid);
    void UpdateTitle();
    void UpdateEnabled();
    void UpdatePriority();
    void ShowTiles();
    bool IsTileOffered(int i) const;
    void SetPriority(LumaraEnums::AutoSwitchingPriority p);
    void RemoveLink(int bit);
    void OpenLinkMenu();
    void PaintOnboarding(juce::Graphics& g);
    void LayoutSettings();

    Session& session;
    Property_Base<UID>& currentDevice;
    Property_Base<bool>& dontShowAgain;

    juce::TextButton skipButton { "Skip" }, nextButton { "Next" }, backButton { "Back" };
    juce::ToggleButton doNotShowToggle { "Do not show again" };
    juce::TextButton getStartedButton { "Get Started" };
    std::unique_ptr<juce::Drawable> symbol, strip1, strip2, strip3, autoButtonPicture;

    std::unique_ptr<MinHoldToggle> minHoldToggle;
    std::vector<std::unique_ptr<Button>> itemButtons;
    std::unique_ptr<Button> placeholderButton;
    juce::TextButton titleButton;
    juce::Label onOffLabel;
    juce::ToggleButton onOffToggle;
    std::unique_ptr<FillComponent> priorityRule;
    juce::Label selectPriorityLabel, audioLinksLabel;
    std::unique_ptr<ToggleWithHold> highToggle;
    juce::Label highLabel;
    std::unique_ptr<ToggleWithHold> mediumToggle;
    juce::Label mediumLabel;
    std::unique_ptr<ToggleWithHold> lowToggle;
    juce::Label lowLabel;
    std::unique_ptr<FillComponent> linksRule;
    juce::Viewport linkViewport;
    juce::Component linkContent;
    std::vector<std::unique_ptr<LinkItem>> linkItems;
    std::unique_ptr<AddLinkButton> addLinkButton;
    std::unique_ptr<LumaraLookAndFeel> lookAndFeel;
    LumaraModelLayout layout;

    std::vector<sigslot::scoped_connection> minHoldConnections, enabledConnections, priorityConnections,
        linkConnections, nameConnections;
    sigslot::scoped_connection shownConnection, modeConnection, selectedConnection, targetConnection;
};
