#include "app/MainWindow.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane {

class OrvaneApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return kProgramName; }
    const juce::String getApplicationVersion() override { return kProgramVersion; }
    // The single-instance rule is kept by the program's own per-user lock.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        mainWindow = std::make_unique<MainWindow>(getApplicationName());
        mainWindow->setVisible(true);
    }

    void shutdown() override { mainWindow.reset(); }

private:
    std::unique_ptr<MainWindow> mainWindow;
};

} // namespace orvane

START_JUCE_APPLICATION(orvane::OrvaneApplication)
