#include "app/MainWindow.h"

namespace orvane {

namespace {

class EmptyContent final : public juce::Component
{
public:
    EmptyContent() { setSize(1200, 649); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1c1c1e)); }
};

} // namespace

MainWindow::MainWindow(const juce::String& title)
    : juce::DocumentWindow(title, juce::Colour(0xff1c1c1e), juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar(false);
    setContentOwned(new EmptyContent(), true);
    setResizable(false, false);
    centreWithSize(getWidth(), getHeight());
}

void MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

} // namespace orvane
