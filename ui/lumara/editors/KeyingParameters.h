// The keying editor's parameter rows: one table row per slider, toggle or
// typed value of each key mode, with its text, range, the input's property
// it edits and the group that decides when it shows. The panel builds,
// binds, enables and lays its rows out by walking this table.
#pragma once

#include "lumara/model/LumaraSceneRecords.h"

#include <span>

enum class KeyingGroup : int
{
    chromaControls = 0,
    chromaMaskValues,
    chromaAdvancedControls,
    chromaAdvancedValues,
    lumaControls,
    lumaMaskValues,
    lumaAdvancedControls,
    lumaAdvancedValues,
};
inline constexpr int keyingGroupCount = 8;

enum class KeyingRowKind
{
    slider,
    toggle,
    value, // a caption and a typed number, shown only in update mode 3
};

struct KeyingRowSpec
{
    using Source = LumaraSceneRecords::VideoSource;
    using FloatMember = Property_Base<sigslot::detail::null_mutex, float> Source::*;
    using BoolMember = Property_Base<sigslot::detail::null_mutex, bool> Source::*;

    const char* text;
    KeyingRowKind kind;
    int steps;     // slider intervals over the range
    bool negating; // a slider shows and writes the negated value; a value row takes "-"
    float minimum, maximum;
    FloatMember first;  // slider and value rows
    FloatMember second; // a second property the row writes too, or null
    BoolMember flag;    // toggle rows; null for GREYSCALE, which follows the saturation
    KeyingGroup group;
    bool translated; // the toggle's text goes through juce::translate
    bool simple;     // LIGHT, DARK, GREYSCALE: before the background, off while ADVANCED
};

// The chroma rows, then the luma rows, each in layout order.
std::span<const KeyingRowSpec> keyingRows();

bool isLumaGroup(KeyingGroup group);
bool isAdvancedGroup(KeyingGroup group);
bool isValueGroup(KeyingGroup group);

// Reads the number at the start of text, a point for the decimals whatever
// the locale (empty or no number reads 0), cut after three decimals,
// clamps it to [minimum, maximum] (a bound cut to thousandths toward zero)
// and sets it into property.
void SetFromText(Property_Base<float>& property, const juce::String& text, float minimum, float maximum);

// The value with three decimals and a point, as the value rows show it;
// empty when not finite.
juce::String keyingValueText(float value);
