// The scene inspector's overlay editor: the overlay's source (a camera input
// through the picker, or an image dropped from the media library), ADJUST
// and RESET of its size and position, and its transition (FADE with a time,
// or CUT). It follows the console only while shown with a target. Works on
// the Scene Builder's edit copy of the overlay. Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/editors/Spinner.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

class FillComponent;
class OverlaySourceSelector;
class Session;

using OverlayDropSignal = sigslot::signal_base<sigslot::detail::null_mutex, std::pair<int, juce::String>>;

class OverlayPanel final : public juce::Component, public juce::ComboBox::Listener
{
public:
    class SelectSourceButton final : public juce::Button
    {
    public:
        SelectSourceButton();
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };

    // Takes "LMRMEDIA#" drags of images only.
    class DropTarget final : public juce::Component, public juce::DragAndDropTarget
    {
    public:
        static constexpr const char* prefix = "LMRMEDIA#";
        DropTarget(OverlayDropSignal& padDropped, Property_Base<int>& overlayIndex);
        void paint(juce::Graphics&) override;
        bool isInterestedInDragSource(const SourceDetails&) override;
        void itemDragEnter(const SourceDetails&) override;
        void itemDragExit(const SourceDetails&) override;
        void itemDropped(const SourceDetails&) override;
        const juce::String& getHoverName() const { return hoverName; }

    private:
        OverlayDropSignal& padDropped;
        Property_Base<int>& overlayIndex;
        juce::String hoverName;
    };

    // The fade time in milliseconds, shown and typed as seconds; 100 ms a
    // step of 8 pixels. Disabled (a cut) it shows only its icon and outline.
    class TransitionSpinner final : public IntSpinner
    {
    public:
        explicit TransitionSpinner(Property_Base<int>& fadeMs);
        void enablementChanged() override;
        void paintOverChildren(juce::Graphics&) override;
        void Step(int steps) override;
        void UpdateText() override;
        void editorHidden(juce::Label*, juce::TextEditor&) override;
        juce::Label& caption() { return nameLabel; }
        juce::Label& value() { return valueLabel; }

    private:
        std::unique_ptr<juce::Drawable> icon;
    };

    OverlayPanel(Session& session, Property_Base<BaseSessionInfo::UID>& inspectorTarget,
                 OverlaySceneWithIndex& overlaySceneWithIndex, Property_Base<ToggleGroup>& toggleGroup,
                 OverlayDropSignal& padDropped);
    ~OverlayPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged(juce::ComboBox*) override;

    void OnShownChanged(bool now);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnToggleGroupChanged(ToggleGroup group);
    void OnAdjustChanged(bool on);
    void OnFadeEnabledChanged(bool fade);
    void Update();
    // Fits the overlay to its picture (an image) or to its input's key box.
    void Reset();

    Property_Base<bool> shown { false };
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<int> contentHeight { 0 };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& inspectorTarget;
    OverlaySceneWithIndex& overlaySceneWithIndex;
    std::unique_ptr<SelectSourceButton> selectSourceButton;
    std::unique_ptr<OverlaySourceSelector> sourceSelector;
    juce::Label orLabel;
    std::unique_ptr<DropTarget> dropTarget;
    juce::Label sourceLabel;
    juce::Label sizeLabel;
    std::unique_ptr<FillComponent> sizeSeparator;
    juce::TextButton adjustButton { "ADJUST" };
    juce::TextButton resetButton { "RESET" };
    juce::Label transitionLabel;
    std::unique_ptr<FillComponent> transitionSeparator;
    juce::ComboBox transitionTypeBox;
    std::unique_ptr<TransitionSpinner> transitionSpinner;
    juce::Component content;

private:
    std::unique_ptr<juce::Drawable> sourceIcon;
    sigslot::scoped_connection targetConnection, overlayIndexConnection, sourceConnection, fadeConnection;
    sigslot::scoped_connection adjustConnection, groupConnection, shownConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OverlayPanel)
};
