// What the show exporter and importer use of one console: its file service
// and the flags they raise on its remote control. The session's console is
// the default; tests script one. Message thread only.
#pragma once

#include "lumara/link/LumaraSFTPClient.h"
#include "session/BaseSessionInfo.h"

#include <functional>
#include <memory>
#include <vector>

class Session;

class ShowConsoleLink
{
public:
    using Task = LumaraSFTPClient::Task;
    using Item = LumaraSFTPClient::Item;

    virtual ~ShowConsoleLink() = default;

    // As LumaraSFTPClient's.
    virtual void AddTask(const Task& task) = 0;
    virtual juce::String QueueFolderReplace(const juce::String& localFile) = 0;
    virtual void RemoveRemoteFolder() = 0;
    virtual void DeleteMedia(const Item& item) = 0;
    virtual void UploadMedia(const juce::String& localPath) = 0;
    virtual juce::String mediaFolder() const = 0;
    virtual std::vector<Item> items() const = 0;
    virtual sigslot::signal<Task>& taskStarted() = 0;
    virtual sigslot::signal<Task>& taskDone() = 0;
    virtual sigslot::signal<Task>& taskFailed() = 0;
    virtual sigslot::signal<juce::String>& message() = 0;
    // As LumaraSFTPClient's IsIdle.
    virtual bool idle() const = 0;

    // One OSC message of one int32 to the console.
    virtual void sendFlag(const juce::String& address, int value) = 0;
};

// The link of the console with that UID.
using ShowConsoleLinks = std::function<std::unique_ptr<ShowConsoleLink>(BaseSessionInfo::UID)>;
// The session's own: its SFTP client and OSC connection of that console.
ShowConsoleLinks sessionShowLinks(Session& session);

// The tasks one job queued and has not heard back of. A logo download is
// reported as a download; media uploads are known by their local file only
// (the client picks the remote name), and a conversion hands its file on to
// the upload that follows it.
class PendingShowTasks
{
public:
    void add(const ShowConsoleLink::Task& task) { tasks.push_back(task); }
    void addMedia(const juce::String& localPath) { media.push_back(localPath); }
    // Takes the task's entry away; false when it was none of this job's.
    bool take(const ShowConsoleLink::Task& done);
    // A refusal of one media file by the client's checks: the file it names
    // (or else the oldest one still waiting) is taken away. Answers the
    // file taken, empty when none waited.
    juce::String takeRefused(const juce::String& text);
    bool empty() const { return tasks.empty() && media.empty(); }
    void clear()
    {
        tasks.clear();
        media.clear();
    }

private:
    std::vector<ShowConsoleLink::Task> tasks;
    std::vector<juce::String> media;
};

// Whether a file name's extension is one of the console's media kinds
// (audio, video, picture), whatever its case.
bool isShowMediaExtension(const juce::String& extension);
// remote folder + "/" + name, as the client joins them.
juce::String joinRemote(const juce::String& folder, const juce::String& name);
