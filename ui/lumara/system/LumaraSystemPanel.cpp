#include "ui/lumara/system/LumaraSystemPanel.h"

#include "common/ThreadChecks.h"
#include "ui/lumara/system/LumaraBluetoothPanel.h"
#include "ui/lumara/system/LumaraSystemSections.h"

LumaraSystemPanel::LumaraSystemPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                                     Property_Base<unsigned char>& licencesRequest)
    : timeAndDatePanel(std::make_unique<TimeAndDatePanel>(session, target)),
      storagePanel(std::make_unique<StoragePanel>(session, target)),
      bluetoothPanel(std::make_unique<LumaraBluetoothPanel>(session, target)),
      infoPanel(std::make_unique<InfoPanel>(session, target, licencesRequest))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    addChildComponent(*timeAndDatePanel);
    addChildComponent(*storagePanel);
    addChildComponent(*bluetoothPanel);
    addChildComponent(*infoPanel);
    activeConnection = active.changed.connect([this](bool a) {
        SwitchSections(a ? mode.get() : Mode::None);
        setVisible(a);
    });
    modeConnection = mode.changed.connect([this](Mode m) { SwitchSections(m); });
    setVisible(false);
}

LumaraSystemPanel::~LumaraSystemPanel()
{
    activeConnection.disconnect();
    modeConnection.disconnect();
    infoPanel.reset();
    bluetoothPanel.reset();
    storagePanel.reset();
    timeAndDatePanel.reset();
}

// In a fixed order: a section of a lower value is switched on before the one
// left is switched off.
void LumaraSystemPanel::SwitchSections(Mode m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    timeAndDatePanel->active.set(m == Mode::DateTime);
    storagePanel->active.set(m == Mode::Storage);
    bluetoothPanel->active.set(m == Mode::Bluetooth);
    infoPanel->active.set(m == Mode::Info);
}

void LumaraSystemPanel::resized()
{
    for (auto* c : getChildren())
        c->setBounds(getLocalBounds());
}

juce::Component* showSectionAlert(juce::Component& section, const juce::String& message, const juce::String& button1,
                                  const juce::String& button2, std::function<void(int)> answered)
{
    juce::Component::SafePointer<juce::Component> alive(&section);
    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::NoIcon)
                       .withTitle({})
                       .withMessage(juce::translate(message))
                       .withButton(juce::translate(button1))
                       .withAssociatedComponent(&section);
    if (button2.isNotEmpty())
        options = options.withButton(juce::translate(button2));
    juce::AlertWindow::showAsync(options, [alive, answered = std::move(answered)](int result) {
        if (alive != nullptr && answered)
            answered(result);
    });
    return juce::Component::getCurrentlyModalComponent();
}

void closeSectionAlert(juce::Component::SafePointer<juce::Component>& alert)
{
    // Deleted, the alert ends as cancelled; its callback then finds nothing.
    if (alert != nullptr)
        delete alert.getComponent();
}
