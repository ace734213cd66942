#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane {

inline constexpr const char* kProgramName = "Mixara App";
inline constexpr const char* kProgramVersion = "2.0.105";

// The program's only main window: fixed size, and closing it quits.
class MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow(const juce::String& title);
    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};

} // namespace orvane
