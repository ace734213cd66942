/*
 * Describes each parameter row of the keying panel in one static table and converts row values to
 * and from text. The panel walks the table through keyingRows() to build, link and lay out its
 * widgets, and sorts the rows with the group tests, which work on the numeric order of
 * KeyingGroup. SetFromText and keyingValueText both count in whole thousandths, so a text the
 * panel shows reads back as the value it stands for.
 */
#include "ui/lumara/editors/KeyingParameters.h"

#include <cmath>
#include <cstdint>

namespace {

using KeyingSource = KeyingRowSpec::Source;
using KG = KeyingGroup;
constexpr auto sliderRow = KeyingRowKind::slider;
constexpr auto toggleRow = KeyingRowKind::toggle;
constexpr auto valueRow = KeyingRowKind::value;
// Upper bound of HUE, a full turn in radians.
constexpr float keyingTwoPi = 6.2831855f;

// The entries are positional, so a new field in KeyingRowSpec shifts them all. Table order is the
// order on screen within each block, and the three simple luma rows must stay first in
// lumaControls, as the panel counts them to place the masking header. Where a slider and a value
// row edit the same field, their bounds agree and should be changed together. GREYSCALE has no
// field and no flag; the panel picks it out by that. Steps are 0 for toggles and value rows, since
// sliders alone use them.
const KeyingRowSpec keyingRowTable[] = {
    // Chroma.
    { "BOX EDGE X", valueRow, 0, false, 0, 1, &KeyingSource::chroma_box_edge_x, nullptr, nullptr, KG::chromaMaskValues,
      false, false },
    { "BOX EDGE Y", valueRow, 0, false, 0, 1, &KeyingSource::chroma_box_edge_y, nullptr, nullptr, KG::chromaMaskValues,
      false, false },
    { "BOX EDGE W", valueRow, 0, false, 0, 1, &KeyingSource::chroma_box_edge_width, nullptr, nullptr,
      KG::chromaMaskValues, false, false },
    { "BOX EDGE H", valueRow, 0, false, 0, 1, &KeyingSource::chroma_box_edge_height, nullptr, nullptr,
      KG::chromaMaskValues, false, false },
    { "BOX CORNERS", valueRow, 0, false, 0, 1, &KeyingSource::chroma_box_edge_corner_radius, nullptr, nullptr,
      KG::chromaMaskValues, false, false },
    { "SOFTNESS", sliderRow, 100, false, 0, 0.25f, &KeyingSource::chroma_box_softness, nullptr, nullptr,
      KG::chromaControls, false, false },
    { "BOX SOFTNESS", valueRow, 0, false, 0, 0.25f, &KeyingSource::chroma_box_softness, nullptr, nullptr,
      KG::chromaMaskValues, false, false },
    { "SHADOW", sliderRow, 100, false, 0, 1, &KeyingSource::chroma_box_gain, nullptr, nullptr, KG::chromaControls,
      false, false },
    { "BOX GAIN", valueRow, 0, false, 0, 1, &KeyingSource::chroma_box_gain, nullptr, nullptr, KG::chromaMaskValues,
      false, false },
    { "MASK INVERT", toggleRow, 0, false, 0, 0, nullptr, nullptr, &KeyingSource::chroma_box_invert, KG::chromaControls,
      false, false },
    { "KEY LIFT", sliderRow, 100, false, 0, 0.05f, &KeyingSource::chroma_key_lift, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "KEY LIFT", valueRow, 0, false, 0, 0.05f, &KeyingSource::chroma_key_lift, nullptr, nullptr,
      KG::chromaAdvancedValues, false, false },
    { "KEY GAIN", sliderRow, 400, false, 0, 60, &KeyingSource::chroma_key_gain, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "KEY GAIN", valueRow, 0, false, 0, 60, &KeyingSource::chroma_key_gain, nullptr, nullptr, KG::chromaAdvancedValues,
      false, false },
    { "SMOOTHNESS", sliderRow, 200, false, 0, 15, &KeyingSource::chroma_luma_sup, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "LUMA SUP", valueRow, 0, false, 0, 15, &KeyingSource::chroma_luma_sup, nullptr, nullptr, KG::chromaAdvancedValues,
      false, false },
    { "SIMILARITY", sliderRow, 200, false, 0.25f, 5, &KeyingSource::chroma_a, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "A", valueRow, 0, false, 0.25f, 5, &KeyingSource::chroma_a, nullptr, nullptr, KG::chromaAdvancedValues, false,
      false },
    { "SPILL REDUCTION", sliderRow, 100, false, 0, 2, &KeyingSource::chroma_b, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "B", valueRow, 0, false, 0, 2, &KeyingSource::chroma_b, nullptr, nullptr, KG::chromaAdvancedValues, false,
      false },
    { "LUMA GAIN", sliderRow, 100, false, 0, 2, &KeyingSource::chroma_ycbcr_gain_x, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "YCBCR GAIN X", valueRow, 0, false, 0, 2, &KeyingSource::chroma_ycbcr_gain_x, nullptr, nullptr,
      KG::chromaAdvancedValues, false, false },
    { "CHROMA SATURATION", sliderRow, 100, false, 0, 2, &KeyingSource::chroma_ycbcr_gain_y,
      &KeyingSource::chroma_ycbcr_gain_z, nullptr, KG::chromaAdvancedControls, false, false },
    { "YCBCR GAIN Y", valueRow, 0, false, 0, 2, &KeyingSource::chroma_ycbcr_gain_y, nullptr, nullptr,
      KG::chromaAdvancedValues, false, false },
    { "YCBCR GAIN Z", valueRow, 0, false, 0, 2, &KeyingSource::chroma_ycbcr_gain_z, nullptr, nullptr,
      KG::chromaAdvancedValues, false, false },
    { "LUMA COMPENSATION", sliderRow, 100, false, 0, 1, &KeyingSource::chroma_luma_comp, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "LUMA COMP", valueRow, 0, false, 0, 1, &KeyingSource::chroma_luma_comp, nullptr, nullptr,
      KG::chromaAdvancedValues, false, false },
    { "LIFT", sliderRow, 100, true, -0.5f, 0.5f, &KeyingSource::chroma_lift, nullptr, nullptr,
      KG::chromaAdvancedControls, false, false },
    { "LIFT", valueRow, 0, true, -0.5f, 0.5f, &KeyingSource::chroma_lift, nullptr, nullptr, KG::chromaAdvancedValues,
      false, false },
    { "HUE", valueRow, 0, false, 0, keyingTwoPi, &KeyingSource::chroma_hue, nullptr, nullptr, KG::chromaAdvancedValues,
      false, false },
    // Luma.
    { "LIGHT", sliderRow, 100, false, 0, 5, &KeyingSource::luma_key_gain, nullptr, nullptr, KG::lumaControls, false,
      true },
    { "DARK", sliderRow, 100, false, 0, 0.7f, &KeyingSource::luma_key_lift, nullptr, nullptr, KG::lumaControls, false,
      true },
    { "GREYSCALE", toggleRow, 0, false, 0, 0, nullptr, nullptr, nullptr, KG::lumaControls, true, true },
    { "BOX EDGE X", valueRow, 0, false, 0, 1, &KeyingSource::luma_box_edge_x, nullptr, nullptr, KG::lumaMaskValues,
      false, false },
    { "BOX EDGE Y", valueRow, 0, false, 0, 1, &KeyingSource::luma_box_edge_y, nullptr, nullptr, KG::lumaMaskValues,
      false, false },
    { "BOX EDGE W", valueRow, 0, false, 0, 1, &KeyingSource::luma_box_edge_width, nullptr, nullptr, KG::lumaMaskValues,
      false, false },
    { "BOX EDGE H", valueRow, 0, false, 0, 1, &KeyingSource::luma_box_edge_height, nullptr, nullptr, KG::lumaMaskValues,
      false, false },
    { "BOX CORNERS", valueRow, 0, false, 0, 1, &KeyingSource::luma_box_edge_corner_radius, nullptr, nullptr,
      KG::lumaMaskValues, false, false },
    { "SOFTNESS", sliderRow, 100, false, 0, 0.25f, &KeyingSource::luma_box_softness, nullptr, nullptr, KG::lumaControls,
      false, false },
    { "BOX SOFTNESS", valueRow, 0, false, 0, 0.25f, &KeyingSource::luma_box_softness, nullptr, nullptr,
      KG::lumaMaskValues, false, false },
    { "SHADOW", sliderRow, 100, false, 0, 1, &KeyingSource::luma_box_gain, nullptr, nullptr, KG::lumaControls, false,
      false },
    { "BOX GAIN", valueRow, 0, false, 0, 1, &KeyingSource::luma_box_gain, nullptr, nullptr, KG::lumaMaskValues, false,
      false },
    { "KEY LIFT", sliderRow, 100, false, 0, 0.7f, &KeyingSource::luma_key_lift, nullptr, nullptr,
      KG::lumaAdvancedControls, false, false },
    { "KEY LIFT", valueRow, 0, false, 0, 0.7f, &KeyingSource::luma_key_lift, nullptr, nullptr, KG::lumaAdvancedValues,
      false, false },
    { "KEY GAIN", sliderRow, 100, false, 0, 5, &KeyingSource::luma_key_gain, nullptr, nullptr, KG::lumaAdvancedControls,
      false, false },
    { "KEY GAIN", valueRow, 0, false, 0, 5, &KeyingSource::luma_key_gain, nullptr, nullptr, KG::lumaAdvancedValues,
      false, false },
    { "CONTRAST", sliderRow, 100, false, 0, 2, &KeyingSource::luma_ycbcr_gain_x, nullptr, nullptr,
      KG::lumaAdvancedControls, false, false },
    { "YCBCR GAIN X", valueRow, 0, false, 0, 2, &KeyingSource::luma_ycbcr_gain_x, nullptr, nullptr,
      KG::lumaAdvancedValues, false, false },
    { "SATURATION", sliderRow, 100, false, 0, 2, &KeyingSource::luma_ycbcr_gain_y, &KeyingSource::luma_ycbcr_gain_z,
      nullptr, KG::lumaAdvancedControls, false, false },
    { "YCBCR GAIN YZ", valueRow, 0, false, 0, 2, &KeyingSource::luma_ycbcr_gain_y, &KeyingSource::luma_ycbcr_gain_z,
      nullptr, KG::lumaAdvancedValues, false, false },
    { "LIFT", sliderRow, 100, true, -0.5f, 0.5f, &KeyingSource::luma_lift, nullptr, nullptr, KG::lumaAdvancedControls,
      false, false },
    { "LIFT", valueRow, 0, true, -0.5f, 0.5f, &KeyingSource::luma_lift, nullptr, nullptr, KG::lumaAdvancedValues, false,
      false },
    { "KEY INVERT", toggleRow, 0, false, 0, 0, nullptr, nullptr, &KeyingSource::luma_key_invert,
      KG::lumaAdvancedControls, true, false },
    { "MATTE", toggleRow, 0, false, 0, 0, nullptr, nullptr, &KeyingSource::luma_matte_mode, KG::lumaAdvancedControls,
      true, false },
};

// Thousandths a bound is cut to; a float bound such as 0.7 lies a hair
// below its decimal and must not lose a thousandth.
std::int64_t keyingBoundThousandths(float bound)
{
    // A bound within 0.001 of a whole thousandth takes that one, and any other is cut towards
    // zero. 0.7f gives about 699.99999 and becomes 700, where plain cutting would give 699. The
    // upper bound of HUE gives about 6283.19 and becomes 6283, which stays inside the range.
    const double scaled = static_cast<double>(bound) * 1000.0;
    const double nearest = std::round(scaled);
    return static_cast<std::int64_t>(std::abs(scaled - nearest) < 1e-3 ? nearest : std::trunc(scaled));
}

} // namespace

