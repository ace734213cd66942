/*
 * Builds the rows of the gain mode chooser from one fixed table and shows them in a call-out box.
 * Show closes what is open, has Update rebuild the rows for the routing held at that moment, then
 * hands this component to the new box. A click only reports its mode and ends the box; the mark
 * moves when the gainMode property changes, which updates the existing rows in place. A change of
 * routing is not listened for, so it shows at the next Update.
 */
#include "ui/mics/wireless/VesperGainModePopover.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

namespace {

using M = WirelessDeviceTypes;

// Simple drawings of our own at the sizes the rows give them.
struct ModeRow
{
    M::OutputGainMode mode;
    const char* text;
    const char* svg;
    bool blue; // black drawn blue; else the drawing's own colours
    int boxWidth, boxHeight;
    // Offered in the chooser: the unit takes no preset output from the
    // program (a choice would spring back at the next poll), so preset is
    // only ever shown as the unit's own.
    bool offered;
};

// The chooser lists its rows in this order. Each icon is fitted into its row's box, whatever size
// its SVG has.
const ModeRow modeRows[] = {
    { M::gainFine, "Manual",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="10"><g fill="#000000"><rect x="0" width="2" height="10"/>
<rect x="5" width="2" height="10"/><rect x="10" width="2" height="10"/><rect x="15" width="2" height="10"/>
<rect x="20" width="2" height="10"/><rect x="25" width="2" height="10"/><rect x="30" width="2" height="10"/></g></svg>)",
      true, 25, 17, true },
    { M::gainPreset, "Preset",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="23" height="18"><rect x="0" y="4" width="16" height="12" rx="2" fill="#000000"/>
<path d="M17 8 L23 4 L23 16 L17 12 Z" fill="#000000"/></svg>)",
      true, 25, 17, false },
    { M::gainHeadphone, "Headphone",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="21"><path d="M3 13 V10 A7.5 7.5 0 0 1 18 10 V13" fill="none" stroke="#ffffff" stroke-width="2"/>
<rect x="1" y="12" width="5" height="8" rx="1.5" fill="#4681cd"/><rect x="15" y="12" width="5" height="8" rx="1.5" fill="#4681cd"/></svg>)",
      false, 21, 20, true },
    { M::gainHeadset, "Headset",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="24"><path d="M3 12 V9 A7 7 0 0 1 17 9 V12" fill="none" stroke="#ffffff" stroke-width="2"/>
<rect x="1" y="11" width="4" height="7" rx="1.5" fill="#4681cd"/><rect x="15" y="11" width="4" height="7" rx="1.5" fill="#4681cd"/>
<path d="M3 18 Q4 23 10 22" fill="none" stroke="#ffffff" stroke-width="1.5"/><circle cx="11" cy="22" r="1.6" fill="#ffffff"/></svg>)",
      false, 21, 25, true },
};

const ModeRow* rowFor(int mode)
{
    for (const auto& r : modeRows)
        if (r.mode == mode)
            return &r;
    return nullptr;
}

juce::CallOutBox* enclosingBox(juce::Component& c)
{
    return c.findParentComponentOfClass<juce::CallOutBox>();
}

} // namespace

// Null when the table has no such mode or the SVG gives no drawable, so callers have to check. The
// caller owns the result.
std::unique_ptr<juce::Drawable> CreateGainModeIcon(WirelessDeviceTypes::OutputGainMode mode)
{
    const auto* row = rowFor(mode);
    if (row == nullptr)
        return nullptr;
    auto d = createDrawableFromSvg(row->svg);
    if (d != nullptr && row->blue)
        d->replaceColour(juce::Colours::black, juce::Colour(0xff4681cd));
    return d;
}

GainModeItem::GainModeItem(WirelessDeviceTypes::OutputGainMode m)
    : juce::Button({}),
      mode(m),
      text(rowFor(m) != nullptr ? juce::translate(rowFor(m)->text) : juce::String()),
      icon(CreateGainModeIcon(m))
{
    selectedLink = selected.changed.connect([this](bool) { repaint(); });
}

