/*
 * Joins a version's three numbers without padding, so 1, 4 and 12 give "1.4.12".
 */
#include "app/sidebar/DeviceTexts.h"

juce::String firmwareVersionText(const FirmwareVersion& v)
{
    return juce::String::formatted("%d.%d.%d", int(v.major), int(v.minor), int(v.patch));
}
