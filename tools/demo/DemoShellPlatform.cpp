/*
 * Backs the program's shell with a simulated desk and lets typed lines plug and unplug its units.
 * Start-up enters through hidBackend, which plugs the chosen units once, starts the command reader
 * and posts the work that needs a finished engine. Typed lines then arrive in onCommand. When the
 * file service is missing, followFileService listens to the session and to focus changes, and both
 * routes end in the same message to the console's library. Work that must wait for the current
 * call to finish goes through poster.
 */
#include "tools/demo/DemoShellPlatform.h"

#include "app/OrvaneApplication.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "assembly/OrvaneEngine.h"
#include "common/ThreadChecks.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "session/OrvaneSession.h"
#include "tools/demo/DemoFileService.h"

#include <algorithm>
#include <utility>

DemoShellPlatform::DemoShellPlatform(Options o) : options(std::move(o))
{
    // Nobody reads it here, and the polls would grow it without end.
    desk.backend.setKeepsOutputLog(false);
    desk.keepVolumesIn(options.folder.getChildFile("volumes"));
    if (options.mediaFolder != juce::File())
        desk.serveMediaFrom(DemoFileService::mediaPath, options.mediaFolder);
    if (options.logSettings)
        desk.logSettings([](const std::string& unit, const std::string& what, const std::string& value) {
            demoSay(unit + ": " + what + " = " + value);
        });
    // Without a CA updateFetcher stays null, and https() then hands out the system's fetcher.
    if (!options.updateHostCa.empty())
    {
        LinuxHttpsFetcher::Options trusting;
        trusting.caBundle = options.updateHostCa;
        updateFetcher = std::make_unique<LinuxHttpsFetcher>(trusting);
        desk.offerUpdates();
    }
}

// The focus listener, the posted calls and the command reader all lead back into this object, so
// they are ended here, while the members they use still exist.
DemoShellPlatform::~DemoShellPlatform()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    poster.cancel();
    commands.reset();
}

namespace {

// The file service's word for the console the library shows, if it is there.
void tellLibrary(const juce::String& why, const std::function<BaseSessionInfo::UID()>& shown)
{
    // The cast gives null when there is no application object or it is of another type, and the
    // engine is then null too.
    auto* app = dynamic_cast<OrvaneApplication*>(juce::JUCEApplicationBase::getInstance());
    auto* engine = app != nullptr ? app->engineObject() : nullptr;
    // The console is asked for only now, when the posted call runs. It may be none, or have gone
    // since, so both are checked before its client is touched.
    const auto uid = shown();
    if (engine != nullptr && !uid.isNone() && engine->session->FindDevice(uid) != nullptr)
        engine->session->GetLumaraSFTPClient(uid).message(why);
}

} // namespace

void DemoShellPlatform::globalFocusChanged(juce::Component*)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto why = juce::String("The demo's video console has no file service: " + options.fileServiceMissing);
    // Forgets windows that were deleted (their SafePointer has become null) or hidden, so that a
    // window shown again counts as new and is told again.
    toldWindows.erase(std::remove_if(toldWindows.begin(), toldWindows.end(),
                                     [](const auto& w) { return w == nullptr || !w->isShowing(); }),
                      toldWindows.end());
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = dynamic_cast<LumaraSceneBuilderWindow*>(desktop.getComponent(i));
        if (window == nullptr || !window->isShowing() || window->content == nullptr
            || std::find(toldWindows.begin(), toldWindows.end(), window) != toldWindows.end())
            continue;
        // Noted before the post, so that another focus change arriving before the post runs does
        // not queue the message twice.
        toldWindows.emplace_back(window);
        // Once the window has bound its library to the console.
        poster.post([why, safe = juce::Component::SafePointer<LumaraSceneBuilderWindow>(window)] {
            // The window may close before this runs. The safe pointer then gives no console, and
            // tellLibrary does nothing.
            tellLibrary(why, [safe] {
                return safe != nullptr && safe->content != nullptr ? safe->content->library().uid.get()
                                                                     : BaseSessionInfo::UID();
            });
        });
    }
}

hid::Backend* DemoShellPlatform::hidBackend()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Done on each call, not only the first, because each start-up narrows the tables again before
    // it asks for the backend.
    if (auto* app = dynamic_cast<OrvaneApplication*>(juce::JUCEApplicationBase::getInstance()))
        if (auto* tables = app->firmwareTablesObject())
        {
            sim::recogniseEveryProduct(*tables);
            desk.requireFirmware(*tables);
        }
    // exchange returns the old value, so only the first call sees false and goes in. After a
    // restart the units stay as typed commands left them: one that was unplugged is not plugged
    // again.
    if (!std::exchange(plugged, true))
    {
        for (const auto* unit : options.units)
            desk.plug(*unit);
        commands = std::make_unique<DemoCommands>([this](const std::string& line) { onCommand(line); });
    }
    // The engine is built once this returns.
    poster.post([this] {
        // Read after start-up has moved on, when there is a running program to quit.
        if (options.endedEarly != nullptr && options.endedEarly->load())
            juce::JUCEApplicationBase::quit();
        // Runs for each engine built, so that the listening moves to the new session.
        followFileService();
    });
    return &desk.backend;
}

