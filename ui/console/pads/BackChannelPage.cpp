/*
 * Shows which sources join a pad's back-channel mix and lets the user toggle them. A static table
 * ties a button index to a boolean property of the pad, and both directions go through it: a click
 * flips the property, while a property change is traced back to its button, which is then redrawn.
 * Clicks never repaint a button directly, so its look follows the pad record. Selecting another
 * pad moves the listeners from the old record to the new one and replays the current values.
 * Layout runs in two steps, since the subclasses place the channel buttons in a row the base class
 * has measured.
 */
#include "ui/console/pads/BackChannelPage.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

#include "common/ThreadChecks.h"

namespace {

using Pad = MxSyncTypes::Pad;

const char* const usbChatSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 42"><g fill="#FFFFFF">)"
                               R"(<rect x="6" y="0" width="11" height="8" rx="1"/><rect x="3" y="8" width="17" )"
                               R"(height="20" rx="3"/><rect x="10" y="28" width="3" height="6"/>)"
                               R"(<path d="M2 34 H21 V40 Q11.5 44 2 40 Z"/></g></svg>)";
const char* const usbMainSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 28 36"><g fill="#FFFFFF">)"
                               R"(<rect x="8" y="0" width="12" height="8" rx="1"/><rect x="4" y="8" width="20" )"
                               R"(height="22" rx="3"/><rect x="12" y="30" width="4" height="6"/></g></svg>)";
const char* const bluetoothSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 29 42">)"
                                 R"(<path d="M4 12 L24 30 L14 40 V2 L24 12 L4 30" fill="none" stroke="#FFFFFF" )"
                                 R"(stroke-width="3" stroke-linejoin="round"/></svg>)";
// A handset with the slot's number of dots beside it.
juce::String callSlotSvg(int slot)
{
    // One circle per slot, 20 units apart: slot 3 gives centres at x = 150, 170 and 190. A slot of
    // 0 would draw the handset alone.
    juce::String dots;
    for (int i = 0; i < slot; ++i)
        dots << "<circle cx=\"" << 150 + 20 * i << "\" cy=\"62\" r=\"10\"/>";
    return juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 197 124"><g fill="#FFFFFF">)")
           + R"(<path d="M10 40 Q60 -10 110 40 L95 55 L80 45 V30 Q60 22 40 30 V45 L25 55 Z"/>)" + dots + "</g></svg>";
}
const char* const micSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 19 28"><g fill="#000000">)"
                           R"(<rect x="5" y="0" width="9" height="17" rx="4.5"/><rect x="8" y="21" width="3" )"
                           R"(height="5"/><rect x="4" y="26" width="11" height="2"/></g>)"
                           R"(<path d="M2 12 Q2 21 9.5 21 Q17 21 17 12" fill="none" stroke="#000000" )"
                           R"(stroke-width="2"/></svg>)";
const char* const mixSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 44 44"><g fill="#000000" )"
                           R"(fill-opacity="0.8"><path d="M6 20 L18 8 V16 H38 V24 H18 V32 Z"/></g></svg>)";

std::unique_ptr<juce::Drawable> backChanDrawable(const juce::String& text)
{
    return createDrawableFromSvg(text.toStdString());
}

// One source: its index, artwork, icon box and name, and its pad property.
struct SourceRow
{
    // The key shared with BackChanButton::index. Index 0 has no row because channel 1 has no
    // property to toggle, and 7 is unused.
    int index;
    // Size in pixels of the box the icon is fitted into; 0 for channels, which show a number
    // instead.
    int iconWidth, iconHeight;
    // Ends in a space because SetOn() appends "is on." or "is off." straight to it.
    const char* name;
    // A pointer to member, so one static table serves whichever pad is bound at the time.
    SyncProperty<bool> Pad::*property;
};
const SourceRow sourceRows[] = {
    { 1, 0, 0, "Channel 2 ", &Pad::padMixerBackChannelMic2 },
    { 2, 0, 0, "Channel 3 ", &Pad::padMixerBackChannelMic3 },
    { 3, 0, 0, "Channel 4 ", &Pad::padMixerBackChannelMic4 },
    { 4, 27, 58, "USB 1 Chat ", &Pad::padMixerBackChannelUsb1Comms },
    { 5, 31, 48, "USB 2 Main ", &Pad::padMixerBackChannelUsb2Main },
    { 6, 27, 39, "Bluetooth ", &Pad::padMixerBackChannelBluetooth },
    { 8, 50, 50, "Parlo 1 ", &Pad::padMixerBackChannelParlo1 },
    { 9, 50, 50, "Parlo 2 ", &Pad::padMixerBackChannelParlo2 },
    { 10, 50, 50, "Parlo 3 ", &Pad::padMixerBackChannelParlo3 },
};

// Gives nullptr for an index without a row, such as 0 or 7; callers have to check.
const SourceRow* sourceRowOf(int index)
{
    for (const auto& r : sourceRows)
        if (r.index == index)
            return &r;
    return nullptr;
}

// Moves each colour channel towards 255 by dividing its distance from it by 1.4, and leaves alpha
// alone. For example, 115 is 140 away, 140 / 1.4 = 100, so the result is 155; 255 stays 255.
juce::Colour backChanBrightened(juce::Colour c)
{
    const auto f = [](juce::uint8 v) { return juce::uint8(255 - (255 - v) / 1.4f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

} // namespace

const char* const BackChannelPage::descriptionText =
    "When pressed, a mix is created separate from the main mix to allow\n communication between the channels "
    "selected below.";

BackChannelPage::BackChanButton::BackChanButton(int i) : juce::Button({}), index(i)
{
    setOpaque(false);
    number.setOpaque(false);
    number.setEditable(false);
    number.setInterceptsMouseClicks(false, false);
    number.setAccessible(false);
    number.setJustificationType(juce::Justification::centred);
    number.setFont(getAppFont(1, 58.0f));
    number.setColour(juce::Label::textColourId, GetUIColour(64));
    // The label becomes a visible child for channel buttons only, and SetOn() relies on that
    // visibility to tell whether there is a number to recolour.
    if (index >= 0 && index <= 3)
    {
        number.setText(juce::String(index + 1), juce::dontSendNotification);
        addAndMakeVisible(number);
    }
    if (const auto* row = sourceRowOf(index))
    {
        name = row->name;
        if (index >= 4)
        {
            switch (index)
            {
                case 4: icon = backChanDrawable(usbChatSvg); break;
                case 5: icon = backChanDrawable(usbMainSvg); break;
                case 6: icon = backChanDrawable(bluetoothSvg); break;
                // Indexes 8, 9 and 10 become slots 1, 2 and 3, and so one, two or three dots.
                default: icon = backChanDrawable(callSlotSvg(index - 7)); break;
            }
            iconArea.setSize(row->iconWidth, row->iconHeight);
        }
    }
    // Has to be set here, because SetOn() returns before it writes a description for index 0.
    if (index == 0)
        setDescription("Channel 1: always on");
    // Sets the first colours and description. The button is not on screen yet, so nothing is
    // announced.
    SetOn(false);
}

BackChannelPage::BackChanButton::~BackChanButton() = default;

void BackChannelPage::BackChanButton::SetOn(bool on)
{
    active = on;
    colour = GetUIColour(on ? 113 : 119);
    if (number.isVisible())
        number.setColour(juce::Label::textColourId, GetUIColour(on ? 65 : 64));
    // The recolouring changes the drawable in place by swapping one palette colour for the other,
    // so each call undoes the opposite state. Repeating the same state finds no colour left to
    // swap and leaves the icon as it is.
    if (icon != nullptr)
        icon->replaceColour(GetUIColour(on ? 1 : 0), GetUIColour(on ? 0 : 1));
    repaint();
    if (index == 0)
        return;
    setDescription(name + (on ? "is on. Click to turn off." : "is off. Click to turn on."));
    // A button that is not on screen changes silently, so a hidden page does not talk over the
    // visible one.
    if (isShowing())
        widgetAnnouncer().announce(getDescription().toStdString(), AccessibilityAnnouncer::Priority::medium);
}

void BackChannelPage::BackChanButton::resized()
{
    if (index <= 3)
    {
        number.setBounds(getLocalBounds());
        return;
    }
    // Only the position is set here; the size was fixed in the constructor. A 27 pixel icon in a
    // button 94 wide starts at 47 - 13 = 34.
    iconArea.setPosition(getWidth() / 2 - iconArea.getWidth() / 2, getHeight() / 2 - iconArea.getHeight() / 2);
}

void BackChannelPage::BackChanButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto r = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient::vertical(colour, r.getY(), backChanBrightened(colour), r.getBottom()));
    g.fillRoundedRectangle(r, 6.5f);
    if (icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

BackChannelPage::BackChannelPage(SyncMultiClient&, MxSyncTypes::SoundPads& p, Property_Base<int>& selected)
    : pads(p), selectedPadIndex(selected)
{
    description.setText(descriptionText, juce::dontSendNotification);
    description.setFont(getAppFont(0, 14.0f));
    description.setJustificationType(juce::Justification::centred);
    description.setEditable(false);
    description.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(description);

    micIcon = backChanDrawable(micSvg);
    mixIcon = backChanDrawable(mixSvg);
    // The drawing is black, so it is recoloured once here; unlike the button icons it has no on
    // and off states.
    if (micIcon != nullptr)
        micIcon->replaceColour(GetUIColour(0), GetUIColour(1));
    // Replacement needs an exact match, alpha included. The drawing's fill opacity of 0.8 comes to
    // 0.8 * 255 = 204, which is 0xCC, so the two values must change together.
    if (mixIcon != nullptr)
        mixIcon->replaceColour(GetUIColour(0).withAlpha(juce::uint8(0xCC)), GetUIColour(1));

    // These indexes must have rows in sourceRows, as the icon, name and property are looked up
    // there. The order here is the left-to-right order on screen.
    for (const int i : { 4, 5, 6, 8, 9, 10 })
    {
        auto b = std::make_unique<BackChanButton>(i);
        b->addListener(this);
        addAndMakeVisible(*b);
        sources.push_back(std::move(b));
    }
    // Connecting delivers no current value, so the pad already selected is bound by the explicit
    // call that follows.
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    OnSelectedPadChanged(selectedPadIndex.get());
}

BackChannelPage::~BackChannelPage()
{
    // Disconnected first, so that no selection change can bind a pad again once the listeners have
    // been removed.
    selectionLink.disconnect();
    ReleasePad();
}

// Takes the page off every property it listens to before dropping its share of the record, which
// may outlive the page. Does nothing when no pad is bound, so it can be called repeatedly.
void BackChannelPage::ReleasePad()
{
    if (pad == nullptr)
        return;
    for (const auto& r : sourceRows)
        ((*pad).*r.property).RemoveListener(this);
    pad.reset();
}

void BackChannelPage::OnSelectedPadChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (index < 0)
        return;
    ReleasePad();
    // An index without a record leaves no pad bound: the buttons keep their last look and clicks
    // are ignored.
    if ((pad = pads.GetPad(index)) == nullptr)
        return;
    for (const auto& r : sourceRows)
    {
        auto& property = (*pad).*r.property;
        // Removing before adding keeps this to a single registration per property.
        property.RemoveListener(this);
        property.AddListener(this);
    }
    // Replays the new pad's values through the normal change path, since registering alone is not
    // relied on to report them.
    for (const auto& r : sourceRows)
        OnChanged((*pad).*r.property);
}

// Identifies a property by its address within the bound pad, so one belonging to another pad
// matches no row. Needs a bound pad, which OnChanged() checks first.
BackChannelPage::BackChanButton* BackChannelPage::buttonOf(const SyncPropertyBase<bool>& p) const
{
    for (const auto& r : sourceRows)
    {
        if (&((*pad).*r.property) != &p)
            continue;
        // Channels are found by position, so buttons[i] must be the button with index i. The size
        // check covers a shorter list: with two buttons, index 1 is found, while 2 and 3 give
        // nullptr. The list is also still empty while this class's constructor runs.
        if (r.index <= 3)
            return size_t(r.index) < buttons.size() ? buttons[size_t(r.index)].get() : nullptr;
        // Searched by index rather than by position, because the source indexes start at 4 and
        // skip 7.
        for (const auto& s : sources)
            if (s->index == r.index)
                return s.get();
    }
    return nullptr;
}

void BackChannelPage::OnChanged(SyncPropertyBase<bool>& p)
{
    if (pad == nullptr)
        return;
    if (auto* b = buttonOf(p))
        b->SetOn(p.Get());
}

void BackChannelPage::buttonClicked(juce::Button* b)
{
    if (pad == nullptr)
        return;
    const auto* button = dynamic_cast<BackChanButton*>(b);
    // Channel 1 has no row, so clicking it ends here and it stays on.
    const auto* row = button != nullptr ? sourceRowOf(button->index) : nullptr;
    if (row == nullptr)
        return;
    auto& property = (*pad).*row->property;
    // The button is not touched here; it changes when OnChanged() reports the new value.
    property.Set(!property.Get());
}

void BackChannelPage::paint(juce::Graphics& g)
{
    if (micIcon != nullptr)
        micIcon->drawWithin(g, micIconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (mixIcon != nullptr)
        mixIcon->drawWithin(g, mixIconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void BackChannelPage::resized()
{
    const int w = getWidth();
    auto area = getLocalBounds();
    // Every strip is capped at the height that remains, so on a short page the lower rows shrink
    // to nothing instead of running past the edge. The full stack takes 76 + 5 + 40 + 14 + 85 + 17
    // + 85 = 322 pixels.
    description.setBounds(area.removeFromTop(std::min(area.getHeight(), 76)));
    area.removeFromTop(std::min(area.getHeight(), 5));
    constexpr int r = 40;
    const auto iconRow = area.removeFromTop(std::min(area.getHeight(), r));
    const int x0 = (w - 66) / 2;
    // Computed from the margin rather than fixed at 66, so an odd width is absorbed in the strip:
    // a width of 631 gives a margin of 282 and a strip of 67.
    const int stripWidth = w - 2 * x0;
    const int inset = (r - 34) / 2;
    micIconArea = { x0, iconRow.getY() + inset, 23, r - 2 * inset };
    mixIconArea = { x0 + 23, iconRow.getY(), stripWidth - 23, r };
    area.removeFromTop(std::min(area.getHeight(), 14));
    const auto channels = area.removeFromTop(std::min(area.getHeight(), 85));
    const int x1 = (w - 459) / 2;
    // Only measured here; the subclasses read it to place the channel buttons.
    channelRow = { x1, channels.getY(), w - 2 * x1, channels.getHeight() };
    area.removeFromTop(std::min(area.getHeight(), 17));
    auto sourceRow = area.removeFromTop(std::min(area.getHeight(), 85));
    // Six equal buttons with five gaps of 9. At a width of 630, c = 567 / 6 = 94, the buttons and
    // gaps take 564 + 45 = 609, and the left margin is 21 / 2 = 10.
    const int c = (w - 63) / 6;
    sourceRow.removeFromLeft(std::max(0, (w - 6 * c - 45) / 2));
    for (size_t i = 0; i < sources.size(); ++i)
    {
        if (i > 0)
            sourceRow.removeFromLeft(std::min(sourceRow.getWidth(), 9));
        sources[i]->setBounds(sourceRow.removeFromLeft(std::min(sourceRow.getWidth(), std::max(c, 0))));
    }
}

namespace {

// The channel buttons, each 108 x 85 centred in its slice of the row.
void placeChannels(const juce::Rectangle<int>& rowArea,
                   const std::vector<std::unique_ptr<BackChannelPage::BackChanButton>>& buttons)
{
    if (buttons.empty() || rowArea.getWidth() <= 0 || rowArea.getHeight() <= 0)
        return;
    auto row = rowArea;
    // Integer division leaves any remainder unused at the right. A row of 460 with four buttons
    // gives slices of 115 and an offset of 3 within each; with two buttons the slices are 230 and
    // the offset 61.
    const int slice = row.getWidth() / int(buttons.size());
    for (const auto& b : buttons)
    {
        const auto s = row.removeFromLeft(std::min(row.getWidth(), slice));
        b->setBounds(s.getX() + (s.getWidth() - 108) / 2, row.getY() + (row.getHeight() - 85) / 2, 108, 85);
    }
}

} // namespace

void BackChannelPageMXS::resized()
{
    // Must come first, as it computes the channelRow used below. Channel buttons added after this
    // has run need another layout pass.
    BackChannelPage::resized();
    placeChannels(channelRow, buttons);
}

void BackChannelPageCompact::resized()
{
    BackChannelPage::resized();
    placeChannels(channelRow, buttons);
}
