#include "ui/lumara/editors/KeyingParameters.h"

#include <cmath>
#include <cstdint>

namespace {

using S = KeyingRowSpec::Source;
using G = KeyingGroup;
constexpr auto slider = KeyingRowKind::slider;
constexpr auto toggle = KeyingRowKind::toggle;
constexpr auto value = KeyingRowKind::value;
constexpr float twoPi = 6.2831855f;

const KeyingRowSpec rows[] = {
    // Chroma.
    { "BOX EDGE X", value, 0, false, 0, 1, &S::chroma_box_edge_x, nullptr, nullptr, G::chromaMaskValues, false, false },
    { "BOX EDGE Y", value, 0, false, 0, 1, &S::chroma_box_edge_y, nullptr, nullptr, G::chromaMaskValues, false, false },
    { "BOX EDGE W", value, 0, false, 0, 1, &S::chroma_box_edge_width, nullptr, nullptr, G::chromaMaskValues, false,
      false },
    { "BOX EDGE H", value, 0, false, 0, 1, &S::chroma_box_edge_height, nullptr, nullptr, G::chromaMaskValues, false,
      false },
    { "BOX CORNERS", value, 0, false, 0, 1, &S::chroma_box_edge_corner_radius, nullptr, nullptr, G::chromaMaskValues,
      false, false },
    { "SOFTNESS", slider, 100, false, 0, 0.25f, &S::chroma_box_softness, nullptr, nullptr, G::chromaControls, false,
      false },
    { "BOX SOFTNESS", value, 0, false, 0, 0.25f, &S::chroma_box_softness, nullptr, nullptr, G::chromaMaskValues, false,
      false },
    { "SHADOW", slider, 100, false, 0, 1, &S::chroma_box_gain, nullptr, nullptr, G::chromaControls, false, false },
    { "BOX GAIN", value, 0, false, 0, 1, &S::chroma_box_gain, nullptr, nullptr, G::chromaMaskValues, false, false },
    { "MASK INVERT", toggle, 0, false, 0, 0, nullptr, nullptr, &S::chroma_box_invert, G::chromaControls, false, false },
    { "KEY LIFT", slider, 100, false, 0, 0.05f, &S::chroma_key_lift, nullptr, nullptr, G::chromaAdvancedControls, false,
      false },
    { "KEY LIFT", value, 0, false, 0, 0.05f, &S::chroma_key_lift, nullptr, nullptr, G::chromaAdvancedValues, false,
      false },
    { "KEY GAIN", slider, 400, false, 0, 60, &S::chroma_key_gain, nullptr, nullptr, G::chromaAdvancedControls, false,
      false },
    { "KEY GAIN", value, 0, false, 0, 60, &S::chroma_key_gain, nullptr, nullptr, G::chromaAdvancedValues, false,
      false },
    { "SMOOTHNESS", slider, 200, false, 0, 15, &S::chroma_luma_sup, nullptr, nullptr, G::chromaAdvancedControls, false,
      false },
    { "LUMA SUP", value, 0, false, 0, 15, &S::chroma_luma_sup, nullptr, nullptr, G::chromaAdvancedValues, false,
      false },
    { "SIMILARITY", slider, 200, false, 0.25f, 5, &S::chroma_a, nullptr, nullptr, G::chromaAdvancedControls, false,
      false },
    { "A", value, 0, false, 0.25f, 5, &S::chroma_a, nullptr, nullptr, G::chromaAdvancedValues, false, false },
    { "SPILL REDUCTION", slider, 100, false, 0, 2, &S::chroma_b, nullptr, nullptr, G::chromaAdvancedControls, false,
      false },
    { "B", value, 0, false, 0, 2, &S::chroma_b, nullptr, nullptr, G::chromaAdvancedValues, false, false },
    { "LUMA GAIN", slider, 100, false, 0, 2, &S::chroma_ycbcr_gain_x, nullptr, nullptr, G::chromaAdvancedControls,
      false, false },
    { "YCBCR GAIN X", value, 0, false, 0, 2, &S::chroma_ycbcr_gain_x, nullptr, nullptr, G::chromaAdvancedValues, false,
      false },
    { "CHROMA SATURATION", slider, 100, false, 0, 2, &S::chroma_ycbcr_gain_y, &S::chroma_ycbcr_gain_z, nullptr,
      G::chromaAdvancedControls, false, false },
    { "YCBCR GAIN Y", value, 0, false, 0, 2, &S::chroma_ycbcr_gain_y, nullptr, nullptr, G::chromaAdvancedValues, false,
      false },
    { "YCBCR GAIN Z", value, 0, false, 0, 2, &S::chroma_ycbcr_gain_z, nullptr, nullptr, G::chromaAdvancedValues, false,
      false },
    { "LUMA COMPENSATION", slider, 100, false, 0, 1, &S::chroma_luma_comp, nullptr, nullptr, G::chromaAdvancedControls,
      false, false },
    { "LUMA COMP", value, 0, false, 0, 1, &S::chroma_luma_comp, nullptr, nullptr, G::chromaAdvancedValues, false,
      false },
    { "LIFT", slider, 100, true, -0.5f, 0.5f, &S::chroma_lift, nullptr, nullptr, G::chromaAdvancedControls, false,
      false },
    { "LIFT", value, 0, true, -0.5f, 0.5f, &S::chroma_lift, nullptr, nullptr, G::chromaAdvancedValues, false, false },
    { "HUE", value, 0, false, 0, twoPi, &S::chroma_hue, nullptr, nullptr, G::chromaAdvancedValues, false, false },
    // Luma.
    { "LIGHT", slider, 100, false, 0, 5, &S::luma_key_gain, nullptr, nullptr, G::lumaControls, false, true },
    { "DARK", slider, 100, false, 0, 0.7f, &S::luma_key_lift, nullptr, nullptr, G::lumaControls, false, true },
    { "GREYSCALE", toggle, 0, false, 0, 0, nullptr, nullptr, nullptr, G::lumaControls, true, true },
    { "BOX EDGE X", value, 0, false, 0, 1, &S::luma_box_edge_x, nullptr, nullptr, G::lumaMaskValues, false, false },
    { "BOX EDGE Y", value, 0, false, 0, 1, &S::luma_box_edge_y, nullptr, nullptr, G::lumaMaskValues, false, false },
    { "BOX EDGE W", value, 0, false, 0, 1, &S::luma_box_edge_width, nullptr, nullptr, G::lumaMaskValues, false, false },
    { "BOX EDGE H", value, 0, false, 0, 1, &S::luma_box_edge_height, nullptr, nullptr, G::lumaMaskValues, false,
      false },
    { "BOX CORNERS", value, 0, false, 0, 1, &S::luma_box_edge_corner_radius, nullptr, nullptr, G::lumaMaskValues, false,
      false },
    { "SOFTNESS", slider, 100, false, 0, 0.25f, &S::luma_box_softness, nullptr, nullptr, G::lumaControls, false,
      false },
    { "BOX SOFTNESS", value, 0, false, 0, 0.25f, &S::luma_box_softness, nullptr, nullptr, G::lumaMaskValues, false,
      false },
    { "SHADOW", slider, 100, false, 0, 1, &S::luma_box_gain, nullptr, nullptr, G::lumaControls, false, false },
    { "BOX GAIN", value, 0, false, 0, 1, &S::luma_box_gain, nullptr, nullptr, G::lumaMaskValues, false, false },
    { "KEY LIFT", slider, 100, false, 0, 0.7f, &S::luma_key_lift, nullptr, nullptr, G::lumaAdvancedControls, false,
      false },
    { "KEY LIFT", value, 0, false, 0, 0.7f, &S::luma_key_lift, nullptr, nullptr, G::lumaAdvancedValues, false, false },
    { "KEY GAIN", slider, 100, false, 0, 5, &S::luma_key_gain, nullptr, nullptr, G::lumaAdvancedControls, false,
      false },
    { "KEY GAIN", value, 0, false, 0, 5, &S::luma_key_gain, nullptr, nullptr, G::lumaAdvancedValues, false, false },
    { "CONTRAST", slider, 100, false, 0, 2, &S::luma_ycbcr_gain_x, nullptr, nullptr, G::lumaAdvancedControls, false,
      false },
    { "YCBCR GAIN X", value, 0, false, 0, 2, &S::luma_ycbcr_gain_x, nullptr, nullptr, G::lumaAdvancedValues, false,
      false },
    { "SATURATION", slider, 100, false, 0, 2, &S::luma_ycbcr_gain_y, &S::luma_ycbcr_gain_z, nullptr,
      G::lumaAdvancedControls, false, false },
    { "YCBCR GAIN YZ", value, 0, false, 0, 2, &S::luma_ycbcr_gain_y, &S::luma_ycbcr_gain_z, nullptr,
      G::lumaAdvancedValues, false, false },
    { "LIFT", slider, 100, true, -0.5f, 0.5f, &S::luma_lift, nullptr, nullptr, G::lumaAdvancedControls, false, false },
    { "LIFT", value, 0, true, -0.5f, 0.5f, &S::luma_lift, nullptr, nullptr, G::lumaAdvancedValues, false, false },
    { "KEY INVERT", toggle, 0, false, 0, 0, nullptr, nullptr, &S::luma_key_invert, G::lumaAdvancedControls, true,
      false },
    { "MATTE", toggle, 0, false, 0, 0, nullptr, nullptr, &S::luma_matte_mode, G::lumaAdvancedControls, true, false },
};

// Thousandths a bound is cut to; a float bound such as 0.7 lies a hair
// below its decimal and must not lose a thousandth.
std::int64_t boundThousandths(float bound)
{
    const double scaled = static_cast<double>(bound) * 1000.0;
    const double nearest = std::round(scaled);
    return static_cast<std::int64_t>(std::abs(scaled - nearest) < 1e-3 ? nearest : std::trunc(scaled));
}

} // namespace

