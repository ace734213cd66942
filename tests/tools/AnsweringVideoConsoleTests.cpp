// The simulated video console's answers, over the program's own OSC link on
// loopback: its table of requests, each row taking what it stands for; its
// state when asked, values kept and reported back, the show changed by the
// layer and scene commands and reported whole, the scene pads moving preview
// and program, meters while asked, a Wi-Fi scan's networks and a join that
// takes its time and the network's password, logs collected into a real
// archive, its card erased and ejected, the times told only while it records
// or streams, stream profiles added and deleted, every show setting kept in
// its show file and back after a load; its layouts and layers read by the
// program's own readers, its sources' strips, its show file, its media
// described (a video's size too), its questions told; a firmware package
// announced to it installed.
#include "lumara/model/LumaraLayouts.h"
#include "lumara/model/LumaraValues.h"
#include "lumara/osc/OscConnection.h"
#include "platform/storage/Md5.h"
#include "tests/support/MediaTools.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/AnsweringVideoConsole.h"
#include "tools/FakeVideoConsole.h"
#include "tools/FileServiceLog.h"
#include "tools/ScaledClock.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>
#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Connects the program's own link to one simulated console for each test. Whatever the console
// sends lands in received, in order of arrival, and is never taken out again. A test therefore
// notes received.size() before it sends, and passes that index to the helpers, so that an older
// message under the same address is not taken for the new answer.
class AnsweringVideoConsoleOnLoopback : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listening());
        // The handler is in place before the link connects, so a message the console sends right
        // after the connection is made is recorded too.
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
        // Each look scans again from the given index and stops at the first match, so a message
        // that had already arrived is found without waiting. A timeout gives null, which the
        // caller has to check before reading a value.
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
        // Null stands for several failures alike: no message in time, a message without a text as
        // its first value, and a text that does not parse as XML. Callers assert on the result
        // before reading the document.
        const auto* show = until("/show", from);
        if (show == nullptr || show->isEmpty() || !(*show)[0].isString())
            return nullptr;
        return juce::parseXML((*show)[0].getString());
    }
    // The scene is an index from 0, while the console's commands and addresses count scenes from
    // 1. A scene that does not exist gives -1, which no expected count equals, so it cannot pass
    // for a scene with 0 layers. The document must have its Scenes element, and the scene its
    // VideoLayers element, as neither is checked here.
    static int layersOf(const juce::XmlElement& show, int scene)
    {
        const auto* element = show.getChildByName("Scenes")->getChildElement(scene);
        return element != nullptr ? element->getChildByName("VideoLayers")->getNumChildElements() : -1;
    }

    // The last message under address received since from; null when none.
    const juce::OSCMessage* lastSince(const juce::String& address, std::size_t from)
    {
        // This looks only at what has already arrived and does not wait. Callers fence with
        // answered() or refresh() first, or call it repeatedly while the messages are pumped;
        // otherwise null could simply mean that the answer is still on its way.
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
        // The wait ends at the first time answer at or after from, so an index taken just before
        // the requests makes it a fence for them. The assertion leaves this helper alone: the test
        // goes on after a failure unless it wraps the call.
        send("/device/timeGet");
        ASSERT_NE(until("/device/timeDateTime", from), nullptr);
    }
    // Once the reply to a refresh has come in whole (its last message).
    void refresh()
    {
        // The index is taken before the request goes out, so a time answer left from an earlier
        // fence does not end this wait.
        const auto from = received.size();
        send("/device/refresh");
        answered(from);
    }

    // A message as a line: its address, then each value, a text in quotes.
    static std::string lineOf(const juce::OSCMessage& m)
    {
        // The quotes keep a text apart from a number: an int32 gives /show/record 1, a text gives
        // /show/record "1". A message without values is its bare address, and a value that is no
        // text, int32 or float32 is shown as (blob).
        auto line = m.getAddressPattern().toString();
        for (const auto& a : m)
            line << " "
                 << (a.isString()    ? "\"" + a.getString() + "\""
                     : a.isInt32()   ? juce::String(a.getInt32())
                     : a.isFloat32() ? juce::String(a.getFloat32())
                                     : juce::String("(blob)"));
        return line.toStdString();
    }
    // Every message received since from, as lines.
    std::vector<std::string> linesSince(std::size_t from)
    {
        std::vector<std::string> lines;
        for (auto i = from; i < received.size(); ++i)
            lines.push_back(lineOf(received[i]));
        return lines;
    }
    // The same without the answers of the fence (the console's clock).
    std::vector<std::string> answersSince(std::size_t from)
    {
        // The prefix ends with a blank, so just the time messages that carry values are dropped. A
        // step whose expected answer is the time itself has to read linesSince() instead.
        auto lines = linesSince(from);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("/device/timeDateTime ", 0) == 0; }),
                    lines.end());
        return lines;
    }
    // Whether lines holds wanted, in that order, other lines between them.
    static testing::AssertionResult inOrder(const std::vector<std::string>& lines,
                                            const std::vector<std::string>& wanted)
    {
        // Each search starts after the line matched last, so a line wanted twice must have come
        // twice. With the lines a, x, b, wanting a then b succeeds, and wanting b then a fails
        // because nothing equal to a follows b. An empty list of wanted lines succeeds whatever
        // came, so it cannot show that nothing was answered.
        auto at = lines.begin();
        for (const auto& w : wanted)
        {
            at = std::find(at, lines.end(), w);
            if (at == lines.end())
            {
                auto failure = testing::AssertionFailure() << "no \"" << w << "\" in order among:";
                for (const auto& l : lines)
                    failure << "\n  " << l;
                return failure;
            }
            ++at;
        }
        return testing::AssertionSuccess();
    }
    void sendMessage(const std::string& address, const std::vector<juce::var>& values)
    {
        // The type of each value decides its OSC type: a text goes as a string, a double as a
        // float32, and anything else as an int32. So 0.0 in a step's values travels as a float and
        // 1 as an integer. A failed send ends this helper alone, hence the ASSERT_NO_FATAL_FAILURE
        // around its calls.
        juce::OSCMessage message { juce::OSCAddressPattern(juce::String(address)) };
        for (const auto& v : values)
        {
            if (v.isString())
                message.addString(v.toString());
            else if (v.isDouble())
                message.addFloat32(float(double(v)));
            else
                message.addInt32(int(v));
        }
        ASSERT_TRUE(link.Send(message));
    }
    // The first status of the console's Wi-Fi since from that satisfies
    // test; null when none came.
    const juce::OSCMessage* wifiStatusSince(std::size_t from, const std::function<bool(const juce::OSCMessage&)>& test)
    {
        // Statuses with fewer than eight values are passed over before test sees them, since the
        // tests read values up to index 7. Of those that satisfy it the earliest is returned,
        // which lets a test follow a join from its beginning to its end from one starting index.
        const juce::OSCMessage* found = nullptr;
        if (!testing_support::pumpUntil(
                [&] {
                    for (auto i = from; i < received.size() && found == nullptr; ++i)
                        if (received[i].getAddressPattern().toString() == "/device/wifi/status"
                            && received[i].size() >= 8 && test(received[i]))
                            found = &received[i];
                    return found != nullptr;
                },
                testing_support::boundedWaitMs(10000)))
            return nullptr;
        return found;
    }
    // Until the console has nothing of its own due.
    testing::AssertionResult atRest()
    {
        // Messages keep being pumped during the wait, so what the console sends while it finishes
        // its work still reaches received.
        if (testing_support::pumpUntil([&] { return !answers.hasWorkDue(); }, testing_support::boundedWaitMs(10000)))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the console still has something due";
    }

    // The console's account: its media folder and its shows folder beside it.
    testing_support::TempFolder home;
    // Built from home, as the shows folder is, so home has to stay declared above them both:
    // members are initialized in the order of their declaration.
    const juce::File media = juce::File(juce::String(home.file("media")));
    // The console is told its media folder and not this one. The tests find its show files here,
    // so the layout under home has to match where the console keeps them relative to its media.
    const juce::File shows = juce::File(juce::String(home.file("Documents/Kelm/LMR/LmrShows")));
    // Its delays, seconds long, pass ten times faster.
    sim::ScaledClock clock { 10 };
    // Declared before answers, which is built on it, and so destroyed after it. The address is the
    // one SetUp() connects the link to.
    sim::FakeVideoConsole fake { "127.0.0.5" };
    // The options come from a lambda that runs while the fixture is being built, so it may use
    // just the members declared above: media and clock are ready by then. The folder is made and
    // its files written before the console is constructed, which lets the console start with its
    // media present. It keeps a pointer to clock, which outlives it by the order of declaration.
    sim::AnsweringVideoConsole answers { fake, [this] {
                                            media.createDirectory();
                                            sim::AnsweringVideoConsole::writeOutOfBoxMedia(media);
                                            sim::AnsweringVideoConsole::Options o;
                                            o.name = "Booth";
                                            o.mediaFolder = media.getFullPathName().toStdString();
                                            o.clock = &clock;
                                            return o;
                                        }() };
    Osc::TcpConnection link;
    // A deque: the messages until() hands out stay where they are as more come.
    std::deque<juce::OSCMessage> received;
    // Declared last and so destroyed first: the handler is disconnected before received, which it
    // appends to, goes away.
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
    // The console reports the path as it is on the console itself, not the temporary folder that
    // stands behind it in the test.
    EXPECT_EQ((*until("/show/mediaPath"))[0].getString(), "/home/rizevo/media");

    // Taken before the request, so the document read below is one sent after this point, whatever
    // the refresh above brought in.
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
    // The console hands out a kept value as text, one string for each value of the message, so the
    // integer 1 reads back as "1".
    EXPECT_EQ(answers.valueAt("/submix/stream/2/mute"), std::vector<std::string> { "1" });

    // A scene's name: in the show from then on, as a console keeps it.
    send("/show/scene/4/name", { juce::String("Interview") });
    // The scene is number 4 in the address, and child element 3 in the document below, whose
    // children count from 0.
    ASSERT_NE(until("/show/scene/4/name"), nullptr);
    auto from = received.size();
    send("/show");
    auto show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getChildByName("Scenes")->getChildElement(3)->getStringAttribute("name"), "Interview");

    // A reconnected program hears what was set.
    link.Disconnect(-1, false);
    // The link has closed its side, but the console may not have noticed yet. Waiting until it has
    // no peer keeps the old connection's end from overlapping the new connection.
    ASSERT_TRUE(fake.waitFor([&] { return !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(link.Connect("127.0.0.5", true));
    // Counted from after the reconnection: the echo of the first setting is still in received and
    // would otherwise be found as the kept value, even if the console had forgotten it.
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
    // The steps build on each other, so their order counts. Scene 3 starts with two layers: one
    // added makes 3, one deleted leaves 2, and clearing leaves 0. Scene 1 then moves into the
    // third place and brings its single layer, which could not be told from a move without content
    // if scene 3 still held one layer. The commands number scenes from 1, the index after them
    // from 0.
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
    // Button 5 pressed, with 1 as its second value, puts scene 5 on preview. The scene's number is
    // the second value of the console's report, hence the index 1 in the checks.
    auto from = received.size();
    send("/device/button", { 5, 1 });
    auto* preview = until("/show/pvwcurrent", from);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ((*preview)[1].getInt32(), 5);
    // Its light as on preview may come after the preview's report.
    ASSERT_NE(until("/device/buttons/5/colour", from), nullptr);
    send("/device/button", { 5, 0 }); // the release changes nothing

    // The light of pad 5 as on preview was waited for above, so it lies before this index. Without
    // that wait it could arrive later and be taken for the light as on program that is checked at
    // the end.
    from = received.size();
    send("/device/button", { 105, 1 });
    const auto* program = until("/show/current", from);
    preview = until("/show/pvwcurrent", from);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(preview, nullptr);
    // A swap and not a copy: scene 5 goes from preview to program, and scene 1, which was on
    // program until then, goes to preview.
    EXPECT_EQ((*program)[1].getInt32(), 5);
    EXPECT_EQ((*preview)[1].getInt32(), 1);
    const auto* light = until("/device/buttons/5/colour", from);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ((*light)[0].getInt32(), 4) << "lit as on program";
}

TEST_F(AnsweringVideoConsoleOnLoopback, MetersFlowWhileAskedAndAScanFindsTwoNetworks)
{
    // Seventeen bytes, set to zero, so that no bit is set but those of the next line. The value
    // 0x03 has its two lowest bits set, one for each of the two sources.
    juce::MemoryBlock masks(17, true);
    masks[1] = 0x03; // sources 0 and 1
    juce::OSCMessage request { juce::OSCAddressPattern("/meters/masks") };
    request.addArgument(juce::OSCArgument(masks));
    ASSERT_TRUE(link.Send(request));
    int values = 0;
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] {
            // Counted afresh at each look, because the loop goes through everything received.
            // Without the reset, one message seen at three looks would count as three.
            values = 0;
            for (const auto& m : received)
                values += m.getAddressPattern().toString() == "/meters/values";
            return values >= 3;
        },
        testing_support::boundedWaitMs(300)))
        << "three meter messages, every tenth of a second";

    send("/wifiAPs/scan");
    // Once the scan has been reported complete, the networks are looked for from the start of
    // received, so the test does not depend on whether they were told before or after that report.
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
    // The program's own reader takes the console's text, so a layout the program could not use
    // fails here rather than later in the program.
    ASSERT_TRUE(layouts.ReadLayouts((*reply)[0].getString()).wasOk());
    ASSERT_FALSE(layouts.layoutGroups.empty());
    const auto& first = layouts.layoutGroups.front().layouts.front();
    ASSERT_EQ(first.elements.size(), 2u);
    for (const auto& group : layouts.layoutGroups)
        for (const auto& layout : group.layouts)
            for (const auto& e : layout.elements)
            {
                SCOPED_TRACE((group.name + " " + layout.name + " " + e.name).toStdString());
                // The crop spans the whole 1920 x 1080 source, so an element's size on the canvas
                // comes from its scale alone: a scale of 0.25 gives 480 x 270.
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
    // Scene and layer are indexes from 0. A layer that does not exist gives an empty rectangle,
    // which equals none of the places expected below, so a missing layer fails the comparison
    // instead of being dereferenced. The scene itself has to exist.
    const auto placementOf = [&](const juce::XmlElement& document, int scene, int layer) {
        const auto* layers = document.getChildByName("Scenes")->getChildElement(scene)->getChildByName("VideoLayers");
        const auto* element = layers->getChildElement(layer);
        return element == nullptr ? juce::Rectangle<int>()
                                  : ParseTransformInfo(element->getStringAttribute("transform")).placement;
    };
    // Every layer of every scene is checked, since a layer without a placement would have no size
    // on the canvas. The trace names the scene and the layer that failed.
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
    // Scene 4 in the command is index 3 in the document, and layer 1 in the address further down
    // is index 0. The placement is the third part of a transform's text, between the bars: 10 20
    // 640 360 there is x, y, width and height.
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
    // The last report of each source counts, as a source may be told more than once. A source with
    // no report since from is left out of the map, so comparing whole maps also shows that nothing
    // else was reported among the sources looked at.
    const auto positions = [&](std::size_t from) {
        std::map<int, int> found;
        for (int n : { 1, 2, 4, 7, 21 })
            if (const auto* m = lastSince("/audioSource/" + juce::String(n) + "/position", from))
                found[n] = (*m)[0].getInt32();
        return found;
    };
    refresh();
    // Strips count from 0. Source 7 is not in the map because the console reports no position for
    // it until it has been enabled.
    EXPECT_EQ(positions(0), (std::map<int, int> { { 1, 0 }, { 2, 1 }, { 4, 2 }, { 21, 3 } }));

    struct Step
    {
        const char* what;
        int source, enable;
        std::map<int, int> reported; // the positions the console reports
        bool levelled;               // and its level in a mix
    };
    // Each step starts from the strips the one before left. Strips 0 to 3 are taken, so source 7
    // gets strip 4, and enabling it again reports nothing. When source 2 gives up strip 1 it
    // reports -1, and the ones after it move down by one: source 4 from 2 to 1, source 21 from 3
    // to 2, source 7 from 4 to 3. Source 1 lies before the gap and is not told again.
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
        // The fence has to come before the maps are compared: positions() does not wait, and the
        // second step expects no report at all, which can be judged only once the console is done
        // with the command.
        answered(from);
        EXPECT_EQ(positions(from), step.reported);
        const auto* level = lastSince("/submix/stream/" + juce::String(step.source) + "/level", from);
        EXPECT_EQ(level != nullptr, step.levelled);
        if (level != nullptr)
        {
            EXPECT_FLOAT_EQ((*level)[0].getFloat32(), 0.709f);
        }
    }
    // A refresh tells the whole state and not just the changes, so sources 1 and 2 appear here
    // too, the disabled one with -1.
    const auto from = received.size();
    refresh();
    EXPECT_EQ(positions(from), (std::map<int, int> { { 1, 0 }, { 2, -1 }, { 4, 1 }, { 7, 3 }, { 21, 2 } }))
        << "what a reconnected program hears";
}

