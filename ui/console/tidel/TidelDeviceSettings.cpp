/*
 * Shows the Tidel settings page: brightness changes in the console's record reach OnChanged, which
 * copies them into the slider component, while the two buttons only raise the signals the page was
 * given. The record and both signals are held by reference and must outlive the page. Listening
 * starts in the constructor and ends in the destructor.
 */
#include "ui/console/tidel/TidelDeviceSettings.h"

#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/console/settings/display/BrightnessConfig.h"

#include <algorithm>

namespace {

const juce::Colour settingsTop { 0xFF424242 }, settingsBottom { 0xFF2D2D2D };

// Red, green and blue scaled by 5/7 and truncated, as a pressed button draws.
juce::Colour pressedShade(juce::Colour c)
{
    // The page's greys 0x42 and 0x2D, 66 and 45, become 47 and 32.
    const auto scale = [](juce::uint8 v) { return juce::uint8(float(v) * 0.71428573f); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
}

} // namespace

TidelDeviceSettings::SettingsButton::SettingsButton(const juce::String& text) : juce::Button(text)
{
    setOpaque(false);
    label.setFont(getAppFont(0, 1.0f).withHeight(16.0f));
    label.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
    label.setJustificationType(juce::Justification::centred);
    label.setText(text, juce::dontSendNotification);
    label.setEditable(false);
    // The label covers the whole button; if it took clicks, they would not reach the button.
    label.setInterceptsMouseClicks(false, false);
    // The button itself carries the text as its description, so assistive tools need not meet it
    // twice.
    label.setAccessible(false);
    addAndMakeVisible(label);
    setDescription(text);
}

void TidelDeviceSettings::SettingsButton::resized()
{
    label.setBounds(getLocalBounds());
}

void TidelDeviceSettings::SettingsButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto top = down ? pressedShade(settingsTop) : settingsTop;
    const auto bottom = down ? pressedShade(settingsBottom) : settingsBottom;
    g.setGradientFill(juce::ColourGradient::vertical(top, 0.0f, bottom, float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

TidelDeviceSettings::TidelDeviceSettings(MxSyncTypes::Brightness& b, Property_Base<bool>& interactionEnabled,
                                         sigslot::signal<bool>& reset, sigslot::signal<bool>& information)
    : buttonBrightness(std::make_unique<ButtonBrightnessComponent>(b)),
      resetRequest(reset),
      informationRequest(information),
      brightness(b)
{
    setOpaque(false);
    addAndMakeVisible(*buttonBrightness);
    // buttonBrightness has to exist by now, because OnChanged dereferences it without a test.
    brightness.inactiveButtonsBrightness.AddListener(this);
    brightness.activeButtonsBrightness.AddListener(this);

    title.setFont(getAppFont(1, 1.0f).withHeight(28.0f));
    title.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
    title.setJustificationType(juce::Justification::centredLeft);
    title.setText("Device Configuration | Tidel", juce::dontSendNotification);
    title.setEditable(false);
    addAndMakeVisible(title);

    resetButton.onClick = [this] { resetRequest(true); };
    infoButton.onClick = [this] { informationRequest(true); };
    addAndMakeVisible(resetButton);
    addAndMakeVisible(infoButton);

    // Out of the accessibility tree while a popup covers the main view.
    accessibleLink = interactionEnabled.changed.connect([this](bool on) { setAccessible(on); });

    // Loads the present values, so the slider does not wait for the first change.
    OnChanged(brightness.inactiveButtonsBrightness);
    OnChanged(brightness.activeButtonsBrightness);
}

TidelDeviceSettings::~TidelDeviceSettings()
{
    brightness.inactiveButtonsBrightness.RemoveListener(this);
    brightness.activeButtonsBrightness.RemoveListener(this);
}

void TidelDeviceSettings::OnChanged(SyncPropertyBase<int>& p)
{
    // Both properties share this one listener and are told apart by address.
    if (&p == &brightness.inactiveButtonsBrightness)
        buttonBrightness->inactiveValue.set(p.Get());
    else if (&p == &brightness.activeButtonsBrightness)
        buttonBrightness->activeValue.set(p.Get());
}

void TidelDeviceSettings::paint(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient::vertical(settingsTop, float(panelArea.getY()), settingsBottom,
                                                     float(panelArea.getBottom())));
    g.fillRect(panelArea);
}

// At 800 x 600 the title takes 104, the panel runs from 104 to 486 and the button row starts at
// 510. Lower rows shrink first when height runs out.
void TidelDeviceSettings::resized()
{
    const int w = getWidth(), h = getHeight();
    const int left = std::min(w, 37);
    title.setBounds(left, 0, std::max(w - left, 0), std::min(h, 104));
    const int t = title.getHeight();
    const int p = std::min(h - t, 382);
    panelArea = { 0, t, w, p };
    // Centred in the panel: p = 382 gives 104 + 114 + 40 = 258, leaving 154 above the slider and
    // 155 below.
    buttonBrightness->setBounds(100, t + (std::max(p - 80, 0) - 73) / 2 + 40, std::max(w - 200, 0), 73);

    const int rowTop = std::min(h, t + p + 24);
    const int bh = std::min(h - rowTop, 47);
    const int c = int(w * 0.5);
    // The buttons sit 5 px either side of the middle: w = 800 gives 167 to 395 and 405 to 633, and
    // w = 300 narrows both to 145.
    const int resetW = std::clamp(c - 5, 0, 228);
    resetButton.setBounds(std::max(c - 5 - resetW, 0), rowTop, resetW, bh);
    const int infoX = std::min(w, c + 5);
    infoButton.setBounds(infoX, rowTop, std::min(w - infoX, 228), bh);
}
