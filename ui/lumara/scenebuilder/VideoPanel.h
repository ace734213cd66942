// The Scene Builder's preview: the live picture with, over it, the display
// of what the current mode edits, at most one at a time. The canvas displays
// are scaled into the panel with one fit transform, centred with bars.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class CompositionDisplay;
class KeyingDisplay;
class MediaDisplay;
class OverlayDisplay;
class RTSPComponent;
class Session;
struct MediaSceneWithIndex;
struct OverlaySceneWithIndex;
struct SceneWithLayer;
struct VideoSourceWithTransform;
enum class UIVideoModeType : std::int32_t;

// The canvas (1920 x 1080) scaled uniformly into a w x h area and centred;
// the identity for an empty canvas.
juce::AffineTransform canvasFitTransform(float w, float h);

class VideoPanel final : public juce::Component
{
public:
    VideoPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, SceneWithLayer& scene,
               VideoSourceWithTransform& input, OverlaySceneWithIndex& overlay, MediaSceneWithIndex& media,
               Property_Base<sigslot::detail::null_mutex, UIVideoModeType>& mode);
    ~VideoPanel() override;

    void resized() override;

    Property_Base<bool> shown { false };
    Property_Base<bool> openGLAvailable { true };
    Property_Base<sigslot::detail::null_mutex, UIVideoModeType>& mode;
    std::unique_ptr<RTSPComponent> previewSurface;
    std::unique_ptr<CompositionDisplay> compositionDisplay;
    std::unique_ptr<KeyingDisplay> keyingDisplay;
    std::unique_ptr<OverlayDisplay> overlayDisplay;
    std::unique_ptr<MediaDisplay> mediaDisplay;

private:
    void OnShownChanged(bool visible);
    void OnUIVideoModeChanged(UIVideoModeType m);

    sigslot::scoped_connection modeConnection, shownConnection, targetConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VideoPanel)
};
