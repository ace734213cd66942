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

// The folder given as the one argument, as a writer of text seeds into it:
// false after a usage line on standard error when there is none.
class TextSeeds
{
public:
    TextSeeds(int argc, char** argv) : folder(folderOf(argc, argv)) {}
    explicit operator bool() const { return folder.has_value(); }
    void operator()(const std::string& name, std::string_view text) const { save(*folder, name, text); }

private:
    std::optional<std::string> folder;
};

} // namespace fuzzseeds
