#include "platform/desktop/LinuxFontCatalog.h"

#include <juce_graphics/juce_graphics.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

// JUCE 7's font folders (FTTypefaceList::getDefaultFontDirectories): those
// of $JUCE_FONT_PATH, else the <dir> entries of the first fonts.conf that
// parses (an xdg prefix below $XDG_DATA_HOME, or ~/.local/share when that is
// blank), else X11's old folder; each as JUCE's scan resolves it.
juce::StringArray juceFontFolders()
{
    juce::StringArray folders;
    folders.addTokens(juce::String(juce::CharPointer_UTF8(std::getenv("JUCE_FONT_PATH"))), ";,", "");
    folders.removeEmptyStrings(true);
    if (folders.isEmpty())
    {
        for (const char* conf : { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf",
                                  "/usr/local/etc/fonts/fonts.conf", "/usr/share/defaults/fonts/fonts.conf" })
        {
            const auto xml = juce::parseXML(juce::File(conf));
            if (xml == nullptr)
                continue;
            for (auto* e : xml->getChildWithTagNameIterator("dir"))
            {
                auto path = e->getAllSubText().trim();
                if (path.isEmpty())
                    continue;
                if (e->getStringAttribute("prefix") == "xdg")
                {
                    auto dataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
                    if (dataHome.trimStart().isEmpty())
                        dataHome = "~/.local/share";
                    path = juce::File(dataHome).getChildFile(path).getFullPathName();
                }
                folders.add(path);
            }
            break;
        }
    }
    if (folders.isEmpty())
        folders.add("/usr/X11R6/lib/X11/fonts");
    return folders;
}

// Each of JUCE's font folders as its scan resolves it.
juce::File scannedFolder(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

bool asked(const std::vector<std::string>& wanted, const std::string& family)
{
    // JUCE's list leaves out the names beginning with a dot.
    return !family.empty() && family.front() != '.' && std::find(wanted.begin(), wanted.end(), family) != wanted.end();
}

} // namespace

LinuxFontCatalog::LinuxFontCatalog(std::vector<std::string> appFontFolders) : appFolders(std::move(appFontFolders)) {}

LinuxFontCatalog::~LinuxFontCatalog()
{
    awaitList();
}

std::vector<std::string> LinuxFontCatalog::familyNames()
{
    // The list is built once, with the program's folders in it where they
    // answered the check.
    readListAhead();
    awaitList();
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& family : juce::Font::findAllTypefaceNames())
    {
        auto name = family.toStdString();
        if (name.empty() || name.front() == '.' || !seen.insert(name).second)
            continue;
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> LinuxFontCatalog::installedAmong(const std::vector<std::string>& wanted)
{
    found.clear();
    holdingFolders.clear();
    withJuceFolders = false;
    const auto takeFrom = [&](const std::string& folder) {
        bool holds = false;
        for (auto& [family, where] : familyFoldersIn(folder))
        {
            if (!asked(wanted, family) || found.count(family) != 0)
                continue;
            found.emplace(family, std::move(where));
            holds = true;
        }
        return holds;
    };
    const auto allFound = [&] {
        return std::all_of(wanted.begin(), wanted.end(),
                           [&](const std::string& name) { return found.count(name) != 0; });
    };
    // The first folder that holds a family answers for it.
    for (const auto& folder : appFolders)
    {
        if (allFound())
            break;
        // JUCE splits its path at ';' and ',': a folder with one in its name
        // counts only where JUCE's own scan takes it in.
        if (folder.empty() || (folder.find_first_of(";,") != std::string::npos && !scannedByJuce(folder)))
            continue;
        if (takeFrom(folder))
            holdingFolders.push_back(folder);
    }
    if (!allFound() || holdingFolders.empty())
    {
        // The others may be in the folders JUCE scans of itself. Read here
        // the way JUCE would, not through JUCE's list: JUCE builds that once,
        // and it must take in the program's folders that hold the rest.
        withJuceFolders = true;
        for (const auto& path : juceFontFolders())
            takeFrom(scannedFolder(path).getFullPathName().toStdString());
    }
    std::vector<std::string> installed;
    for (const auto& name : wanted)
        if (found.count(name) != 0)
            installed.push_back(name);
    return installed;
}

std::string LinuxFontCatalog::folderHolding(const std::string& family)
{
    const auto it = found.find(family);
    return it != found.end() ? it->second : std::string();
}

void LinuxFontCatalog::readListAhead()
{
    if (reader.joinable())
        return;
    // The program draws with its own families only: where its folders hold
    // them all, JUCE's list is those folders', four files instead of every
    // font of the machine. A path the user set keeps its entries first, and
    // where JUCE's own folders hold some of the families, they come first.
    std::string path;
    for (const auto& folder : holdingFolders)
    {
        if (folder.find_first_of(";,") == std::string::npos && !(withJuceFolders && scannedByJuce(folder)))
            path += (path.empty() ? "" : ";") + folder;
    }
    if (!path.empty())
    {
        std::string first;
        if (withJuceFolders)
        {
            // (A folder of fontconfig's with ';' or ',' in its name cannot be
            // named in the path.)
            for (const auto& folder : juceFontFolders())
                if (!folder.containsAnyOf(";,"))
                    first += folder.toStdString() + ";";
        }
        else if (const char* own = std::getenv("JUCE_FONT_PATH"); own != nullptr && *own != '\0')
            first = std::string(own) + ";";
        ::setenv("JUCE_FONT_PATH", (first + path).c_str(), 1);
    }
    // JUCE keeps the list it builds here for every later font.
    reader = std::thread([] { juce::Font::findAllTypefaceNames(); });
}

void LinuxFontCatalog::awaitList()
{
    if (reader.joinable())
        reader.join();
}

std::vector<std::string> LinuxFontCatalog::familiesInFolder(const std::string& folder)
{
    std::vector<std::string> families;
    for (auto& [family, where] : familyFoldersIn(folder))
        families.push_back(std::move(family));
    return families;
}

std::vector<std::pair<std::string, std::string>> LinuxFontCatalog::familyFoldersIn(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> families;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return families;
    const juce::File root(folder);
    for (const auto& entry : juce::RangedDirectoryIterator(root, true))
    {
        const auto file = entry.getFile();
        // The files JUCE's scan looks at, each of their faces.
        if (!file.hasFileExtension("ttf;pfb;pcf;otf"))
            continue;
        const auto path = file.getFullPathName().toStdString();
        FT_Long faces = 1;
        for (FT_Long index = 0; index < faces; ++index)
        {
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.c_str(), index, &face) != 0)
                continue;
            if (index == 0)
                faces = face->num_faces;
            if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && face->family_name != nullptr)
            {
                std::string family = face->family_name;
                if (std::none_of(families.begin(), families.end(), [&](const auto& f) { return f.first == family; }))
                    families.emplace_back(std::move(family), file.getParentDirectory().getFullPathName().toStdString());
            }
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
    return families;
}

bool LinuxFontCatalog::scannedByJuce(const std::string& folder)
{
    const juce::File target(folder);
    for (const auto& path : juceFontFolders())
    {
        const auto scanned = scannedFolder(path);
        if (target == scanned || target.isAChildOf(scanned))
            return true;
    }
    return false;
}
