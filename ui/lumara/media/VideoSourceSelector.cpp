/*
 * Runs the life of a source menu and builds the sub-menus that the pickers share. ShowAt has the
 * derived picker fill the menu, marks it as shown and opens it without waiting; the result comes
 * back later in a callback, which clears the mark and passes a real choice to OnItemChosen. While
 * the mark is set, a change of the target device dismisses the menu, so a choice made from one
 * device's names isn't applied to another. The item ids carry the record's index, so the builders
 * here and the pickers' OnItemChosen must agree on the numbering.
 */
#include "ui/lumara/media/VideoSourceSelector.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraModelLayout.h"
#include "session/Session.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* arrowSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9" viewBox="0 0 7 9">
<path fill="#000000" d="M0 0l7 4.5L0 9z"/></svg>)svg";
constexpr const char* inputSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="17" viewBox="0 0 17 17">
<path fill="#000000" d="M6 1h7a3 3 0 0 1 3 3v9a3 3 0 0 1-3 3H6v-1.5h7a1.5 1.5 0 0 0 1.5-1.5V4A1.5 1.5 0 0 0 13 2.5H6zM0 7.75h7.4L5 5.35 6.05 4.3l4.2 4.2-4.2 4.2L5 11.65l2.4-2.4H0z"/></svg>)svg";
constexpr const char* mediaSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="17" viewBox="0 0 26 17">
<path fill="#000000" fill-rule="evenodd" d="M3 0h20v5H3zM5 1l2 3h2L7 1zm5 0l2 3h2l-2-3zm5 0l2 3h2l-2-3zM3 6h20v11H3zm1.5 1.5v8h17v-8z"/></svg>)svg";

// The SVGs are drawn in black and turned white here. The result is null when no drawable could be
// made, which the users of these icons allow for.
std::unique_ptr<juce::Drawable> whiteIcon(const char* svg)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr)
        d->replaceColour(juce::Colours::black, juce::Colours::white);
    return d;
}

const juce::String hintText = "or\n Drag and drop from the\n Media Library";

} // namespace

// --- the picker ------------------------------------------------------------------

VideoSourceSelector::VideoSourceSelector(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s), target(t), lookAndFeel(std::make_shared<LookAndFeel>())
{
    shown.changed.connect([this](bool now) { OnShownChanged(now); });
}

VideoSourceSelector::~VideoSourceSelector()
{
    // An open menu closes; its callback finds the picker gone and applies
    // nothing.
    if (shown.get())
        juce::PopupMenu::dismissAllActiveMenus();
}

LumaraInfo& VideoSourceSelector::model()
{
    return GetLumaraInfo(session, target.get());
}

LumaraBoardConfig::Model VideoSourceSelector::boardModel()
{
    return session.GetDevice(target.get()).lumaraModel.get();
}

void VideoSourceSelector::ShowAt(juce::Component* targetComponent)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Filled anew at each opening, so names, files and the board's input count are current.
    FillMenu();
    auto options = juce::PopupMenu::Options().withTargetComponent(targetComponent);
    if (targetComponent != nullptr)
        options = options.withMinimumWidth(targetComponent->getWidth());
    // Set before the menu opens, so the device is already being followed, through OnShownChanged,
    // by the time the user can choose.
    shown.set(true);
    // self is owned by the picker alone, so the weak pointer expires with it and the callback can
    // tell that the picker is gone.
    std::weak_ptr<VideoSourceSelector*> weak = self;
    menu.showMenuAsync(options, [weak, look = lookAndFeel](int result) {
        (void) look; // held only to outlive the menu's window
        const auto alive = weak.lock();
        if (alive == nullptr)
            return;
        auto* picker = *alive;
        // Cleared before the choice is applied, so the device is no longer followed while
        // OnItemChosen runs.
        picker->shown.set(false);
        // 0 means the menu was dismissed without a choice.
        if (result >= 1)
            picker->OnItemChosen(result);
    });
}

void VideoSourceSelector::OnShownChanged(bool now)
{
    // Dropped in both cases: closing ends the following, and opening starts from a clean state
    // with one connection.
    deviceConnection.disconnect();
    if (now)
        deviceConnection = target.changed.connect(
            [](const BaseSessionInfo::UID&) { juce::PopupMenu::dismissAllActiveMenus(); });
}

// --- the menus' look -------------------------------------------------------------

VideoSourceSelector::LookAndFeel::LookAndFeel() : subMenuArrow(whiteIcon(arrowSvg)) {}

VideoSourceSelector::LookAndFeel::~LookAndFeel() = default;

