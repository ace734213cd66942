// The one reader of XML texts that come from outside: the video console's
// show texts, layouts and discovery replies, a console's recording meta
// data, the settings file. pugixml reads the text iteratively (no recursion,
// whatever the nesting) into a tree, which is then walked, iteratively too,
// against limits of size, nesting and elements; callers look at the tree
// only once the whole text was accepted. A text breaking any rule is refused
// as a whole, with the reason. No declaration is ever taken: a DOCTYPE is
// where entity expansion and external entities start.
//
// Knows nothing of JUCE, so the fuzzer builds it alone; XmlElementOf.h turns
// an accepted element into a juce::XmlElement. pugixml stays behind this
// header and XmlWriter.h.
#pragma once

#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
class xml_document;
} // namespace pugi

struct XmlLimits
{
    std::size_t maxBytes = 64 * 1024;
    // Elements inside each other, the root element counting as the first
    // level: this many are read, one more is refused.
    int maxDepth = 64;
    std::size_t maxElements = std::numeric_limits<std::size_t>::max();
    // Tabs and line ends in attribute values and line ends in texts stay as
    // written, as JUCE's reader keeps them (for the files JUCE writes);
    // otherwise XML's normalisation turns them into spaces and "\n".
    bool literalWhitespace = false;
    // Different element and attribute names: for a text made into JUCE's
    // elements, whose every new name costs a look through all names JUCE
    // holds.
    std::size_t maxNames = std::numeric_limits<std::size_t>::max();
};

class XmlTree;

// One attribute of an element. Valid while the XmlTree it came from lives.
class XmlAttribute
{
public:
    XmlAttribute() = default;

    bool exists() const { return attribute != nullptr; }
    std::string_view name() const;
    std::string_view value() const;
    // The element's next attribute; none after the last.
    XmlAttribute next() const;

private:
    friend class XmlNode;
    explicit XmlAttribute(pugi::xml_attribute_struct* a) : attribute(a) {}
    pugi::xml_attribute_struct* attribute = nullptr;
};

// One node of an accepted tree: an element or a text (character data or a
// CDATA section, entities and character references replaced); comments and
// processing instructions are not kept, nor texts of white space only.
// Names and texts are UTF-8 as written, NUL-terminated (a reference to
// U+0000 ends its text there; one to no character is kept as its bytes).
// Valid while the XmlTree it came from lives. Any thread.
class XmlNode
{
public:
    XmlNode() = default;

    bool exists() const { return node != nullptr; }
    bool isElement() const;
    bool isText() const;
    // An element's tag; empty for anything else.
    std::string_view name() const;
    // A text's characters; empty for anything else.
    std::string_view text() const;
    // The characters of an element's first text child; empty without one.
    std::string_view childText() const;

    // The first attribute of that name; none without one.
    XmlAttribute attribute(std::string_view name) const;
    XmlAttribute firstAttribute() const;

    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    // The element holding this node; none at the top.
    XmlNode parent() const;
    // The first child element of that name.
    XmlNode child(std::string_view name) const;
    // The next node in document order: this node's first child when descend,
    // else the next node after everything inside this one.
    XmlNode next(bool descend = true) const;

    // The children in document order.
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = XmlNode;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = XmlNode;

        XmlNode operator*() const;
        Iterator& operator++();
        bool operator==(const Iterator& o) const { return at == o.at; }
        bool operator!=(const Iterator& o) const { return at != o.at; }

    private:
        friend class XmlNode;
        explicit Iterator(pugi::xml_node_struct* n) : at(n) {}
        pugi::xml_node_struct* at = nullptr;
    };
    Iterator begin() const { return Iterator(firstChild().node); }
    Iterator end() const { return Iterator(nullptr); }

    bool operator==(const XmlNode& o) const { return node == o.node; }

private:
    friend class XmlTree;
    friend class XmlWriter;
    explicit XmlNode(pugi::xml_node_struct* n) : node(n) {}
    pugi::xml_node_struct* node = nullptr;
};

inline XmlNode XmlNode::Iterator::operator*() const
{
    return XmlNode(at);
}

// A text as read: its tree when it was accepted, else why not. Copies share
// the tree. Any thread.
class XmlTree
{
public:
    // Nothing read: no root, no reason.
    XmlTree() = default;

    // Reads utf8 at once, in time and memory linear in its length. Refused:
    // longer than maxBytes, a NUL byte, bytes that are no UTF-8, anything
    // that is not well-formed XML (a start tag never closed, markup cut off),
    // a DOCTYPE or other markup declaration, no element at all, elements
    // nested past maxDepth or more than maxElements of them, more than
    // maxNames different names. An encoding a declaration names is passed
    // over: the text is UTF-8.
    static XmlTree read(std::string_view utf8, const XmlLimits& limits);

    bool wasRead() const { return document != nullptr; }
    // The first element at the top; its siblings follow it (further
    // elements, and CDATA sections, which pugixml keeps there too). None when
    // the text was refused.
    XmlNode root() const;
    // Why the text was refused ("nesting deeper than 64 levels at byte 70");
    // empty when it was read.
    const std::string& refusal() const { return why; }

private:
    std::shared_ptr<const pugi::xml_document> document;
    std::string why;
};
