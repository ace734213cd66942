/*
 * Supplies the table of known USB devices and paints the three widgets built around it. The plate
 * and the high-pass switch hold properties that their owner sets, and a change signal refreshes
 * the text or repaints. A click on the switch travels the same way: it sets the value, and the
 * value's signal updates the toggle and the label. The update notice keeps no such state and only
 * paints its icon and message.
 */
#include "ui/lumara/mixer/USBHostingWidgets.h"

#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>
#include <utility>

namespace {

// A USB stick with a warning mark, 58 x 51.
constexpr const char* updateIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="51" viewBox="0 0 58 51">
<path fill="#ffffff" fill-rule="evenodd" d="M6 0h14v8h4v31H2V8h4zm3 3v4h3V3zm5 0v4h3V3zM5 11v25h16V11z"/>
<path fill="#ff0055" fill-rule="evenodd" d="M44 14l14 26H30zm-1.5 8v10h3V22zm0 12v3h3v-3z"/>
<path fill="#ffffff" d="M9 39h8v12H9z"/></svg>)svg";

const juce::Colour hpfAccent { 0xffbdff00 };

} // namespace

// The table is built on the first call and lives until the program ends, so the pointers
// findHostedUsbDevice returns stay valid.
const std::vector<HostedUsbDevice>& hostedUsbDevices()
{
    using H = HostedUsbDevice::HighPass;
    // Values after the name are high-pass kind, hfBoost, pad and gainOffset, and omitted ones keep
    // their defaults. Id 28 has pad but no hfBoost; id 74 adds 22 to the shown gain. One name may
    // stand under several ids, as with 42 and 46, so look rows up by id.
    static const std::vector<HostedUsbDevice> rows {
        { 10, "Karst One" },
        { 21, "Quillon Mini" },
        { 26, "Sable Egret", H::offLowHigh, true, true },
        { 28, "Sable 2", H::offLowHigh, false, true },
        { 35, "Karst Mini" },
        { 38, "Mixara Studio" },
        { 42, "Airlet II" },
        { 46, "Airlet II" },
        { 51, "Orca Alpha", H::offLowHigh },
        { 53, "Quillon+", H::offLowHigh },
        { 56, "TIDEL" },
        { 57, "TIDEL" },
        { 62, "Orca Beta", H::offLowHigh },
        { 70, "Minnow" },
        { 74, "Bramble USB", H::offLow60Hz, false, false, 22 },
        { 78, "Mixara COMPACT" },
        { 84, "Linnet 5th Gen", H::offLowHigh },
        { 88, "Vesper" },
        { 97, "Airlet" },
        { 106, "Pipit" },
        { 112, "KELMLink II" },
        { 125, "Pipit CAMERA" },
        { 128, "HDMI to USB-C" },
        { 129, "Pipit CAMERA" },
    };
    return rows;
}

const HostedUsbDevice* findHostedUsbDevice(int productId)
{
    for (const auto& row : hostedUsbDevices())
        if (row.productId == productId)
            return &row;
    return nullptr;
}

// --- the plate ------------------------------------------------------------------

USBHostingTypePanel::USBHostingTypePanel()
{
    // The name is looked up once per change and kept for paint. An id without a row clears it, so
    // the plate never shows the previous device's name.
    productConnection = productId.changed.connect([this](unsigned short pid) {
        const auto* row = findHostedUsbDevice(pid);
        deviceName = row != nullptr ? juce::String(row->name) : juce::String();
        repaint();
    });
}

USBHostingTypePanel::~USBHostingTypePanel() = default;

void USBHostingTypePanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff3a3a3a));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(14.0f));
    g.drawText(deviceName.toUpperCase(), getLocalBounds(), juce::Justification::centred, true);
}

// --- the high-pass switch ----------------------------------------------------------------

