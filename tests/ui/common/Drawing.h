// Pixel probes on software-rendered snapshots, and a watch on JUCE's
// assertion messages (written to stderr in debug builds).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace drawing {

inline juce::Image snapshot(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

inline juce::uint32 argbAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

// Alpha exact, red, green and blue within tolerance (premultiplied storage
// rounds them for translucent pixels).
inline bool near(juce::Colour actual, juce::uint32 expectedArgb, int tolerance = 0)
{
    const juce::Colour expected(expectedArgb);
    const auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return actual.getAlpha() == expected.getAlpha() && close(actual.getRed(), expected.getRed())
           && close(actual.getGreen(), expected.getGreen()) && close(actual.getBlue(), expected.getBlue());
}

inline std::string hex(juce::Colour c)
{
    return juce::String::toHexString(static_cast<juce::int64>(c.getARGB())).paddedLeft('0', 8).toStdString();
}

// Captures stderr while alive; assertionRaised() tells whether JUCE logged
// an assertion failure meanwhile and passes what was captured on to stderr,
// unless told that the assertion was provoked on purpose.
class AssertionWatch
{
public:
    AssertionWatch()
    {
        std::fflush(stderr);
        // A file of no folder's: nothing is left behind, and a watch that
        // cannot capture ends the test rather than seeing no assertion.
        file = memfd_create("assertion-watch", MFD_CLOEXEC);
        saved = file < 0 ? -1 : dup(2);
        if (saved < 0 || dup2(file, 2) < 0)
        {
            std::perror("assertion watch: stderr cannot be captured");
            std::abort();
        }
    }

    ~AssertionWatch() { restore(); }

    bool assertionRaised(bool echo = true)
    {
        restore();
        std::string text;
        lseek(file, 0, SEEK_SET);
        char buffer[4096];
        for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(file);
        file = -1;
        if (echo && !text.empty())
            std::fputs(text.c_str(), stderr);
        return text.find("JUCE Assertion failure") != std::string::npos;
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }

    int file = -1;
    int saved = -1;
};

} // namespace drawing