void VideoSourceSelector::LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         bool isSeparator, bool isActive, bool isHighlighted,
                                                         bool isTicked, bool hasSubMenu, const juce::String& text,
                                                         const juce::String&, const juce::Drawable* icon,
                                                         const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour(juce::Colour(separatorColour));
        g.fillRect(area);
        return;
    }
    // A disabled entry gets no highlight under the pointer.
    if (isActive && isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(area);
    }
    auto colour = isTicked ? juce::Colour(tickedColour) : findColour(juce::PopupMenu::textColourId);
    // A disabled entry is drawn at half its colour's alpha: 255 x 0.5 = 127.5, rounded to 128.
    const auto alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * (isActive ? 1.0 : 0.5))));
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(alpha)));
    g.setFont(getPopupMenuFont());
    g.drawText(text, area, juce::Justification::centred, true);

    const int w = area.getWidth(), h = area.getHeight();
    // The icon takes a 17-pixel column after a 28-pixel margin. In a narrow item first the column
    // shrinks, then the margin, and the icon stays centred on what is left of the column.
    const int m = std::min(w, 28);
    const int s = std::min(w - m, 17);
    if (icon != nullptr)
        icon->drawWithin(
            g, juce::Rectangle<int>(area.getX() + m - (17 - s) / 2, area.getY() + (h - 17) / 2, 17, 17).toFloat(),
            juce::RectanglePlacement::centred, 1.0f);
    if (hasSubMenu && subMenuArrow != nullptr)
    {
        int r = w - m - s;
        // Leaves up to 15 pixels free at the right and gives the arrow up to 7 of the rest. With w
        // = 200: 200 - 28 - 17 = 155, less 15 is 140, so the arrow starts at 28 + 17 + 140 - 7 =
        // 178 and ends at 185.
        r -= std::min(r, 15);
        const int a = std::min(r, 7);
        subMenuArrow->drawWithin(
            g,
            juce::Rectangle<int>(area.getX() + m + s + r - a - (7 - a) / 2, area.getY() + (h - 10) / 2, 7, 10)
                .toFloat(),
            juce::RectanglePlacement::centred, 1.0f);
    }
}

void VideoSourceSelector::LookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int,
                                                                 int& idealWidth, int& idealHeight)
{
    const int t = static_cast<int>(std::ceil(getPopupMenuFont().getStringWidthFloat(text)));
    // Short texts share one width: a text of 50 pixels gives 63 + 56 = 119, one of 100 gives 156.
    idealWidth = std::max(t, 63) + 56;
    idealHeight = isSeparator ? 2 : 41;
}

// --- the hint --------------------------------------------------------------------

MediaDragAndDropItem::MediaDragAndDropItem()
{
    text.setText(hintText);
    text.setJustification(juce::Justification::centred);
    text.setWordWrap(juce::AttributedString::byWord);
    text.setReadingDirection(juce::AttributedString::natural);
    text.setLineSpacing(0.0f);
    text.setFont(GetLumaraFont(14.0f));
    text.setColour(juce::Colour(textColour));
}

void MediaDragAndDropItem::paint(juce::Graphics& g)
{
    text.draw(g, getLocalBounds().toFloat());
}

// The width stays as the menu passed it: the hint asks for none of its own, and its text wraps by
// word.
void MediaDragAndDropItem::getIdealSize(int&, int& idealHeight)
{
    idealHeight = 80;
}

// --- the shared sub-menus --------------------------------------------------------

void AddInputsSubMenu(juce::PopupMenu& menu, LumaraInfo& info, LumaraBoardConfig::Model model,
                      juce::LookAndFeel* lookAndFeel, int disabledIndex)
{
    auto icon = whiteIcon(inputSvg);
    juce::PopupMenu inputs;
    inputs.setLookAndFeel(lookAndFeel);
    // The board's count is held to the size of videoSources, which keeps the index valid and the
    // ids below firstSceneId.
    const int count = std::clamp(GetLumaraModelLayout(model).videoInputCount, 0,
                                 static_cast<int>(LumaraInfo::videoSourceCount));
    for (int i = 0; i < count; ++i)
    {
        auto name = shownDeviceText(info.videoSources[std::size_t(i)].name.get());
        // Tested after the conversion for display, so a name of which nothing is left gets the
        // fallback too: input index 2 becomes "CAM-3".
        if (name.isEmpty())
            name = "CAM-" + juce::String(i + 1);
        // i starts at 0, so a disabledIndex of -1 disables no entry. The last argument leaves the
        // entry unticked.
        inputs.addItem(VideoSourceSelector::firstInputId + i, name, i != disabledIndex, false);
    }
    menu.addSubMenu("INPUTS", inputs, true, std::move(icon));
}

void AddMediaSubMenu(juce::PopupMenu& menu, LumaraInfo& info, juce::LookAndFeel* lookAndFeel)
{
    auto icon = whiteIcon(mediaSvg);
    juce::PopupMenu media;
    media.setLookAndFeel(lookAndFeel);
    for (std::size_t i = 0; i < LumaraInfo::mediaSceneCount; ++i)
    {
        const auto& scene = info.mediaScenes[i];
        const auto& file = scene.file_path.get();
        // Skips empty slots and sounds. The ids still follow the index: if only media scenes 0 and
        // 2 pass, they get 14 and 16, from which OnItemChosen recovers the index.
        if (file.isEmpty() || file == "/" || file.endsWithIgnoreCase(".WAV"))
            continue;
        media.addItem(VideoSourceSelector::firstMediaId + static_cast<int>(i), shownDeviceText(scene.name.get()));
    }
    menu.addSubMenu("MEDIA", media, true, std::move(icon));
}

void AddMediaDragHint(juce::PopupMenu& menu, juce::LookAndFeel* lookAndFeel)
{
    auto item = std::make_unique<MediaDragAndDropItem>();
    item->setLookAndFeel(lookAndFeel);
    juce::PopupMenu::Item entry("MEDIA DD");
    // A menu item needs an id other than 0, which stands for no choice.
    entry.itemID = VideoSourceSelector::dragHintId;
    // The entry's pointer counts references and takes over ownership, so the unique_ptr must let
    // go or the component would be deleted twice.
    entry.customComponent = item.release();
    menu.addItem(std::move(entry));
}
