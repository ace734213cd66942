#include "ui/lumara/network/PageAlert.h"

#include "ui/lumara/kit/AlertWindowLookAndFeel.h"

juce::Component* showPageAlert(juce::Component& page, AlertWindowLookAndFeel& look, const juce::String& message,
                               const juce::String& button1, const juce::String& button2,
                               std::function<void(int)> answered)
{
    // Drawn by look all the same; no associated component, to which the
    // window would keep a plain pointer past the page's life.
    auto* window = look.createAlertWindow({}, message, button1, button2, {}, juce::MessageBoxIconType::NoIcon,
                                          button2.isEmpty() ? 1 : 2, nullptr);
    page.addAndMakeVisible(window);
    window->setCentrePosition(page.getLocalBounds().getCentre());
    juce::Component::SafePointer<juce::Component> alive(&page);
    window->enterModalState(true, juce::ModalCallbackFunction::create([alive, answered](int result) {
                                if (alive != nullptr && answered)
                                    answered(result);
                            }),
                            true);
    return window;
}
