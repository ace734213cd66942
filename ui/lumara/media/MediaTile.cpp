/*
 * Shows one media file as a tile: picture or icon on the left, name and two lines of detail on the
 * right. Changes of item and metaData run Refresh, which works out the icon and texts that paint
 * draws. The child components are costly in a long list, so BuildChildren makes them on first
 * need, and code that can run earlier has to cope with their absence. Hovering governs the delete
 * button, and dragging the tile starts a drag and drop that carries the file's name. Two free
 * functions supply the detail text and the sort order.
 */
#include "ui/lumara/media/MediaTile.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraMixColours.h"
#include "lumara/model/LumaraTables.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/NameEditor.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* binIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="16" viewBox="0 0 13 16">
<path fill="#FB4C41" d="M4 0h5v1h4v2H0V1h4zM1 4h11l-1 12H2zm3 2v8h1.5V6zm3.5 0v8H9V6z"/></svg>)svg";
constexpr const char* pencilIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="15" viewBox="0 0 14 15">
<path fill="#B7B7B7" d="M0 2h7v1.5H1.5v10h10V8H13v7H0zM11 0l3 3-7 7H4V7z"/></svg>)svg";
constexpr const char* soundIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="94" height="53" viewBox="0 0 94 53">
<g fill="#B946FF"><rect x="2" y="22" width="4" height="9" rx="2"/><rect x="12" y="14" width="4" height="25" rx="2"/>
<rect x="22" y="4" width="4" height="45" rx="2"/><rect x="32" y="16" width="4" height="21" rx="2"/>
<rect x="42" y="0" width="4" height="53" rx="2"/><rect x="52" y="10" width="4" height="33" rx="2"/>
<rect x="62" y="18" width="4" height="17" rx="2"/><rect x="72" y="8" width="4" height="37" rx="2"/>
<rect x="82" y="20" width="4" height="13" rx="2"/></g></svg>)svg";
constexpr const char* pictureIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="35" height="25" viewBox="0 0 35 25">
<rect x="0.5" y="0.5" width="34" height="24" rx="2" fill="#CE40B7" stroke="#000000" stroke-width="0.5"/>
<path d="M4 21l8-9 6 6 4-4 9 7z" fill="#000000" fill-opacity="0.35"/><circle cx="25" cy="7" r="3" fill="#000000" fill-opacity="0.35"/>
</svg>)svg";

// Ignores case, so ".PNG" matches ".png". The dot counts, so the extension has to be written as
// the lists write it.
bool inList(const std::vector<juce::String>& list, const juce::String& extension)
{
    return std::any_of(list.begin(), list.end(), [&](const juce::String& e) { return e.equalsIgnoreCase(extension); });
}

// A whole number in an int: a number (integral or double), or a text of
// decimal digits. Anything else (a text like "abc", 2^40) is none.
std::optional<int> intOf(const juce::var& v)
{
    double d = 0.0;
    if (v.isInt() || v.isInt64() || v.isDouble())
        d = static_cast<double>(v);
    else if (v.isString() && v.toString().trim().isNotEmpty() && v.toString().trim().containsOnly("0123456789.-"))
        d = v.toString().trim().getDoubleValue();
    else
        return std::nullopt;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. Converting a double outside the int range would be undefined behaviour.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(d);
}

} // namespace

// An empty result means that there is no usable detail, and Refresh then leaves the current line
// alone. That covers meta data that is not an object, a missing or non-numeric property, and an
// extension in none of the three lists.
std::optional<juce::String> mediaDetailText(const juce::String& extension, const juce::var& metaData)
{
    auto* object = metaData.getDynamicObject();
    if (object == nullptr)
        return std::nullopt;
    // Both values or none, so a line is never half filled.
    const auto both = [&](const char* a, const char* b) -> std::optional<std::pair<int, int>> {
        if (!object->hasProperty(a) || !object->hasProperty(b))
            return std::nullopt;
        const auto x = intOf(object->getProperty(a)), y = intOf(object->getProperty(b));
        if (!x || !y)
            return std::nullopt;
        return std::pair { *x, *y };
    };
    if (inList(GetAudioExtensions(), extension))
    {
        const auto v = both("bitspersample", "samplerate");
        if (!v)
            return std::nullopt;
        // Read again as a floating-point number, because the kilohertz need their decimal: 16 bits
        // at 44100 give "16-bit 44.1kHz".
        const auto kilohertz = static_cast<float>(static_cast<double>(object->getProperty("samplerate"))) / 1000.0;
        return juce::String::formatted("%d-bit %.1fkHz", v->first, kilohertz);
    }
    if (inList(GetImageExtensions(), extension) || inList(GetVideoExtensions(), extension))
    {
        const auto v = both("width", "height");
        if (!v)
            return std::nullopt;
        return juce::String::formatted("%dx%d", v->first, v->second);
    }
    return std::nullopt;
}

