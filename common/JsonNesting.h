// How deeply the arrays and objects of a JSON text nest, counted before the
// text reaches JUCE's recursive parser, so that a hostile document cannot
// exhaust the stack.
#pragma once

#include <string_view>

// Whether no bracket of text (outside its strings) opens deeper than
// maxDepth. One pass, stopping at the first bracket past the bound; the text
// is not otherwise checked: unbalanced brackets or an unterminated string are
// left for the parser to refuse. Works on UTF-8 bytes, where a quote, a
// backslash or a bracket never occurs inside a multi-byte character.
bool jsonNestsWithin(std::string_view text, int maxDepth) noexcept;
