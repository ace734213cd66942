// FontCatalog from JUCE's own font list: on Linux its FreeType scan of the
// fontconfig folders (or of $JUCE_FONT_PATH when set), the list from which
// JUCE later picks the typefaces it draws with.
//
// The scan opens every font of the machine, some 50 ms before the first
// window could show. Given the program's own font folders (the install's
// and the user's), the catalog first reads the families of the fonts in
// those folders alone, the way JUCE's scan reads them, and answers
// installedAmong() from those when they hold every family asked for;
// otherwise it reads the folders JUCE scans of itself too, without building
// JUCE's list, and answers from both. readListAhead() builds JUCE's list on
// a thread of its own, from the folders the answer came from: after
// installedAmong() found every family in the program's folders, from those
// alone; found partly elsewhere, from JUCE's folders with the program's that
// hold any family ($JUCE_FONT_PATH, set then, after the user's own entries
// when the user set it; so call it before other threads read the
// environment).
#pragma once

#include "platform/desktop/FontCatalog.h"

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LinuxFontCatalog final : public FontCatalog
{
public:
    explicit LinuxFontCatalog(std::vector<std::string> appFontFolders = {});
    ~LinuxFontCatalog() override;

    std::vector<std::string> familyNames() override;
    std::vector<std::string> installedAmong(const std::vector<std::string>& wanted) override;
    std::string folderHolding(const std::string& family) override;
    void readListAhead() override;
    void awaitList() override;

    // The families of the scalable fonts in folder and below it, each once.
    static std::vector<std::string> familiesInFolder(const std::string& folder);
    // Those families, each with the folder of the first file that has it.
    static std::vector<std::pair<std::string, std::string>> familyFoldersIn(const std::string& folder);
    // Whether JUCE's scan takes in folder: it is, or lies in, one of the
    // folders JUCE scans.
    static bool scannedByJuce(const std::string& folder);

private:
    const std::vector<std::string> appFolders;
    // The folders of appFolders that hold families asked for, and whether
    // JUCE's own folders answered for the others.
    std::vector<std::string> holdingFolders;
    bool withJuceFolders = false;
    // Where installedAmong() found each family.
    std::map<std::string, std::string> found;
    std::thread reader;
};
