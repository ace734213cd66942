// The simulated video console's answers, over the program's own OSC link on
// loopback: its state when asked, values kept and reported back, the show
// changed by the layer and scene commands and reported whole, the scene pads
// moving preview and program, meters while asked, a Wi-Fi scan's networks.
#include "lumara/osc/OscConnection.h"
#include "tests/support/MessagePump.h"
#include "tools/AnsweringVideoConsole.h"
#include "tools/FakeVideoConsole.h"

#include <gtest/gtest.h>

#include <juce_osc/juce_osc.h>

#include <deque>
#include <memory>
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
        testing_support::pumpUntil(
            [&] {
                for (auto i = from; i < received.size() && found == nullptr; ++i)
                    if (received[i].getAddressPattern().toString() == address)
                        found = &received[i];
                return found != nullptr;
            },
            timeoutMs);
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

    sim::FakeVideoConsole fake { "127.0.0.5" };
    sim::AnsweringVideoConsole answers { fake, [] {
                                            sim::AnsweringVideoConsole::Options o;
                                            o.name = "Booth";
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
    testing_support::pumpUntil(
        [&] {
            values = 0;
            for (const auto& m : received)
                values += m.getAddressPattern().toString() == "/meters/values";
            return values >= 3;
        },
        10000);
    EXPECT_GE(values, 3) << "every tenth of a second";

    send("/wifiAPs/scan");
    ASSERT_NE(until("/wifiAPs/scanComplete"), nullptr);
    const auto* network = until("/wifiAPs/0");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ((*network)[0].getString(), "Studio");
    EXPECT_NE(until("/wifiAPs/1"), nullptr);
}

} // namespace
