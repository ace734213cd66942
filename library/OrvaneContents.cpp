#include "library/OrvaneContents.h"

OrvaneContents::OrvaneContents(juce::AudioFormatManager& f) : juce::Thread("Orvane Contents"), formats(f)
{
}

OrvaneContents::~OrvaneContents()
{
    stopThread(2000);
}
