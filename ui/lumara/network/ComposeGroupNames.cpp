/*
 * Turns comma-separated group text into the list to be written, and a list back into what the
 * pages show. All three functions split through one helper, so they agree on what counts as a
 * name.
 */
#include "ui/lumara/network/ComposeGroupNames.h"

namespace {

juce::StringArray namesOf(const juce::String& list)
{
    juce::StringArray names;
    names.addTokens(list, ",", {});
    // Trimming comes first so that a blank entry becomes empty and is dropped: "a, ,b" gives a and
    // b.
    names.trim();
    names.removeEmptyStrings();
    return names;
}

} // namespace

juce::String ComposeGroupNames(const juce::String& text, bool publicOn)
{
    auto names = namesOf(text);
    // Runs backwards so that a removal does not shift names still to be checked.
    for (int i = names.size(); --i >= 0;)
        if (names[i].equalsIgnoreCase("public"))
            names.remove(i);
    auto list = names.joinIntoString(",");
    if (publicOn && list.isNotEmpty())
        list = "Public," + list;

    // Whole characters only: the console reads the list as UTF-8.
    if (list.getNumBytesAsUTF8() > std::size_t(groupNamesMaxBytes))
    {
        juce::String cut;
        std::size_t bytes = 0;
        for (auto p = list.getCharPointer(); !p.isEmpty(); ++p)
        {
            const auto c = *p;
            const std::size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            // After 247 bytes a two-byte character stops the loop, leaving 247.
            if (bytes + size > std::size_t(groupNamesMaxBytes))
                break;
            bytes += size;
            cut += juce::String::charToString(c);
        }
        list = cut;
    }
    return list;
}

juce::String shownGroupNames(const juce::String& list)
{
    auto names = namesOf(list);
    names.removeString("Public");
    return names.joinIntoString(",");
}

bool publicGroupIn(const juce::String& list)
{
    const auto names = namesOf(list);
    // A text of commas alone is not empty here and gives false.
    return list.trim().isEmpty() || names.contains("public", true);
}
