// The video console's media library in the Scene Builder's left column: the
// console's media files as tiles in a scrolling list under a storage header
// and a filter bar, ADD MEDIA below, and a progress overlay while the
// console's file client transfers. It follows one console (uid): its file
// client and its session-side model, looked up anew for every action.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

class ApplicationSettings;
class ClockTimer;
class LMRProgressOverlay;
class LumaraDialogues;
class LumaraInfo;
class Session;

class MediaLibraryPanel final : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    class uSDComponent;  // the storage header (MediaStorageHeader.h)
    class FilterPanel;   // the search field and kind chips (MediaFilterPanel.h)
    class FileComponent; // one file's tile (MediaTile.h)

    static constexpr int hideDelayMs = 2000; // the overlay after a task succeeded
    static constexpr int tileStep = 65;

    // target goes to the storage header; the owner sets shown, then uid.
    // settings (the owner's, kept for the uploads' last folder) is only
    // passed through: this layer cannot read it; null where nobody owns one.
    MediaLibraryPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, LumaraDialogues& dialogues,
                      ApplicationSettings* settings);
    ~MediaLibraryPanel() override;

    Property_Base<bool> shown { false };
    Property_Base<BaseSessionInfo::UID> uid;
    // The folder of the last file chosen with ADD MEDIA; the application
    // layer keeps it equal to the settings' "lastLMRMediaPath".
    Property_Base<juce::String> lastMediaFolder;

    void OnShownChanged(bool now);
    // Rebinds to the console, or to none.
    void OnTargetChanged(BaseSessionInfo::UID target);
    // Rebuilds the tiles from the client's list and the console's meta data.
    void Update();
    // Shows the tiles the filter bar lets through, then lays out.
    void ApplyFilter();
    void OnMediaEditableChanged(bool editable);
    // Queues the rename of the item's file to newName (trimmed, its own
    // extension stripped once, made unique); a name that is empty or
    // unsafe for a remote path is refused.
    void OnItemRename(const LumaraSFTPClient::Item& item, const juce::String& newName);
    // Asks before deleting: in stronger words when the show uses the file.
    void OnItemDelete(LumaraSFTPClient::Item item);
    // Hides the overlay and shows text with one CLOSE button.
    void ShowMessage(const juce::String& text);
    void ShowTaskProgress(const LumaraSFTPClient::Task& task);

    // Hands the files of an accepted extension, in order, to the client's
    // UploadMedia when what they put on the console (a converted sound's WAV,
    // not the sound) together fits the free space; otherwise says "Not
    // enough space in" the storage and queues none. The sizes are read off
    // the message thread: the answer comes a message later.
    void UploadFiles(const juce::StringArray& paths);

    // ADD MEDIA: asks for files of the upload kinds (the process-wide
    // chooser, no modal loop), starting in the last folder or Documents;
    // the answer goes to UploadFiles for the console bound when it comes.
    void OnAddMediaClicked();

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    uSDComponent& getStorageHeader() { return *storageHeader; }
    FilterPanel& getFilterPanel() { return *filterPanel; }
    juce::Viewport& getViewport() { return viewport; }
    juce::Component& getContent() { return content; }
    juce::TextButton& getAddMediaButton() { return addMediaButton; }
    LMRProgressOverlay& getProgressOverlay() { return *progressOverlay; }
    const std::map<juce::String, std::unique_ptr<FileComponent>>& getTiles() const { return tiles; }
    const std::vector<juce::String>& getUploadExtensions() const { return uploadExtensions; }

    // Whether a file of the console's show names F (name and extension):
    // a layer of the seven scenes, a media scene, an overlay or a keying
    // background. Exact, case-sensitive.
    static bool IsInActiveShow(const LumaraInfo& model, const juce::String& fileName);

private:
    void UploadIfItFits(const juce::StringArray& accepted, const std::vector<std::uint64_t>& sizes);
    // The tiles in the viewport's view (and one beyond each end) build their
    // children: the only ones a user can see.
    void BuildTilesInView();
    class ScrollWatch;

    Session& session;
    LumaraDialogues& dialogues;
    ApplicationSettings* settings;
    std::unique_ptr<juce::Drawable> headerIcon;
    std::unique_ptr<uSDComponent> storageHeader;
    std::unique_ptr<FilterPanel> filterPanel;
    juce::Viewport viewport;
    juce::Component content;
    std::map<juce::String, std::unique_ptr<FileComponent>> tiles;
    // Every tile with its key, lowered and as it is, in stacking order once
    // sorted; sorted again only after tiles came or went.
    struct OrderedTile
    {
        juce::String lowered, key;
        FileComponent* tile;
    };
    std::vector<OrderedTile> tileOrder;
    bool tileOrderStale = false;
    std::vector<FileComponent*> placedTiles; // the shown tiles, top to bottom
    std::unique_ptr<ScrollWatch> scrollWatch;
    juce::TextButton addMediaButton { "ADD MEDIA" };
    std::unique_ptr<LMRProgressOverlay> progressOverlay;
    std::unique_ptr<ClockTimer> hideTimer;
    const std::vector<juce::String> allExtensions;
    std::vector<juce::String> uploadExtensions;
    sigslot::scoped_connection uidConnection;
    std::vector<sigslot::scoped_connection> targetConnections;
    std::vector<sigslot::scoped_connection> ownConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MediaLibraryPanel)
};
