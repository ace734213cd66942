// Exports the selected console's active show with its media and logo into a
// new dated folder here. Message thread only.
#pragma once

#include "common/Property.h"
#include "ui/lumara/shows/ShowConsoleLink.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Session;

class LumaraShowExporter
{
public:
    // links: the consoles' file services; empty: the session's own.
    LumaraShowExporter(Session& session, Property_Base<BaseSessionInfo::UID>& target, ShowConsoleLinks links = {});
    ~LumaraShowExporter();

    // Makes chosenFolder's child showName + "_" + the local date and time
    // ("%Y-%m-%d_%H-%M-%S", replacing one of that name), raises
    // "/show/exporting" and queues the downloads of the target's show.
    // Answers why it could not start, empty when it did.
    juce::String Start(const juce::File& chosenFolder);

    // Emitted once per started export: empty after success, else the error.
    // "/show/exporting" is back at 0 when it comes.
    sigslot::signal<juce::String> exportFinished;
    juce::String exportFolder; // the folder of the latest export
    bool exporting = false;

    static constexpr const char* errorText = "There was an error exporting the show.";

private:
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnTaskDone(const ShowConsoleLink::Task& task);
    void finish(bool failed);

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    ShowConsoleLinks links;
    BaseSessionInfo::UID console; // of the running export
    std::unique_ptr<ShowConsoleLink> link;
    PendingShowTasks pending;
    std::vector<sigslot::scoped_connection> linkConnections;
    sigslot::scoped_connection targetConnection;
};
