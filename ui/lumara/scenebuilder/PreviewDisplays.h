// What the preview panel shows over the live picture: the layers of the
// scene being composed, the masking box of the keyed input, the placement of
// the overlay, the media scene's envelope.
//
// The composition, keying and media displays are the editors' own; the
// overlay display is a stand-in: it keeps its record, has its shown flag and
// the canvas size, draws and edits nothing and takes no mouse.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/KeyingDisplay.h"
#include "ui/lumara/editors/MediaDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct OverlaySceneWithIndex;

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

class OverlayDisplay final : public PreviewDisplayStandIn<OverlaySceneWithIndex>
{
public:
    using PreviewDisplayStandIn::PreviewDisplayStandIn;
};
