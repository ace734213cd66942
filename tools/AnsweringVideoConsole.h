// The video console's own side of the OSC link, on a FakeVideoConsole: it
// answers the program as a console out of its box does. One table
// (requests()) holds every request the program sends: what the console
// changes and what it answers, a request a console leaves unanswered marked
// so. Asked for its state ("/device/refresh", "/show", "/pipLayouts") it
// reports its name, clock, network, storage, media folder with every file's
// description (a picture's and a video's size, a sound's format), video
// inputs, audio sources with their strips' positions, logs, its show file
// and the whole show (seven scenes whose layers each have their place on the
// canvas, media scenes, overlays, stream profiles, transition, outputs,
// logo), and its picture-in-picture layouts with their scales in per cent;
// asked for meters it sends "/meters/values" ten times a second until the
// link goes. A value the program sets is kept and reported back under its
// own address, as the console reports every change; a show setting is kept
// in the show, so that its file (saved with every change of the show) holds
// it. What takes a console time takes it on the console's clock: a Wi-Fi
// join (seconds; only with the network's password), a log collection, an
// erase of its media; while it records or streams it tells the times every
// second, and nothing while it does neither. A file that arrives in its media folder (an upload, once it has
// its own name) has the console describe its media again, the new file with
// the others. Each setting, and each question, is told to the settings
// observer (address and arguments, a password as "***", or "asked").
//
// It answers on a thread of its own, so that the fake's reader never waits
// on a send. Any thread.
//
// A firmware package announced to it ("/device/fwUpdateReady": its path and
// MD5) that lies on its file service with that MD5 is installed, as it
// reports ("/device/upgradeProgress" up to 100 and "Install OK"); the
// console then restarts (its links end) running the version its firmware
// installs. Any other package's install fails ("Install Failed"). The class
// spans three files:
//   AnsweringVideoConsole.cpp          the thread, the state and the show's file
//   AnsweringVideoConsoleRequests.cpp  the table and what each row does
//   AnsweringVideoConsoleFirmware.cpp  the firmware and its install
#pragma once

#include "common/Clock.h"
#include "tools/FakeVideoConsole.h"
#include "tools/SettingObserver.h"
#include "tools/StoppableWait.h"
#include "update/manifest/FirmwareTables.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// A simulated video console's firmware: the version it runs (and announces
// in discovery), and the one an update installs (empty: the one it runs).
struct VideoConsoleFirmware
{
    std::string version = defaultLatestLumaraVersion;
    std::string installs;
};

class AnsweringVideoConsole : public ReportsSettings
{
public:
    struct Options
    {
        std::string name = "Stage";
        // The media folder as the console names it to its file service.
        std::string mediaPath = "/home/rizevo/media";
        // The same folder on this machine, whose files the console describes
        // ("/mediameta") and erases; empty: none.
        std::string mediaFolder;
        // Its file service's shows folder on this machine, where it keeps
        // its show file; empty: the one of the account whose home holds the
        // media folder (Documents/Kelm/LMR/LmrShows), none without it. Its
        // logs go into the folder above it.
        std::string showsFolder;
        VideoConsoleFirmware firmware;
        // Told the version an install has it restart into, once its links
        // have ended, on the console's own thread; none while unset.
        std::function<void(const std::string& version)> installed;
        // What its delays are timed on; null: the system clock. Its thread
        // waits on it, so a clock that only moves when told is no use here.
        Clock* clock = nullptr;
        // The number "/factoryReset" must carry.
        std::int32_t factoryResetCode = 4711;
    };

    // link must outlive this object; its hook is this object's until then.
    AnsweringVideoConsole(FakeVideoConsole& link, Options options);
    ~AnsweringVideoConsole() override;

    AnsweringVideoConsole(const AnsweringVideoConsole&) = delete;
    AnsweringVideoConsole& operator=(const AnsweringVideoConsole&) = delete;

    // What a console's media folder holds out of its box: a title card, a
    // logo and a jingle, drawn and written into folder.
    static void writeOutOfBoxMedia(const juce::File& folder);

    // The value last set or reported under address (its arguments as the
    // fake's log words them); empty when none.
    std::vector<std::string> valueAt(const std::string& address) const;
    // The show document the console reports now.
    std::string showDocument() const;
    // The name of its show file, without ".lmrx".
    std::string showFile() const;
    // The firmware version it runs now.
    std::string firmwareVersion() const;
    // Whether anything of its own falls due on its clock (a join, a log
    // collection, an erase, meters, the times): at rest, nothing.
    bool hasWorkDue() const;

