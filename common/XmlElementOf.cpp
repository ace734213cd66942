#include "common/XmlElementOf.h"

#include "common/RefusedTextNotices.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// JUCE's element adds a child or an attribute only after walking those
// already there (setAttribute to replace one of the same name), so an
// element of n of them cost n^2. Children go in by prependChildElement, the
// last one first; attributes are appended to the element's own list, as
// JUCE's reader appends them (a repeated name is kept), which takes the list
// itself: an explicit instantiation may name a private member, the language
// checks no access there.
struct XmlAttributeList
{
    friend auto attributeListOf(XmlAttributeList);
};

template <auto list>
struct NameXmlAttributeList
{
    friend auto attributeListOf(XmlAttributeList) { return list; }
};

template struct NameXmlAttributeList<&juce::XmlElement::attributes>;

// Appends to an element that has no attribute yet.
class AttributeAppender
{
public:
    explicit AttributeAppender(juce::XmlElement& element) : end(element.*attributeListOf(XmlAttributeList {})) {}

    void append(const juce::Identifier& name, const juce::String& value) { end.append(new Node(name, value)); }

private:
    using List = std::remove_reference_t<decltype(std::declval<juce::XmlElement&>().*attributeListOf(XmlAttributeList {}))>;
    using Node = std::remove_pointer_t<decltype(std::declval<List&>().get())>;
    typename List::Appender end;
};

// Names and texts end at their NUL; a reference to no character stays
// bytes that JUCE reads leniently, as it read them before.
juce::String stringOf(std::string_view text)
{
    return juce::String::fromUTF8(text.data());
}

// Each name made into JUCE's identifier once: making one looks it up among
// all the names JUCE holds. Texts repeat their shapes, so the name at a
// place of the element before (0 its own, 1 its first attribute's, ...) is
// tried first, which spares hashing most.
class Names
{
public:
    const juce::Identifier& of(std::size_t place, std::string_view name)
    {
        if (place < recent.size() && recent[place].first == name)
            return *recent[place].second;
        auto found = made.find(name);
        if (found == made.end())
            found = made.emplace(name, juce::Identifier(stringOf(name))).first;
        if (place < maxPlaces)
        {
            if (place >= recent.size())
                recent.resize(place + 1);
            recent[place] = { name, &found->second };
        }
        return found->second;
    }

private:
    static constexpr std::size_t maxPlaces = 64;
    std::unordered_map<std::string_view, juce::Identifier> made;
    std::vector<std::pair<std::string_view, const juce::Identifier*>> recent; // by place
};

std::unique_ptr<juce::XmlElement> bareElementOf(const XmlNode& element, Names& names)
{
    auto made = std::make_unique<juce::XmlElement>(names.of(0, element.name()));
    AttributeAppender attributes(*made);
    std::size_t place = 1;
    for (auto a = element.firstAttribute(); a.exists(); a = a.next())
        attributes.append(names.of(place++, a.name()), stringOf(a.value()));
    return made;
}

} // namespace

std::unique_ptr<juce::XmlElement> xmlElementOf(const XmlNode& element)
{
    if (!element.isElement())
        return nullptr;
    struct Open
    {
        XmlNode previous; // the next child to make, going backwards
        juce::XmlElement* made;
    };
    Names names;
    auto top = bareElementOf(element, names);
    // The elements being filled, innermost last: as deep as the text nests,
    // which its limits bound.
    std::vector<Open> open { { element.lastChild(), top.get() } };
    while (!open.empty())
    {
        auto& at = open.back();
        if (!at.previous.exists())
        {
            open.pop_back();
            continue;
        }
        const auto node = at.previous;
        at.previous = node.previousSibling();
        if (node.isText())
            at.made->prependChildElement(juce::XmlElement::createTextElement(stringOf(node.text())));
        else if (node.isElement())
        {
            auto* child = bareElementOf(node, names).release();
            at.made->prependChildElement(child);
            open.push_back({ node.lastChild(), child });
        }
    }
    return top;
}

bool hasTagNameOf(const XmlNode& element, const char* name)
{
    const auto tag = element.name();
    const std::string_view wanted(name);
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    // ASCII folds alike in both; only a name beyond it needs JUCE's folding.
    if (std::all_of(tag.begin(), tag.end(), ascii) && std::all_of(wanted.begin(), wanted.end(), ascii))
        return tag.size() == wanted.size() && std::equal(tag.begin(), tag.end(), wanted.begin(), [](char a, char b) {
                   return juce::CharacterFunctions::compareIgnoreCase(static_cast<juce::juce_wchar>(a),
                                                                      static_cast<juce::juce_wchar>(b))
                          == 0;
               });
    return juce::String::fromUTF8(tag.data(), static_cast<int>(tag.size())).equalsIgnoreCase(juce::String(name));
}

XmlTree readOutsideXml(std::string_view text, const XmlLimits& limits, const XmlSource& from,
                       RefusedTextNotices& notices)
{
    auto tree = XmlTree::read(text, limits);
    if (!tree.wasRead())
        notices.refused(from.source, tree.refusal(), from.outcome);
    return tree;
}
