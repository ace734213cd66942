#include "lumara/show/LmrShow.h"

#include "common/XmlNesting.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr auto npos = std::string_view::npos;

// Counts start tags and their nesting the way the parser will meet them:
// comments, CDATA sections, processing instructions and quoted attribute
// values are stepped over whole. Text the scan cannot follow is left for the
// parser to refuse.
juce::Result scanShowText(std::string_view text)
{
    int depth = 0;
    int elements = 0;
    std::size_t at = 0;
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const auto found = text.find(end, from);
        return found == npos ? npos : found + end.size();
    };
    while (at < text.size() && (at = text.find('<', at)) != npos)
    {
        const auto rest = text.substr(at);
        if (rest.starts_with("<!--"))
            at = skipPast(at + 4, "-->");
        else if (rest.starts_with("<![CDATA["))
            at = skipPast(at + 9, "]]>");
        else if (rest.starts_with("<!DOCTYPE"))
            return juce::Result::fail("The show text holds a DOCTYPE declaration");
        else if (rest.starts_with("<!ENTITY"))
            return juce::Result::fail("The show text holds an ENTITY declaration");
        else if (rest.starts_with("<!"))
            return juce::Result::fail("The show text holds an unknown markup declaration");
        else if (rest.starts_with("<?"))
            at = skipPast(at + 2, "?>");
        else if (rest.starts_with("</"))
        {
            depth = std::max(0, depth - 1);
            at = skipPast(at + 2, ">");
        }
        else
        {
            if (++elements > maxShowElements)
                return juce::Result::fail("The show text holds more than " + juce::String(maxShowElements)
                                          + " elements");
            if (++depth > maxShowElementDepth)
                return juce::Result::fail("The show text nests elements deeper than "
                                          + juce::String(maxShowElementDepth) + " levels");
            const auto end = xmlStartTagEnd(text, at);
            if (end == npos)
                break;
            if (text[end - 1] == '/')
                --depth;
            at = end + 1;
        }
        if (at == npos)
            break;
    }
    return juce::Result::ok();
}

pugi::xml_node firstElementChild(const pugi::xml_node& node)
{
    auto child = node.first_child();
    while (child && child.type() != pugi::node_element)
        child = child.next_sibling();
    return child;
}

// Every child of the group that has a "name" attribute becomes one item;
// the item's own element name does not matter.
template <typename Item>
void appendNamedItems(const pugi::xml_node& group, std::vector<Item>& items, const Item& blank)
{
    for (auto child = group.first_child(); child; child = child.next_sibling())
        if (child.attribute("name"))
        {
            items.push_back(blank);
            items.back().ReadAttributes(child);
        }
}

void writeAttributes(pugi::xml_node element, const BaseProperties& item)
{
    for (const auto& [key, value] : item.GetAttributes())
        element.append_attribute(key.toRawUTF8()).set_value(value.toRawUTF8());
}

template <typename Item>
void writeGroup(pugi::xml_node parent, const char* groupName, const char* itemName, const std::vector<Item>& items)
{
    auto group = parent.append_child(groupName);
    for (const auto& item : items)
        writeAttributes(group.append_child(itemName), item);
}

class StringWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

} // namespace

juce::Result checkShowText(const juce::String& text)
{
    const auto bytes = text.getNumBytesAsUTF8();
    if (bytes > maxShowTextBytes)
        return juce::Result::fail("The show text is larger than " + juce::String(maxShowTextBytes >> 20) + " MiB");
    return scanShowText(std::string_view(text.toRawUTF8(), bytes));
}

void BaseProperties::ReadAttributes(const pugi::xml_node& node)
{
    attributes.clear();
    // A console element may carry very many attributes: keys are found by
    // hash here, not by SetProperty's walk along the list.
    std::unordered_map<std::string_view, std::size_t> placeOf;
    for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
    {
        auto value = juce::String::fromUTF8(attribute.value());
        const auto [place, isNew] = placeOf.try_emplace(attribute.name(), attributes.size());
        if (isNew)
            attributes.emplace_back(juce::String::fromUTF8(attribute.name()), std::move(value));
        else
            attributes[place->second].second = std::move(value);
    }
}

void BaseProperties::SetProperty(const juce::String& key, const juce::String& value)
{
    const auto match = std::find_if(attributes.begin(), attributes.end(),
                                    [&](const Attribute& attribute) { return attribute.first == key; });
    if (match == attributes.end())
        attributes.emplace_back(key, value);
    else if (match->second != value)
        match->second = value;
}