    // The name of the show a console keeps out of its box, and of its file.
    static constexpr const char* outOfBoxShow = "Default Show";

    // The networks a Wi-Fi scan finds, in its order; a network with a
    // password is secured.
    struct WifiNetwork
    {
        const char* name;
        bool priority;
        std::int32_t level;   // hundredths of the full signal
        const char* password; // empty: an open network
    };
    static const std::vector<WifiNetwork>& wifiNetworks();

    // How long the console takes, on its clock.
    static constexpr int wifiJoinMs = 3000;
    static constexpr int logsPreparingMs = 3000;
    static constexpr int eraseMs = 2000;
    static constexpr int meterIntervalMs = 100;
    static constexpr int activeTimesIntervalMs = 1000;
    // Where its Wi-Fi joins, its addresses as the console reports them.
    static constexpr const char* wifiAddress = "192.168.1.41";
    static constexpr const char* wiredAddress = "192.168.1.40";
    // Its log archive, in the folder above its shows folder.
    static constexpr const char* logsArchive = "normal_logs.tar.gz";

    using Message = FakeVideoConsole::Message;
    using Decoded = FakeVideoConsole::DecodedMessage;

    // How a show setting's value stands in the show: as sent (a text), a
    // switch ("true", "false"), a number, a corner of the picture, the
    // monitor's level ("fixed", "variable").
    enum class ShowForm
    {
        text,
        flag,
        number,
        corner,
        monitorLevel
    };
    // One request of the program as the console takes it. In address, "#"
    // stands for a number and a closing "*" for any rest; the first row that
    // matches an address takes it. A row that answers nothing says why.
    struct Request
    {
        const char* address;
        const char* changes;
        const char* answers;
        void (AnsweringVideoConsole::*act)(const Decoded&);
        bool question = false;         // told as "asked"
        int secretArgument = -1;       // told as "***"
        const char* showKey = nullptr; // a show setting: its attribute in the show
        ShowForm showForm = ShowForm::text;
    };
    static const std::vector<Request>& requests();
    // The row that takes address; null for none.
    static const Request* requestFor(const std::string& address);
    // Whether address is one that pattern (a row's address) stands for.
    static bool matches(const std::string& pattern, const std::string& address);

private:
    static constexpr int sceneCount = 7, layerCount = 10, mediaSceneCount = 7, overlayCount = 7, audioSourceCount = 33;
    static constexpr std::size_t maxStreams = 25;
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    // Sets key in attributes, in its place or appended.
    static void put(Attributes& attributes, const std::string& key, const std::string& value);
    static std::string valueOf(const Attributes& attributes, const std::string& key);
    // A layer's or an overlay's place: the whole canvas.
    static const std::string& fullFrame();
    struct Scene
    {
        Attributes attributes;
        std::vector<Attributes> layers;
    };
    // What the console is doing now beside answering.
    struct Wifi
    {
        bool enabled = true;
        std::string network; // joined or joining; empty: none
        bool joining = false;
        std::uint64_t attempt = 0; // a later request makes an earlier join's end moot
    };

    void run();
    void answer(const Decoded& message);
    // Runs act on the console's thread once its clock reaches atMs.
    void at(std::int64_t atMs, std::function<void()> act);
    void wakeUp();
    void send(const Message& message);
    void sendAll(const std::vector<Message>& messages);

    // What the table's rows do (AnsweringVideoConsoleRequests.cpp).
    void refresh(const Decoded&);
    void tellTime(const Decoded&);
    void tellShow(const Decoded&);
    void tellLayouts(const Decoded&);
    void askMeters(const Decoded&);
    void scanWifi(const Decoded&);
    void switchWifi(const Decoded&);
    void joinWifi(const Decoded&);
    void setClock(const Decoded&);
    void setWired(const Decoded&);
    void unpairBluetooth(const Decoded&);
    void pressButton(const Decoded&);
    void eraseMedia(const Decoded&);
    void ejectMedia(const Decoded&);
    void factoryReset(const Decoded&);
    void prepareLogs(const Decoded&);
    void enableSource(const Decoded&);
    void linkSources(const Decoded&);
    void setOnAir(const Decoded&);
    void selectScene(const Decoded&);
    void addLayer(const Decoded&);
    void deleteLayer(const Decoded&);
    void moveLayer(const Decoded&);
    void clearScene(const Decoded&);
    void moveScene(const Decoded&);
    void moveMediaScene(const Decoded&);
    void changeMediaScene(const Decoded&);
    void changeSceneValue(const Decoded&);
    void changeOverlay(const Decoded&);
    void moveOverlay(const Decoded&);
    void addStream(const Decoded&);
    void deleteStream(const Decoded&);
    void changeStream(const Decoded&);
    void loadShowFile(const Decoded&);
    void loadDefaultShow(const Decoded&);
    void setShowSetting(const Decoded&);
    void keepAndReport(const Decoded&);
    void ignore(const Decoded&);
    // Runs change on the show under the mutex, then reports the whole show.
    void changeWholeShow(const std::function<void()>& change);

