#include "ui/common/OrvaneLookAndFeel.h"

OrvaneLookAndFeel::OrvaneLookAndFeel() : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme()) {}
