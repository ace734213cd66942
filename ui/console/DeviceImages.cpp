/*
 * Returns a null pointer whatever the number, so callers must check before drawing.
 */
#include "ui/console/DeviceImages.h"

std::unique_ptr<juce::Drawable> CreateDeviceImage(int)
{
    return nullptr;
}
