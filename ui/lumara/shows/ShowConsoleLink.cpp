/*
 * Adapts a session's SFTP client and OSC connection to the interface the show jobs use, and keeps
 * the list by which a job tells its own tasks from others. The factory builds one adapter for each
 * UID it is asked for. PendingShowTasks drops or rewrites an entry for each report it recognises,
 * and a job has nothing outstanding once both of its lists are empty.
 */
#include "ui/lumara/shows/ShowConsoleLink.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraTables.h"
#include "lumara/osc/OscConnection.h"
#include "session/Session.h"

#include <algorithm>

namespace {

class SessionShowLink final : public ShowConsoleLink
{
public:
    // Only references are kept, so the session's client and connection must outlive the link.
    SessionShowLink(Session& session, BaseSessionInfo::UID uid)
        : client(session.GetLumaraSFTPClient(uid)), osc(session.GetLumaraOSC(uid))
    {
    }

    void AddTask(const Task& task) override { client.AddTask(task); }
    juce::String QueueFolderReplace(const juce::String& localFile) override
    {
        return client.QueueFolderReplace(localFile);
    }
    void RemoveRemoteFolder() override { client.RemoveRemoteFolder(); }
    void DeleteMedia(const Item& item) override { client.DeleteMedia(item); }
    void UploadMedia(const juce::String& localPath) override { client.UploadMedia(localPath); }
    juce::String mediaFolder() const override { return client.mediaFolder.get(); }
    std::vector<Item> items() const override { return client.items; }
    sigslot::signal<Task>& taskStarted() override { return client.taskStarted; }
    sigslot::signal<Task>& taskDone() override { return client.taskDone; }
    sigslot::signal<Task>& taskFailed() override { return client.taskFailed; }
    sigslot::signal<juce::String>& message() override { return client.message; }
    bool idle() const override { return client.IsIdle(); }
    void sendFlag(const juce::String& address, int value) override
    {
        // JUCE throws on a malformed address pattern, so the address must be a valid one. The cast
        // fixes the argument as an OSC int32.
        osc.Send(juce::OSCMessage(juce::OSCAddressPattern(address), static_cast<juce::int32>(value)));
    }

private:
    LumaraSFTPClient& client;
    Osc::Connection& osc;
};

} // namespace

ShowConsoleLinks sessionShowLinks(Session& session)
{
    // The session is captured by reference and must outlive the returned function.
    return [&session](BaseSessionInfo::UID uid) -> std::unique_ptr<ShowConsoleLink> {
        return std::make_unique<SessionShowLink>(session, uid);
    };
}

bool PendingShowTasks::take(const ShowConsoleLink::Task& done)
{
    using Client = LumaraSFTPClient;
    if ((done.type == Client::uploadTask || done.type == Client::convertTask))
    {
        // With clip.mov waiting, a conversion reporting clip.mp4 as its remotePath renames the
        // entry to clip.mp4, and the upload of clip.mp4 then erases it. An upload not found here,
        // such as one queued with add, goes on to the task list below.
        const auto m = std::find(media.begin(), media.end(), done.localPath);
        if (m != media.end())
        {
            if (done.type == Client::convertTask)
                *m = done.remotePath; // the converted file goes up next
            else
                media.erase(m);
            return true;
        }
    }
    const auto sameKind = [](int queued, int reported) {
        return queued == reported || (queued == Client::logoDownloadTask && reported == Client::downloadTask);
    };
    // Downloads must agree in their local path too, which keeps two downloads of one remote file
    // apart. One report removes one entry, so a task queued twice needs two reports.
    const auto t = std::find_if(tasks.begin(), tasks.end(), [&](const ShowConsoleLink::Task& q) {
        return sameKind(q.type, done.type) && q.remotePath == done.remotePath
               && (done.type != Client::downloadTask || q.localPath == done.localPath);
    });
    if (t == tasks.end())
        return false;
    tasks.erase(t);
    return true;
}

juce::String PendingShowTasks::takeRefused(const juce::String& text)
{
    if (media.empty())
        return {};
    auto m = std::find_if(media.begin(), media.end(), [&](const juce::String& path) {
        return text.startsWith(juce::File(path).getFileName() + " cannot be uploaded:");
    });
    // Falling back to the oldest entry means each refusal still lowers the count, even when its
    // text names no waiting file.
    if (m == media.end())
        m = media.begin();
    auto taken = *m;
    media.erase(m);
    return taken;
}

bool isShowMediaExtension(const juce::String& extension)
{
    // Whole strings are compared, so the extension must have the same form as the lists, leading
    // dot or not.
    for (const auto* list : { &GetAudioExtensions(), &GetVideoExtensions(), &GetImageExtensions() })
        for (const auto& e : *list)
            if (extension.equalsIgnoreCase(e))
                return true;
    return false;
}

juce::String joinRemote(const juce::String& folder, const juce::String& name)
{
    // Both "media" and "media/" with "a.png" give "media/a.png"; an empty folder gives "/a.png".
    return folder.endsWithChar('/') ? folder + name : folder + "/" + name;
}
