// The overlay editor's picker of an overlay's camera input: the choice goes
// to the console as a request; the overlay's record is not written here.
// Message thread only.
#pragma once

#include "ui/lumara/media/VideoSourceSelector.h"

class OverlaySourceSelector final : public VideoSourceSelector
{
public:
    using VideoSourceSelector::VideoSourceSelector;

    // INPUTS only.
    void FillMenu() override;
    // Ids 1-6 while targetIndex names an overlay (0-6).
    void OnItemChosen(int id) override;
};
