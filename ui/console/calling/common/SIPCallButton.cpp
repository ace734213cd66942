#include "ui/console/calling/common/SIPCallButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/SIPUtils.h"

namespace SIPUtils {

SIPCallButton::SIPCallButton(std::unique_ptr<juce::Drawable> i, juce::String c)
    : juce::Button({}), icon(std::move(i)), caption(std::move(c))
{
    setOpaque(false);
}

void SIPCallButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const int w = getWidth(), h = getHeight();
    auto shade = [down](juce::Colour c) { return down ? pressedShade(c) : c; };
    g.setGradientFill(juce::ColourGradient::vertical(shade(GetUIColour(137)), 0.0f, shade(GetUIColour(138)), float(h)));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    const int f = int(0.09 * h);
    const int inner = std::max(h - 2 * f, 0);
    const int i = std::min(inner, int(0.6 * h));
    const int l = int(0.12 * i);
    if (icon != nullptr)
        icon->drawWithin(g,
                         juce::Rectangle<float>(float(l), float(f + l), float(std::max(w - 2 * l, 0)),
                                                float(std::max(i - 2 * l, 0))),
                         juce::RectanglePlacement::centred, down ? 0.5f : 1.0f);
    g.setColour(shade(GetUIColour(64)));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(0.14f * float(h)));
    g.drawText(caption, juce::Rectangle<int>(0, f + i, w, inner - i), juce::Justification::centred, true);
}

std::unique_ptr<juce::Drawable> makeJoinCallIcon()
{
    juce::Path handset;
    handset.startNewSubPath(66.0f, 40.0f);
    handset.quadraticTo(86.5f, 28.0f, 107.0f, 40.0f);
    handset.lineTo(103.0f, 50.0f);
    handset.lineTo(94.0f, 46.0f);
    handset.lineTo(94.0f, 40.0f);
    handset.quadraticTo(86.5f, 37.0f, 79.0f, 40.0f);
    handset.lineTo(79.0f, 46.0f);
    handset.lineTo(70.0f, 50.0f);
    handset.closeSubPath();
    juce::Path arcs;
    arcs.addCentredArc(86.5f, 30.0f, 14.0f, 14.0f, 0.0f, -0.9f, 0.9f, true);
    arcs.addCentredArc(86.5f, 30.0f, 26.0f, 26.0f, 0.0f, -0.9f, 0.9f, true);
    auto group = std::make_unique<juce::DrawableComposite>();
    auto body = std::make_unique<juce::DrawablePath>();
    body->setPath(handset);
    body->setFill(juce::Colours::white);
    group->addAndMakeVisible(body.release());
    auto signal = std::make_unique<juce::DrawablePath>();
    signal->setPath(arcs);
    signal->setFill(juce::Colours::transparentBlack);
    signal->setStrokeFill(juce::Colours::white);
    signal->setStrokeType(juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    group->addAndMakeVisible(signal.release());
    group->setContentArea({ 0.0f, 0.0f, 173.0f, 55.0f });
    return group;
}

} // namespace SIPUtils
