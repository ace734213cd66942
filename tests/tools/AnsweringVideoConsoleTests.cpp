// The simulated video console's answers, over the program's own OSC link on
// loopback: its state when asked, values kept and reported back, the show
// changed by the layer and scene commands and reported whole, the scene pads
// moving preview and program, meters while asked, a Wi-Fi scan's networks;
// its layouts and layers read by the program's own readers, its sources'
// strips, its show file, its media described, its questions told; a
// firmware package announced to it installed.
#include "lumara/model/LumaraLayouts.h"
#include "lumara/model/LumaraValues.h"
#include "lumara/osc/OscConnection.h"
#include "platform/storage/Md5.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tools/AnsweringVideoConsole.h"
#include "tools/FakeVideoConsole.h"
#include "tools/FileServiceLog.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>
#include <juce_osc/juce_osc.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

class AnsweringVideoConsoleOnLoopback : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listening());
        connected = link.onMessage.connect([this](const juce::OSCMessage& m) { received.push_back(m); });
        ASSERT_TRUE(link.Connect("127.0.0.5", true));
    }
    void TearDown() override { link.Disconnect(-1, false); }

    void send(const juce::String& address, std::initializer_list<juce::var> values = {})
    {
        Osc::sendValues(link, address, values);
    }
    // The first message under address received since from, once it came
    // (the link's messages reach the message thread; the fake answers on
    // its own thread, so each wait is real time).
    const juce::OSCMessage* until(const juce::String& address, std::size_t from = 0,
                                  int timeoutMs = testing_support::boundedWaitMs(10000))
    {
        const juce::OSCMessage* found = nullptr;
        if (!testing_support::pumpUntil(
                [&] {
                    for (auto i = from; i < received.size() && found == nullptr; ++i)
                        if (received[i].getAddressPattern().toString() == address)
                            found = &received[i];
                    return found != nullptr;
                },
                timeoutMs))
            return nullptr;
        return found;
    }
    // The show document the console sent since from, parsed.
    std::unique_ptr<juce::XmlElement> showSince(std::size_t from)
    {
        const auto* show = until("/show", from);
        if (show == nullptr || show->isEmpty() || !(*show)[0].isString())
            return nullptr;
        return juce::parseXML((*show)[0].getString());
    }
    static int layersOf(const juce::XmlElement& show, int scene)
    {
        const auto* element = show.getChildByName("Scenes")->getChildElement(scene);
        return element != nullptr ? element->getChildByName("VideoLayers")->getNumChildElements() : -1;
    }

    // The last message under address received since from; null when none.
    const juce::OSCMessage* lastSince(const juce::String& address, std::size_t from)
    {
        const juce::OSCMessage* found = nullptr;
        for (auto i = from; i < received.size(); ++i)
            if (received[i].getAddressPattern().toString() == address)
                found = &received[i];
        return found;
    }
    // Once everything the console answered to what was sent so far is in:
    // it answers in order, so the time it tells comes after all of it.
    void answered(std::size_t from)
    {
        send("/device/timeGet");
        ASSERT_NE(until("/device/timeDateTime", from), nullptr);
    }
    // Once the reply to a refresh has come in whole (its last message).
    void refresh()
    {
        const auto from = received.size();
        send("/device/refresh");
        answered(from);
    }

    // The console's account: its media folder and its shows folder beside it.
    testing_support::TempFolder home;
    const juce::File media = juce::File(juce::String(home.file("media")));
    const juce::File shows = juce::File(juce::String(home.file("Documents/Kelm/LMR/LmrShows")));
    sim::FakeVideoConsole fake { "127.0.0.5" };
    sim::AnsweringVideoConsole answers { fake, [this] {
                                            media.createDirectory();
                                            sim::AnsweringVideoConsole::writeOutOfBoxMedia(media);
                                            sim::AnsweringVideoConsole::Options o;
                                            o.name = "Booth";
                                            o.mediaFolder = media.getFullPathName().toStdString();
                                            return o;
                                        }() };
    Osc::TcpConnection link;
    // A deque: the messages until() hands out stay where they are as more come.
    std::deque<juce::OSCMessage> received;
    sigslot::scoped_connection connected;
};

