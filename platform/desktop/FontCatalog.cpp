/*
 * Answers which wanted families are installed or missing by exact comparison with the catalog's
 * list, keeping the caller's order and repeats. The check runs that comparison on a worker thread
 * and hands over its result after joining it.
 */
#include "platform/desktop/FontCatalog.h"

#include <algorithm>
#include <system_error>
#include <utility>

std::vector<std::string> FontCatalog::installedAmong(const std::vector<std::string>& wanted)
{
    const auto installed = familyNames();
    std::vector<std::string> found;
    for (const auto& name : wanted)
        if (std::find(installed.begin(), installed.end(), name) != installed.end())
            found.push_back(name);
    return found;
}

std::string FontCatalog::folderHolding(const std::string&)
{
    return {};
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

MissingFontsCheck::MissingFontsCheck(FontCatalog& fonts, std::vector<std::string> names)
    : catalog(fonts), required(std::move(names))
{
    try
    {
        worker = std::thread([this] { found = missingFontFamilies(catalog, required); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the answer is only later than it could be.
        found = missingFontFamilies(catalog, required);
    }
}

MissingFontsCheck::~MissingFontsCheck()
{
    // Destroying a std::thread that is still joinable would end the program, and the worker uses
    // this object's members.
    if (worker.joinable())
        worker.join();
}

const std::vector<std::string>& MissingFontsCheck::missing()
{
    // The join makes the worker's write to found visible here; later calls, or a check run without
    // a thread, find nothing to join.
    if (worker.joinable())
        worker.join();
    return found;
}
