// Keeps a picture a test took in /tmp/orvane-shots, for a person to look at.
// Best effort: a test never fails for want of the copy.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace testing_support {

inline void keepScreenshot(const juce::Image& image, const juce::String& name)
{
    const juce::File shots("/tmp/orvane-shots");
    shots.createDirectory();
    const auto file = shots.getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace testing_support
