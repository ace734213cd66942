/*
 * Turns a menu choice into a layer's source and holds each scene or layout to one video clip. With
 * targetIndex and layerIndex set beforehand, OnItemChosen maps the id to a kind and number, asks
 * CheckVideoClipLimit, then stores the source in the scene record or sends a layout request. Both
 * indexes then return to -1, so the next choice needs them set again. Kinds 1, 2 and 3 stand for a
 * camera input, a media scene and a media file.
 */
#include "ui/lumara/media/LayerSourceSelector.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTables.h"
#include "lumara/osc/OscMediaBridges.h"

#include <utility>

namespace {

const juce::String refusal = "ONLY ONE VIDEO CLIP PER SCENE";

bool isVideo(const juce::String& file)
{
    // The dot stays in the extension: "intro.mp4" gives ".mp4". A name without a dot is compared
    // whole.
    const int dot = file.lastIndexOfChar('.');
    const auto extension = dot < 0 ? file : file.substring(dot);
    for (const auto& e : GetVideoExtensions())
        if (extension.equalsIgnoreCase(e))
            return true;
    return false;
}

// The media scene's file, for a number 1-7; nothing otherwise.
juce::String mediaSceneFile(LumaraInfo& info, int number)
{
    if (number < 1 || number > static_cast<int>(LumaraInfo::mediaSceneCount))
        return {};
    return info.mediaScenes[std::size_t(number - 1)].file_path.get();
}

// The file a kind and label name: a media file's label, a media scene's file.
juce::String fileOf(LumaraInfo& info, int kind, const juce::String& label)
{
    if (kind == 3)
        return label;
    if (kind == 2)
        return mediaSceneFile(info, label.getIntValue());
    return {};
}

// The index just past the scenes is the edited scene; anything else outside them gives null.
LumaraInfo::Scene* sceneRecord(LumaraInfo& info, int index)
{
    if (index >= 0 && index < static_cast<int>(LumaraInfo::sceneCount))
        return &info.scenes[std::size_t(index)];
    return index == static_cast<int>(LumaraInfo::sceneCount) ? &info.editScene : nullptr;
}

} // namespace

// Looks at the other layers only when the new source is itself a video; an image or a camera input
// passes at once. The layer being replaced is left out, so one clip can be swapped for another. An
// index without a record counts nothing and gives the empty text.
juce::String CheckVideoClipLimit(LumaraInfo& info, int kind, const juce::String& label, int sceneIndex, int layerIndex)
{
    if (!isVideo(fileOf(info, kind, label)))
        return {};
    int clips = 0;
    if (sceneIndex == -1)
    {
        const auto elements = info.deviceSettings.pipLayoutElements.get();
        for (const auto& [key, element] : elements)
            if (key != layerIndex && isVideo(fileOf(info, element.kind, element.text)))
                ++clips;
    }
    else if (auto* scene = sceneRecord(info, sceneIndex))
    {
        for (int i = 0; i < LumaraInfo::layerCount; ++i)
        {
            const auto& layer = scene->layers[std::size_t(i)];
            if (i == layerIndex || layer.id.get() == -1)
                continue;
            // Source ids count from 0 and media scene numbers from 1: id 2 looks up number 3, held
            // in mediaScenes[2].
            const auto& source = layer.source.get();
            if (source.kind == 3 && isVideo(MultiLayerSourceText(source)))
                ++clips;
            else if (source.kind == 2 && isVideo(mediaSceneFile(info, source.id + 1)))
                ++clips;
        }
    }
    return clips > 0 ? refusal : juce::String();
}

LayerSourceSelector::LayerSourceSelector(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                         sigslot::signal<juce::String>& n)
    : VideoSourceSelector(s, t), notice(n)
{
}

void LayerSourceSelector::FillMenu()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    menu.clear();
    if (layerIndex == -1)
        return;
    auto& info = model();
    menu.setLookAndFeel(lookAndFeel.get());
    AddInputsSubMenu(menu, info, boardModel(), lookAndFeel.get(), -1);
    AddMediaSubMenu(menu, info, lookAndFeel.get());
    AddMediaDragHint(menu, lookAndFeel.get());
}

void LayerSourceSelector::OnItemChosen(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool input = id >= firstInputId && id < firstInputId + static_cast<int>(LumaraInfo::videoSourceCount);
    const bool media = id >= firstMediaId && id <= firstMediaId + static_cast<int>(LumaraInfo::mediaSceneCount);
    if (!input && !media)
        return;
    if (targetIndex != -1
        && (targetIndex < 0 || targetIndex >= sceneRecordCount || layerIndex < 0
            || layerIndex >= LumaraInfo::layerCount))
        return;
    auto& info = model();
    const int kind = input ? 1 : 2;
    // Media ids start at 14, so id 15 gives number 2, label "2" and source id 1.
    const int number = input ? id : id - firstMediaId + 1;
    const auto label = juce::String(number);
    const auto refused = CheckVideoClipLimit(info, kind, label, targetIndex, layerIndex);
    if (refused.isNotEmpty())
        notice(refused);
    else if (targetIndex == -1)
        info.deviceSettings.sendPipLayoutElement(std::pair(layerIndex, LumaraInfo::PipLayoutElement { kind, label }));
    else
    {
        const int limit = input ? static_cast<int>(LumaraInfo::videoSourceCount)
                                : static_cast<int>(LumaraInfo::mediaSceneCount);
        // Media ids run one past the scenes: id 21 gives number 8, 7 < 7 fails, and the layer gets
        // kind 0 with label "8".
        const auto source = number - 1 < limit ? MultiLayerSource { kind, number - 1, label }
                                               : MultiLayerSource { 0, 0, label };
        sceneRecord(info, targetIndex)->layers[std::size_t(layerIndex)].source.set(source);
    }
    // Reached after a refusal too; the early returns above leave both indexes as they were.
    targetIndex = -1;
    layerIndex = -1;
}
