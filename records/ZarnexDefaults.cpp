// The maker's processor settings per USB product, one table per processor.
// A row lists its products as spans; the row without spans, last in each
// table, is the one for every product not listed.
#include "records/ZarnexParams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// A range of product ids with both ends included. The defaults put first above last, so the unused
// places of a Products array match no id; with 0 and 0 they would match product 0.
struct Span
{
    int first = 1;
    int last = 0; // empty unless set
};

using Products = std::array<Span, 4>;

// { 26, 27 } matches 26 and 27 but not 28; an empty span never matches, since no id is both at
// least 1 and at most 0.
bool lists(const Products& products, int productId)
{
    for (const Span& s : products)
        if (productId >= s.first && productId <= s.last)
            return true;
    return false;
}

// True only when all four spans are empty, which is how a row written with {} is recognised.
bool isCommonRow(const Products& products)
{
    for (const Span& s : products)
        if (s.first <= s.last)
            return false;
    return true;
}

// The first row listing the product, else the common row.
template <typename Row, std::size_t N>
const Row& rowFor(const std::array<Row, N>& table, int productId)
{
    // The first match wins, so if two rows ever listed the same id, their order in the table would
    // decide.
    for (const Row& row : table)
        if (lists(row.products, productId))
            return row;
    // Searched only after every listed product has failed, so the common row cannot hide a
    // specific one.
    for (const Row& row : table)
        if (isCommonRow(row.products))
            return row;
    // Reached only by a table without a common row; it keeps the returned reference valid as long
    // as the table has at least one row.
    return table.back();
}

struct ParameterLayout
{
    float threshold, ratio, attack, release, gain;
};

// The rows are filled by position, and release comes fifth here but fourth in ParameterLayout. The
// scales differ too: release is 21 in paramsA and 0.21 in blockA, so numbers cannot be copied
// across.
struct BlockLayout
{
    float threshold, ratio, attack, fourth, release, gain;
    std::uint8_t flag;
};

// Both layouts in one row; an empty layout leaves the record as it is.
struct CompressorRow
{
    Products products;
    std::optional<ParameterLayout> parameters;
    std::optional<BlockLayout> block;
};

struct NoiseGateRow
{
    Products products;
    float threshold, attack, hold, release, range, hysteresis;
};

// Shared by two processors: amount becomes harmonics for Airglow and drive for Deepwell.
struct EnhancerRow
{
    Products products;
    float amount, tune, aux;
};

constexpr ParameterLayout paramsA { -20.0f, 3.0f, 0.7f, 21.0f, 2.0f };
constexpr ParameterLayout paramsB { -25.0f, 2.0f, 0.7f, 21.0f, 3.0f };
constexpr ParameterLayout paramsC { -24.0f, 3.0f, 0.7f, 21.0f, 3.0f };
constexpr ParameterLayout paramsD { -25.0f, 2.0f, 0.7f, 21.0f, 2.0f };
constexpr BlockLayout blockA { -20.0f, 3.0f, 0.7f, 0.21f, 0.21f, 2.0f, 0 };
constexpr BlockLayout blockB { -18.0f, 3.0f, 0.7f, 0.21f, 0.21f, 2.0f, 0 };
constexpr BlockLayout blockC { -25.0f, 2.0f, 0.7f, 0.21f, 0.21f, 2.0f, 0 };
constexpr BlockLayout blockCommon { -18.0f, 3.0f, 0.3f, 0.2f, 0.2f, 2.0f, 0 };
// Empty optionals. A listed product with one of these does not fall back to the common row:
// product 26 with a mode-2 record keeps its values and does not get paramsA.
constexpr std::optional<ParameterLayout> keepParameters;
constexpr std::optional<BlockLayout> keepBlock;

// The product groups of the two layouts differ, so each group of either
// layout is a row of its own here.
const auto compressorDefaults = std::to_array<CompressorRow>({
    { { { { 26, 27 } } }, keepParameters, blockA },
    { { { { 28, 29 } } }, paramsA, blockA },
    { { { { 35, 35 } } }, keepParameters, blockB },
    { { { { 51, 54 } } }, paramsB, keepBlock },
    { { { { 58, 59 }, { 62, 63 } } }, paramsC, keepBlock },
    { { { { 60, 61 }, { 76, 77 }, { 84, 84 } } }, paramsD, keepBlock },
    { { { { 74, 75 } } }, paramsD, blockC },
    { {}, paramsA, blockCommon },
});

