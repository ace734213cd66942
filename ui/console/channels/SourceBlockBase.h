// The root of every input tile: it owns the gain control and splits the
// tile into three bands, from the foot: a 6 px margin, the bottom row (39,
// the tile's switches and buttons), an 11 px gap, the middle area (100, the
// gain control) and the top area above it (picture, texts or chooser). A
// band takes at most what is left, so a short tile clips, never goes
// negative. Message thread.
#pragma once

#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class InputGainSetup;

class SourceBlockBase : public juce::Component
{
public:
    SourceBlockBase();
    ~SourceBlockBase() override;

    // Shows the input's present gain in the gain control.
    virtual void RefreshGain() = 0;
    // Changes the input's gain by delta steps of 1.
    virtual void ChangeGain(int delta) = 0;

    void resized() override;

    std::unique_ptr<InputGainSetup> gainSetup;
    juce::Rectangle<int> topArea, middleArea, bottomRow;

protected:
    // The ending every RefreshGain shares: the level set, and re-emitted
    // when it is 0, so that a first 0 reaches the readout too.
    void ShowGain(int level);
    // Connects the gain control's two buttons to ChangeGain; the owner calls
    // it once its parts are built.
    void ConnectGainButtons();

private:
    std::vector<sigslot::scoped_connection> gainButtons;
};