// Sorts by the lowered key but hands back the keys in their own spelling.
void sortMediaTileKeys(std::vector<juce::String>& keys)
{
    // Each key lowered once, not at every comparison: thousands of files.
    std::vector<std::pair<juce::String, juce::String>> lowered;
    lowered.reserve(keys.size());
    // std::move is only a cast here; the key is emptied when the pair is constructed, after
    // toLowerCase has read it. From then until the last loop, the entries of keys are moved-from.
    for (auto& key : keys)
        lowered.emplace_back(key.toLowerCase(), std::move(key));
    // Stable, so keys that differ in case alone, such as "A.png" and "a.png", keep the order they
    // came in.
    std::stable_sort(lowered.begin(), lowered.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = std::move(lowered[i].second);
}

// The tiles' icons, parsed once for all the tiles alive: a library lists
// thousands of files.
struct MediaLibraryPanel::FileComponent::Icons
{
    const std::unique_ptr<juce::Drawable> bin = createDrawableFromSvg(binIcon), pencil = createDrawableFromSvg(pencilIcon),
                                          sound = createDrawableFromSvg(soundIcon),
                                          picture = createDrawableFromSvg(pictureIcon);
};

MediaLibraryPanel::FileComponent::FileComponent()
{
    // Listens to itself with nested children included, so that entering, leaving or dragging over
    // the name or a button also reaches the tile's own mouse handlers.
    addMouseListener(this, true);
    connections.emplace_back(editable.changed.connect([this](bool) { updateDeleteButton(); }));
    connections.emplace_back(item.changed.connect([this](const LumaraSFTPClient::Item&) { Refresh(); }));
    connections.emplace_back(metaData.changed.connect([this](const juce::var&) { Refresh(); }));
}

MediaLibraryPanel::FileComponent::~FileComponent()
{
    // Listener and connections go before the members do, since the lambdas capture this.
    removeMouseListener(this);
    connections.clear();
}

// Runs its body once; later calls return at the check, so hovering, dragging and the accessors may
// all call it freely.
void MediaLibraryPanel::FileComponent::BuildChildren()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (childrenBuilt())
        return;
    thumbnailView = std::make_unique<juce::ImageComponent>();
    nameEditor = std::make_unique<NameEditor>(juce::Justification::centredLeft, 1, GetLumaraFont(14.0f), 14.0f);
    deleteButton = std::make_unique<juce::DrawableButton>("delete", juce::DrawableButton::ImageFitted);
    renameButton = std::make_unique<juce::DrawableButton>("rename", juce::DrawableButton::ImageFitted);
    // DrawableButton copies the drawable it is given, so the shared icons stay untouched by any
    // button's state.
    deleteButton->setImages(icons->bin.get());
    renameButton->setImages(icons->pencil.get());
    deleteButton->setEdgeIndent(0);
    renameButton->setEdgeIndent(0);
    deleteButton->onClick = [this] { deleteRequested(); };
    // Only opens the editor. The request goes out later, when the editor's name changes.
    renameButton->onClick = [this] { nameEditor->editing.set(true); };
    addChildComponent(*thumbnailView);
    addAndMakeVisible(*nameEditor);
    addChildComponent(*deleteButton);
    addChildComponent(*renameButton);
    nameEditor->tooltipWhenTruncated.set(true);
    // Filled in before the connection below is made, otherwise this first name would go out as a
    // rename request.
    nameEditor->name.set(shownDeviceText(item.get().name));
    connections.emplace_back(nameEditor->name.changed.connect([this](const juce::String& n) { renameRequested(n); }));
    // These three calls catch up with what happened while there were no children: a thumbnail that
    // had arrived, a pointer already over the tile, and bounds already set.
    showThumbnail();
    updateDeleteButton();
    resized();
}

// Builds the children on demand, as the two accessors below do, so the reference is valid even for
// a tile that was never in view.
NameEditor& MediaLibraryPanel::FileComponent::getNameEditor()
{
    BuildChildren();
    return *nameEditor;
}

juce::DrawableButton& MediaLibraryPanel::FileComponent::getDeleteButton()
{
    BuildChildren();
    return *deleteButton;
}

juce::ImageComponent& MediaLibraryPanel::FileComponent::getThumbnailView()
{
    BuildChildren();
    return *thumbnailView;
}

// Called from both BuildChildren and Refresh, because thumbnail and view can come in either order;
// whichever comes second makes the picture appear.
void MediaLibraryPanel::FileComponent::showThumbnail()
{
    const auto& it = item.get();
    if (thumbnailView == nullptr || it.thumbnail == nullptr
        || !(inList(GetImageExtensions(), it.extension) || inList(GetVideoExtensions(), it.extension)))
        return;
    // Image equality compares the shared pixel data, not the pixels, so this test is cheap.
    if (!(thumbnailView->getImage() == *it.thumbnail))
        thumbnailView->setImage(*it.thumbnail);
    thumbnailView->setVisible(true);
}

