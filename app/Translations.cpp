#include "app/Translations.h"

#include "common/ThreadChecks.h"

#include <cstddef>

extern const unsigned char translationTable[];
extern const std::size_t translationTableSize;

juce::String builtInTranslationText()
{
    return juce::String::fromUTF8(reinterpret_cast<const char*>(translationTable), static_cast<int>(translationTableSize));
}

void installTranslations([[maybe_unused]] const juce::String& language)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Only the English table exists; every language code gets it until the
    // others ("zh", "fr", "de", "it", "ja", "ko", "pt", "es", "hi", "ru") do.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(builtInTranslationText(), true));
}
