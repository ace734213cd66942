// The output routing page, its custom mix strips and the fill component in a window on the sandbox's
// display, on a console tree of their own with every MIX node: geometry and
// faces at the strips' numbers, the source icons, the level and anchor read
// from the tree and a drag written with the stored anchor, the link cycle
// against a scripted console, and a strip that follows nothing while its
// page is inactive or its output is out of range.
#include "ui/common/FillComponent.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/TextButtonWithGradient.h"
#include "ui/console/settings/output/MixStrip.h"
#include "ui/console/settings/output/RoutingConfig.h"

#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/ProgramSessionFixture.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using R = juce::Rectangle<int>;
using drawing::near;
using Level = MxSyncTypes::Mix::LevelWithAnchorT;

// The size of one strip as the panel lays it out. Grabs, paint targets and pixel counts of a lone
// strip are all measured in it, from its own top left corner.
constexpr int stripW = 65, stripH = 225;

// Runs a strip or a whole page on a tree the fixture fills itself and listens to that tree, so
// that each property change is noted as text in writes. The tests find nodes by position, which
// makes the order of the children in SetUp part of the contract: nine channels, the input sources,
// their mixes, the output modes, then the system node.
class MixStrips : public session_test::ProgramSessionFixture, private juce::ValueTree::Listener
{
protected:
    void SetUp() override
    {
        // The base goes first: table, plug, tick and idOf, used further down, come from it.
        ProgramSessionFixture::SetUp();
        client.tree = juce::ValueTree("ROOT");
        // Channel 0 plays source 10 and the other eight have none (-1). A strip shown with the
        // defaults therefore follows source 10, and on the page the other eight strips start out
        // dimmed.
        for (int i = 0; i < 9; ++i)
            client.tree.appendChild(juce::ValueTree(CHANNEL)
                                        .setProperty(channelInputSource, i == 0 ? 10 : -1, nullptr)
                                        .setProperty(channelOutputMute, false, nullptr),
                                    nullptr);
        for (int s = 0; s < InputSources::count; ++s)
            client.tree.appendChild(juce::ValueTree(INPUTSOURCE).setProperty(inputType, 0, nullptr), nullptr);
        // Sends lie source by source with their outputs in order, and each starts at level 0.5,
        // anchor 0.25, linked and enabled. Source 10 to output 6 is the send at 10 x 13 + 6 = 136
        // after the first.
        for (int k = 0; k < InputSources::count * InputSources::mixesPerSource; ++k)
            client.tree.appendChild(juce::ValueTree(MIX)
                                        .setProperty(mixLevelWithAnchor, "0.5|0.25", nullptr)
                                        .setProperty(mixLink, true, nullptr)
                                        .setProperty(mixDisabled, false, nullptr),
                                    nullptr);
        // A console's nodes hold every property: records built once fill in the rest.
        for (int s = 0; s < InputSources::count; ++s)
            MxSyncTypes::InputSource(client, s);
        // One mode node for each of the outputs 0 to 12, all starting in mode 0. modeNode counts
        // on these directly following the mixes.
        for (int t = 0; t < 13; ++t)
            client.tree.appendChild(juce::ValueTree(MIXMINUSES).setProperty(outputMixMinus, 0, nullptr), nullptr);
        client.tree.appendChild(juce::ValueTree(SYSTEM).setProperty(usbHostOnUsb2, 0, nullptr), nullptr);
        // Listening starts after the tree is filled, so building it leaves nothing in writes.
        client.tree.addListener(this);
    }

    void TearDown() override
    {
        // The tree keeps a plain pointer to its listener, so the fixture has to be taken off
        // before it goes away.
        client.tree.removeListener(this);
        // The window goes before the strip and the page it shows, which are owned here and not by
        // it. Both were built on the base's table, so they in turn go before the base's TearDown.
        window.reset();
        strip.reset();
        page.reset();
        ProgramSessionFixture::TearDown();
    }

    // The scripted console: a link request links, an unlink request unlinks.
    void valueTreePropertyChanged(juce::ValueTree& t, const juce::Identifier& p) override
    {
        // An entry reads type[index].property=value. The index counts among all the root's
        // children, not among those of one type, so the first input source shows as 9. JUCE calls
        // this for a changed value and stays silent when the same value is set again.
        writes.push_back(t.getType().toString().toStdString() + "[" + std::to_string(t.getParent().indexOf(t)) + "]."
                         + p.toString().toStdString() + "=" + t.getProperty(p).toString().toStdString());
        // Other changes end here, and so does the answer's own change of mixLink, which is noted
        // above but asks for nothing further.
        if (!answerRequests || t.getType() != MIX || (p != mixLinkRequest && p != mixUnlinkRequest))
            return;
        const bool link = p == mixLinkRequest;
        // A ValueTree is a handle to a shared node, so this copy still reaches the same node when
        // the posted call runs, after the reference t is gone.
        juce::ValueTree node = t;
        // The answer is posted rather than set here, so it arrives after the strip has finished
        // writing its request, as a reply from outside would. A test sees it only once messages
        // have been pumped.
        juce::MessageManager::callAsync([node, link]() mutable { node.setProperty(mixLink, link, nullptr); });
    }

    juce::ValueTree channelNode(int i) { return client.tree.getChild(i); }
    juce::ValueTree mixNode(int source, int output)
    {
        // Skips the nine channels and the sources. nodeIndex then places the pair among the mixes,
        // by the same rule the records use.
        return client.tree.getChild(9 + InputSources::count + MxSyncTypes::Mix::nodeIndex(source, output));
    }
    juce::ValueTree sourceNode(int s) { return client.tree.getChild(9 + s); }

