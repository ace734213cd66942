// The grabs read the window through a connection of their own to the X
// server: no process, no PNG to encode and decode, and the server's errors
// come back as replies, leaving Xlib's global error handler alone.
#include "tests/support/ScreenGrab.h"

#include "tests/support/MessagePump.h"

#include <xcb/xcb.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <type_traits>

namespace testing_support {

namespace {

// XCB allocates replies with malloc and leaves the caller to free them, so delete would be wrong
// here. unique_ptr skips the deleter on null, which is what a failed request gives.
struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// xcb_connect gives a connection object even when it fails, and that one has to go through
// xcb_disconnect too.
struct Disconnect
{
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// "root", or a window id in decimal or 0x-hexadecimal as import takes it.
std::optional<xcb_window_t> windowOf(const std::string& id, xcb_window_t root)
{
    if (id == "root")
        return root;
    // The size test leaves a bare "0x" to the decimal path, where parsing stops at the x and the
    // id is refused.
    const bool hex = id.size() > 2 && id[0] == '0' && (id[1] == 'x' || id[1] == 'X');
    const char* first = id.data() + (hex ? 2 : 0);
    const char* last = id.data() + id.size();
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text has to be one number that fits in 32 bits: "12ab" stops early and a longer
    // number reports out of range. Zero is refused because it is X's None, never a window.
    if (error != std::errc {} || end != last || first == last || value == 0)
        return std::nullopt;
    return value;
}

// Walks each screen, its depths and their visuals. The pointer given back lies inside the
// connection's setup data, so it must not outlive the connection; null when the id is not listed.
const xcb_visualtype_t* visualOf(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0; xcb_depth_next(&depth))
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual))
                if (visual.data->visual_id == id)
                    return visual.data;
    return nullptr;
}

// How many bits a pixel takes in memory depends on the server, not on the depth alone: depth 24 is
// commonly stored in 32 bits. That is why the grab asks here for the pixel size and row padding.
const xcb_format_t* formatOf(const xcb_setup_t* setup, std::uint8_t depth)
{
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem > 0; xcb_format_next(&format))
        if (format.data->depth == depth)
            return format.data;
    return nullptr;
}

// One colour of a pixel through its mask, scaled to 8 bits.
struct Channel
{
    explicit Channel(std::uint32_t mask)
    {
        // A mask of zero would keep the loop below shifting forever; top stays 0 and the channel
        // reads as 0.
        if (mask == 0)
            return;
        while ((mask & 1u) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        // For the mask 0xf800 the loop ends with shift 11 and top 0x1f, the largest value the
        // channel can hold.
        top = mask;
    }

    std::uint8_t operator()(std::uint32_t pixel) const
    {
        if (top == 0)
            return 0;
        const auto value = (pixel >> shift) & top;
        // Adding half of top rounds to the nearest: with top 31, a value of 16 gives (4080 + 15) /
        // 31 = 132, and 31 gives 255.
        return top == 0xffu ? std::uint8_t(value) : std::uint8_t((value * 255u + top / 2u) / top);
    }

    int shift = 0;
    std::uint32_t top = 0;
};

// A connection of its own to the X server, with the screen and the window
// named; none where it cannot be had.
struct OnServer
{
    std::unique_ptr<xcb_connection_t, Disconnect> connection;
    // Points into the setup data that connection owns, so it is valid only as long as this struct
    // keeps the connection.
    const xcb_screen_t* screen = nullptr;
    xcb_window_t window = 0;
};

// Each early return drops the local struct, which closes the connection. The window id is only
// parsed here; whether such a window exists shows when a request about it is answered.
std::optional<OnServer> connectFor(const std::string& windowId, const std::string& display)
{
    OnServer on;
    int screenNumber = 0;
    // A null name makes XCB take DISPLAY from the environment. The screen number comes out of the
    // same name: ":1.2" gives 2.
    on.connection.reset(xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber));
    if (xcb_connection_has_error(on.connection.get()) != 0)
        return std::nullopt;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(on.connection.get()));
    // Setup lists the screens in order, so the wanted one is reached by stepping; a number past
    // the end runs rem down to 0 and is refused below.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return std::nullopt;
    on.screen = screens.data;
    const auto window = windowOf(windowId, on.screen->root);
    if (!window)
        return std::nullopt;
    on.window = *window;
    return on;
}

