/*
 * Shows the media files of the bound console as tiles and sends it uploads, renames and deletions.
 * While shown, the panel follows uid: OnTargetChanged drops what belonged to the old console and
 * connects to the new one's file client and model. Their signals lead to Update, which matches the
 * tiles to the client's items, then to ApplyFilter, which sets each tile's visibility, then to
 * resized, which stacks the visible ones, and last to BuildTilesInView. Tiles are owned by the
 * tiles map; tileOrder and placedTiles hold plain pointers into it and must forget a tile when it
 * goes.
 */
#include "ui/lumara/media/MediaLibraryPanel.h"

#include "common/Clock.h"
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTables.h"
#include "lumara/osc/OscMediaBridges.h"
#include "session/Session.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/media/MediaFilterPanel.h"
#include "ui/lumara/media/MediaStorageHeader.h"
#include "ui/lumara/media/MediaTile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// A film frame with a play mark, black (recoloured), 26 x 17.
constexpr const char* libraryIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="17" viewBox="0 0 26 17">
<path fill="#000000" fill-rule="evenodd" d="M0 1a1 1 0 0 1 1-1h24a1 1 0 0 1 1 1v15a1 1 0 0 1-1 1H1a1 1 0 0 1-1-1zm2 1v13h22V2zM10 4.5l7 4-7 4z"/></svg>)svg";

constexpr juce::uint32 buttonColour = 0xff2c2c2c;
constexpr juce::uint32 okColour = 0xff1fef81;
constexpr juce::uint32 cancelColour = 0xffff0055;

// The videos, graphics and sounds lists in one: the files that get a tile, and the filter's
// fallback while no kind is selected.
std::vector<juce::String> listedExtensions()
{
    std::vector<juce::String> all;
    for (const auto* list : { &GetVideoExtensions(), &GetImageExtensions(), &GetAudioExtensions() })
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// Ignores case, unlike the filter panel's AnySelected. An empty extension is not listed, so a file
// without one is refused.
bool listedIn(const std::vector<juce::String>& list, const juce::String& extension)
{
    return extension.isNotEmpty() && std::any_of(list.begin(), list.end(), [&](const juce::String& e) {
               return e.equalsIgnoreCase(extension);
           });
}

// A path's extension as juce::File gives it ("" for a relative path).
juce::String fileExtensionOf(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) ? juce::File(path).getFileExtension() : juce::String();
}

// Equal keys hash alike and the map still compares them, so a collision costs time but finds no
// wrong item.
struct KeyHash
{
    std::size_t operator()(const juce::String& s) const noexcept { return std::size_t(s.hashCode64()); }
};

// What follows the last "/" once every "\" is one.
juce::String lastPathPart(const juce::String& path)
{
    // "C:\clips\a.mp4" gives "a.mp4"; a text without a separator comes back whole.
    return path.replaceCharacter('\\', '/').fromLastOccurrenceOf("/", false, false);
}

} // namespace

// The viewport scrolls by moving the content: the tiles coming into view
// are built.
class MediaLibraryPanel::ScrollWatch final : public juce::ComponentListener
{
public:
    // Registered on the panel's content, so it has to go before the content does; the panel's
    // destructor resets it explicitly.
    explicit ScrollWatch(MediaLibraryPanel& p) : panel(p) { panel.content.addComponentListener(this); }
    ~ScrollWatch() override { panel.content.removeComponentListener(this); }

private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool) override
    {
        // A mere change of size needs nothing here, because resized, which sets the content's
        // size, builds the tiles itself.
        if (wasMoved)
            panel.BuildTilesInView();
    }

    MediaLibraryPanel& panel;
};

