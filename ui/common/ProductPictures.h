// The built-in product pictures: one simple drawing per product family, shown
// by the factory-reset wizard, the firmware window and the device sidebar.
// They are SVG texts compiled into the program; nothing is read from files.
#pragma once

#include <array>
#include <string_view>

// The USB product ids the table covers; every other id gets the default
// picture.
inline constexpr int firstPicturedProductId = 8;
inline constexpr int lastPicturedProductId = 129;

// Entry i is the SVG text of product id firstPicturedProductId + i. Ids that
// share a picture share one text (the same bytes, not copies).
extern const std::array<std::string_view, lastPicturedProductId - firstPicturedProductId + 1> productPictureTable;

// The SVG text of a product id's picture; the default picture (202 x 201)
// for ids outside the table.
std::string_view getProductPictureSvg(int productId);

// The video console's picture: model 0 (2343 x 1005) or any other model
// (1997 x 1004).
std::string_view getVideoConsolePictureSvg(int model);
