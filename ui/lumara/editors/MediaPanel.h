// The media-scene editor of the scene inspector: a drop area for a file
// from the media library while the scene has none; else the file's name
// and, for a sound, its in, out and fade points with press mode, looping
// and replay, or, for a video clip, once, loop or switch to. It publishes
// the height it needs and binds to the console only while shown.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

class EnvelopeSpinner;
class FillComponent;
class Session;
class SwitchToButton;

// A glyph over an upper-case caption on a rounded field, white when on and
// blue when off; the glyph sits in the bounds above the lowest 20 pixels,
// inset by half the edge indent.
class ToggleWithLabel final : public juce::DrawableButton
{
public:
    static constexpr juce::uint32 onColour = 0xffffffff, offColour = 0xff375266;

    explicit ToggleWithLabel(int textOffset);

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    juce::Rectangle<float> getImageBounds() const override;
    // Where the caption is drawn.
    juce::Rectangle<int> getTextArea() const;

    const int textOffset;
};

using MediaDropSignal = sigslot::signal_base<sigslot::detail::null_mutex, std::pair<int, juce::String>>;

class MediaPanel final : public juce::Component
{
public:
    // Takes "LMRMEDIA#" drags and asks for the file to be assigned.
    class DropTarget final : public juce::Component, public juce::DragAndDropTarget
    {
    public:
        static constexpr const char* prefix = "LMRMEDIA#";

        DropTarget(MediaDropSignal& mediaDropSignal, Property_Base<int>& mediaIndex);

        void paint(juce::Graphics&) override;
        bool isInterestedInDragSource(const SourceDetails&) override;
        void itemDragEnter(const SourceDetails&) override;
        void itemDragExit(const SourceDetails&) override;
        void itemDropped(const SourceDetails&) override;

        const juce::String& getHoveredName() const { return hoveredName; }

    private:
        MediaDropSignal& mediaDropSignal;
        Property_Base<int>& mediaIndex;
        juce::String hoveredName;
    };

    class AudioPanel final : public juce::Component, private juce::Button::Listener
    {
    public:
        explicit AudioPanel(MediaSceneWithIndex& scene);
        ~AudioPanel() override;

        Property_Base<bool> shown { false };

        void resized() override;

        juce::Label startEndLabel, fadeLabel, playbackLabel;
        std::unique_ptr<FillComponent> startEndLine, fadeLine, playbackLine;
        std::unique_ptr<EnvelopeSpinner> inSpinner, outSpinner, fadeInSpinner, fadeOutSpinner;
        ToggleWithLabel pressModeToggle { 3 }, loopToggle { 3 }, replayToggle { 3 };

    private:
        void buttonClicked(juce::Button*) override;
        void OnShownChanged(bool isShown);
        void OnPressModeChanged(int mode);
        void OnPlayModeChanged(MediaPlayMode mode);
        void OnReplayChanged(bool replay);

        MediaSceneWithIndex& mediaSceneWithIndex;
        sigslot::scoped_connection shownLink, pressModeLink, playModeLink, replayLink;
    };

    class VideoPanel final : public juce::Component, private juce::Button::Listener
    {
    public:
        VideoPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceId, MediaSceneWithIndex& scene);
        ~VideoPanel() override;

        Property_Base<bool> shown { false };
        Property_Base<bool> switchToShown { false }; // the end action is a switch

        void resized() override;

        juce::Label playbackLabel;
        std::unique_ptr<FillComponent> playbackLine;
        ToggleWithLabel onceToggle { 0 }, loopToggle { 0 }, switchToToggle { 0 };
        std::unique_ptr<SwitchToButton> switchToButton;

    private:
        void buttonClicked(juce::Button*) override;
        void OnShownChanged(bool isShown);
        void OnPlayModeChanged(MediaPlayMode mode);

        MediaSceneWithIndex& mediaSceneWithIndex;
        sigslot::scoped_connection shownLink, playModeLink;
    };

    MediaPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceId, MediaSceneWithIndex& scene,
               Property_Base<ToggleGroup>& toggleGroup, MediaDropSignal& mediaDropSignal);
    ~MediaPanel() override;

    Property_Base<bool> shown { false };
    Property_Base<BaseSessionInfo::UID> target;
    // What the inspector gives the panel's column.
    Property_Base<int> contentHeight { 0 };

    void OnShownChanged(bool isShown);
    void OnToggleGroupChanged(ToggleGroup group);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void Update();

    void paint(juce::Graphics&) override;
    void resized() override;

    std::unique_ptr<DropTarget> dropTarget;
    juce::Label fileNameLabel;
    std::unique_ptr<AudioPanel> audioPanel;
    std::unique_ptr<VideoPanel> videoPanel;
    juce::Component content;

private:
    MediaSceneWithIndex& mediaSceneWithIndex;
    std::unique_ptr<juce::Drawable> fileIcon;
    sigslot::scoped_connection targetLink, indexLink, filePathLink, switchToLink, groupLink, shownLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MediaPanel)
};