MediaLibraryPanel::MediaLibraryPanel(Session& s, Property_Base<BaseSessionInfo::UID>& target, LumaraDialogues& d,
                                     ApplicationSettings* a)
    : session(s),
      dialogues(d),
      settings(a),
      headerIcon(createDrawableFromSvg(libraryIcon)),
      storageHeader(std::make_unique<uSDComponent>(s, target)),
      filterPanel(std::make_unique<FilterPanel>()),
      progressOverlay(std::make_unique<LMRProgressOverlay>()),
      allExtensions(listedExtensions())
{
    if (headerIcon != nullptr)
        headerIcon->replaceColour(juce::Colours::black, juce::Colour(0xffb7b7b7));
    addAndMakeVisible(*storageHeader);
    addAndMakeVisible(*filterPanel);
    // False: content is a member, so the viewport must not delete it.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarThickness(5);
    addAndMakeVisible(viewport);
    addMediaButton.getProperties().set("fontSizeKey", 14.0);
    addMediaButton.setColour(juce::TextButton::buttonColourId, juce::Colour(buttonColour));
    addMediaButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(buttonColour));
    addMediaButton.onClick = [this] { OnAddMediaClicked(); };
    addAndMakeVisible(addMediaButton);
    addChildComponent(*progressOverlay);
    scrollWatch = std::make_unique<ScrollWatch>(*this);
    // These connections last as long as the panel; those in targetConnections are replaced with
    // each console.
    ownConnections.emplace_back(shown.changed.connect([this](bool now) { OnShownChanged(now); }));
    ownConnections.emplace_back(
        filterPanel->selectedExtensions.changed.connect([this](const std::vector<juce::String>&) { ApplyFilter(); }));
    ownConnections.emplace_back(
        filterPanel->searchText.changed.connect([this](const juce::String&) { ApplyFilter(); }));
}

MediaLibraryPanel::~MediaLibraryPanel()
{
    // Unbinds from the console first, while the members its clean-up touches are still alive. The
    // lists of plain pointers go before the tiles they point to.
    OnShownChanged(false);
    ownConnections.clear();
    scrollWatch.reset();
    hideTimer.reset();
    placedTiles.clear();
    tiles.clear();
}

// A hidden panel is bound to no console: it passes the empty UID on, which clears the tiles and
// connections. Showing it connects to uid and also reads its present value, so the list is filled
// at once without waiting for a change. The old connection is cut first, so a repeated call does
// not leave two.
void MediaLibraryPanel::OnShownChanged(bool now)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    uidConnection.disconnect();
    auto target = BaseSessionInfo::UID();
    if (now)
    {
        uidConnection = uid.changed.connect([this](const BaseSessionInfo::UID& u) { OnTargetChanged(u); });
        target = uid.get();
    }
    OnTargetChanged(target);
    setVisible(now);
}

// Runs for a new console and, with the empty UID, for none. The old console's overlay, pending
// hide, tiles and connections go first, so that nothing of it reaches the new list. With no
// console uploadExtensions stays empty, which makes the panel refuse file drags and UploadFiles
// return before it asks for a client.
void MediaLibraryPanel::OnTargetChanged(BaseSessionInfo::UID target)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    progressOverlay->shown.set(false);
    if (hideTimer != nullptr)
        hideTimer->stop();
    // Content holds the tiles alone: all out in one step, not one search a tile.
    content.removeAllChildren();
    placedTiles.clear();
    tileOrder.clear();
    tiles.clear();
    targetConnections.clear();
    uploadExtensions.clear();
    if (target.isNone())
        return;

    auto& client = session.GetLumaraSFTPClient(target);
    auto& model = GetLumaraInfo(session, target);
    // What may be uploaded differs from what is listed: videos, images and whatever audio formats
    // the client offers.
    for (const auto* list : { &GetVideoExtensions(), &GetImageExtensions() })
        uploadExtensions.insert(uploadExtensions.end(), list->begin(), list->end());
    for (auto* format : client.audioFormats())
        if (format != nullptr)
            for (const auto& e : format->getFileExtensions())
                uploadExtensions.push_back(e);

    targetConnections.emplace_back(client.listChanged.connect([this] { Update(); }));
    targetConnections.emplace_back(client.message.connect([this](const juce::String& m) { ShowMessage(m); }));
    targetConnections.emplace_back(
        client.taskStarted.connect([this](const LumaraSFTPClient::Task& t) { ShowTaskProgress(t); }));
    // The finished task's overlay stays up for hideDelayMs. The timer is made at the first
    // finished task and then reused; a task starting in the meantime stops it in ShowTaskProgress,
    // so the overlay does not vanish under the new task.
    targetConnections.emplace_back(client.taskDone.connect([this](const LumaraSFTPClient::Task&) {
        if (hideTimer == nullptr)
            hideTimer = std::make_unique<ClockTimer>(session.clock(),
                                                     [safe = juce::Component::SafePointer<MediaLibraryPanel>(this)] {
                                                         if (safe == nullptr)
                                                             return;
                                                         safe->hideTimer->stop();
                                                         safe->progressOverlay->shown.set(false);
                                                     });
        hideTimer->start(hideDelayMs);
    }));
    targetConnections.emplace_back(client.progress.changed.connect([this](float value) {
        // Progress can arrive with the overlay hidden, for instance when the panel is opened in
        // the middle of a task and has missed its start. The title then comes from the client's
        // current task.
        if (!progressOverlay->shown.get())
            ShowTaskProgress(session.GetLumaraSFTPClient(uid.get()).currentTask);
        // After ShowTaskProgress, which sets a starting value of its own and would overwrite this
        // one.
        progressOverlay->progress.set(value);
    }));
    targetConnections.emplace_back(model.showFlag.changed.connect([this](bool e) { OnMediaEditableChanged(e); }));
    targetConnections.emplace_back(
        model.valueMap.changed.connect([this](const std::unordered_map<juce::String, juce::var>&) { Update(); }));
    // Applies the present flag by hand; the connection above reports later changes. There are no
    // tiles yet, and Update gives new ones the flag.
    OnMediaEditableChanged(model.showFlag.get());
    Update();
}

