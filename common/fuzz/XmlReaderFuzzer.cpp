// Feeds arbitrary bytes to the reader of outside XML texts under the limits
// of its kinds of caller (the video console's show texts, the files JUCE
// wrote with their white space kept, the discovery replies) and under tight
// limits that put their edges within reach. An accepted text must keep to
// every limit: its size, its nesting, its number of elements, a tree of
// elements and texts only, found alike by every way of walking it; and the
// tree, written out again by the writer, must read again to the same tree.
// ASan and UBSan catch the rest.
#include "common/Utf8Text.h"
#include "common/XmlReader.h"
#include "common/XmlWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A tree as the events of a walk in document order: "<name", "@name=value"
// per attribute, ">", "'text'", "/" at an element's end. Adjacent texts are
// one, texts of white space only are none and line ends are "\n" unless the
// limits keep white space literal: what a text written out again can differ
// in without anything of its content being lost.
class Events
{
public:
    explicit Events(bool literal) : literalWhitespace(literal) {}

    void open(const XmlNode& element)
    {
        flush();
        events.push_back("<" + std::string(element.name()));
        for (auto a = element.firstAttribute(); a.exists(); a = a.next())
            events.push_back("@" + std::string(a.name()) + "=" + std::string(a.value()));
        events.push_back(">");
    }
    void text(std::string_view part) { pending.append(part); }
    void close()
    {
        flush();
        events.push_back("/");
    }
    void flush()
    {
        if (!literalWhitespace)
        {
            std::string lines;
            for (std::size_t i = 0; i < pending.size(); ++i)
                if (pending[i] != '\r')
                    lines += pending[i];
                else if (i + 1 >= pending.size() || pending[i + 1] != '\n')
                    lines += '\n';
            pending = lines;
        }
        bool blank = true;
        for (const char c : pending)
            blank = blank && isSpace(c);
        if (!blank)
            events.push_back("'" + pending + "'");
        pending.clear();
    }

    std::vector<std::string> events;

private:
    const bool literalWhitespace;
    std::string pending;
};

struct Shape
{
    std::vector<std::string> events;
    std::size_t elements = 0;
    int depth = 0;
    // A character reference to no character (a surrogate, past U+10FFFF)
    // is kept as its bytes, which are then no UTF-8.
    bool utf8 = true;
};

// Checks every node of an accepted tree against the limits and the
// accessors, without recursion.
Shape checkAndWalk(const XmlTree& tree, const XmlLimits& limits)
{
    Shape shape;
    Events events(limits.literalWhitespace);
    std::vector<XmlNode> open;
    for (auto node = tree.root(); node.exists();)
    {
        check(node.isElement() != node.isText());
        check(node.parent() == (open.empty() ? XmlNode() : open.back()));
        if (node.isText())
        {
            // A text stands inside an element, or at the top after the root
            // when it is a CDATA section (pugixml keeps those there).
            check(node.name().empty() && !node.firstChild().exists() && !node.firstAttribute().exists());
            events.text(node.text());
            shape.utf8 = shape.utf8 && firstNonUtf8Byte(node.text()) == std::string_view::npos;
        }
        else
        {
            check(!node.name().empty() && node.text().empty());
            check(++shape.elements <= limits.maxElements);
            check(static_cast<int>(open.size()) < limits.maxDepth);
            shape.depth = std::max(shape.depth, static_cast<int>(open.size()) + 1);
            events.open(node);
            // The lookups find the first of their name.
            for (auto a = node.firstAttribute(); a.exists(); a = a.next())
            {
                shape.utf8 = shape.utf8 && firstNonUtf8Byte(a.value()) == std::string_view::npos;
                auto first = node.firstAttribute();
                while (first.name() != a.name())
                    first = first.next();
                check(node.attribute(a.name()).value().data() == first.value().data());
            }
            XmlNode firstText;
            for (const auto child : node)
            {
                if (child.isElement())
                    check(node.child(child.name()).exists());
                if (!firstText.exists() && child.isText())
                    firstText = child;
            }
            check(node.childText() == firstText.text());
            if (const auto child = node.firstChild(); child.exists())
            {
                open.push_back(node);
                check(node.next() == child);
                node = child;
                continue;
            }
            events.close();
        }
        // Past this node: the next sibling, else the next one after an
        // element that ends here.
        const auto after = node.next(false);
        for (;;)
        {
            if (const auto sibling = node.nextSibling(); sibling.exists())
            {
                check(after == sibling);
                node = sibling;
                break;
            }
            if (open.empty())
            {
                check(!after.exists());
                node = XmlNode();
                break;
            }
            node = open.back();
            open.pop_back();
            events.close();
        }
    }
    events.flush();
    shape.events = std::move(events.events);
    return shape;
}

XmlLimits limitsOf(std::size_t bytes, int depth, std::size_t elements, bool literal)
{
    XmlLimits limits;
    limits.maxBytes = bytes;
    limits.maxDepth = depth;
    limits.maxElements = elements;
    limits.literalWhitespace = literal;
    return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const XmlLimits kinds[] = {
        limitsOf(16u << 20, 64, 200'000, false),                     // the video console's show texts
        limitsOf(16u << 20, 64, static_cast<std::size_t>(-1), true), // the settings file, a recording's meta data
        limitsOf(3000, 64, static_cast<std::size_t>(-1), false),     // discovery replies
        limitsOf(4096, 4, 16, true),                                 // the limits' edges
    };
    for (const auto& limits : kinds)
    {
        const auto tree = XmlTree::read(text, limits);
        if (!tree.wasRead())
        {
            check(!tree.refusal().empty() && !tree.root().exists());
            continue;
        }
        check(tree.refusal().empty() && size <= limits.maxBytes);
        const auto shape = checkAndWalk(tree, limits);
        check(shape.elements >= 1 && shape.depth <= limits.maxDepth);
        if (!shape.utf8)
            continue;

        // What was read, written out, reads again to the same tree.
        XmlWriter writer;
        for (auto top = tree.root(); top.exists(); top = top.nextSibling())
            writer.copy(top);
        const auto written = writer.text(XmlWriter::Layout::raw);
        check(written.has_value());
        auto again = limits;
        again.maxBytes = written->size();
        const auto reread = XmlTree::read(*written, again);
        check(reread.wasRead());
        const auto second = checkAndWalk(reread, again);
        check(second.events == shape.events && second.elements == shape.elements && second.depth == shape.depth);
    }
    return 0;
}