TEST_F(AnsweringVideoConsoleOnLoopback, ItKeepsItsShowAsAFileAndLoadsTheFileTheProgramPutsThere)
{
    const auto file = shows.getChildFile("Default Show.lmrx");
    ASSERT_TRUE(file.existsAsFile()) << "saved as it came out of its box";
    // The file has to be byte for byte the document the console reports, for the program fetches
    // the file and trusts its checksum.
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
    // The echo shows that the name was taken before the export is asked for. The export's own echo
    // is waited for in turn before the file is read, since the console writes it on another
    // thread.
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
    // The file's name is the second value, with its extension; the first stays empty. The console
    // then reports the show file without the extension.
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
    // Neither load is expected to answer, so the show is asked for after them. Requests are
    // handled in order, so the document that comes back was written after both loads were tried,
    // and it still has to be Studio.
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
    // The console calls this from its own thread while the test reads on another, hence the mutex
    // around each use of told.
    answers.observeSettings([&](const std::string& what, const std::string& value) {
        std::lock_guard<std::mutex> lock(toldMutex);
        told.push_back(what + " = " + value);
    });
    refresh();
    int descriptions = 0;
    // Counted over everything received and not merely found: a console that sent one message for
    // each file would leave the program with the last file alone.
    for (const auto& m : received)
        descriptions += m.getAddressPattern().toString() == "/mediameta";
    EXPECT_EQ(descriptions, 1) << "the program takes each as the whole table";
    const auto* meta = until("/mediameta");
    ASSERT_NE(meta, nullptr);
    std::map<juce::String, juce::String> described;
    // The values come in pairs, a file's name and then its description. The condition i + 1 < size
    // keeps a name without its description from being read past the end. The map sorts by name, so
    // the order in which the console lists the files does not matter.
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
    // The fence at the end of refresh() is told as a question too, which is why /device/timeGet
    // stands in the list. A request without values is told as asked, one with a value by that
    // value.
    EXPECT_EQ(told, (std::vector<std::string> { "/device/refresh = asked", "/device/timeGet = asked",
                                                "/pipLayouts = asked", "/submix/stream/1/mute = 1" }));
}

