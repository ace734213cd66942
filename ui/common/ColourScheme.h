// The program's default colours for JUCE's standard widgets.
#pragma once

namespace juce {
class LookAndFeel;
}

// Sets the 28 colours of the default scheme on lookAndFeel, as setColour
// does: ids already present take the new value, none is added twice. Palette
// entries are read now, not when the colours are used. Message thread.
void ApplyColourScheme(juce::LookAndFeel& lookAndFeel);
