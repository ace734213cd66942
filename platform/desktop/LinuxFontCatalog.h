// FontCatalog from JUCE's own font list: on Linux its FreeType scan of the
// fontconfig folders (or of $JUCE_FONT_PATH when set), the list from which
// JUCE later picks the typefaces it draws with.
//
// The scan opens every font of the machine, some 50 ms before the first
// window could show. Given the program's own font folder, the catalog first
// reads the families of the fonts in that folder alone, the way JUCE's scan
// reads them, and answers installedAmong() from those when they hold every
// family asked for and JUCE's scan takes in that folder; otherwise from the
// whole list. readListAhead() builds JUCE's list on a thread of its own:
// after installedAmong() found every family in the program's folder, from
// that folder alone ($JUCE_FONT_PATH, set then unless the user set it; so
// call it before other threads read the environment).
#pragma once

#include "platform/desktop/FontCatalog.h"

#include <string>
#include <thread>

class LinuxFontCatalog final : public FontCatalog
{
public:
    explicit LinuxFontCatalog(std::string appFontFolder = {});
    ~LinuxFontCatalog() override;

    std::vector<std::string> familyNames() override;
    std::vector<std::string> installedAmong(const std::vector<std::string>& wanted) override;
    void readListAhead() override;
    void awaitList() override;

    // The families of the scalable fonts in folder and below it, each once.
    static std::vector<std::string> familiesInFolder(const std::string& folder);
    // Whether JUCE's scan takes in folder: it is, or lies in, one of the
    // folders JUCE scans.
    static bool scannedByJuce(const std::string& folder);

private:
    const std::string appFolder;
    bool ownFolderHoldsAll = false;
    std::thread reader;
};
