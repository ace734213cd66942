/*
 * Shows a console's serial number and firmware beside this program's version, and runs two actions
 * on that console: fetching its logs and resetting it. A target change stores the console in bound
 * and connects to its logs state; later steps look bound up again before using it, because alerts
 * and the folder chooser answer after a delay. A confirmed logs request sets downloadRequested,
 * the state turning complete offers the download, and Download queues the archives and gathers
 * their reports into one notice. Everything runs on the message thread.
 */
#include "common/ThreadChecks.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/model/LumaraTables.h"
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/FollowTargetWhile.h"
#include "ui/lumara/kit/ProgressSpinner.h"
#include "ui/lumara/system/LumaraSystemSections.h"
#include "ui/lumara/system/SystemArtwork.h"
#include "update/manifest/VersionTriple.h"

#include <algorithm>

namespace {

using UID = BaseSessionInfo::UID;
using LogsState = LumaraEnums::LogsStateType;

// Makes a new drawable on each call, because the alert look is handed one to keep while the button
// works from its own. The result is null when the SVG yields no drawable.
std::unique_ptr<juce::Drawable> whiteLogsIcon()
{
    auto icon = createDrawableFromSvg(system_artwork::logsSvg);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
    return icon;
}

void styleLabel(juce::Label& label, bool bold, float points, juce::uint32 colour, juce::Justification justification)
{
    // The height of 1.0f is only a placeholder that withPointHeight replaces.
    label.setFont(getAppFont(bold ? 1 : 0, 1.0f).withPointHeight(points));
    label.setColour(juce::Label::textColourId, juce::Colour(colour));
    label.setJustificationType(justification);
}

// The archives in the order they are queued: the crash logs first.
struct LogArchive
{
    // A function instead of a string lets the table be constexpr; the name is fetched when a
    // download is queued.
    const juce::String& (*name)();
    // True for an archive that is fetched only while the console reports crash logs.
    bool crashOnly;
};
constexpr LogArchive logArchives[] = { { consoleShortLogArchive, true }, { consoleFullLogArchive, false } };

} // namespace

LumaraSystemPanel::InfoPanel::InfoPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                        Property_Base<unsigned char>& request)
    : session(s),
      target(t),
      title({}, "Info"),
      logsButton(std::make_unique<juce::DrawableButton>(juce::String(), juce::DrawableButton::ImageFitted)),
      logsSpinner(std::make_unique<ProgressSpinner>(s.clock(), juce::Colour(0x80ffffff), juce::Colour(0x00000000))),
      deviceHeading({}, "Device"),
      serialCaption({}, "Serial Number"),
      firmwareCaption({}, "Device Firmware"),
      softwareCaption({}, "Software Version"),
      resetHeading({}, "Reset Device"),
      resetNotice({}, "Performing a reset will revert all settings to the default\n configuration. Stored media will "
                      "not be deleted."),
      logsLookAndFeel(std::make_unique<AlertWindowLookAndFeel>(whiteLogsIcon(), std::pair { 31, 37 })),
      resetLookAndFeel(std::make_unique<AlertWindowLookAndFeel>(createDrawableFromSvg(system_artwork::alertSvg),
                                                                std::pair { 54, 47 })),
      infoViewRequest(request)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    styleLabel(title, false, 17.0f, 0xffffffff, juce::Justification::centred);
    styleLabel(deviceHeading, true, 16.0f, 0xffffffff, juce::Justification::centred);
    styleLabel(resetHeading, true, 16.0f, 0xffffffff, juce::Justification::centred);
    styleLabel(serialCaption, false, 17.0f, 0xff6c6c6c, juce::Justification::centredLeft);
    styleLabel(firmwareCaption, false, 17.0f, 0xff6c6c6c, juce::Justification::centred);
    styleLabel(softwareCaption, false, 17.0f, 0xff6c6c6c, juce::Justification::centred);
    for (auto* value : { &serialValue, &firmwareValue, &softwareValue })
        styleLabel(*value, false, 17.0f, 0xffffffff, juce::Justification::centredLeft);
    styleLabel(resetNotice, false, 15.0f, 0xff6c6c6c, juce::Justification::centredTop);
    // The English texts from the initialiser list serve as translation keys, so this must run
    // after they are set. The three value labels are left out because they hold data, not phrases.
    for (auto* label :
         { &title, &deviceHeading, &serialCaption, &firmwareCaption, &softwareCaption, &resetHeading, &resetNotice })
        label->setText(juce::translate(label->getText()), juce::dontSendNotification);
    for (auto* b : { &licenceButton, &resetButton })
        b->setButtonText(juce::translate(b->getButtonText()));
    // This is the version of the running program, so it is set once here; the serial number and
    // firmware belong to the console and are filled in at each target change.
    softwareValue.setText(formatVersionTriple(runningProgramVersion), juce::dontSendNotification);
    const auto icon = whiteLogsIcon();
    // DrawableButton copies the images it is given, so the local icon may go out of scope.
    logsButton->setImages(icon.get());
    for (auto* b : { &licenceButton, &resetButton })
    {
        b->getProperties().set("fontSizeKey", 17.0);
        b->getProperties().set("cornerSizeKey", 10.0);
    }
    resetButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xffff0055));
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &title, logsButton.get(), &deviceHeading, &serialCaption, &serialValue, &firmwareCaption, &firmwareValue,
             &softwareCaption, &softwareValue, &licenceButton, &resetHeading, &resetNotice, &resetButton })
        addAndMakeVisible(*c);
    // Added without being made visible, unlike the children above; this panel steers it through
    // its spinning property only.
    addChildComponent(*logsSpinner);
    for (juce::Button* b : std::initializer_list<juce::Button*> { logsButton.get(), &licenceButton, &resetButton })
        b->addListener(this);
    // The panel starts hidden and bound to no console. Setting active is what makes it follow the
    // target and appear.
    activeConnection = active.changed.connect([this](bool a) { OnActiveChanged(a); });
    setVisible(false);
}

