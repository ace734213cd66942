/*
 * Lets the user pick a routing on working copies and hands the result over only on Apply. The
 * window owns the properties and signals; its content and look-and-feel hold references to them,
 * so both must go first. A click in the list sets the routing property, whose change signal swaps
 * the diagram and explanation, sets the switch and repaints the list and title bar. Apply settles
 * the mode flags, raises applied and then closeRequested; the other ways of closing raise
 * closeRequested alone. The window object outlives each closing, and showPopupWindow can put it
 * back on the desktop.
 */
#include "ui/mics/wireless/VesperRoutingPopup.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColourScheme.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/TitleBarButtons.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/PipitSettings.h"

namespace {

// Used by both the title bar and the content, so that the side bar runs through them without a
// seam.
constexpr juce::uint32 contentColour = 0xff1e1e1e, sideBarColour = 0xff2d2d2d;

// Indexed by the routing's value, 0 to 7, not by its place in the list. Width and height are the
// SVG's own size, so the diagram is drawn unscaled. A null svg (3 to 7) makes diagramFor generate
// the picture.
struct RoutingRow
{
    int width, height;
    const char* explanation;
    const char* svg;
};

// Simple diagrams of our own: the outputs and what they carry.
const RoutingRow routingRows[] = {
    { 469, 72,
      "Each transmitter audio outputs to a separate channel, allowing for individual post-production editing.\n\n"
      "When using the Headset Mic feature, both transmitters will be output to the left(L) channel, and the Headset "
      "Mic will be output to the right(R) channel.",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="469" height="72"><rect x="0" y="4" width="120" height="26" rx="6" fill="#4681cd"/>
<rect x="0" y="42" width="120" height="26" rx="6" fill="#65c979"/><path d="M130 17 H330 M130 55 H330" stroke="#ffffff" stroke-width="3"/>
<rect x="340" y="4" width="129" height="26" rx="6" fill="#545554"/><rect x="340" y="42" width="129" height="26" rx="6" fill="#545554"/></svg>)" },
    { 420, 72,
      "Audio from both transmitters is mixed and recorded to both channels, offering a simpler setup but less editing "
      "flexibility.",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="420" height="72"><rect x="0" y="4" width="110" height="26" rx="6" fill="#4681cd"/>
<rect x="0" y="42" width="110" height="26" rx="6" fill="#65c979"/><path d="M120 17 L200 36 L120 55 M200 36 H300" fill="none" stroke="#ffffff" stroke-width="3"/>
<rect x="310" y="20" width="110" height="32" rx="6" fill="#545554"/></svg>)" },
    { 420, 172,
      "Audio from both transmitters and the Headset Mic (if enabled) is mixed to both channels, however the right (R) "
      "channel is output at a lower level.",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="420" height="172"><rect x="0" y="40" width="110" height="26" rx="6" fill="#4681cd"/>
<rect x="0" y="106" width="110" height="26" rx="6" fill="#65c979"/><path d="M120 53 L200 86 L120 119 M200 86 L300 50 M200 86 L300 122" fill="none" stroke="#ffffff" stroke-width="3"/>
<rect x="310" y="34" width="110" height="32" rx="6" fill="#545554"/><rect x="310" y="106" width="110" height="32" rx="6" fill="#3f3f3f"/></svg>)" },
    { 312, 110,
      "Merged audio is output on the left (L) and timecode is output on the right (R) channel of both the TRRS and USB.",
      nullptr },
    { 312, 110,
      "Merged audio is output to the left (L) and right (R) output of the TRRS for use with a headset. The headset mic "
      "audio is output to the left (L) channel of the USB output. Timecode signal is output to the right (R) channel "
      "of the USB output.",
      nullptr },
    { 312, 110,
      "Merged audio is output to the left (L) and right (R) output of the TRRS for use with a headset. Merged audio is "
      "output to the left (L) channel of the USB output. Timecode signal is output to the right (R) channel of the USB "
      "output.",
      nullptr },
    { 312, 110,
      "Merged audio is output to the left (L) and right (R) output of the TRRS for use with headphones. Merged audio "
      "is output to the left (L) channel of the USB output. Timecode signal is output to the right (R) channel of the "
      "USB output.",
      nullptr },
    { 312, 110, "Timecode is output on the left (L) and right (R) channel of both the TRRS and USB.", nullptr },
};

// The timecode diagrams: the two jacks, left and right, audio blue and timecode amber.
juce::String timecodeSvg(int t)
{
    // TRRS left, TRRS right, USB left, USB right carry audio (a) or timecode (c).
    const char* const carries[] = { "acac", "aaac", "aaac", "aaac", "cccc" };
    // t must be 3 to 7. Routing 4, for example, takes the second entry, "aaac": audio everywhere
    // but on USB right.
    const juce::String c = carries[t - 3];
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="312" height="110">)";
    for (int i = 0; i < 4; ++i)
    {
        // Left tiles start at 0 and right ones at 160, TRRS at 0 and USB at 60. Tiles of 152 by 50
        // then end at 312 by 110, the size the table gives these rows.
        const int x = (i % 2) * 160 + (i / 2) * 0, y = (i / 2) * 60;
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"152\" height=\"50\" rx=\"6\" fill=\""
            << (c[i] == 'c' ? "#ffdf37" : "#4681cd") << "\"/>";
    }
    return svg + "</svg>";
}

