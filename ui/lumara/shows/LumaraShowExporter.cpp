#include "ui/lumara/shows/LumaraShowExporter.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraParameterNames.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"

#include <cerrno>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The local date and time of the export's name; TZ read anew.
juce::String localStamp(std::int64_t wallMs)
{
    ::tzset();
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
    std::tm parts {};
    if (::localtime_r(&seconds, &parts) == nullptr)
        return "0000-00-00_00-00-00";
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &parts);
    return text;
}

// Removes an earlier export of that name: a link goes as a link, never
// what it points at.
bool removeEarlier(const juce::File& folder)
{
    struct stat st
    {
    };
    const auto path = folder.getFullPathName().toStdString();
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return folder.deleteRecursively(false);
    return ::unlink(path.c_str()) == 0;
}

} // namespace

LumaraShowExporter::LumaraShowExporter(Session& s, Property_Base<BaseSessionInfo::UID>& t, ShowConsoleLinks l)
    : session(s), target(t), links(l ? std::move(l) : sessionShowLinks(s))
{
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
}

LumaraShowExporter::~LumaraShowExporter() = default;

juce::String LumaraShowExporter::Start(const juce::File& chosenFolder)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (exporting)
        return "An export is running.";
    const auto uid = target.get();
    if (uid == BaseSessionInfo::UID())
        return errorText;
    auto& model = GetLumaraInfo(session, uid);
    // A name that cannot be one file name here exports as "Show".
    auto name = model.showName.get();
    const auto stamp = "_" + localStamp(session.clock().wallMs());
    if (name.isEmpty() || !joinConsoleName(chosenFolder.getFullPathName(), name + stamp + ".lmrx"))
        name = "Show";
    const auto folderPath = joinConsoleName(chosenFolder.getFullPathName(), name + stamp);
    if (!chosenFolder.isDirectory() || !folderPath)
        return errorText;
    const juce::File folder(*folderPath);
    if (!removeEarlier(folder) || !folder.createDirectory())
        return errorText;

    console = uid;
    link = links(uid);
    linkConnections.clear();
    linkConnections.emplace_back(link->taskDone().connect([this](const ShowConsoleLink::Task& t) { OnTaskDone(t); }));
    linkConnections.emplace_back(link->taskFailed().connect([this](const ShowConsoleLink::Task&) {
        if (exporting)
            finish(true);
    }));
    exportFolder = folder.getFullPathName();
    exporting = true;
    pending.clear();
    // Raised before the first download can start.
    link->sendFlag(LumaraParameterNames::showExporting(), 1);

    const auto media = link->mediaFolder();
    const auto queue = [&](const juce::String& remote, const std::optional<juce::String>& local) {
        if (!local)
            return;
        const ShowConsoleLink::Task task { *local, remote, LumaraSFTPClient::downloadTask, {} };
        pending.add(task);
        link->AddTask(task);
    };
    if (media.isNotEmpty())
    {
        for (const auto& item : link->items())
        {
            const auto file = item.name + item.extension;
            if (isShowMediaExtension(item.extension) && LumaraSFTPClient::isSafeRemoteName(file.toStdString()))
                queue(joinRemote(media, file), joinConsoleName(exportFolder, file));
        }
        const auto logo = model.logo.logoFile.get();
        if (logo.isNotEmpty() && LumaraSFTPClient::isSafeRemoteName(logo.toStdString()))
        {
            const auto logos = folder.getChildFile(consoleLogoFolder());
            if (logos.createDirectory())
                queue(joinRemote(joinRemote(media, consoleLogoFolder()), logo),
                      joinConsoleName(logos.getFullPathName(), logo));
        }
    }
    const auto showfile = model.showfile.get();
    if (LumaraSFTPClient::isSafeRemoteName(showfile.toStdString()))
    {
        const auto& shows = consoleShowFolder();
        queue(joinRemote(shows, showfile), joinConsoleName(exportFolder, name + ".lmrx"));
        queue(joinRemote(shows, showfile.dropLastCharacters(4) + "md5"), joinConsoleName(exportFolder, name + ".md5"));
    }
    if (pending.empty())
        finish(true);
    return {};
}

void LumaraShowExporter::OnTaskDone(const ShowConsoleLink::Task& task)
{
    // Only the export's own notices count: the running task is no longer
    // queued, so an empty queue says nothing about it.
    if (exporting && pending.take(task) && pending.empty())
        finish(false);
}

void LumaraShowExporter::OnTargetChanged(BaseSessionInfo::UID uid)
{
    // Another console's notices must not finish this one's export.
    if (exporting && uid != console)
        finish(true);
}

void LumaraShowExporter::finish(bool failed)
{
    exporting = false;
    pending.clear();
    auto finished = std::move(link);
    linkConnections.clear();
    finished->sendFlag(LumaraParameterNames::showExporting(), 0);
    const auto shows = juce::File(exportFolder).findChildFiles(juce::File::findFiles, false, "*.lmrx");
    exportFinished(failed || shows.size() != 1 ? juce::String(errorText) : juce::String());
}
