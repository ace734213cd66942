// The user-interface texts: one English table built into the program, in
// JUCE's LocalisedStrings format, installed as JUCE's current translation so
// that juce::translate (TRANS) finds every keyed text, ignoring letter case.
#pragma once

#include <juce_core/juce_core.h>

// The built-in table as text.
juce::String builtInTranslationText();

// Message thread. Installs a fresh copy of the built-in table as the current
// mappings (JUCE deletes the previous one). Every language gets this table.
void installTranslations(const juce::String& language);
