/*
 * Walks the text from one "<" to the next with a depth counter and no stack, so start and end tag
 * names are not matched. Each accepted kind of markup moves the position past its own end.
 */
#include "common/XmlNesting.h"

std::size_t xmlStartTagEnd(std::string_view text, std::size_t at) noexcept
{
    char quote = 0;
    for (auto end = at + 1; end < text.size(); ++end)
    {
        const char c = text[end];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return end;
    }
    return std::string_view::npos;
}

bool xmlWithinBounds(std::string_view text, int maxDepth) noexcept
{
    constexpr auto npos = std::string_view::npos;
    // The search starts behind the opener, so "<!-->" does not close itself with its own dashes.
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const auto found = text.find(end, from);
        return found == npos ? npos : found + end.size();
    };
    int depth = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != npos)
    {
        const auto rest = text.substr(at);
        if (rest.starts_with("<!--"))
            at = skipPast(at + 4, "-->");
        else if (rest.starts_with("<![CDATA["))
            at = skipPast(at + 9, "]]>");
        else if (rest.starts_with("<!"))
            return false;
        else if (rest.starts_with("<?"))
            at = skipPast(at + 2, "?>");
        else if (rest.starts_with("</"))
        {
            // A stray end tag must not push depth below zero, or later elements could nest past
            // maxDepth unnoticed.
            if (depth > 0)
                --depth;
            at = skipPast(at + 2, ">");
        }
        else
        {
            // Counted before the tag is known to be empty: with maxDepth 1, "<a><b/></a>" is
            // refused at b.
            if (++depth > maxDepth)
                return false;
            const auto end = xmlStartTagEnd(text, at);
            if (end == npos)
                return true;
            if (text[end - 1] == '/')
                --depth;
            at = end + 1;
        }
        if (at == npos)
            break;
    }
    return true;
}
