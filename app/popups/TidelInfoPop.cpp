/*
 * Lists the console's firmware, serial number and mixer build as rows of name and value. Four
 * synced properties feed three rows, and a change in one of them makes Fill() rewrite every value,
 * so no row needs tracking by itself. The popup wraps this component and lends it the show signal
 * for its close button.
 */
#include "app/popups/TidelInfoPop.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"

namespace {

constexpr float tidelInfoCorner = 12.0f;
// Paired by index with the texts array in Fill(); reorder or extend both together.
const char* const infoNames[] = { "Firmware Version", "Serial Number", "Mixer Build" };

void setUpInfoLabel(juce::Label& label, const juce::String& text, int weight, float height, juce::Justification j)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(getAppFont(weight, height));
    label.setJustificationType(j);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    // Keeps the letters at full width; by default a label squeezes a long text before cutting it.
    label.setMinimumHorizontalScale(1.0f);
    label.setInterceptsMouseClicks(false, false);
}

} // namespace

TidelInfoComp::TidelInfoComp(SyncMultiClient& client, sigslot::signal<bool>& show)
    : systemFirmwareVersion(client, { SyncIds::SYSTEM }, SyncIds::systemFirmwareVersion, juce::String()),
      systemSerialNumber(client, { SyncIds::SYSTEM }, SyncIds::systemSerialNumber, juce::String()),
      buildMixerVersion(client, { SyncIds::BUILD }, SyncIds::buildMixerVersion, juce::String()),
      buildMixerModulesGitSha(client, { SyncIds::BUILD }, SyncIds::buildMixerModulesGitSha, juce::String())
{
    setOpaque(false);
    closeButton.setDescription("Close Device Info");
    closeButton.onClick = [&show] { show(false); };
    addAndMakeVisible(closeButton);
    setUpInfoLabel(heading, juce::translate("Device Information"), 1, 21.0f, juce::Justification::centred);
    addAndMakeVisible(heading);
    for (size_t i = 0; i < names.size(); ++i)
    {
        setUpInfoLabel(names[i], juce::translate(infoNames[i]) + ":", 1, 19.0f, juce::Justification::centredRight);
        // Filled with the console's texts below.
        setUpInfoLabel(values[i], {}, 0, 19.0f, juce::Justification::centredLeft);
        addAndMakeVisible(names[i]);
        addAndMakeVisible(values[i]);
    }
    for (auto* p : { &systemFirmwareVersion, &systemSerialNumber, &buildMixerVersion, &buildMixerModulesGitSha })
        p->AddListener(this);
    // Listeners report later changes, so values already present have to be written once here.
    Fill();
}

TidelInfoComp::~TidelInfoComp()
{
    // Must name the same properties as the constructor's list, or one would keep a pointer to a
    // destroyed listener.
    for (auto* p : { &systemFirmwareVersion, &systemSerialNumber, &buildMixerVersion, &buildMixerModulesGitSha })
        p->RemoveListener(this);
}

void TidelInfoComp::OnChanged(SyncPropertyBase<juce::String>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Fill();
}

void TidelInfoComp::Fill()
{
    // Console texts on one line, as plain text; a long one ends in an
    // ellipsis where the label is full.
    const juce::String texts[] = { systemFirmwareVersion.Get(), systemSerialNumber.Get(),
                                   buildMixerVersion.Get() + "#" + buildMixerModulesGitSha.Get() };
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto shown = shownDeviceText(texts[i]);
        values[i].setText(shown, juce::dontSendNotification);
        // The title is what a screen reader announces, so it gets the same cleaned text as the
        // label.
        values[i].setTitle(shown);
    }
    repaint();
}

void TidelInfoComp::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill(
        juce::ColourGradient::vertical(GetUIColour(130), 0.0f, GetUIColour(130).darker(0.4f), bounds.getBottom()));
    g.fillRoundedRectangle(bounds, tidelInfoCorner);
}

void TidelInfoComp::resized()
{
    const int w = getWidth();
    closeButton.setBounds(w - closeButtonSize - 8, 8, closeButtonSize, closeButtonSize);
    heading.setBounds(0, 30, w, 30);
    // At width 400 the names end at x 196 and the values run from 204 to 388, leaving 8 between
    // them and 12 at the right. The rows start at y 90, 130 and 170.
    const int half = w / 2;
    for (int i = 0; i < int(names.size()); ++i)
    {
        const int y = 90 + i * 40;
        names[size_t(i)].setBounds(0, y, half - 4, 30);
        values[size_t(i)].setBounds(half + 4, y, w - half - 16, 30);
    }
}

TidelInfoPop::TidelInfoPop(SyncMultiClient& client, Property_Base<bool>& interactionEnabled)
    : RequestedPopup({}, &interactionEnabled, PopupLooks::streamingInfo)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    content = std::make_unique<TidelInfoComp>(client, show);
    setContent(content.get());
    onEscape = [this] { show(false); };
}

TidelInfoPop::~TidelInfoPop()
{
    // The base class outlives content, so it must drop its pointer before the members are
    // destroyed.
    setContent(nullptr);
}
