// What the X server shows, read back with ImageMagick's import: the whole
// display, or one window by its id.
#pragma once

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace testing_support {

// An invalid image when import fails.
inline juce::Image grabWindow(const std::string& windowId = "root")
{
    TempFolder temp;
    const auto file = juce::File(temp.path()).getChildFile("grab.png");
    if (runToEnd({ "/usr/bin/import", "-silent", "-window", windowId, "png:" + file.getFullPathName().toStdString() },
                 10000)
        != 0)
        return {};
    return juce::ImageFileFormat::loadFrom(file);
}

inline juce::Image grabScreen()
{
    return grabWindow("root");
}

} // namespace testing_support