    // What the console sets: arrives at the strip, which writes nothing back.
    void console(juce::ValueTree node, const juce::Identifier& p, const juce::var& v)
    {
        // Entries left by earlier steps would spoil the count below.
        writes.clear();
        node.setProperty(p, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
        // The set itself makes one entry, or none when the node already held the value, as in the
        // later rounds of the out of range test. A second entry can only be something that was
        // written in response.
        EXPECT_LE(writes.size(), 1u) << "written back: " << (writes.empty() ? "" : writes.front());
        // Leaves writes empty, so a check after this call sees what happened since and not the
        // console's own change.
        writes.clear();
    }

    // Plugs a simulated console and returns the UID under which the session knows it. With the
    // default release 0x0160 the flagship shows outputs 10 to 12; with 0x0159 it hides them.
    UID plugConsole(std::uint16_t productId, const std::string& serial, std::uint16_t release = 0x0160)
    {
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        desc.releaseNumber = release;
        // One entry goes into consoles and one into units per call, and both stay until the
        // fixture ends, so several consoles can be plugged in during one test.
        consoles.push_back(std::make_shared<hidsim::FakeConsole>());
        units.push_back(plug(desc, consoles.back()));
        // The id is looked up after both ticks, once the session has had its turns to take in the
        // new unit.
        tick();
        tick();
        return UID(deviceKindForProductId(productId), idOf(productId, serial));
    }

    MixStrip& show(int channelIndex = 0, bool active = true)
    {
        // The strip is built while its page is still inactive and reads the tree when pageActive
        // turns true below. Passing active as false leaves it in that first state.
        strip = std::make_unique<MixStrip>(client, channelIndex, selected, current, *table, pageActive);
        // Five pixels of window stay visible on every side of the strip, so a grab can also show
        // the background 0xFF101010 where the strip draws nothing.
        window = std::make_unique<window_testing::HostWindow>(0xFF101010, stripW + 10, stripH + 10);
        strip->setBounds(5, 5, stripW, stripH);
        window->addAndMakeVisible(*strip);
        pageActive.set(active);
        EXPECT_TRUE(window->showOnDisplay());
        EXPECT_TRUE(testing_support::pumpPosted()) << "what showing the window posted";
        // Whatever showing and activating wrote is dropped: a test starts with an empty list.
        writes.clear();
        return *strip;
    }

    // The strip as the X server shows it once ok holds (a slow run shows it late).
    template <typename F>
    juce::Image grab(const char* name, F ok)
    {
        // Hides the member of the same name: within this method strip is the picture. It keeps the
        // last valid grab, so after a timeout the saved file and the caller's probes show what was
        // really on the screen.
        juce::Image strip;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            const auto shot = window->grab();
            if (!shot.isValid())
                return false;
            // Cuts away the window's border, so that ok and the caller probe in the strip's own
            // coordinates.
            strip = shot.getClippedImage(R(5, 5, stripW, stripH));
            return ok(strip);
        })) << name
            << " as its probes wait for it";
        window->save(strip, name);
        return strip;
    }

    // Counts the pixels of the area that lie within tolerance of the colour. The right and bottom
    // edges are excluded, as in a JUCE rectangle.
    static int count(const juce::Image& image, R area, juce::uint32 argb, int tolerance)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += near(image.getPixelAt(x, y), argb, tolerance) ? 1 : 0;
        return n;
    }

    void click(juce::Component& c)
    {
        // Clicks the middle of the component through the window, so a hidden or covered component
        // does not get the click as it would from a direct call.
        window->click(window->grabPoint(c, c.getLocalBounds().getCentre()));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }

    // The same place as 9 + sources + sources x 13 + t: one node per source and its thirteen mixes
    // make the factor 14.
    juce::ValueTree modeNode(int t) { return client.tree.getChild(9 + InputSources::count * 14 + t); }
    juce::ValueTree systemNode() { return client.tree.getChildWithName(SYSTEM); }

    // The routing page at its width in the settings panel.
    RoutingConfig& showPage(UID device, int h = 560)
    {
        // The device is chosen before the page exists, so the page is laid out for that model from
        // the start.
        current.set(device);
        page = std::make_unique<RoutingConfig>(client, current, *table, selected);
        window = std::make_unique<window_testing::HostWindow>(0xFF101010, 668, h + 10);
        page->setBounds(5, 5, 658, h);
        window->addAndMakeVisible(*page);
        // This is the page's own flag, which its strips follow. The fixture's pageActive serves a
        // strip shown alone by show().
        page->pageActive.set(true);
        EXPECT_TRUE(window->showOnDisplay());
        EXPECT_TRUE(testing_support::pumpPosted()) << "what showing the window posted";
        writes.clear();
        return *page;
    }

    juce::Image grabPage(const char* name, const std::function<bool(const juce::Image&)>& ok)
    {
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            // Holds the whole window until the wait is over. Only ok gets the cut-out here, and
            // the cut for the caller follows once, below.
            shot = window->grab();
            return shot.isValid() && ok(shot.getClippedImage(R(5, 5, 658, page->getHeight())));
        })) << name
            << " as its probes wait for it";
        // From here on a probe at (x, y) is in page coordinates. A point of the mixes panel, which
        // sits at (5, 238), needs those offsets added.
        shot = shot.getClippedImage(R(5, 5, 658, page->getHeight()));
        window->save(shot, name);
        return shot;
    }

    // Declared before client, selected and current, on which it is built, so left to itself it
    // would be destroyed after them. The reset in TearDown keeps the order right.
    std::unique_ptr<RoutingConfig> page;
    SyncMultiClient client;
    // Starts on output 6, so together with channel 0's source a strip follows mixNode(10, 6)
    // unless a test changes one of them.
    Property_Base<MixType> selected { MixType(6) };
    Property_Base<UID> current;
    Property_Base<bool> pageActive { false };
    std::unique_ptr<MixStrip> strip;
    std::unique_ptr<window_testing::HostWindow> window;
    // The tree's changes in the order they came, whoever made them: the strip, the page, the
    // scripted console or a test setting a node directly.
    std::vector<std::string> writes;
    // Off by default: a link request then stays in the tree unanswered and mixLink keeps its
    // value.
    bool answerRequests = false;
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
};

// Every drawn pixel of the picture is white.
bool drawnWhite(const juce::Drawable& d)
{
    // The image is at least 1 x 1, since a drawable without bounds would otherwise ask for an
    // image of no size. It begins at (0, 0) whatever the bounds' corner, so the picture has to lie
    // at the origin, which the icon test checks first.
    const auto b = d.getDrawableBounds().getSmallestIntegerContainer();
    juce::Image image(juce::Image::ARGB, juce::jmax(b.getWidth(), 1), juce::jmax(b.getHeight(), 1), true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        d.draw(g, 1.0f);
    }
    int drawn = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // Untouched pixels say nothing about the colour.
            if (c.getAlpha() == 0)
                continue;
            ++drawn;
            // Edge pixels are translucent. A white one of alpha 128 passes whether its red reads
            // 255 or, multiplied by alpha, 128.
            if (c.getRed() != c.getAlpha() && c.getRed() != 255)
                return false;
            if (c.getRed() != c.getGreen() || c.getGreen() != c.getBlue())
                return false;
        }
    // A picture that draws nothing has no wrong pixel either, so it is refused here.
    return drawn > 0;
}

TEST_F(MixStrips, GeometryFaceAndIconAtTheStripsNumbers)
{
    auto& s = show();
    EXPECT_EQ(s.fader.getBounds(), R(0, 0, 65, 120));
    // In the fader's coordinates. The thumb's columns are therefore 19 to 45, which later counts
    // and probes rely on.
    EXPECT_EQ(s.fader.slider.getBounds(), R(19, 22, 27, 101));
    EXPECT_EQ(s.linkButton.getBounds(), R(0, 184, 65, 41));
    // The button must let the strip show through around its drawing, so JUCE has to paint what
    // lies beneath it.
    EXPECT_FALSE(s.linkButton.isOpaque());
    const auto shot = grab("mix-strip-bluetooth.png",
                           [](const juce::Image& i) { return near(i.getPixelAt(3, 60), 0xFF2D2D2D); });
    EXPECT_TRUE(near(shot.getPixelAt(3, 60), 0xFF2D2D2D)) << drawing::hex(shot.getPixelAt(3, 60));
    EXPECT_TRUE(near(shot.getPixelAt(30, 177), 0xFF2D2D2D));
    // Rows 177 and 179 lie on either side of the face's lower edge. Below it the window's own
    // colour shows.
    EXPECT_TRUE(near(shot.getPixelAt(30, 179), 0xFF101010)) << "the face ends at 178";
    // The rounded corner leaves this pixel to the window, and the wide tolerance allows for the
    // smoothed edge.
    EXPECT_TRUE(near(shot.getPixelAt(0, 0), 0xFF101010, 40)) << "corner 6";
    // The Bluetooth icon (29 x 42) scaled into (12, 135, 41, 31): white only there.
    int whiteIn = 0, whiteOut = 0;
    // Covers the rows between the fader, which ends at 120, and the end of the face, over the full
    // width. White from an icon placed or scaled wrongly then falls into whiteOut.
    for (int y = 124; y < 178; ++y)
        for (int x = 0; x < stripW; ++x)
            if (shot.getPixelAt(x, y).getBrightness() > 0.6f)
                (R(12, 135, 41, 31).contains(x, y) ? whiteIn : whiteOut)++;
    EXPECT_GT(whiteIn, 6);
    EXPECT_EQ(whiteOut, 0);
}

