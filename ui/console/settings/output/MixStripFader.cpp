/*
 * Keeps a slider and the level property in step and paints the nominal mark and pointers. A drag
 * sets level through sliderValueChanged; any change of level then moves the slider without a
 * notification, which ends the loop.
 */
#include "ui/console/settings/output/MixStripFader.h"

#include "common/ThreadChecks.h"
#include "ui/common/UIColours.h"

namespace {
constexpr float nominalLevel = 0.709f;
constexpr int sliderWidth = 27, sliderHeight = 101;
} // namespace

MixStripFader::MixStripFader()
{
    slider.setRange(0.0, 1.0, 0.01);
    slider.setLookAndFeel(&lookAndFeel);
    slider.addListener(this);
    slider.setColour(juce::Slider::thumbColourId, GetUIColour(1));
    addAndMakeVisible(slider);
    levelConnection = level.changed.connect([this](float v) { OnLevelChanged(v); });
    anchorConnection = anchor.changed.connect([this](float) { repaint(); });
    linkedConnection = linked.changed.connect([this](bool) { repaint(); });
    mutedConnection = muted.changed.connect([this](bool b) { OnMutedChanged(b); });
}

MixStripFader::~MixStripFader()
{
    slider.removeListener(this);
    // The look and feel is declared after the slider and so destroyed before it; the slider must
    // let go of it first.
    slider.setLookAndFeel(nullptr);
}

void MixStripFader::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 25);
    // At a height of 120 the slider starts at 22; at 100 the missing 20 moves it up by half, to
    // 12.
    slider.setBounds((w - sliderWidth) / 2, top - (95 - juce::jmin(h - top, 95)) / 2 - 3, sliderWidth, sliderHeight);
}

float MixStripFader::markY() const
{
    // With the slider at 22 and 101 high, the travel is 95 and the mark lands at about 54.6.
    const float c = float(juce::jmax(slider.getHeight() - 6, 0));
    return float(slider.getY()) + 3.0f + c * (1.0f - nominalLevel) + 2.0f;
}

void MixStripFader::paint(juce::Graphics& g)
{
    const float m = markY(), w = float(getWidth());
    g.setColour(juce::Colour(0xFF949494));
    g.fillRect(juce::Rectangle<float>(12.0f, m - 1.0f, 11.0f, 2.0f));
    // The tolerance matches the slider's step: 0.70 and 0.71 show the pointers, 0.72 does not.
    if (std::abs(nominalLevel - level.get()) > 0.01f)
        return;
    g.setColour(GetUIColour(1));
    for (const auto& [base, tip] : { std::pair { 11.0f, 20.0f }, std::pair { w - 13.0f, w - 22.0f } })
    {
        juce::Path p;
        p.addTriangle(base, m - 5.0f, base, m + 5.0f, tip, m);
        g.fillPath(p.createPathWithRoundedCorners(2.0f));
    }
}

void MixStripFader::sliderValueChanged(juce::Slider* s)
{
    level.set(float(s->getValue()));
}

void MixStripFader::OnLevelChanged(float v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    slider.setValue(double(v), juce::dontSendNotification);
    repaint();
}

void MixStripFader::OnMutedChanged(bool b)
{
    slider.setColour(juce::Slider::thumbColourId, GetUIColour(b ? 81 : 1));
    repaint();
}
