/*
 * Shows one console's name, outputs and mixer, and covers them while the shared text is non-empty.
 * The device property drives it: a change reaches OnTargetChanged, which drops the connections to
 * the previous console and, for a real one, connects to the new and passes the present text and
 * name through the same handlers that later changes use. The two panels are given the same device
 * property and are not rebound from here.
 */
#include "app/settings/LumaraAudioMixerComponent.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "session/OrvaneSession.h"
#include "session/Session.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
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
    titleLabel.setFont(GetLumaraFontOfHeight(24.0f));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(*recStreamPanel);
    addAndMakeVisible(*mixerPanel);
    // Added after the panels, so the dialog layer lies above them and the busy overlay above both.
    // The two start hidden.
    addChildComponent(*dialogues);
    addChildComponent(progressOverlay);
    mixerPanel->built.set(true);
    // Connected once the parts exist, since a change of device calls straight into the overlay and
    // the title.
    targetConnection = device.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    setSize(defaultWidth, defaultHeight);
}

LumaraAudioMixerComponent::~LumaraAudioMixerComponent()
{
    targetConnection.disconnect();
    busyConnection.disconnect();
    channelConnections.clear();
    outputConnections.clear();
    nameConnection.disconnect();
}

void LumaraAudioMixerComponent::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    nameConnection.disconnect();
    busyConnection.disconnect();
    progressOverlay.shown.set(false);
    // No console: the show name stays as it was and no busy text shows.
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    busyConnection = sharedText.changed.connect([this](const juce::String& text) { OnBusyMessageChanged(text); });
    nameConnection = info.showName.changed.connect([this](const juce::String& name) { OnShowNameChanged(name); });
    // The connections bring later changes, so the present text and name are put in by hand.
    OnBusyMessageChanged(sharedText.get());
    OnShowNameChanged(info.showName.get());
}

void LumaraAudioMixerComponent::OnBusyMessageChanged(const juce::String& text)
{
    progressOverlay.title.set(text);
    progressOverlay.closable.set(false);
    progressOverlay.progress.set(-1.0f);
    progressOverlay.shown.set(text.isNotEmpty());
}

void LumaraAudioMixerComponent::OnShowNameChanged(const juce::String& name)
{
    titleLabel.setText(name, juce::dontSendNotification);
}

void LumaraAudioMixerComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void LumaraAudioMixerComponent::resized()
{
    dialogues->setBounds(getLocalBounds());
    progressOverlay.setBounds(getLocalBounds());
    auto inner = getLocalBounds().reduced(26, 27);
    auto titleRow = inner.removeFromTop(55);
    // At the default 1197 by 644 the inner area is 1145 by 590. The panel, 66 high, is centred on
    // a row 55 high, so it reaches 5 pixels above it and 6 below.
    recStreamPanel->setBounds(titleRow.removeFromRight(232).withSizeKeepingCentre(232, 66));
    titleLabel.setBounds(titleRow.withSizeKeepingCentre(titleRow.getWidth(), 66));
    inner.removeFromTop(17);
    mixerPanel->setBounds(inner);
}
