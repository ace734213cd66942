/*
 * Offers the functions a unit's hardware button can take, as a column of items with text and icon.
 * Show runs Update, which reads the target's kind, product id and current mode from the session
 * and makes one Item for each mode that modesFor lists. It then sizes the column to that count and
 * hands it to the call-out. The items belong to this component and stay until the next Update; the
 * call-out can close and open around them. When the target is about to change, an open box is
 * closed.
 */
#include "ui/mics/wireless/WirelessButtonModePopOver.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>
#include <utility>

namespace {

using K = BaseSessionInfo;

// Simple drawings of our own at the sizes the chooser gives them.
const char* const backlightSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
<path d="M4 14 A6 6 0 0 1 16 14 Z" fill="#FFFFFF"/><g stroke="#FFFFFF" stroke-width="1.5" stroke-linecap="round">
<line x1="10" y1="2" x2="10" y2="5"/><line x1="2" y1="8" x2="4.5" y2="9.5"/><line x1="18" y1="8" x2="15.5" y2="9.5"/>
<line x1="1" y1="17" x2="19" y2="17"/></g></svg>)";
const char* const noneSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="202" height="201">
<circle cx="101" cy="100.5" r="88" fill="none" stroke="#000000" stroke-width="22"/>
<line x1="38" y1="163" x2="164" y2="38" stroke="#000000" stroke-width="22"/></svg>)";
const char* const markerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="19">
<rect x="0" y="0" width="2" height="19" fill="#000000"/><path d="M2 1 L15 5 L2 10 Z" fill="#000000"/></svg>)";
const char* const muteSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="20">
<rect x="4" y="1" width="6" height="11" rx="3" fill="#FFFFFF"/>
<path d="M1.5 9 A5.5 5.5 0 0 0 12.5 9" fill="none" stroke="#FFFFFF" stroke-width="1.5"/>
<rect x="6.3" y="14" width="1.4" height="4" fill="#FFFFFF"/>
<line x1="1" y1="19" x2="13" y2="1" stroke="#FFFFFF" stroke-width="1.5"/></svg>)";
const char* const recordSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">
<circle cx="12" cy="12" r="11" fill="#848484"/></svg>)";

// Recolours a one-colour drawing. The replacement looks for exactly the colour in from, so it must
// match the fill or stroke written in the SVG, or the icon keeps its drawn colour. A drawing that
// could not be made stays null, and the item then shows its text alone.
std::unique_ptr<juce::Drawable> iconFrom(const char* svg, juce::Colour from, juce::Colour to)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr && from != to)
        d->replaceColour(from, to);
    return d;
}

// The button modes a unit offers, in list order.
std::vector<int> modesFor(std::uint32_t kind, unsigned short productId)
{
    // For a paired transmitter the kind does not settle the modes; its product id does. Product 99
    // gets the list of Sedge, 86 and 95 that of VesperTx, and another id falls through to the
    // empty list.
    const bool paired = kind == K::PairedTx1 || kind == K::PairedTx2;
    // The order here is the order on screen from the top: this kind shows mode 1 above mode 0.
    if (kind == K::Airlet2Rx)
        return { 1, 0 };
    if (kind == K::Airlet2Tx)
        return { 2, 1, 3, 0 };
    if (kind == K::Sedge || (paired && productId == 99))
        return { 0, 1 };
    if (kind == K::VesperRx || kind == K::Airlet3Rx)
        return { 0, 1, 3 };
    if (kind == K::VesperTx || kind == K::Airlet3Tx || (paired && (productId == 86 || productId == 95)))
        return { 0, 1, 2 };
    // No modes means no items, and Show then sizes the chooser to height 0.
    return {};
}

// Mode 0 has two meanings: "Backlight" on an Airlet2Rx and "None" on other kinds.
// GetButtonModeIcon makes the same distinction, so the two must change together.
juce::String modeText(int mode, std::uint32_t kind)
{
    switch (mode)
    {
        case 0: return juce::translate(kind == K::Airlet2Rx ? "Backlight" : "None");
        case 1: return juce::translate("MARKER");
        case 2: return juce::translate("MUTE");
        case 3: return juce::translate("Record");
        default: return {};
    }
}

} // namespace

std::unique_ptr<juce::Drawable> GetButtonModeIcon(int value, std::uint32_t kind)
{
    switch (value)
    {
        case 0:
            if (kind == K::Airlet2Rx)
                return createDrawableFromSvg(backlightSvg);
            return iconFrom(noneSvg, juce::Colours::black, juce::Colour(0xff848484));
        case 1: return iconFrom(markerSvg, juce::Colours::black, juce::Colour(0xff498f37));
        case 2: return iconFrom(muteSvg, juce::Colours::white, juce::Colour(0xffff5c00));
        case 3: return iconFrom(recordSvg, juce::Colour(0xff848484), GetUIColour(26));
        default: return nullptr;
    }
}

