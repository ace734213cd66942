#include "platform/desktop/FontCatalog.h"

#include <algorithm>

std::vector<std::string> FontCatalog::installedAmong(const std::vector<std::string>& wanted)
{
    const auto installed = familyNames();
    std::vector<std::string> found;
    for (const auto& name : wanted)
        if (std::find(installed.begin(), installed.end(), name) != installed.end())
            found.push_back(name);
    return found;
}

std::vector<std::string> missingFontFamilies(FontCatalog& catalog, const std::vector<std::string>& required)
{
    const auto installed = catalog.installedAmong(required);
    std::vector<std::string> missing;
    for (const auto& name : required)
        if (std::find(installed.begin(), installed.end(), name) == installed.end())
            missing.push_back(name);
    return missing;
}