// The program asks nothing once it has uploaded a file: the console tells
// of it by itself, describing its media anew, as it does when asked: a
// picture's and a video's size.
TEST_F(AnsweringVideoConsoleOnLoopback, AFileArrivingInItsMediaFolderIsDescribedWithTheOthers)
{
    refresh();
    const auto described = [](const juce::OSCMessage& meta) {
        std::map<juce::String, juce::String> table;
        for (int i = 0; i + 1 < meta.size(); i += 2)
            table[meta[i].getString()] = meta[i + 1].getString();
        return table;
    };
    // The table before anything arrives. Each arrival adds its own entry to it, so every later
    // check covers the earlier files as well.
    auto expected = described(*until("/mediameta"));
    ASSERT_EQ(expected.size(), 3u);

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    // Gives back a function that draws a picture of the given size and writes it in the given
    // format. The format is held by reference, so png and jpeg have to outlive the table of
    // arrivals.
    const auto picture = [](juce::ImageFileFormat& format, int w, int h) {
        return [&format, w, h](const juce::File& file) {
            juce::Image image(juce::Image::RGB, w, h, true);
            juce::Graphics(image).fillAll(juce::Colours::orange);
            auto stream = file.createOutputStream();
            return stream != nullptr && format.writeImageToStream(image, *stream);
        };
    };
    // The clip is made here, outside the media folder, and moved in once it is complete, so the
    // console never sees ffmpeg's unfinished file.
    testing_support::TempFolder elsewhere;
    const struct
    {
        const char* name;
        bool asUploaded; // written under a hidden temporary name, then moved to its own
        std::function<bool(const juce::File&)> write;
        int width, height;
    } arrivals[] = {
        { "Badge.png", true, picture(png, 160, 90), 160, 90 },
        { "Banner.jpg", false, picture(jpeg, 64, 200), 64, 200 },
        // A video as ffmpeg makes one (its movie box last), its picture's size.
        { "Clip.mp4", true,
          [&](const juce::File& file) {
              const auto made = elsewhere.file("Clip.mp4");
              return testing_support::makeTestClip(made) && juce::File(juce::String(made)).moveFileTo(file);
          },
          320, 240 },
    };
    for (const auto& a : arrivals)
    {
        SCOPED_TRACE(a.name);
        const auto from = received.size();
        const auto file = media.getChildFile(a.name);
        // For the first arrival this is .Badge.png.part-1. The first description sent after from
        // is the one compared, so a console that listed the temporary name, or described its media
        // before the file had its own name, would fail.
        const auto written = a.asUploaded ? media.getChildFile(juce::String(".") + a.name + ".part-1") : file;
        ASSERT_TRUE(a.write(written));
        if (a.asUploaded)
        {
            ASSERT_TRUE(written.moveFileTo(file));
        }
        const auto* meta = until("/mediameta", from);
        ASSERT_NE(meta, nullptr) << "the new file was not described";
        // Written exactly as the console writes it, without blanks: for the first arrival
        // {"width":160,"height":90}. The table grows from three entries to six over the three
        // arrivals.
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
    // One announcement of a package: where it is said to lie, whether its MD5 is the package's
    // own, what the console must report, and the version it must run afterwards.
    struct Case
    {
        const char* name;
        const char* announcedPath;
        bool ownMd5;
        std::vector<std::string> reports; // percent and status, in order
        const char* runs;
    };
    // The path as the console names it. The file itself is written under the case's temporary home
    // in Documents/Kelm/LMR/tmp, so the console has to take /home/rizevo for that folder. The
    // string has to outlive cases, which holds pointers into it.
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
        // Every case has its own home, console and link, all ending with the loop's turn, so no
        // installed version carries over and the address is free again for the next console.
        testing_support::TempFolder home;
        const juce::File media(juce::String(home.file("media")));
        ASSERT_TRUE(media.createDirectory());
        std::vector<std::string> installed;
        // Declared before the console whose callback locks it, like the list it guards, so both
        // are still there while the console is being destroyed.
        std::mutex installedMutex;
        sim::FakeVideoConsole fake("127.0.0.5");
        ASSERT_TRUE(fake.listening());
        sim::AnsweringVideoConsole::Options o;
        o.mediaFolder = media.getFullPathName().toStdString();
        // The first is the version the console runs at the start, the second the one a package
        // installs.
        o.firmware = { "1.2.07.1195", "1.2.08.1200" };
        o.installed = [&](const std::string& version) {
            std::lock_guard<std::mutex> lock(installedMutex);
            installed.push_back(version);
        };
        sim::AnsweringVideoConsole answers(fake, o);
        // The upload folder is there for the program's upload, as on a console.
        const juce::File folder(juce::String(home.file("Documents/Kelm/LMR/tmp")));
        // The test does not create this folder: it is there because the console made it when it
        // was constructed.
        ASSERT_TRUE(folder.isDirectory());
        ASSERT_TRUE(folder.getChildFile("lumara.fwupd").replaceWithText(package));
        EXPECT_EQ(answers.firmwareVersion(), "1.2.07.1195");

        Osc::TcpConnection link;
        std::vector<std::string> reports;
        bool timeTold = false;
        // A progress message counts only with exactly three values, of which the second is the
        // percentage and the third the status, giving lines such as 40 Installing. A value of
        // another type shows as -1 or ?, so it fails the comparison visibly instead of being read
        // as what it is not.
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
        // Gives back a copy made under the lock, as the console adds to the list on its own
        // thread.
        const auto told = [&] {
            std::lock_guard<std::mutex> lock(installedMutex);
            return installed;
        };
        if (installs)
        {
            // Told once its link has ended.
            ASSERT_TRUE(
                testing_support::pumpUntil([&] { return !told().empty(); }, testing_support::boundedWaitMs(10000)));
            // An installation ends the console's connection once, and a refused package must leave
            // it up. The other branch shows this by getting an answer over the same link.
            EXPECT_EQ(fake.peersEnded(), 1u) << "it did not restart";
        }
        else
        {
            // It answers in order: the time it tells comes after every report.
            Osc::sendValues(link, "/device/timeGet", {});
            ASSERT_TRUE(testing_support::pumpUntil([&] { return timeTold; }, testing_support::boundedWaitMs(10000)));
            EXPECT_EQ(fake.peersEnded(), 0u);
        }
        // The callback and the link's messages reach the test by different ways, so an
        // installation can be told before its last report has been pumped in. Waiting for the
        // number of reports first keeps the comparison from running too early, and the comparison
        // of the whole list then also fails on one too many.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return reports.size() >= c.reports.size(); },
                                               testing_support::boundedWaitMs(10000)));
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(answers.firmwareVersion(), c.runs);
        EXPECT_EQ(told(), installs ? std::vector<std::string> { c.runs } : std::vector<std::string> {});
        link.Disconnect(-1, false);
    }
}

