// The ordered table of texts under keys.
#include "common/TextMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<TextMap::Entry>;

// Each case runs twice, once through the constructor's list and once through set, so both ways of
// filling a map have to agree on order and texts.
TEST(TextMap, KeysKeepTheirFirstPlaceAndTakeTheLastText)
{
    struct Case
    {
        const char* what;
        // The entries go in as they stand here, repeats included.
        Entries sets;
        // What all() has to return, in this order: b=1, a=2, b=3 gives b=3, a=2, since b keeps
        // place 0 and takes the later text.
        Entries all;
    };
    // The key with a NUL is built with its length 3. Made from the bare literal it would end at
    // the NUL and become "a", the key of the entry after it.
    const Case cases[] = {
        { "nothing", {}, {} },
        { "in the order set", { { "b", "1" }, { "a", "2" }, { "c", "3" } }, { { "b", "1" }, { "a", "2" }, { "c", "3" } } },
        { "a repeated key", { { "b", "1" }, { "a", "2" }, { "b", "3" } }, { { "b", "3" }, { "a", "2" } } },
        { "keys of other case", { { "Key", "1" }, { "key", "2" } }, { { "Key", "1" }, { "key", "2" } } },
        { "the empty key and text", { { "", "" }, { "x", "" }, { "", "e" } }, { { "", "e" }, { "x", "" } } },
        { "bytes beyond ASCII and a NUL",
          { { "caf\xc3\xa9", "1" }, { std::string("a\0b", 3), "2" }, { "a", "3" } },
          { { "caf\xc3\xa9", "1" }, { std::string("a\0b", 3), "2" }, { "a", "3" } } },
    };
    for (const auto& c : cases)
        for (const bool listed : { false, true })
        {
            SCOPED_TRACE(std::string(c.what) + (listed ? ", listed" : ", set one by one"));
            TextMap map(listed ? c.sets : Entries {});
            if (!listed)
                for (const auto& [key, text] : c.sets)
                    map.set(key, text);
            EXPECT_EQ(map.all(), c.all);
            for (const auto& [key, text] : c.all)
            {
                // Asserted, as the next line dereferences the pointer.
                ASSERT_NE(map.find(key), nullptr) << key;
                EXPECT_EQ(*map.find(key), text);
            }
            EXPECT_EQ(map.find("missing"), nullptr);
            // No case uses this key, so it has to land at the back, also in the map that was empty
            // until now.
            map.set("later", "l");
            EXPECT_EQ(map.all().back(), TextMap::Entry("later", "l"));
        }
}

// Past every growth of the table, listed or set one by one, every key is
// found once.
TEST(TextMap, ManyKeysAreAllFoundInTheirOrder)
{
    constexpr int count = 100000;
    for (const bool listed : { false, true })
    {
        SCOPED_TRACE(listed ? "listed" : "set one by one");
        Entries list;
        for (int i = 0; i < count; ++i)
            list.emplace_back("key" + std::to_string(i), std::to_string(i));
        // The even keys come a second time, so the list has 150000 entries for 100000 keys.
        for (int i = 0; i < count; i += 2)
            list.emplace_back("key" + std::to_string(i), "again");
        TextMap map(listed ? list : Entries {});
        if (!listed)
            for (const auto& [key, text] : list)
                map.set(key, text);
        // Asserted before the loop, which indexes all() up to count - 1.
        ASSERT_EQ(map.all().size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            const auto key = "key" + std::to_string(i);
            // key0 is still at place 0 although it was set again after key99999.
            ASSERT_EQ(map.all()[static_cast<std::size_t>(i)].first, key);
            const auto* text = map.find(key);
            ASSERT_NE(text, nullptr) << key;
            EXPECT_EQ(*text, i % 2 == 0 ? "again" : std::to_string(i));
        }
        EXPECT_EQ(map.find("key" + std::to_string(count)), nullptr);
    }
}

} // namespace
