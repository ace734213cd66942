/*
 * Filters JUCE's typeface names down to unique, non-hidden ones, keeping JUCE's order.
 */
#include "platform/system/LinuxFontCatalog.h"

#include <juce_graphics/juce_graphics.h>

#include <set>

std::vector<std::string> LinuxFontCatalog::familyNames()
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& family : juce::Font::findAllTypefaceNames())
    {
        auto name = family.toStdString();
        // The set takes its own copy, so name can still be moved into the result.
        if (name.empty() || name.front() == '.' || !seen.insert(name).second)
            continue;
        names.push_back(std::move(name));
    }
    return names;
}
