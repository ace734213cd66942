/*
 * Pairs the numbers of the console's enumerations with their texts and lists the attribute keys of
 * scenes, layers, media scenes and overlays. Each table or list is a function-local static, built
 * on first call and then shared by const reference. The functions that need another table call its
 * function, so it is built in time whoever asks first. isAttributeKey tests a key against
 * whichever list the caller passes.
 */
#include "lumara/model/LumaraNameTables.h"

using E = LumaraEnums;

const LumaraNameTable<E::SwitchingModeType>& SwitchingModeTypeNames()
{
    static const LumaraNameTable<E::SwitchingModeType> table {
        { 0, "instant" },
        { 1, "preview" },
        { 2, "studioLeft" },
        { 3, "studioRight" },
    };
    return table;
}

const LumaraNameTable<E::OnAirModeType>& OnAirModeTypeNames()
{
    static const LumaraNameTable<E::OnAirModeType> table { { 0, "stream" }, { 1, "record" }, { 2, "recordStream" } };
    return table;
}

const LumaraNameTable<E::TransitionType>& TransitionTypeNames()
{
    static const LumaraNameTable<E::TransitionType> table {
        { 0, "cut" }, { 1, "fade" }, { 2, "dip" }, { 3, "wipe" }, { 4, "effect" }, { 5, "stinger" },
    };
    return table;
}

const LumaraNameTable<E::TransitionSubType>& TransitionSubTypeNames()
{
    // The spellings mix underscores and hyphens, as in "top_bottom" and "barndoor-v"; they are
    // data to be matched, so they must not be made uniform.
    static const LumaraNameTable<E::TransitionSubType> table {
        { 0, "none" },        { 1, "dipBlack" },    { 2, "leftright" },   { 3, "top_bottom" }, { 4, "box_tl" },
        { 5, "box_tr" },      { 6, "box_br" },      { 7, "box_bl" },      { 8, "corners" },    { 9, "barndoor-v" },
        { 10, "barndoor-h" }, { 11, "diagonal_1" }, { 12, "diagonal_2" },
    };
    return table;
}

const LumaraNameTable<E::StreamQuality>& StreamQualityNames()
{
    static const LumaraNameTable<E::StreamQuality> table {
        { 0, "stream_low" },
        { 1, "stream_medium" },
        { 2, "stream_high" },
    };
    return table;
}

const LumaraNameTable<E::LogoJustification>& LogoJustificationNames()
{
    static const LumaraNameTable<E::LogoJustification> table {
        { 0, "topLeft" },
        { 1, "topRight" },
        { 2, "bottomLeft" },
        { 3, "bottomRight" },
    };
    return table;
}

const juce::String& DefaultTransitionName()
{
    // Taken from the table so that it always names the transition of value 1.
    static const juce::String name = TransitionTypeNames().textOf(E::TransitionType::fade);
    return name;
}

// An empty text and "none" are read as "fade" and give value 1, "wipe" gives 3, and a text that
// the table lacks falls back to cut.
E::TransitionType transitionTypeFromText(const juce::String& text)
{
    // Both branches are existing const strings, so the reference binds to one of them without a
    // copy.
    const auto& read = text.isEmpty() || text == "none" ? DefaultTransitionName() : text;
    return TransitionTypeNames().valueOf(read, E::TransitionType::cut);
}

const juce::StringArray& SceneAttributeKeys()
{
    static const juce::StringArray keys {
        "name", "layout", "border_enable", "border_size", "border_colour", LumaraParameterNames::cornerRadius(),
    };
    return keys;
}

const juce::StringArray& LayerAttributeKeys()
{
    static const juce::StringArray keys {
        "name", "source", "source_file", "transform", LumaraParameterNames::ptzPreset(),
    };
    return keys;
}

const juce::StringArray& MediaSceneAttributeKeys()
{
    static const juce::StringArray keys {
        "name",          "file_path",  "media_in_start", "media_in_end",    "media_out_start",
        "media_out_end", "press_mode", "replay",         "next_scene_type",
    };
    return keys;
}

const juce::StringArray& OverlaySceneAttributeKeys()
{
    static const juce::StringArray keys {
        "name", "file_path", "source", "source_file", "transform", "transition", "transition_time",
    };
    return keys;
}

bool isAttributeKey(const juce::StringArray& keys, const juce::String& key)
{
    // The false turns off ignoring case: "name" is found, "Name" is not.
    return keys.contains(key, false);
}
