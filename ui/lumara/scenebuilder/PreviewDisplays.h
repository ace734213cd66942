// What the preview panel shows over the live picture: the layers of the
// scene being composed, the masking box of the keyed input, the placement of
// the overlay, the media scene's envelope.
//
// The composition display is the scene editors' (editors/CompositionDisplay.h).
// Stand-ins: each keeps its record, has its shown flag and the canvas size
// (the media display the panel's bounds); none draws or edits anything, and
// none takes the mouse.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;
struct MediaSceneWithIndex;
struct OverlaySceneWithIndex;
struct VideoSourceWithTransform;

template <typename Record>
class PreviewDisplayStandIn : public juce::Component
{
public:
    explicit PreviewDisplayStandIn(Record& record) : record(record)
    {
        setInterceptsMouseClicks(false, false);
        setSize(1920, 1080);
    }

    Property_Base<bool> shown { false };
    Record& record;
};

class KeyingDisplay final : public PreviewDisplayStandIn<VideoSourceWithTransform>
{
public:
    using PreviewDisplayStandIn::PreviewDisplayStandIn;
};

class OverlayDisplay final : public PreviewDisplayStandIn<OverlaySceneWithIndex>
{
public:
    using PreviewDisplayStandIn::PreviewDisplayStandIn;
};

class MediaDisplay final : public PreviewDisplayStandIn<MediaSceneWithIndex>
{
public:
    using PreviewDisplayStandIn::PreviewDisplayStandIn;
};