juce::String BaseProperties::GetProperty(const juce::String& key, const juce::String& defaultValue) const
{
    for (const auto& [k, v] : attributes)
        if (k == key)
            return v;
    return defaultValue;
}

void LmrScene::ReadAttributes(const pugi::xml_node& node)
{
    BaseProperties::ReadAttributes(node);
    const auto first = firstElementChild(node);
    if (!first || std::string_view(first.name()) != "VideoLayers")
        return;
    std::size_t i = 0;
    for (auto child = firstElementChild(first); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        if (layers.size() < i + 1)
            layers.emplace_back();
        layers[i].ReadAttributes(child);
        ++i;
    }
}

LmrStream::LmrStream(const juce::String& name)
{
    SetProperty("name", name);
}

LmrShow::LmrShow()
    : fileGroups { {
        { "MovieFiles", {} },
        { "ImageFiles", {} },
        { "StingerFiles", {} },
        { "MediaFiles", {} },
        { "OverlayFiles", {} },
        { "AudioFiles", {} },
        { "HtmlFiles", {} },
        { "SlideShowFiles", {} },
    } }
{
}

juce::Result parseShowText(const juce::String& text, pugi::xml_document& document)
{
    if (auto checked = checkShowText(text); checked.failed())
        return checked;

    // The text is UTF-8 already; naming the encoding keeps a declaration in
    // it from switching the parser to another one.
    const auto parsed = document.load_buffer(text.toRawUTF8(), text.getNumBytesAsUTF8(), pugi::parse_default,
                                             pugi::encoding_utf8);
    if (!parsed)
        return juce::Result::fail(juce::String("The show text is not well-formed XML: ") + parsed.description()
                                  + " (at byte " + juce::String(static_cast<juce::int64>(parsed.offset)) + ")");
    return juce::Result::ok();
}

juce::Result LmrShow::Read(const juce::String& xmlText)
{
    pugi::xml_document document;
    if (auto parsed = parseShowText(xmlText, document); parsed.failed())
        return parsed;
    return ReadDocument(document);
}

juce::Result LmrShow::ReadDocument(const pugi::xml_document& document)
{
    const auto root = firstElementChild(document);
    const std::string_view rootName = root.name();
    if (rootName != "LmrShow" && rootName != "LmrProject")
        return juce::Result::fail("The show text's root element is neither LmrShow nor LmrProject");

    ReadAttributes(root);
    scenes.clear();
    streams.clear();
    videoSources.clear();
    for (auto& [groupName, files] : fileGroups)
        files.clear();

    for (auto child = root.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (name == streamsGroupName)
            appendNamedItems(child, streams, LmrStream(juce::String()));
        else if (name == "VideoSources")
            appendNamedItems(child, videoSources, LmrVideoSource());
        else if (name == "Scenes")
            appendNamedItems(child, scenes, LmrScene());
        else
        {
            const auto groupName = juce::String::fromUTF8(child.name());
            for (auto& [group, files] : fileGroups)
                if (group.isNotEmpty() && group == groupName)
                {
                    appendNamedItems(child, files, LmrFile());
                    break;
                }
        }
    }

    while (videoSources.size() < 6)
    {
        videoSources.emplace_back();
        videoSources.back().SetProperty("name", {});
    }
    return juce::Result::ok();
}

juce::String LmrShow::GetStreamProperty(size_t index, const juce::String& key, const juce::String& defaultValue) const
{
    if (index >= streams.size())
        return {};
    return streams[index].GetProperty(key, defaultValue);
}

bool LmrShow::TakeChangedFlag()
{
    return std::exchange(changed, false);
}

void LmrShow::Noop() {}

juce::String LmrShow::Write() const
{
    pugi::xml_document document;
    auto root = document.append_child("LmrShow");
    writeAttributes(root, *this);
    writeGroup(root, streamsGroupName, streamItemName, streams);
    writeGroup(root, "VideoSources", "VideoSource", videoSources);
    for (const auto& [groupName, files] : fileGroups)
        if (groupName.isNotEmpty())
            writeGroup(root, groupName.toRawUTF8(), "File", files);
    auto sceneGroup = root.append_child("Scenes");
    for (const auto& scene : scenes)
    {
        auto element = sceneGroup.append_child("Scene");
        writeAttributes(element, scene);
        writeGroup(element, "VideoLayers", "Layer", scene.layers);
    }

    StringWriter writer;
    try
    {
        document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    }
    catch (const std::exception&) // the text outgrew memory
    {
        return {};
    }
    if (writer.text.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    return juce::String::fromUTF8(writer.text.data(), static_cast<int>(writer.text.size()));
}
