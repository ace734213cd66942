// The font families installed on the machine.
#pragma once

#include <string>
#include <thread>
#include <vector>

class FontCatalog
{
public:
    virtual ~FontCatalog() = default;

    // Installed family names, without names beginning with "." and without
    // duplicates.
    virtual std::vector<std::string> familyNames() = 0;

    // The entries of wanted that familyNames() holds, in their order; a
    // catalog may answer without the whole list where it can tell sooner.
    virtual std::vector<std::string> installedAmong(const std::vector<std::string>& wanted);
    // The folder of the font file that installedAmong() found family in;
    // empty for a family it did not find, or where the catalog cannot tell.
    virtual std::string folderHolding(const std::string& family);

    // Lets the catalog read its whole list (which drawing text needs) on a
    // thread of its own while the caller goes on; awaitList() waits for it,
    // and must come before anything on the caller's side draws or measures
    // text. Both do nothing by default.
    virtual void readListAhead() {}
    virtual void awaitList() {}
};

// The entries of required, in their order, that no installed family equals
// exactly (letter case included).
std::vector<std::string> missingFontFamilies(FontCatalog& catalog, const std::vector<std::string>& required);

// missingFontFamilies(catalog, required) on a thread of its own, for a caller
// with work meanwhile that mostly waits on others (a display's replies, child
// processes). The caller leaves the catalog alone until missing() answered;
// the destructor waits for the check too.
class MissingFontsCheck
{
public:
    MissingFontsCheck(FontCatalog& catalog, std::vector<std::string> required);
    ~MissingFontsCheck();
    MissingFontsCheck(const MissingFontsCheck&) = delete;
    MissingFontsCheck& operator=(const MissingFontsCheck&) = delete;

    // Waits for the check; the same answer on every call.
    const std::vector<std::string>& missing();

private:
    FontCatalog& catalog;
    const std::vector<std::string> required;
    std::vector<std::string> found;
    std::thread worker;
};