void DemoShellPlatform::onCommand(const std::string& line)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A line without a space, such as "units", is all verb: find gives npos, substr(0, npos) takes
    // the whole line, and the name stays empty.
    const auto space = line.find(' ');
    const auto verb = line.substr(0, space);
    const auto name = space == std::string::npos ? std::string() : line.substr(line.find_first_not_of(' ', space));
    // May be null here. Only plugging and unplugging need a unit, so it is checked after help and
    // units have been answered.
    const auto* unit = sim::findSimulatedUnit(name);
    const auto* command = sim::findDeskCommand(verb);
    if (command == nullptr)
    {
        demoSay("demo: \"" + line + "\" is no command; type " + sim::deskCommandNames());
        return;
    }
    if (command->kind == sim::DeskCommand::help)
    {
        demoSay(sim::deskCommandNames() + "; the units are: " + sim::simulatedUnitNames());
        return;
    }
    if (command->kind == sim::DeskCommand::units)
    {
        // Each name is added with a space before it, so the lists follow their colons directly and
        // an empty list can be told by empty().
        std::string in, out;
        for (const auto& u : sim::simulatedUnits())
            if (u.partOf == nullptr)
                (desk.isPlugged(u) ? in : out) += " " + std::string(u.name);
        demoSay("plugged:" + (in.empty() ? std::string(" none") : in)
                + "; not plugged:" + (out.empty() ? std::string(" none") : out));
        return;
    }
    // A unit that is part of another is refused like an unknown name, since it is not listed by
    // itself either.
    if (unit == nullptr || unit->partOf != nullptr)
    {
        demoSay("demo: no unit is called \"" + name + "\"; the units are: " + sim::simulatedUnitNames());
        return;
    }
    if (command->kind == sim::DeskCommand::plug)
    {
        if (desk.isPlugged(*unit))
            demoSay("demo: " + name + " is plugged already");
        else
        {
            desk.plug(*unit);
            demoSay("plugged " + name);
        }
        return;
    }
    // Every kind not handled above ends here, so a new kind of command needs its own branch before
    // this one.
    if (desk.unplug(*unit))
        demoSay("unplugged " + name);
    else
        demoSay("demo: " + name + " is not plugged");
}

void DemoShellPlatform::followFileService()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // An empty reason means there is nothing to report: no listener is added, and
    // globalFocusChanged is not called.
    if (options.fileServiceMissing.empty())
        return;
    auto* app = dynamic_cast<OrvaneApplication*>(juce::JUCEApplicationBase::getInstance());
    auto* engine = app != nullptr ? app->engineObject() : nullptr;
    if (engine == nullptr)
        return;
    // JUCE keeps a listener once however often it is added, so repeating this after a restart does
    // no harm.
    juce::Desktop::getInstance().addFocusChangeListener(this);
    auto& session = *engine->session;
    const auto why = "The demo's video console has no file service: " + options.fileServiceMissing;
    // Assigning the scoped connection drops the one to the session followed before.
    deviceChanges = session.deviceChanged.connect([this, &session, why](BaseSessionInfo::UID uid) {
        if (uid.kind() != BaseSessionInfo::Lumara)
            return;
        // The console has gone, and erasing its entry also ends the connection to its client's
        // messages.
        if (session.FindDevice(uid) == nullptr)
        {
            fileServiceMessages.erase(uid.value);
            return;
        }
        // One connection for each console: further changes of a console already followed leave it
        // as it is.
        if (fileServiceMessages.count(uid.value) != 0)
            return;
        // After the library has shown the client's own word: this line in its
        // place, while the console is still there.
        fileServiceMessages[uid.value] = session.GetLumaraSFTPClient(uid).message.connect(
            [this, uid, why](const juce::String& text) {
                // The line posted below comes back through this same signal. Any other text posts
                // the line once, the line arrives here, and this return ends the round.
                if (text == juce::String(why))
                    return;
                poster.post([uid, why] {
                    // The engine is looked up anew: a restart may have rebuilt it.
                    auto* current = dynamic_cast<OrvaneApplication*>(juce::JUCEApplicationBase::getInstance());
                    auto* now = current != nullptr ? current->engineObject() : nullptr;
                    // The console may have gone between the post and this call, so it is looked up
                    // again before its client is used.
                    if (now != nullptr && now->session->FindDevice(uid) != nullptr)
                        now->session->GetLumaraSFTPClient(uid).message(juce::String(why));
                });
            });
    });
}
