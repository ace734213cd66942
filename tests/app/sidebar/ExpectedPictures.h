// Which picture the sidebar shows for a kind, a video console's model and a
// unit's product id, with each picture's format and pixel size, written
// down from the program's description (not from its code).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace expected_pictures {

struct Picture
{
    std::string format; // "PNG" or "SVG"
    int width;
    int height;
};

// Every picture by its name here: "kind N", "kind 32 model 0", "kind 32
// other", "product N" (the first id of a group with a picture of its own) and
// "default".
inline const std::map<std::string, Picture>& pictures()
{
    static const std::map<std::string, Picture> table {
        { "kind 1", { "PNG", 55, 49 } },
        { "kind 2", { "SVG", 610, 634 } },
        { "kind 3", { "SVG", 49, 40 } },
        { "kind 4", { "PNG", 63, 49 } },
        { "kind 5", { "SVG", 82, 85 } },
        { "kind 6", { "SVG", 82, 85 } },
        { "kind 7", { "SVG", 591, 610 } },
        { "kind 8", { "SVG", 592, 610 } },
        { "kind 9", { "SVG", 68, 51 } },
        { "kind 10", { "SVG", 591, 609 } },
        { "kind 11", { "SVG", 591, 613 } },
        { "kind 12", { "SVG", 311, 317 } },
        { "kind 13", { "SVG", 311, 317 } },
        { "kind 14", { "PNG", 500, 520 } },
        { "kind 15", { "PNG", 116, 528 } },
        { "kind 16", { "PNG", 388, 740 } },
        { "kind 19", { "PNG", 306, 323 } },
        { "kind 20", { "PNG", 280, 341 } },
        { "kind 24", { "SVG", 557, 554 } },
        { "kind 25", { "SVG", 47, 251 } },
        { "kind 26", { "PNG", 300, 300 } },
        { "kind 27", { "PNG", 1000, 1000 } },
        { "kind 28", { "PNG", 20, 32 } },
        { "kind 29", { "PNG", 300, 300 } },
        { "kind 30", { "SVG", 356, 535 } },
        { "kind 31", { "SVG", 169, 627 } },
        { "kind 32 model 0", { "SVG", 2343, 1005 } },
        { "kind 32 other", { "SVG", 1997, 1004 } },
        { "product 8", { "SVG", 377, 1581 } },
        { "product 10", { "SVG", 1206, 375 } },
        { "product 21", { "PNG", 92, 92 } },
        { "product 26", { "SVG", 49, 364 } },
        { "product 101", { "PNG", 1682, 1682 } },
        { "product 125", { "PNG", 250, 250 } },
        { "default", { "SVG", 202, 201 } },
    };
    return table;
}

// The product ids 8 to 129 that do not show the default picture.
inline std::string productPictureName(int productId)
{
    static const std::vector<std::pair<std::vector<int>, std::string>> groups {
        { { 8, 9 }, "product 8" },
        { { 10, 11 }, "product 10" },
        { { 21, 22 }, "product 21" },
        { { 26, 27 }, "product 26" },
        { { 28 }, "kind 25" },
        { { 30, 41, 45 }, "kind 6" },
        { { 31, 42, 46 }, "kind 5" },
        { { 35 }, "kind 24" },
        { { 48, 55, 114, 120 }, "kind 1" },
        { { 51, 52 }, "kind 26" },
        { { 53, 54 }, "kind 27" },
        { { 56, 85 }, "kind 3" },
        { { 58, 59 }, "kind 28" },
        { { 62, 63 }, "kind 29" },
        { { 68 }, "kind 8" },
        { { 70 }, "kind 7" },
        { { 74, 75 }, "kind 30" },
        { { 76, 77, 84 }, "kind 31" },
        { { 79, 80, 115, 121 }, "kind 2" },
        { { 86 }, "kind 11" },
        { { 88 }, "kind 10" },
        { { 90, 122 }, "kind 9" },
        { { 95 }, "kind 12" },
        { { 97 }, "kind 13" },
        { { 99 }, "kind 14" },
        { { 101, 103 }, "product 101" },
        { { 105 }, "kind 16" },
        { { 106 }, "kind 15" },
        { { 110 }, "kind 20" },
        { { 112 }, "kind 19" },
        { { 125, 129 }, "product 125" },
    };
    for (const auto& [ids, name] : groups)
        for (const int id : ids)
            if (id == productId)
                return name;
    return "default";
}

// The picture's name for a kind, a model and the unit's product id (none: no
// HID entry); "" when there is no picture.
inline std::string pictureName(std::uint32_t kind, int model, std::optional<int> productId)
{
    if (kind == 32)
        return model == 0 ? "kind 32 model 0" : "kind 32 other";
    if (pictures().count("kind " + std::to_string(kind)) != 0)
        return "kind " + std::to_string(kind);
    if (!productId)
        return "";
    return productPictureName(*productId);
}

} // namespace expected_pictures