    // A source enabled or disabled: its strip's position given or taken, the
    // strips after it closing up; what changed, to be reported. Under mutex.
    std::vector<Message> placeSource(int number, bool enabled);
    // Everything as it comes out of the box, media and show file aside.
    // Under mutex.
    void resetState();
    // The show as it comes out of the box. Under mutex.
    void resetShow();
    // Reads the show file named into the show; false when it is no show.
    // Under mutex.
    bool loadShow(const std::string& fileName);
    // Writes the show and its checksum into the shows folder. Under mutex.
    void saveShow();
    std::string showDocumentLocked() const;
    // The whole show reported after a load: its file, the document and what
    // the document does not carry (the overlays). Under mutex.
    std::vector<Message> showReport() const;
    std::vector<Message> overlayReport(int overlay) const;
    std::vector<Message> streamReport(int profile) const;
    std::vector<Message> deviceState() const;
    Message wifiStatus() const;      // under mutex
    Message wiredStatus() const;     // under mutex
    Message mediaDiskStatus() const; // under mutex
    // The scenes on program and preview, and every scene pad's light.
    std::vector<Message> sceneSelection() const;
    std::vector<Message> mediaDescriptions() const;
    // Waits on the media folder for files that arrive; mediaArrived for each.
    void watchMedia();
    // The file on this machine of a path on its file service (under the
    // account's home); none without a file service or outside that home.
    juce::File onFileService(const std::string& path) const;
    // Its file service's folder that packages are uploaded into.
    void makeUploadFolder() const;
    // "/device/fwUpdateReady": the package checked and installed, as reported.
    void installPackage(const FakeVideoConsole::DecodedMessage& message);
    Message meters();
    // Tells the meters, and again in a tenth of a second, until the round
    // is no longer the one asked for or the link goes.
    void tellMeters(std::uint64_t round);
    // The times it has recorded and streamed (the tell due at dueMs), and the
    // next tell while either runs.
    void tellActiveTimes(std::int64_t dueMs);
    std::string elapsedText(std::int64_t sinceMs) const;
    // Its clock, broken down as it reports it. Under mutex.
    Message clockReport() const;
    void writeLogsArchive() const;

    FakeVideoConsole& link;
    const Options options;
    Clock& clock;

    mutable std::mutex mutex;
    std::condition_variable wake;
    ClockWakeup timedWake; // for waits until something falls due
    std::deque<Decoded> inbox;
    std::multimap<std::int64_t, std::function<void()>> due; // on the console's clock
    bool stopping = false;
    bool mediaArrived = false; // a file arrived since the media was last described
    bool metersAsked = false;
    std::uint64_t meterRound = 0;
    int meterMix = 0;
    std::uint64_t meterMask = 0;
    std::uint32_t meterTick = 0;
    std::map<std::string, Message> values; // the last value under each address

    Attributes show;
    std::vector<Scene> scenes;
    std::vector<Attributes> mediaScenes;
    std::vector<Attributes> overlays;
    std::vector<Attributes> streams;
    int programScene = 1, previewScene = 2; // the console's numbers
    const juce::File showsFolder;           // none without a file service
    std::string showFileName = outOfBoxShow;
    std::string runningFirmware; // under mutex
    std::string savedDocument; // what its show file holds

    Wifi wifi;
    Message wiredSetting;           // its wired interface's: by DHCP, or its own address
    std::int64_t clockOffsetMs = 0; // what the program set its clock to, against the clock's own
    std::int32_t logsState = 0;
    bool mediaMounted = true;
    bool erasing = false;
    std::int64_t recordingSinceMs = -1, liveSinceMs = -1; // -1: not running
    bool timesTold = false;                               // a tell of the times is due

    std::thread worker;
    int mediaWatch = -1; // inotify on the media folder; -1: none
    StoppableWait mediaStop;
    std::thread mediaWatcher;
};

} // namespace sim
