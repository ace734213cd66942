/*
 * Edits one headphone output's colour on a slider cut into bands, one unit per colour. A user's
 * move goes from slider value to band to colour, then into the property of the output named by
 * selectedOutput; a tree change runs the other way, through OnChanged to ShowColour. Both
 * directions read selectedOutput at the moment of the event, so the page has to set it before it
 * shows the strip. The popup's visibility decides whether tree changes move the thumb.
 */
#include "ui/console/settings/output/HeadphoneColorPopup.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"

#include <algorithm>
#include <cmath>

HeadphoneColorPicker::HeadphoneColorPicker(MxSyncTypes::Output& o, Property_Base<int>& selected)
    : output(o), selectedOutput(selected), lookAndFeel(std::make_unique<ColorsSliderLookAndFeel>())
{
    setOpaque(false);
    // All four outputs, whatever the model: selectedOutput names any of them.
    for (auto& h : output.headphones)
        h->headphoneColour.AddListener(this);
    lookAndFeel->colours.clear();
    for (std::size_t i = 0; i < SelectableColours.size(); ++i)
        lookAndFeel->colours.push_back(SelectableColours[i]);
    lookAndFeel->numColours = int(SelectableColours.size());
    slider.setLookAndFeel(lookAndFeel.get());
    slider.addListener(this);
    slider.setOpaque(false);
    // Sixteen colours give the range 0 to 16, so band j runs from j up to j + 1.
    slider.setRange(0.0, double(juce::jmax(0, lookAndFeel->numColours)), 0.1);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible(slider);
}

HeadphoneColorPicker::~HeadphoneColorPicker()
{
    for (auto& h : output.headphones)
        h->headphoneColour.RemoveListener(this);
    slider.removeListener(this);
    // The slider must let go of the look before lookAndFeel is destroyed.
    slider.setLookAndFeel(nullptr);
}

int HeadphoneColorPicker::bandOf(double value) const
{
    const int last = juce::jmax(0, lookAndFeel->numColours - 1);
    // The clamp keeps the result a valid index: with 16 colours, 16.0 becomes 15.0 and 3.7 gives
    // 3.
    return int(std::trunc(juce::jlimit(0.0, double(last), value)));
}

void HeadphoneColorPicker::ShowColour(juce::Colour c)
{
    const auto& list = lookAndFeel->colours;
    const auto at = std::find(list.begin(), list.end(), c);
    const int j = at == list.end() ? 0 : int(at - list.begin());
    // The middle of the band: colour 3 puts the thumb at 3.5, which bandOf turns back into 3.
    slider.setValue(double(j) + 0.5, juce::dontSendNotification);
    slider.repaint();
}

void HeadphoneColorPicker::sliderValueChanged(juce::Slider* s)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int o = selectedOutput.get();
    // With an empty list bandOf still returns 0, so the list is tested before it is indexed.
    if (s != &slider || o < 0 || o >= int(output.headphones.size()) || lookAndFeel->colours.empty())
        return;
    const auto colour = lookAndFeel->colours[size_t(bandOf(slider.getValue()))];
    auto& property = output.headphones[size_t(o)]->headphoneColour;
    // A drag passes several 0.1 steps inside one band; this keeps them from writing the same
    // colour again.
    if (property.Get() != colour)
        property.Set(colour);
}

void HeadphoneColorPicker::OnChanged(SyncPropertyBase<juce::Colour>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Only the output the open strip edits.
    const auto* popup = getParentComponent();
    if (popup == nullptr || !popup->isVisible())
        return;
    const int o = selectedOutput.get();
    if (o < 0 || o >= int(output.headphones.size()) || &p != &output.headphones[size_t(o)]->headphoneColour)
        return;
    const auto c = p.Get();
    // With the thumb at 3.8 and the colour of band 3 arriving, it stays put instead of jumping to
    // 3.5 under the user's hand.
    if (!lookAndFeel->colours.empty() && c == lookAndFeel->colours[size_t(bandOf(slider.getValue()))])
        return;
    ShowColour(c);
}

void HeadphoneColorPicker::paint(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(131), 0.0f, GetUIColour(129), float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
}

void HeadphoneColorPicker::resized()
{
    slider.setBounds(getLocalBounds());
}

HeadphoneColorPopup::HeadphoneColorPopup(MxSyncTypes::Output& output, Property_Base<int>& selectedOutput)
    : picker(std::make_unique<HeadphoneColorPicker>(output, selectedOutput))
{
    setName("Color Selection Slider");
    setOpaque(false);
    setWantsKeyboardFocus(true);
    addAndMakeVisible(*picker);
}

HeadphoneColorPopup::~HeadphoneColorPopup() = default;

void HeadphoneColorPopup::resized()
{
    picker->setBounds(getLocalBounds());
}

bool HeadphoneColorPopup::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // Returning true below marks Escape as used, so it does not travel on to the parent.
    closeButtonPressed();
    return true;
}

void HeadphoneColorPopup::closeButtonPressed()
{
    setVisible(false);
}