// A row after a wider one would never be reached: each row takes the
// addresses it stands for, and the program's addresses reach the rows meant
// for them.
TEST(AnsweringVideoConsoleRequests, EachRowTakesTheAddressesItStandsFor)
{
    using Console = sim::AnsweringVideoConsole;
    for (const auto& row : Console::requests())
    {
        std::string sample = row.address;
        std::replace(sample.begin(), sample.end(), '#', '3');
        if (!sample.empty() && sample.back() == '*')
            sample.back() = 'x';
        // Compares the row itself and not its text: if an earlier, wider row takes the sample, its
        // address is a different one and the check fails, naming the row that is hidden.
        EXPECT_EQ(Console::requestFor(sample), &row) << row.address << " (as " << sample << ")";
    }
    const struct
    {
        const char* address;
        const char* row;
    } sent[] = {
        { "/submix/stream/12/mute", "/submix/*" },
        { "/show/scene/2/layer/4/transform", "/show/scene/#/*" },
        { "/show/MediaFiles/7", "/show/MediaFiles/#" },
        { "/show/MediaFiles/7/media_in_start", "/show/MediaFiles/#/*" },
        { "/show/stream/25/bit_rate", "/show/stream/#/*" },
        { "/auto_switching/13/links_mask", "/auto_switching*" },
        { "/auto_switching/enabled", "/auto_switching*" },
        { "/audioSource/33/enable", "/audioSource/#/enable" },
        { "/audioSource/3/scene_mute_ms", "/audioSource/#/*" },
        { "/device/pipLayout/2/element", "/device/*" },
        { "/show/showlist", "/show/*" },
        { "/showlist/1", "*" },
    };
    for (const auto& s : sent)
    {
        const auto* row = Console::requestFor(s.address);
        ASSERT_NE(row, nullptr) << s.address;
        EXPECT_STREQ(row->address, s.row) << s.address;
    }
    EXPECT_FALSE(Console::matches("/show/scene/#/*", "/show/scene//name")) << "a number is at least one digit";
    EXPECT_FALSE(Console::matches("/show/MediaFiles/#", "/show/MediaFiles/2/name"));
}

