/*
 * Shows which background a video source has and lets the user replace it from a menu or by
 * dropping a media file. A click hands the source's index to the selector, whose OnItemChosen
 * writes key_layer; a drop writes key_layer directly. Either way the property's signal brings the
 * change back to UpdateText, which makes the caption, so neither path sets the text itself. The
 * signals are connected while target names a console, and UpdateText looks names up through that
 * same target.
 */
#include "ui/lumara/media/KeyBgButton.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraMixColours.h"
#include "lumara/osc/OscMediaBridges.h"
#include "session/Session.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>

namespace {

// The file of a media-library drag that may be a background: a picture or
// clip with a name.
std::optional<juce::String> droppableFile(const juce::var& description)
{
    // A drag that carries no media item, an empty name or a .WAV file in upper or lower case is
    // refused.
    auto item = mediaDragItem(description);
    if (!item.has_value() || item->isEmpty() || item->endsWithIgnoreCase(".WAV"))
        return std::nullopt;
    return item;
}

} // namespace

// --- the picker ------------------------------------------------------------------

void KeyBgSelector::FillMenu()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Emptied first, as the same menu object is filled again and would otherwise gather duplicate
    // items.
    menu.clear();
    auto& info = model();
    menu.setLookAndFeel(lookAndFeel.get());
    AddInputsSubMenu(menu, info, boardModel(), lookAndFeel.get(), targetIndex);
    AddMediaSubMenu(menu, info, lookAndFeel.get());
    menu.addItem(transparentId, "TRANSPARENT");
    AddMediaDragHint(menu, lookAndFeel.get());
}

void KeyBgSelector::OnItemChosen(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int inputs = static_cast<int>(LumaraInfo::videoSourceCount);
    const int media = static_cast<int>(LumaraInfo::mediaSceneCount);
    const bool input = id >= firstInputId && id < firstInputId + inputs;
    const bool scene = id >= firstMediaId && id <= firstMediaId + media;
    // An unknown id, or an index that names no source, changes nothing; the check also guards the
    // array access below.
    if ((!input && !scene && id != transparentId) || targetIndex < 0 || targetIndex >= inputs)
        return;
    MultiLayerSource source;
    if (input || scene)
    {
        // The number counts from 1 and goes into the text, the index counts from 0: the id
        // firstMediaId + 2 gives number 3 and the source { 2, 2, "3" }. For TRANSPARENT the source
        // stays as default-constructed.
        const int number = input ? id : id - firstMediaId + 1;
        source = number <= (input ? inputs : media)
                     ? MultiLayerSource { input ? 1 : 2, number - 1, juce::String(number) }
                     : MultiLayerSource { 0, 0, juce::String(number) };
    }
    model().videoSources[std::size_t(targetIndex)].key_layer.setAlways(source);
    // The choice is used up: another one is refused until a click sets the index again.
    targetIndex = -1;
}

// --- the button ------------------------------------------------------------------

KeyBgButton::KeyBgButton(Session& s, LumaraSceneRecords::VideoSource& v)
    : juce::Button({}), session(s), videoSource(v), selector(s, target)
{
    // Called by the button itself, never after it is gone.
    onClick = [this] {
        // Read at the click, so a changed index is followed, and set before the menu is shown
        // because both filling it and handling the choice use it.
        selector.targetIndex = videoSource.index.get();
        selector.ShowAt(this);
    };
    targetConnection = target.changed.connect([this](const BaseSessionInfo::UID& uid) { OnTargetChanged(uid); });
}

KeyBgButton::~KeyBgButton() = default;

void KeyBgButton::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old connections go first, or the previous console's names would still trigger updates.
    // With no console the function ends here and the caption stays as it was.
    backgroundConnection.disconnect();
    nameConnections.clear();
    if (uid.isNone())
        return;
    backgroundConnection = videoSource.key_layer.changed.connect([this](const MultiLayerSource&) { UpdateText(); });
    // Every input is listened to, not just the chosen one, so a change of background needs no new
    // connections.
    for (auto& input : GetLumaraInfo(session, uid).videoSources)
        nameConnections.emplace_back(input.name.changed.connect([this](const juce::String&) { UpdateText(); }));
    UpdateText();
}

void KeyBgButton::UpdateText()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& background = videoSource.key_layer.get();
    auto& info = GetLumaraInfo(session, target.get());
    // The number comes from the source's text, not its index: kind 1 with "3" shows the name of
    // videoSources[2]. Text without a leading number reads as 0, fails the range checks and leaves
    // the caption empty.
    const int n = background.text.getIntValue();
    juce::String text;
    if (background.kind == 0)
        text = "TRANSPARENT";
    else if (background.kind == 1 && n >= 1 && n <= static_cast<int>(LumaraInfo::videoSourceCount))
        text = info.videoSources[std::size_t(n - 1)].name.get();
    else if (background.kind == 2 && n >= 1 && n <= static_cast<int>(LumaraInfo::mediaSceneCount))
        text = info.mediaScenes[std::size_t(n - 1)].name.get();
    else if (background.kind == 3)
        text = MultiLayerSourceText(background);
    setButtonText(shownDeviceText(text)); // repaints when it differs
}

void KeyBgButton::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    // A non-empty dragText doubles as the sign that a droppable item hovers over the button.
    if (dragText.isNotEmpty())
    {
        g.setColour(juce::Colour(hoverColour));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    }
    g.setColour(juce::Colour(textColour));
    // The half-pixel inset keeps the 1 pixel line inside the bounds: at a width of 100 its centre
    // runs from 0.5 to 99.5.
    g.drawRoundedRectangle(0.5f, 0.5f, float(std::max(w - 1, 0)), float(std::max(h - 1, 0)), 3.0f, 1.0f);
    g.setFont(GetLumaraFont(14.0f));
    // Limited to the width, so that w - x cannot become negative on a very narrow button.
    const int x = std::min(w, 11);
    g.drawText(dragText.isNotEmpty() ? dragText : getButtonText(), x, 0, w - x, h, juce::Justification::centred, true);
}

bool KeyBgButton::isInterestedInDragSource(const SourceDetails& details)
{
    return droppableFile(details.description).has_value();
}

void KeyBgButton::itemDragEnter(const SourceDetails& details)
{
    dragText = shownDeviceText(droppableFile(details.description).value_or(juce::String()));
    repaint();
}

void KeyBgButton::itemDragExit(const SourceDetails&)
{
    dragText.clear();
    repaint();
}

void KeyBgButton::itemDropped(const SourceDetails& details)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cleared first, so the repaint shows the caption again instead of the dragged name.
    dragText.clear();
    // The file name is stored as dragged, not in the display form used for dragText. Kind 3 marks
    // a file, which UpdateText words through MultiLayerSourceText.
    if (const auto file = droppableFile(details.description))
        videoSource.key_layer.setAlways(MultiLayerSource { 3, 0, *file });
    repaint();
}
