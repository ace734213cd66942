// The screen grabs against ImageMagick's import, which reads the same server
// through Xlib in a process of its own: pixel for pixel the same picture.
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::boundedWaitMs;

// import's picture of the window; invalid where import fails.
juce::Image importOf(const std::string& window, const std::string& display = {})
{
    testing_support::TempFolder temp;
    const auto file = temp.file("import.png");
    std::vector<std::string> environment;
    if (!display.empty())
        environment.push_back("DISPLAY=" + display);
    if (testing_support::runToEnd({ "/usr/bin/import", "-silent", "-window", window, "png:" + file },
                                  boundedWaitMs(10000), environment)
        != 0)
        return {};
    return juce::ImageFileFormat::loadFrom(juce::File(file));
}

// Empty when the two are alike; else their sizes or the first pixel apart
// and how many are.
std::string differences(const juce::Image& ours, const juce::Image& theirs)
{
    if (!ours.isValid() || !theirs.isValid())
        return std::string("invalid: ") + (ours.isValid() ? "" : "ours ") + (theirs.isValid() ? "" : "import's");
    if (ours.getBounds() != theirs.getBounds())
        return "sizes " + ours.getBounds().toString().toStdString() + " and "
               + theirs.getBounds().toString().toStdString();
    if (ours.getFormat() != theirs.getFormat())
        return "formats " + std::to_string(ours.getFormat()) + " and " + std::to_string(theirs.getFormat());
    int apart = 0;
    std::ostringstream first;
    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
            if (const auto a = ours.getPixelAt(x, y).getARGB(), b = theirs.getPixelAt(x, y).getARGB(); a != b)
                if (apart++ == 0)
                    first << "at " << x << "," << y << std::hex << " 0x" << a << " and 0x" << b;
    return apart == 0 ? std::string() : std::to_string(apart) + " pixels apart, first " + first.str();
}

// A colour per pixel that no neighbour shares in any channel: a row, a
// column, a channel or a mask read wrong shows.
juce::uint32 patternAt(int x, int y)
{
    return 0xff000000u | (juce::uint32(x & 0xff) << 16) | (juce::uint32(y & 0xff) << 8)
           | juce::uint32((x * 3 + y * 5) & 0xff);
}

juce::Image patternImage(int width, int height, float alpha)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, juce::Colour(patternAt(x, y)).withMultipliedAlpha(x < width / 2 ? 1.0f : alpha));
    return image;
}

struct Disconnect
{
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// A connection of the test's own, for windows no toolkit draws.
struct XConnection
{
    explicit XConnection(const std::string& display = {})
        : c(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr))
    {
    }

    bool ok() const { return xcb_connection_has_error(c.get()) == 0; }
    xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c.get())).data; }

    // A window of depth 24 (the root's visual) or 32 (an ARGB visual) left
    // alone by a window manager, the pattern put in it once mapped; answers
    // only once the server has done all of it. 0 without such a visual.
    xcb_window_t window(juce::Rectangle<int> bounds, bool mapped, std::uint8_t depth = 24)
    {
        auto* s = screen();
        const auto visual = depth == 24 ? s->root_visual : visualOfDepth(depth);
        if (visual == 0)
            return 0;
        const auto id = xcb_generate_id(c.get());
        // A visual other than the root's needs a colour map and a border of
        // its own; the map lives as long as the connection.
        const auto colormap = xcb_generate_id(c.get());
        xcb_create_colormap(c.get(), XCB_COLORMAP_ALLOC_NONE, colormap, s->root, visual);
        const std::uint32_t values[] = { s->black_pixel, 0, 1, colormap };
        xcb_create_window(c.get(), depth, id, s->root, std::int16_t(bounds.getX()), std::int16_t(bounds.getY()),
                          std::uint16_t(bounds.getWidth()), std::uint16_t(bounds.getHeight()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
        if (mapped)
        {
            xcb_map_window(c.get(), id);
            const auto gc = xcb_generate_id(c.get());
            xcb_create_gc(c.get(), gc, id, 0, nullptr);
            // A few rows a request, within any server's request length.
            constexpr int rowsAtOnce = 16;
            std::vector<std::uint32_t> rows;
            for (int top = 0; top < bounds.getHeight(); top += rowsAtOnce)
            {
                const int n = std::min(rowsAtOnce, bounds.getHeight() - top);
                rows.clear();
                for (int y = top; y < top + n; ++y)
                    for (int x = 0; x < bounds.getWidth(); ++x)
                        rows.push_back(depth == 24 ? patternAt(x, y) & 0xffffffu : patternAt(x, y));
                xcb_put_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, std::uint16_t(bounds.getWidth()),
                              std::uint16_t(n), 0, std::int16_t(top), 0, depth,
                              std::uint32_t(rows.size() * sizeof(std::uint32_t)),
                              reinterpret_cast<const std::uint8_t*>(rows.data()));
            }
            xcb_free_gc(c.get(), gc);
        }
        sync();
        return id;
    }

    xcb_visualid_t visualOfDepth(std::uint8_t depth) const
    {
        for (auto d = xcb_screen_allowed_depths_iterator(screen()); d.rem > 0; xcb_depth_next(&d))
            if (d.data->depth == depth)
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
                    if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                        return v.data->visual_id;
        return 0;
    }

    void destroy(xcb_window_t id)
    {
        xcb_destroy_window(c.get(), id);
        sync();
    }

    void sync() { std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr)); }

    std::unique_ptr<xcb_connection_t, Disconnect> c;
};

