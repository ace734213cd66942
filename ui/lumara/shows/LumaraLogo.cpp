/*
 * Follows the target console's logo name, downloads that picture into a private folder of the
 * console and paints it, or a placeholder while there is no picture to show. A target change drops
 * the connections to the earlier console and makes new ones to the next one's SFTP client and
 * model. A logo name then goes through OnLogoFileChanged, which checks it, removes the old local
 * copy and queues a download. The client's task signals lead back to updatePicture, with localCopy
 * and awaitingDownload telling which task is the awaited one.
 */
#include "ui/lumara/shows/LumaraLogo.h"

#include "common/ThreadChecks.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTables.h"
#include "platform/storage/PrivateFolder.h"
#include "session/Session.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/shows/ShowArtwork.h"
#include "ui/lumara/shows/ShowConsoleLink.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

// One private folder (0700) of this process for every console's logos.
juce::File processLogoFolder()
{
    // The static initialiser runs once, so all logo components share one folder. mkdtemp fills in
    // the six X in place and therefore needs a writable buffer. A failure is kept too: the empty
    // File stays for the life of the process.
    static const juce::File folder = [] {
        auto pattern = storage::temporaryFolder() + "/orvane-logos-XXXXXX";
        return ::mkdtemp(pattern.data()) != nullptr ? juce::File(juce::String(pattern.c_str())) : juce::File();
    }();
    return folder;
}

} // namespace

// Each console gets a subfolder named by its uid in hexadecimal, so 255 becomes "ff". An empty
// File comes back on failure, and callers must test for it.
juce::File LumaraLogo::folderFor(BaseSessionInfo::UID uid)
{
    const auto base = processLogoFolder();
    if (base == juce::File())
        return {};
    const auto folder = base.getChildFile(juce::String::toHexString(static_cast<juce::int64>(uid.value)));
    const auto path = folder.getFullPathName().toStdString();
    // From the second call on the folder exists already, so EEXIST is no failure; the lstat below
    // judges what stands there.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st
    {
    };
    // lstat does not follow links, so a symbolic link under this name is refused even when it
    // points to a directory.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return folder;
}

LumaraLogo::LumaraLogo(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s), target(t), placeholder(createDrawableFromSvg(show_artwork::picture))
{
    // Added hidden; updatePicture makes it visible once it holds a valid image.
    addChildComponent(picture);
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
}

LumaraLogo::~LumaraLogo() = default;

void LumaraLogo::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    fileName.clear();
    // The slots below share one fileName and localCopy, so the earlier console's signals must be
    // cut before these are used for another.
    modelConnections.clear();
    awaitingDownload = false;
    if (uid == BaseSessionInfo::UID())
        return;
    bound = uid;
    auto& model = GetLumaraInfo(session, uid);
    auto& client = session.GetLumaraSFTPClient(uid);
    // The client reports other transfers as well. Only an awaited task of a download type that
    // writes to the current localCopy counts.
    const auto ours = [this](const LumaraSFTPClient::Task& t) {
        return awaitingDownload
               && (t.type == LumaraSFTPClient::logoDownloadTask || t.type == LumaraSFTPClient::downloadTask)
               && t.localPath == localCopy.getFullPathName();
    };
    modelConnections.emplace_back(client.taskDone.connect([this, ours](const LumaraSFTPClient::Task& t) {
        if (!ours(t))
            return;
        awaitingDownload = false;
        updatePicture();
    }));
    modelConnections.emplace_back(client.taskFailed.connect([this, ours](const LumaraSFTPClient::Task& t) {
        if (!ours(t))
            return;
        awaitingDownload = false;
        updatePicture();
        missingFile();
    }));
    // A logo reported before the media folder is fetched once it is known.
    modelConnections.emplace_back(client.mediaFolder.changed.connect([this](const juce::String& folder) {
        // Runs the name handling again, since the first pass queued nothing without a media
        // folder. A download already awaited is left alone, or its file would be deleted and
        // queued twice.
        if (folder.isNotEmpty() && fileName.isNotEmpty() && !awaitingDownload)
            OnLogoFileChanged(fileName);
    }));
    modelConnections.emplace_back(
        model.logo.logoFile.changed.connect([this](const juce::String& f) { OnLogoFileChanged(f); }));
    // The signals tell only of later changes, so the name already in the model is applied here.
    OnLogoFileChanged(model.logo.logoFile.get());
}

void LumaraLogo::OnLogoFileChanged(const juce::String& file)
{
    fileName = file;
    localCopy = juce::File();
    awaitingDownload = false;
    if (file.isNotEmpty())
    {
        // The name comes from the console: one plain name inside our folder.
        const auto folder = folderFor(bound);
        // Refused when there is no folder, when the join gives no path, or when the result lies
        // outside the folder. The order matters: joined is tested before it is dereferenced.
        const auto joined = folder != juce::File() ? joinConsoleName(folder.getFullPathName(), file) : std::nullopt;
        if (!joined || !juce::File(*joined).isAChildOf(folder))
        {
            updatePicture();
            missingFile();
            return;
        }
        localCopy = juce::File(*joined);
        // With the old copy gone, the placeholder shows during the download instead of an earlier
        // picture of the same name.
        if (localCopy.existsAsFile())
            localCopy.deleteFile();
        auto& client = session.GetLumaraSFTPClient(bound);
        const auto media = client.mediaFolder.get();
        if (media.isNotEmpty())
        {
            // Set before AddTask, so even a report sent from within that call would be recognised.
            awaitingDownload = true;
            client.AddTask({ localCopy.getFullPathName(),
                             joinRemote(joinRemote(media, consoleLogoFolder()), file),
                             LumaraSFTPClient::logoDownloadTask,
                             {} });
        }
    }
    updatePicture();
}

void LumaraLogo::updatePicture()
{
    picture.setVisible(false);
    if (fileName.isNotEmpty() && localCopy.existsAsFile())
    {
        // Read anew each time: a new picture may come under the same name.
        const auto image = juce::ImageFileFormat::loadFrom(localCopy);
        // A file that cannot be read as an image leaves the component hidden, and paint falls back
        // on the placeholder.
        if (image.isValid())
        {
            picture.setImage(image);
            picture.setVisible(true);
        }
    }
    repaint();
}

void LumaraLogo::paint(juce::Graphics& g)
{
    if (picture.isVisible())
        return;
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);
    if (placeholder != nullptr)
    {
        // The inset comes from the width and applies to all four sides: 142 by 142 gives 28.4,
        // leaving 85.2 by 85.2. The limits at 0 keep a wide, low area from a negative height.
        const float inset = static_cast<float>(getWidth()) * 0.2f;
        auto area = getLocalBounds().toFloat();
        area = area.withSizeKeepingCentre(std::max(0.0f, area.getWidth() - 2 * inset),
                                          std::max(0.0f, area.getHeight() - 2 * inset));
        placeholder->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
    }
}

void LumaraLogo::resized()
{
    picture.setBounds(getLocalBounds());
}