// Hiding the filter and the button does not move the list: resized reserves their space either
// way.
void MediaLibraryPanel::OnMediaEditableChanged(bool editable)
{
    for (auto& [key, tile] : tiles)
        tile->editable.set(editable);
    filterPanel->setVisible(editable);
    addMediaButton.setVisible(editable);
}

// Matches the tiles to the client's items without rebuilding the unchanged ones: outdated tiles go
// first, then missing ones are made, then the filter and layout run. Called for a new file list as
// well as for new metadata.
void MediaLibraryPanel::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The layout below puts the content back at the top, so the position is saved here and
    // restored at the end.
    const int scrolledTo = viewport.getViewPositionY();
    const auto target = uid.get();
    auto& client = session.GetLumaraSFTPClient(target);
    auto& model = GetLumaraInfo(session, target);
    const auto& items = client.items;
    // Thousands of files: each key made once, looked up by hash.
    std::vector<juce::String> keys;
    keys.reserve(items.size());
    // Points into client.items, so the items must not change during this pass.
    std::unordered_map<juce::String, const LumaraSFTPClient::Item*, KeyHash> listed;
    listed.reserve(items.size());
    for (const auto& item : items)
    {
        keys.push_back(item.name + item.extension);
        listed.emplace(keys.back(), &item);
    }
    std::unordered_set<FileComponent*> gone;
    for (auto it = tiles.begin(); it != tiles.end();)
    {
        const auto found = listed.find(it->first);
        // A tile whose item differs in any compared way is dropped and made again, not updated,
        // because its delete and rename slots hold a copy of the old item.
        if (found == listed.end() || *found->second != it->second->item.get())
        {
            // The address is noted before erase destroys the tile; afterwards it is compared with
            // the lists and not followed.
            gone.insert(it->second.get());
            it = tiles.erase(it);
        }
        else
            ++it;
    }
    if (!gone.empty())
    {
        // Each tile destroyed takes itself out of content; the lists forget
        // it in one pass each.
        std::erase_if(tileOrder, [&](const OrderedTile& t) { return gone.count(t.tile) != 0; });
        std::erase_if(placedTiles, [&](FileComponent* t) { return gone.count(t) != 0; });
    }
    const auto meta = model.valueMap.get();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        if (!listedIn(allExtensions, item.extension))
            continue;
        const auto& key = keys[i];
        // Inserts an empty pointer for an unknown key, which is how a new tile is recognised
        // below.
        auto& tile = tiles[key];
        if (tile == nullptr)
        {
            tile = std::make_unique<FileComponent>();
            tile->editable.set(model.showFlag.get());
            // The item is captured by value, so the slots do not depend on client.items staying in
            // place.
            tile->deleteRequested.connect([this, item] { OnItemDelete(item); });
            tile->renameRequested.connect([this, item](const juce::String& n) { OnItemRename(item, n); });
            tile->setVisible(true);
            content.addChildComponent(*tile);
            tileOrder.push_back({ key.toLowerCase(), key, tile.get() });
            // Only additions call for sorting; removing tiles leaves the rest in order.
            tileOrderStale = true;
        }
        tile->item.set(item);
        // A file without metadata in the map keeps what its tile has, and equal metadata is not
        // set again.
        if (const auto found = meta.find(key); found != meta.end() && !(found->second == tile->metaData.get()))
            tile->metaData.set(found->second);
    }
    ApplyFilter();
    // Only now does the content have its new height, so the saved position can take effect.
    viewport.setViewPosition(0, scrolledTo);
}

