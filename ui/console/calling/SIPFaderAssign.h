// Stand-ins for the calling dialog's fader choice of the two console
// models: nine empty rows a page, laid out in a line, of which the compact
// console's fifth and sixth are hidden as it has no such faders. They show
// no channel, assign no source and answer no call.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class SIPFaderAssignMXS : public juce::Component
{
public:
    SIPFaderAssignMXS()
    {
        setOpaque(false);
        for (auto& row : rows)
            addAndMakeVisible(row);
    }

    int VisibleRows() const
    {
        int n = 0;
        for (auto& row : rows)
            n += row.isVisible() ? 1 : 0;
        return n;
    }

    std::array<juce::Component, 9> rows;
};

class SIPFaderAssignCompact : public SIPFaderAssignMXS
{
public:
    SIPFaderAssignCompact()
    {
        rows[4].setVisible(false);
        rows[5].setVisible(false);
    }
};
