#include "common/XmlElementOf.h"

#include "common/RefusedTextNotices.h"

#include <vector>

namespace {

// Names and texts end at their NUL; a reference to no character stays
// bytes that JUCE reads leniently, as it read them before.
juce::String stringOf(std::string_view text)
{
    return juce::String::fromUTF8(text.data());
}

std::unique_ptr<juce::XmlElement> bareElementOf(const XmlNode& element)
{
    auto made = std::make_unique<juce::XmlElement>(stringOf(element.name()));
    for (auto a = element.firstAttribute(); a.exists(); a = a.next())
        made->setAttribute(juce::Identifier(stringOf(a.name())), stringOf(a.value()));
    return made;
}

} // namespace

std::unique_ptr<juce::XmlElement> xmlElementOf(const XmlNode& element)
{
    if (!element.isElement())
        return nullptr;
    struct Open
    {
        XmlNode next;
        juce::XmlElement* made;
    };
    auto top = bareElementOf(element);
    // The elements being filled, innermost last: as deep as the text nests,
    // which its limits bound.
    std::vector<Open> open { { element.firstChild(), top.get() } };
    while (!open.empty())
    {
        auto& at = open.back();
        if (!at.next.exists())
        {
            open.pop_back();
            continue;
        }
        const auto node = at.next;
        at.next = node.nextSibling();
        if (node.isText())
            at.made->addChildElement(juce::XmlElement::createTextElement(stringOf(node.text())));
        else if (node.isElement())
        {
            auto* child = bareElementOf(node).release();
            at.made->addChildElement(child);
            open.push_back({ node.firstChild(), child });
        }
    }
    return top;
}

std::unique_ptr<juce::XmlElement> readOutsideXml(std::string_view text, const XmlLimits& limits, const XmlSource& from,
                                                 RefusedTextNotices& notices)
{
    const auto tree = XmlTree::read(text, limits);
    if (!tree.wasRead())
    {
        notices.refused(from.source, tree.refusal(), from.outcome);
        return nullptr;
    }
    return xmlElementOf(tree.root());
}
