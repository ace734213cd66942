// The program's entry: JUCE's standard main with the application factory.
#include "app/OrvaneApplication.h"

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return createApplication();
}

JUCE_MAIN_FUNCTION_DEFINITION
