/*
 * Keeps one display slot for each pad position of the selected bank and rebuilds them all whenever
 * the bank, the pad array or a bound pad property reports a change. Update() reads the pads into
 * the slot arrays (text, icon, type, colour), then calls resized(), which turns them into
 * rectangles, and asks for a repaint. paint() draws from those arrays alone and never reads a pad.
 * The order matters because the icon rectangles depend on which icons Update() has just made. The
 * constructor adds the listeners and the destructor takes them off again.
 */
#include "ui/console/channels/ChanPadsDisplay.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/TilePlateButton.h"

#include <array>

namespace {

// Our own type icons, drawn in black and recoloured with the pad's colour.
constexpr std::array<const char*, 5> typeIcons {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 30"><g fill="#000000"><rect x="2" y="12" width="4" height="8"/><rect x="9" y="6" width="4" height="20"/><rect x="16" y="2" width="4" height="26"/><rect x="23" y="9" width="4" height="14"/></g></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 30"><g fill="none" stroke="#000000" stroke-width="3"><path d="M3 5 H12 M3 5 V25 M3 15 H10"/><path d="M15 5 L27 25 M27 5 L15 25"/></g></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 30"><g fill="#000000"><rect x="5" y="2" width="2" height="26"/><rect x="14" y="2" width="2" height="26"/><rect x="23" y="2" width="2" height="26"/><rect x="2" y="16" width="8" height="5"/><rect x="11" y="7" width="8" height="5"/><rect x="20" y="19" width="8" height="5"/></g></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 30"><g fill="none" stroke="#000000" stroke-width="3"><path d="M3 25 V5 L10 16 L17 5 V25"/><path d="M24 5 V25"/><path d="M31 5 V25 H36 A8 10 0 0 0 36 5 Z"/><path d="M50 5 V25"/></g></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 30"><path d="M8 3 L12 3 L14 10 L11 12 Q14 18 18 19 L20 16 L27 18 L27 22 Q26 27 21 27 Q4 24 3 8 Q3 3 8 3 Z" fill="#000000"/></svg>)",
};

// Pad types count from 1, so this is typeIcons[3], the one drawing with a 60 x 30 view box instead
// of 30 x 30. resized() gives it a wider area.
constexpr int midiType = 4;
constexpr int customisationPage = 3;

// Divides each channel's distance from white by 1 + by, so the result cannot pass 255 and white
// stays white. A channel of 55 with by = 0.4 gives 255 - 200 / 1.4, cut to 112. Alpha is kept.
juce::Colour brightened(juce::Colour c, float by)
{
    const auto up = [by](juce::uint8 v) { return static_cast<juce::uint8>(255.0f - float(255 - v) / (1.0f + by)); };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

} // namespace

// The clamp keeps every loop over padsPerBank inside the arrays of maxSlots entries: 12 would
// become 8, and 0 would become 1.
ChanPadsDisplay::ChanPadsDisplay(MxSyncTypes::SoundPads& p, SyncProperty<int>& bank, sigslot::signal_st<bool>& shown,
                                 Property_Base<MXSUIMode>& uiMode, int perBank)
    : padsPerBank(std::clamp(perBank, 1, maxSlots)),
      configureButton(std::make_unique<ConfigurePadsButton>()),
      pads(p),
      selectedBank(bank)
{
    configureButton->label.setText("Configure FLEX Pads", juce::dontSendNotification);
    configureButton->setDescription("Configure FLEX Pads");
    for (auto& c : slotColours)
        c = juce::Colours::transparentBlack;
    setOpaque(false);
    selectedBank.AddListener(this);
    pads.addListener(this);
    // Pads already in the array are bound here; elementAdded() binds those that arrive later.
    for (auto& [number, pad] : pads.getElements())
        BindPad(*pad);
    // Both references are captured, not copied, and are used at click time. The window signal goes
    // out before the mode changes.
    configureButton->onClick = [&shown, &uiMode] {
        shown(false);
        uiMode.set(static_cast<MXSUIMode>(customisationPage));
    };
    addAndMakeVisible(*configureButton);
    for (auto& l : nameLabels)
    {
        l.setOpaque(false);
        l.setEditable(false, false, false);
        l.setColour(juce::Label::textColourId, GetUIColour(64));
        l.setFont(getAppFont(0, 1.0f).withPointHeight(12.0f));
        addAndMakeVisible(l);
    }
    Update();
}

ChanPadsDisplay::~ChanPadsDisplay()
{
    // The bank and the pads outlive the display, so a listener left on any of them would be called
    // on a destroyed object.
    ORVANE_ASSERT_MESSAGE_THREAD();
    selectedBank.RemoveListener(this);
    pads.removeListener(this);
    for (auto& [number, pad] : pads.getElements())
        UnbindPad(*pad);
}

void ChanPadsDisplay::BindPad(MxSyncTypes::Pad& pad)
{
    UnbindPad(pad); // once each
    pad.padColourIndex.AddListener(this);
    pad.padActive.AddListener(this);
    pad.padType.AddListener(this);
    pad.padName.AddListener(this);
    pad.padProgress.AddListener(this);
}

void ChanPadsDisplay::UnbindPad(MxSyncTypes::Pad& pad)
{
    pad.padColourIndex.RemoveListener(this);
    pad.padActive.RemoveListener(this);
    pad.padType.RemoveListener(this);
    pad.padName.RemoveListener(this);
    pad.padProgress.RemoveListener(this);
}

// A null pad is not bound, but the slots are still rebuilt. elementRemoved() does the same.
void ChanPadsDisplay::elementAdded(SyncArray::Indexed<MxSyncTypes::Pad>*, MxSyncTypes::Pad* pad)
{
    if (pad != nullptr)
        BindPad(*pad);
    Update();
}

void ChanPadsDisplay::elementRemoved(SyncArray::Indexed<MxSyncTypes::Pad>*, MxSyncTypes::Pad* pad)
{
    if (pad != nullptr)
        UnbindPad(*pad);
    Update();
}

// Bank 2 with 8 pads a bank and slot 3 gives pad 19. Bank -1 gives a negative number and bank
// 300000000 gives 2400000000, beyond an int, so both return -1.
int ChanPadsDisplay::padNumberOf(int slot) const
{
    // In 64 bits: a bank from the console can be anything.
    const long long n = static_cast<long long>(selectedBank.Get()) * padsPerBank + slot;
    return n < 0 || n > std::numeric_limits<int>::max() ? -1 : static_cast<int>(n);
}

void ChanPadsDisplay::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int k = 0; k < padsPerBank; ++k)
    {
        const auto slot = static_cast<size_t>(k);
        // Cleared first, so that a slot whose pad has gone, or whose type has no icon, doesn't
        // keep the previous picture.
        slotIcons[slot].reset();
        slotTypes[slot] = 0;
        const int number = padNumberOf(k);
        // Null both for a slot outside the number range and for a number that has no pad; the two
        // are shown alike, as an empty slot.
        const auto pad = number < 0 ? nullptr : pads.GetPad(number);
        auto& label = nameLabels[slot];
        if (pad != nullptr)
        {
            label.setText(pad->padName.Get().replaceCharacter('_', ' '), juce::dontSendNotification);
            slotColours[slot] = brightened(GetUIColour(72), 0.4f);
            const int type = static_cast<int>(pad->padType.Get());
            // Types 1 to 5 map to icons 0 to 4. For another type the box keeps its name and its
            // lighter colour but has no icon.
            if (type >= 1 && type <= static_cast<int>(typeIcons.size()))
            {
                slotTypes[slot] = type;
                slotIcons[slot] = createDrawableFromSvg(typeIcons[static_cast<size_t>(type - 1)]);
                const int index = pad->padColourIndex.Get();
                // Colour index 0 to 11 picks entries 4 to 15, so index 5 takes entry 9. An index
                // outside that range makes the icon transparent rather than reading past the
                // palette.
                const auto colour = index >= 0 && index < 12 ? SelectableColours[static_cast<size_t>(4 + index)]
                                                             : juce::Colours::transparentBlack;
                if (slotIcons[slot] != nullptr)
                    slotIcons[slot]->replaceColour(juce::Colours::black, colour);
            }
        }
        else
        {
            label.setText({}, juce::dontSendNotification);
            slotColours[slot] = brightened(GetUIColour(72), 0.1f);
        }
        // Names left of the boxes are set against their right edge and names on the right against
        // their left edge, so both sit next to the boxes.
        label.setJustificationType(k < padsPerBank / 2 ? juce::Justification::centredRight
                                                       : juce::Justification::centredLeft);
    }
    // Called directly because the bounds haven't changed, yet the icon areas must follow the new
    // icons and types.
    resized();
    repaint();
}