// What a console leaves unanswered stays so: each such row's request is
// taken without a word back.
TEST_F(AnsweringVideoConsoleOnLoopback, ARequestAConsoleLeavesUnansweredGetsNoAnswer)
{
    // Counted so that the test cannot pass by finding no such row, for instance after the wording
    // of the table's answers has changed.
    int unanswered = 0;
    for (const auto& row : sim::AnsweringVideoConsole::requests())
    {
        // The rows are chosen by the text of their answers: those that begin with the word
        // nothing. A new row described that way is tested here without a change to the test.
        if (std::string(row.answers).rfind("nothing", 0) != 0)
            continue;
        ++unanswered;
        std::string address = row.address;
        std::replace(address.begin(), address.end(), '#', '1');
        // The comma keeps both changes under the one condition: /auto_switching* becomes
        // /auto_switching/enabled. An address with no * at its end stays as it is.
        if (address.back() == '*')
            address.back() = '/', address += "enabled";
        SCOPED_TRACE(address);
        const auto from = received.size();
        ASSERT_NO_FATAL_FAILURE(sendMessage(address, { 1 }));
        // An answer that never comes cannot be waited for. The fence gives the moment by which it
        // would have arrived, and answersSince() then leaves the fence's own answer out.
        answered(from);
        EXPECT_EQ(answersSince(from), std::vector<std::string> {});
    }
    EXPECT_GE(unanswered, 4) << "the automatic switching, the USB storage, a source's reset";
}

TEST_F(AnsweringVideoConsoleOnLoopback, EachRequestGetsTheAnswerAConsoleGives)
{
    // One request and the lines it must bring. An empty list of answers means strictly nothing,
    // while a list with entries allows other lines between them.
    struct Step
    {
        const char* what;
        std::string address;
        std::vector<juce::var> values;
        std::vector<std::string> answers; // in this order, among others
    };
    const std::string nothingPaired = "/device/bt/status \"\" \"\" \"\"";
    using V = sim::FakeVideoConsole;
    // The console tells addresses as int32 values, which lineOf() prints as decimal numbers, so
    // the expected line is built from the same packed numbers instead of dotted text.
    const auto wired = [](std::int32_t address, std::int32_t netmask, std::int32_t gateway) {
        return "/device/wired/status " + std::to_string(address) + " " + std::to_string(netmask) + " "
               + std::to_string(gateway);
    };
    // The steps share one console and run in order. Linking takes sources 1 and 2 off strips 0 and
    // 1, so sources 4 and 21 move up to those and the stereo source 3 gets strip 2. Unlinking
    // gives strip 2 to source 1 and strip 3 to source 2, not the strips they began with. The new
    // profile is number 2 until Main Stream goes, then number 1 with its quality kept. Months
    // count from 0, so 2 is March.
    const Step steps[] = {
        { "its own wired address",
          "/device/wired/static",
          { "10.0.0.9", "255.255.0.0", "10.0.0.1", "10.0.0.1", "" },
          { "/device/wired/static \"10.0.0.9\" \"255.255.0.0\" \"10.0.0.1\" \"10.0.0.1\" \"\"",
            wired(V::ipv4(10, 0, 0, 9), V::ipv4(255, 255, 0, 0), V::ipv4(10, 0, 0, 1)) } },
        { "back to DHCP",
          "/device/wired/dhcp",
          {},
          { "/device/wired/dhcp",
            wired(V::ipv4(192, 168, 1, 40), V::ipv4(255, 255, 255, 0), V::ipv4(192, 168, 1, 1)) } },
        { "the paired device forgotten", "/device/bt/unpair", {}, { nothingPaired } },
        { "its clock set to 5 March 2031, 14:07:09",
          "/device/timeDateTime",
          { 5, 2, 2031, 14, 7, 9 },
          { "/device/timeDateTime 5 2 2031 14 7 9" } },
        { "COMBO 1 and 2 linked: both off, their stereo source on the next strip",
          "/audioSource/1/link",
          { 0.0 },
          { "/audioSource/1/enable 0", "/audioSource/1/position -1", "/audioSource/2/enable 0",
            "/audioSource/3/enable 1", "/audioSource/3/position 2" } },
        { "and unlinked again",
          "/audioSource/3/unlink",
          { 0.0 },
          { "/audioSource/3/enable 0", "/audioSource/3/position -1", "/audioSource/1/enable 1",
            "/audioSource/1/position 2", "/audioSource/2/enable 1", "/audioSource/2/position 3" } },
        { "a profile added after Main Stream",
          "/show/stream/add",
          { "New Profile" },
          { "/show/stream/2/name \"New Profile\"", "/show/stream/2/server \"\"", "/show/stream/2/stream_key \"\"",
            "/show/stream/2/bit_rate \"stream_medium\"", "/show/stream/2/enabled \"false\"" } },
        { "its quality as the program's",
          "/show/stream/2/bit_rate",
          { "stream_high" },
          { "/show/stream/2/bit_rate \"stream_high\"" } },
        { "Main Stream deleted: the list told anew",
          "/show/stream/delete",
          { 1 },
          { "/show/stream/clear", "/show/stream/1/name \"New Profile\"", "/show/stream/1/bit_rate \"stream_high\"" } },
        { "a profile it does not hold", "/show/stream/5/name", { "Ghost" }, {} },
        { "an overlay given a picture",
          "/show/OverlayFiles/2",
          { "Logo.png", "Logo", "mediaFile" },
          { "/show/OverlayFiles/2/name \"Logo\"", "/show/OverlayFiles/2/source \"mediaFile\"",
            "/show/OverlayFiles/2/file_path \"Logo.png\"",
            "/show/OverlayFiles/2/transform \"0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080 | 0\"" } },
        { "moved to the front",
          "/show/moveOverlayFile",
          { 2, 1 },
          { "/show/OverlayFiles/1/name \"Logo\"", "/show/OverlayFiles/2/name \"\"" } },
        { "a factory reset with another code", "/factoryReset", { 1234 }, {} },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const auto from = received.size();
        ASSERT_NO_FATAL_FAILURE(sendMessage(step.address, step.values));
        answered(from);
        // An empty list would satisfy inOrder() whatever came, so a request that must stay
        // unanswered is checked for exact silence. The other branch reads linesSince(), because
        // the step that sets the clock expects a time message, which answersSince() would drop.
        if (step.answers.empty())
            EXPECT_EQ(answersSince(from), std::vector<std::string> {});
        else
            EXPECT_TRUE(inOrder(linesSince(from), step.answers));
    }

    // The clock set runs on from there.
    clock.sleepMs(2000);
    auto from = received.size();
    send("/device/timeGet");
    const auto* time = until("/device/timeDateTime", from);
    ASSERT_NE(time, nullptr);
    // The prefix leaves the seconds open and holds the minute, so the clock must not have passed
    // 14:07:59 by now. The check after it rules out a clock that stands still at the 9 seconds it
    // was set to.
    EXPECT_EQ(lineOf(*time).rfind("/device/timeDateTime 5 2 2031 14 7 ", 0), 0u) << lineOf(*time);
    EXPECT_NE(lineOf(*time), "/device/timeDateTime 5 2 2031 14 7 9");
    // The profile kept is in its show.
    EXPECT_NE(answers.showDocument().find("<Stream name=\"New Profile\""), std::string::npos) << answers.showDocument();
    // The deleted profile has to be gone from the document as well as from the list told to the
    // program.
    EXPECT_EQ(answers.showDocument().find("Main Stream"), std::string::npos);
}

