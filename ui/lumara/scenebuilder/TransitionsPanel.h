// The Scene Builder's transitions bar: an icon of the console's transition,
// its menu (fade, dip to black, 22 wipes), and the transition time with a
// minus and a plus button. It shows and sets only the session-side model of
// its target console. Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraEnums.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ColouredDrawableButton;
class FillComponent;
class Session;

// One transition as the bar offers it.
struct TransitionChoice
{
    LumaraEnums::TransitionType type;
    LumaraEnums::TransitionSubType subType;
    bool invert;
};

// The bar's icon and menu item 1..24 of a transition; 1 (fade) for every
// transition the bar cannot show.
int TransitionIconIndex(LumaraEnums::TransitionType type, LumaraEnums::TransitionSubType subType, bool invert);
// The transition of an icon index; fade for an index outside 2..24.
TransitionChoice transitionOfIndex(int index);
// The 40 x 40 icon of an index (outside 1..24: none).
std::unique_ptr<juce::Drawable> CreateTransitionIcon(int index);

class TransitionsPanel final : public juce::Component, private juce::Button::Listener
{
public:
    TransitionsPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~TransitionsPanel() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    class TypeSelector final : public juce::Component
    {
    public:
        TypeSelector();
        void mouseDown(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;
        // The menu as it opens now, and what choosing result r does.
        juce::PopupMenu buildMenu();
        void choose(int result);

        Property_Base<LumaraEnums::TransitionType> type { LumaraEnums::TransitionType::fade };
        Property_Base<LumaraEnums::TransitionSubType> subType { LumaraEnums::TransitionSubType::none };
        Property_Base<bool> invertWipe { false };
        std::unique_ptr<juce::Drawable> chevron;
        // How many menus were opened; for tests of where a press lands.
        int menusOpened = 0;
    };

    class LookAndFeel final : public LumaraLookAndFeel
    {
    public:
        LookAndFeel();
        void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                       int& idealWidth, int& idealHeight) override;
        std::unique_ptr<juce::Drawable> subMenuArrow;
    };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    std::unique_ptr<juce::Drawable> clockIcon;
    juce::Label timeLabel;
    std::unique_ptr<ColouredDrawableButton> minusButton, plusButton;
    std::unique_ptr<juce::Drawable> transitionIcon;
    std::unique_ptr<TypeSelector> typeSelector;
    std::unique_ptr<FillComponent> separator;
    std::unique_ptr<LookAndFeel> lookAndFeel;

    static constexpr int maxTimeMs = 10000, stepMs = 100;

private:
    void buttonClicked(juce::Button* button) override;
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnTransitionTimeChanged(int ms);
    void UpdateTransitionIcon();

    std::vector<sigslot::scoped_connection> connections;
    sigslot::scoped_connection targetConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransitionsPanel)
};
