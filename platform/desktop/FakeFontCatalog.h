// FontCatalog that answers the list it is given, and the folders it is told
// hold families.
#pragma once

#include "platform/desktop/FontCatalog.h"

#include <algorithm>
#include <map>
#include <utility>

// Answers font queries from a list and a family-to-folder map that the test sets separately; the
// inherited lookups work on that list through familyNames().
class FakeFontCatalog final : public FontCatalog
{
public:
    explicit FakeFontCatalog(std::vector<std::string> families = {}) : names(std::move(families)) {}

    void setFamilies(std::vector<std::string> families) { names = std::move(families); }
    void setFolder(const std::string& family, std::string folder) { folders[family] = std::move(folder); }
    std::vector<std::string> familyNames() override { return names; }
    std::string folderHolding(const std::string& family) override
    {
        const auto it = folders.find(family);
        // A folder is given only for a family that is also in the list, so setFolder() alone,
        // without the name in the list, still answers empty.
        return it != folders.end() && std::find(names.begin(), names.end(), family) != names.end() ? it->second
                                                                                                   : std::string();
    }

private:
    std::vector<std::string> names;
    std::map<std::string, std::string> folders;
};