std::unique_ptr<juce::Drawable> diagramFor(int t)
{
    // This check also keeps the index in timecodeSvg within its five entries, since rows 0 to 2
    // bring their own SVG.
    if (t < 0 || t > 7)
        return nullptr;
    if (routingRows[t].svg != nullptr)
        return createDrawableFromSvg(routingRows[t].svg);
    const auto text = timecodeSvg(t);
    return createDrawableFromSvg(text.toStdString());
}

// The list's order: Merged first.
constexpr int listOrder[] = { 1, 0, 2, 3, 4, 5, 6, 7 };

} // namespace

juce::String routingDisplayName(int routing)
{
    // "TC 1" would read "Timecode 1"; a name without "TC" passes unchanged, and an empty one stays
    // empty.
    return GetRoutingTypeName(routing).replace("TC", "Timecode");
}

void showPopupWindow(juce::TopLevelWindow& window, juce::Component& over)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Both tests are needed: removeFromDesktop leaves a closed window's visible flag set, while a
    // window can also be on the desktop but still hidden. A window already showing skips this
    // block and so keeps the place the user moved it to.
    if (!(window.isOnDesktop() && window.isVisible()))
    {
        // The shadow is off while the native window is created, then goes back to the setting it
        // had.
        const bool shadow = window.isDropShadowEnabled();
        window.setDropShadowEnabled(false);
        window.addToDesktop(); // with its own style flags
        window.setDropShadowEnabled(shadow);
        window.setAlwaysOnTop(true);
        // Placed while still hidden, so that it does not appear elsewhere first and jump.
        window.centreAroundComponent(&over, window.getWidth(), window.getHeight());
        window.setVisible(true);
    }
    window.toFront(true);
    window.grabKeyboardFocus();
}

// --- the window -------------------------------------------------------------------

VesperRoutingPopup::LookAndFeel::LookAndFeel(Property_Base<VesperRxTypes::RoutingType>& r) : routing(r)
{
    ApplyColourScheme(*this);
}

void VesperRoutingPopup::LookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics& g, int w, int h,
                                                                 int, int, const juce::Image*, bool)
{
    const int s = std::min(w, VesperRoutingComponent::sideBar);
    g.fillAll(juce::Colour(contentColour));
    g.setColour(juce::Colour(sideBarColour));
    g.fillRect(0, 0, s, h);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 18.0f));
    // The name is centred over the content area, not over the whole window: from 228 to 778 at
    // full width.
    g.drawText(routingDisplayName(routing.get()), juce::Rectangle<int>(s, 0, w - s, h), juce::Justification::centred,
               true);
}

