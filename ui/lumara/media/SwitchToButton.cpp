/*
 * Fills a menu of inputs, scenes and media scenes, and stores the pick as a kind and index in the
 * media scene's next_scene_type. The button hands its media scene's index to the picker at each
 * click and opens it. It never sets its own text on a choice: the stored value's change signal
 * leads to UpdateText, as do changes of the device's names and files. A change of target drops
 * these connections and makes them anew for the new device.
 */
#include "ui/lumara/media/SwitchToButton.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <algorithm>

namespace {

constexpr const char* scenesSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="17" viewBox="0 0 26 17">
<path fill="#000000" fill-rule="evenodd" d="M1 0h24a1 1 0 0 1 1 1v15a1 1 0 0 1-1 1H1a1 1 0 0 1-1-1V1a1 1 0 0 1 1-1zm.5 1.5v14h23v-14zM4 9h9v4H4z"/></svg>)svg";

// A layer id of -1 counts as unused, so a scene whose layers all hold -1 stays out of the menu.
bool usesALayer(const LumaraInfo::Scene& scene)
{
    return std::any_of(scene.layers.begin(), scene.layers.end(), [](const auto& l) { return l.id.get() != -1; });
}

} // namespace

// --- the picker ------------------------------------------------------------------

void SwitchToSelector::FillMenu()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    menu.clear();
    auto& info = model();
    menu.setLookAndFeel(lookAndFeel.get());
    AddInputsSubMenu(menu, info, boardModel(), lookAndFeel.get(), -1);
    auto icon = createDrawableFromSvg(scenesSvg);
    // The SVG is drawn in black and recoloured here; without a drawable the sub-menu is added with
    // no icon.
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
    juce::PopupMenu scenes;
    scenes.setLookAndFeel(lookAndFeel.get());
    // The id comes from the scene's index, not its place in the menu, so skipped scenes leave
    // gaps: with only scenes 0 and 2 in use the ids are 7 and 9.
    for (std::size_t i = 0; i < LumaraInfo::sceneCount; ++i)
        if (usesALayer(info.scenes[i]))
            scenes.addItem(firstSceneId + static_cast<int>(i), shownDeviceText(info.scenes[i].name.get()));
    menu.addSubMenu("SCENES", scenes, true, std::move(icon));
    AddMediaSubMenu(menu, info, lookAndFeel.get());
}

void SwitchToSelector::OnItemChosen(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (id < firstInputId || id > firstMediaId + static_cast<int>(LumaraInfo::mediaSceneCount))
        return;
    if (targetIndex < 0 || targetIndex >= static_cast<int>(LumaraInfo::mediaSceneCount))
        return;
    // The kind tells which list the index belongs to, and UpdateText reads the same numbers back.
    // Id 3 gives { 2, 2 }, id 9 gives { 3, 2 } and id 14 gives { 4, 0 }.
    const auto mode = id < firstSceneId   ? MediaPlayMode { 2, id - firstInputId }
                      : id < firstMediaId ? MediaPlayMode { 3, id - firstSceneId }
                                          : MediaPlayMode { 4, id - firstMediaId };
    model().mediaScenes[std::size_t(targetIndex)].next_scene_type.set(mode);
    // A choice uses up the index, so a further one is ignored until the button sets it again.
    targetIndex = -1;
}

// --- the button ------------------------------------------------------------------

SwitchToButton::SwitchToButton(Session& s, Property_Base<BaseSessionInfo::UID>& t, MediaSceneWithIndex& m)
    : juce::Button({}), session(s), target(t), mediaScene(m), selector(s, t)
{
    // Called by the button itself, never after it is gone.
    onClick = [this] {
        // Read at the click, not at construction, so the picker gets the index the media scene has
        // now; it must be set before the menu opens.
        selector.targetIndex = mediaScene.index.get();
        selector.ShowAt(this);
    };
    targetConnection = target.changed.connect([this](const BaseSessionInfo::UID& uid) { OnTargetChanged(uid); });
    // The connection reports later changes only, so the device already set is taken up here.
    OnTargetChanged(target.get());
}

SwitchToButton::~SwitchToButton() = default;

void SwitchToButton::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cleared before the test for no device, so that the names of the device just left can't call
    // UpdateText, which looks up the current target. Without a device the last text stays.
    connections.clear();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    const auto update = [this](const auto&) { UpdateText(); };
    connections.emplace_back(mediaScene.mediaScene.next_scene_type.changed.connect(update));
    for (auto& input : info.videoSources)
        connections.emplace_back(input.name.changed.connect(update));
    for (auto& scene : info.scenes)
        connections.emplace_back(scene.name.changed.connect(update));
    for (auto& media : info.mediaScenes)
    {
        connections.emplace_back(media.name.changed.connect(update));
        // The file decides between the name and "SELECT", so a new file can change the text while
        // the name stays the same.
        connections.emplace_back(media.file_path.changed.connect(update));
    }
    UpdateText();
}

void SwitchToButton::UpdateText()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto mode = mediaScene.mediaScene.next_scene_type.get();
    auto& info = GetLumaraInfo(session, target.get());
    // The stored index is checked before it is used on an array. An index out of range, or a kind
    // other than 2, 3 or 4, leaves the text empty in the normal colour.
    const auto in = [&](int count) { return mode.index >= 0 && mode.index < count; };
    juce::String text;
    auto colour = juce::Colour(textColour);
    if (mode.kind == 2 && in(static_cast<int>(LumaraInfo::videoSourceCount)))
        text = info.videoSources[std::size_t(mode.index)].name.get();
    else if (mode.kind == 3 && in(static_cast<int>(LumaraInfo::sceneCount)))
        text = info.scenes[std::size_t(mode.index)].name.get();
    else if (mode.kind == 4 && in(static_cast<int>(LumaraInfo::mediaSceneCount)))
    {
        const auto& media = info.mediaScenes[std::size_t(mode.index)];
        const auto& file = media.file_path.get();
        // A media scene without a file, or with a sound, is shown as if nothing were chosen:
        // "SELECT" in the dimmer colour.
        if (file.isNotEmpty() && !IsAudioFile(file))
            text = media.name.get();
        else
        {
            text = "SELECT";
            colour = juce::Colour(selectColour);
        }
    }
    text = shownDeviceText(text);
    setButtonText(text); // repaints when it differs
    // Compared apart from the text, as the colour can change while the text does not, and then
    // setButtonText would not repaint.
    if (findColour(juce::TextButton::textColourOnId) != colour)
    {
        setColour(juce::TextButton::textColourOnId, colour);
        repaint();
    }
}

void SwitchToButton::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(findColour(juce::TextButton::textColourOnId));
    // The half-pixel inset puts the 1-pixel line on whole pixels: at 100 x 30 the rectangle is 99
    // x 29 from 0.5, so the stroke just reaches the edges.
    g.drawRoundedRectangle(0.5f, 0.5f, float(std::max(w - 1, 0)), float(std::max(h - 1, 0)), 3.0f, 1.0f);
    g.setFont(GetLumaraFont(14.0f));
    // The margin shrinks with a narrow button, so the text width never goes below 0.
    const int x = std::min(w, 11);
    g.drawText(getButtonText(), x, 0, w - x, h, juce::Justification::centredLeft, true);
    juce::Path chevron;
    // At 100 x 30 the chevron runs from (73, 13) down to (80, 18) and up to (87, 13).
    const int mid = h / 2;
    chevron.startNewSubPath(float(w - 27), float(mid - 2));
    chevron.lineTo(float(w - 20), float(mid + 3));
    chevron.lineTo(float(w - 13), float(mid - 2));
    g.strokePath(chevron, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
