// The show document: the console's "/show" XML text held as a tree of
// property bags, each an ordered list of key/value texts standing for one
// element and its attributes. The remote control reads every "/show" message
// into a fresh document and copies the values it needs into the model.
//
// Console text is read once by the bounded XML reader (common/XmlReader.h);
// a text it refuses is refused whole.
// A document belongs to the one thread that builds it; nothing here locks.
#pragma once

#include "common/XmlReader.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

// Bounds of a "/show" text.
constexpr std::size_t maxShowTextBytes = std::size_t { 16 } << 20; // of its UTF-8 form
constexpr int maxShowElementDepth = 64;                            // the root is at depth 1
constexpr int maxShowElements = 200'000;

// A "/show" text read under its bounds: at most maxShowTextBytes of UTF-8,
// elements nested at most maxShowElementDepth deep and at most
// maxShowElements of them, no markup declaration (entity expansion is never
// wanted from the console), well-formed; the tree, or why not.
XmlTree readShowText(const juce::String& text);

// An element's attributes in the order their keys were first set; keys are
// unique and compare exactly (code point by code point, letter case counts).
class BaseProperties
{
public:
    using Attribute = std::pair<juce::String, juce::String>;

    BaseProperties() = default;
    BaseProperties(const BaseProperties&) = default;
    BaseProperties(BaseProperties&&) = default;
    BaseProperties& operator=(const BaseProperties&) = default;
    BaseProperties& operator=(BaseProperties&&) = default;
    virtual ~BaseProperties() = default;

    // Replaces the attribute list with the element's attributes in document
    // order; a key given twice keeps its first place and its last value.
    virtual void ReadAttributes(const XmlNode& node);
    virtual juce::String GetOpenTag() = 0;
    virtual juce::String GetCloseTag() = 0;

    // Replaces the value of an existing key in its place, else appends.
    void SetProperty(const juce::String& key, const juce::String& value);
    // The value of the key, else defaultValue.
    juce::String GetProperty(const juce::String& key, const juce::String& defaultValue) const;

    const std::vector<Attribute>& GetAttributes() const { return attributes; }

private:
    std::vector<Attribute> attributes;
};

class LmrLayer : public BaseProperties
{
public:
    juce::String GetOpenTag() override { return "<Layer "; }
    juce::String GetCloseTag() override { return " />"; }
};

class LmrScene : public BaseProperties
{
public:
    // The attributes, then one layer per element child of a first child
    // "VideoLayers"; layers beyond the children stay as they are.
    void ReadAttributes(const XmlNode& node) override;
    juce::String GetOpenTag() override { return {}; }
    juce::String GetCloseTag() override { return {}; }

    std::vector<LmrLayer> layers;
};

class LmrFile : public BaseProperties
{
public:
    juce::String GetOpenTag() override { return "<File "; }
    juce::String GetCloseTag() override { return " />"; }
};

class LmrStream : public BaseProperties
{
public:
    // A stream whose only pair is ("name", name).
    explicit LmrStream(const juce::String& name);
    juce::String GetOpenTag() override { return "<Stream "; }
    juce::String GetCloseTag() override { return " />"; }
};

class LmrVideoSource : public BaseProperties
{
public:
    juce::String GetOpenTag() override { return "<VideoSource "; }
    juce::String GetCloseTag() override { return " />"; }
};

// The whole show; the root's attributes are its own list.
class LmrShow : public BaseProperties
{
public:
    using FileGroup = std::pair<juce::String, std::vector<LmrFile>>;

    // No attributes, scenes, streams or video sources; the eight file groups
    // named and empty.
    LmrShow();

    // Fills the document from a "/show" text whose root is "LmrShow" or
    // "LmrProject". A text readShowText refuses or one with another root
    // leaves the document as it was and gives the reason.
    juce::Result Read(const juce::String& xmlText);
    // The same from the root element of a text already read by the caller:
    // one reading serves a reader that needs the tree for more than the show.
    juce::Result ReadDocument(const XmlNode& root);

    // The key's value in stream number index; an empty text (not the
    // default) when there is no such stream.
    juce::String GetStreamProperty(size_t index, const juce::String& key, const juce::String& defaultValue) const;

    juce::String GetOpenTag() override { return {}; }
    juce::String GetCloseTag() override { return {}; }

    // The changed flag, cleared.
    virtual bool TakeChangedFlag();
    virtual void Noop();
    // The document as indented XML text in UTF-8, in the form Read accepts.
    // Empty only when memory ran out.
    virtual juce::String Write() const;

    std::vector<LmrScene> scenes;
    // "MovieFiles", "ImageFiles", "StingerFiles", "MediaFiles",
    // "OverlayFiles", "AudioFiles", "HtmlFiles", "SlideShowFiles".
    std::array<FileGroup, 8> fileGroups;
    std::vector<LmrStream> streams;
    static constexpr const char* streamsGroupName = "Streams";
    static constexpr const char* streamItemName = "Stream";
    std::vector<LmrVideoSource> videoSources;

private:
    bool changed = false;
};