TEST_F(AnsweringVideoConsoleOnLoopback, AFactoryResetWithItsCodeForgetsWhatWasSetAndReportsTheShowOutOfItsBox)
{
    send("/device/name", { juce::String("Renamed") });
    send("/submix/stream/2/mute", { 1 });
    send("/show/name", { juce::String("Concert") });
    // The echo of the last of the three settings: as the console answers in order, all three have
    // been taken before the reset is sent.
    ASSERT_NE(until("/show/name"), nullptr);
    const auto from = received.size();
    send("/factoryReset", { 4711 });
    answered(from);
    const auto* name = until("/device/name", from);
    ASSERT_NE(name, nullptr);
    // Back to the name given in the fixture's options, not to an empty one.
    EXPECT_EQ((*name)[0].getString(), "Booth");
    const auto show = showSince(from);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getStringAttribute("name"), "Default Show");
    // The value is forgotten and not set to 0: the console holds nothing under the address any
    // more.
    EXPECT_TRUE(answers.valueAt("/submix/stream/2/mute").empty());
    EXPECT_EQ(answers.valueAt("/device/name"), std::vector<std::string> {});
}

// The page moves on with the console's status: joining at once, then
// joined or not once the join's seconds have passed on its clock.
TEST_F(AnsweringVideoConsoleOnLoopback, AWifiJoinTakesItsTimeAndTheNetworksPassword)
{
    using Console = sim::AnsweringVideoConsole;
    const auto joinedAddress = sim::FakeVideoConsole::ipv4(192, 168, 1, 41);
    // One row for each outcome: the right password, a wrong one, an open network where the
    // password does not matter, and a network the console cannot see. The order counts, as the
    // part after the loop needs the last join to have failed.
    const struct
    {
        const char* what;
        const char* network;
        const char* password;
        bool joins;
    } joins[] = {
        { "the studio's network with its password", "Studio", "studio-pass", true },
        { "the studio's network with another", "Studio", "studio", false },
        { "the open network, whatever is typed", "Guests", "anything", true },
        { "a network out of range", "Elsewhere", "", false },
    };
    for (const auto& j : joins)
    {
        SCOPED_TRACE(j.what);
        const auto from = received.size();
        // Read before the request is sent, so the time measured covers the whole join and cannot
        // come out shorter than the join itself.
        const auto sentAt = clock.nowMs();
        send("/wifiAPs/connect", { juce::String(j.network), juce::String(j.password) });
        // As the checks here read it, value 5 of the status is 1 while the console joins and 0
        // otherwise. Value 6 is the network's name, value 0 the address, which is 0 without a
        // network, and value 7 tells whether Wi-Fi is on.
        const auto* joining = wifiStatusSince(from, [](const juce::OSCMessage& m) { return m[5].getInt32() == 1; });
        ASSERT_NE(joining, nullptr);
        EXPECT_EQ((*joining)[6].getString(), j.network);
        const auto* ended = wifiStatusSince(from, [](const juce::OSCMessage& m) { return m[5].getInt32() == 0; });
        ASSERT_NE(ended, nullptr);
        EXPECT_GE(clock.nowMs() - sentAt, Console::wifiJoinMs) << "a join takes seconds";
        EXPECT_EQ((*ended)[0].getInt32(), j.joins ? joinedAddress : 0);
        EXPECT_EQ((*ended)[6].getString(), j.joins ? j.network : "");
        EXPECT_EQ((*ended)[7].getInt32(), 1) << "Wi-Fi stays on";
        // Nothing may be left due from this join, or its end could fall among the statuses of the
        // next one.
        ASSERT_TRUE(atRest());
    }

    // Left while it joins: not joined, and the join's end changes nothing.
    const auto left = received.size();
    send("/wifiAPs/connect", { juce::String("Studio"), juce::String("studio-pass") });
    ASSERT_NE(wifiStatusSince(left, [](const juce::OSCMessage& m) { return m[5].getInt32() == 1; }), nullptr);
    send("/wifiAPs/delete", { juce::String("Studio") });
    ASSERT_NE(wifiStatusSince(left, [](const juce::OSCMessage& m) { return m[5].getInt32() == 0; }), nullptr);
    // Waits out whatever the abandoned join still had due. Looking sooner would pass even if the
    // join went on to succeed later.
    ASSERT_TRUE(atRest());
    const auto from = received.size();
    refresh();
    const auto* state = lastSince("/device/wifi/status", from);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ((*state)[0].getInt32(), 0) << "a reconnected program hears it has no network";
    // Every status since the join began is checked, and not just the last, so an address held for
    // a moment shows too. The last row above failed to join, so no address is left over from it to
    // disturb this.
    for (auto i = left; i < received.size(); ++i)
        if (received[i].getAddressPattern().toString() == "/device/wifi/status")
        {
            EXPECT_EQ(received[i][0].getInt32(), 0) << "the left network's join never ended in it";
        }
}

TEST_F(AnsweringVideoConsoleOnLoopback, ItsLogsAreCollectedIntoAnArchiveBesideItsShows)
{
    using Console = sim::AnsweringVideoConsole;
    // The archive lies one level above LmrShows, in the folder that holds the shows folder.
    const auto archive = shows.getParentDirectory().getChildFile(Console::logsArchive);
    const auto from = received.size();
    const auto sentAt = clock.nowMs();
    send("/logs/prepare");
    const auto* preparing = until("/logs/state", from);
    ASSERT_NE(preparing, nullptr);
    EXPECT_EQ((*preparing)[0].getInt32(), 1);
    const juce::OSCMessage* complete = nullptr;
    // State 1 means collecting and 2 complete. The last state is looked at again after each pump,
    // because the first one since from stays 1.
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] {
            complete = lastSince("/logs/state", from);
            return complete != nullptr && (*complete)[0].getInt32() == 2;
        },
        testing_support::boundedWaitMs(10000)));
    EXPECT_GE(clock.nowMs() - sentAt, Console::logsPreparingMs);
    // Listing it with tar shows that the file is a gzip-compressed archive that can really be
    // read. The comparison is with the whole listing, so a second entry would fail as well.
    const auto listing = testing_support::outputOf({ "/usr/bin/tar", "-tzf", archive.getFullPathName().toStdString() });
    ASSERT_TRUE(listing.has_value()) << "tar reads it";
    EXPECT_EQ(*listing, "console.log\n");
    ASSERT_TRUE(atRest());
    const auto after = received.size();
    refresh();
    ASSERT_NE(lastSince("/logs/state", after), nullptr);
    EXPECT_EQ((*lastSince("/logs/state", after))[0].getInt32(), 2) << "a reconnected program hears it";
}

