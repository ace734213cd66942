#include "common/XmlReader.h"

#include "common/Utf8Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

pugi::xml_node pugiNode(pugi::xml_node_struct* node)
{
    return pugi::xml_node(node);
}

pugi::xml_attribute pugiAttribute(pugi::xml_attribute_struct* attribute)
{
    return pugi::xml_attribute(attribute);
}

// pugixml's default options but for two: a DOCTYPE becomes a node, so that
// it is seen and refused; and with literal white space, attribute values and
// texts keep their tabs and line ends.
unsigned parseOptions(const XmlLimits& limits)
{
    auto options = pugi::parse_default | pugi::parse_doctype;
    if (limits.literalWhitespace)
        options &= ~(pugi::parse_wconv_attribute | pugi::parse_eol);
    return options;
}

std::string atByte(std::string what, std::ptrdiff_t offset)
{
    return what + " at byte " + std::to_string(offset);
}

// Why pugixml refused the text. It reads "<!" followed by anything but a
// comment, a CDATA section or a DOCTYPE as a tag of unknown kind, at the
// byte after the "<!". A text that ends inside a name or a tag is refused
// past its end, where pugixml looked for more: the last byte read is named
// then, and no byte at all for an empty text.
std::string parseFailure(const pugi::xml_parse_result& result, std::string_view text)
{
    const auto read = result.offset;
    const auto at = std::min<std::ptrdiff_t>(read, static_cast<std::ptrdiff_t>(text.size()) - 1);
    if (result.status == pugi::status_bad_doctype)
        return atByte("a DOCTYPE declaration", at);
    if (result.status == pugi::status_unrecognized_tag && read >= 2 && read <= static_cast<std::ptrdiff_t>(text.size())
        && text.substr(static_cast<std::size_t>(read) - 2, 2) == "<!")
        return atByte("a markup declaration", read - 2);
    if (result.status == pugi::status_out_of_memory)
        return "no memory to read it";
    const auto why = std::string("not well-formed XML (") + result.description() + ")";
    return text.empty() ? why : atByte(why, at);
}

// Where node's markup starts in text: the "<" before an element's name,
// the "<!" before a DOCTYPE's content.
std::ptrdiff_t startOf(const pugi::xml_node& node, std::string_view text)
{
    const auto at = static_cast<std::size_t>(node.offset_debug());
    const auto open = text.rfind(node.type() == pugi::node_element ? "<" : "<!", at);
    return static_cast<std::ptrdiff_t>(open == std::string_view::npos ? at : open);
}

// The different names of a text. Texts repeat their shapes, so an
// element's name and each of its attributes' are first held against the
// name at that place in the element before, which spares hashing most.
class NameCount
{
public:
    // Whether element brings the names past max.
    bool exceeds(const pugi::xml_node& element, std::size_t max)
    {
        add(0, element.name());
        std::size_t place = 1;
        for (auto a = element.first_attribute(); a; a = a.next_attribute())
            add(place++, a.name());
        return names.size() > max;
    }

private:
    void add(std::size_t place, std::string_view name)
    {
        if (place < recent.size() && recent[place] == name)
            return;
        names.insert(name);
        if (place >= maxPlaces)
            return;
        if (place >= recent.size())
            recent.resize(place + 1);
        recent[place] = name;
    }

    static constexpr std::size_t maxPlaces = 64;
    std::vector<std::string_view> recent; // by place
    std::unordered_set<std::string_view> names;
};

// Walks the whole tree once, without recursion, against the limits of
// nesting, elements and names; the first breach found, if any.
std::optional<std::string> breachOf(const pugi::xml_document& document, std::string_view text, const XmlLimits& limits)
{
    std::size_t elements = 0;
    const bool countNames = limits.maxNames != std::numeric_limits<std::size_t>::max();
    NameCount names;
    int depth = 0; // the elements around node
    for (auto node = document.first_child(); node;)
    {
        if (node.type() == pugi::node_doctype)
            return atByte("a DOCTYPE declaration", startOf(node, text));
        const bool element = node.type() == pugi::node_element;
        if (element)
        {
            if (depth >= limits.maxDepth)
                return atByte("nesting deeper than " + std::to_string(limits.maxDepth) + " levels",
                              startOf(node, text));
            if (++elements > limits.maxElements)
                return atByte("more than " + std::to_string(limits.maxElements) + " elements", startOf(node, text));
            if (countNames && names.exceeds(node, limits.maxNames))
                return atByte("more than " + std::to_string(limits.maxNames) + " different names",
                              startOf(node, text));
            if (const auto child = node.first_child())
            {
                ++depth;
                node = child;
                continue;
            }
        }
        while (node && !node.next_sibling())
        {
            node = node.parent();
            if (node.type() == pugi::node_element)
                --depth;
        }
        if (node)
            node = node.next_sibling();
    }
    return std::nullopt;
}

} // namespace