TEST_F(AnsweringVideoConsoleOnLoopback, AskedForItsStateItReportsNameNetworkStorageInputsSourcesAndScenes)
{
    send("/device/refresh");
    const auto* name = until("/device/name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((*name)[0].getString(), "Booth");
    for (const auto* address :
         { "/device/wired/status", "/device/wifi/status", "/diskStatus/1/disk", "/show/mediaPath", "/videoIn/1/name",
           "/videoIn/6/source", "/audioSource/1/name", "/submix/stream/1/level", "/show/current", "/show/pvwcurrent",
           "/device/buttons/1/colour" })
        EXPECT_NE(until(address), nullptr) << address;
    EXPECT_EQ((*until("/show/mediaPath"))[0].getString(), "/home/rizevo/media");

    const auto from = received.size();
    send("/show");
    const auto show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getTagName(), "LmrShow");
    EXPECT_EQ(show->getStringAttribute("name"), "Default Show");
    ASSERT_NE(show->getChildByName("Scenes"), nullptr);
    EXPECT_EQ(show->getChildByName("Scenes")->getNumChildElements(), 7);
    EXPECT_EQ(layersOf(*show, 2), 2) << "picture in picture";

    send("/pipLayouts");
    const auto* layouts = until("/pipLayouts");
    ASSERT_NE(layouts, nullptr);
    EXPECT_TRUE((*layouts)[0].getString().contains("<LayoutGroup"));
}

TEST_F(AnsweringVideoConsoleOnLoopback, AValueSetIsKeptReportedBackAndInItsStateFromThenOn)
{
    send("/submix/stream/2/mute", { 1 });
    const auto* echo = until("/submix/stream/2/mute");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ((*echo)[0].getInt32(), 1);
    EXPECT_EQ(answers.valueAt("/submix/stream/2/mute"), std::vector<std::string> { "1" });

    // A scene's name: in the show from then on, as a console keeps it.
    send("/show/scene/4/name", { juce::String("Interview") });
    ASSERT_NE(until("/show/scene/4/name"), nullptr);
    auto from = received.size();
    send("/show");
    auto show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getChildByName("Scenes")->getChildElement(3)->getStringAttribute("name"), "Interview");

    // A reconnected program hears what was set.
    link.Disconnect(-1, false);
    ASSERT_TRUE(fake.waitFor([&] { return !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(link.Connect("127.0.0.5", true));
    from = received.size();
    send("/device/refresh");
    const auto* kept = until("/submix/stream/2/mute", from);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ((*kept)[0].getInt32(), 1);
}

TEST_F(AnsweringVideoConsoleOnLoopback, LayersAndScenesChangedByCommandsComeBackAsTheWholeShow)
{
    struct Step
    {
        const char* what;
        const char* address;
        std::initializer_list<juce::var> values;
        int scene, layers; // scene (0-based) and its layers after the command
    };
    const Step steps[] = {
        { "a layer added to scene 3", "/show/addSceneLayer", { 3, juce::String() }, 2, 3 },
        { "its first layer deleted", "/show/deleteSceneLayer", { 3, 1 }, 2, 2 },
        { "scene 3 cleared", "/show/clearScene", { 3 }, 2, 0 },
        { "scene 1 moved to 3: its layer with it", "/show/moveScene", { 1, 3 }, 2, 1 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const auto from = received.size();
        send(step.address, step.values);
        const auto show = showSince(from);
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(layersOf(*show, step.scene), step.layers);
    }
}

TEST_F(AnsweringVideoConsoleOnLoopback, ScenePadsPutTheirSceneOnPreviewAndCutSwapsItWithProgram)
{
    auto from = received.size();
    send("/device/button", { 5, 1 });
    auto* preview = until("/show/pvwcurrent", from);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ((*preview)[1].getInt32(), 5);
    // Its light as on preview may come after the preview's report.
    ASSERT_NE(until("/device/buttons/5/colour", from), nullptr);
    send("/device/button", { 5, 0 }); // the release changes nothing

    from = received.size();
    send("/device/button", { 105, 1 });
    const auto* program = until("/show/current", from);
    preview = until("/show/pvwcurrent", from);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ((*program)[1].getInt32(), 5);
    EXPECT_EQ((*preview)[1].getInt32(), 1);
    const auto* light = until("/device/buttons/5/colour", from);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ((*light)[0].getInt32(), 4) << "lit as on program";
}

TEST_F(AnsweringVideoConsoleOnLoopback, MetersFlowWhileAskedAndAScanFindsTwoNetworks)
{
    juce::MemoryBlock masks(17, true);
    masks[1] = 0x03; // sources 0 and 1
    juce::OSCMessage request { juce::OSCAddressPattern("/meters/masks") };
    request.addArgument(juce::OSCArgument(masks));
    ASSERT_TRUE(link.Send(request));
    int values = 0;
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] {
            values = 0;
            for (const auto& m : received)
                values += m.getAddressPattern().toString() == "/meters/values";
            return values >= 3;
        },
        testing_support::boundedWaitMs(300)))
        << "three meter messages, every tenth of a second";

    send("/wifiAPs/scan");
    ASSERT_NE(until("/wifiAPs/scanComplete"), nullptr);
    const auto* network = until("/wifiAPs/0");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ((*network)[0].getString(), "Studio");
    EXPECT_NE(until("/wifiAPs/1"), nullptr);
}