TEST_F(AnsweringVideoConsoleOnLoopback, AnEraseEmptiesItsCardInItsTimeAndAnEjectTakesTheCardOut)
{
    // The used size comes as text and is read as a 64-bit number, since the size of a card in
    // bytes can exceed what 32 bits hold.
    const auto usedOf = [](const juce::OSCMessage& disk) { return disk[3].getString().getLargeIntValue(); };
    refresh();
    const auto* before = until("/diskStatus/1/disk");
    ASSERT_NE(before, nullptr);
    const auto usedBefore = usedOf(*before);
    // A folder with a file in it, so that an erase which removed only the files at the top level
    // would leave something behind.
    ASSERT_TRUE(media.getChildFile("logos").createDirectory());
    ASSERT_TRUE(media.getChildFile("logos/Badge.png").replaceWithText("not a picture"));

    auto from = received.size();
    send("/device/eraseMedia");
    answered(from);
    EXPECT_TRUE(inOrder(linesSince(from), { "/diskStatus/clear", "/show/mediaPath \"\" 0",
                                            "/menuSelected \"menuFormattinguSD\"", "/mediameta" }));
    const juce::OSCMessage* card = nullptr;
    // The erase starts by clearing the disk's status, and the disk is told again once it is done,
    // so the first such message after from marks the end of the erase.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return (card = lastSince("/diskStatus/1/disk", from)) != nullptr; },
                                           testing_support::boundedWaitMs(10000)));
    answered(from);
    EXPECT_TRUE(
        inOrder(linesSince(from), { "/show/mediaPath \"/home/rizevo/media\" 1", "/menuSelected \"\"", "/mediameta" }));
    EXPECT_LT(usedOf(*card), usedBefore);
    // The search is not recursive and needs not be: with nothing left at the top level, nothing
    // can lie below it. The media folder itself has to stay, which is checked next.
    EXPECT_EQ(media.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 0) << "every file and folder";
    EXPECT_TRUE(media.isDirectory());
    EXPECT_EQ(lastSince("/mediameta", from)->size(), 0) << "no media left to describe";
    ASSERT_TRUE(atRest());

    from = received.size();
    send("/device/ejectMedia");
    answered(from);
    EXPECT_TRUE(inOrder(linesSince(from), { "/diskStatus/clear", "/show/mediaPath \"\" 0", "/mediameta" }));
    // A new index, so that what the refresh tells is kept apart from the answers to the eject
    // itself. The disk's absence can be judged because refresh() ends with its fence.
    from = received.size();
    refresh();
    EXPECT_EQ(lastSince("/diskStatus/1/disk", from), nullptr) << "the card stays out";
    EXPECT_TRUE(inOrder(linesSince(from), { "/diskStatus/clear", "/show/mediaPath \"\" 0" }));
}

// The times run while it records or streams, each counted from its own
// start and never read as none while it runs; at rest nothing is told.
TEST_F(AnsweringVideoConsoleOnLoopback, TheTimesAreToldEverySecondOnlyWhileItRecordsOrStreams)
{
    const auto times = [&](std::size_t from) {
        std::vector<std::pair<juce::String, juce::String>> told; // live, recording
        for (auto i = from; i < received.size(); ++i)
            if (received[i].getAddressPattern().toString() == "/show/activeTimes")
                told.emplace_back(received[i][0].getString(), received[i][1].getString());
        return told;
    };
    // Waits for at least count tells since from. More may have come by then, so the checks use the
    // first or the last tell, or go through them all, rather than expect an exact number.
    const auto tellsUntil = [&](std::size_t from, std::size_t count) {
        return testing_support::pumpUntil([&] { return times(from).size() >= count; },
                                          testing_support::boundedWaitMs(10000));
    };
    refresh();
    ASSERT_TRUE(atRest());
    EXPECT_TRUE(times(0).empty()) << "told at rest";

    // Where the console reported address with value, since from.
    const auto echoOf = [&](const char* address, int value, std::size_t from) {
        // The place of the echo separates two states: a tell that was already on its way when the
        // command went out lies before it and still shows the old state. Counting from the echo
        // leaves such tells out.
        std::optional<std::size_t> at;
        if (!testing_support::pumpUntil(
                [&] {
                    for (auto i = from; i < received.size() && !at; ++i)
                        if (received[i].getAddressPattern().toString() == address && received[i][0].getInt32() == value)
                            at = i;
                    return at.has_value();
                },
                testing_support::boundedWaitMs(10000)))
            return std::optional<std::size_t>();
        return at;
    };
    // Each tell counts from the start at least the seconds of the ticks
    // before it, and no more than have passed on the console's clock.
    auto from = received.size();
    // Read before the command is sent, so the real start is no earlier and the upper bound worked
    // out from it is never too low.
    const auto recordingFrom = clock.nowMs();
    send("/show/record", { 1 });
    ASSERT_TRUE(tellsUntil(from, 3));
    auto told = times(from);
    for (std::size_t k = 0; k < told.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(told[k].first, "00:00:00") << "not streaming";
        // The first tell must show at least 1 second, the third at least 3. The minimum with 9
        // keeps the number to one digit, as the text has room for just that. Comparing texts works
        // because every time has the same width with leading zeros.
        EXPECT_GE(told[k].second, "00:00:0" + std::to_string(std::min<std::size_t>(k + 1, 9)));
    }
    const auto upTo = [&](std::int64_t since) {
        char text[32];
        // Whole seconds since the start, cut and not rounded: 2750 ms gives 00:00:02. Minutes are
        // not worked out, so it serves for the first minute, which is enough here.
        std::snprintf(text, sizeof text, "00:00:%02lld", static_cast<long long>((clock.nowMs() - since) / 1000));
        return juce::String(text);
    };
    // The clock is read after the last tell was taken, so the bound can only be later than the
    // time that tell was made.
    EXPECT_LE(told.back().second, upTo(recordingFrom));

    from = received.size();
    const auto streamingFrom = clock.nowMs();
    send("/show/live", { 1 });
    const auto streaming = echoOf("/show/live", 1, from);
    ASSERT_TRUE(streaming.has_value());
    ASSERT_TRUE(tellsUntil(*streaming, 2));
    told = times(*streaming);
    // The first tell after streaming began must already differ from 00:00:00, which stands for not
    // running.
    EXPECT_NE(told.front().first, "00:00:00") << "streaming, just begun";
    EXPECT_LE(told.back().first, upTo(streamingFrom));
    EXPECT_GT(told.back().second, told.back().first) << "recording began first";

    from = received.size();
    send("/show/record", { 0 });
    const auto recordStopped = echoOf("/show/record", 0, from);
    ASSERT_TRUE(recordStopped.has_value());
    // One tell after the echo is enough: recording has to read as none in it, while the tells
    // themselves go on because of the stream.
    ASSERT_TRUE(tellsUntil(*recordStopped, 1));
    EXPECT_EQ(times(*recordStopped).front().second, "00:00:00") << "streaming goes on";
    send("/show/live", { 0 });
    const auto liveStopped = echoOf("/show/live", 0, *recordStopped);
    ASSERT_TRUE(liveStopped.has_value());
    ASSERT_TRUE(atRest());
    // With nothing due any more, the fence brings in what was still on its way, so a tell sent
    // after the stop could not be missed by the check.
    answered(received.size());
    EXPECT_TRUE(times(*liveStopped).empty()) << "told once neither ran";
}