LumaraSystemPanel::InfoPanel::~InfoPanel()
{
    // The answer callbacks capture this panel as a raw pointer, so open alerts are closed before
    // anything of it goes away.
    for (auto& [alert, text] : openAlerts)
        closeSectionAlert(alert);
    // The panel may be using one of its own alert looks, which must be detached before those
    // members are destroyed.
    setLookAndFeel(nullptr);
    activeConnection.disconnect();
    targetConnection.disconnect();
    logsStateConnection.disconnect();
    for (auto& c : jobConnections)
        c.disconnect();
}

void LumaraSystemPanel::InfoPanel::OnActiveChanged(bool a)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    followTargetWhile(a, target, targetConnection, [this](UID uid) { OnTargetChanged(uid); });
    // Hidden, it turns no more; binding again shows the console's state.
    if (!a)
        logsSpinner->spinning.set(false);
    setVisible(a);
}

juce::String LumaraSystemPanel::InfoPanel::getQuestion() const
{
    // Searches from the newest alert back and skips those that have gone, whose pointers read as
    // null. The text is empty when no alert is open.
    for (auto it = openAlerts.rbegin(); it != openAlerts.rend(); ++it)
        if (it->first != nullptr)
            return it->second;
    return {};
}

void LumaraSystemPanel::InfoPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cut first, so that the previous console's logs state can no longer reach this panel.
    logsStateConnection.disconnect();
    // A request belongs to the console it was made for. Without this, a new target whose logs are
    // already complete would bring up an offer nobody asked for.
    downloadRequested = false;
    bound = uid;
    // Without a code the console would be sent nothing: no button to press.
    resetButton.setEnabled(LumaraOscRemoteControl::HasFactoryResetCode());
    if (!uid.isNone())
    {
        auto& record = session.GetDevice(uid);
        serialValue.setText(shownDeviceText(record.serialNumber), juce::dontSendNotification);
        firmwareValue.setText(shownDeviceText(record.lumaraSoftwareVersion.get()), juce::dontSendNotification);
        auto& logs = GetLumaraInfo(session, uid).logs;
        logsStateConnection = logs.state.changed.connect([this](LogsState s) { OnLogsStateChanged(s); });
        // The signal reports changes only, so the current state has to be applied once by hand.
        OnLogsStateChanged(logs.state.get());
    }
    repaint();
}

void LumaraSystemPanel::InfoPanel::OnLogsStateChanged(LogsState state)
{
    logsSpinner->spinning.set(state == LogsState::preparing);
    logsButton->setEnabled(state != LogsState::preparing);
    // Logs may be complete from an earlier preparation, which is why the state alone does not
    // bring the offer. The flag is cleared before the offer, so one request leads to one offer.
    if (state == LogsState::complete && downloadRequested)
    {
        downloadRequested = false;
        OfferDownload();
    }
}

