/*
 * Builds a page with two live text rows in a viewport and two push buttons beneath it.
 * ContentComponent listens to its own two properties, and a single OnChanged routes a change to
 * the matching value and caption labels. The buttons keep no state of their own: their clicks go
 * out through a signal and a selector property that the constructor takes by reference, so both
 * must outlive the page. Layout runs top down, because each button is placed from the bottom edge
 * of what lies above it.
 */
#include "ui/console/settings/system/DeviceInfo.h"

#include "common/ThreadChecks.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/images/SettingsDrawing.h"

namespace {

constexpr int infoColumn = 270, infoRow = 32;

void styleInfoLabel(juce::Label& l, float points, juce::Justification j)
{
    l.setFont(getAppFont(0, 1.0f).withPointHeight(points));
    l.setColour(juce::Label::textColourId, GetUIColour(64));
    l.setJustificationType(j);
    l.setEditable(false);
    l.setWantsKeyboardFocus(false);
}

} // namespace

DeviceInfo::ContentComponent::ContentComponent(SyncMultiClient& client)
    : firmwareVersion(client, -1, std::vector<juce::Identifier> { SyncIds::SYSTEM }, SyncIds::systemFirmwareVersion,
                      juce::String()),
      serialNumber(client, -1, std::vector<juce::Identifier> { SyncIds::SYSTEM }, SyncIds::systemSerialNumber,
                   juce::String())
{
    setOpaque(false);
    firmwareVersion.AddListener(this);
    serialNumber.AddListener(this);
    firmwareCaption.setText(TRANS("Firmware Version") + " :", juce::dontSendNotification);
    serialCaption.setText(TRANS("Serial Number") + " :", juce::dontSendNotification);
    for (auto* caption : { &firmwareCaption, &serialCaption })
        styleInfoLabel(*caption, 22.0f, juce::Justification::centredRight);
    for (auto* value : { &firmwareValue, &serialValue })
    {
        styleInfoLabel(*value, 22.0f, juce::Justification::centredLeft);
        // Assistive technology gets the value from the caption's description, which OnChanged
        // fills, so the value label itself is left out.
        value->setAccessible(false);
    }
    for (auto* l : { &firmwareCaption, &serialCaption, &firmwareValue, &serialValue })
        addAndMakeVisible(l);
    // Both rows start from the present values, without waiting for a first change.
    OnChanged(firmwareVersion);
    OnChanged(serialNumber);
}

// Unregisters while both properties still exist, as members are destroyed only after this body.
DeviceInfo::ContentComponent::~ContentComponent()
{
    firmwareVersion.RemoveListener(this);
    serialNumber.RemoveListener(this);
}

void DeviceInfo::ContentComponent::OnChanged(SyncPropertyBase<juce::String>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto show = [&p](juce::Label& value, juce::Label& caption) {
        // The console's text on one line, never turned around.
        const auto text = shownDeviceText(p.Get());
        value.setText(text, juce::dontSendNotification);
        caption.setDescription(text);
    };
    // Both properties have the same type, so the address is what tells them apart.
    if (&p == &firmwareVersion)
        show(firmwareValue, firmwareCaption);
    else if (&p == &serialNumber)
        show(serialValue, serialCaption);
}

void DeviceInfo::ContentComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int captionW = juce::jmin(w, infoColumn);
    // The value column hangs from the right edge: at 566 wide both columns are 270 and the value
    // starts at 296, leaving 26 between them. Below 270 the difference turns negative and the
    // outer jmax holds the width at 0.
    const int valueW = juce::jmax(0, juce::jmin(w - infoColumn, infoColumn));
    const int firstH = juce::jmin(h, infoRow);
    const int secondH = juce::jmax(0, juce::jmin(h - infoRow, infoRow));
    firmwareCaption.setBounds(0, 0, captionW, firstH);
    firmwareValue.setBounds(w - valueW, 0, valueW, firstH);
    serialCaption.setBounds(0, firstH, captionW, secondH);
    serialValue.setBounds(w - valueW, firstH, valueW, secondH);
}

