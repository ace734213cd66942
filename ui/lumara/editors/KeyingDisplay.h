// The keying layer of the live preview: while the input's masking box is
// adjusted (the selection's adjusting) it shows a transform editor whose
// frame is the box, converts between that frame in canvas pixels and the
// input's box values in fractions, and draws the safe area and the snap
// guides over everything. Canvas sized; the preview scales it with its fit.
// Every link it makes is scoped. Message thread only.
#pragma once

#include "common/Property.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Clock;
class TransformEditor;

class KeyingDisplay final : public juce::Component
{
public:
    KeyingDisplay(VideoSourceWithTransform& selection, Clock& clock);
    ~KeyingDisplay() override;

    Property_Base<bool> shown { false };
    std::unique_ptr<TransformEditor> editor;

    // Rebuilds the editing links: while shown and adjusting the editor
    // follows the box of the current key mode and writes it back.
    void Update();
    void MaskToTransform();
    void TransformToMask();

    void paintOverChildren(juce::Graphics&) override;

private:
    VideoSourceWithTransform& selection;
    // While TransformToMask writes the box values.
    bool writingMask = false;
    std::vector<sigslot::scoped_connection> connections;      // of the current adjustment
    std::vector<sigslot::scoped_connection> constructorLinks; // dropped before the editor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyingDisplay)
};