// One row of the icon table. An iconW of 0 means that no icon may be shown.
struct SourceCase
{
    const char* what;
    int source, inputType;
    bool compact;
    int iconW, iconH; // 0: none
};

TEST_F(MixStrips, TheSourceChoosesTheIconAndNoSourceDimsTheStrip)
{
    const SourceCase cases[] = {
        { "Soundpads", 11, 0, false, 49, 46 },
        { "Combo 3 on the compact console", 2, 0, true, 19, 18 },
        { "Combo 3 on the flagship", 2, 0, false, 66, 75 },
        { "stereo in row 0", 4, 0, false, 92, 75 },
        { "stereo in row 2", 6, 2, false, 106, 75 },
        { "wireless", 1, 3, false, 26, 18 },
        { "Combo 1 of input type 4", 0, 4, false, 0, 0 },
        { "Stereo 3 and 4 of input type 9", 6, 9, false, 0, 0 },
        { "USB 2 Main", 9, 0, false, 41, 62 },
        { "Parlo 3", 18, 0, false, 66, 75 },
        { "no source number", 42, 0, false, 0, 0 },
    };
    const auto studio = plugConsole(ProductIds::mixaraStudio, "MX-1");
    const auto compact = plugConsole(ProductIds::mixaraCompact, "MX-2");
    auto& s = show();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Source 42 has no node of its own, and 9 + 42 would land beyond the sources on another
        // kind of node. The limit sends its type to node 18, and the channel below still gets 42.
        console(sourceNode(juce::jlimit(0, 18, c.source)), inputType, c.inputType);
        current.set(c.compact ? compact : studio);
        // The source comes last, after its type and the console, so that the icon is chosen with
        // all three in place.
        console(channelNode(0), channelInputSource, c.source);
        EXPECT_EQ(s.isCompact, c.compact);
        // Stops the test on a mismatch. After it, a missing icon is known to be the expected
        // result and the rest of the row can be skipped.
        ASSERT_EQ(s.getIcon() != nullptr, c.iconW > 0);
        if (s.getIcon() == nullptr)
            continue;
        EXPECT_EQ(s.getIcon()->getDrawableBounds().getSmallestIntegerContainer(), R(0, 0, c.iconW, c.iconH));
        EXPECT_TRUE(drawnWhite(*s.getIcon()));
        EXPECT_TRUE(s.isEnabled());
        EXPECT_EQ(s.getAlpha(), 1.0f);
        EXPECT_TRUE(writes.empty());
    }

    console(channelNode(0), channelInputSource, -1);
    EXPECT_EQ(s.getIcon(), nullptr);
    EXPECT_FALSE(s.isEnabled());
    // JUCE stores a component's alpha in 255 steps, so 0.3 reads back as 77/255, about 0.302.
    EXPECT_NEAR(s.getAlpha(), 77.0f / 255.0f, 1e-6);
    EXPECT_FALSE(s.fader.isVisible());
    EXPECT_FALSE(s.linkButton.isVisible());
    // Sets the level as a drag would, though the fader is hidden. With no source there is no send
    // to write it to.
    s.fader.level.set(0.9f);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    EXPECT_TRUE(writes.empty()) << "no source: a level change writes nothing";
    const auto shot = grab("mix-strip-no-source.png",
                           [](const juce::Image& i) { return i.getPixelAt(30, 200).getRed() < 0x2D; });
    // Row 200 belongs to the hidden link button, whose place starts at 184. The face reaches down
    // there when there is no source, and dimmed it still differs from the window's colour.
    EXPECT_FALSE(near(shot.getPixelAt(30, 200), 0xFF101010)) << "the button's place filled with the face";
}

TEST_F(MixStrips, TheLevelAndAnchorComeFromTheTreeAndADragWritesTheStoredAnchor)
{
    auto& s = show();
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.5f);
    EXPECT_FLOAT_EQ(s.fader.anchor.get(), 0.25f);
    EXPECT_DOUBLE_EQ(s.fader.slider.getValue(), 0.5);
    EXPECT_TRUE(s.fader.linked.get());

    // Text that does not parse gives 0 for both numbers, and the old 0.5 and 0.25 must not stay.
    console(mixNode(10, 6), mixLevelWithAnchor, "abc|x");
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.0f);
    EXPECT_FLOAT_EQ(s.fader.anchor.get(), 0.0f);
    // Leaves the anchor at 0.6, which the drag below has to carry into its write.
    console(mixNode(10, 6), mixLevelWithAnchor, "0.3|0.6");
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.3f);
    console(mixNode(10, 7), mixLevelWithAnchor, "0.9|0.9");
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.3f) << "another output's mix";

    // Drag the thumb from its place at 0.3 up to the top of the track.
    auto& peer = *window->getPeer();
    const auto& sl = s.fader.slider;
    // The slider itself says where a value lies, so the press hits the thumb whatever the track's
    // margins are.
    const auto thumb = window->grabPoint(sl, { sl.getWidth() / 2, int(sl.getPositionOfValue(0.3)) });
    // The drag aims at 0.8, and the check asks just for more than 0.6, leaving room for where
    // exactly on the thumb it was taken.
    const auto top = window->grabPoint(sl, { sl.getWidth() / 2, int(sl.getPositionOfValue(0.8)) });
    // A move without a button comes first, so the slider is under the mouse before the press.
    testing_support::sendMouse(peer, thumb.toFloat(), 0);
    testing_support::sendMouse(peer, thumb.toFloat(), juce::ModifierKeys::leftButtonModifier);
    // Multiplying before the whole-number division makes the fourth step end exactly on top. For a
    // distance of 50 the steps are 12, 25, 37 and 50, whereas dividing first would stop at 48.
    for (int step = 1; step <= 4; ++step)
        testing_support::sendMouse(peer, (thumb + (top - thumb) * step / 4).toFloat(),
                                   juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer, top.toFloat(), 0);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
    // The four moves change the level on the way, but just one change may reach the tree.
    ASSERT_EQ(writes.size(), 1u) << "one write after the drag";
    const auto written = Level::fromTreeText(mixNode(10, 6)[mixLevelWithAnchor].toString());
    // Compared with a tolerance because the level has been through text and back.
    EXPECT_NEAR(written.levelAsFloat(), s.fader.level.get(), 1e-6);
    EXPECT_GT(s.fader.level.get(), 0.6f);
    // The expected text is built from the level reached and the anchor stored before the drag, so
    // a write that moved the anchor along with the level would fail.
    Level expected;
    expected.level = s.fader.level.get();
    expected.anchor = 0.6f;
    EXPECT_EQ(mixNode(10, 6)[mixLevelWithAnchor].toString(), expected.toTreeText());
}

