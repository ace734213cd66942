/*
 * Shows four switches for an equaliser, one for the whole and one for each band, and writes clicks
 * back to the properties behind them. There are two property bundles, and a selection function
 * supplied by the derived class decides which one the switches stand for. A click only flips a
 * property; its change signal then leads to RefreshSwitches, which redraws all four buttons.
 * Derived constructors have to call Wire and then RefreshSwitches, because the base constructor
 * does neither.
 */
#include "ui/console/processing/processors/ZarnexEQPower.h"

#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>
#include <string_view>

namespace {

// Our own white glyphs: a power sign and the letters H, M and L.
constexpr std::string_view powerSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="31" viewBox="0 0 27 31">
<path d="M8 7.5 A11 11 0 1 0 19 7.5" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>
<rect x="12" y="1" width="3" height="14" rx="1.5" fill="#FFFFFF"/></svg>)svg";
constexpr std::string_view highSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="21" viewBox="0 0 17 21">
<path d="M0 0h3.5v8.6h10V0H17v21h-3.5v-9.2h-10V21H0z" fill="#FFFFFF"/></svg>)svg";
constexpr std::string_view midSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="21" viewBox="0 0 22 21">
<path d="M0 0h4l7 13 7-13h4v21h-3.5V6.5L12.3 18h-2.6L3.5 6.5V21H0z" fill="#FFFFFF"/></svg>)svg";
constexpr std::string_view lowSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="21" viewBox="0 0 13 21">
<path d="M0 0h3.5v17.8H13V21H0z" fill="#FFFFFF"/></svg>)svg";

void setUp(juce::Component& column, DeviceConfigButton& b, const char* description, std::string_view svg, float w,
           float h, juce::Button::Listener* listener)
{
    b.setDescription(juce::translate(description));
    b.onColour = juce::Colour(0xffbdff00);
    b.repaint();
    b.offColour = juce::Colour(0xff000000);
    b.repaint();
    b.icon = createDrawableFromSvg(svg);
    b.iconSize = { w, h };
    // Comes after the icon and its size are assigned, so that the button's layout runs with both
    // in place.
    b.resized();
    b.addListener(listener);
    column.addAndMakeVisible(b);
}

} // namespace

ZarnexEQPowerBase::ZarnexEQPowerBase(Property_Base<ChannelProcessorType>& processor, ProcessingProperties& a,
                                     ProcessingProperties& b)
    : type(processor), first(a), second(b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    setUp(*this, power, "Equalizer Power", powerSvg, 26.6f, 29.9f, this);
    setUp(*this, high, "Equalizer High Power", highSvg, 21.0f, 38.0f, this);
    setUp(*this, mid, "Equalizer Mid Power", midSvg, 26.0f, 38.0f, this);
    setUp(*this, low, "Equalizer Low Power", lowSvg, 15.0f, 38.0f, this);
}

ZarnexEQPowerBase::~ZarnexEQPowerBase()
{
    // The change handlers capture this object and use its buttons, so they are dropped before the
    // rest is taken apart.
    connections.clear();
    for (auto* b : { &power, &high, &mid, &low })
        b->removeListener(this);
}

void ZarnexEQPowerBase::Wire(std::function<bool()> select)
{
    // Stored before any handler is connected, since the handlers call it and calling an empty
    // function would throw.
    selection = std::move(select);
    // The generic parameter lets one handler serve signals of different types; it ignores the
    // reported value and reads the current state again.
    const auto refresh = [this](const auto&) { RefreshSwitches(selection()); };
    connections.push_back(type.changed.connect(refresh));
    // The flags of both bundles are connected once, so a change of selection needs no rewiring. A
    // change in the bundle not chosen merely causes a redraw with the same states.
    for (ChannelProcessingProperties* m : { &second.channel, &first.channel })
        for (auto* flag : { &m->eq.on, &m->eq.lowOn, &m->eq.midOn, &m->eq.highOn })
            connections.push_back(flag->changed.connect(refresh));
}

