// The video console's picture-in-picture layouts, read from its layout
// document.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Stand-in: the layout reader comes with the device object proper; a
// default object holds no group and nothing fills one.
class LumaraLayouts
{
public:
    struct Group
    {
        juce::String name;
    };
    std::vector<Group> layoutGroups;
};
