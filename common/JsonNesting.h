// What a JSON text must keep to before it reaches JUCE's parser: its arrays
// and objects nest within a bound (the parser is recursive, so a hostile
// document could exhaust the stack), and its numbers fit the parser's
// integers (it adds up digits in a 64-bit integer, and an exponent's in an
// int, without a check: a longer literal overflows them).
#pragma once

#include <string_view>

// Whether no bracket of text (outside its strings) opens deeper than
// maxDepth. One pass, stopping at the first bracket past the bound; the text
// is not otherwise checked: unbalanced brackets or an unterminated string are
// left for the parser to refuse. Works on UTF-8 bytes, where a quote, a
// backslash or a bracket never occurs inside a multi-byte character.
bool jsonNestsWithin(std::string_view text, int maxDepth) noexcept;

// Whether every number of text (outside its strings) has at most 18
// significant digits before its fraction and an exponent of at most nine
// significant digits, which JUCE's reader adds up without overflow. Works on
// UTF-8 bytes, as jsonNestsWithin does; nothing else is checked.
bool jsonNumbersFit(std::string_view text) noexcept;