std::span<const KeyingRowSpec> keyingRows()
{
    // The table is static, so the spec pointers that the panel's rows keep stay valid for the
    // whole run.
    return keyingRowTable;
}

bool isLumaGroup(KeyingGroup group)
{
    // Relies on the enum listing the chroma groups before lumaControls and the luma groups from
    // there on.
    return static_cast<int>(group) >= static_cast<int>(KeyingGroup::lumaControls);
}

bool isAdvancedGroup(KeyingGroup group)
{
    // The groups come in fours for chroma and again for luma: controls, mask values, advanced
    // controls, advanced values. The remainder is 2 or 3 for the advanced pair, and isValueGroup
    // takes the odd places. A group added in between would upset these tests.
    const int g = static_cast<int>(group) % 4;
    return g >= 2;
}

bool isValueGroup(KeyingGroup group)
{
    return static_cast<int>(group) % 2 == 1;
}

void SetFromText(Property_Base<float>& property, const juce::String& text, float minimum, float maximum)
{
    // Decimal digits into whole thousandths, so "0.251" is 251 and never a
    // float times 1000 cut a hair low.
    auto p = text.getCharPointer();
    // Reading stops at the first character that does not fit, so "12abc" gives 12. Text without
    // digits gives 0, which is then held to the range: a row that starts at 0.25 stores 0.25.
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    // Long input stops growing here, so neither the next digit nor the factor of 1000 below can
    // overflow 64 bits: the largest value is 10 to the power 15. It is far above the table's
    // bounds and ends up at the maximum.
    constexpr std::int64_t cap = 1'000'000'000'000;
    std::int64_t thousandths = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        thousandths = std::min(cap, thousandths * 10 + (*p - '0'));
    thousandths *= 1000;
    if (*p == '.')
    {
        ++p;
        // The unit goes 100, 10, 1 and then 0, so digits past the third are read but add nothing:
        // "0.2519" gives 200 + 50 + 1 = 251, cut and not rounded.
        std::int64_t unit = 100;
        for (; *p >= '0' && *p <= '9'; ++p, unit /= 10)
            thousandths += unit * (*p - '0');
    }
    if (negative)
        thousandths = -thousandths;

    const auto low = keyingBoundThousandths(minimum), high = keyingBoundThousandths(maximum);
    // The test uses the bound as it is, and the result takes the bound in thousandths. On LIFT
    // "-0.6" is -600, below -500, and stores -0.5. "0.7" against 0.7f is 700 over 699.99999, and
    // still gives 700.
    if (static_cast<double>(thousandths) < static_cast<double>(minimum) * 1000.0)
        thousandths = low;
    else if (static_cast<double>(thousandths) > static_cast<double>(maximum) * 1000.0)
        thousandths = high;
    // The division is done in double and narrowed once, so 700 comes out as the same float as 0.7f
    // in the table.
    property.set(static_cast<float>(static_cast<double>(thousandths) / 1000.0));
}

juce::String keyingValueText(float v)
{
    // llround has no defined result for infinity or NaN, so these give an empty text.
    if (!std::isfinite(v))
        return {};
    // Rounding to the nearest thousandth shows 0.7f as 0.700. The sign is handled apart, because
    // -5 / 1000 is 0 and would lose it: -0.005 gives "-0.005", while -0.0004 rounds to 0 and shows
    // no minus. The padding turns 50 into "050", so 0.05 does not read as 0.50.
    const auto thousandths = static_cast<long long>(std::llround(static_cast<double>(v) * 1000.0));
    const auto magnitude = thousandths < 0 ? -thousandths : thousandths;
    const auto fraction = juce::String(magnitude % 1000).paddedLeft('0', 3);
    return (thousandths < 0 ? "-" : "") + juce::String(magnitude / 1000) + "." + fraction;
}