juce::Button* VesperRoutingPopup::LookAndFeel::createDocumentWindowButton(int buttonType)
{
    // The window takes ownership of the button returned. Null means that there is no such button.
    return buttonType == juce::DocumentWindow::closeButton ? new CloseButton("close") : nullptr;
}

void VesperRoutingPopup::LookAndFeel::positionDocumentWindowButtons(juce::DocumentWindow&, int x, int y, int w, int h,
                                                                    juce::Button*, juce::Button*, juce::Button* close,
                                                                    bool)
{
    // In a title bar 50 high at the origin, the reduced area is 30 high, so the 26 pixel button
    // lands at x 10, y 12, over the side bar.
    if (close != nullptr)
        close->setBounds(juce::Rectangle<int>(x, y, w, h).reduced(10).removeFromLeft(26).withSizeKeepingCentre(26, 26));
}

VesperRoutingPopup::VesperRoutingPopup() : juce::DialogWindow({}, juce::Colours::transparentBlack, true, true, 1.0f)
{
    setVisible(false);
    // The content keeps references to these members, so a change made on the window's properties
    // reaches it directly, and its clicks change them in turn.
    content = std::make_unique<VesperRoutingComponent>(closeRequested, routing, showModeFlags, timecodeAvailable,
                                                       applied);
    lookAndFeel = std::make_unique<LookAndFeel>(routing);
    setTitleBarHeight(titleBarHeight);
    setLookAndFeel(lookAndFeel.get());
    setOpaque(false);
    setResizable(false, false);
    // The window does not own the content but fits itself around it: 778 wide and 422 + 50 = 472
    // high, as there is no border.
    setContentNonOwned(content.get(), true);
    // Closing only leaves the desktop; the window, its content and the property values stay as
    // they are.
    closeLink = closeRequested.connect([this] { removeFromDesktop(); });
    // The title bar shows the routing's name, and this repaint keeps it current.
    routingLink = routing.changed.connect([this](VesperRxTypes::RoutingType) { repaint(); });
}

VesperRoutingPopup::~VesperRoutingPopup()
{
    // The window must let go of the look-and-feel and the content before they are destroyed, since
    // it holds plain pointers to both.
    setLookAndFeel(nullptr);
    clearContentComponent();
    lookAndFeel.reset();
    content.reset();
}

void VesperRoutingPopup::closeButtonPressed()
{
    closeRequested();
}

bool VesperRoutingPopup::escapeKeyPressed()
{
    // Escape takes the close button's path, so it too ends in closeRequested. Returning true marks
    // the key as handled.
    closeButtonPressed();
    return true;
}

// --- the content ------------------------------------------------------------------

VesperRoutingComponent::Item::Item(Property_Base<VesperRxTypes::RoutingType>& r, VesperRxTypes::RoutingType t)
    : juce::Button({}), type(t), routing(r)
{
    setDescription(routingDisplayName(t));
    // The item keeps no selected state of its own. Setting the shared routing makes every item
    // repaint, so the old highlight goes as the new one appears.
    onClick = [this] { routing.set(type); };
    repaintLink = routing.changed.connect([this](VesperRxTypes::RoutingType) { repaint(); });
}

void VesperRoutingComponent::Item::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    // An unselected item paints no background and lets the side bar show through.
    if (routing.get() == type)
    {
        g.setGradientFill(
            juce::ColourGradient::vertical(juce::Colour(0xff333333), 0.0f, juce::Colour(0xff505050), float(h)));
        g.fillAll();
    }
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 14.0f));
    const int x = std::min(w, 40);
    g.drawText(routingDisplayName(type), juce::Rectangle<int>(x, 0, w - x, h), juce::Justification::centredLeft, true);
}

