#include "ui/common/ProgressOverlay.h"

#include "common/ThreadChecks.h"

#include <algorithm>
#include <cmath>

namespace {

// A fraction of the 126-pixel design grid applied to an integer size,
// truncated toward zero.
int scaled(int size, float fraction)
{
    return static_cast<int>(static_cast<float>(size) * fraction);
}

} // namespace

bool ProgressLookAndFeel::operator==(const ProgressLookAndFeel& o) const
{
    return title == o.title && titleFont == o.titleFont && titleColour == o.titleColour && message == o.message
           && messageFont == o.messageFont && messageColour == o.messageColour
           && barBackgroundColour == o.barBackgroundColour && barColour == o.barColour
           && backgroundColour == o.backgroundColour && cornerSize == o.cornerSize && showButton == o.showButton
           && buttonText == o.buttonText && buttonTextColour == o.buttonTextColour && buttonColour == o.buttonColour;
}

ProgressComponent::ProgressComponent(Property_Base<ProgressLookAndFeel>& lookAndFeelValue,
                                     Property_Base<bool>& barVisibleValue, Property_Base<double>& progressValueSource)
    : lookAndFeel(lookAndFeelValue), barVisible(barVisibleValue), progress(progressValueSource)
{
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setBorderSize(juce::BorderSize<int>(0));
    titleLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(titleLabel);

    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(messageLabel);

    progressBar.setPercentageDisplay(false);
    progressBar.setInterceptsMouseClicks(false, false);
    addChildComponent(progressBar);

    button.addListener(this);
    addChildComponent(button);

    connections[0] = lookAndFeel.changed.connect(&ProgressComponent::OnProgressLookAndFeelChanged, this);
    connections[1] = barVisible.changed.connect(&ProgressComponent::OnBarVisibleChanged, this);
    connections[2] = progress.changed.connect(&ProgressComponent::OnProgressChanged, this);

    OnProgressLookAndFeelChanged(lookAndFeel.get());
}

ProgressComponent::~ProgressComponent()
{
    button.removeListener(this);
}

void ProgressComponent::OnProgressLookAndFeelChanged(ProgressLookAndFeel value)
{
    titleLabel.setText(value.title, juce::dontSendNotification);
    titleLabel.setFont(value.titleFont);
    titleLabel.setColour(juce::Label::textColourId, value.titleColour);
    titleLabel.setVisible(value.title.isNotEmpty());

    messageLabel.setText(value.message, juce::dontSendNotification);
    messageLabel.setFont(value.messageFont);
    messageLabel.setColour(juce::Label::textColourId, value.messageColour);
    messageLabel.setVisible(value.message.isNotEmpty());

    progressBar.setColour(juce::ProgressBar::backgroundColourId, value.barBackgroundColour);
    progressBar.setColour(juce::ProgressBar::foregroundColourId, value.barColour);

    if (button.getButtonText() != value.buttonText)
        button.setButtonText(value.buttonText);
    button.setColour(juce::TextButton::buttonColourId, value.buttonColour);
    button.setColour(juce::TextButton::buttonOnColourId, value.buttonColour);
    button.setColour(juce::TextButton::textColourOffId, value.buttonTextColour);
    button.setColour(juce::TextButton::textColourOnId, value.buttonTextColour);
    button.setVisible(value.showButton);

    resized();
    repaint();
}

void ProgressComponent::OnBarVisibleChanged(bool)
{
    progressBar.setVisible(barVisible.get());
    progressValue = progress.get();
}

void ProgressComponent::OnProgressChanged(double)
{
    progressValue = progress.get(); // the bar picks it up on its own refresh
}

void ProgressComponent::buttonClicked(juce::Button* b)
{
    if (b != &button)
        return;
    // A copy: the callback may replace the value, and with it itself.
    const auto callback = lookAndFeel.get().onButtonClicked;
    if (callback)
        callback();
}

void ProgressComponent::mouseUp(const juce::MouseEvent&)
{
    const auto callback = lookAndFeel.get().onClicked;
    if (callback)
        callback();
}

void ProgressComponent::paint(juce::Graphics& g)
{
    const auto& value = lookAndFeel.get();
    g.setColour(value.backgroundColour);
    if (value.cornerSize != 0.0f)
        g.fillRoundedRectangle(getLocalBounds().toFloat(), value.cornerSize);
    else
        g.fillAll();
}

void ProgressComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    if (titleLabel.isVisible())
        titleLabel.setBounds(0, scaled(H, 16.0f / 126.0f), W,
                             static_cast<int>(std::lround(titleLabel.getFont().getHeight())));

    int top = std::min(H, scaled(H, 36.0f / 126.0f));
    int rest = H - top;

    if (messageLabel.isVisible())
    {
        const int gap = std::min(rest, scaled(rest, 12.0f / 126.0f));
        top += gap;
        rest -= gap;
        const int h = std::min(rest, scaled(H, 20.0f / 126.0f));
        messageLabel.setBounds(0, top, W, h);
        top += h;
        rest -= h;
    }

    const int gap = std::min(rest, scaled(rest, 12.0f / 126.0f));
    top += gap;
    rest -= gap;

    // The margin follows the remaining height, not the width.
    const int margin = scaled(rest, 16.0f / 126.0f);
    const int left = std::min(W, margin);
    int width = W - left;
    width -= std::min(width, margin);
    const int barHeight = std::min(rest, scaled(H, 28.0f / 126.0f));
    progressBar.setBounds(left, top, width, barHeight);

    const int bw = scaled(W, 0.3475f);
    const int bh = scaled(H, 26.0f / 126.0f);
    const int area = std::min(H, H - scaled(H, 76.0f / 126.0f));
    const int areaTop = H - area;
    button.setBounds((W - bw) / 2, areaTop + (area - bh) / 2, bw, bh);
}

ProgressOverlay::ProgressOverlay()
{
    progressComponent = std::make_unique<ProgressComponent>(lookAndFeel, barVisible, progress);
    progressComponent->setSize(ProgressComponent::defaultWidth, ProgressComponent::defaultHeight);
    addAndMakeVisible(*progressComponent);
    boundsConnection = panelBounds.changed.connect([this](const juce::Rectangle<int>&) { resized(); });
}

ProgressOverlay::~ProgressOverlay()
{
    progressComponent.reset();
}

juce::Rectangle<int> ProgressOverlay::centredPanelBounds(juce::Rectangle<int> bounds)
{
    return { bounds.getX() + (bounds.getWidth() - ProgressComponent::defaultWidth) / 2,
             bounds.getY() + (bounds.getHeight() - ProgressComponent::defaultHeight) / 2,
             ProgressComponent::defaultWidth, ProgressComponent::defaultHeight };
}

void ProgressOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(veilColour));
}

void ProgressOverlay::resized()
{
    if (progressComponent != nullptr)
        progressComponent->setBounds(panelBounds.get());
}
