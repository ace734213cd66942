/*
 * Compares the required names with a single reading of the catalog; a name listed twice in
 * required is reported twice when missing.
 */
#include "platform/system/FontCatalog.h"

#include <algorithm>

std::vector<std::string> missingFontFamilies(FontCatalog& catalog, const std::vector<std::string>& required)
{
    const auto installed = catalog.familyNames();
    std::vector<std::string> missing;
    for (const auto& name : required)
        if (std::find(installed.begin(), installed.end(), name) == installed.end())
            missing.push_back(name);
    return missing;
}
