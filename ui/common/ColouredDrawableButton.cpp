/*
 * Draws a button from plain colours and a shape, and can click repeatedly while it is held. A
 * press starts the hold timer, which hands over to the repeat timer, and a release stops both.
 * Separately, SetDrawableButtonImages prepares the images of an ordinary drawable button by
 * replacing the black in them with the wanted colours.
 */
#include "ui/common/ColouredDrawableButton.h"

#include "common/ThreadChecks.h"

#include <algorithm>
#include <cmath>

namespace {

// Disabled buttons draw every layer at half alpha, enabled ones opaque.
juce::Colour withLayerAlpha(juce::Colour c, bool disabled)
{
    // The colour's own alpha is lost here, so paintButton tests for an invisible colour before it
    // calls this.
    return c.withAlpha(static_cast<juce::uint8>(disabled ? 0x80 : 0xff));
}

juce::Colour darkenedForDown(juce::Colour c)
{
    // Each channel is cut to a whole number: 255 becomes 182, and 0 stays 0.
    constexpr float factor = 1.0f / 1.4f;
    const auto scale = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * factor); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
}

const juce::Colour templateBlack(0xff000000);

} // namespace

ColouredDrawableButton::ColouredDrawableButton(int shapeIndex, Clock& clock)
    : juce::DrawableButton({}, juce::DrawableButton::ImageFitted),
      shape(shapeIndex),
      timers { ClockTimer(clock, [this] { timerCallback(holdTimer); }),
               ClockTimer(clock, [this] { timerCallback(repeatTimer); }) }
{
    // JUCE then does not paint what lies behind, so paintButton has to fill the whole area itself.
    setOpaque(true);
    indentConnection = edgeIndentProportion.changed.connect([this](float) { resized(); });
}

ColouredDrawableButton::~ColouredDrawableButton()
{
    stopTimers();
}

void ColouredDrawableButton::setColours(juce::Colour off, juce::Colour on, juce::Colour plate, juce::Colour background)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    offColour = off;
    onColour = on;
    plateColour = plate;
    backgroundColour = background;
    repaint();
}

void ColouredDrawableButton::stopTimers()
{
    timers[holdTimer].stop();
    timers[repeatTimer].stop();
}

void ColouredDrawableButton::mouseDown(const juce::MouseEvent& e)
{
    // The timers start before the base class handles the press, and the count starts at 0, so each
    // press begins again at the slow rate.
    if (repeatWhileHeld.get())
    {
        stopTimers();
        timers[holdTimer].start(holdDelayMs);
        repeatCount = 0;
    }
    juce::DrawableButton::mouseDown(e);
}

void ColouredDrawableButton::mouseUp(const juce::MouseEvent& e)
{
    if (repeatWhileHeld.get())
        stopTimers();
    juce::DrawableButton::mouseUp(e);
}

void ColouredDrawableButton::timerCallback(int timerId)
{
    if (timerId == holdTimer)
    {
        // The hold timer fires once and does not click; the first repeated click comes one slow
        // interval later.
        timers[holdTimer].stop();
        repeatIntervalMs = slowRepeatMs;
        timers[repeatTimer].start(repeatIntervalMs);
        return;
    }
    if (timerId != repeatTimer)
        return;
    // The count is compared before it is raised, so the first slowRepeats ticks stay slow and the
    // next one switches to the fast rate. That tick still clicks. Once the interval has changed
    // the test fails, and the timer is not started again.
    if (repeatCount++ >= slowRepeats && repeatIntervalMs == slowRepeatMs && timers[repeatTimer].isRunning())
    {
        repeatIntervalMs = fastRepeatMs;
        timers[repeatTimer].start(repeatIntervalMs);
    }
    triggerClick();
}

void ColouredDrawableButton::resized()
{
    juce::DrawableButton::resized();
    const float p = edgeIndentProportion.get();
    // The larger of the two sides' shares wins: at 100 by 40 with a proportion of 0.1 it is 10,
    // not 4.
    const float larger = std::max(static_cast<float>(getWidth()) * p, static_cast<float>(getHeight()) * p);
    const int indent = static_cast<int>(std::round(larger));
    if (indent != getEdgeIndent())
        setEdgeIndent(indent); // lays out again, which then finds the indent in place
}

void ColouredDrawableButton::paintButton(juce::Graphics& g, bool /*highlighted*/, bool down)
{
    g.fillAll(backgroundColour);

    const bool disabled = !isEnabled(); // also when an ancestor is disabled
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float radius = h * 0.08f;

    if (plateColour.getAlpha() != 0)
    {
        g.setColour(withLayerAlpha(plateColour, disabled));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, radius);
    }

    // An invisible off colour hides the shape in both states, even when the button is on; the
    // plate has been drawn by then.
    if (offColour.getAlpha() == 0)
        return;

    auto state = getToggleState() ? onColour : offColour;
    // Darkened first and given its alpha afterwards, so a pressed button that is disabled is both
    // dark and half transparent.
    if (down)
        state = darkenedForDown(state);
    g.setColour(withLayerAlpha(state, disabled));

    switch (shape)
    {
        case insetRoundedRectangle:
            g.fillRoundedRectangle(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f), radius);
            break;
        case rectangle: g.fillRect(getLocalBounds()); break;
        case ellipse: g.fillEllipse(0.0f, 0.0f, w, h); break;
        default: break;
    }
}

void SetDrawableButtonImages(juce::DrawableButton& button, const std::unique_ptr<juce::Drawable>& offImage,
                             const std::unique_ptr<juce::Drawable>& onImage, juce::Colour offColour,
                             juce::Colour onColour, juce::Colour downColour)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Both images are needed; if either is missing the button keeps what it had.
    if (offImage == nullptr || onImage == nullptr)
        return;
    const auto visible = [](juce::Colour c) { return c.getAlpha() != 0; };
    const auto halfAlpha = [](juce::Colour c) { return c.withAlpha(static_cast<juce::uint8>(0x80)); };

    // The copies are taken while the image is still black. Once it has been recoloured,
    // replaceColour would find no black to change in them.
    auto downOff = offImage->createCopy();
    auto disabledOff = offImage->createCopy();
    if (visible(downColour))
        downOff->replaceColour(templateBlack, downColour);
    // An invisible colour leaves the images as they came. Otherwise the caller's own image is
    // changed, not a copy, so a later call with it finds no black where this one replaced it.
    if (visible(offColour))
    {
        offImage->replaceColour(templateBlack, offColour);
        disabledOff->replaceColour(templateBlack, halfAlpha(offColour));
    }

    auto downOn = onImage->createCopy();
    auto disabledOn = onImage->createCopy();
    if (visible(onColour))
    {
        onImage->replaceColour(templateBlack, onColour);
        disabledOn->replaceColour(templateBlack, halfAlpha(onColour));
    }
    if (visible(downColour))
        downOn->replaceColour(templateBlack, downColour);

    // The order is normal, over, down and disabled, first for off and then for on. The normal
    // image also serves for over, so hovering changes nothing. JUCE copies the images, so the
    // local ones may go when this returns.
    button.setImages(offImage.get(), offImage.get(), downOff.get(), disabledOff.get(), onImage.get(), onImage.get(),
                     downOn.get(), disabledOn.get());
}