std::span<const KeyingRowSpec> keyingRows()
{
    return rows;
}

bool isLumaGroup(KeyingGroup group)
{
    return static_cast<int>(group) >= static_cast<int>(KeyingGroup::lumaControls);
}

bool isAdvancedGroup(KeyingGroup group)
{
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
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    constexpr std::int64_t cap = 1'000'000'000'000;
    std::int64_t thousandths = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        thousandths = std::min(cap, thousandths * 10 + (*p - '0'));
    thousandths *= 1000;
    if (*p == '.')
    {
        ++p;
        std::int64_t unit = 100;
        for (; *p >= '0' && *p <= '9'; ++p, unit /= 10)
            thousandths += unit * (*p - '0');
    }
    if (negative)
        thousandths = -thousandths;

    const auto low = boundThousandths(minimum), high = boundThousandths(maximum);
    if (static_cast<double>(thousandths) < static_cast<double>(minimum) * 1000.0)
        thousandths = low;
    else if (static_cast<double>(thousandths) > static_cast<double>(maximum) * 1000.0)
        thousandths = high;
    property.set(static_cast<float>(static_cast<double>(thousandths) / 1000.0));
}

juce::String keyingValueText(float v)
{
    if (!std::isfinite(v))
        return {};
    const auto thousandths = static_cast<long long>(std::llround(static_cast<double>(v) * 1000.0));
    const auto magnitude = thousandths < 0 ? -thousandths : thousandths;
    const auto fraction = juce::String(magnitude % 1000).paddedLeft('0', 3);
    return (thousandths < 0 ? "-" : "") + juce::String(magnitude / 1000) + "." + fraction;
}
