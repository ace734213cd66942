// One table of Intel HEX texts made from a sound image: the line endings and
// trailing blank lines it may have, and the lines that are not records (a
// record that lost its ':' at the first, second or last line, stray text
// between records). The decoder, the wireless updater's image reader and the
// outside readers (objcopy, python3-intelhex) all go through it.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace intelhex_cases {

struct LineCase
{
    std::string name;
    std::string text;
    // The line that is not a record; 0: the text is sound.
    std::uint64_t refusedLine = 0;
};

inline void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// sound: records one a line, each line ended by "\n", the end record last.
inline std::vector<LineCase> lineCases(const std::string& sound)
{
    std::vector<std::string> lines;
    std::istringstream in(sound);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto join = [](std::vector<std::string> those, const char* end) {
        std::string text;
        for (const auto& line : those)
            text += line + end;
        return text;
    };
    const auto unmarked = [&](std::size_t index, const char* end) {
        auto those = lines;
        those[index].erase(0, 1);
        return join(those, end);
    };
    auto stray = lines;
    stray.insert(stray.begin() + 2, "image 1.47");
    const std::uint64_t last = lines.size();
    return {
        { "LF line ends", join(lines, "\n"), 0 },
        { "CR-LF line ends", join(lines, "\r\n"), 0 },
        { "trailing blank lines", join(lines, "\n") + "\n\r\n\n", 0 },
        { "no ':' on the first line", unmarked(0, "\n"), 1 },
        { "no ':' on the second line", unmarked(1, "\n"), 2 },
        { "no ':' on the second line, CR-LF", unmarked(1, "\r\n"), 2 },
        { "no ':' on the last line", unmarked(lines.size() - 1, "\n"), last },
        { "stray text between records", join(stray, "\n"), 3 },
    };
}

} // namespace intelhex_cases
