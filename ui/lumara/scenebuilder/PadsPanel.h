// The on-screen copy of the video console's buttons under the Scene
// Builder's preview: each pad lit in the colour the console reports for its
// LED, and held on screen, held on the console. The scene pads also take
// dropped media items and show media playback. Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FillComponent;
class Session;
struct MultiLayerSource;

namespace LumaraBoardConfig {
enum Model : int;
}

// The console's physical button numbers that the pads mirror.
namespace LumaraButtonId {
inline constexpr int firstScene = 1, firstInput = 8, black = 14, clapper = 101, layers = 102, pip = 103, keyhole = 104,
                     cut = 105, autoTransition = 106, eye = 108, last = 111;
}

// The pad colour of an LED colour code; codes outside the table grey.
juce::Colour padColourOfCode(int code);
// Whether a pad of this colour draws its label and icon dark.
bool isDarkContent(juce::Colour effective);
// True when the source has no kind or its text names no file.
bool isEmptyLayerSource(const MultiLayerSource& source);

using PadDroppedSignal = sigslot::signal_base<sigslot::detail::null_mutex, std::pair<int, juce::String>>;

class LumaraPadButton : public juce::Button
{
public:
    LumaraPadButton(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                    Property_Base<juce::Colour>& overrideColour, Property_Base<int>& selectedButton,
                    Property_Base<int>& hoveredButton, int buttonId);
    ~LumaraPadButton() override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::Colour colour { 0xff575757 };
    std::unique_ptr<juce::Drawable> icon;
    std::unique_ptr<juce::Drawable> iconOriginal;
    juce::Point<int> iconSize;
    int iconOffsetY = 0;
    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<juce::Colour>& overrideColour;
    Property_Base<int>& selectedButton;
    Property_Base<int>& hoveredButton;
    const int buttonId;
    juce::Font font;
    bool darkContent = false;

protected:
    // Presses the button of the current console and keeps which one, so the
    // release reaches that console whatever the target is by then.
    void press();
    void release();
    void paintPad(juce::Graphics& g, bool down);
    void paintOutline(juce::Graphics& g);
    juce::Colour effectiveColour() const;

private:
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnColourCodeChanged(int code);
    void updateDarkContent();

    std::optional<BaseSessionInfo::UID> pressedOn;
    sigslot::scoped_connection colourCodeConnection;
    std::vector<sigslot::scoped_connection> ownLinks;
};

class ScenePadButton final : public LumaraPadButton, public juce::DragAndDropTarget, private juce::ComponentListener
{
public:
    ScenePadButton(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                   Property_Base<juce::Colour>& overrideColour, Property_Base<int>& selectedButton,
                   Property_Base<bool>& mediaMode, Property_Base<bool>& overlayMode, Property_Base<bool>& moveMode,
                   Property_Base<bool>& mediaActive, Property_Base<float>& mediaProgress,
                   Property_Base<int>& hoveredButton, PadDroppedSignal& padDropped, int buttonId, int padIndex);
    ~ScenePadButton() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    Property_Base<bool>& mediaMode;
    Property_Base<bool>& overlayMode;
    Property_Base<bool>& moveMode;
    Property_Base<bool>& mediaActive;
    Property_Base<float>& mediaProgress;
    PadDroppedSignal& padDropped;
    juce::String dragName;
    std::unique_ptr<juce::Drawable> plusIcon;
    const int padIndex;

private:
    void componentBeingDeleted(juce::Component& component) override;
    void stopWatchingSource();

    juce::Component::SafePointer<juce::Component> dragSource;
};

class PadsPanel final : public juce::Component
{
public:
    PadsPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~PadsPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<bool> moveMode { false };
    Property_Base<bool> mediaMode { false };
    PadDroppedSignal padDropped;
    std::array<Property_Base<bool>, 7> mediaActive;
    std::array<Property_Base<float>, 7> mediaProgress;
    Property_Base<bool> overlayMode { false };
    Property_Base<int> selectedButton { -1 };
    // Entries 0..6 the scene pads', 7 every other button's; alpha 0: none.
    std::array<Property_Base<juce::Colour>, 8> padColours;
    Property_Base<int> hoveredButton { -1 };
    sigslot::signal_base<sigslot::detail::null_mutex, size_t> scenePadClicked;
    sigslot::signal_base<sigslot::detail::null_mutex, size_t> inputButtonClicked;
    sigslot::signal_base<sigslot::detail::null_mutex> blackButtonClicked;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    std::vector<std::unique_ptr<ScenePadButton>> scenePads;
    std::vector<std::unique_ptr<LumaraPadButton>> inputButtons;
    std::unique_ptr<LumaraPadButton> blackButton, clapperButton, layersButton, pipButton, keyholeButton;
    std::unique_ptr<FillComponent> separator;
    std::unique_ptr<LumaraPadButton> eyeButton, cutButton, autoButton;

private:
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnModelChanged(LumaraBoardConfig::Model model);
    void OnButtonModeChanged(int mode);

    sigslot::scoped_connection buttonModeConnection, modelConnection, targetConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsPanel)
};