// What the window manager has made of a window, for a failure to say: its
// parent (the manager's frame once it took the window) and whether the
// manager's check window, which lives as long as the manager, is there.
std::string managerStateOf(std::uint32_t window)
{
    XConnection x;
    if (!x.ok())
        return "no connection to the display";
    auto* c = x.c.get();
    const auto root = x.screen()->root;
    std::string text;
    if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr))
    {
        text = tree->parent == root ? "not taken by the window manager" : "in the window manager's frame";
        std::free(tree);
    }
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t check = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    xcb_window_t manager = XCB_WINDOW_NONE;
    if (auto* property = xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr))
    {
        if (xcb_get_property_value_length(property) == sizeof(xcb_window_t))
            manager = *static_cast<xcb_window_t*>(xcb_get_property_value(property));
        std::free(property);
    }
    if (manager == XCB_WINDOW_NONE)
        return text + ", no window manager announced";
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, manager), nullptr);
    std::free(geometry);
    return text
           + (geometry != nullptr ? ", the window manager's check window is there"
                                  : ", the window manager's check window is gone");
}

// A window of this process with the pattern drawn, its right half at alpha
// on a window that is not opaque (one with an ARGB visual).
class PatternWindow : public juce::Component
{
public:
    PatternWindow(juce::Rectangle<int> bounds, bool opaque, float alphaOfRightHalf = 1.0f)
        : picture(patternImage(bounds.getWidth(), bounds.getHeight(), opaque ? 1.0f : alphaOfRightHalf))
    {
        setOpaque(opaque);
        setBounds(bounds);
    }

    ~PatternWindow() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override { g.drawImageAt(picture, 0, 0); }

    // Shown as a window of the window manager's, or as a temporary one that
    // it leaves where it is, off the screen too; false when its pattern
    // never showed at probe (in the window).
    [[nodiscard]] bool show(int style, juce::Point<int> probe)
    {
        addToDesktop(style);
        setVisible(true);
        if (getPeer() == nullptr)
        {
            ADD_FAILURE() << "no window";
            return false;
        }
        std::string seen;
        const bool shown = testing_support::pumpUntil([&] {
            repaint();
            const auto shot = testing_support::grabPeer(*getPeer());
            const auto at = probe - onScreenOrigin();
            const bool drawn = shot.isValid() && shot.getBounds().contains(at)
                               && shot.getPixelAt(at.x, at.y).getARGB() == patternAt(probe.x, probe.y);
            if (!drawn)
                seen = describe(shot, at, probe);
            return drawn;
        });
        if (!shown)
            ADD_FAILURE() << "the pattern never showed at " << probe.toString() << "; last seen: " << seen;
        return shown;
    }

    std::string id() const { return std::to_string(reinterpret_cast<std::uintptr_t>(getPeer()->getNativeHandle())); }

