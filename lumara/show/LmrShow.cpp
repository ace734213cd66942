#include "lumara/show/LmrShow.h"

#include "common/XmlWriter.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

XmlNode firstElementChild(const XmlNode& node)
{
    auto child = node.firstChild();
    while (child.exists() && !child.isElement())
        child = child.nextSibling();
    return child;
}

juce::String textOf(std::string_view utf8)
{
    return juce::String::fromUTF8(utf8.data());
}

// Every child of the group that has a "name" attribute becomes one item;
// the item's own element name does not matter.
template <typename Item>
void appendNamedItems(const XmlNode& group, std::vector<Item>& items, const Item& blank)
{
    for (const auto child : group)
        if (child.attribute("name").exists())
        {
            items.push_back(blank);
            items.back().ReadAttributes(child);
        }
}

void writeAttributes(XmlWriter& out, const BaseProperties& item)
{
    for (const auto& [key, value] : item.GetAttributes())
        out.attribute(key.toRawUTF8(), value.toRawUTF8());
}

template <typename Item>
void writeGroup(XmlWriter& out, const char* groupName, const char* itemName, const std::vector<Item>& items)
{
    out.open(groupName);
    for (const auto& item : items)
    {
        out.open(itemName);
        writeAttributes(out, item);
        out.close();
    }
    out.close();
}

} // namespace

XmlTree readShowText(const juce::String& text)
{
    XmlLimits limits;
    limits.maxBytes = maxShowTextBytes;
    limits.maxDepth = maxShowElementDepth;
    limits.maxElements = maxShowElements;
    return XmlTree::read({ text.toRawUTF8(), text.getNumBytesAsUTF8() }, limits);
}

void BaseProperties::ReadAttributes(const XmlNode& node)
{
    attributes.clear();
    // A console element may carry very many attributes: keys are found by
    // hash here, not by SetProperty's walk along the list.
    std::unordered_map<std::string_view, std::size_t> placeOf;
    for (auto attribute = node.firstAttribute(); attribute.exists(); attribute = attribute.next())
    {
        auto value = textOf(attribute.value());
        const auto [place, isNew] = placeOf.try_emplace(attribute.name(), attributes.size());
        if (isNew)
            attributes.emplace_back(textOf(attribute.name()), std::move(value));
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

void LmrScene::ReadAttributes(const XmlNode& node)
{
    BaseProperties::ReadAttributes(node);
    const auto first = firstElementChild(node);
    if (!first.exists() || first.name() != "VideoLayers")
        return;
    std::size_t i = 0;
    for (auto child = firstElementChild(first); child.exists(); child = child.nextSibling())
    {
        if (!child.isElement())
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

juce::Result LmrShow::Read(const juce::String& xmlText)
{
    const auto tree = readShowText(xmlText);
    if (!tree.wasRead())
        return juce::Result::fail("The show text is refused: " + juce::String(tree.refusal()));
    return ReadDocument(tree.root());
}

juce::Result LmrShow::ReadDocument(const XmlNode& root)
{
    const auto rootName = root.name();
    if (rootName != "LmrShow" && rootName != "LmrProject")
        return juce::Result::fail("The show text's root element is neither LmrShow nor LmrProject");

    ReadAttributes(root);
    scenes.clear();
    streams.clear();
    videoSources.clear();
    for (auto& [groupName, files] : fileGroups)
        files.clear();

    for (const auto child : root)
    {
        const auto name = child.name();
        if (name == streamsGroupName)
            appendNamedItems(child, streams, LmrStream(juce::String()));
        else if (name == "VideoSources")
            appendNamedItems(child, videoSources, LmrVideoSource());
        else if (name == "Scenes")
            appendNamedItems(child, scenes, LmrScene());
        else
        {
            const auto groupName = textOf(name);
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
    XmlWriter out;
    out.open("LmrShow");
    writeAttributes(out, *this);
    writeGroup(out, streamsGroupName, streamItemName, streams);
    writeGroup(out, "VideoSources", "VideoSource", videoSources);
    for (const auto& [groupName, files] : fileGroups)
        if (groupName.isNotEmpty())
            writeGroup(out, groupName.toRawUTF8(), "File", files);
    out.open("Scenes");
    for (const auto& scene : scenes)
    {
        out.open("Scene");
        writeAttributes(out, scene);
        writeGroup(out, "VideoLayers", "Layer", scene.layers);
        out.close();
    }
    out.close();
    out.close();

    const auto text = out.text(XmlWriter::Layout::tabs);
    if (!text || text->size() > static_cast<std::size_t>(INT_MAX))
        return {};
    return juce::String::fromUTF8(text->data(), static_cast<int>(text->size()));
}
