#include "library/RecordingNameFilter.h"

juce::String RecordingNameFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    const auto allowed = newInput.removeCharacters(".\"#@,;:<>*^|?\\/");
    // The selection is replaced by the insertion, so it does not count.
    const int room = maxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
    return room > 0 ? allowed.substring(0, room) : juce::String();
}
