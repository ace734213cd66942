// The scene inspector's SCENE AUDIO section: one switch per audio source the
// console has enabled, named and placed as the console has it, on while the
// source belongs to the previewed scene's sound (its bit of the scene's audio
// mask clear). Linked to the console only while shown. Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class Session;
class TextToggle;

// The audio mask of the console's previewed scene, media scene or input; a
// placeholder (never sent) for anything else and for no console.
Property_Base<std::uint64_t>& SceneAudioMask(Session& session, BaseSessionInfo::UID uid);

class SceneAudioPanel final : public juce::Component
{
public:
    explicit SceneAudioPanel(Session& session);
    ~SceneAudioPanel() override;

    void resized() override;

    void OnShownChanged(bool now);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnCurrentSceneChanged(int);
    void OnMaskChanged(std::uint64_t mask);
    void SetTogglePosition(int index, int position);

    Property_Base<bool> shown { false };
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<int> contentHeight { 0 };

    Session& session;
    std::vector<std::unique_ptr<TextToggle>> toggles;

private:
    void UpdateContentHeight();

    sigslot::scoped_connection targetConnection, sceneConnection, maskConnection, shownConnection;
    std::vector<sigslot::scoped_connection> connections;
    std::vector<sigslot::scoped_connection> toggleLinks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SceneAudioPanel)
};
