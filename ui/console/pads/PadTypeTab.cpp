/*
 * Draws one tab and works out whether it is lit by comparing its fixed type with the selected
 * pad's. A new selection rebinds the tab to that pad's record; later changes of the type arrive
 * through the listener. Both ways end in `selected`, which the painting reads. The text and
 * picture come from a table and are set once, in the constructor.
 */
#include "ui/console/pads/PadTypeTab.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

#include <cstring>

namespace {

using Pad = MxSyncTypes::Pad;

// Our own drawings at the view boxes the tabs are laid out for; black parts
// are drawn white, the quick dial is white already.
struct TabKind
{
    const char* text;
    const char* svg;
    // The size in pixels the picture is fitted into on the tab, whatever its view box.
    int width, height;
    bool recolour;
};

// In the order of the pad types, since kindOf reads entry type - 1: type 1 gives "Sound", type 5
// "Quickdials". A new or moved entry has to keep to that.
const TabKind tabKinds[] = {
    { "Sound", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 49 46">
<path fill="#000000" d="M4 15h9l13-11v38L13 31H4z"/>
<path fill="none" stroke="#000000" stroke-width="4" d="M32 14q6 9 0 18M38 8q11 15 0 30"/></svg>)",
      33, 31, true },
    { "Effects", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 83 53">
<path fill="none" stroke="#000000" stroke-width="6" d="M3 26q10-24 20 0t20 0t20 0t17 0"/></svg>)",
      31, 31, true },
    { "Mixer", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 92 100">
<path fill="#000000" d="M14 4h6v92h-6zM43 4h6v92h-6zM72 4h6v92h-6z"/>
<path fill="#000000" d="M4 60h26v12H4zM33 24h26v12H33zM62 48h26v12H62z"/></svg>)",
      25, 27, true },
    { "Midi", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 139 52">
<rect fill="none" stroke="#000000" stroke-width="4" x="2" y="2" width="135" height="48" rx="8"/>
<path fill="#000000" d="M14 12h10v18H14zM34 12h10v18H34zM54 12h10v18H54zM74 12h10v18H74zM94 12h10v18H94zM114 12h10v18h-10z"/></svg>)",
      44, 17, true },
    { "Quickdials", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 18.4 31.2">
<rect fill="none" stroke="#FFFFFF" stroke-width="2" x="1" y="1" width="16.4" height="29.2" rx="3"/>
<circle fill="#FFFFFF" cx="9.2" cy="25.6" r="2"/></svg>)",
      40, 40, false },
};

const TabKind* kindOf(int type)
{
    return type >= Pad::padTypeSound && type <= Pad::padTypeQuickDial ? &tabKinds[type - 1] : nullptr;
}

constexpr juce::uint32 unlitText = 0xFF5F5F5F;

} // namespace

PadTypeTab::PadTypeTab(int t, Property_Base<int>& selectedPadIndex, MxSyncTypes::SoundPads& p)
    : juce::Button({}), type(t), pads(p)
{
    label.setOpaque(false);
    label.setEditable(false);
    // Clicks have to fall through to the tab, which the label would otherwise cover.
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, 12.0f));
    const TabKind* kind = kindOf(type);
    label.setText(kind != nullptr ? kind->text : "", juce::dontSendNotification);
    // The label is hidden from accessibility, so the tab carries the name itself.
    setDescription(label.getText());
    addAndMakeVisible(label);
    if (kind != nullptr)
    {
        icon = createDrawableFromSvg(kind->svg);
        if (icon != nullptr && kind->recolour)
            icon->replaceColour(juce::Colours::black, juce::Colours::white);
        iconWidth = kind->width;
        iconHeight = kind->height;
    }
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    OnSelectedPadChanged(selectedPadIndex.get());
}

PadTypeTab::~PadTypeTab()
{
    selectionLink.disconnect();
    unbind();
}

void PadTypeTab::unbind()
{
    if (pad != nullptr)
        pad->padType.RemoveListener(this);
    pad.reset();
}

// Called by the signal and once by the constructor. Index -1 puts the tab out; the old record is
// let go first in each case, so the tab listens to one pad at most.
void PadTypeTab::OnSelectedPadChanged(int n)
{
    unbind();
    if (n == -1)
        selected = false;
    else if ((pad = pads.GetPad(n)) != nullptr)
    {
        pad->padType.AddListener(this);
        selected = int(pad->padType.Get()) == type;
    }
    // A number without a record keeps the highlight as it was.
    label.setColour(juce::Label::textColourId, selected ? juce::Colours::white : juce::Colour(unlitText));
    repaint();
}

// A change to no type at all is passed over, so the highlight stays as it was until a real type
// arrives.
void PadTypeTab::OnChanged(SyncPropertyBase<Pad::PadTypeIds>&)
{
    if (pad == nullptr || int(pad->padType.Get()) == Pad::padTypeNone)
        return;
    // The label follows at the next selection notice, which the editor sends
    // after every type change.
    selected = int(pad->padType.Get()) == type;
    repaint();
}

// Keeps 14 pixels free at the top and bottom, puts a 14 pixel caption above the lower margin and
// centres the icon in what is left. At h = 80 the caption starts at 52, the space runs from 14 to
// 52, and an icon 31 high starts at 33 - 15 = 18.
void PadTypeTab::resized()
{
    const int h = getHeight();
    const int r = h - std::min(h, 14);
    const int l = std::min(r, 14);
    label.setBounds(0, r - l, getWidth(), l);
    const int m = std::min(r - l, 14);
    iconX = getWidth() / 2 - iconWidth / 2;
    iconY = m + (r - l - m) / 2 - iconHeight / 2;
}

void PadTypeTab::paintButton(juce::Graphics& g, bool, bool)
{
    const auto top = juce::Colour(selected ? 0xFF656565 : 0xFF171717);
    const auto bottom = juce::Colour(selected ? 0xFF484848 : 0xFF101010);
    g.setGradientFill(juce::ColourGradient::vertical(top, 0.0f, bottom, float(getHeight())));
    g.fillAll();
    if (icon != nullptr)
        icon->drawWithin(g, getIconBounds().toFloat(), juce::RectanglePlacement::centred, selected ? 1.0f : 0.4f);
}
