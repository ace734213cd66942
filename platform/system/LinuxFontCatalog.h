// FontCatalog from JUCE's own font list: on Linux its FreeType scan of the
// fontconfig folders (or of $JUCE_FONT_PATH when set), the list from which
// JUCE later picks the typefaces it draws with.
#pragma once

#include "platform/system/FontCatalog.h"

class LinuxFontCatalog final : public FontCatalog
{
public:
    std::vector<std::string> familyNames() override;
};