// Reads the window's pixels and converts them to RGB, with an invalid image for any step that
// fails. It paints nothing itself: grabWindow decides that before calling.
juce::Image grabFromServer(const std::string& windowId, const std::string& display)
{
    auto on = connectFor(windowId, display);
    if (!on)
        return {};
    auto* c = on->connection.get();
    const auto* setup = xcb_get_setup(c);
    const auto* screen = on->screen;
    const auto window = on->window;

    // Both asked at once: one round trip.
    const auto geometryAsked = xcb_get_geometry(c, window);
    // The window's own corner in root coordinates. Geometry alone would give it relative to the
    // parent, which may be a window manager's frame.
    const auto originAsked = xcb_translate_coordinates(c, window, screen->root, 0, 0);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryAsked, &error));
    // free accepts null, so this holds whether or not there was an error; clearing the pointer
    // afterwards keeps a freed one from being passed on.
    std::free(error);
    error = nullptr;
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, originAsked, &error));
    std::free(error);
    error = nullptr;
    if (geometry == nullptr || origin == nullptr)
        return {};

    // Only the part on the screen, as import crops it; the server refuses
    // to read outside it.
    const auto onScreen = juce::Rectangle<int>(origin->dst_x, origin->dst_y, geometry->width, geometry->height)
                              .getIntersection({ 0, 0, screen->width_in_pixels, screen->height_in_pixels });
    if (onScreen.isEmpty())
        return {};
    // Back into the window's coordinates, which GetImage expects. A 320 x 200 window at -120,-80
    // has 200 x 120 on the screen from 0,0, so the part read starts at 120,80.
    const auto part = onScreen - juce::Point<int>(origin->dst_x, origin->dst_y);
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(part.getX()), std::int16_t(part.getY()),
                      std::uint16_t(part.getWidth()), std::uint16_t(part.getHeight()), ~0u),
        &error));
    std::free(error);
    // Also the way out for a window that is not viewable, or that moved or went after its geometry
    // was read: the server answers with an error and no reply.
    if (image == nullptr)
        return {};

    // A window's own visual (an ARGB window's included, whose alpha import
    // drops too); colour-mapped visuals are not read.
    const auto* visual = visualOf(setup, image->visual != 0 ? image->visual : screen->root_visual);
    const auto* format = formatOf(setup, image->depth);
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || format == nullptr)
        return {};
    const int bytesPerPixel = format->bits_per_pixel / 8;
    // The loops below step by whole bytes and gather at most 32 bits, and the stride divides by
    // the padding, so other layouts are refused here.
    if (format->bits_per_pixel % 8 != 0 || bytesPerPixel < 1 || bytesPerPixel > 4 || format->scanline_pad % 8 != 0
        || format->scanline_pad == 0)
        return {};
    const int pad = format->scanline_pad / 8;
    // Rows are padded up to a multiple of pad: 3 pixels of 3 bytes are 9 bytes, which a pad of 4
    // makes 12.
    const int stride = (part.getWidth() * bytesPerPixel + pad - 1) / pad * pad;
    // Every row read below lies within stride times height, so this one check bounds all the
    // reads.
    if (xcb_get_image_data_length(image.get()) < stride * part.getHeight())
        return {};

    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    const bool mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    // Where each channel is a whole byte of the pixel (any 24- or 32-bit
    // visual), its byte in memory.
    const auto byteOf = [&](const Channel& channel) {
        // -1 sends the whole image down the slower path through the masks, as for 16-bit pixels.
        if (channel.top != 0xffu || channel.shift % 8 != 0 || channel.shift / 8 >= bytesPerPixel)
            return -1;
        // With 4 bytes a pixel and the mask 0xff0000, the shift of 16 means byte 2 when the least
        // significant comes first, and 4 - 1 - 2 = 1 otherwise.
        return mostSignificantFirst ? bytesPerPixel - 1 - channel.shift / 8 : channel.shift / 8;
    };
    const int redByte = byteOf(red), greenByte = byteOf(green), blueByte = byteOf(blue);
    const bool wholeBytes = redByte >= 0 && greenByte >= 0 && blueByte >= 0;
    const auto* data = xcb_get_image_data(image.get());
    // Not cleared, since the loops write every pixel. The software type keeps the pixels in plain
    // memory, which the PixelRGB cast relies on.
    juce::Image result(juce::Image::RGB, part.getWidth(), part.getHeight(), false, juce::SoftwareImageType());
    juce::Image::BitmapData out(result, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < part.getHeight(); ++y)
    {
        const auto* in = data + y * stride;
        auto* line = out.getLinePointer(y);
        for (int x = 0; x < part.getWidth(); ++x, in += bytesPerPixel)
        {
            auto* pixel = reinterpret_cast<juce::PixelRGB*>(line + x * out.pixelStride);
            if (wholeBytes)
            {
                pixel->setARGB(0xff, in[redByte], in[greenByte], in[blueByte]);
                continue;
            }
            std::uint32_t value = 0;
            // Byte b is taken from the least significant end in either order: 0x34, 0x12 with the
            // least significant first gives 0x1234.
            for (int b = 0; b < bytesPerPixel; ++b)
                value |= std::uint32_t(in[mostSignificantFirst ? bytesPerPixel - 1 - b : b]) << (8 * b);
            pixel->setARGB(0xff, red(value), green(value), blue(value));
        }
    }
    return result;
}

} // namespace

