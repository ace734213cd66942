#include "platform/desktop/LinuxUserNotifier.h"

#include "common/ThreadChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

void LinuxUserNotifier::showBlockingWarning(const std::string& title, const std::string& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // An empty button text gives the translated "OK".
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, juce::String::fromUTF8(title.c_str()),
                                      juce::String::fromUTF8(text.c_str()), {}, nullptr);
}
