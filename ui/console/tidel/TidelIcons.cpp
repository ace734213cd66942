/*
 * Builds each icon in code as a juce::Path, which linePicture strokes into a drawable of fixed
 * nominal size. Coordinates are in that nominal size and the caller's drawWithin scales them, so a
 * shape has to stay inside its w x h box to keep its proportions there.
 */
#include "ui/console/tidel/TidelIcons.h"

namespace tidel_icons {

std::unique_ptr<juce::Drawable> linePicture(int w, int h, const juce::Path& outline, juce::Colour colour,
                                            float thickness)
{
    auto group = std::make_unique<juce::DrawableComposite>();
    auto frame = std::make_unique<juce::DrawablePath>();
    juce::Path box;
    box.addRectangle(0.0f, 0.0f, float(w), float(h));
    frame->setPath(box);
    frame->setFill(juce::Colours::transparentBlack);
    // The composite deletes its children, hence the release.
    group->addAndMakeVisible(frame.release());
    auto line = std::make_unique<juce::DrawablePath>();
    line->setPath(outline);
    line->setFill(juce::Colours::transparentBlack);
    line->setStrokeFill(colour);
    line->setStrokeType(juce::PathStrokeType(thickness));
    group->addAndMakeVisible(line.release());
    return group;
}

std::unique_ptr<juce::Drawable> inputIcon(TidelMix::ChanTypeTd type)
{
    // Tested before the table is indexed; a caller gets null and must check for it.
    if (type < 0 || type >= TidelMix::inputCount)
        return nullptr;
    const auto& row = TidelMix::inputTable()[static_cast<std::size_t>(type)];
    const float w = float(row.iconWidth), h = float(row.iconHeight);
    juce::Path p;
    switch (type)
    {
        case TidelMix::ComboInput:
            p.addRoundedRectangle(w / 2 - 5, 2, 10, h * 0.55f, 5);
            p.startNewSubPath(w / 2, h * 0.7f);
            p.lineTo(w / 2, h - 2);
            break;
        case TidelMix::Headset:
            // Angles are in radians clockwise from the top, so -1.6 to 1.6 is just over the upper
            // half.
            p.addCentredArc(w / 2, h / 2, w / 2 - 3, h / 2 - 3, 0, -1.6f, 1.6f, true);
            p.addRectangle(2, h / 2, 4, h / 3);
            p.addRectangle(w - 6, h / 2, 4, h / 3);
            break;
        case TidelMix::WirelessMicrophone:
            for (float r : { 5.0f, 10.0f, 15.0f })
                p.addCentredArc(w / 2, h - 3, r, r, 0, -0.9f, 0.9f, true);
            break;
        case TidelMix::SoundPads:
            // Four bars at x = 3, 10, 17 and 24 with heights 6, 11, 16 and 21, all standing on h -
            // 4.
            for (int i = 0; i < 4; ++i)
                p.addRectangle(3 + float(i) * 7, h - 4 - float(6 + 5 * i), 4, float(6 + 5 * i));
            break;
        case TidelMix::Hdmi: p.addRoundedRectangle(2, 2, w - 4, h - 4, 2); break;
        case TidelMix::Usb1:
        case TidelMix::Usb2:
            p.startNewSubPath(w / 2, 2);
            p.lineTo(w / 2, h - 6);
            p.addEllipse(w / 2 - 3, h - 7, 6, 6);
            p.startNewSubPath(w / 2, h * 0.5f);
            // The side branch tells the two apart: left for Usb1, right for Usb2.
            p.lineTo(type == TidelMix::Usb1 ? 4.0f : w - 4, h * 0.35f);
            break;
    }
    auto d = linePicture(row.iconWidth, row.iconHeight, p, juce::Colours::black, 2.0f);
    // replaceColour matches the full colour with its alpha, so the opaque black stroke turns white
    // and the transparent frame stays clear.
    d->replaceColour(juce::Colours::black, juce::Colours::white);
    return d;
}

std::unique_ptr<juce::Drawable> streamMark()
{
    juce::Path p;
    p.addEllipse(9, 6, 6, 6);
    p.addCentredArc(12, 9, 8, 7, 0, -2.2f, -0.9f, true);
    p.addCentredArc(12, 9, 8, 7, 0, 0.9f, 2.2f, true);
    return linePicture(24, 18, p, juce::Colours::white, 1.5f);
}

std::unique_ptr<juce::Drawable> headphoneMark()
{
    juce::Path p;
    p.addCentredArc(11, 11, 8, 8, 0, -1.6f, 1.6f, true);
    p.addRectangle(2, 11, 3, 7);
    p.addRectangle(17, 11, 3, 7);
    return linePicture(22, 20, p, juce::Colours::white, 1.5f);
}

std::unique_ptr<juce::Drawable> linkIcon(bool linked)
{
    juce::Path p;
    if (linked)
    {
        // These capsules overlap from x = 21 to 26; the unlinked pair further down leaves a gap
        // from 24 to 33.
        p.addRoundedRectangle(2.0f, 4.0f, 24.0f, 12.0f, 6.0f);
        p.addRoundedRectangle(21.0f, 4.0f, 24.0f, 12.0f, 6.0f);
        return linePicture(47, 20, p, juce::Colours::white, 3.0f);
    }
    // Amber in its artwork, always shown white.
    p.addRoundedRectangle(2.0f, 4.0f, 22.0f, 12.0f, 6.0f);
    p.addRoundedRectangle(33.0f, 4.0f, 22.0f, 12.0f, 6.0f);
    auto d = linePicture(57, 20, p, juce::Colour(0xFFDB950D), 3.0f);
    d->replaceColour(juce::Colour(0xFFDB950D), juce::Colours::white);
    return d;
}

std::unique_ptr<juce::Drawable> gear()
{
    juce::Path p;
    p.addEllipse(4, 4.5f, 8, 8);
    for (int i = 0; i < 6; ++i)
    {
        // Six teeth 60 degrees apart, from radius 5 to 7.5 around (8, 8.5), outside the circle of
        // radius 4; i = 0 points up, from (8, 3.5) to (8, 1).
        const float a = juce::MathConstants<float>::pi * float(i) / 3.0f;
        p.startNewSubPath(8 + 5 * std::sin(a), 8.5f - 5 * std::cos(a));
        p.lineTo(8 + 7.5f * std::sin(a), 8.5f - 7.5f * std::cos(a));
    }
    return linePicture(16, 17, p, juce::Colours::white, 1.8f);
}

} // namespace tidel_icons
