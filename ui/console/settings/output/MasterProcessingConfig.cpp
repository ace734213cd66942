/*
 * Lays out two stacked buttons whose clicks emit a MasterProcType on the signal given to the
 * constructor. That signal is captured by reference, so it must outlive the buttons. A connection
 * to controlsAccessible passes its changes on to the accessibility flag of both buttons. The
 * buttons have fixed sizes, centred across the page and cut short when the page is too low.
 */
#include "ui/console/settings/output/MasterProcessingConfig.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/images/SettingsDrawing.h"

MasterProcessingConfig::ProcButton::ProcButton(int type) : juce::Button({})
{
    setOpaque(false);
    // Product names: not looked up in the translation table.
    label.setText(type == 0 ? "Master Levelon" : "Output Delay", juce::dontSendNotification);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setJustificationType(juce::Justification::centred);
    label.setOpaque(false);
    label.setEditable(false);
    // The label covers the whole button, so it has to let the mouse through or it would take the
    // clicks.
    label.setInterceptsMouseClicks(false, false);
    // The button carries the same text as its own description, so the label stays out of the
    // accessibility tree.
    label.setAccessible(false);
    addAndMakeVisible(label);
    setDescription(label.getText());
}

void MasterProcessingConfig::ProcButton::resized()
{
    label.setBounds(getLocalBounds());
}

void MasterProcessingConfig::ProcButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(GetUIColour(121));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 8.0f);
    const auto base = down ? consoleDarkened(GetUIColour(112)) : GetUIColour(112);
    // The inner face is inset by 2, leaving the first fill visible as a border; the clamp keeps a
    // tiny button from getting a negative height.
    const float innerHeight = juce::jmax(0.0f, h - 4.0f);
    g.setGradientFill(juce::ColourGradient::vertical(base, 2.0f, consoleDarkened(base), 2.0f + innerHeight));
    g.fillRoundedRectangle(2.0f, 2.0f, juce::jmax(0.0f, w - 4.0f), innerHeight, 8.0f);
}

MasterProcessingConfig::MasterProcessingConfig(sigslot::signal_st<MasterProcType>& openProcessor,
                                               Property_Base<bool>& controlsAccessible)
    : levelonButton(std::make_unique<ProcButton>(0)), outputDelayButton(std::make_unique<ProcButton>(1))
{
    setOpaque(false);
    addAndMakeVisible(*levelonButton);
    addAndMakeVisible(*outputDelayButton);
    levelonButton->onClick = [&openProcessor] { openProcessor(MasterProcType::Levelon); };
    outputDelayButton->onClick = [&openProcessor] { openProcessor(MasterProcType::OutputDelay); };
    accessibleLink = controlsAccessible.changed.connect([this](bool a) { OnAccessibleChanged(a); });
}

MasterProcessingConfig::~MasterProcessingConfig()
{
    // Cut first, because the handler dereferences both buttons.
    accessibleLink.disconnect();
    outputDelayButton.reset();
    levelonButton.reset();
}

void MasterProcessingConfig::OnAccessibleChanged(bool accessible)
{
    levelonButton->setAccessible(accessible);
    outputDelayButton->setAccessible(accessible);
}

void MasterProcessingConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    // Each step takes at most what height is left. At a height of 200 the first button covers 83
    // to 136, the gap ends at 173 and the second button gets 27 instead of 53.
    int y = juce::jmin(h, 83);
    const int firstHeight = juce::jmin(53, h - y);
    const int x = (w - 287) / 2;
    const int width = w - 2 * x;
    levelonButton->setBounds(x, y, width, firstHeight);
    y += firstHeight;
    y += juce::jmin(37, h - y);
    outputDelayButton->setBounds(x, y, width, juce::jmin(53, h - y));
}
