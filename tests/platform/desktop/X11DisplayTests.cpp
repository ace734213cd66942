// X errors of a window that went under a request, against Xlib's one error
// handler of the process: passed over on every connection, while any other
// error still reaches the handler in place before.
#include "platform/desktop/X11Display.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Close
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, Close>;

std::vector<int>& recorded()
{
    static std::vector<int> codes;
    return codes;
}

int record(Display*, XErrorEvent* event)
{
    recorded().push_back(event->error_code);
    return 0;
}

// A window of another client's, unmapped, that it destroys once this
// connection has seen it (a reply naming it, as a parent walk gets one).
struct GoneWindow
{
    explicit GoneWindow(Display* ours)
    {
        owner.reset(XOpenDisplay(nullptr));
        if (owner == nullptr)
            return;
        id = XCreateSimpleWindow(owner.get(), DefaultRootWindow(owner.get()), 0, 0, 10, 10, 0, 0, 0);
        XSync(owner.get(), False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        seen = XQueryTree(ours, id, &root, &parent, &children, &count) != 0;
        if (children != nullptr)
            XFree(children);
        XDestroyWindow(owner.get(), id);
        XSync(owner.get(), False);
    }

    Connection owner;
    Window id = 0;
    bool seen = false;
};

// What asks the server about the window, each failing as it has gone.
const struct
{
    const char* what;
    int error;
    std::function<bool(Display*, Window)> ask;
} requests[] = {
    { "its tree", BadWindow,
      [](Display* d, Window w) {
          Window root = 0, parent = 0, *children = nullptr;
          unsigned count = 0;
          return XQueryTree(d, w, &root, &parent, &children, &count) != 0;
      } },
    { "its geometry", BadDrawable,
      [](Display* d, Window w) {
          Window root = 0;
          int x = 0, y = 0;
          unsigned width = 0, height = 0, border = 0, depth = 0;
          return XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth) != 0;
      } },
};

class GoneWindowErrors : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ours.reset(XOpenDisplay(nullptr));
        ASSERT_NE(ours, nullptr);
        recorded().clear();
        XSetErrorHandler(record);
        // Through the program's start-up, or as the tests' entry does it.
        if (GetParam())
            ASSERT_TRUE(x11DisplayAnswers());
        else
            passOverX11ErrorsOfGoneWindows();
    }
    // As the test entry left it: Xlib's own behind the one that passes over.
    void TearDown() override
    {
        XSetErrorHandler(nullptr);
        passOverX11ErrorsOfGoneWindows();
    }

    Connection ours;
};

} // namespace

TEST_P(GoneWindowErrors, ARequestOnAWindowItsOwnerDestroyedFailsQuietlyAndOtherErrorsGoOn)
{
    for (const auto& request : requests)
    {
        SCOPED_TRACE(request.what);
        GoneWindow window(ours.get());
        ASSERT_TRUE(window.seen) << "the window was there first";
        EXPECT_FALSE(request.ask(ours.get(), window.id));
        XSync(ours.get(), False);
    }
    {
        SCOPED_TRACE("the focus on a window no longer shown");
        Connection owner(XOpenDisplay(nullptr));
        ASSERT_NE(owner, nullptr);
        const auto unmapped = XCreateSimpleWindow(owner.get(), DefaultRootWindow(owner.get()), 0, 0, 10, 10, 0, 0, 0);
        XSync(owner.get(), False);
        XSetInputFocus(ours.get(), unmapped, RevertToParent, CurrentTime);
        XSync(ours.get(), False);
    }
    EXPECT_EQ(recorded(), std::vector<int>()) << "no error of a gone window reached the earlier handler";

    // An atom nobody made: not about a window, so the earlier handler has it.
    EXPECT_EQ(XGetAtomName(ours.get(), 0x1fffffff), nullptr);
    XSync(ours.get(), False);
    EXPECT_EQ(recorded(), std::vector<int>({ BadAtom }));
}

INSTANTIATE_TEST_SUITE_P(Installed, GoneWindowErrors, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AtStartUp" : "ByTheTestEntry");
                         });

// Xlib's own handler, as a test binary has it and a program once JUCE's
// desktop has gone, prints "X Error of failed request" and exits.
TEST(GoneWindowErrorsUnderXlibsHandler, TheProcessLivesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr);
            passOverX11ErrorsOfGoneWindows();
            Connection ours(XOpenDisplay(nullptr));
            if (ours == nullptr)
                std::_Exit(2);
            GoneWindow window(ours.get());
            const bool answered = requests[0].ask(ours.get(), window.id);
            XSync(ours.get(), False);
            std::_Exit(window.seen && !answered ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
