/*
 * Draws the face and runs the call-out box that the input level and direct monitoring controls
 * share, and implements the input level control on top of them. A control owns its call-out
 * content and only lends it to a box: launch puts it in a wrapper that the box owns, and closeBox
 * takes it out again. The level property drives both the wedge and the slider; nothing here writes
 * the slider's value back.
 */
#include "ui/mics/controls/InputLevelControl.h"

#include "common/ThreadChecks.h"
#include "ui/common/UIColours.h"
#include "ui/mics/controls/MicrophoneGlyphs.h"

#include <algorithm>
#include <cmath>

namespace levelcontrol {

namespace {

// Darkens each colour channel to five sevenths, so 210 becomes 150, and keeps the alpha.
juce::Colour hovered(juce::Colour c)
{
    const auto scale = [](juce::uint8 v) { return static_cast<juce::uint8>(v * 5 / 7); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
}

std::unique_ptr<juce::Drawable> filled(juce::Path path, int w, int h)
{
    // The path's box is pinned to the icon's size so that it draws centred.
    path.startNewSubPath(0.0f, 0.0f);
    // Each of these subpaths is a single point: it widens the path's bounds but fills nothing.
    path.startNewSubPath(float(w), float(h));
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setPath(path);
    icon->setFill(juce::FillType(juce::Colours::white));
    return icon;
}

} // namespace

void paintFace(juce::Graphics& g, juce::Button& button, bool highlighted, int level, juce::Colour wedgeColour,
               const juce::Drawable* icon)
{
    const int w = button.getWidth(), h = button.getHeight();
    const float alpha = button.isEnabled() ? 1.0f : 0.5f;
    const float radius = float(h) * 0.08f;
    // Fills the whole area first, so the corners outside the rounded frame are painted too.
    g.fillAll(GetUIColour(14));
    g.setColour(GetUIColour(22));
    g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h), radius);
    const auto face = highlighted ? hovered(GetUIColour(14)) : GetUIColour(14);
    // When disabled, the half transparent face lets the frame colour below show through; the wedge
    // and the icon are not dimmed here.
    g.setColour(face.withMultipliedAlpha(alpha));
    // One pixel in from each side, which leaves the frame colour visible as an outline. The max
    // keeps the size from going negative on a tiny button.
    g.fillRoundedRectangle(1.0f, 1.0f, float(std::max(w - 2, 0)), float(std::max(h - 2, 0)), radius);

    // At 70 x 70 the wedge is 40 wide and 17 high, from x 15 and y 10.
    const int h0 = std::min(h, 10);
    const int hb = std::min(h - h0, 17);
    const int wb = std::max(w - 30, 0);
    if (wb > 0 && hb > 0)
    {
        juce::Path wedge;
        wedge.addTriangle(15.0f, float(h0 + hb), float(15 + wb), float(h0), float(15 + wb), float(h0 + hb));
        g.setColour(wedgeColour);
        g.strokePath(wedge, juce::PathStrokeType(1.0f));
        // Multiplied before dividing, so the whole-number division keeps its precision: level 50
        // on a width of 40 fills 20 pixels, while level 1 gives 0 and fills nothing.
        const int fill = std::min(std::clamp(level, 0, 100) * wb / 100, wb);
        if (fill > 0)
        {
            // The clip cuts the full triangle off at the level. It must end with this block, or
            // the icon below would be clipped too.
            juce::Graphics::ScopedSaveState clip(g);
            g.reduceClipRegion(15, h0, fill, hb);
            g.fillPath(wedge);
        }
    }

    // At height 70 the icon's area starts at 10 + 17 + 5 = 32 and is 28 high, leaving 10 free at
    // the bottom. From height 42 down no area is left and the icon is skipped.
    const int rest = h - h0 - hb;
    const int top = h0 + hb + std::min(rest, 5);
    const int remaining = h - top;
    const int areaHeight = remaining - std::min(remaining, 10);
    if (icon != nullptr && areaHeight > 0)
        icon->drawWithin(g, juce::Rectangle<float>(0.0f, float(top), float(w), float(areaHeight)),
                         juce::RectanglePlacement::centred, 1.0f);
}

juce::CallOutBox* boxOf(const juce::Component& content)
{
    return content.findParentComponentOfClass<juce::CallOutBox>();
}

// The box is looked up before content leaves the wrapper, because the search goes up through the
// parents. With no box and no parent this does nothing, so it may be called at any time.
void closeBox(juce::Component& content)
{
    if (auto* box = boxOf(content))
        box->exitModalState(0);
    if (auto* wrapper = content.getParentComponent())
        wrapper->removeChildComponent(&content);
}