TEST_F(MixStrips, TheNominalLevelShowsPointersAndTheMarkIsAlwaysDrawn)
{
    auto& s = show();
    // 95 x 0.291 is 27.645, so the sum is 54.645 and the cast drops the fraction.
    const int m = int(s.fader.markY());
    EXPECT_EQ(m, 54) << "22 + 3 + 95 x 0.291 + 2";
    // 0.7 is 0.009 away from 0.709 and still shows the pointers, while 0.72 is 0.011 away and does
    // not.
    for (const auto& [text, pointers] : { std::pair { "0.709|0.5", true }, std::pair { "0.72|0.5", false },
                                          std::pair { "0.7|0.5", true }, std::pair { "0.5|0.5", false } })
    {
        SCOPED_TRACE(text);
        console(mixNode(10, 6), mixLevelWithAnchor, text);
        // Calling paint directly draws the fader without its child components, so the slider's
        // thumb cannot cover the mark. The clear image also shows what was left undrawn.
        juce::Image image(juce::Image::ARGB, stripW, 120, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            s.fader.paint(g);
        }
        // Column 22 is within the slider's columns, where the mark must be found for all four
        // levels. The pointers are probed at 14 and 49, outside them.
        EXPECT_TRUE(near(image.getPixelAt(22, m), 0xFF949494)) << drawing::hex(image.getPixelAt(22, m));
        EXPECT_EQ(near(image.getPixelAt(14, m), 0xFFFFFFFF), pointers) << "left pointer";
        EXPECT_EQ(near(image.getPixelAt(stripW - 16, m), 0xFFFFFFFF), pointers) << "right pointer";
        // Eight rows above the mark nothing is drawn, so the white found at this column is a
        // pointer and not a background.
        EXPECT_EQ(image.getPixelAt(14, m - 8).getAlpha(), 0);
    }
}

TEST_F(MixStrips, MutingTurnsTheThumbRedAndADisabledSourceDimsTheFaceAndHidesTheFader)
{
    auto& s = show();
    EXPECT_EQ(s.fader.slider.findColour(juce::Slider::thumbColourId), juce::Colour(0xFFFFFFFF));
    console(channelNode(0), channelOutputMute, true);
    EXPECT_EQ(s.fader.slider.findColour(juce::Slider::thumbColourId), juce::Colour(0xFFFF0000));
    // Exact red within the slider's columns, more than 20 pixels of it. The same test first waits
    // for the screen and then judges the picture, so a timeout is reported as a failure too.
    const auto onScreen = [](const juce::Image& i) { return count(i, R(19, 0, 27, 120), 0xFFFF0000, 0) > 20; };
    EXPECT_TRUE(onScreen(grab("mix-strip-muted.png", onScreen))) << "the thumb on the screen";
    console(channelNode(0), channelOutputMute, false);
    EXPECT_EQ(s.fader.slider.findColour(juce::Slider::thumbColourId), juce::Colour(0xFFFFFFFF));

    console(mixNode(10, 6), mixDisabled, true);
    EXPECT_FALSE(s.fader.isVisible());
    juce::Image image(juce::Image::ARGB, stripW, stripH, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        // Painting the strip alone leaves out its children and the window behind, so the alpha
        // read below is that of the strip's own drawing.
        s.paint(g);
    }
    // 0.3 x 255 is 76.5, which ends up as 76 in the pixel.
    EXPECT_EQ(image.getPixelAt(3, 60).getAlpha(), 76) << "the face at 0.3";
    int iconAlpha = 0;
    // Goes over the icon's place, (12, 135, 41, 31), and keeps the strongest alpha, since most of
    // an icon's rectangle may be empty.
    for (int y = 135; y < 166; ++y)
        for (int x = 12; x < 53; ++x)
            iconAlpha = juce::jmax(iconAlpha, int(image.getPixelAt(x, y).getAlpha()));
    EXPECT_GT(iconAlpha, 90) << "the icon is drawn";
    // 0.3 over 0.3 gives 0.3 + 0.7 x 0.3 = 0.51, about 130 of 255. The face alone would stay at
    // 76, and a full icon would reach 255.
    EXPECT_LT(iconAlpha, 140) << "at 0.3 over the face at 0.3";
    // The face 0x2D at 0.3 over the window's 0x10 is 16 + 0.3 x 29, about 25, which is 0x19.
    grab("mix-strip-disabled.png", [](const juce::Image& i) { return near(i.getPixelAt(32, 60), 0xFF191919, 3); });
}

TEST_F(MixStrips, TheLinkButtonStepsLinkedUnlinkedDisabledAgainstTheConsole)
{
    // Linking and unlinking need the scripted console here: the strip writes a request, and
    // mixLink changes only with the answer.
    answerRequests = true;
    auto& s = show();
    struct Step
    {
        const char* text;
        juce::uint32 iconColour;
    };
    const Step linked { "Bluetooth  Linked. Click to unlink.", 0xFFFFFFFF },
        unlinked { "Bluetooth  Unlinked. Click to disable.", 0xFFDB950D },
        disabled { "Bluetooth  Disabled. Click to enable linked.", 0xFFD70000 };
    // Checks a state twice over, by the button's description and by more than 10 pixels of the
    // icon's colour in the button's place on the screen.
    const auto expectLooks = [&](const Step& step, const char* shotName) {
        EXPECT_EQ(s.linkButton.getDescription(), juce::String(step.text));
        const auto drawn = [&](const juce::Image& i) {
            return count(i, R(0, 184, stripW, 41), step.iconColour, 8) > 10;
        };
        EXPECT_TRUE(drawn(grab(shotName, drawn))) << step.text;
    };
    expectLooks(linked, "mix-strip-linked.png");

    click(s.linkButton);
    // A further round after the click's own, as the console's posted answer may post something in
    // its turn.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_FALSE(bool(mixNode(10, 6)[mixLink]));
    expectLooks(unlinked, "mix-strip-unlinked.png");

    click(s.linkButton);
    // Disabling needs no answer from the console: the fixture replies to link requests alone, so
    // this value was written by the strip.
    EXPECT_TRUE(bool(mixNode(10, 6)[mixDisabled]));
    expectLooks(disabled, "mix-strip-link-disabled.png");
    EXPECT_FALSE(s.fader.isVisible());

    // Re-enabling shows linked as soon as the strip's own mixDisabled false
    // comes back, before the console links.
    answerRequests = false;
    click(s.linkButton);
    EXPECT_FALSE(bool(mixNode(10, 6)[mixDisabled]));
    // Nothing answered the request, so the tree still says unlinked while the button already says
    // linked.
    EXPECT_FALSE(bool(mixNode(10, 6)[mixLink]));
    EXPECT_EQ(s.linkButton.getDescription(), juce::String(linked.text));
    EXPECT_TRUE(s.fader.isVisible());
    // The console's late answer must leave the button as it is, and console() checks that the
    // strip writes nothing in reply.
    console(mixNode(10, 6), mixLink, true);
    expectLooks(linked, "mix-strip-relinked.png");

    s.linkEnabled = false;
    // The test sets the flag from outside and then calls the update itself, which carries it over
    // to the button.
    s.UpdateLinkButton();
    EXPECT_FALSE(s.linkButton.isEnabled());
}

