// The video console's own side of the OSC link, on a FakeVideoConsole: it
// answers the program as a console out of its box does. Asked for its state
// ("/device/refresh", "/show", "/pipLayouts") it reports its name, network,
// storage, media folder with every file's description, video inputs, audio
// sources with their strips' positions, its show file and the whole show
// (seven scenes whose layers each have their place on the canvas, media
// scenes, transition, outputs), and its picture-in-picture layouts with
// their scales in per cent; asked for meters it sends "/meters/values" ten
// times a second until the link goes; a Wi-Fi scan finds two networks. A
// value the program sets is kept and reported back under its own address,
// as the console reports every change; a source enabled gets the next
// strip, one disabled gives its strip up; a scene pad pressed or a scene put
// on program or preview moves them, CUT and AUTO swap preview and program,
// the pads' lights following; a layer added (full frame), deleted or moved,
// a scene cleared or moved, a media scene's file and a show loaded change
// the show, which is then reported whole. A file that arrives in its media
// folder (an upload, once it has its own name) has the console describe
// its media again, the new file with the others. With a file service the show is
// kept as its file in the shows folder (saved as it goes out of its box, is
// loaded and is exported); "/show/load" reads the file the program put
// there. Each setting, and each question, is told to the settings observer
// (address and arguments, or "asked").
//
// It answers on a thread of its own, so that the fake's reader never waits
// on a send. Any thread.
//
// A firmware package announced to it ("/device/fwUpdateReady": its path and
// MD5) that lies on its file service with that MD5 is installed, as it
// reports ("/device/upgradeProgress" up to 100 and "Install OK"); the
// console then restarts (its links end) running the version its firmware
// installs. Any other package's install fails ("Install Failed"). The class
// spans two files:
//   AnsweringVideoConsole.cpp          the answers, the show, the media, the meters
//   AnsweringVideoConsoleFirmware.cpp  the firmware and its install
#pragma once

#include "tools/FakeVideoConsole.h"
#include "tools/SettingObserver.h"
#include "tools/StoppableWait.h"
#include "update/manifest/FirmwareTables.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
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
        // ("/mediameta"); empty: none.
        std::string mediaFolder;
        // Its file service's shows folder on this machine, where it keeps
        // its show file; empty: the one of the account whose home holds the
        // media folder (Documents/Kelm/LMR/LmrShows), none without it.
        std::string showsFolder;
        VideoConsoleFirmware firmware;
        // Told the version an install has it restart into, once its links
        // have ended, on the console's own thread; none while unset.
        std::function<void(const std::string& version)> installed;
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

    // The name of the show a console keeps out of its box, and of its file.
    static constexpr const char* outOfBoxShow = "Default Show";

private:
    using Message = FakeVideoConsole::Message;
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    struct Scene
    {
        Attributes attributes;
        std::vector<Attributes> layers;
    };

    void run();
    void answer(const FakeVideoConsole::DecodedMessage& message);
    // Applies a change of the show; false when the message is none.
    bool changeShow(const FakeVideoConsole::DecodedMessage& message);
    // A source enabled or disabled: its strip's position given or taken, the
    // strips after it closing up; what changed, to be reported. Under mutex.
    std::vector<Message> placeSource(int number, bool enabled);
    // The show as it comes out of the box. Under mutex.
    void resetShow();
    // Reads the show file named into the show; false when it is no show.
    // Under mutex.
    bool loadShow(const std::string& fileName);
    // Writes the show and its checksum into the shows folder. Under mutex.
    void saveShow() const;
    std::string showDocumentLocked() const;
    std::vector<Message> deviceState() const;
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
    void send(const Message& message);

    FakeVideoConsole& link;
    const Options options;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<FakeVideoConsole::DecodedMessage> inbox;
    bool stopping = false;
    bool mediaArrived = false; // a file arrived since the media was last described
    bool metersAsked = false;
    int meterMix = 0;
    std::uint64_t meterMask = 0;
    std::uint32_t meterTick = 0;
    std::map<std::string, Message> values; // the last value under each address

    Attributes show;
    std::vector<Scene> scenes;
    std::vector<Attributes> mediaScenes;
    std::vector<Attributes> streams;
    int programScene = 1, previewScene = 2; // the console's numbers
    const juce::File showsFolder;           // none without a file service
    std::string showFileName = outOfBoxShow;
    std::string runningFirmware; // under mutex

    std::thread worker;
    int mediaWatch = -1; // inotify on the media folder; -1: none
    StoppableWait mediaStop;
    std::thread mediaWatcher;
};

} // namespace sim