// The columns follow NoiseGateRow: threshold, attack, hold, release, range, hysteresis. Product 76
// gets threshold -38 and attack 30; product 55 is in no span and gets -42 and 0.8 from the last
// row.
const auto noiseGateDefaults = std::to_array<NoiseGateRow>({
    { { { { 26, 27 } } }, -45.0f, 6.0f, 0.1f, 0.4f, -25.0f, 0.2f },
    { { { { 28, 29 } } }, -42.0f, 6.0f, 0.1f, 0.4f, -9.0f, 0.2f },
    { { { { 35, 35 } } }, -42.0f, 6.0f, 0.1f, 0.4f, -25.0f, 0.2f },
    { { { { 51, 54 }, { 58, 59 }, { 62, 63 } } }, -40.0f, 30.0f, 0.05f, 0.2f, -9.0f, 0.2f },
    { { { { 60, 61 }, { 76, 77 }, { 84, 84 } } }, -38.0f, 30.0f, 0.05f, 0.2f, -9.0f, 0.2f },
    { { { { 74, 75 } } }, -38.0f, 0.3f, 0.05f, 0.2f, -9.0f, 0.2f },
    { {}, -42.0f, 0.8f, 0.08f, 0.21f, -9.0f, 0.5f },
});

// harmonics, tune, aux
const auto airglowDefaults = std::to_array<EnhancerRow>({
    { { { { 26, 29 } } }, 59.0f, 3705.0f, 200.0f },
    { { { { 35, 35 } } }, 59.0f, 3360.0f, 200.0f },
    { { { { 51, 54 }, { 58, 59 }, { 62, 63 } } }, 85.0f, 3500.0f, 200.0f },
    { { { { 60, 61 }, { 76, 77 }, { 84, 84 } } }, 66.6f, 3500.0f, 200.0f },
    { { { { 74, 75 } } }, 70.0f, 3500.0f, 200.0f },
    { {}, 49.0f, 3516.0f, 200.0f },
});

// drive, tune, aux
const auto deepwellDefaults = std::to_array<EnhancerRow>({
    { { { { 26, 29 } } }, 59.0f, 158.0f, 110.0f },
    { { { { 35, 35 } } }, 59.0f, 158.0f, 110.0f },
    { { { { 51, 54 }, { 58, 59 }, { 62, 63 } } }, 80.0f, 90.0f, 110.0f },
    { { { { 60, 61 }, { 76, 77 }, { 84, 84 } } }, 63.0f, 90.0f, 110.0f },
    { { { { 74, 75 } } }, 65.0f, 90.0f, 110.0f },
    { {}, 62.0f, 131.0f, 220.0f },
});

} // namespace

void ApplyCompressorDefaults(Property_Base<CompressorParams>& compressor, int productId)
{
    CompressorParams r = compressor.get();
    const CompressorRow& row = rowFor(compressorDefaults, productId);
    // The record's mode picks the layout and the row may still decline it. For product 51, mode 2
    // loads paramsB (threshold -25, gain 3), while mode 1 changes nothing because that row has no
    // block.
    if (r.mode == 2 && row.parameters)
    {
        const ParameterLayout& p = *row.parameters;
        r.threshold = p.threshold;
        r.ratio = p.ratio;
        r.attack = p.attack;
        r.release = p.release;
        r.gain = p.gain;
    }
    else if (r.mode == 1 && row.block)
    {
        const BlockLayout& b = *row.block;
        r.blockThreshold = b.threshold;
        r.blockRatio = b.ratio;
        r.blockAttack = b.attack;
        r.blockFourth = b.fourth;
        r.blockRelease = b.release;
        r.blockGain = b.gain;
        // The block constants above all hold 0 here, so applying a block clears a flag that the
        // record had set.
        r.blockFlag = b.flag;
    }
    compressor.set(r);
}

// The fields are changed in a copy and stored with one set, so listeners and a linked record see
// all six new values together, never a mix of old and new.
void ApplyNoiseGateDefaults(Property_Base<NoiseGateParams>& noiseGate, int productId)
{
    NoiseGateParams r = noiseGate.get();
    const NoiseGateRow& row = rowFor(noiseGateDefaults, productId);
    r.threshold = row.threshold;
    r.attack = row.attack;
    r.hold = row.hold;
    r.release = row.release;
    r.range = row.range;
    r.hysteresis = row.hysteresis;
    noiseGate.set(r);
}

void ApplyAirglowDefaults(Property_Base<AirglowParams>& airglow, int productId)
{
    AirglowParams r = airglow.get();
    const EnhancerRow& row = rowFor(airglowDefaults, productId);
    r.harmonics = row.amount;
    r.tune = row.tune;
    r.aux = row.aux;
    airglow.set(r);
}

// Product 74 gets drive 65, tune 90 and aux 110; an unlisted product gets 62, 131 and 220.
void ApplyDeepwellDefaults(Property_Base<DeepwellParams>& deepwell, int productId)
{
    DeepwellParams r = deepwell.get();
    const EnhancerRow& row = rowFor(deepwellDefaults, productId);
    r.drive = row.amount;
    r.tune = row.tune;
    r.aux = row.aux;
    deepwell.set(r);
}