// What the show holds goes into its file and comes back with it: each
// setting stands in the show as a show file has it, the file follows each
// change, and the show out of its box, then the file loaded again, give it
// back.
TEST_F(AnsweringVideoConsoleOnLoopback, EveryShowSettingIsKeptInItsShowFileAndComesBackWithIt)
{
    // What is sent, and what the show file holds for it. Several are kept in another form:
    // FtbEnable 0 becomes false, logoPosition 1 becomes topRight, and fixed_level 1 becomes fixed
    // under the attribute monitor_level.
    const struct
    {
        const char* address;
        juce::var value;
        const char* attribute;
        const char* kept;
    } settings[] = {
        { "/show/hdmiOut/1", "camera2", "hdmi1_out", "camera2" },
        { "/show/hdmiOut/2", "off", "hdmi2_out", "off" },
        { "/show/usbOut/1", "preview", "usb1_uvc_out", "preview" },
        { "/show/frameRate", 25, "frameRate", "25" },
        { "/show/FtbEnable", 0, "FtbEnable", "false" },
        { "/show/transition", "wipe", "transition", "wipe" },
        { "/show/transition_data", "box_tl", "transition_data", "box_tl" },
        { "/show/invert_wipe", 1, "invert_wipe", "true" },
        { "/show/transition_time", "750", "transition_time", "750" },
        { "/show/switchingMode", "instant", "switching_mode", "instant" },
        { "/show/logoFile", "Badge.png", "logoFile", "Badge.png" },
        { "/show/logoEnable", 1, "logoEnable", "true" },
        { "/show/logoPosition", 1, "logoPosition", "topRight" },
        { "/audio_settings/fixed_level", 1, "monitor_level", "fixed" },
    };
    for (const auto& s : settings)
    {
        const auto from = received.size();
        ASSERT_NO_FATAL_FAILURE(sendMessage(s.address, { s.value }));
        ASSERT_NE(until(s.address, from), nullptr) << s.address << " reported back";
    }
    send("/show/OverlayFiles/3", { juce::String("Logo.png"), juce::String("Logo"), juce::String("mediaFile") });
    ASSERT_NE(until("/show/OverlayFiles/3/name"), nullptr);
    // Used on the saved file and again on the show reported after the load, so both are held to
    // the same table. Overlay 3 of the address is child element 2. The assertion in it leaves this
    // function alone and not the test.
    const auto check = [&](const juce::XmlElement& show, const char* when) {
        SCOPED_TRACE(when);
        for (const auto& s : settings)
            EXPECT_EQ(show.getStringAttribute(s.attribute), s.kept) << s.attribute;
        const auto* overlay = show.getChildByName("OverlayFiles")->getChildElement(2);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getStringAttribute("file_path"), "Logo.png");
    };
    // In its file once it has taken them, before any export asks.
    const auto file = shows.getChildFile("Default Show.lmrx");
    // The file is read straight from the disk, so the console must first be done with every
    // setting sent, which this fence shows.
    answered(received.size());
    auto saved = juce::parseXML(file);
    ASSERT_NE(saved, nullptr);
    check(*saved, "in its show file");
    // Held in memory because the show out of its box goes by the same file name, so the file may
    // not have this content any longer when it is needed again.
    const auto exported = file.loadFileAsString();

    // The show out of its box: its outputs as they came.
    auto from = received.size();
    send("/show/loaddefault");
    auto show = showSince(from);
    ASSERT_NE(show, nullptr);
    // Checked against values that differ from those set above, preview and Badge.png, so the
    // settings are really gone before the load has to bring them back.
    EXPECT_EQ(show->getStringAttribute("usb1_uvc_out"), "program");
    EXPECT_EQ(show->getStringAttribute("logoFile"), "");
    EXPECT_NE(until("/show/OverlayFiles/3/file_path", from), nullptr);
    // The last report is read, as an overlay may be told more than once, and the last one is what
    // the program ends up with.
    EXPECT_EQ((*lastSince("/show/OverlayFiles/3/file_path", from))[0].getString(), "");

    // The exported file put back, as an import does, and loaded.
    ASSERT_TRUE(file.replaceWithText(exported));
    from = received.size();
    send("/show/load", { juce::String(), juce::String("Default Show.lmrx") });
    show = showSince(from);
    ASSERT_NE(show, nullptr);
    check(*show, "in the show reported after the load");
    const auto* overlay = until("/show/OverlayFiles/3/file_path", from);
    ASSERT_NE(overlay, nullptr) << "the overlays told, which the document does not carry for the program";
    EXPECT_EQ((*lastSince("/show/OverlayFiles/3/file_path", from))[0].getString(), "Logo.png");
}

TEST(FileServiceChanges, EachLineOfTheServersLogTellsTheChangeInAUsersWords)
{
    // A line as the file service logs it and the sentence expected from it, with null where a user
    // would see no change.
    struct Line
    {
        const char* logged;
        const char* told; // null: no change
    };
    // The lines are one continued log and their order counts. The close of the temporary file
    // tells nothing but gives its 2048 bytes, which the rename that follows reports as the
    // upload's size. A close with 0 bytes read and written is no change, a single byte is written
    // in the singular, a name may hold quotes itself, and a path outside the account's folder is
    // told in full.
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
    // One object takes all the lines, since it has to remember sizes from one line to the next.
    // The folder given is what is cut from the front of the paths it tells.
    sim::FileServiceChanges changes("/home/rizevo");
    for (const auto& line : lines)
    {
        SCOPED_TRACE(line.logged);
        const auto told = changes.take(line.logged);
        // The value after the check is read only when the check fails, which is when there is one.
        // In the other branch a missing change shows as (nothing) instead of ending the test.
        if (line.told == nullptr)
            EXPECT_FALSE(told.has_value()) << *told;
        else
            EXPECT_EQ(told.value_or("(nothing)"), line.told);
    }
}

} // namespace