void LumaraSystemPanel::InfoPanel::Show(AlertWindowLookAndFeel& look, const juce::String& message,
                                        const juce::String& button1, const juce::String& button2,
                                        std::function<void(int)> answered)
{
    // Must come before showSectionAlert, which is handed this panel but no look. The panel keeps
    // the look until the next call replaces it.
    setLookAndFeel(&look);
    // Alerts closed since the last call have left null entries behind; dropping them here keeps
    // the list from growing.
    openAlerts.erase(
        std::remove_if(openAlerts.begin(), openAlerts.end(), [](const auto& open) { return open.first == nullptr; }),
        openAlerts.end());
    // The translated message is kept beside the alert so that getQuestion can return it.
    openAlerts.emplace_back(showSectionAlert(*this, message, button1, button2, std::move(answered)),
                            juce::translate(message));
}

void LumaraSystemPanel::InfoPanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (b == logsButton.get())
        Show(*logsLookAndFeel, "Logs preparation is a long operation and can affect performance.", "Cancel", "Continue",
             [this](int result) {
                 // Result 1 is the second button, Continue; any other result changes nothing. The
                 // console may have left the session while the alert was open, so it is looked up
                 // again before use.
                 if (result != 1 || bound.isNone() || session.FindDevice(bound) == nullptr)
                     return;
                 auto& logs = GetLumaraInfo(session, bound).logs;
                 // A blocked prepare is not called, but the request is noted all the same, so the
                 // next change to complete still brings the offer.
                 if (!logs.prepare.blocked())
                     logs.prepare();
                 downloadRequested = true;
             });
    else if (b == &resetButton)
        Show(*resetLookAndFeel, "Are you sure you want to continue? This will revert all settings to default.",
             "Cancel", "Reset", [this](int result) {
                 // The same rule as for the logs: only the second button, here Reset, goes on, and
                 // only while the session still knows the console.
                 if (result != 1 || bound.isNone() || session.FindDevice(bound) == nullptr)
                     return;
                 auto& reset = GetLumaraInfo(session, bound).factoryReset;
                 if (!reset.blocked())
                     reset();
             });
    else if (b == &licenceButton)
        infoViewRequest.setAlways(2);
}

void LumaraSystemPanel::InfoPanel::OfferDownload()
{
    // Whatever closes the offer, Escape too, leads to the folder.
    Show(*logsLookAndFeel, "Logs preparation complete.", "Download", {}, [this](int) {
        // The chooser can answer after the panel has been deleted. SafePointer then reads as null
        // and the callback touches nothing; an empty File, meaning no folder was picked, also ends
        // here.
        juce::Component::SafePointer<juce::Component> alive(this);
        folderChooser().chooseFolder("Please select a directory",
                                     juce::File::getSpecialLocation(juce::File::userDocumentsDirectory),
                                     [this, alive](const juce::File& folder) {
                                         if (alive != nullptr && folder != juce::File())
                                             Download(folder);
                                     });
    });
}

void LumaraSystemPanel::InfoPanel::Download(const juce::File& folder)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Time has passed in the alert and in the chooser, so the console is checked once more.
    if (bound.isNone() || session.FindDevice(bound) == nullptr)
        return;
    // Checked before the running job's connections are touched, so a bad choice leaves an earlier
    // download's reporting in place.
    if (!folder.isDirectory())
    {
        Show(*logsLookAndFeel, "The logs cannot be downloaded: " + folder.getFullPathName() + " is not a folder.",
             "Dismiss", {}, {});
        return;
    }
    auto& client = session.GetLumaraSFTPClient(bound);
    const bool crash = GetLumaraInfo(session, bound).logs.crashlogs_present.get();
    // A new job takes over the three connections, so an earlier one no longer reports; its queued
    // tasks are not withdrawn here.
    for (auto& c : jobConnections)
        c.disconnect();
    jobFolder = folder;
    jobWaiting.clear();
    // Fixed names only, joined to the chosen folder: nothing lands elsewhere.
    std::vector<LumaraSFTPClient::Task> tasks;
    // With crash logs present both archives are queued and jobWaiting holds two paths; without
    // them only the full log is queued and it holds one.
    for (const auto& archive : logArchives)
        if (crash || !archive.crashOnly)
        {
            const auto local = folder.getChildFile(archive.name()).getFullPathName();
            tasks.push_back({ local, consoleBaseFolder() + archive.name(), LumaraSFTPClient::downloadTask, {} });
            // The local path is the key by which OnDownloadReport recognises a report.
            jobWaiting.push_back(local);
        }
    // Shared by the message and failure handlers: it holds the client's latest message, which a
    // failure then gives as its reason. It starts empty for each job.
    auto why = std::make_shared<juce::String>();
    jobConnections[0] = client.message.connect([why](const juce::String& m) { *why = m; });
    jobConnections[1] = client.taskDone.connect(
        [this](const LumaraSFTPClient::Task& t) { OnDownloadReport(t.localPath, true, {}); });
    jobConnections[2] = client.taskFailed.connect(
        [this, why](const LumaraSFTPClient::Task& t) { OnDownloadReport(t.localPath, false, *why); });
    // Tasks are added only after the handlers are connected and jobWaiting is filled, so even a
    // report sent from within AddTask would be matched.
    for (auto& task : tasks)
        client.AddTask(std::move(task));
}