EQInfo& ZarnexEQPowerBase::Chosen(bool secondBundle) const
{
    return secondBundle ? second.channel.eq : first.channel.eq;
}

void ZarnexEQPowerBase::RefreshSwitches(bool secondBundle)
{
    // While another processor is shown the buttons keep their last states. The processor property
    // is connected as well, so returning to the equaliser brings them up to date.
    if (type.get() != ChannelProcessorType::Equaliser)
        return;
    const auto& eq = Chosen(secondBundle);
    const std::pair<DeviceConfigButton*, bool> states[] = {
        { &power, eq.on.get() }, { &high, eq.highOn.get() }, { &mid, eq.midOn.get() }, { &low, eq.lowOn.get() }
    };
    for (auto [button, on] : states)
    {
        button->isOn = on;
        button->repaint();
    }
    repaint();
}

void ZarnexEQPowerBase::buttonClicked(juce::Button* b)
{
    // Clicks are ignored until Wire has supplied a selection, and whenever the equaliser is not
    // the current processor.
    if (type.get() != ChannelProcessorType::Equaliser || !selection)
        return;
    auto& eq = Chosen(selection());
    Property_Base<bool>* flag = b == &power  ? &eq.on
                                : b == &high ? &eq.highOn
                                : b == &mid  ? &eq.midOn
                                : b == &low  ? &eq.lowOn
                                             : nullptr;
    if (flag != nullptr)
        flag->set(!flag->get());
}

void ZarnexEQPowerBase::resized()
{
    auto work = getLocalBounds().withTrimmedLeft(7).withTrimmedTop(10).withTrimmedBottom(10);
    const int rowHeight = std::max(work.getHeight() / 4, 0);
    const int x = 7 + (work.getWidth() - 40) / 2;
    int top = 0;
    for (auto* b : { &power, &high, &mid, &low })
    {
        // The last row takes the rest of the integer division: a component 298 high has 278 to
        // share, giving three rows of 69 and one of 71. The 40 pixel buttons are centred in their
        // rows, the first at y 24 and the last at 232.
        const int h = b == &low ? std::max(work.getHeight() - top, 0) : std::min(rowHeight, work.getHeight() - top);
        b->setBounds(x, 10 + top + (h - 40) / 2, 40, 40);
        top += std::max(h, 0);
    }
}

ZarnexEQPowerMx::ZarnexEQPowerMx(Property_Base<ChannelProcessorType>& processor, ProcessingProperties& a,
                                 ProcessingProperties& b, Property_Base<bool>& hostedDevice,
                                 Property_Base<bool>& usb2Source)
    : ZarnexEQPowerBase(processor, a, b)
{
    // The second bundle is chosen only while both properties are true. They are captured by
    // reference and must outlive this component.
    const auto selection = [&hostedDevice, &usb2Source] { return hostedDevice.get() && usb2Source.get(); };
    Wire(selection);
    // Wire does not know these two properties, so each gets its own connection; without them the
    // switches would go on showing the previously chosen bundle.
    connections.push_back(hostedDevice.changed.connect([this, selection](bool) { RefreshSwitches(selection()); }));
    connections.push_back(usb2Source.changed.connect([this, selection](bool) { RefreshSwitches(selection()); }));
    RefreshSwitches(selection());
}

ZarnexEQPowerTd::ZarnexEQPowerTd(Property_Base<ChannelProcessorType>& processor, ProcessingProperties& a,
                                 ProcessingProperties& b, Property_Base<int>& channel)
    : ZarnexEQPowerBase(processor, a, b)
{
    // Channel 6 selects the second bundle and all other values the first.
    const auto selection = [&channel] { return channel.get() == 6; };
    Wire(selection);
    connections.push_back(channel.changed.connect([this, selection](int) { RefreshSwitches(selection()); }));
    // Sets the initial states, since the connections react to later changes only.
    RefreshSwitches(selection());
}