void launch(juce::Component& content, juce::Component& target, int w, int h)
{
    content.setBounds(0, 0, w, h);
    // The box owns and deletes what it is given, so it gets this wrapper instead of content. A
    // deleted wrapper lets go of its children without deleting them.
    auto wrapper = std::make_unique<juce::Component>();
    wrapper->setSize(w, h);
    wrapper->addAndMakeVisible(content);
    // Without a parent component the box sits on the desktop, so the target is given in screen
    // coordinates.
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(wrapper), target.getScreenBounds(), nullptr);
    box.setArrowSize(float(arrowSize));
    // A click elsewhere that dismisses the box also acts on whatever it hits.
    box.setDismissalMouseClicksAreAlwaysConsumed(false);
}

// The headphones keep their 19 x 18 size in both states. The larger 31 x 28 box makes room for the
// loop, whose stroke reaches x 24 + 6 + 1 = 31.
std::unique_ptr<juce::Drawable> headphonesIcon(bool on)
{
    const int w = on ? 31 : 19, h = on ? 28 : 18;
    const float hw = 19.0f, hh = 18.0f;
    juce::Path band;
    band.addCentredArc(hw / 2, hh * 0.6f, hw / 2 - 1.0f, hh * 0.5f, 0.0f, -juce::MathConstants<float>::halfPi,
                       juce::MathConstants<float>::halfPi, true);
    juce::Path p;
    juce::PathStrokeType(2.0f).createStrokedPath(p, band);
    p.addRoundedRectangle(0.0f, hh * 0.55f, 4.5f, hh * 0.45f, 1.5f);
    p.addRoundedRectangle(hw - 4.5f, hh * 0.55f, 4.5f, hh * 0.45f, 1.5f);
    if (on)
    {
        // The monitoring mark: a loop from the headphones back to them.
        juce::Path loop;
        loop.addCentredArc(24.0f, 20.0f, 6.0f, 6.0f, 0.0f, 0.0f, juce::MathConstants<float>::twoPi * 0.8f, true);
        // createStrokedPath clears its target first, so the loop is stroked into a path of its
        // own; straight into p it would wipe out the headphones.
        juce::Path stroked;
        juce::PathStrokeType(2.0f).createStrokedPath(stroked, loop);
        p.addPath(stroked);
    }
    return filled(p, w, h);
}

} // namespace levelcontrol

InputLevelCallout::InputLevelCallout(Property_Base<unsigned char>& l) : level(l)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 100.0, 1.0);
    slider.setValue(level.get(), juce::dontSendNotification);
    addAndMakeVisible(slider);
    // Set without notification, so listeners to the slider do not take a level update for a move
    // by the user.
    levelLink = level.changed.connect([this](unsigned char v) { slider.setValue(v, juce::dontSendNotification); });
    lookAndFeelChanged();
}

void InputLevelCallout::lookAndFeelChanged()
{
    slider.setColour(juce::Slider::backgroundColourId, GetUIColour(29));
    slider.setColour(juce::Slider::trackColourId, GetUIColour(44));
    slider.setColour(juce::Slider::thumbColourId, GetUIColour(29));
}

void InputLevelCallout::resized()
{
    slider.setBounds(0, (getHeight() - 30) / 2, getWidth(), 30);
}

InputLevelControl::InputLevelControl(int style) : juce::Button({}), input(style)
{
    icon = createMicrophoneGlyph(style);
    repaintLink = level.changed.connect([this](unsigned char) { repaint(); });
}

InputLevelControl::~InputLevelControl()
{
    levelcontrol::closeBox(callout);
}

bool InputLevelControl::isCalloutOpen() const
{
    return levelcontrol::boxOf(callout) != nullptr;
}

void InputLevelControl::closeCallout()
{
    levelcontrol::closeBox(callout);
}

void InputLevelControl::clicked()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    levelcontrol::closeBox(callout);
    // A closed call-out has no parent to pass a look-and-feel change on to it, so the colours are
    // taken again at each opening.
    callout.lookAndFeelChanged();
    levelcontrol::launch(callout, *this, InputLevelCallout::width, InputLevelCallout::height);
    // Raised last, so isCalloutOpen already returns true for the listeners.
    calloutOpened();
}

void InputLevelControl::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    levelcontrol::paintFace(g, *this, highlighted, level.get(), GetUIColour(24), icon.get());
}