void LumaraSystemPanel::InfoPanel::OnDownloadReport(const juce::String& localPath, bool done, const juce::String& why)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The client's signals cover all its tasks, so reports for paths this job did not queue are
    // ignored.
    const auto it = std::find(jobWaiting.begin(), jobWaiting.end(), localPath);
    if (it == jobWaiting.end())
        return;
    jobWaiting.erase(it);
    // With two archives, the first success leaves one path waiting and returns, and the second
    // shows the notice. A failure goes straight on, even with a path still waiting.
    if (done && !jobWaiting.empty())
        return;
    // One notice for the whole job: its end, or its first failure.
    for (auto& c : jobConnections)
        c.disconnect();
    jobWaiting.clear();
    // On failure, a reason "Disk full" ends the notice with ": Disk full.", a reason that already
    // ends in a full stop gets no second one, and an empty reason leaves just the sentence.
    if (done)
        Show(*logsLookAndFeel, "The logs were downloaded to " + jobFolder.getFullPathName() + ".", "Dismiss", {}, {});
    else
        Show(*logsLookAndFeel,
             "The logs could not be downloaded" + (why.isNotEmpty() ? ": " + shownDeviceText(why) : juce::String("."))
                 + (why.isNotEmpty() && !why.endsWithChar('.') ? "." : ""),
             "Dismiss", {}, {});
}

void LumaraSystemPanel::InfoPanel::resized()
{
    // cw is the width left between side margins of 21 pixels, and never below 0.
    const int w = getWidth(), h = getHeight(), cw = std::max(0, w - 42);
    int y = 0;
    // Hands out rows from the top down, each cut to the height that is left. In a panel 100 high,
    // 63 and 26 bring y to 89, the next 16 gets 11, and every later row is empty.
    const auto take = [&](int height) {
        const int got = std::clamp(h - y, 0, height);
        const auto row = juce::Rectangle<int>(21, y, cw, got);
        y += got;
        return row;
    };
    take(63);
    const auto titleRow = take(26);
    // The box is fitted to the translated text plus 10 pixels, so the logs button placed at its
    // right edge stays next to the title in any language.
    const int titleWidth = int(std::ceil(title.getFont().getStringWidthFloat(title.getText()))) + 10;
    const auto titleBox = titleRow.withSizeKeepingCentre(std::min(titleWidth, cw), titleRow.getHeight());
    title.setBounds(titleBox);
    logsButton->setBounds(titleBox.getRight(), titleRow.getY(), 26, std::min(26, titleRow.getHeight()));
    logsSpinner->setBounds(logsButton->getRight() + 5, titleRow.getY() + 5, 15, 15);
    take(16);
    deviceHeading.setBounds(take(25));
    take(10);
    // A full block of 283 is a caption of 135, a gap of 13 and a value of 135. In a block of 200
    // the caption keeps its 135 and the value shrinks to 200 - 148 = 52.
    const auto pair = [&](juce::Label& caption, juce::Label& value) {
        const auto row = take(17);
        const auto block = row.withSizeKeepingCentre(std::min(283, cw), row.getHeight());
        caption.setBounds(block.withWidth(std::min(135, block.getWidth())));
        value.setBounds(block.withTrimmedLeft(148).withWidth(std::max(0, std::min(135, block.getWidth() - 148))));
    };
    pair(serialCaption, serialValue);
    take(15);
    pair(firmwareCaption, firmwareValue);
    take(15);
    pair(softwareCaption, softwareValue);
    take(37);
    const auto licenceRow = take(40);
    // The row only gives the position: the button is 47 high, starts 3 above its 40 pixel row and
    // ends 4 below it, reaching into the gaps around it.
    licenceButton.setBounds(licenceRow.getCentreX() - 355 / 2, licenceRow.getY() - 3, 355, 47);
    take(37);
    resetHeading.setBounds(take(25));
    take(15);
    resetNotice.setBounds(take(43));
    take(15);
    const auto resetRow = take(40);
    // Same size and offsets as the licence button, so the two line up.
    resetButton.setBounds(resetRow.getCentreX() - 355 / 2, resetRow.getY() - 3, 355, 47);
}