void GainModeItem::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    auto fill = juce::Colour(selected.get() ? selectedColour : plainColour);
    if (highlighted)
        fill = fill.brighter(0.1f);
    g.setColour(fill);
    g.fillRect(0, 0, getWidth(), getHeight() - 1); // the last row is the separator

    const auto* row = rowFor(mode);
    if (icon == nullptr || row == nullptr)
        return;
    // With the popover's width of 126 the icon column starts at 92: an icon 21 wide is centred in
    // its 25 pixels from 94, and the name ends at 85.
    const int column = getWidth() - 9 - 25;
    const juce::Rectangle<int> box(column + (25 - row->boxWidth) / 2, (getHeight() - 1 - row->boxHeight) / 2,
                                   row->boxWidth, row->boxHeight);
    icon->drawWithin(g, box.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 14.0f));
    g.drawText(text, juce::Rectangle<int>(0, 0, column - 7, getHeight() - 1), juce::Justification::centredRight, true);
}

VesperSettings::GainModePopover::GainModePopover()
{
    gainModeLink = gainMode.changed.connect([this](WirelessDeviceTypes::OutputGainMode m) { OnGainModeChanged(m); });
}

VesperSettings::GainModePopover::~GainModePopover()
{
    // The box only borrows this component, so it has to end before the rows and the component do.
    close();
    removeAllChildren();
    while (!items.empty())
        items.pop_back();
}

void VesperSettings::GainModePopover::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent(i);
    while (!items.empty())
        items.pop_back();

    // Timecode on the output pair (TC 1, TC 5) leaves no headphone or headset.
    const int last = (routing.get() & ~4) == VesperRxTypes::routingTc1 ? M::gainPreset : M::gainHeadset;
    for (const auto& row : modeRows)
    {
        // Clearing the bit of value 4 turns routings 3 and 7 both into 3, so one test finds both
        // timecode cases. The comparison needs headphone and headset to be numbered above preset.
        // Timecode on the pair leaves one row, any other routing three.
        if (!row.offered || row.mode > last)
            continue;
        auto item = std::make_unique<GainModeItem>(row.mode);
        item->onClick = [this, mode = row.mode] {
            gainModeChosen(mode);
            // The row (and this lambda) may be gone once the box ends.
            if (auto* box = enclosingBox(*this))
                box->exitModalState(0);
        };
        addAndMakeVisible(*item);
        items.push_back(std::move(item));
    }
    // While the unit is on preset no row is marked, since that mode has no row here.
    for (auto& item : items)
        item->selected.set(item->mode == gainMode.get());
    setBounds(getX(), getY(), width, rowPitch * int(items.size()));
    // setBounds calls resized only when the size changes. Three rows replaced by three new ones
    // keep the height of 117, and without this call the new rows would have no bounds.
    resized();
}

void VesperSettings::GainModePopover::Show(juce::Rectangle<int> screenArea)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (auto* box = enclosingBox(*this))
        box->exitModalState(0);
    close();
    Update();
    auto& box = callout.show(*this, screenArea, nullptr);
    box.setAlwaysOnTop(true);
    box.setArrowSize(0.0f);
    // A click outside the box closes it and still reaches the component it was aimed at.
    box.setDismissalMouseClicksAreAlwaysConsumed(false);
}

void VesperSettings::GainModePopover::close()
{
    callout.close();
}

void VesperSettings::GainModePopover::resized()
{
    auto area = getLocalBounds();
    for (auto& item : items)
    {
        // Each row gets 38 of the 39 pixels of its pitch; the last one stays empty as a gap.
        item->setBounds(area.removeFromTop(rowPitch - 1));
        area.removeFromTop(1);
    }
}

void VesperSettings::GainModePopover::OnGainModeChanged(WirelessDeviceTypes::OutputGainMode m)
{
    for (auto& item : items)
        item->selected.set(item->mode == m);
}
