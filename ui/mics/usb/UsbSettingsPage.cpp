#include "ui/mics/usb/UsbSettingsPage.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/mics/controls/DirectMonitorControl.h"
#include "ui/mics/controls/HpfControl.h"
#include "ui/mics/controls/InputLevelControl.h"
#include "ui/mics/controls/SettingsButton.h"

UsbSettingsPage::UsbSettingsPage(OrvaneSession& s, std::span<const RowSpec> table, bool describeSwitches)
    : StandInPage(standInHeight), session(s)
{
    connections.emplace_back(targetDevice.changing.connect([this](UID) { OnTargetChanging(); }));
    connections.emplace_back(targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); }));
    const auto font = getAppFont(0, captionHeight);
    for (const auto& spec : table)
    {
        auto caption = std::make_unique<juce::Label>(juce::String(),
                                                     juce::translate(spec.captionKey) + spec.captionSuffix);
        caption->setFont(font);
        caption->setAccessible(false);
        addAndMakeVisible(*caption);

        std::unique_ptr<juce::Component> control;
        switch (spec.control)
        {
            case Control::inputLevel:
            {
                auto level = std::make_unique<InputLevelControl>(spec.input);
                level->setDescription(caption->getText());
                const int input = spec.input;
                connections.emplace_back(
                    level->levelChanged.connect([this, input](unsigned char v) { OnLevelChanged(input, v); }));
                caption->setJustificationType(juce::Justification::centredTop);
                control = std::move(level);
                break;
            }
            case Control::directMonitor:
            {
                auto monitor = std::make_unique<DirectMonitorControl>();
                monitor->setDescription(caption->getText());
                connections.emplace_back(monitor->switched.connect([this](bool on) { OnDirectMonitorSwitched(on); }));
                connections.emplace_back(
                    monitor->levelChanged.connect([this](unsigned char v) { OnDirectMonitorLevel(v); }));
                control = std::move(monitor);
                break;
            }
            case Control::highPass:
            case Control::switchButton:
            {
                std::unique_ptr<ColouredDrawableButton> button;
                if (spec.control == Control::highPass)
                    button = std::make_unique<HpfControl>(spec.input);
                else
                {
                    auto settingsButton = std::make_unique<SettingsButton>();
                    if (spec.drawingValue > 0.0f)
                        settingsButton->drawingValue.set(spec.drawingValue);
                    button = std::move(settingsButton);
                }
                button->addListener(this);
                if (describeSwitches)
                    button->setDescription(caption->getText());
                control = std::move(button);
                break;
            }
        }
        addAndMakeVisible(*control);
        rows.push_back({ control.get(), caption.get() });
        captions.push_back(std::move(caption));
        controls.push_back(std::move(control));
    }
    for (const auto& row : rows)
    {
        row.caption->setFont(font);
        row.caption->setJustificationType(juce::Justification::centredTop);
    }
    lookAndFeelChanged();
}

UsbSettingsPage::~UsbSettingsPage()
{
    for (const auto& row : rows)
        if (auto* button = dynamic_cast<juce::Button*>(row.control))
            button->removeListener(this);
}

SessionInfo* UsbSettingsPage::targetRecord()
{
    // A record the session gave to another device meanwhile is not ours.
    return bound != nullptr && bound->uid == targetDevice.get() ? bound : nullptr;
}

void UsbSettingsPage::OnTargetChanging()
{
    bound = nullptr;
}

void UsbSettingsPage::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* device = uid.isNone() ? nullptr : session.FindDevice(uid);
    bound = device != nullptr ? &device->info : nullptr;
}

void UsbSettingsPage::OnLevelChanged(int input, unsigned char level)
{
    if (auto* record = targetRecord())
        record->audioInputGain[input == 2 ? 1 : 0].inputGain.set(float(level));
}

void UsbSettingsPage::OnDirectMonitorSwitched(bool on)
{
    if (auto* record = targetRecord())
        record->inputControl[0].inputSwitch.set(on);
}

void UsbSettingsPage::OnDirectMonitorLevel(unsigned char level)
{
    if (auto* record = targetRecord())
        record->inputControl[0].inputLevel.set(level);
}

void UsbSettingsPage::buttonClicked(juce::Button*)
{
    OnSwitchChanged();
}

void UsbSettingsPage::resized()
{
    // Side by side, caption above control.
    constexpr int rowWidth = 120, captionRowHeight = 30;
    int x = 20;
    for (const auto& row : rows)
    {
        row.caption->setBounds(x, 10, rowWidth - 10, captionRowHeight);
        row.control->setBounds(x + 20, 10 + captionRowHeight, rowWidth - 50, rowWidth - 50);
        x += rowWidth;
    }
}