DeviceInfo::PageButton::PageButton(const char* text) : juce::Button({})
{
    setOpaque(false);
    styleInfoLabel(label, 16.0f, juce::Justification::centred);
    label.setText(TRANS(text), juce::dontSendNotification);
    // The label covers the whole button, so without this it would take the clicks meant for the
    // button.
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    addAndMakeVisible(label);
    setDescription(label.getText());
}

void DeviceInfo::PageButton::resized()
{
    label.setBounds(getLocalBounds());
}

// The highlight flag is ignored, so hovering leaves the face as it is; a press darkens both ends
// of the gradient.
void DeviceInfo::PageButton::paintButton(juce::Graphics& g, bool, bool down)
{
    auto top = GetUIColour(137), bottom = GetUIColour(138);
    if (down)
    {
        top = consoleDarkened(top);
        bottom = consoleDarkened(bottom);
    }
    g.setGradientFill(juce::ColourGradient::vertical(top, 0.0f, bottom, float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

DeviceInfo::DeviceInfo(SyncMultiClient& client, sigslot::signal<bool>& showResetDialog,
                       Property_Base<unsigned char>& noticesSelector, Property_Base<bool>& controlsAccessible)
    : content(std::make_unique<ContentComponent>(client)),
      resetButton(std::make_unique<ResetButton>()),
      licenceButton(std::make_unique<LicenceInfoButton>())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    viewport.setScrollBarsShown(false, false, false, false);
    // False leaves ownership with this page: holder is a plain member that the viewport must not
    // delete.
    viewport.setViewedComponent(&holder, false);
    holder.addAndMakeVisible(*content);
    addAndMakeVisible(viewport);
    // Only the explicit click asks; the warning's Continue is what resets.
    resetButton->onClick = [&showResetDialog] { showResetDialog(true); };
    // Every press shows the notices, also when 1 is the value already.
    licenceButton->onClick = [&noticesSelector] { noticesSelector.setAlways(1); };
    addAndMakeVisible(*resetButton);
    addAndMakeVisible(*licenceButton);
    // The link covers later changes, the direct call after it the present value.
    accessibilityLink = controlsAccessible.changed.connect([this](bool a) { setAccessible(a); });
    setAccessible(controlsAccessible.get());
}

DeviceInfo::~DeviceInfo()
{
    accessibilityLink.disconnect();
    // holder is declared after viewport and so destroyed before it; detaching it here makes the
    // viewport let go first.
    viewport.setViewedComponent(nullptr, false);
}

void DeviceInfo::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 800 wide x is 117 and the viewport 566 wide. At 500 x is -33, so the viewport stays 566
    // wide and is cut equally on both sides.
    const int x = (w - contentWidth) / 2;
    const int y = juce::jmin(h, 47);
    viewport.setBounds(x, y, juce::jmax(0, w - 2 * x), juce::jmax(0, juce::jmin(h - 47, 109)));
    content->setBounds(viewport.getX(), viewport.getY(), contentWidth, contentHeight);
    holder.setSize(contentWidth, juce::jmax(viewport.getBottom(), viewport.getY() + contentHeight));
    const int buttonX = w - int(float(w) * 0.33f) - 228;
    const int resetY = viewport.getBottom() + 12;
    // With a height of 200 the viewport ends at 156, so this button starts at 168 and gets 32
    // instead of 47. The next one would start at 212, past the page, and jlimit gives it height 0
    // rather than a negative one.
    resetButton->setBounds(buttonX, resetY, 228, juce::jlimit(0, 47, h - resetY));
    const int licenceY = resetButton->getBottom() + 12;
    licenceButton->setBounds(buttonX, licenceY, 228, juce::jlimit(0, 47, h - licenceY));
}
