// What an XML text holds, told before it reaches a recursive parser (JUCE's
// XmlDocument reads each nested element by a nested call): how deep its
// elements nest, and whether it declares anything (a DOCTYPE or ENTITY
// declaration is where entity expansion and external entities start).
#pragma once

#include <cstddef>
#include <string_view>

// Where the start tag that opens at text[at] ("<name ...") ends: the index
// of its ">", quoted attribute values skipped; npos when the text ends first.
std::size_t xmlStartTagEnd(std::string_view text, std::size_t at) noexcept;

// Whether text's elements nest at most maxDepth deep and it holds no markup
// declaration ("<!" other than a comment or a CDATA section). One pass over
// the bytes: comments, CDATA sections, processing instructions and quoted
// attribute values are skipped, so no "<" or ">" inside them counts. The
// text is not otherwise checked; malformed markup is left for the parser.
bool xmlWithinBounds(std::string_view text, int maxDepth) noexcept;
