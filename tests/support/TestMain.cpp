// Test entry: the test thread is JUCE's message thread.
#include "platform/desktop/X11Display.h"
#include "tests/support/MessageQueue.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace {

// Tests press and drag through a window's peer, but the display's own
// pointer is real: a window opened or moved under it gets the window
// system's enter and motion events with no button down, which end a held
// drag or hover a control. Each test starts with the pointer in the
// screen's far corner, where the tests' windows do not go.
class ParkThePointer final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;
        auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display == nullptr)
            return;
        const auto corner = display->totalArea.getBottomRight() - juce::Point<int>(1, 1);
        if (juce::Desktop::getMousePosition() != corner)
            juce::Desktop::setMousePosition(corner);
    }
};

}

int main(int argc, char** argv)
{
    // JUCE's temporary folder is TMPDIR as it stands: an empty one would put
    // a test's files at the root, a relative one in the current folder.
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && tmpdir[0] == '\0')
        ::unsetenv("TMPDIR");
    else if (tmpdir != nullptr && tmpdir[0] != '/')
    {
        std::fprintf(stderr, "no temporary folder: TMPDIR=%s is not an absolute path; the run ends here\n", tmpdir);
        return 1;
    }
#if defined(__SANITIZE_ADDRESS__) || defined(ORVANE_UNDER_ASAN)
    // Mesa unloads its GLX library and driver with the display; kept, their
    // leaks are reported under their names, which the suppressions of
    // tests/support/lsan-libraries.supp match.
    for (const char* library : { "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so" })
        ::dlopen(library, RTLD_NOW | RTLD_NODELETE);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // JUCE sets no X error handler of its own outside a program (and puts
    // back the one before it when its desktop goes): a window gone under a
    // request of JUCE's would end the test binary.
    passOverX11ErrorsOfGoneWindows();
    juce::ScopedJuceInitialiser_GUI juce;
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new ParkThePointer);
    // Last: it counts after the pointer is parked (which may post), and its
    // end comes before the case's result is printed.
    listeners.Append(new testing_support::NoMessagesLeftQueued);
    return RUN_ALL_TESTS();
}
