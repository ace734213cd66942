// The media-scene editor's switch-to choice: the picker (a camera input, a
// scene with a layer in use, or a media scene, stored as the media scene's
// end action) and the button that shows the choice and opens it. Message
// thread only.
#pragma once

#include "ui/lumara/media/VideoSourceSelector.h"

#include <vector>

struct MediaSceneWithIndex;

class SwitchToSelector final : public VideoSourceSelector
{
public:
    using VideoSourceSelector::VideoSourceSelector;

    // INPUTS, SCENES (those with a layer in use), MEDIA.
    void FillMenu() override;
    // Ids 1-21 while targetIndex names a media scene (0-6).
    void OnItemChosen(int id) override;
};

class SwitchToButton final : public juce::Button
{
public:
    static constexpr juce::uint32 textColour = 0xffb7b7b7;
    static constexpr juce::uint32 selectColour = 0xff808080;

    SwitchToButton(Session& session, Property_Base<BaseSessionInfo::UID>& target, MediaSceneWithIndex& mediaScene);
    ~SwitchToButton() override;

    // Follows the names and files of the console; none without one.
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void UpdateText();
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    SwitchToSelector& getSelector() { return selector; }

private:
    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    MediaSceneWithIndex& mediaScene;
    SwitchToSelector selector;
    std::vector<sigslot::scoped_connection> connections;
    sigslot::scoped_connection targetConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SwitchToButton)
};
