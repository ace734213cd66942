/*
 * Decides what may be handed to an opener: a web address by its form alone, a local path by what
 * is on disk now.
 */
#include "platform/desktop/DocumentOpener.h"

#include <algorithm>
#include <cctype>

#include <sys/stat.h>

namespace {

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
              });
}

} // namespace

bool DocumentOpener::isOpenable(const std::string& target)
{
    if (target.empty())
        return false;
    const bool control = std::any_of(target.begin(), target.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    if (control)
        return false;

    if (startsWithNoCase(target, "https://") || startsWithNoCase(target, "http://"))
    {
        const auto host = target.find("://") + 3;
        return host < target.size() && target.find(' ') == std::string::npos;
    }

    // stat follows symbolic links, so a link counts as its target and a dangling one is refused.
    struct stat st {};
    return target.front() == '/' && ::stat(target.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}