// Both tests must pass: the extension is among the selected kinds, and the name contains the
// search text, ignoring case. The extension is not searched: "mp4" does not find "Intro.mp4". The
// result is kept as each tile's visibility, which resized reads.
void MediaLibraryPanel::ApplyFilter()
{
    const auto& search = filterPanel->searchText.get();
    const auto& selected = filterPanel->selectedExtensions.get();
    const auto& kinds = selected.empty() ? allExtensions : selected;
    for (auto& [key, tile] : tiles)
    {
        const auto& item = tile->item.get();
        tile->setVisible(listedIn(kinds, item.extension) && (search.isEmpty() || item.name.containsIgnoreCase(search)));
    }
    resized();
}

void MediaLibraryPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // In a panel 700 high the area runs from 108 to 691. The storage header takes 108 to 146, the
    // filter 154 to 208 and the button 632 to 662, which leaves 216 to 622 for the tiles.
    auto area = juce::Rectangle<int>(0, 0, w, h).withTrimmedTop(std::min(h, 99)).reduced(9);
    storageHeader->setBounds(area.removeFromTop(38));
    area.removeFromTop(8);
    filterPanel->setBounds(area.removeFromTop(54));
    area.removeFromBottom(29);
    addMediaButton.setBounds(area.removeFromBottom(30));
    area.removeFromBottom(10);
    area.removeFromTop(8);
    // Wider than the rest, to make room for the scroll bar. At a panel width of 230 the viewport
    // gets 222; less the bar's 5 that is 217, exactly the content's width, so nothing scrolls
    // sideways.
    viewport.setBounds(area.withWidth(std::max(0, w - 8)));
    progressOverlay->setBounds(viewport.getBounds().getUnion(addMediaButton.getBounds()));

    // sortMediaTileKeys' order over the map's: by the lowered key, keys equal
    // in it as the map orders them.
    if (tileOrderStale)
        std::sort(tileOrder.begin(), tileOrder.end(), [](const OrderedTile& a, const OrderedTile& b) {
            const int lowered = a.lowered.compare(b.lowered);
            return lowered != 0 ? lowered < 0 : a.key < b.key;
        });
    tileOrderStale = false;
    int y = 0;
    placedTiles.clear();
    placedTiles.reserve(tileOrder.size());
    // Hidden tiles take no space, so placedTiles[i] sits at i * tileStep. BuildTilesInView relies
    // on that to find tiles by division.
    for (const auto& t : tileOrder)
        if (t.tile->isVisible())
        {
            t.tile->setBounds(0, y, 212, 58);
            placedTiles.push_back(t.tile);
            y += tileStep;
        }
    // Moving a scrolled content back to 0 triggers ScrollWatch, and with it BuildTilesInView,
    // inside this call; placedTiles must therefore be complete by now.
    content.setBounds(0, 0, std::max(0, w - 18 + viewport.getScrollBarThickness()), y);
    BuildTilesInView();
}

void MediaLibraryPanel::BuildTilesInView()
{
    // From the content's place, which moves before the viewport hears of it.
    const juce::Rectangle<int> view(0, -content.getY(), viewport.getMaximumVisibleWidth(),
                                    viewport.getMaximumVisibleHeight());
    // One tile more is built at each end: a view from 5.5 to 9.2 steps builds indexes 4 to 10.
    // With no tiles placed, last is -1 and the loop does not run. A tile that stays in view gets
    // BuildChildren again on later calls.
    const int first = std::max(0, view.getY() / tileStep - 1);
    const int last = std::min(int(placedTiles.size()) - 1, view.getBottom() / tileStep + 1);
    for (int i = first; i <= last; ++i)
        placedTiles[std::size_t(i)]->BuildChildren();
}

void MediaLibraryPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (headerIcon != nullptr)
        headerIcon->drawWithin(g,
                               juce::Rectangle<float>(28.0f, 27.0f, 24.0f, 55.0f).withSizeKeepingCentre(24.0f, 15.0f),
                               juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(18.0f));
    g.drawText("MEDIA LIBRARY", 65, 27, std::max(0, w - 65), 55, juce::Justification::centredLeft, true);
    g.setColour(juce::Colours::black);
    // Starts at 99, the height that resized trims off for the title.
    g.fillRect(0, 99, w, std::max(0, std::min(594, h - 99)));
}

