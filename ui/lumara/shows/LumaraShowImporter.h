// Imports a show folder (as the exporter writes one) into the selected
// console, replacing its shows, media and logo: a default show first, the
// deletions, the uploads, then the imported show loaded. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "ui/lumara/shows/ShowConsoleLink.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Session;

class LumaraShowImporter
{
public:
    // links: the consoles' file services; empty: the session's own.
    LumaraShowImporter(Session& session, Property_Base<BaseSessionInfo::UID>& target, ShowConsoleLinks links = {});
    ~LumaraShowImporter();

    // Starts importing folder into the target console; ignored while an
    // import runs. Its steps run on the session's clock.
    void Start(const juce::File& folder);
    bool running() const { return step != Step::idle; }

    // Emitted once per import: empty after success, else what went wrong
    // (the files the console's checks refused among it).
    sigslot::signal<juce::String> importFinished;

    static constexpr int stepMs = 100;
    static constexpr int settleMs = 1000; // for the default show before the deletions

private:
    enum class Step
    {
        idle,
        raise,
        check,
        loadDefault,
        remove,
        upload,
        load,
        failed,
        finish
    };

    void tick();
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnTaskDone(const ShowConsoleLink::Task& task);
    void OnTaskFailed(const ShowConsoleLink::Task& task);
    void OnMessage(const juce::String& text);
    void queueDeletions();
    void queueUploads();
    void end();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    ShowConsoleLinks links;
    ClockTimer timer;
    Step step = Step::idle;
    juce::File folder;
    BaseSessionInfo::UID console; // of the running import
    std::unique_ptr<ShowConsoleLink> link;
    PendingShowTasks pending;
    bool deletionsQueued = false;
    bool uploadsQueued = false;
    std::int64_t startMs = 0;
    juce::String showFile;
    juce::String failure;      // ends the import; "/show/importing" goes back to 0
    juce::StringArray refused; // the console's checks' refusals
    std::vector<sigslot::scoped_connection> linkConnections;
    sigslot::scoped_connection targetConnection;
};
