// A console's file service and flags for the show exporter and importer,
// scripted by the test: it records what they queue and send, and the test
// says when each task starts, is done or fails, in any order.
#pragma once

#include "ui/lumara/shows/ShowConsoleLink.h"

#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

class ScriptedShowConsole
{
public:
    using Task = ShowConsoleLink::Task;

    std::vector<Task> queued;                        // every task, in the order queued
    juce::StringArray uploadsAsked;                  // UploadMedia's files
    juce::StringArray logosAsked;                    // QueueFolderReplace's files
    juce::String logoRefusal;                        // what QueueFolderReplace answers
    std::vector<std::pair<juce::String, int>> flags; // sendFlag's, in order
    juce::String media = "/media";
    std::vector<ShowConsoleLink::Item> listing;
    bool busy = false; // other work of the file service waits, runs or has a notice to come

    sigslot::signal<Task> started, done, failed;
    sigslot::signal<juce::String> message;

    // Forgets what was recorded; the slots stay.
    void reset()
    {
        queued.clear();
        uploadsAsked.clear();
        logosAsked.clear();
        logoRefusal.clear();
        flags.clear();
        listing.clear();
        busy = false;
    }
    void finish(const Task& task) { done(task); }
    void fail(const Task& task)
    {
        message("failed");
        failed(task);
    }
};

// Forwards to one scripted console; a factory of them, one console per UID,
// stands in for the session's links.
class ScriptedShowConsoleLink final : public ShowConsoleLink
{
public:
    explicit ScriptedShowConsoleLink(ScriptedShowConsole& console) : c(console) {}

    void AddTask(const Task& task) override { c.queued.push_back(task); }
    juce::String QueueFolderReplace(const juce::String& localFile) override
    {
        c.logosAsked.add(localFile);
        if (c.logoRefusal.isNotEmpty())
            return c.logoRefusal;
        const auto logos = joinRemote(c.media, "logos");
        c.queued.push_back(
            { localFile, joinRemote(logos, juce::File(localFile).getFileName()), LumaraSFTPClient::uploadTask, {} });
        c.queued.push_back({ {}, logos, LumaraSFTPClient::createFolderTask, {} });
        c.queued.push_back({ {}, logos, LumaraSFTPClient::removeFolderTask, {} });
        return {};
    }
    void RemoveRemoteFolder() override
    {
        c.queued.push_back({ {}, joinRemote(c.media, "logos"), LumaraSFTPClient::removeFolderTask, {} });
    }
    void DeleteMedia(const Item& item) override
    {
        c.queued.push_back({ {}, joinRemote(c.media, item.name + item.extension), LumaraSFTPClient::deleteTask, {} });
    }
    void UploadMedia(const juce::String& localPath) override { c.uploadsAsked.add(localPath); }
    juce::String mediaFolder() const override { return c.media; }
    std::vector<Item> items() const override { return c.listing; }
    sigslot::signal<Task>& taskStarted() override { return c.started; }
    sigslot::signal<Task>& taskDone() override { return c.done; }
    sigslot::signal<Task>& taskFailed() override { return c.failed; }
    sigslot::signal<juce::String>& message() override { return c.message; }
    bool idle() const override { return !c.busy; }
    void sendFlag(const juce::String& address, int value) override { c.flags.emplace_back(address, value); }

private:
    ScriptedShowConsole& c;
};

inline ShowConsoleLinks scriptedShowLinks(std::vector<std::pair<BaseSessionInfo::UID, ScriptedShowConsole*>> consoles)
{
    return [consoles](BaseSessionInfo::UID uid) -> std::unique_ptr<ShowConsoleLink> {
        static ScriptedShowConsole nowhere;
        for (const auto& [u, c] : consoles)
            if (u == uid)
                return std::make_unique<ScriptedShowConsoleLink>(*c);
        return std::make_unique<ScriptedShowConsoleLink>(nowhere);
    };
}

} // namespace testing_support
