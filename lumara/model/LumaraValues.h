// The small value types of the video-console model: a layer's transform and
// source, the end action of a media scene, the picture-in-picture element,
// with their text forms.
//
// Tables are function-local statics, so that another file's static
// initialiser finds them filled.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>

// The 1920x1080 output, the default of every transform.
const juce::Rectangle<int>& kFullFrame();

// What a layer, an overlay or a key background shows.
struct MultiLayerSource
{
    int kind = 0; // 0 none, 1 video input, 2 media button, 3 media file
    int id = 0;   // video input 0-5 or media scene 0-6; otherwise 0
    juce::String text;

    bool operator==(const MultiLayerSource&) const = default;
};

// What a media scene does when its clip ends.
struct MediaPlayMode
{
    int kind = 0; // 0 none, 1 loop, 2 video input, 3 scene, 4 media scene
    int index = 0;

    bool operator==(const MediaPlayMode&) const = default;
};

namespace FlexPad {
// How a media scene plays when its pad is pressed.
enum PressModeType : int
{
    toggle = 0,
    hold = 1,
    oneShot = 2,
};
} // namespace FlexPad

struct LumaraValues
{
    using MultiLayerSource = ::MultiLayerSource;
    using MediaPlayMode = ::MediaPlayMode;

    // Crop and placement of a layer or overlay on the output.
    struct TransformInfo
    {
        juce::Rectangle<int> frame = kFullFrame();            // the whole source, in source pixels
        juce::Rectangle<float> crop = kFullFrame().toFloat(); // the part shown, in source pixels
        juce::Rectangle<int> placement = kFullFrame();        // where the part lies, in output pixels
        float corners = 0.0f;

        // NaN equals NaN field by field: two linked transforms holding a NaN
        // would otherwise hand it back and forth without end.
        bool operator==(const TransformInfo& o) const noexcept;
    };

    // One element of the console's picture-in-picture layout.
    struct PipLayoutElement
    {
        int kind = 0; // a MultiLayerSource kind
        juce::String text;

        bool operator==(const PipLayoutElement&) const = default;
    };
};

// Kind to name, in the console's order; equal kinds keep their order.
const std::multimap<int, juce::String>& SourceKindNames();

// The name a kind is sent as: its first entry; the empty text for a kind
// without one.
const juce::String& sourceKindName(int kind);

// The kind of a received name: the first entry with exactly that text, 0 when
// none has it.
int sourceKindOf(const juce::String& name);

// A layer source as "kind name|value". The value of a video input or media
// button is its 1-based number; a number out of range gives kind 0 with the
// value kept as text.
MultiLayerSource parseMultiLayerSourceText(const juce::String& text);

// True for kind 0 and for a text whose file name (after the last "/" or "\")
// is empty.
bool IsSourceEmpty(int kind, const juce::String& text);

// "x y w h | x y w h | x y w h | corners", numbers as juce::String(double)
// writes them.
juce::String transformInfoText(const LumaraValues::TransformInfo& transform);

// Reads transformInfoText's form. A missing, empty or unreadable number is 0,
// as is a part that is not a finite number; corners are limited to 0-540.
LumaraValues::TransformInfo ParseTransformInfo(const juce::String& text);

// The first four numbers of a text split at ",", ";", space, tab, CR and LF
// after leading white space; a missing or unreadable one is 0.
std::array<int, 4> ParseIntQuad(const juce::String& text);

// "none", "loop", or "videoIn", "scene", "media" followed by "@" and the index.
// A kind out of range is written as "none".
juce::String mediaPlayModeText(const MediaPlayMode& mode);

// "name@index": an unknown name gives kind 0, a missing or unreadable index 0.
MediaPlayMode parseMediaPlayMode(const juce::String& text);
