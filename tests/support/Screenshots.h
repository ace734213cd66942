// Keeps a picture a test took, for a person to look at, in the folder that
// ORVANE_SCREENSHOTS names: CTest gives each test build/<kind>/screenshots/<test>
// (tests/CMakeLists.txt); a binary run by hand without it keeps none.
// Best effort: a test never fails for want of the copy.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace testing_support {

inline void keepScreenshot(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("ORVANE_SCREENSHOTS", {});
    // A grab that came back empty (the window went, a loaded server) has no
    // picture to keep; the PNG writer aborts on a zero-sized one.
    if (!image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0 || !juce::File::isAbsolutePath(folder))
        return;
    const juce::File shots(folder);
    shots.createDirectory();
    // Written beside it and moved into place: a reader (or another run of
    // the same test) never sees half a picture.
    juce::TemporaryFile temporary(shots.getChildFile(name));
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
            return;
    }
    temporary.overwriteTargetFileWithTemporary();
}

} // namespace testing_support