    // Where the part on the screen begins, in the window.
    juce::Point<int> onScreenOrigin() const
    {
        const auto at = getScreenPosition();
        return { std::max(0, -at.x), std::max(0, -at.y) };
    }

private:
    std::string describe(const juce::Image& shot, juce::Point<int> at, juce::Point<int> probe)
    {
        auto* peer = getPeer();
        const auto viewable = testing_support::viewableOnServer(*peer);
        const auto origin = testing_support::originOnServer(*peer);
        std::string text = std::string("grab ")
                           + (shot.isValid() ? shot.getBounds().toString().toStdString() : "invalid") + ", at "
                           + at.toString().toStdString();
        if (shot.isValid() && shot.getBounds().contains(at))
            text += ", pixel " + juce::String::toHexString((int) shot.getPixelAt(at.x, at.y).getARGB()).toStdString()
                    + " for " + juce::String::toHexString((int) patternAt(probe.x, probe.y)).toStdString();
        text += std::string(", viewable ") + (viewable ? (*viewable ? "yes" : "no") : "unknown");
        text += ", origin on the server " + (origin ? origin->toString().toStdString() : std::string("unknown"));
        text += ", bounds " + getScreenBounds().toString().toStdString();
        text += ", " + managerStateOf(std::uint32_t(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle())));
        return text;
    }

    juce::Image picture;
};

// Our grab and import's, once two of ours around it agree (a window manager
// may still be settling the screen); the last ones when they never do.
struct Pair
{
    juce::Image ours, theirs;
};

Pair grabbedBoth(const std::function<juce::Image()>& grab, const std::string& window, const std::string& display = {})
{
    Pair pair;
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] {
            pair.ours = grab();
            pair.theirs = importOf(window, display);
            const auto again = grab();
            return pair.ours.isValid() && differences(pair.ours, again).empty();
        },
        boundedWaitMs(10000)))
        << "two grabs of " << window << " in a row that agree";
    return pair;
}

int depthOf(const std::string& window)
{
    XConnection x;
    auto* reply = xcb_get_geometry_reply(x.c.get(), xcb_get_geometry(x.c.get(), std::uint32_t(std::stoul(window))),
                                         nullptr);
    const int depth = reply != nullptr ? reply->depth : 0;
    std::free(reply);
    return depth;
}

juce::Rectangle<int> screenArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
}

TEST(ScreenGrab, WindowsOfThisProcessComeOutAsImportGivesThem)
{
    const auto screen = screenArea();
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        bool opaque;
        int style;
        juce::Rectangle<int> shown; // of the window, as both grabs give it
        int depth;
    };
    const Case cases[] = {
        { "a window of the window manager's", { 100, 120, 320, 200 }, true, 0, { 0, 0, 320, 200 }, 24 },
        // Its right half drawn at half alpha: the server keeps the
        // premultiplied colours, import drops the alpha. JUCE finds the ARGB
        // visual only where it sends its pictures through shared memory,
        // which the ThreadSanitizer build turns off (CMakeLists.txt): there
        // the window has the others' depth and paints the same colours.
        { "a window that is not opaque",
          { 500, 120, 200, 100 },
          false,
          juce::ComponentPeer::windowIsTemporary,
          { 0, 0, 200, 100 },
          JUCE_USE_XSHM ? 32 : 24 },
        { "a window off the screen's left and top",
          { -120, -80, 320, 200 },
          true,
          juce::ComponentPeer::windowIsTemporary,
          { 120, 80, 200, 120 },
          24 },
        { "a window off the screen's right and bottom",
          { screen.getRight() - 100, screen.getBottom() - 50, 320, 200 },
          true,
          juce::ComponentPeer::windowIsTemporary,
          { 0, 0, 100, 50 },
          24 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PatternWindow window(c.bounds, c.opaque, 0.5f);
        ASSERT_TRUE(window.show(c.style, c.shown.getPosition() + juce::Point<int>(4, 4)));
        EXPECT_EQ(depthOf(window.id()), c.depth);
        const auto [ours, theirs] = grabbedBoth([&] { return testing_support::grabPeer(*window.getPeer()); },
                                                window.id());
        ASSERT_TRUE(ours.isValid());
        EXPECT_EQ(ours.getBounds(), c.shown.withZeroOrigin());
        EXPECT_EQ(ours.getFormat(), juce::Image::RGB);
        EXPECT_EQ(differences(ours, theirs), "");
        // And the drawing itself, where it is opaque.
        const auto from = c.shown.getPosition();
        for (const auto at : { juce::Point<int>(0, 0), juce::Point<int>(c.shown.getWidth() / 2 - 1, 7),
                               juce::Point<int>(3, c.shown.getHeight() - 1) })
            EXPECT_EQ(ours.getPixelAt(at.x, at.y).getARGB(), patternAt(from.x + at.x, from.y + at.y)) << at.toString();
    }
}