// Queues a rename that keeps the extension. The tile itself is not changed here; a changed file
// list reaches it through Update.
void MediaLibraryPanel::OnItemRename(const LumaraSFTPClient::Item& item, const juce::String& newName)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A tile's refresh hands back the name it shows.
    if (newName == item.name || newName == shownDeviceText(item.name))
        return;
    auto name = newName.trim();
    // A typed extension is dropped, since it is added again below: "take2.mp4" for an ".mp4" file
    // becomes "take2", not "take2.mp4.mp4".
    if (item.extension.isNotEmpty() && name.endsWithIgnoreCase(item.extension))
        name = name.dropLastCharacters(item.extension.length()).trimEnd();
    if (name.isEmpty() || !LumaraSFTPClient::isSafeRemoteName(name.toStdString()) || name == item.name)
        return;
    auto& client = session.GetLumaraSFTPClient(uid.get());
    // Made unique against the listed files, so the rename does not land on another one's name.
    const auto unique = LumaraSFTPClient::MakeUniqueRemoteName(client.items, name, item.extension);
    const auto folder = client.mediaFolder.get() + "/./";
    LumaraSFTPClient::Task task;
    task.type = LumaraSFTPClient::renameTask;
    task.remotePath = folder + item.name + item.extension;
    // For a rename, localPath carries the new remote path.
    task.localPath = folder + unique + item.extension;
    client.AddTask(task);
}

// Tells whether a scene layer, media scene, overlay or input's key layer uses the file f, a name
// with its extension. Layer slots with id -1 are empty and skipped. Scene layers are compared by
// the last part of their path, the others by their full text, with case mattering.
bool MediaLibraryPanel::IsInActiveShow(const LumaraInfo& model, const juce::String& f)
{
    for (const auto& scene : model.scenes)
        for (const auto& layer : scene.layers)
            if (layer.id.get() != -1 && layer.source.get().kind == 3 && lastPathPart(layer.source.get().text) == f)
                return true;
    for (const auto& media : model.mediaScenes)
        if (media.file_path.get() == f)
            return true;
    for (const auto& overlay : model.overlays)
        if (overlay.source.get().kind == 3 && MultiLayerSourceText(overlay.source.get()) == f)
            return true;
    for (const auto& input : model.videoSources)
        if (input.key_layer.get().kind == 3 && MultiLayerSourceText(input.key_layer.get()) == f)
            return true;
    return false;
}

// Use in the active show changes the question and the button's text but does not prevent the
// deletion. The item is taken by value because its tile may be gone before the answer comes.
void MediaLibraryPanel::OnItemDelete(LumaraSFTPClient::Item item)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto f = item.name + item.extension;
    const bool used = IsInActiveShow(GetLumaraInfo(session, uid.get()), f);
    const auto quoted = shownDeviceText(f).quoted('\'');
    dialogues.ShowOkCancel(
        used ? quoted + "\nIS PART OF THE ACTIVE SHOW." : "ARE YOU SURE YOU WANT TO DELETE\n" + quoted + "?",
        used ? "DELETE" : "CONTINUE", "CANCEL",
        [safe = juce::Component::SafePointer<MediaLibraryPanel>(this), item] {
            // The console bound at the click, not at the question.
            if (safe != nullptr)
                safe->session.GetLumaraSFTPClient(safe->uid.get()).DeleteMedia(item);
        },
        [] {}, juce::Colour(okColour), juce::Colour(cancelColour));
}

void MediaLibraryPanel::ShowMessage(const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The progress overlay gives way to the message.
    progressOverlay->shown.set(false);
    dialogues.ShowOkCancel(
        text, "", juce::translate("CLOSE").toUpperCase(), [] {}, [] {}, juce::Colour(okColour),
        juce::Colour(cancelColour));
}