TEST_F(AnsweringVideoConsoleOnLoopback, ItsLayoutsGiveScalesInPerCentOfTheWholeCanvas)
{
    send("/pipLayouts");
    const auto* reply = until("/pipLayouts");
    ASSERT_NE(reply, nullptr);
    LumaraLayouts layouts;
    ASSERT_TRUE(layouts.ReadLayouts((*reply)[0].getString()).wasOk());
    ASSERT_FALSE(layouts.layoutGroups.empty());
    const auto& first = layouts.layoutGroups.front().layouts.front();
    ASSERT_EQ(first.elements.size(), 2u);
    for (const auto& group : layouts.layoutGroups)
        for (const auto& layout : group.layouts)
            for (const auto& e : layout.elements)
            {
                SCOPED_TRACE((group.name + " " + layout.name + " " + e.name).toStdString());
                EXPECT_EQ(e.cropR - e.cropL, 1920);
                EXPECT_EQ(e.cropB - e.cropT, 1080);
                EXPECT_GE(e.scale, 0.25f) << "a scale of a quarter or more, not a fraction of a per cent";
            }
    // The program's new picture-in-picture layer: a quarter of the canvas in
    // the bottom right corner, 480 x 270.
    const auto pip = defaultPipPlacement(layouts);
    ASSERT_TRUE(pip.has_value());
    EXPECT_EQ(*pip, (PipPlacement { 0.25f, 1344, 756 }));
}

TEST_F(AnsweringVideoConsoleOnLoopback, EveryLayerHasItsPlaceOnTheCanvasAndANewLayerTheWholeOfIt)
{
    auto from = received.size();
    send("/show");
    auto show = showSince(from);
    ASSERT_NE(show, nullptr);
    const auto placementOf = [&](const juce::XmlElement& document, int scene, int layer) {
        const auto* layers = document.getChildByName("Scenes")->getChildElement(scene)->getChildByName("VideoLayers");
        const auto* element = layers->getChildElement(layer);
        return element == nullptr ? juce::Rectangle<int>()
                                  : ParseTransformInfo(element->getStringAttribute("transform")).placement;
    };
    for (auto* scene : show->getChildByName("Scenes")->getChildIterator())
        for (auto* layer : scene->getChildByName("VideoLayers")->getChildIterator())
        {
            SCOPED_TRACE((scene->getStringAttribute("name") + " " + layer->getStringAttribute("name")).toStdString());
            EXPECT_FALSE(ParseTransformInfo(layer->getStringAttribute("transform")).placement.isEmpty());
        }
    // The top layer first: in the first layout's corner, over the whole canvas.
    EXPECT_EQ(placementOf(*show, 2, 0), juce::Rectangle<int>(1344, 756, 480, 270));
    EXPECT_EQ(placementOf(*show, 2, 1), juce::Rectangle<int>(0, 0, 1920, 1080));

    from = received.size();
    send("/show/addSceneLayer", { 4, juce::String() });
    show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(placementOf(*show, 3, 0), juce::Rectangle<int>(0, 0, 1920, 1080));
    // Sized by the program: kept and in the show from then on.
    send("/show/scene/4/layer/1/transform", { juce::String("0 0 1920 1080 | 0 0 1920 1080 | 10 20 640 360 | 0") });
    ASSERT_NE(until("/show/scene/4/layer/1/transform", from), nullptr);
    from = received.size();
    send("/show");
    show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(placementOf(*show, 3, 0), juce::Rectangle<int>(10, 20, 640, 360));
}

