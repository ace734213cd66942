// What the console's processor control sets share: the two processing
// models (the selected channel's and the hosted USB 2 device's), the rule
// that picks one, the family look of their knobs and their grid of rows.
// Message thread only; the models and flags outlive the sets.
#pragma once

#include "session/OrvanePropertyEngine.h"
#include "ui/processing/BundleChoice.h"
#include "ui/processing/ParameterRotary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <utility>

class ProcessorControlSet : public juce::Component
{
public:
    // The model the set edits now.
    ChannelProcessingProperties& current() { return choice->usesHosted() ? hostedModel.channel : channelModel.channel; }
    bool hostedCurrent() const { return choice->usesHosted(); }

protected:
    ProcessorControlSet(ProcessingProperties& channel, ProcessingProperties& hosted,
                        std::unique_ptr<BundleChoice> rule);

    // Runs rebind now and whenever the choice of model changes.
    void followChoice(std::function<void()> rebind);

    ProcessingProperties& channelModel;
    ProcessingProperties& hostedModel;
    std::unique_ptr<BundleChoice> choice;

private:
    sigslot::scoped_connection choiceLink;
};

// The family look: black disc, lime arc, grey face, our own ridged face
// picture, name and value texts in the console's greys.
void StyleRotary(ParameterRotary& rotary);

// The common grid of three rows of two cells, from a set's size.
using ControlGridRow = std::pair<juce::Rectangle<int>, juce::Rectangle<int>>;
std::array<ControlGridRow, 3> controlGrid(int width, int height);

// Enabled and opaque when on; disabled at 0.4 when off (alpha only set when it differs).
void showOnState(juce::Component& c, bool on);