void MediaLibraryPanel::ShowTaskProgress(const LumaraSFTPClient::Task& task)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto fileName = [](const juce::String& path) { return shownDeviceText(lastPathPart(path)); };
    juce::String text;
    float progress = 0.0f;
    switch (task.type)
    {
        case LumaraSFTPClient::downloadTask: text = "Downloading " + fileName(task.remotePath); break;
        case LumaraSFTPClient::uploadTask: text = "Uploading " + fileName(task.localPath); break;
        case 9: text = "Converting " + fileName(task.localPath); break;
        case LumaraSFTPClient::deleteTask:
            text = "Deleting";
            progress = -1.0f;
            break;
        // Other task types leave the overlay, and a pending hide, as they are.
        default: return;
    }
    // A hide still pending from the previous task would otherwise close this one's overlay.
    if (hideTimer != nullptr)
        hideTimer->stop();
    progressOverlay->progress.set(progress);
    progressOverlay->title.set(text);
    progressOverlay->shown.set(true);
    // False: comes to the front without taking the keyboard focus.
    progressOverlay->toFront(false);
}

// One acceptable file is enough to take the drag; UploadFiles leaves out the others.
bool MediaLibraryPanel::isInterestedInFileDrag(const juce::StringArray& files)
{
    return std::any_of(files.begin(), files.end(),
                       [&](const juce::String& f) { return listedIn(uploadExtensions, fileExtensionOf(f)); });
}

void MediaLibraryPanel::filesDropped(const juce::StringArray& files, int, int)
{
    UploadFiles(files);
}

// Shared by dropped and chosen files. Keeps those with an accepted extension and measures them;
// the upload itself starts in UploadIfItFits once the sizes are in. A relative path yields no
// extension and is left out.
void MediaLibraryPanel::UploadFiles(const juce::StringArray& paths)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::StringArray accepted;
    for (const auto& path : paths)
        if (listedIn(uploadExtensions, fileExtensionOf(path)))
            accepted.add(path);
    if (accepted.isEmpty())
        return;
    // What goes up is measured off the message thread: a converted MP3 is
    // many times its own size.
    session.GetLumaraSFTPClient(uid.get()).EstimateUploadBytes(
        accepted, [safe = juce::Component::SafePointer<MediaLibraryPanel>(this),
                   accepted](const std::vector<std::uint64_t>& sizes) {
            if (safe != nullptr)
                safe->UploadIfItFits(accepted, sizes);
        });
}

void MediaLibraryPanel::UploadIfItFits(const juce::StringArray& accepted, const std::vector<std::uint64_t>& sizes)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Read once, so the disk that is checked and the client that uploads belong to the same
    // console.
    const auto target = uid.get();
    std::uint64_t sum = 0;
    for (const auto size : sizes)
        sum += size; // a size that cannot be read is 0
    const auto& disk = GetLumaraInfo(session, target).disks[0];
    // Used above total is a full disk, not a wrapped-round free space.
    const auto total = disk.size1.get(), used = disk.size2.get();
    const std::uint64_t free = used >= total ? 0 : total - used;
    // The batch goes up whole or not at all: with 50 free, two files of 30 are both refused. A sum
    // equal to the free space still fits.
    if (sum > free)
    {
        ShowMessage("Not enough space in "
                    + mediaStorageName(shownDeviceText(disk.name.get()),
                                       static_cast<int>(session.GetDevice(target).lumaraModel.get())));
        return;
    }
    auto& client = session.GetLumaraSFTPClient(target);
    for (const auto& path : accepted)
        client.UploadMedia(path);
}

void MediaLibraryPanel::OnAddMediaClicked()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::String wildcards;
    // Gives a pattern such as "*.mp4;*.png;" for the chooser.
    for (const auto& e : uploadExtensions)
        wildcards << "*" << e << ";";
    auto start = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // The remembered folder may have been removed or its drive unplugged; the documents folder is
    // used then.
    if (const auto last = lastMediaFolder.get();
        last.isNotEmpty() && juce::File::isAbsolutePath(last) && juce::File(last).isDirectory())
        start = juce::File(last);
    folderChooser().chooseFiles(
        "Please select a file", start, wildcards,
        [safe = juce::Component::SafePointer<MediaLibraryPanel>(this)](const juce::Array<juce::File>& chosen) {
            // An empty choice means the chooser was cancelled.
            if (safe == nullptr || chosen.isEmpty())
                return;
            juce::StringArray paths;
            for (const auto& f : chosen)
            {
                // Set for each file, so the last one's folder is where the next chooser opens.
                safe->lastMediaFolder.set(f.getParentDirectory().getFullPathName());
                paths.add(f.getFullPathName());
            }
            safe->UploadFiles(paths);
        });
}
