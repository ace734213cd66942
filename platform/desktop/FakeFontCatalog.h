// FontCatalog that answers the list it is given.
#pragma once

#include "platform/desktop/FontCatalog.h"

#include <utility>

class FakeFontCatalog final : public FontCatalog
{
public:
    explicit FakeFontCatalog(std::vector<std::string> families = {}) : names(std::move(families)) {}

    void setFamilies(std::vector<std::string> families) { names = std::move(families); }
    std::vector<std::string> familyNames() override { return names; }

private:
    std::vector<std::string> names;
};