juce::Image grabWindowTo(const std::string& windowId, const juce::File& file, const std::string& display)
{
    // Deleted before the grab, so that a failed grab leaves no older picture behind, and because
    // FileOutputStream would append to an existing file.
    file.deleteFile();
    auto image = grabWindow(windowId, display);
    if (!image.isValid())
        return {};
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
        return {};
    return image;
}

juce::Image grabWindow(const std::string& windowId, const std::string& display)
{
    // Any named display skips the painting, even this process's own; grabPeerAsShown depends on
    // that.
    if (display.empty())
        paintPendingNow();
    return grabFromServer(windowId, display);
}

std::string windowIdOf(juce::ComponentPeer& peer)
{
    // On X11 the native handle is the window id itself, not an address to follow. Decimal is one
    // of the forms windowOf reads.
    return std::to_string(reinterpret_cast<std::uintptr_t>(peer.getNativeHandle()));
}

juce::Image grabPeer(juce::ComponentPeer& peer)
{
    return grabWindow(windowIdOf(peer));
}

namespace {

// The answer to one question about the peer's window, asked on a connection
// of its own (ask takes the connection, the window and the screen's root,
// and gives the reply); none where the server cannot tell.
template <typename Ask>
auto askAboutWindow(juce::ComponentPeer& peer, Ask ask)
{
    using Answer = std::remove_pointer_t<
        std::invoke_result_t<Ask, xcb_connection_t*, xcb_window_t, xcb_window_t, xcb_generic_error_t**>>;
    // Stays null when there is no connection or the server answers with an error. The reply is
    // memory of its own, so it may outlive the connection closed below.
    Reply<Answer> answer;
    if (const auto on = connectFor(windowIdOf(peer), {}))
    {
        xcb_generic_error_t* error = nullptr;
        answer.reset(ask(on->connection.get(), on->window, on->screen->root, &error));
        std::free(error);
    }
    return answer;
}

} // namespace

std::optional<juce::Point<int>> originOnServer(juce::ComponentPeer& peer)
{
    const auto origin = askAboutWindow(
        peer, [](xcb_connection_t* c, xcb_window_t window, xcb_window_t root, xcb_generic_error_t** error) {
            return xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), error);
        });
    if (origin == nullptr)
        return std::nullopt;
    return juce::Point<int>(origin->dst_x, origin->dst_y);
}

std::optional<bool> viewableOnServer(juce::ComponentPeer& peer)
{
    const auto attributes = askAboutWindow(
        peer, [](xcb_connection_t* c, xcb_window_t window, xcb_window_t, xcb_generic_error_t** error) {
            return xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), error);
        });
    if (attributes == nullptr)
        return std::nullopt;
    // A mapped window inside an unmapped one is reported as unviewable, and so gives false.
    return attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

juce::Image grabPeerAsShown(juce::ComponentPeer& peer)
{
    // Naming the display explicitly is what keeps grabWindow from painting first.
    const char* display = std::getenv("DISPLAY");
    return grabWindow(windowIdOf(peer), display != nullptr && *display != '\0' ? display : ":0");
}

bool awaitShownByXServer(juce::Component& c, int timeoutMs)
{
    // Pumping runs other messages, which may delete c; alive turns null then and has to be tested
    // before c is touched.
    const juce::Component::SafePointer<juce::Component> alive(&c);
    const auto shown = [&] {
        return alive != nullptr && c.getPeer() != nullptr && grabPeerAsShown(*c.getPeer()).isValid();
    };
    // alive is tested again last, because pumpPosted may deliver the message that deletes c after
    // it was shown.
    if (!pumpUntil(shown, timeoutMs) || !pumpPosted() || alive == nullptr)
        return false;
    paintPendingNow();
    return true;
}

juce::Image grabScreen()
{
    return grabWindow("root");
}

} // namespace testing_support