TEST_F(AnsweringVideoConsoleOnLoopback, ASourceEnabledGetsTheNextStripAndOneDisabledGivesItsStripUp)
{
    const auto positions = [&](std::size_t from) {
        std::map<int, int> found;
        for (int n : { 1, 2, 4, 7, 21 })
            if (const auto* m = lastSince("/audioSource/" + juce::String(n) + "/position", from))
                found[n] = (*m)[0].getInt32();
        return found;
    };
    refresh();
    EXPECT_EQ(positions(0), (std::map<int, int> { { 1, 0 }, { 2, 1 }, { 4, 2 }, { 21, 3 } }));

    struct Step
    {
        const char* what;
        int source, enable;
        std::map<int, int> reported; // the positions the console reports
        bool levelled;               // and its level in a mix
    };
    const Step steps[] = {
        { "SOUNDS enabled: the fifth strip, at unity", 7, 1, { { 7, 4 } }, true },
        { "enabled again: it keeps its strip", 7, 1, {}, false },
        { "GUEST disabled: the strips after it close up", 2, 0, { { 2, -1 }, { 4, 1 }, { 21, 2 }, { 7, 3 } }, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const auto from = received.size();
        send("/audioSource/" + juce::String(step.source) + "/enable", { step.enable });
        answered(from);
        EXPECT_EQ(positions(from), step.reported);
        const auto* level = lastSince("/submix/stream/" + juce::String(step.source) + "/level", from);
        EXPECT_EQ(level != nullptr, step.levelled);
        if (level != nullptr)
        {
            EXPECT_FLOAT_EQ((*level)[0].getFloat32(), 0.709f);
        }
    }
    const auto from = received.size();
    refresh();
    EXPECT_EQ(positions(from), (std::map<int, int> { { 1, 0 }, { 2, -1 }, { 4, 1 }, { 7, 3 }, { 21, 2 } }))
        << "what a reconnected program hears";
}

TEST_F(AnsweringVideoConsoleOnLoopback, ItKeepsItsShowAsAFileAndLoadsTheFileTheProgramPutsThere)
{
    const auto file = shows.getChildFile("Default Show.lmrx");
    ASSERT_TRUE(file.existsAsFile()) << "saved as it came out of its box";
    EXPECT_EQ(file.loadFileAsString().toStdString(), answers.showDocument());
    const auto digest = crypto::md5File(file.getFullPathName().toStdString());
    ASSERT_TRUE(digest.has_value());
    EXPECT_TRUE(shows.getChildFile("Default Show.md5").loadFileAsString().startsWith(crypto::toHex(*digest)))
        << "its checksum";
    refresh();
    const auto* named = until("/show/showfile");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ((*named)[0].getString(), "Default Show");

    // Renamed, then exported: the file fetched is the show as it is then.
    send("/show/name", { juce::String("Concert") });
    ASSERT_NE(until("/show/name"), nullptr);
    send("/show/exporting", { 1 });
    ASSERT_NE(until("/show/exporting"), nullptr);
    EXPECT_TRUE(file.loadFileAsString().contains("name=\"Concert\""));

    // Another show put there by an import, loaded by its name.
    const auto studio = juce::String(answers.showDocument())
                            .replace("name=\"Concert\"", "name=\"Studio\"")
                            .replace("name=\"Wide\"", "name=\"Stage Left\"");
    ASSERT_TRUE(shows.getChildFile("Studio.lmrx").replaceWithText(studio));
    auto from = received.size();
    send("/show/load", { juce::String(), juce::String("Studio.lmrx") });
    auto show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getStringAttribute("name"), "Studio");
    EXPECT_EQ(show->getChildByName("Scenes")->getChildElement(0)->getStringAttribute("name"), "Stage Left");
    named = until("/show/showfile", from);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ((*named)[0].getString(), "Studio");
    EXPECT_EQ(answers.showFile(), "Studio");

    // What is no show is not loaded; the default show comes out of the box.
    ASSERT_TRUE(shows.getChildFile("Broken.lmrx").replaceWithText("<LmrShow name=\"x\"><Scenes>"));
    send("/show/load", { juce::String(), juce::String("Broken.lmrx") });
    send("/show/load", { juce::String(), juce::String("Missing.lmrx") });
    from = received.size();
    send("/show");
    show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getStringAttribute("name"), "Studio");
    from = received.size();
    send("/show/loaddefault");
    show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getStringAttribute("name"), "Default Show");
    EXPECT_EQ(answers.showFile(), "Default Show");
}

