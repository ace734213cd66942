#include "ui/lumara/shows/LumaraShowImporter.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraParameterNames.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"

#include <algorithm>

namespace {

const char* const defaultShow = "__DefaultShow__";
const char* const invalidFolder = "Invalid show folder";

// What a failed task was doing, by its type.
juce::String failedWork(int type)
{
    static const std::pair<int, const char*> kinds[] = {
        { LumaraSFTPClient::logoDownloadTask, " downloading media:\n " },
        { LumaraSFTPClient::downloadTask, " downloading media:\n " },
        { LumaraSFTPClient::uploadTask, " uploading media:\n " },
        { LumaraSFTPClient::deleteTask, " deleting media:\n " },
        { LumaraSFTPClient::renameTask, " renaming media:\n " },
        { LumaraSFTPClient::createFolderTask, " creating remote folder:\n " },
        { LumaraSFTPClient::removeFolderTask, " removing remote folder:\n " },
        { LumaraSFTPClient::clearShowsTask, " deleting shows:\n " },
        { LumaraSFTPClient::convertTask, " converting media:\n " },
    };
    for (const auto& [t, text] : kinds)
        if (t == type)
            return text;
    return ":\n ";
}

juce::Array<juce::File> filesIn(const juce::File& folder, const juce::String& pattern)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, pattern);
    files.sort();
    return files;
}

} // namespace

LumaraShowImporter::LumaraShowImporter(Session& s, Property_Base<BaseSessionInfo::UID>& t, ShowConsoleLinks l)
    : session(s), target(t), links(l ? std::move(l) : sessionShowLinks(s)), timer(s.clock(), [this] { tick(); })
{
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
}

LumaraShowImporter::~LumaraShowImporter() = default;

void LumaraShowImporter::Start(const juce::File& chosen)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (running())
        return;
    console = target.get();
    folder = chosen;
    link = links(console);
    linkConnections.clear();
    linkConnections.emplace_back(link->taskDone().connect([this](const ShowConsoleLink::Task& t) { OnTaskDone(t); }));
    linkConnections.emplace_back(
        link->taskFailed().connect([this](const ShowConsoleLink::Task& t) { OnTaskFailed(t); }));
    linkConnections.emplace_back(link->message().connect([this](const juce::String& m) { OnMessage(m); }));
    pending.clear();
    deletionsQueued = uploadsQueued = false;
    showFile.clear();
    failure.clear();
    refused.clear();
    startMs = session.clock().nowMs();
    step = Step::raise;
    timer.start(stepMs);
}

void LumaraShowImporter::tick()
{
    switch (step)
    {
        case Step::idle: timer.stop(); return;
        case Step::raise:
            link->sendFlag(LumaraParameterNames::showImporting(), 1);
            step = Step::check;
            return;
        case Step::check:
            if (filesIn(folder, "*.lmrx").size() == 1)
                step = Step::loadDefault;
            else
            {
                failure = invalidFolder;
                step = Step::finish;
            }
            return;
        case Step::loadDefault:
            GetLumaraInfo(session, console).loadShow(defaultShow);
            step = Step::remove;
            return;
        case Step::remove:
            // Work queued before the import (a logo fetched) would run after
            // the newer deletions, fail on what they removed and take the
            // import's tasks with it: the deletions wait until it has ended.
            if (!deletionsQueued && session.clock().nowMs() - startMs > settleMs && link->idle())
                queueDeletions();
            return;
        case Step::upload:
            if (!uploadsQueued)
                queueUploads();
            return;
        case Step::load:
            GetLumaraInfo(session, console).loadShow(showFile);
            step = Step::finish;
            return;
        case Step::failed:
        case Step::finish: end(); return;
    }
}

void LumaraShowImporter::queueDeletions()
{
    deletionsQueued = true;
    const auto media = link->mediaFolder();
    if (GetLumaraInfo(session, console).logo.logoFile.get().isNotEmpty())
    {
        pending.add({ {}, joinRemote(media, consoleLogoFolder()), LumaraSFTPClient::removeFolderTask, {} });
        link->RemoveRemoteFolder();
    }
    for (const auto& item : link->items())
        if (isShowMediaExtension(item.extension))
        {
            pending.add({ {}, joinRemote(media, item.name + item.extension), LumaraSFTPClient::deleteTask, {} });
            link->DeleteMedia(item);
        }
    const ShowConsoleLink::Task clear { {}, {}, LumaraSFTPClient::clearShowsTask, {} };
    pending.add(clear);
    link->AddTask(clear);
}