// --- item ---------------------------------------------------------------------------------

WirelessButtonModePopOver::Item::Item(int m, juce::String t, std::unique_ptr<juce::Drawable> i, bool s)
    : juce::Button({}), mode(m), text(std::move(t)), icon(std::move(i)), selected(s)
{
    // The button's own name is empty, so the description carries the wording for screen readers.
    setDescription(text);
}

void WirelessButtonModePopOver::Item::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    // The lowest pixel row is left unpainted, which sets the item off from the next one.
    const int w = getWidth(), h = std::max(getHeight() - 1, 0);
    auto colour = juce::Colour(selected ? 0xff353535 : 0xff545554);
    if (highlighted)
        colour = colour.brighter(0.1f);
    g.setColour(colour);
    g.fillRect(0, 0, w, h);

    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 12.0f));
    if (icon == nullptr)
    {
        g.drawText(text, 0, 0, w, h, juce::Justification::centred, true);
        return;
    }
    // The icon sits in a 15-pixel slot near the right edge and the text ends 7 pixels before it.
    // At width 116 and height 38, mode 2 has slotRight 90 and slotLeft 75; its 14 x 20 box lands
    // at x 75, y 8, and the text ends at 68. The other modes have their slot 5 pixels further
    // right.
    const int slotRight = std::max(w - (mode == 2 ? 26 : 21), 0);
    const int slotLeft = std::max(slotRight - 15, 0);
    const int slotWidth = slotRight - slotLeft;
    const int boxW = mode == 1 ? 11 : mode == 2 ? 14 : 15;
    const int boxH = mode == 1 ? 16 : mode == 2 ? 20 : 15;
    const juce::Rectangle<int> box(slotLeft + (slotWidth - boxW) / 2, (h - boxH) / 2, boxW, boxH);
    icon->drawWithin(g, box.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.drawText(text, 0, 0, std::max(slotLeft - 7, 0), h, juce::Justification::centredRight, true);
}

// --- chooser -------------------------------------------------------------------------------

WirelessButtonModePopOver::WirelessButtonModePopOver(OrvaneSession& s, Property_Base<BaseSessionInfo::UID>& target)
    : session(s), targetDevice(target)
{
    // A box left open would write to the next unit.
    targetLink = targetDevice.changing.connect([this](BaseSessionInfo::UID) { callout.close(); });
}

WirelessButtonModePopOver::~WirelessButtonModePopOver()
{
    // The box only borrows this component, so it has to go while the component is still whole.
    callout.close();
    removeAllChildren();
}

void WirelessButtonModePopOver::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    callout.close();
    // The children leave the component before clear() destroys them. Counting down keeps the
    // remaining indices valid.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent(i);
    items.clear();

    const auto uid = targetDevice.get();
    const auto kind = uid.kind();
    auto& info = session.GetDevice(uid);
    const int current = static_cast<int>(info.buttonMode.get());
    for (const int m : modesFor(kind, info.transmitterProductId.get()))
    {
        auto item = std::make_unique<Item>(m, modeText(m, kind), GetButtonModeIcon(m, kind), m == current);
        // The unit is looked up at the click, not captured; the closing on a target change keeps
        // that the unit the items were built for. Closing does not destroy the clicked item, as
        // only Update clears items.
        item->onClick = [this, m] {
            session.GetDevice(targetDevice.get()).buttonMode.set(WirelessDeviceTypes::ButtonModeType(m));
            callout.close();
        };
        addAndMakeVisible(*item);
        items.push_back(std::move(item));
    }
}

void WirelessButtonModePopOver::Show(juce::Rectangle<int> area)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The items must exist first, because the height is taken from their number.
    Update();
    setSize(itemWidth, itemHeight * static_cast<int>(items.size()));
    // setSize calls resized only when the size differs. A second opening with the same number of
    // items would otherwise leave the new items without bounds.
    resized();
    setVisible(true);
    auto& box = callout.show(*this, area, nullptr);
    box.setAlwaysOnTop(true);
    box.setArrowSize(0.0f);
}

// Stacks the items with a 1-pixel gap taken out of the total, so the last one absorbs the loss.
// Three items in 114 pixels get heights 38, 38 and 36 at y 0, 39 and 78.
void WirelessButtonModePopOver::resized()
{
    int h = getHeight(), y = 0;
    for (auto& item : items)
    {
        const int ih = std::min(h, itemHeight);
        item->setBounds(0, y, getWidth(), ih);
        h -= ih;
        const int gap = h > 0 ? 1 : 0;
        y += ih + gap;
        h -= gap;
    }
}
