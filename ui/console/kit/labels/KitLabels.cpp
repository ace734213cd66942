/*
 * Applies the button-text settings to a label the caller owns; only the justification varies
 * between calls.
 */
#include "ui/console/kit/labels/KitLabels.h"

void makeButtonLabel(juce::Label& label, juce::Justification justification)
{
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    label.setJustificationType(justification);
}
