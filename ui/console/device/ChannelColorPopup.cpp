/*
 * Offers a row of colours for one input source and writes the pick to the console. A change of
 * colourPickerChannel makes the picker look up the source on that channel, bind a record to it and
 * place the slider on its present colour; moving the slider then turns the position into a colour
 * and sets it on that record. The window keeps the picker near its bottom edge with a close button
 * beside it, and a press outside the picker sets the shared channel to -1. Nothing is laid out
 * until setPicker has handed the picker over.
 */
#include "ui/console/device/ChannelColorPopup.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"
#include "ui/console/kit/looks/ConsoleGradients.h"

#include "ui/console/kit/buttons/CloseWindowButton.h"

#include <algorithm>

namespace {

class PopupButtonLook final : public juce::LookAndFeel_V4
{
public:
    // The window takes ownership of the returned button. The type argument is ignored because the
    // pop-up asks for a close button and no other.
    juce::Button* createDocumentWindowButton(int) override
    {
        auto* b = new CloseWindowButton();
        b->setDescription(TRANS("Close"));
        return b;
    }
};

constexpr int closeButtonSize = 35, closeButtonGap = 10;

} // namespace

ChannelColorPicker::ChannelColorPicker(Property_Base<int>& pickerChannel, SyncMultiClient& c)
    : colourPickerChannel(pickerChannel), client(c), sliderLookAndFeel(std::make_unique<ColorsSliderLookAndFeel>())
{
    setOpaque(false);
    colourSlider.setLookAndFeel(sliderLookAndFeel.get());
    colourSlider.addListener(this);
    colourSlider.setOpaque(false);
    colourSlider.setRange(0.0, 11.0, 1.0);
    colourSlider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible(colourSlider);
    channelConnection = colourPickerChannel.changed.connect([this](int ch) { OnPickerChannelChanged(ch); });
    OnPickerChannelChanged(colourPickerChannel.get());
}

ChannelColorPicker::~ChannelColorPicker()
{
    // Disconnected first, so a channel change cannot reach the picker while it comes apart.
    channelConnection.disconnect();
    colourSlider.removeListener(this);
    colourSlider.setLookAndFeel(nullptr);
}

void ChannelColorPicker::OnPickerChannelChanged(int)
{
    const int ch = colourPickerChannel.get();
    MxSyncTypes::Channel channel(client, ch);
    sourceRecord.reset();
    const int t = channel.channelInputSource.Get();
    // A number that is no source binds the record to no node at all.
    sourceRecord = std::make_unique<MxSyncTypes::InputSource>(client, t);
    sliderLookAndFeel->SetColourType(t);
    // Sources 0 to 6 get one more position: type 3 has the thirteen stops 0 to 12, type 7 the
    // twelve stops 0 to 11.
    const bool ownColourFirst = t >= 0 && t <= 6;
    colourSlider.setRange(0.0, ownColourFirst ? 12.0 : 11.0, 1.0);
    const auto present = sourceRecord->inputColour.Get();
    const auto& list = sliderLookAndFeel->colours;
    const auto at = std::find(list.begin(), list.end(), present);
    const int position = at == list.end() ? 0 : int(at - list.begin());
    // Placed without notification: opening on a colour not offered must not
    // write one the user never chose.
    colourSlider.setValue(double(position), juce::dontSendNotification);
    resized();
}

void ChannelColorPicker::sliderValueChanged(juce::Slider* slider)
{
    if (slider != &colourSlider || sourceRecord == nullptr)
        return;
    const int count = sliderLookAndFeel->numColours;
    const auto& list = sliderLookAndFeel->colours;
    if (count <= 0 || list.empty())
        return;
    // Cut to the last index that both numColours and the list allow: with twelve colours, position
    // 12 gives index 11.
    const int i = int(std::clamp(colourSlider.getValue(), 0.0, double(std::min(count, int(list.size())) - 1)));
    const auto c = list[size_t(i)];
    // A colour the source already has is not written again.
    if (c != sourceRecord->inputColour.Get())
        sourceRecord->inputColour.Set(c);
}

void ChannelColorPicker::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setGradientFill(MakeColourGradient(GetGradientStops(3), true, area));
    g.fillRoundedRectangle(area, 8.0f);
}

void ChannelColorPicker::resized()
{
    colourSlider.setBounds(getLocalBounds());
}

ChannelColorPopup::ChannelColorPopup(Property_Base<int>& pickerChannel)
    : juce::DialogWindow("ColorPicker", GetUIColour(3), false, false, 1.0f),
      colourPickerChannel(pickerChannel),
      buttonLook(std::make_unique<PopupButtonLook>())
{
    // Set before the buttons are requested, since the window builds them through its look and
    // feel.
    setLookAndFeel(buttonLook.get());
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    // Set directly: the window would make the colour opaque on a display
    // without a compositor, and the page must show through.
    setColour(juce::ResizableWindow::backgroundColourId, GetUIColour(3));
    closeConnection = closeSignal.connect([this] { HidePopup(); });
}

ChannelColorPopup::~ChannelColorPopup()
{
    // The window's buttons come from the look: both go before it does.
    setLookAndFeel(nullptr);
    clearContentComponent();
    picker.reset();
    closeConnection.disconnect();
}

void ChannelColorPopup::setPicker(std::unique_ptr<ChannelColorPicker> p)
{
    picker = std::move(p);
    setOpaque(false);
    setDraggable(false);
    setResizable(false, false);
    // The false leaves the window at its own size instead of fitting it to the picker; resized
    // then places the picker inside.
    setContentNonOwned(picker.get(), false);
    resized();
}

void ChannelColorPopup::mouseDown(const juce::MouseEvent& e)
{
    if (colourPickerChannel.get() == -1)
        return;
    // Presses on the picker or its children belong to the choice of a colour and must not end it.
    if (picker != nullptr && (e.eventComponent == picker.get() || picker->isParentOf(e.eventComponent)))
        return;
    colourPickerChannel.set(-1);
}

void ChannelColorPopup::paint(juce::Graphics&) {}

void ChannelColorPopup::resized()
{
    if (picker == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    // Each subtraction is capped so that a small window gives zero sizes, not negative ones. At
    // 800 by 480 the picker is 424 wide and 35 high at (45, 408), and the close button starts at x
    // 479.
    const int x = std::min(w, 45);
    const int a = h - std::min(h, 37);
    const int ph = std::min(a, 35);
    picker->setBounds(x, a - ph, (w - x) - std::min(w - x, 331), ph);
    if (auto* close = getCloseButton())
        close->setBounds(picker->getRight() + closeButtonGap, picker->getY(), closeButtonSize, closeButtonSize);
}

void ChannelColorPopup::closeButtonPressed()
{
    setVisible(false);
}

void ChannelColorPopup::HidePopup()
{
    setVisible(false);
}
