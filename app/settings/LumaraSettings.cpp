#include "app/settings/LumaraSettings.h"

#include "app/ApplicationSettings.h"

LumaraSettings::LumaraSettings(OrvaneSession& s, Property_Base<LumaraUIMode>& mode, Property_Base<juce::String>& text,
                               Property_Base<unsigned char>& licencesRequest, ApplicationSettings& settings)
    : session(s), uiMode(mode), sharedText(text)
{
    juce::ignoreUnused(licencesRequest, settings);
    setOpaque(true);
}

LumaraSettings::~LumaraSettings() = default;

void LumaraSettings::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}
