// The minus and plus symbols of the wireless steppers, black templates on a
// 492 x 492 canvas for SetDrawableButtonImages, and their colours.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

std::unique_ptr<juce::Drawable> createStepMinusIcon();
std::unique_ptr<juce::Drawable> createStepPlusIcon();

// c with red, green and blue scaled by 5/7 and truncated: the pressed colour.
juce::Colour stepPressedColour(juce::Colour c);

// Gives button the symbol in colour c, pressed in stepPressedColour(c).
void setStepIcon(juce::DrawableButton& button, bool plus, juce::Colour c);
