/*
 * Draws a rounded notice card and stacks its sign, text and button from top to bottom. resized()
 * stores the two rectangles that paint() then uses, and a click on the button only emits false on
 * the signal given to the constructor, leaving the closing to whoever listens.
 */
#include "ui/mics/usb/UnrecognizedUSBMicComponent.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>

// Named: the library is compiled in batches.
namespace usb_mic_notice {

// Our own warning sign, 56 x 47.
constexpr const char* warningSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="47">
<path fill="#FFDF37" d="M28 0 L56 47 H0 Z"/><rect x="25.5" y="15" width="5" height="18" rx="2" fill="#000000"/>
<circle cx="28" cy="39" r="3" fill="#000000"/></svg>)svg";

} // namespace usb_mic_notice

UnrecognizedUSBMicComponent::UnrecognizedUSBMicComponent(sigslot::signal<bool>& show)
    : dismissButton(juce::translate("Dismiss")), picture(createDrawableFromSvg(usb_mic_notice::warningSvg))
{
    // The rounded corners leave pixels unpainted, so the parent has to draw behind them.
    setOpaque(false);
    dismissButton.setColour(juce::TextButton::buttonColourId, GetUIColour(118));
    dismissButton.setColour(juce::TextButton::buttonOnColourId, GetUIColour(118));
    dismissButton.setColour(juce::TextButton::textColourOffId, GetUIColour(64));
    dismissButton.setDescription(dismissButton.getButtonText());
    // The lambda holds a reference to the caller's signal, so that signal has to outlive this
    // component.
    dismissButton.onClick = [&show] { show(false); };
    addAndMakeVisible(dismissButton);
}

UnrecognizedUSBMicComponent::~UnrecognizedUSBMicComponent() = default;

void UnrecognizedUSBMicComponent::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    picture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 18.0f));
    g.drawFittedText(juce::translate("The firmware of your USB device is not fully compatible.\nPlease update your "
                                     "firmware using Orvane to continue."),
                     textArea, juce::Justification::centred, 2, 0.0f);
}

void UnrecognizedUSBMicComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Each band takes what the ones above leave: a height of 300 gives 20, 75, 150 and a button 50
    // high, while 100 gives 20, 75, 5 and a button of no height.
    const int tm = std::min(h, 20);
    const int ph = std::min(h - tm, 75);
    const int th = std::min(h - tm - ph, 150);
    pictureArea = { 0, tm, w, ph };
    textArea = { 0, tm + ph, w, th };
    const int x = static_cast<int>(w * 0.3);
    dismissButton.setBounds(x, tm + ph + th, std::max(w - 2 * x, 0), std::max(std::min(h - tm - ph - th, 50), 0));
}
