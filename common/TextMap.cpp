/*
 * Keeps the entries in a vector in first-set order and finds them through a separate table of
 * 64-bit slots, probed linearly. Each lookup, insertion and rebuild goes through slotOf, which
 * relies on the table having a power-of-two size and at least one empty slot.
 */
#include "common/TextMap.h"

#include <functional>

namespace {

constexpr std::uint64_t hashBits = 0xFFFFFFFF00000000ull, indexBits = 0xFFFFFFFFull;

std::uint64_t hashOf(std::string_view key)
{
    return std::hash<std::string_view> {}(key);
}

// The smallest table that holds entries at most half full.
std::size_t slotsFor(std::size_t entries)
{
    std::size_t count = 16;
    // 8 entries get 16 slots; 9 need 18 and so get 32.
    while (count < 2 * entries)
        count *= 2;
    return count;
}

} // namespace

TextMap::TextMap(std::vector<Entry> list)
{
    // The hashes first, so that each slot is asked of memory well before it
    // is looked at: the table of a long list lies far beyond the caches.
    std::vector<std::uint64_t> hashes(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        hashes[i] = hashOf(list[i].first);
    entries.reserve(list.size());
    slots.assign(slotsFor(list.size()), 0);
    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (i + ahead < list.size())
            __builtin_prefetch(&slots[static_cast<std::size_t>(hashes[i + ahead]) & (slots.size() - 1)]);
        auto& slot = slots[slotOf(list[i].first, hashes[i])];
        // A taken slot means the key came earlier in the list: the later text wins, the first
        // place stays.
        if (slot != 0)
            entries[(slot & indexBits) - 1].second = std::move(list[i].second);
        else
        {
            entries.push_back(std::move(list[i]));
            // Taken after the push, the size is the index plus one: the third entry stores 3 and
            // is read back as entries[2]. No used slot is therefore ever 0.
            slot = (hashes[i] & hashBits) | entries.size();
        }
    }
}

void TextMap::set(std::string key, std::string text)
{
    const auto hash = hashOf(key);
    if (!slots.empty())
        if (const auto slot = slots[slotOf(key, hash)]; slot != 0)
        {
            entries[(slot & indexBits) - 1].second = std::move(text);
            return;
        }
    // With 16 slots the ninth key gives 18 > 16 and doubles the table; an empty table is first
    // made here too.
    if (2 * (entries.size() + 1) > slots.size())
        rehash(slotsFor(entries.size() + 1));
    // Looked up only after a possible rehash, which changes positions, and before key is moved
    // from.
    const auto at = slotOf(key, hash);
    entries.emplace_back(std::move(key), std::move(text));
    slots[at] = (hash & hashBits) | entries.size();
}

const std::string* TextMap::find(std::string_view key) const
{
    if (slots.empty())
        return nullptr;
    const auto slot = slots[slotOf(key, hashOf(key))];
    return slot != 0 ? &entries[(slot & indexBits) - 1].second : nullptr;
}

std::size_t TextMap::slotOf(std::string_view key, std::uint64_t hash) const
{
    const auto mask = slots.size() - 1;
    for (auto i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask)
    {
        const auto slot = slots[i];
        // The low hash bits chose the starting slot; the high half screens out most other keys
        // before the text is compared. The probe ends because half the slots stay empty.
        if (slot == 0 || ((slot & hashBits) == (hash & hashBits) && entries[(slot & indexBits) - 1].first == key))
            return i;
    }
}

void TextMap::rehash(std::size_t slotCount)
{
    slots.assign(slotCount, 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const auto hash = hashOf(entries[i].first);
        slots[slotOf(entries[i].first, hash)] = (hash & hashBits) | (i + 1);
    }
}
