// The anchor of the start-up and idle figures: a JUCE application with nothing
// of the program's, on the same JUCE build, opening a window like the main
// window (titled "Mixara App", its own 71-pixel title bar over a 1200 x 649
// content, 1200 x 720 in all) that draws two lines in the program's regular
// and bold typeface. tests/app/startup_benchmark.py and scripts/wakeups run
// it beside the program.
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

// The program's families for its default language (ui/common/AppFont.h); the
// anchor takes nothing from the program, so they are spelled out here.
const char* const regularFamily = "KELM Noto Sans CJK SC R";
const char* const boldFamily = "KELM Noto Sans CJK SC B";

class Content final : public juce::Component
{
public:
    Content() { setSize(1200, 649); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colour(0xff2d2d2d));
        g.fillRect(0, 0, 311, getHeight());
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(boldFamily, "Regular", 18.0f));
        g.drawText("Select a device to get started", 311, 280, 889, 30, juce::Justification::centred);
        g.setFont(juce::Font(regularFamily, "Regular", 14.0f));
        g.drawText("Local Recordings", 20, 20, 271, 20, juce::Justification::centredLeft);
    }
};

class Window final : public juce::DocumentWindow
{
public:
    Window() : juce::DocumentWindow("Mixara App", juce::Colours::black, juce::DocumentWindow::allButtons, true)
    {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(71);
        setContentOwned(new Content(), true);
        centreWithSize(getWidth(), getHeight());
        setResizable(false, false);
        setVisible(true);
    }

    juce::BorderSize<int> getBorderThickness() override { return {}; }
    void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }
};

class BareApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare JUCE App"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override { window = std::make_unique<Window>(); }
    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<Window> window;
};

} // namespace

START_JUCE_APPLICATION(BareApplication)
