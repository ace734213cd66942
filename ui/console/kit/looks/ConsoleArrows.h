// The console's combo-box and show-button arrows as SVG texts: a 10 x 8
// triangle pointing down, and a 9 x 9 one pointing up while a list is open.
#pragma once

#include <string_view>

inline constexpr std::string_view consoleArrowDownSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="8" viewBox="0 0 10 8">)"
    R"(<path d="M0 0H10L5 8Z" fill="#747474"/></svg>)";
inline constexpr std::string_view consoleArrowUpSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9" viewBox="0 0 9 9">)"
    R"(<path d="M0 9H9L4.5 0Z" fill="#747474"/></svg>)";
