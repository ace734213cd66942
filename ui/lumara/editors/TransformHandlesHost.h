// What the Scene Builder's main component is to its editors: the window's
// unscaled content, whose children the eight handles and the bar of a shown
// editor become, so that they keep their size on screen and the preview's
// bounds cut none of them. (The editors lie below the Scene Builder and do
// not name it.)
#pragma once

class TransformHandlesHost
{
public:
    virtual ~TransformHandlesHost() = default;
};