TEST_F(AnsweringVideoConsoleOnLoopback, OneDescriptionHoldsEveryMediaFileAndEachQuestionIsTold)
{
    std::mutex toldMutex;
    std::vector<std::string> told;
    answers.observeSettings([&](const std::string& what, const std::string& value) {
        std::lock_guard<std::mutex> lock(toldMutex);
        told.push_back(what + " = " + value);
    });
    refresh();
    int descriptions = 0;
    for (const auto& m : received)
        descriptions += m.getAddressPattern().toString() == "/mediameta";
    EXPECT_EQ(descriptions, 1) << "the program takes each as the whole table";
    const auto* meta = until("/mediameta");
    ASSERT_NE(meta, nullptr);
    std::map<juce::String, juce::String> described;
    for (int i = 0; i + 1 < meta->size(); i += 2)
        described[(*meta)[i].getString()] = (*meta)[i + 1].getString();
    EXPECT_EQ(described,
              (std::map<juce::String, juce::String> { { "Jingle.wav", "{\"bitspersample\":24,\"samplerate\":48000}" },
                                                      { "Logo.png", "{\"width\":512,\"height\":512}" },
                                                      { "Title Card.png", "{\"width\":1920,\"height\":1080}" } }));

    send("/pipLayouts");
    ASSERT_NE(until("/pipLayouts"), nullptr);
    send("/submix/stream/1/mute", { 1 });
    ASSERT_NE(until("/submix/stream/1/mute"), nullptr);
    std::lock_guard<std::mutex> lock(toldMutex);
    EXPECT_EQ(told, (std::vector<std::string> { "/device/refresh = asked", "/device/timeGet = asked",
                                                "/pipLayouts = asked", "/submix/stream/1/mute = 1" }));
}