void ChanPadsDisplay::resized()
{
    const int W = getWidth(), H = getHeight();
    const int bw = static_cast<int>(0.666 * W);
    configureButton->setBounds((W - bw) / 2, H - 45, bw, 38);
    const int areaTop = 10;
    // The height left above the button. With W = 300 and H = 250 it is 184: columnWidth is 47,
    // boxHeight is (184 - 15) / 4 = 42, the 15 being three gaps of 5, and the columns start at x =
    // 100 and 153. Six pads also use quarter heights, leaving the fourth row empty.
    const int A = std::max(H - 45 - 11 - areaTop, 0);
    const int third = W / 3;
    const int half = padsPerBank / 2;
    const int columnWidth = std::min(std::max((third - 5) / 2, 0), third);
    const int boxHeight = std::max((A - 15) / 4, 0);
    for (int k = 0; k < maxSlots; ++k)
    {
        const auto slot = static_cast<size_t>(k);
        // Slots the console doesn't have get empty bounds, which hides their labels.
        if (k >= padsPerBank)
        {
            nameLabels[slot].setBounds({});
            padBoxes[slot] = iconAreas[slot] = {};
            continue;
        }
        const bool left = k < half;
        const int row = left ? k : k - half;
        nameLabels[slot].setBounds(left ? 0 : 2 * W / 3, areaTop + row * (A / 4), third, A / 4);
        const int x = left ? third : 2 * W / 3 - columnWidth;
        padBoxes[slot] = { x, areaTop + row * (boxHeight + 5), columnWidth, boxHeight };
        if (slotIcons[slot] == nullptr)
        {
            iconAreas[slot] = {};
            continue;
        }
        // A box 42 high gives an icon side of 14. The wide icon adds 4 on either side, making its
        // area 22 x 14.
        const int side = static_cast<int>(0.335 * boxHeight);
        const int widen = slotTypes[slot] == midiType ? static_cast<int>(0.335 * side) : 0;
        iconAreas[slot] = juce::Rectangle<int>(side + 2 * widen, side).withCentre(padBoxes[slot].getCentre());
    }
}

void ChanPadsDisplay::paint(juce::Graphics& g)
{
    for (int k = 0; k < padsPerBank; ++k)
    {
        const auto slot = static_cast<size_t>(k);
        const auto box = padBoxes[slot].toFloat();
        const auto c = slotColours[slot];
        // Both points have x = 0, so the gradient runs straight down, from the slot's colour at
        // the top of the box to a darker one at the bottom.
        g.setGradientFill(juce::ColourGradient(c, 0.0f, box.getY(), c.darker(0.4f), 0.0f, box.getBottom(), false));
        g.fillRoundedRectangle(box, 3.0f);
        if (slotIcons[slot] != nullptr)
            slotIcons[slot]->drawWithin(g, iconAreas[slot].toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
}
