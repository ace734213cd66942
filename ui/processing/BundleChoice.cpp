/*
 * Reduces one or two properties to a single flag, read once without a signal at construction and
 * then followed through links.
 */
#include "ui/processing/BundleChoice.h"

BundleChoice::BundleChoice(Property_Base<bool>& hostedSupported, Property_Base<bool>& usb2Selected)
    : hosted(hostedSupported.get() && usb2Selected.get())
{
    const auto follow = [this, &hostedSupported, &usb2Selected](bool) {
        update(hostedSupported.get() && usb2Selected.get());
    };
    first = hostedSupported.changed.connect(follow);
    second = usb2Selected.changed.connect(follow);
}

BundleChoice::BundleChoice(Property_Base<int>& selectedInput) : hosted(selectedInput.get() == 6)
{
    first = selectedInput.changed.connect([this](int input) { update(input == 6); });
}

void BundleChoice::update(bool now)
{
    // Silent when the result stays the same, as when one flag rises while the other is still
    // false.
    if (now == hosted)
        return;
    // Stored before the signal, so a listener that calls usesHosted() sees the new value.
    hosted = now;
    changed(now);
}
