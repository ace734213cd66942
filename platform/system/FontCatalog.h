// The font families installed on the machine.
#pragma once

#include <string>
#include <vector>

class FontCatalog
{
public:
    virtual ~FontCatalog() = default;

    // Installed family names, without names beginning with "." and without
    // duplicates.
    virtual std::vector<std::string> familyNames() = 0;
};

// The entries of required, in their order, that no installed family equals
// exactly (letter case included).
std::vector<std::string> missingFontFamilies(FontCatalog& catalog, const std::vector<std::string>& required);