TEST(ScreenGrab, TheRootWithWindowsOfBothDepthsComesOutAsImportGivesIt)
{
    PatternWindow plain({ 100, 120, 320, 200 }, true);
    ASSERT_TRUE(plain.show(0, { 4, 4 }));
    // Made by the test: JUCE makes no ARGB window in every build (above).
    XConnection x;
    ASSERT_TRUE(x.ok());
    const auto argb = x.window({ 300, 260, 200, 100 }, true, 32);
    ASSERT_NE(argb, 0u) << "the display has no visual of depth 32";
    EXPECT_EQ(depthOf(std::to_string(argb)), 32);
    const auto [ours, theirs] = grabbedBoth([] { return testing_support::grabScreen(); }, "root");
    ASSERT_TRUE(ours.isValid());
    EXPECT_EQ(ours.getBounds(), screenArea().withZeroOrigin());
    EXPECT_EQ(differences(ours, theirs), "");
    EXPECT_EQ(ours.getPixelAt(300 + 5, 260 + 6).getARGB(), patternAt(5, 6));
}

// An X server of its own, no window manager on it.
class OtherDisplay
{
public:
    bool start()
    {
        server = testing_support::TestProcess::start({ "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24",
                                                       "-nolisten", "tcp", "-nolisten", "unix" });
        if (server == nullptr)
            return false;
        const auto number = server->readLine(boundedWaitMs(20000));
        if (!number || number->empty())
            return false;
        name = ":" + *number;
        return true;
    }

    std::unique_ptr<testing_support::TestProcess> server;
    std::string name;
};

TEST(ScreenGrab, AWindowOfAnotherDisplayComesOutAsImportGivesIt)
{
    OtherDisplay other;
    ASSERT_TRUE(other.start());
    XConnection x(other.name);
    ASSERT_TRUE(x.ok());
    const auto window = std::to_string(x.window({ 600, 30, 200, 120 }, true));
    const auto [ours, theirs] = grabbedBoth([&] { return testing_support::grabWindow(window, other.name); }, window,
                                            other.name);
    ASSERT_TRUE(ours.isValid());
    // Only the part on that display's narrower screen.
    EXPECT_EQ(ours.getBounds(), juce::Rectangle<int>(0, 0, 40, 120));
    EXPECT_EQ(differences(ours, theirs), "");
    EXPECT_EQ(ours.getPixelAt(39, 119).getARGB(), patternAt(39, 119));
    // Its root, not this process's.
    const auto root = grabbedBoth([&] { return testing_support::grabWindow("root", other.name); }, "root", other.name);
    EXPECT_EQ(root.ours.getBounds(), juce::Rectangle<int>(0, 0, 640, 480));
    EXPECT_EQ(differences(root.ours, root.theirs), "");
}

// Not against import: given a window that is not there, it waits for one
// to be picked with the pointer.
TEST(ScreenGrab, GrabsThatCannotBeMadeGiveAnInvalidImage)
{
    XConnection x;
    ASSERT_TRUE(x.ok());
    const auto gone = x.window({ 10, 10, 40, 40 }, true);
    x.destroy(gone);
    const auto screen = screenArea();
    struct Case
    {
        const char* what;
        std::string window;
        std::string display;
    };
    const Case cases[] = {
        { "a window that does not exist", std::to_string(gone), {} },
        { "an unmapped window", std::to_string(x.window({ 10, 10, 40, 40 }, false)), {} },
        { "a window wholly off the screen",
          std::to_string(x.window({ screen.getRight() + 10, 10, 40, 40 }, true)),
          {} },
        { "no window id", "nonsense", {} },
        { "a display that is not there", "root", ":4095" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(testing_support::grabWindow(c.window, c.display).isValid());
    }
}

TEST(ScreenGrab, AGrabToAFileWritesWhatItGivesAndAFailedOneLeavesNoFile)
{
    PatternWindow window({ 100, 120, 64, 48 }, true);
    ASSERT_TRUE(window.show(juce::ComponentPeer::windowIsTemporary, { 4, 4 }));
    testing_support::TempFolder temp;
    const juce::File file(temp.file("grab.png"));
    file.replaceWithText("an older picture");
    const auto shot = testing_support::grabWindowTo(window.id(), file);
    ASSERT_TRUE(shot.isValid());
    EXPECT_EQ(differences(shot, juce::ImageFileFormat::loadFrom(file)), "");

    EXPECT_FALSE(testing_support::grabWindowTo("nonsense", file).isValid());
    EXPECT_FALSE(file.exists());
}

} // namespace
