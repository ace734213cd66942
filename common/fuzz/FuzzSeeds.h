// What every fuzzer's seeds program shares: the folder it writes its first
// corpus into, its one argument, and writing a seed there.
#pragma once

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace fuzzseeds {

// The folder given as the one argument; nothing, after a usage line on
// standard error, for anything else.
inline std::optional<std::string> folderOf(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return std::nullopt;
    }
    return std::string(argv[1]);
}

// bytes as folder/name, replacing a file of that name.
inline bool save(const std::string& folder, const std::string& name, std::string_view bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace fuzzseeds