TEST_F(MixStrips, AnInactivePageFollowsNothingAndActivationRefreshesEverything)
{
    auto& s = show(0, false);
    EXPECT_EQ(s.getIcon(), nullptr) << "nothing read before the page is active";
    // No messages are pumped between this and the checks, so activation has to read the tree at
    // once and not through a posted call.
    pageActive.set(true);
    ASSERT_NE(s.getIcon(), nullptr);
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.5f);

    // Level, mute and source now change behind the strip's back. It keeps showing what it last
    // read.
    pageActive.set(false);
    console(mixNode(10, 6), mixLevelWithAnchor, "0.1|0.2");
    console(channelNode(0), channelOutputMute, true);
    console(channelNode(0), channelInputSource, 11);
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.5f);
    EXPECT_FALSE(s.fader.muted.get());
    EXPECT_EQ(s.getIcon()->getDrawableBounds().getWidth(), 29.0f) << "still Bluetooth";
    selected.set(MixType(7));
    // The other direction: a level set on the inactive strip reaches neither the old output's send
    // nor the new one's.
    s.fader.level.set(0.8f);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    EXPECT_TRUE(writes.empty());

    // While inactive the channel went to source 11 and the selection to output 7, so this is the
    // send the strip has to find when it wakes. Its 0.4 must also replace the 0.8 set above.
    console(mixNode(11, 7), mixLevelWithAnchor, "0.4|0.3");
    pageActive.set(true);
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.4f) << "source 11 in output 7";
    EXPECT_TRUE(s.fader.muted.get());
    // 49 is the width of source 11's icon, against 29 for Bluetooth.
    EXPECT_EQ(s.getIcon()->getDrawableBounds().getWidth(), 49.0f);

    // A source change while active shows the new source's level at once.
    console(mixNode(12, 7), mixLevelWithAnchor, "0.65|0.3");
    console(channelNode(0), channelInputSource, 12);
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.65f);
    // After taking over the new source's level the strip must also follow it, so a second change
    // is sent.
    console(mixNode(12, 7), mixLevelWithAnchor, "0.2|0.3");
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.2f);
}

TEST_F(MixStrips, AnOutputOutOfRangeBindsAndWritesNothing)
{
    auto& s = show();
    // Outputs run from 0 to 12: 13 is the first past the end, -1 lies before the start and 1000 is
    // far out.
    for (const int bad : { 13, -1, 1000 })
    {
        SCOPED_TRACE(bad);
        selected.set(MixType(bad));
        EXPECT_EQ(s.selectedMixRecord(), nullptr);
        s.fader.level.set(0.9f);
        click(s.linkButton);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_TRUE(writes.empty());
        // Output 12 is the last valid one. A bad number pulled back into range at the top would
        // follow this send and show 0.1.
        console(mixNode(10, 12), mixLevelWithAnchor, "0.1|0.1");
        EXPECT_FLOAT_EQ(s.fader.level.get(), 0.9f) << "follows no mix";
        // Puts the level back, so that setting 0.9 is a real change again in the next round.
        s.fader.level.set(0.5f);
    }
    // A valid output after the bad ones binds again and reads the 0.1 stored in the loop.
    selected.set(MixType(12));
    EXPECT_FLOAT_EQ(s.fader.level.get(), 0.1f);
}

TEST_F(MixStrips, RoutingButtonsRowsPerModelAndCallingOutputsByFirmware)
{
    const auto studio = plugConsole(ProductIds::mixaraStudio, "MX-1");
    const auto compact = plugConsole(ProductIds::mixaraCompact, "MX-2");
    // The same product as the first console with an earlier release, so the firmware alone makes
    // the difference.
    const auto oldStudio = plugConsole(ProductIds::mixaraStudio, "MX-3", 0x0159);
    const auto streaming = plugConsole(ProductIds::tidel, "MX-4");
    auto& p = showPage(studio);
    const int cols[] = { 5, 131, 257, 383, 509 };
    // Columns are 126 apart and rows 68, which leaves 6 between the 120 x 62 buttons both ways.
    // at(3, 1) is (383, 82).
    const auto at = [&](int col, int row) { return R(cols[col], 14 + 68 * row, 120, 62); };
    // Two full rows of five, then the three calling outputs centred in the third row under columns
    // 1 to 3.
    const std::vector<std::pair<int, R>> flagship = { { 0, at(0, 0) }, { 1, at(1, 0) },  { 2, at(2, 0) },
                                                      { 3, at(3, 0) }, { 4, at(4, 0) },  { 5, at(0, 1) },
                                                      { 6, at(1, 1) }, { 7, at(2, 1) },  { 8, at(3, 1) },
                                                      { 9, at(4, 1) }, { 10, at(1, 2) }, { 11, at(2, 2) },
                                                      { 12, at(3, 2) } };
    for (const auto& [output, bounds] : flagship)
    {
        EXPECT_EQ(p.outputButtons[size_t(output)]->getBounds(), bounds) << output;
        EXPECT_TRUE(p.outputButtons[size_t(output)]->isVisible()) << output;
    }
    EXPECT_EQ(p.divider->getBounds(), R(7, 224, 648, 2));
    // The panel's height is the page's less 256, so 304 here: it starts at 238 and leaves 18
    // below.
    EXPECT_EQ(p.mixesPanel->getBounds(), R(5, 238, 648, 560 - 256));
    EXPECT_EQ(p.outputButtons[6]->getDescription(), "Bluetooth Mix");
    EXPECT_EQ(p.outputButtons[10]->getDescription(), "Parlo 1 Mix");

    selected.set(MixType(0));
    const auto shot = grabPage("routing-flagship.png", [&](const juce::Image& i) {
        // (10, 20) lies in output 0's button and (140, 20) in output 1's, so one probe sees a
        // selected face and the other an unselected one.
        return near(i.getPixelAt(10, 20), 0xFFDDDDDD) && near(i.getPixelAt(140, 20), 0xFF2D2D2D);
    });
    EXPECT_TRUE(near(shot.getPixelAt(10, 20), 0xFFDDDDDD)) << "selected face";
    EXPECT_TRUE(near(shot.getPixelAt(140, 20), 0xFF2D2D2D)) << "unselected face";
    EXPECT_TRUE(near(shot.getPixelAt(300, 224), 0xFF303030)) << "divider";

    // The compact console has outputs 0, 1 and 4 in its first row, moved to the middle columns,
    // with 2 and 3 hidden.
    current.set(compact);
    EXPECT_EQ(p.outputButtons[0]->getBounds(), at(1, 0));
    EXPECT_EQ(p.outputButtons[1]->getBounds(), at(2, 0));
    EXPECT_EQ(p.outputButtons[4]->getBounds(), at(3, 0));
    EXPECT_FALSE(p.outputButtons[2]->isVisible());
    EXPECT_FALSE(p.outputButtons[3]->isVisible());
    // With column 0 empty, the probe that met output 0's face before now shows the window.
    grabPage("routing-compact.png", [&](const juce::Image& i) { return near(i.getPixelAt(10, 20), 0xFF101010); });

    current.set(oldStudio);
    EXPECT_TRUE(p.outputButtons[2]->isVisible());
    for (const int i : { 10, 11, 12 })
        EXPECT_FALSE(p.outputButtons[size_t(i)]->isVisible()) << "release 0x0159";

    // Goes through the compact console first, so that its layout is the previous one. Coming
    // straight from the flagship, the kept layout would have output 0 in column 0.
    current.set(compact);
    current.set(streaming);
    EXPECT_EQ(p.outputButtons[0]->getBounds(), at(1, 0)) << "neither model keeps the previous layout";
    EXPECT_FALSE(p.outputButtons[2]->isVisible());
}