USBHostingHPFPanel::USBHostingHPFPanel(Clock& clock) : toggle(std::make_unique<ToggleWithHold>(nullptr, 0, clock))
{
    toggle->onColour = hpfAccent;
    // The toggle and both labels let clicks through, so a press anywhere on the panel reaches
    // mouseDown, which steps the value.
    toggle->setInterceptsMouseClicks(false, false);
    for (auto [label, colour] :
         { std::pair { &caption, juce::Colour(0xffffffff) }, std::pair { &state, juce::Colour(0xff6c6c6c) } })
    {
        label->setFont(GetLumaraFont(14.0f));
        label->setColour(juce::Label::textColourId, colour);
        label->setJustificationType(juce::Justification::centredLeft);
        label->setBorderSize({});
        label->setInterceptsMouseClicks(false, false);
    }
    caption.setText("HPF", juce::dontSendNotification);
    addAndMakeVisible(*toggle);
    addAndMakeVisible(caption);
    addAndMakeVisible(state);
    own.push_back(hasHighStep.changed.connect([this](bool) { Refresh(); }));
    own.push_back(lowStepIs60Hz.changed.connect([this](bool) { Refresh(); }));
    own.push_back(value.changed.connect([this](HighPassFiltrable) { Refresh(); }));
    // The signals report later changes only, so the starting value is shown by hand.
    Refresh();
}

USBHostingHPFPanel::~USBHostingHPFPanel()
{
    own.clear();
}

void USBHostingHPFPanel::Refresh()
{
    const int v = int(value.get());
    toggle->setToggleState(v != 0, juce::dontSendNotification);
    if (v == 0)
        state.setText(juce::String("Off").toUpperCase(), juce::dontSendNotification);
    else if (v == 1)
        state.setText(lowStepIs60Hz.get() ? "60Hz" : "75Hz", juce::dontSendNotification);
    else if (v == 2)
        state.setText("150Hz", juce::dontSendNotification);
}

void USBHostingHPFPanel::mouseDown(const juce::MouseEvent&)
{
    // With the high step the value runs 0, 1, 2, 0; without it 0, 1, 0. A 2 left over when
    // hasHighStep goes off is not below last, which is then 1, so the next click gives 0.
    const int v = int(value.get());
    const int last = 1 + (hasHighStep.get() ? 1 : 0);
    value.set(HighPassFiltrable(v < last ? v + 1 : 0));
}

void USBHostingHPFPanel::resized()
{
    // At a width of 100 the toggle takes 0 to 22, the caption 28 to 57 and the state text the
    // remaining 37.
    auto area = getLocalBounds();
    toggle->setBounds(area.removeFromLeft(std::min(area.getWidth(), 22)));
    area.removeFromLeft(std::min(area.getWidth(), 6));
    caption.setBounds(area.removeFromLeft(std::min(area.getWidth(), 29)));
    area.removeFromLeft(std::min(area.getWidth(), 6));
    state.setBounds(area);
}

// --- the update notice ------------------------------------------------------------------

USBHostUpdateRequiredOverlay::USBHostUpdateRequiredOverlay() : icon(createDrawableFromSvg(updateIcon))
{
    // An opaque component must cover its whole area itself; the fillAll in paint does that.
    setOpaque(true);
}

USBHostUpdateRequiredOverlay::~USBHostUpdateRequiredOverlay() = default;

juce::Rectangle<int> USBHostUpdateRequiredOverlay::iconBounds() const
{
    return { (getWidth() - iconBox) / 2, iconTop, iconBox, iconBox };
}

void USBHostUpdateRequiredOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff171717));
    if (icon != nullptr)
        icon->drawWithin(g, iconBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    auto area = getLocalBounds();
    // The text starts at 50 + 70 + 30 = 150, below the icon box.
    area.removeFromTop(std::min(area.getHeight(), iconTop + iconBox + textGap));
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(18.0f));
    g.drawFittedText(message, area, juce::Justification::centredTop, 2, 1.0f);
}
