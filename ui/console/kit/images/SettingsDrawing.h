// Colour arithmetic and pictures the settings pages share. The colours on
// any thread; the pictures, components, on the message thread.
#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// c darkened as the console pages darken: red, green and blue times 1 / 1.4,
// truncated; alpha kept. (JUCE's darker() rounds differently.)
inline juce::Colour consoleDarkened(juce::Colour c)
{
    const auto f = [](juce::uint8 v) { return juce::uint8(float(v) * 0.7142857f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

// A picture of w x h: a clear frame that keeps the size, then the outline
// stroked in colour.
inline std::unique_ptr<juce::Drawable> outlinedPicture(int w, int h, juce::Path outline, juce::Colour colour,
                                                       float thickness)
{
    auto group = std::make_unique<juce::DrawableComposite>();
    auto frame = std::make_unique<juce::DrawablePath>();
    juce::Path box;
    box.addRectangle(0.0f, 0.0f, float(w), float(h));
    frame->setPath(box);
    frame->setFill(juce::Colours::transparentBlack);
    group->addAndMakeVisible(frame.release());
    auto line = std::make_unique<juce::DrawablePath>();
    line->setPath(std::move(outline));
    line->setFill(juce::Colours::transparentBlack);
    line->setStrokeFill(colour);
    line->setStrokeType(juce::PathStrokeType(thickness));
    group->addAndMakeVisible(line.release());
    // Without its content area the group maps nothing onto its box: drawn
    // within an area, it came out at about half the area's size.
    group->resetContentAreaAndBoundingBoxToFitChildren();
    return group;
}

// The warning triangle of the pages' confirmation dialogs, 69 x 68, in colour.
inline std::unique_ptr<juce::Drawable> warningSign(juce::Colour colour)
{
    juce::Path p;
    p.addTriangle(34.5f, 2.0f, 67.0f, 66.0f, 2.0f, 66.0f);
    p.addRectangle(32.0f, 22.0f, 5.0f, 26.0f);
    p.addEllipse(31.5f, 53.0f, 6.0f, 6.0f);
    p.setUsingNonZeroWinding(false);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(p);
    d->setFill(colour);
    return d;
}