XmlTree XmlTree::read(std::string_view utf8, const XmlLimits& limits)
{
    XmlTree tree;
    if (utf8.size() > limits.maxBytes)
    {
        tree.why = "longer than " + std::to_string(limits.maxBytes) + " bytes";
        return tree;
    }
    // pugixml would take a NUL byte for the end of the text.
    if (const auto nul = utf8.find('\0'); nul != std::string_view::npos)
    {
        tree.why = atByte("a NUL byte", static_cast<std::ptrdiff_t>(nul));
        return tree;
    }
    if (const auto bad = firstNonUtf8Byte(utf8); bad != std::string_view::npos)
    {
        tree.why = atByte("bytes that are no UTF-8", static_cast<std::ptrdiff_t>(bad));
        return tree;
    }
    try
    {
        auto document = std::make_shared<pugi::xml_document>();
        // Naming the encoding keeps a declaration in the text from switching
        // the parser to another one.
        const auto parsed = document->load_buffer(utf8.data(), utf8.size(), parseOptions(limits), pugi::encoding_utf8);
        if (!parsed)
        {
            tree.why = parseFailure(parsed, utf8);
            return tree;
        }
        if (auto breach = breachOf(*document, utf8, limits))
        {
            tree.why = std::move(*breach);
            return tree;
        }
        tree.document = std::move(document);
    }
    catch (const std::exception&)
    {
        // Only allocations throw.
        tree.why = "no memory to read it";
    }
    return tree;
}

XmlNode XmlTree::root() const
{
    return document != nullptr ? XmlNode(document->document_element().internal_object()) : XmlNode();
}

std::string_view XmlAttribute::name() const
{
    return pugiAttribute(attribute).name();
}

std::string_view XmlAttribute::value() const
{
    return pugiAttribute(attribute).value();
}

XmlAttribute XmlAttribute::next() const
{
    return XmlAttribute(pugiAttribute(attribute).next_attribute().internal_object());
}

bool XmlNode::isElement() const
{
    return pugiNode(node).type() == pugi::node_element;
}

bool XmlNode::isText() const
{
    const auto type = pugiNode(node).type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

std::string_view XmlNode::name() const
{
    return isElement() ? pugiNode(node).name() : "";
}

std::string_view XmlNode::text() const
{
    return isText() ? pugiNode(node).value() : "";
}

std::string_view XmlNode::childText() const
{
    return isElement() ? pugiNode(node).child_value() : "";
}

XmlAttribute XmlNode::attribute(std::string_view wanted) const
{
    for (auto a = firstAttribute(); a.exists(); a = a.next())
        if (a.name() == wanted)
            return a;
    return {};
}

XmlAttribute XmlNode::firstAttribute() const
{
    return XmlAttribute(pugiNode(node).first_attribute().internal_object());
}

XmlNode XmlNode::firstChild() const
{
    return XmlNode(pugiNode(node).first_child().internal_object());
}

XmlNode XmlNode::lastChild() const
{
    return XmlNode(pugiNode(node).last_child().internal_object());
}

XmlNode XmlNode::nextSibling() const
{
    return XmlNode(pugiNode(node).next_sibling().internal_object());
}

XmlNode XmlNode::previousSibling() const
{
    return XmlNode(pugiNode(node).previous_sibling().internal_object());
}

XmlNode XmlNode::parent() const
{
    const auto up = pugiNode(node).parent();
    return up.type() == pugi::node_element ? XmlNode(up.internal_object()) : XmlNode();
}

XmlNode XmlNode::child(std::string_view wanted) const
{
    for (auto c = firstChild(); c.exists(); c = c.nextSibling())
        if (c.isElement() && c.name() == wanted)
            return c;
    return {};
}

XmlNode::Iterator& XmlNode::Iterator::operator++()
{
    at = pugiNode(at).next_sibling().internal_object();
    return *this;
}

XmlNode XmlNode::next(bool descend) const
{
    auto at = pugiNode(node);
    if (descend && at.first_child())
        return XmlNode(at.first_child().internal_object());
    for (; at; at = at.parent())
        if (const auto sibling = at.next_sibling())
            return XmlNode(sibling.internal_object());
    return {};
}