VesperRoutingComponent::VesperRoutingComponent(sigslot::signal_st<>& close,
                                               Property_Base<VesperRxTypes::RoutingType>& r,
                                               Property_Base<unsigned char>& flags, Property_Base<bool>& available,
                                               sigslot::signal_st<>& apply)
    : closeRequested(close),
      routing(r),
      showModeFlags(flags),
      timecodeAvailable(available),
      applied(apply),
      cancelButton(juce::translate("Cancel")),
      applyButton(juce::translate("Apply"))
{
    for (const int t : listOrder)
    {
        // The type carries the routing, so the first item stands for routing 1 and the second for
        // routing 0. Items start hidden; OnTimecodeAvailableChanged decides which are shown.
        items.push_back(std::make_unique<Item>(routing, VesperRxTypes::RoutingType(t)));
        addChildComponent(*items.back());
    }
    showModeToggle.setComponentID(StyleKeys::iosStyle);
    // A click does not flip the switch itself. It changes the flags, and their change signal sets
    // the switch from them, so the two cannot drift apart.
    showModeToggle.setClickingTogglesState(false);
    showModeLabel.setText(juce::translate("Show Mode on Vesper"), juce::dontSendNotification);
    showModeLabel.setFont(getAppFont(0, 14.0f));
    showModeLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    showModeLabel.setJustificationType(juce::Justification::centredLeft);
    addChildComponent(showModeLabel);
    addChildComponent(showModeToggle);
    for (auto* b : { &cancelButton, &applyButton })
    {
        b->setComponentID(StyleKeys::diagnosticsStyle);
        addAndMakeVisible(*b);
    }

    showModeToggle.onClick = [this] {
        const int t = routing.get();
        if (t < 3 || t > 7)
            return;
        // Flips only the selected routing's bit: for routing 5 that is 1 << 2 = 4, so flags 1
        // become 5 and a second click makes them 1 again.
        showModeFlags.set(static_cast<unsigned char>(showModeFlags.get() ^ (1u << (t - 3))));
        toggleTouched = true;
    };
    cancelButton.onClick = [this] {
        toggleTouched = false;
        closeRequested();
    };
    applyButton.onClick = [this] {
        const int t = routing.get();
        // The timecode routing applied shows its mode unless the user said otherwise.
        if (!toggleTouched && t >= 3 && t <= 7)
            showModeFlags.set(static_cast<unsigned char>(showModeFlags.get() | (1u << (t - 3))));
        toggleTouched = false;
        // The flags are settled before this, because whoever handles applied reads them from the
        // shared properties.
        applied();
        closeRequested();
    };

    routingLink = routing.changed.connect([this](VesperRxTypes::RoutingType t) { OnRoutingChanged(t); });
    flagsLink = showModeFlags.changed.connect([this](unsigned char f) { OnShowModeFlagsChanged(f); });
    availableLink = timecodeAvailable.changed.connect([this](bool a) { OnTimecodeAvailableChanged(a); });
    // The connections only bring later changes, so the present values are put in by hand.
    OnRoutingChanged(routing.get());
    OnTimecodeAvailableChanged(timecodeAvailable.get());
    // Comes last because it triggers resized, which lays out the items and buttons created above.
    setSize(width, height);
}

VesperRoutingComponent::~VesperRoutingComponent() = default;

void VesperRoutingComponent::OnRoutingChanged(VesperRxTypes::RoutingType t)
{
    diagram.reset();
    // A choice made with the switch counts for the routing it was made on. Picking another routing
    // brings back the default of showing the mode on Apply.
    toggleTouched = false;
    if (t >= 0 && t <= 7)
    {
        diagram = diagramFor(t);
        description = routingRows[t].explanation;
    }
    setDescription(description);
    showToggleFor(t);
    repaint();
}