// The program asks nothing once it has uploaded a file: the console tells
// of it by itself, describing its media anew, as it does when asked.
TEST_F(AnsweringVideoConsoleOnLoopback, AFileArrivingInItsMediaFolderIsDescribedWithTheOthers)
{
    refresh();
    const auto described = [](const juce::OSCMessage& meta) {
        std::map<juce::String, juce::String> table;
        for (int i = 0; i + 1 < meta.size(); i += 2)
            table[meta[i].getString()] = meta[i + 1].getString();
        return table;
    };
    auto expected = described(*until("/mediameta"));
    ASSERT_EQ(expected.size(), 3u);

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const struct
    {
        const char* name;
        bool asUploaded; // written under a hidden temporary name, then moved to its own
        juce::ImageFileFormat* format;
        int width, height;
    } arrivals[] = { { "Badge.png", true, &png, 160, 90 }, { "Banner.jpg", false, &jpeg, 64, 200 } };
    for (const auto& a : arrivals)
    {
        SCOPED_TRACE(a.name);
        const auto from = received.size();
        const auto file = media.getChildFile(a.name);
        const auto written = a.asUploaded ? media.getChildFile(juce::String(".") + a.name + ".part-1") : file;
        {
            juce::Image image(juce::Image::RGB, a.width, a.height, true);
            juce::Graphics(image).fillAll(juce::Colours::orange);
            auto stream = written.createOutputStream();
            ASSERT_NE(stream, nullptr);
            ASSERT_TRUE(a.format->writeImageToStream(image, *stream));
        }
        if (a.asUploaded)
        {
            ASSERT_TRUE(written.moveFileTo(file));
        }
        const auto* meta = until("/mediameta", from);
        ASSERT_NE(meta, nullptr) << "the new file was not described";
        expected[a.name] = "{\"width\":" + juce::String(a.width) + ",\"height\":" + juce::String(a.height) + "}";
        EXPECT_EQ(described(*meta), expected);
    }
}

// A package on the console's file service announced with its own MD5 is
// installed, as the console reports it, and the console restarts (its link
// ends) running the version its firmware installs; one announced with
// another MD5, or lying outside its file service, fails and leaves the
// console as it was.
TEST(AnsweringVideoConsoleFirmware, InstallsAnAnnouncedPackageOnlyWhenItLiesOnItsFileServiceWithThatMd5)
{
    struct Case
    {
        const char* name;
        const char* announcedPath;
        bool ownMd5;
        std::vector<std::string> reports; // percent and status, in order
        const char* runs;
    };
    const std::string uploaded = "/home/rizevo/Documents/Kelm/LMR/tmp/lumara.fwupd";
    const std::vector<Case> cases {
        { "its own MD5",
          uploaded.c_str(),
          true,
          { "0 Installing", "40 Installing", "80 Installing", "100 Install OK" },
          "1.2.08.1200" },
        { "another MD5", uploaded.c_str(), false, { "0 Install Failed" }, "1.2.07.1195" },
        { "outside the file service", "/tmp/lumara.fwupd", true, { "0 Install Failed" }, "1.2.07.1195" },
    };
    const std::string package = "a firmware package";
    const auto md5 = crypto::toHex(crypto::md5(package).value());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing_support::TempFolder home;
        const juce::File media(juce::String(home.file("media")));
        ASSERT_TRUE(media.createDirectory());
        std::vector<std::string> installed;
        std::mutex installedMutex;
        sim::FakeVideoConsole fake("127.0.0.5");
        ASSERT_TRUE(fake.listening());
        sim::AnsweringVideoConsole::Options o;
        o.mediaFolder = media.getFullPathName().toStdString();
        o.firmware = { "1.2.07.1195", "1.2.08.1200" };
        o.installed = [&](const std::string& version) {
            std::lock_guard<std::mutex> lock(installedMutex);
            installed.push_back(version);
        };
        sim::AnsweringVideoConsole answers(fake, o);
        // The upload folder is there for the program's upload, as on a console.
        const juce::File folder(juce::String(home.file("Documents/Kelm/LMR/tmp")));
        ASSERT_TRUE(folder.isDirectory());
        ASSERT_TRUE(folder.getChildFile("lumara.fwupd").replaceWithText(package));
        EXPECT_EQ(answers.firmwareVersion(), "1.2.07.1195");

        Osc::TcpConnection link;
        std::vector<std::string> reports;
        bool timeTold = false;
        sigslot::scoped_connection heard = link.onMessage.connect([&](const juce::OSCMessage& m) {
            timeTold = timeTold || m.getAddressPattern().toString() == "/device/timeDateTime";
            if (m.getAddressPattern().toString() == "/device/upgradeProgress" && m.size() == 3)
                reports.push_back(juce::String(m[1].isInt32() ? m[1].getInt32() : -1).toStdString() + " "
                                  + (m[2].isString() ? m[2].getString() : "?").toStdString());
        });
        ASSERT_TRUE(link.Connect("127.0.0.5", true));
        Osc::sendValues(link, "/device/fwUpdateReady",
                        { juce::String(c.announcedPath), juce::String(c.ownMd5 ? md5 : std::string(32, '0')) });
        const bool installs = c.reports.back() == "100 Install OK";
        const auto told = [&] {
            std::lock_guard<std::mutex> lock(installedMutex);
            return installed;
        };
        if (installs)
        {
            // Told once its link has ended.
            ASSERT_TRUE(
                testing_support::pumpUntil([&] { return !told().empty(); }, testing_support::boundedWaitMs(10000)));
            EXPECT_EQ(fake.peersEnded(), 1u) << "it did not restart";
        }
        else
        {
            // It answers in order: the time it tells comes after every report.
            Osc::sendValues(link, "/device/timeGet", {});
            ASSERT_TRUE(testing_support::pumpUntil([&] { return timeTold; }, testing_support::boundedWaitMs(10000)));
            EXPECT_EQ(fake.peersEnded(), 0u);
        }
        ASSERT_TRUE(testing_support::pumpUntil([&] { return reports.size() >= c.reports.size(); },
                                               testing_support::boundedWaitMs(10000)));
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(answers.firmwareVersion(), c.runs);
        EXPECT_EQ(told(), installs ? std::vector<std::string> { c.runs } : std::vector<std::string> {});
        link.Disconnect(-1, false);
    }
}

