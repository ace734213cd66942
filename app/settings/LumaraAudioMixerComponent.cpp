#include "app/settings/LumaraAudioMixerComponent.h"

#include "app/sidebar/DeviceTexts.h"
#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/RecStreamViewPanel.h"

LumaraAudioMixerComponent::LumaraAudioMixerComponent(OrvaneSession& s, Property_Base<UID>& d,
                                                     Property_Base<juce::String>& text)
    : session(s),
      device(d),
      sharedText(text),
      dialogues(std::make_unique<LumaraDialogues>()),
      recStreamPanel(std::make_unique<RecStreamViewPanel>(s, d)),
      mixerPanel(std::make_unique<MixerPanel>(s, d, *dialogues))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(true);
    titleLabel.setFont(getAppFont(0, 24.0f));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(*recStreamPanel);
    addAndMakeVisible(*mixerPanel);
    addChildComponent(*dialogues);
    addChildComponent(progressOverlay);
    mixerPanel->built.set(true);
    targetConnection = device.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    setSize(defaultWidth, defaultHeight);
}

LumaraAudioMixerComponent::~LumaraAudioMixerComponent()
{
    targetConnection.disconnect();
    channelConnections.clear();
    outputConnections.clear();
    nameConnection.disconnect();
}

void LumaraAudioMixerComponent::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    nameConnection.disconnect();
    channelConnections.clear();
    outputConnections.clear();
    auto* record = uid.isNone() ? nullptr : session.FindDevice(uid);
    if (record == nullptr)
    {
        titleLabel.setText({}, juce::dontSendNotification);
        return;
    }
    const auto showName = [this](const juce::String& name) {
        titleLabel.setText(shownDeviceText(name), juce::dontSendNotification);
    };
    showName(record->info.name.get());
    nameConnection = record->info.name.changed.connect(showName);
}

void LumaraAudioMixerComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void LumaraAudioMixerComponent::resized()
{
    auto area = getLocalBounds();
    titleLabel.setBounds(area.removeFromTop(50).reduced(20, 0));
    recStreamPanel->setBounds(area.removeFromLeft(300));
    mixerPanel->setBounds(area);
    dialogues->setBounds(getLocalBounds());
    progressOverlay.setBounds(getLocalBounds());
}