void VesperRoutingComponent::OnShowModeFlagsChanged(unsigned char)
{
    showToggleFor(routing.get());
}

void VesperRoutingComponent::showToggleFor(int t)
{
    const bool timecode = t >= 3 && t <= 7;
    // Routing 5 reads bit 2, so flags 4 turn the switch on. No notification is sent, since this
    // reflects the flags and is not a click. For routings 0 to 2 the switch is only hidden and the
    // flags stay untouched.
    if (timecode)
        showModeToggle.setToggleState(((showModeFlags.get() >> (t - 3)) & 1) != 0, juce::dontSendNotification);
    showModeToggle.setVisible(timecode);
    showModeLabel.setVisible(timecode);
}

void VesperRoutingComponent::OnTimecodeAvailableChanged(bool available)
{
    // Routings 0 to 2 are always listed; 3 to 7 come and go with timecode. The selected routing
    // itself is not changed here.
    for (auto& item : items)
        item->setVisible(item->type <= 2 || available);
}

juce::Rectangle<int> VesperRoutingComponent::getDiagramBounds() const
{
    const int t = routing.get();
    if (t < 0 || t > 7 || diagram == nullptr)
        return {};
    const int w = getWidth(), h = getHeight();
    const int s = std::min(w, sideBar);
    const auto& row = routingRows[t];
    // At full size the content area is 550 wide, so a diagram 420 wide starts at 228 + 65 = 293.
    const int x = s + (w - s - row.width) / 2;
    int y = 0;
    if (t <= 2)
    {
        const int top = std::min(h, 50), rest = h - top;
        // At full height this gives 50 for the two diagrams 72 high and 50 - (172 - 72) / 2 = 0
        // for the tall one, which therefore ends at 172, above the text.
        y = top - ((t == 2 ? 172 : 72) - std::min(rest, 72)) / 2;
    }
    else
    {
        const int top = std::min(h, 12), rest = h - top;
        // At full height this gives 12, so the timecode diagrams end at 122.
        y = top - (110 - std::min(rest, 110)) / 2;
    }
    return { x, y, row.width, row.height };
}

void VesperRoutingComponent::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colour(contentColour));
    g.setColour(juce::Colour(sideBarColour));
    g.fillRect(0, 0, std::min(w, sideBar), h);
    const int t = routing.get();
    if (t < 0 || t > 7)
        return;
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 14.0f));
    // 225 is the first line's baseline. Lines wrap at 460, which from 273 centres them on 503, the
    // middle of the content area.
    g.drawMultiLineText(description, t >= 3 ? 275 : 273, 225, 460, juce::Justification::centred);
    if (diagram != nullptr)
        diagram->drawWithin(g, getDiagramBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void VesperRoutingComponent::resized()
{
    const int s = std::min(getWidth(), sideBar);
    auto side = getLocalBounds().removeFromLeft(s);
    // Hidden items take their place too. As the timecode items are last in the list, hiding them
    // leaves no gap, and all eight need 400 of the 422 pixels.
    for (auto& item : items)
        item->setBounds(side.removeFromTop(std::min(itemHeight, side.getHeight())));

    // The bottom bar spans 235 to 771 at full width. The switch and its label fill it from the
    // left up to 498, the buttons from the right down to 517, so they do not overlap.
    auto bar = getLocalBounds().withTrimmedLeft(s).reduced(7);
    bar = bar.removeFromBottom(std::min(40, bar.getHeight()));
    auto row = bar;
    row.removeFromLeft(14);
    showModeToggle.setBounds(row.removeFromLeft(46).withSizeKeepingCentre(46, 26));
    row.removeFromLeft(7);
    showModeLabel.setBounds(row.removeFromLeft(196));
    // Taken from the right before Cancel, which puts Apply outermost.
    applyButton.setBounds(bar.removeFromRight(123));
    bar.removeFromRight(8);
    cancelButton.setBounds(bar.removeFromRight(123));
}