TEST(FileServiceChanges, EachLineOfTheServersLogTellsTheChangeInAUsersWords)
{
    struct Line
    {
        const char* logged;
        const char* told; // null: no change
    };
    const Line lines[] = {
        { "session opened for local user rizevo from [127.0.0.1]", nullptr },
        { "open \"/home/rizevo/media/Clip.png\" flags READ mode 0666", nullptr },
        { "close \"/home/rizevo/media/Clip.png\" bytes read 1234 written 0", "downloaded media/Clip.png (1234 bytes)" },
        { "close \"/home/rizevo/media/Opened.png\" bytes read 0 written 0", nullptr },
        // The program's upload: its temporary cleared, written, given its name.
        { "remove name \"/home/rizevo/media/.Intro.mp4.part-ab12\"", nullptr },
        { "close \"/home/rizevo/media/.Intro.mp4.part-ab12\" bytes read 0 written 2048", nullptr },
        { "posix-rename old \"/home/rizevo/media/.Intro.mp4.part-ab12\" new \"/home/rizevo/media/Intro.mp4\"",
          "uploaded media/Intro.mp4 (2048 bytes)" },
        { "close \"/home/rizevo/Documents/Kelm/LMR/LmrShows/A \"B\".lmrx\" bytes read 0 written 1",
          "uploaded Documents/Kelm/LMR/LmrShows/A \"B\".lmrx (1 byte)" },
        { "rename old \"/home/rizevo/media/a.png\" new \"/home/rizevo/media/b.png\"",
          "renamed media/a.png to media/b.png" },
        { "remove name \"/home/rizevo/media/b.png\"", "deleted media/b.png" },
        { "mkdir name \"/home/rizevo/media/logos\" mode 0777", "made the folder media/logos" },
        { "rmdir name \"/home/rizevo/media/logos\"", "removed the folder media/logos" },
        { "remove name \"/elsewhere/x\"", "deleted /elsewhere/x" },
        { "close \"unterminated", nullptr },
        { "sent status No such file", nullptr },
    };
    sim::FileServiceChanges changes("/home/rizevo");
    for (const auto& line : lines)
    {
        SCOPED_TRACE(line.logged);
        const auto told = changes.take(line.logged);
        if (line.told == nullptr)
            EXPECT_FALSE(told.has_value()) << *told;
        else
            EXPECT_EQ(told.value_or("(nothing)"), line.told);
    }
}

} // namespace
