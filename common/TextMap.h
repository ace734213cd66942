// Texts under keys, in the order the keys were first set, each key once:
// found and set at a constant cost however many there are, where JUCE's
// StringPairArray looks through every key (a file of many values read into
// one cost the square of their number). Keys are bytes, compared exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TextMap
{
public:
    using Entry = std::pair<std::string, std::string>;

    TextMap() = default;
    // The entries of list set in its order, in one pass.
    explicit TextMap(std::vector<Entry> list);

    // A key already there keeps its place and takes the new text.
    void set(std::string key, std::string text);
    // Nothing for a key not there.
    const std::string* find(std::string_view key) const;
    const std::vector<Entry>& all() const { return entries; }

private:
    // The slot of key, or the empty one where it would go.
    std::size_t slotOf(std::string_view key, std::uint64_t hash) const;
    void rehash(std::size_t slotCount);

    std::vector<Entry> entries;
    // An open table of the keys, at most half full, its size a power of two:
    // each slot the high half of its key's hash and one more than its index
    // in entries; 0 when empty. A table of nodes (std::unordered_map) cost
    // several times the parse of a file of many values.
    std::vector<std::uint64_t> slots;
};
