// What the preview panel shows over the live picture: the layers of the
// scene being composed, the masking box of the keyed input, the placement of
// the overlay, the media scene's envelope.
//
// The composition, keying and media displays are the editors' own. The
// overlay display shows, while the overlay is adjusted, a transform editor
// on the overlay's placement with the safe-area frame, and the snap guides.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/KeyingDisplay.h"
#include "ui/lumara/editors/MediaDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Clock;
class TransformEditor;
struct OverlaySceneWithIndex;

// Canvas sized (1920 x 1080); the preview scales it with its fit. Message
// thread only.
class OverlayDisplay final : public juce::Component
{
public:
    OverlayDisplay(OverlaySceneWithIndex& overlaySceneWithIndex, Clock& clock);
    ~OverlayDisplay() override;

    // Rebuilds the editing links: while shown, an overlay selected and
    // adjusted, the editor follows the overlay's transform and writes it back.
    void Update();
    void paintOverChildren(juce::Graphics&) override;

    Property_Base<bool> shown { false };
    OverlaySceneWithIndex& overlaySceneWithIndex;
    std::unique_ptr<TransformEditor> transformEditor;

private:
    std::vector<sigslot::scoped_connection> connections;      // of the current adjustment
    std::vector<sigslot::scoped_connection> constructorLinks; // dropped before the editor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OverlayDisplay)
};
