// The CPU one grab of a 1280 x 800 window costs, this process's and its
// children's, beside the anchor: ImageMagick's import writing a PNG that
// JUCE reads back, as the window tests grabbed before. Run in the sandbox:
//     unshare -n -- scripts/sandbox build/<dir>/tests/screen_grab_benchmark [grabs per round]
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// A window drawn as a page is: gradients, text and lines.
class Page : public juce::Component
{
public:
    Page()
    {
        // An opaque component has to cover all its bounds; paint does so with its fillAll.
        setOpaque(true);
        setBounds(0, 0, 1280, 800);
    }

    ~Page() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xff202a38), 0, 0, juce::Colour(0xff5a3d2b), 1280, 800, false));
        g.fillAll();
        g.setColour(juce::Colours::white);
        g.setFont(15.0f);
        for (int row = 0; row < 40; ++row)
        {
            g.drawText("Row " + juce::String(row) + ": a level, a name and a value", 20, 20 * row, 600, 20,
                       juce::Justification::centredLeft);
            g.drawLine(640.0f, 20.0f * float(row), 1260.0f, 20.0f * float(row) + 10.0f, 1.5f);
        }
    }
};

// User and system time since the process began, so callers take the difference of two readings.
// RUSAGE_CHILDREN counts a child only once it has ended and been waited for, so import's share
// appears after its run is over.
double cpuSeconds()
{
    double total = 0;
    for (const int who : { RUSAGE_SELF, RUSAGE_CHILDREN })
    {
        rusage usage {};
        ::getrusage(who, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// Paints what is pending first, as grabPeer does, so that both ways carry the same work before the
// grab itself. The folder and the process are new for each call and part of the measured cost.
juce::Image importGrab(const std::string& window)
{
    testing_support::paintPendingNow();
    testing_support::TempFolder temp;
    const auto file = temp.file("grab.png");
    if (testing_support::runToEnd({ "/usr/bin/import", "-silent", "-window", window, "png:" + file },
                                  testing_support::boundedWaitMs(10000))
        != 0)
        return {};
    return juce::ImageFileFormat::loadFrom(juce::File(file));
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, which max raises to 1; the averages below divide by
    // this count.
    const int perRound = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // Declared before the page, so that JUCE is still up when the page and its window are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    Page page;
    page.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    page.setVisible(true);
    const auto id = std::to_string(reinterpret_cast<std::uintptr_t>(page.getPeer()->getNativeHandle()));
    // A grab holds only the part on the screen, so waiting for the full size makes sure all 1280 x
    // 800 pixels are measured; on a smaller screen this never succeeds.
    if (!testing_support::pumpUntil([&] {
            page.repaint();
            const auto shot = testing_support::grabPeer(*page.getPeer());
            return shot.isValid() && shot.getWidth() == 1280 && shot.getHeight() == 800;
        }))
    {
        std::fprintf(stderr, "the window never showed\n");
        return 1;
    }

    struct Way
    {
        const char* name;
        std::function<juce::Image()> grab;
        std::vector<double> cpuMs, wallMs;
    };
    Way ways[] = {
        { "import, PNG read back (anchor)", [&] { return importGrab(id); }, {}, {} },
        { "grabPeer", [&] { return testing_support::grabPeer(*page.getPeer()); }, {}, {} },
    };
    // Interleaved rounds, so that a change in the machine's load falls on both.
    for (int round = 0; round < 5; ++round)
        for (auto& way : ways)
        {
            const auto cpu = cpuSeconds();
            const auto wall = juce::Time::getMillisecondCounterHiRes();
            // A failed grab ends the run, since it may cost far less than a real one and would
            // pull the average down.
            for (int i = 0; i < perRound; ++i)
                if (!way.grab().isValid())
                {
                    std::fprintf(stderr, "%s: a grab failed\n", way.name);
                    return 1;
                }
            // The mean over one round: 10 grabs that use 0.05 s of CPU together count as 5 ms
            // each.
            way.cpuMs.push_back((cpuSeconds() - cpu) * 1000.0 / perRound);
            way.wallMs.push_back((juce::Time::getMillisecondCounterHiRes() - wall) / perRound);
        }
    // Takes a copy, so sorting leaves the recorded rounds in order. Of the 5 values, index 2 is
    // the middle one, and a single disturbed round does not move the result far. The list must not
    // be empty.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("%-32s %14s %14s\n", "one grab of 1280 x 800", "CPU ms", "wall ms");
    for (const auto& way : ways)
        std::printf("%-32s %14.2f %14.2f\n", way.name, median(way.cpuMs), median(way.wallMs));
    std::printf("(medians of 5 rounds of %d grabs; CPU of the process and its children)\n", perRound);
    return 0;
}