void LumaraShowImporter::queueUploads()
{
    uploadsQueued = true;
    const auto media = link->mediaFolder();
    const auto logos = folder.getChildFile(consoleLogoFolder());
    if (logos.isDirectory())
    {
        const auto pictures = filesIn(logos, "*.png;*.jpg;*.jpeg");
        if (!pictures.isEmpty())
        {
            const auto picture = pictures.getFirst();
            const auto refusal = link->QueueFolderReplace(picture.getFullPathName());
            if (refusal.isEmpty())
            {
                const auto remoteLogos = joinRemote(media, consoleLogoFolder());
                pending.add({ {}, remoteLogos, LumaraSFTPClient::removeFolderTask, {} });
                pending.add({ {}, remoteLogos, LumaraSFTPClient::createFolderTask, {} });
                pending.add({ picture.getFullPathName(),
                              joinRemote(remoteLogos, picture.getFileName()),
                              LumaraSFTPClient::uploadTask,
                              {} });
            }
            else
                refused.add(picture.getFileName() + ": " + refusal);
        }
    }
    const auto shows = filesIn(folder, "*.lmrx");
    if (shows.size() != 1)
    {
        failure = invalidFolder;
        step = Step::finish;
        return;
    }
    for (const auto& file : filesIn(folder, "*"))
        if (isShowMediaExtension(file.getFileExtension()))
        {
            pending.addMedia(file.getFullPathName());
            link->UploadMedia(file.getFullPathName());
        }
    const auto& remoteShows = consoleShowFolder();
    const auto show = shows.getFirst();
    const auto queue = [&](const juce::File& file) {
        const ShowConsoleLink::Task task {
            file.getFullPathName(), joinRemote(remoteShows, file.getFileName()), LumaraSFTPClient::uploadTask, {}
        };
        pending.add(task);
        link->AddTask(task);
    };
    queue(show);
    const auto checksum = show.withFileExtension("md5");
    if (checksum.existsAsFile())
        queue(checksum);
    showFile = show.getFileName();
}

void LumaraShowImporter::OnTaskDone(const ShowConsoleLink::Task& task)
{
    // Each step waits for its own tasks: the running one is no longer
    // queued, so an empty queue does not say it is done.
    if (!pending.take(task) || !pending.empty())
        return;
    if (step == Step::remove && deletionsQueued)
        step = Step::upload;
    else if (step == Step::upload && uploadsQueued)
        step = Step::load;
}

void LumaraShowImporter::OnTaskFailed(const ShowConsoleLink::Task& task)
{
    // Before the deletions, nothing of the import was queued to be lost.
    if ((step != Step::remove && step != Step::upload) || (step == Step::remove && !deletionsQueued))
        return;
    const auto media = link->mediaFolder();
    auto path = task.type == LumaraSFTPClient::uploadTask ? task.localPath : task.remotePath;
    if (task.type != LumaraSFTPClient::uploadTask && media.isNotEmpty() && path.startsWith(joinRemote(media, {})))
        path = path.substring(joinRemote(media, {}).length());
    failure = "Error" + failedWork(task.type) + path;
    pending.clear();
    step = Step::failed;
}

void LumaraShowImporter::OnMessage(const juce::String& text)
{
    // A refusal by the checks: the file does not come; the rest goes on.
    if (step != Step::upload || !uploadsQueued)
        return;
    if (pending.takeRefused(text).isEmpty())
        return;
    refused.add(text);
    if (pending.empty())
        step = Step::load;
}

void LumaraShowImporter::OnTargetChanged(BaseSessionInfo::UID uid)
{
    // The steps belong to the console the import started on.
    if (running() && uid != console)
    {
        failure = "The import stopped: another console was selected.";
        pending.clear();
        end();
    }
}

void LumaraShowImporter::end()
{
    timer.stop();
    step = Step::idle;
    auto finished = std::move(link);
    linkConnections.clear();
    if (failure.isNotEmpty() && finished != nullptr)
        finished->sendFlag(LumaraParameterNames::showImporting(), 0);
    auto outcome = failure;
    if (outcome.isEmpty() && !refused.isEmpty())
        outcome = "The show was imported without these files:\n" + refused.joinIntoString("\n");
    pending.clear();
    showFile.clear();
    failure.clear();
    refused.clear();
    deletionsQueued = uploadsQueued = false;
    importFinished(outcome);
}
