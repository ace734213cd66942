// The Scene Builder's inspector.
//
// Stand-in: it keeps what it is given and fills its bounds black; it shows
// no editor and writes no record.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LumaraDialogues;
class Session;

class ControlPanel final : public juce::Component
{
public:
    ControlPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, SceneWithLayer& sceneWithLayer,
                 VideoSourceWithTransform& videoSourceWithTransform, MediaSceneWithIndex& mediaSceneWithIndex,
                 OverlaySceneWithIndex& overlaySceneWithIndex, LumaraInfo::NDISource& ndiSource,
                 EditProp<UIVideoModeType>& uiVideoMode, Property_Base<bool>& moveMode, EditProp<bool>& inspect,
                 PadDroppedSignal& mediaDropSignal, LumaraDialogues& dialogues)
        : session(session),
          target(target),
          sceneWithLayer(sceneWithLayer),
          videoSourceWithTransform(videoSourceWithTransform),
          mediaSceneWithIndex(mediaSceneWithIndex),
          overlaySceneWithIndex(overlaySceneWithIndex),
          ndiSource(ndiSource),
          uiVideoMode(uiVideoMode),
          moveMode(moveMode),
          inspect(inspect),
          mediaDropSignal(mediaDropSignal),
          dialogues(dialogues)
    {
        setOpaque(true);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    SceneWithLayer& sceneWithLayer;
    VideoSourceWithTransform& videoSourceWithTransform;
    MediaSceneWithIndex& mediaSceneWithIndex;
    OverlaySceneWithIndex& overlaySceneWithIndex;
    LumaraInfo::NDISource& ndiSource;
    EditProp<UIVideoModeType>& uiVideoMode;
    Property_Base<bool>& moveMode;
    EditProp<bool>& inspect;
    PadDroppedSignal& mediaDropSignal;
    LumaraDialogues& dialogues;
};