void MediaLibraryPanel::FileComponent::Refresh()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& it = item.get();
    // Reset first, so a tile whose item is no longer a sound loses the sound icon, which paint
    // would otherwise prefer. The pointer does not own the drawable; the shared icons do.
    audioIcon = nullptr;
    if (inList(GetAudioExtensions(), it.extension))
        audioIcon = icons->sound.get();
    else if (inList(GetImageExtensions(), it.extension) || inList(GetVideoExtensions(), it.extension))
    {
        if (it.thumbnail != nullptr)
            showThumbnail();
        else
            placeholderIcon = icons->picture.get();
    }
    // A missing or bad value keeps the line as it was.
    if (const auto detail = mediaDetailText(it.extension, metaData.get()))
        detailText = *detail;
    // Shown without its dot: ".mp4" becomes "mp4".
    extensionText = shownDeviceText(it.extension.removeCharacters("."));
    if (nameEditor != nullptr)
    {
        nameEditor->name.set(shownDeviceText(it.name));
        // An editor exists only at times. Its caret goes to the front so that a long name shows
        // its beginning.
        if (auto* field = nameEditor->existingEditor())
            field->setCaretPosition(0);
    }
    repaint();
}

// Hides the buttons just for the snapshot, so they are not part of the picture under the pointer.
// updateDeleteButton then sets the delete button by the current hover state.
juce::Image MediaLibraryPanel::FileComponent::createDragImage()
{
    BuildChildren();
    deleteButton->setVisible(false);
    renameButton->setVisible(false);
    auto image = createComponentSnapshot(getLocalBounds(), true, 1.0f);
    updateDeleteButton();
    image.multiplyAllAlphas(0.6f);
    return image;
}

// Does nothing until the children exist; BuildChildren calls it again at its end. Counting the
// children as part of the tile keeps the button from vanishing when the pointer moves onto it.
void MediaLibraryPanel::FileComponent::updateDeleteButton()
{
    // Any pointer over the tile or a child (a touch only while pressed).
    if (deleteButton != nullptr)
        deleteButton->setVisible(editable.get() && isMouseOverOrDragging(true));
}

void MediaLibraryPanel::FileComponent::mouseEnter(const juce::MouseEvent&)
{
    BuildChildren();
    updateDeleteButton();
}

void MediaLibraryPanel::FileComponent::mouseExit(const juce::MouseEvent&)
{
    updateDeleteButton();
}

void MediaLibraryPanel::FileComponent::mouseDrag(const juce::MouseEvent&)
{
    // mouseDrag keeps arriving while the pointer moves, and one gesture must start one drag only.
    if (isDragAndDropActive())
        return;
    const auto& it = item.get();
    // Carries the name as the item holds it, not the shownDeviceText form on display. A file
    // "clip" with ".mp4" gives the prefix followed by "clip.mp4".
    const juce::var description(MediaDragPrefix() + it.name + it.extension);
    const auto image = createDragImage();
    // The last argument lets the drag continue over other JUCE windows.
    startDragging(description, this, juce::ScaledImage(image, 1.0), true);
}

void MediaLibraryPanel::FileComponent::paint(juce::Graphics& g)
{
    const int h = getHeight();
    // The sound icon wins over the placeholder; with neither, the space stays blank.
    if (auto* icon = audioIcon != nullptr ? audioIcon : placeholderIcon)
        icon->drawWithin(g, juce::Rectangle<float>(13.0f, 13.0f, 74.0f, static_cast<float>(std::max(0, h - 26))),
                         juce::RectanglePlacement::centred, 1.0f);
    g.setFont(GetLumaraFont(14.0f));
    g.setColour(juce::Colour(textColour));
    // 107 pixels on the left and 3 on the right: a tile 300 wide leaves 190 for the text.
    const int w = std::max(0, getWidth() - 110);
    g.drawText(detailText, 107, 20, w, 15, juce::Justification::centredLeft, true);
    g.drawText(extensionText, 107, 35, w, 15, juce::Justification::centredLeft, true);
}

// Drawn after the children, so the thumbnail cannot cover the outline. The half-pixel offsets put
// the one-pixel line exactly on a pixel column, just outside the thumbnail that resized places at
// x 4.
void MediaLibraryPanel::FileComponent::paintOverChildren(juce::Graphics& g)
{
    g.setColour(juce::Colour(outlineColour));
    g.drawRoundedRectangle(3.5f, 3.5f, 93.0f, static_cast<float>(getHeight()) - 7.0f, 2.42f, 1.0f);
}

void MediaLibraryPanel::FileComponent::resized()
{
    // A tile may get its bounds before it has children; BuildChildren runs the layout again.
    if (!childrenBuilt())
        return;
    const int w = getWidth(), h = getHeight();
    const auto inner = getLocalBounds().reduced(3);
    // 94 pixels at most, less on a narrow tile and never negative.
    const auto picture = inner.withWidth(std::max(0, std::min(94, w - 6)));
    thumbnailView->setBounds(picture.reduced(1));
    nameEditor->setBounds(inner.withTrimmedLeft(104).withHeight(15));
    if (renameButton->isVisible())
        renameButton->setBounds(w - 20, h - 20, 15, 15);
    deleteButton->setBounds(renameButton->isVisible() ? w - 42 : w - 20, h - 20, 15, 15);
}
