// The pop-up menus with which the scene editors pick a video source (a
// layer's source, a media scene's switch-to target, a keying background, an
// overlay's input): the shared base, the item numbering, the INPUTS and MEDIA
// sub-menus, the drag-and-drop hint and the menus' look. The menu is filled
// from the console's model at each opening and closes on a device change.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraTypes.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <memory>

class LumaraInfo;
class Session;

class VideoSourceSelector
{
public:
    class LookAndFeel;

    // Menu item ids every picker shares.
    static constexpr int firstInputId = 1;  // 1-6: video input id - 1
    static constexpr int firstSceneId = 7;  // 7-13: scene id - 7
    static constexpr int firstMediaId = 14; // 14-20: media scene id - 14
    static constexpr int dragHintId = 22;   // applies nothing
    static constexpr int transparentId = 2147483647;

    VideoSourceSelector(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    virtual ~VideoSourceSelector();
    VideoSourceSelector(const VideoSourceSelector&) = delete;
    VideoSourceSelector& operator=(const VideoSourceSelector&) = delete;

    Property_Base<bool> shown { false }; // true while the menu is open

    // Fills the menu from the model and shows it under targetComponent, at
    // least as wide; the choice is applied when the menu closes, unless the
    // picker is gone by then.
    void ShowAt(juce::Component* targetComponent);
    // Follows the device only while the menu is open.
    void OnShownChanged(bool now);

    virtual void FillMenu() = 0;
    virtual void OnItemChosen(int id) = 0;

    int targetIndex = -1; // the record the choice applies to; -1 none
    const juce::PopupMenu& getMenu() const { return menu; }
    LookAndFeel& getLookAndFeel() { return *lookAndFeel; }
    bool followsDevice() const { return deviceConnection.valid(); }

protected:
    LumaraInfo& model();
    LumaraBoardConfig::Model boardModel();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    // Shared with an open menu's callback: the menu's window draws with it
    // until it is deleted, after the callback and maybe after the picker.
    std::shared_ptr<LookAndFeel> lookAndFeel;
    juce::PopupMenu menu;
    sigslot::scoped_connection deviceConnection;

private:
    std::shared_ptr<VideoSourceSelector*> self = std::make_shared<VideoSourceSelector*>(this);
};

class VideoSourceSelector::LookAndFeel final : public LumaraLookAndFeel
{
public:
    static constexpr juce::uint32 separatorColour = 0xff383838;
    static constexpr juce::uint32 tickedColour = 0xff1fd6ef;

    LookAndFeel();
    ~LookAndFeel() override;

    std::unique_ptr<juce::Drawable> subMenuArrow;

    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
};

// The hint at the menu's foot that media can also be dragged in.
class MediaDragAndDropItem final : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr juce::uint32 textColour = 0xff6c6c6c;

    MediaDragAndDropItem();
    void paint(juce::Graphics&) override;
    void getIdealSize(int& idealWidth, int& idealHeight) override;
    const juce::AttributedString& getText() const { return text; }

private:
    juce::AttributedString text;
};

// "INPUTS": the board model's inputs, each its name or "CAM-n", ids 1 up;
// the entry of disabledIndex (-1 none) disabled.
void AddInputsSubMenu(juce::PopupMenu& menu, LumaraInfo& info, LumaraBoardConfig::Model model,
                      juce::LookAndFeel* lookAndFeel, int disabledIndex);
// "MEDIA": the media scenes that hold a picture or clip, ids 14 up.
void AddMediaSubMenu(juce::PopupMenu& menu, LumaraInfo& info, juce::LookAndFeel* lookAndFeel);
// The drag-and-drop hint, id 22, titled "MEDIA DD".
void AddMediaDragHint(juce::PopupMenu& menu, juce::LookAndFeel* lookAndFeel);