// Each output button shows a picture of its own that fills the button's
// picture area: no two outputs look alike (USB 1 and USB 2, the three
// calling outputs), and none is drawn small. (Output 0, selected, is drawn
// grey on the light face.)
TEST_F(MixStrips, EveryOutputButtonShowsItsOwnPictureAtItsSize)
{
    auto& p = showPage(plugConsole(ProductIds::mixaraStudio, "MX-1"));
    selected.set(MixType(0));
    // Waits until both a selected and an unselected face are on the screen, as the pictures are
    // cut out of this single grab.
    const auto shot = grabPage("routing-output-pictures.png", [&](const juce::Image& i) {
        return near(i.getPixelAt(10, 20), 0xFFDDDDDD) && near(i.getPixelAt(140, 20), 0xFF2D2D2D);
    });
    std::vector<juce::Image> faces;
    for (int output = 0; output < 13; ++output)
    {
        SCOPED_TRACE(output);
        const auto area = p.outputButtons[size_t(output)]->getBounds().translated(-5, 0);
        faces.push_back(shot.getClippedImage(area));
        // Where the picture's white lies, within the 120 x 62 face.
        int x0 = area.getWidth(), x1 = -1, y0 = area.getHeight(), y1 = -1;
        // Finds the box around the bright pixels. Output 0 is left out because its light face
        // would count as picture.
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                if (output != 0 && faces.back().getPixelAt(x, y).getBrightness() > 0.6f)
                {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // The picture area is the face less 18 on every side, 84 x 26: a
        // picture fills its height, or its width when it is a wide one.
        if (output != 0)
        {
            // Asks for about three quarters of the 26 height or half of the 84 width. If nothing
            // white was found, the start values give 1 - 1 - 120 = -120 across, and the check
            // fails.
            EXPECT_TRUE(y1 - y0 + 1 >= 19 || x1 - x0 + 1 >= 40) << "drawn " << x1 - x0 + 1 << " x " << y1 - y0 + 1;
        }
    }
    // Compares each pair once, 66 pairs in all. Output 0 is left out again, since its light face
    // would differ from the others whatever its picture.
    for (int a = 1; a < 13; ++a)
        for (int b = a + 1; b < 13; ++b)
        {
            // A pixel counts as different beyond a tolerance of 40, and more than 15 must be so,
            // which keeps slightly uneven edges from passing as another picture.
            int differing = 0;
            for (int y = 0; y < 62; ++y)
                for (int x = 0; x < 120; ++x)
                    differing += near(faces[size_t(a)].getPixelAt(x, y), faces[size_t(b)].getPixelAt(x, y).getARGB(),
                                      40)
                                     ? 0
                                     : 1;
            EXPECT_GT(differing, 15) << "outputs " << a << " and " << b << " look alike";
        }
}

TEST(GetMixModeText, EveryOutputAndModeAgainstTheTable)
{
    const char* const mainMix[] = { "Headphone", "Headphone",     "Headphone", "Headphone",
                                    "Monitor",   "Recording",     "Bluetooth", "USB Main (Stereo)",
                                    "USB Chat",  "USB Secondary", "SIP",       "SIP",
                                    "SIP" };
    // A null entry marks an output without a mix-minus text. For outputs 0 to 5 the function must
    // then return an empty string.
    const char* const mixMinus[] = { nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     "Bluetooth input will not be included in the Bluetooth output.",
                                     "USB Main input will not be included in the USB Main (Stereo) output.",
                                     "USB Chat input will not be included in the USB Chat output.",
                                     "USB Secondary input will not be included in the USB Secondary output.",
                                     "The SIP input audio will not be included in the SIP output.",
                                     "The SIP input audio will not be included in the SIP output.",
                                     "The SIP input audio will not be included in the SIP output." };
    for (int t = 0; t < 13; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_EQ(GetMixModeText(t, 0),
                  juce::String("All channels will be included in the ") + mainMix[t] + " output.");
        EXPECT_EQ(GetMixModeText(t, 1), juce::String(mixMinus[t] == nullptr ? "" : mixMinus[t]));
        // Modes 2 and 3 exist but show strips or a microphone button instead of a text, and -1 and
        // 9 are no modes at all.
        for (const int m : { 2, 3, -1, 9 })
            EXPECT_TRUE(GetMixModeText(t, m).isEmpty());
    }
    // Mode 0 has a text for every valid output, so an empty result here can come only from the
    // output being out of range.
    for (const int t : { -1, 13, 100 })
        EXPECT_TRUE(GetMixModeText(t, 0).isEmpty());
}

TEST_F(MixStrips, ModeButtonsTextsAndWarningsFollowTheOutputsMode)
{
    auto& p = showPage(plugConsole(ProductIds::mixaraStudio, "MX-1"));
    auto& panel = *p.mixesPanel;
    // Lit is judged by the gradient's first colour alone; dark needs both colours black. The
    // second lit colour is checked once below.
    const auto lit = [](TextButtonWithGradient& b) { return b.firstColour.get() == juce::Colour(0xFF0645BF); };
    const auto dark = [](TextButtonWithGradient& b) {
        return b.firstColour.get() == juce::Colour(0xFF000000) && b.secondColour.get() == juce::Colour(0xFF000000);
    };

    selected.set(MixType(0));
    // Two buttons share the row when there is no mix-minus: 8 + 302 + 7 = 317.
    EXPECT_EQ(panel.mainMixButton->getBounds(), R(8, 9, 302, 41));
    EXPECT_EQ(panel.customButton->getBounds(), R(317, 9, 302, 41));
    EXPECT_FALSE(panel.mixMinusButton->isVisible());
    EXPECT_TRUE(lit(*panel.mainMixButton));
    EXPECT_EQ(panel.mainMixButton->secondColour.get(), juce::Colour(0xFF2C6AE2));
    EXPECT_TRUE(dark(*panel.customButton));
    EXPECT_EQ(panel.getDescription(), "All channels will be included in the Headphone output. ");

    // The tree can hold a mode for which this output has no button. The panel then lights neither
    // of the two shown and gives no text.
    console(modeNode(0), outputMixMinus, 1);
    EXPECT_TRUE(dark(*panel.mainMixButton));
    EXPECT_TRUE(dark(*panel.customButton)) << "mode 1 on a headphone output lights nothing shown";
    EXPECT_TRUE(panel.getDescription().isEmpty());

    selected.set(MixType(4));
    EXPECT_EQ(panel.getDescription(), "All channels will be included in the Monitor output. "
                                      "This setting can cause unwanted feedback if used incorrectly");
    grabPage("routing-monitor.png", [](const juce::Image& i) { return near(i.getPixelAt(515, 20), 0xFFDDDDDD); });

    selected.set(MixType(6));
    // Three buttons share the row: 8 + 196 + 7 = 211 and 211 + 196 + 7 = 414.
    EXPECT_EQ(panel.mainMixButton->getBounds(), R(8, 9, 196, 41));
    EXPECT_EQ(panel.mixMinusButton->getBounds(), R(211, 9, 196, 41));
    EXPECT_EQ(panel.customButton->getBounds(), R(414, 9, 196, 41));
    EXPECT_TRUE(panel.mixMinusButton->isVisible());
    EXPECT_EQ(panel.getDescription(), "All channels will be included in the Bluetooth output. "
                                      "This setting can cause unwanted echo if used incorrectly");
    // The panel's top in page coordinates, to which the rows within the panel are added. Columns
    // need the panel's left edge, 5.
    const int panelTop = 238;
    const auto shot = grabPage("routing-bluetooth.png", [&](const juce::Image& i) {
        if (!near(i.getPixelAt(137, 88), 0xFFDDDDDD))
            return false;
        int amber = 0;
        // Counts amber within the triangle's place, 29 x 26 and centred in the panel's 648, so the
        // grab waits until the warning itself is painted.
        for (int y = panelTop + 182; y < panelTop + 208; ++y)
            for (int x = (648 - 29) / 2 + 5; x < (648 + 29) / 2 + 5; ++x)
                amber += near(i.getPixelAt(x, y), 0xFFF4C10D, 8) ? 1 : 0;
        return amber > 10;
    });
    EXPECT_TRUE(near(shot.getPixelAt(207, panelTop + 54), 0xFF3A3A3A)) << "the band";
    // The triangle fills its 29 x 26 place.
    int x0 = 658, x1 = -1, y0 = 560, y1 = -1;
    // Searches wider than the triangle's place, over the panel's full width and some rows above
    // and below. One that is too large or out of place then shows in the box.
    for (int y = panelTop + 170; y < panelTop + 215; ++y)
        for (int x = 5; x < 653; ++x)
            if (near(shot.getPixelAt(x, y), 0xFFF4C10D, 40))
            {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    EXPECT_GE(x1 - x0 + 1, 25) << "triangle " << x1 - x0 + 1 << " x " << y1 - y0 + 1;
    EXPECT_LE(x1 - x0 + 1, 29);
    EXPECT_GE(y1 - y0 + 1, 21);
    EXPECT_LE(y1 - y0 + 1, 26);
    EXPECT_GE(y0, panelTop + 182);
    EXPECT_GE(x0, 5 + (648 - 29) / 2);
    int amberText = 0, whiteText = 0;
    // The text's rows, above the triangle. The rows from 210 searched next hold the warning below
    // it.
    for (int y = panelTop + 93; y < panelTop + 151; ++y)
        for (int x = 5; x < 653; ++x)
            whiteText += near(shot.getPixelAt(x, y), 0xFFFFFFFF, 8) ? 1 : 0;
    for (int y = panelTop + 210; y < panelTop + 300; ++y)
        for (int x = 5; x < 653; ++x)
            amberText += near(shot.getPixelAt(x, y), 0xFFF4C10D, 8) ? 1 : 0;
    EXPECT_GT(whiteText, 50);
    EXPECT_GT(amberText, 50);

    // Custom on a calling output: the text goes, nine strips come.
    selected.set(MixType(10));
    click(*panel.customButton);
    // The click has written the mode into the tree, and the panel lights the button and shows the
    // strips to match.
    EXPECT_EQ(int(modeNode(10)[outputMixMinus]), 2);
    EXPECT_TRUE(lit(*panel.customButton));
    for (size_t i = 0; i < 9; ++i)
    {
        // Strips are 72 apart and 65 wide, so the ninth ends at 576 + 65 = 641, inside the panel's
        // 648.
        EXPECT_TRUE(panel.strips[i]->isVisible()) << i;
        EXPECT_EQ(panel.strips[i]->getBounds(), R(72 * int(i), 86, 65, 225));
    }
    EXPECT_TRUE(panel.getDescription().isEmpty());
    const auto custom = grabPage("routing-custom.png", [&](const juce::Image& i) {
        return near(i.getPixelAt(137, 156), 0xFFDDDDDD) && near(i.getPixelAt(5 + 3, panelTop + 86 + 60), 0xFF2D2D2D);
    });
    EXPECT_TRUE(near(custom.getPixelAt(5 + 3, panelTop + 86 + 60), 0xFF2D2D2D)) << "the first strip's face";
    EXPECT_TRUE(near(custom.getPixelAt(5 + 72 * 8 + 3, panelTop + 86 + 60), 0xFF191919, 3))
        << "the ninth strip, without a source, dimmed";
    int customText = 0;
    for (int y = panelTop + 93; y < panelTop + 151; ++y)
        for (int x = 5 + 72 * 9; x < 653; ++x)
            customText += custom.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_EQ(customText, 0) << "no text beside the strips";

    // The console's mode 3 on USB 2 Main names the microphone on USB 2.
    console(channelNode(1), channelInputSource, 9);
    selected.set(MixType(9));
    console(modeNode(9), outputMixMinus, 3);
    for (const auto& [host, text, usb2Shown] :
         { std::tuple { 28, "Sable 2 Headphone Mix", true }, std::tuple { 29, "Sable 2 Headphone Mix", true },
           std::tuple { 53, "Quillon+ Headphone Mix", false }, std::tuple { 999, "USB Microphone Headphone Mix", true },
           std::tuple { -1, "USB Microphone Headphone Mix", true },
           std::tuple { 70000, "USB Microphone Headphone Mix", true } })
    {
        SCOPED_TRACE(host);
        console(systemNode(), usbHostOnUsb2, host);
        // Leaves output 9 and returns, so the panel is set up anew for the host just stored.
        selected.set(MixType(8));
        selected.set(MixType(9));
        EXPECT_TRUE(panel.usbMicButton->isVisible());
        EXPECT_FALSE(panel.mainMixButton->isVisible());
        // One wide button takes the place of the others and covers the width they had, with 8 on
        // the left.
        EXPECT_EQ(panel.usbMicButton->getBounds(), R(8, 9, 632, 41));
        EXPECT_EQ(panel.usbMicButton->getButtonText(), juce::String(text));
        // For host 53 the strip of source 9 disappears and for the others it stays, but its link
        // button is disabled in all cases. The Bluetooth strip beside it is untouched.
        EXPECT_EQ(panel.strips[1]->isVisible(), usb2Shown);
        EXPECT_FALSE(panel.strips[1]->linkButton.isEnabled());
        EXPECT_TRUE(panel.strips[0]->linkButton.isEnabled());
        EXPECT_TRUE(panel.strips[0]->isVisible());
    }
    EXPECT_TRUE(writes.empty());
}

TEST_F(MixStrips, OutputButtonsSetTheSelectedMixAndFollowIt)
{
    auto& p = showPage(plugConsole(ProductIds::mixaraStudio, "MX-1"));
    click(*p.outputButtons[7]);
    EXPECT_EQ(int(selected.get()), 7);
    EXPECT_TRUE(p.outputButtons[7]->getToggleState());
    EXPECT_FALSE(p.outputButtons[6]->getToggleState());
    int changes = 0;
    // Connected after the first click, so it counts just what the second one causes. The scoped
    // connection ends with the test, before selected does.
    sigslot::scoped_connection counting = selected.changed.connect([&](MixType) { ++changes; });
    click(*p.outputButtons[7]);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(writes.empty()) << "the selected output again";
    // The selection can also change from elsewhere, and the buttons must follow without having
    // been clicked.
    selected.set(MixType(3));
    EXPECT_TRUE(p.outputButtons[3]->getToggleState());
    EXPECT_FALSE(p.outputButtons[7]->getToggleState());
}

TEST_F(MixStrips, BadOutputsAndModesSelectAndWriteNothing)
{
    auto& p = showPage(plugConsole(ProductIds::mixaraStudio, "MX-1"));
    auto& panel = *p.mixesPanel;
    selected.set(MixType(6));
    const auto before = panel.mainMixButton->firstColour.get();
    for (const int bad : { 13, -1 })
    {
        SCOPED_TRACE(bad);
        selected.set(MixType(bad));
        for (auto& b : p.outputButtons)
            EXPECT_FALSE(b->getToggleState());
        // The button can still be clicked while no valid output is chosen, and there is no mode
        // node that the click could write to.
        click(*panel.customButton);
        EXPECT_TRUE(writes.empty());
        // Any output out of range reads as -1, so 13 and -1 look the same to the panel.
        EXPECT_EQ(panel.output(), -1);
        // Makes the panel paint while it has no output, a path the checks above do not reach.
        panel.repaint();
        ASSERT_TRUE(testing_support::pumpPosted()) << "the panel's repaint";
    }
    selected.set(MixType(6));
    // Output 6 is valid and mode 9 is not. The buttons keep the colours mode 0 gave them, but
    // strips and texts go.
    console(modeNode(6), outputMixMinus, 9);
    EXPECT_EQ(panel.mainMixButton->firstColour.get(), before) << "colours unchanged";
    for (auto& s : panel.strips)
        EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(panel.getDescription().isEmpty());
    const auto shot = grabPage("routing-bad-mode.png",
                               [](const juce::Image& i) { return near(i.getPixelAt(137, 88), 0xFFDDDDDD); });
    int lit = 0;
    // Spans the rows of the text, the triangle and the warning in one go.
    for (int y = 238 + 93; y < 238 + 300; ++y)
        for (int x = 5; x < 653; ++x)
            lit += shot.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_EQ(lit, 0) << "no text, no warning";
}

TEST(FakeConsoleMixes, EverySourceHasThirteenSendsWithLevelAndAnchorTexts)
{
    const auto tree = hidsim::FakeConsole::makeConsoleTree();
    int mixes = 0;
    for (const auto& child : tree)
    {
        if (child.getType() != MIX)
            continue;
        ++mixes;
        const auto text = child[mixLevelWithAnchor].toString();
        const auto value = Level::fromTreeText(text);
        // Level and anchor can hold something other than a float. These stop the test first,
        // because std::get on the wrong alternative would throw.
        ASSERT_TRUE(std::holds_alternative<float>(value.level)) << text;
        ASSERT_TRUE(std::holds_alternative<float>(value.anchor)) << text;
        EXPECT_GE(value.levelAsFloat(), 0.0f) << text;
        EXPECT_LE(value.levelAsFloat(), 1.0f) << text;
        EXPECT_GE(std::get<float>(value.anchor), 0.0f) << text;
        EXPECT_LE(std::get<float>(value.anchor), 1.0f) << text;
    }
    EXPECT_EQ(mixes, InputSources::count * InputSources::mixesPerSource);

    // A send far down the list binds: Bluetooth's to the Bluetooth output.
    SyncMultiClient client;
    // The client's tree and the local one are handles to the same nodes, so the record can be
    // compared with the text in the tree.
    client.tree = tree;
    MxSyncTypes::Mix send(client, 10, 6);
    EXPECT_TRUE(send.mixLevelWithAnchor.isBound());
    // The expected text is found by counting, not through nodeIndex: the first MIX node plus 136,
    // which is 10 x 13 + 6. A wrong order in either place would show.
    EXPECT_EQ(send.mixLevelWithAnchor.Get(),
              Level::fromTreeText(tree.getChildWithName(MIX)
                                      .getParent()
                                      .getChild(tree.indexOf(tree.getChildWithName(MIX)) + 136)[mixLevelWithAnchor]
                                      .toString()));
}

// Counts the paints that reach it.
struct CountingFill : FillComponent
{
    using FillComponent::FillComponent;
    void paint(juce::Graphics& g) override
    {
        // Counted before drawing, so a test can tell that a repaint took place without looking at
        // the screen.
        ++paints;
        FillComponent::paint(g);
    }
    int paints = 0;
};

TEST_F(MixStrips, TheFillRepaintsOnlyForANewColourAndATranslucentOneShowsTheParent)
{
    window = std::make_unique<window_testing::HostWindow>(0xFF101010, 60, 40);
    // White at 0x80 over the window's 0x10 gives 16 + 0.502 x 239, about 136, which is the 0x88
    // awaited below.
    CountingFill fill(juce::Colour(0x80FFFFFF), FillComponent::rectangle, 3.0f);
    fill.setBounds(10, 10, 40, 20);
    window->addAndMakeVisible(fill);
    // Repainted beside the fill: once its paint is in, a repaint the fill
    // asked for would be in too.
    CountingFill sentinel(juce::Colours::black, FillComponent::rectangle, 3.0f);
    sentinel.setBounds(50, 30, 5, 5);
    window->addAndMakeVisible(sentinel);
    ASSERT_TRUE(window->showOnDisplay());
    juce::Image shot;
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        shot = window->grab();
        return shot.isValid() && near(shot.getPixelAt(30, 20), 0xFF888888, 2);
    })) << drawing::hex(shot.getPixelAt(30, 20));
    window->save(shot, "fill-translucent.png");
    // An opaque component would keep JUCE from painting the window beneath it, and the mix of both
    // colours could not appear.
    EXPECT_FALSE(fill.isOpaque());

    // A witness apart from both: the window manager can have the whole
    // window drawn again at any moment, which the witness then shows, and
    // the round is taken again.
    CountingFill witness(juce::Colours::black, FillComponent::rectangle, 3.0f);
    // Touches neither the fill nor the sentinel, so repainting one of them does not reach it.
    witness.setBounds(0, 35, 5, 5);
    window->addAndMakeVisible(witness);
    // Its first paint has to be in before the rounds, or it would look like a redraw of the whole
    // window.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return witness.paints > 0; }));
    int before = fill.paints;
    bool quiet = false;
    for (int round = 0; round < 10 && !quiet; ++round)
    {
        // Taken anew in each round, so paints from a round that was disturbed do not count in the
        // next.
        before = fill.paints;
        const int sentinelBefore = sentinel.paints, witnessBefore = witness.paints;
        fill.setColour(juce::Colour(0x80FFFFFF));
        // The sentinel starts black, so blue comes first and the colour is new in every round.
        // Setting the same one would ask for no repaint and the wait below would fail.
        sentinel.setColour(round % 2 == 0 ? juce::Colours::blue : juce::Colours::black);
        ASSERT_TRUE(testing_support::pumpUntil([&] { return sentinel.paints > sentinelBefore; }));
        // An unchanged witness means that the sentinel was painted on its own request and the
        // fill's count can be judged.
        quiet = witness.paints == witnessBefore;
        if (quiet)
        {
            EXPECT_EQ(fill.paints, before) << "the same colour again";
        }
    }
    EXPECT_TRUE(quiet) << "the window was drawn again whole in every round";
    // Set through the property this time, not through setColour. The new colour has full alpha, so
    // the fill must also turn opaque.
    fill.colour.set(juce::Colour(0xFF00FF00));
    EXPECT_TRUE(testing_support::pumpUntil([&] { return fill.paints > before; }));
    EXPECT_TRUE(fill.isOpaque());
    // The fills are locals of this test and the window is a member, so it is closed while its
    // children still exist.
    window.reset();
}

} // namespace
