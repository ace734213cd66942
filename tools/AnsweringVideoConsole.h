// The video console's own side of the OSC link, on a FakeVideoConsole: it
// answers the program as a console out of its box does. Asked for its state
// ("/device/refresh", "/show", "/pipLayouts") it reports its name, network,
// storage, media folder, video inputs, audio sources and the whole show
// (seven scenes, media scenes, transition, outputs); asked for meters it
// sends "/meters/values" ten times a second until the link goes; a Wi-Fi
// scan finds two networks. A value the program sets is kept and reported
// back under its own address, as the console reports every change; a scene
// pad pressed puts its scene on preview, CUT and AUTO swap preview and
// program, the pads' lights following; a layer
// added, deleted or moved, a scene cleared or moved and a media scene's file
// change the show, which is then reported whole. Each setting is also told
// to the settings observer (address and arguments).
//
// It answers on a thread of its own, so that the fake's reader never waits
// on a send. Any thread.
#pragma once

#include "tools/FakeVideoConsole.h"
#include "tools/SettingObserver.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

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
    std::vector<Message> deviceState() const;
    // The scenes on program and preview, and every scene pad's light.
    std::vector<Message> sceneSelection() const;
    std::vector<Message> mediaDescriptions() const;
    Message meters();
    void send(const Message& message);

    FakeVideoConsole& link;
    const Options options;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<FakeVideoConsole::DecodedMessage> inbox;
    bool stopping = false;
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

    std::thread worker;
};

} // namespace sim
