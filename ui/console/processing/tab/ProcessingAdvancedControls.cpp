/*
 * Builds nine icon buttons with hover bubbles, ties their lit state to one of two processing
 * bundles and arranges them by device code. Derived classes decide in UpdateBundleChoice which
 * bundle applies. That step has to run first in a refresh, because UpdateChain,
 * UpdateButtonVisibility, UpdateButtonLambdas and resized all read useSecondBundle. A press writes
 * either the processor type or a property in the bundle, and the lit state comes back through the
 * links UpdateChain made. Mouse events from the buttons are funnelled into Hover, which picks the
 * bubble, speaks the name and runs the timer that hides bubbles when the program goes to the
 * background.
 */
#include "ui/console/processing/tab/ProcessingAdvancedControls.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

#include <initializer_list>

namespace {

using B = ProcessingAdvancedControls;

// Fixed data for a button, looked up by its Button value, so the order of the rows must follow the
// enum. The path is written in svgW by svgH units, while drawnW and drawnH give the size on the
// button; High Pass Filter, for example, is drawn in 21 by 24 and shown at 20 by 22.
struct ButtonRow
{
    const char* description;
    const char* announced;
    const char* bubble;
    bool below;
    std::string_view path; // our own glyph, in a viewBox of the SVG size
    float svgW, svgH, drawnW, drawnH;
};

// One row per button, in button order.
const std::array<ButtonRow, B::buttonCount> rows { {
    { "High Pass Filter", "High Pass Filter", "High-pass Filter", false, "M0 20h8l11-18h2v4h-1L9 22H0z", 21, 24, 20,
      22 },
    { "De-Esser", "De-esser", "De-esser", false, "M3 3h4v16H3z M9 7h4v8H9z M15 10h4v2h-4z", 22, 22, 22, 22 },
    { "Noise Gate", "Noise Gate", "Noise Gate", false, "M0 11h7V3h3v19H7v-8H0z M14 3h3v19h-3z M21 11h11v3H21z", 32, 25,
      32, 24 },
    { "Compressor", "Compressor", "Compressor", false, "M0 28L14 14h21v4H16L3 31z M14 2h4v10h-4z", 35, 32, 35, 32 },
    { "Equalizer", "Equalizer", " EQ ", true, "M1 8h3v11H1z M6 2h3v17H6z M11 6h3v13h-3z M16 11h3v8h-3z", 19, 19, 18,
      18 },
    { "Zarnex Airglow", "Zarnex Airglow", "Airglow", true, "M0 11L6 3l5 6 5-8 5 8 6-6v13H0z", 27, 13, 26, 12 },
    { "Zarnex Deepwell", "Zarnex Deepwell", "Deepwell", true, "M0 2l6 8 5-6 5 8 5-8 6 6v3H0z", 27, 13, 26, 12 },
    { "Panning", "Panning", "Panning", true,
      "M0 5h30v2H0z M3 2a4 4 0 1 1 0 8a4 4 0 1 1 0-8z M15 4a2 2 0 1 1 0 4a2 2 0 1 1 0-4z"
      " M27 4a2 2 0 1 1 0 4a2 2 0 1 1 0-4z",
      30, 12, 29, 11 },
    { "High boost", "High Boost", "High Boost", false, "M0 13h14V3h16v3H17v10H0z", 30, 16, 30, 15 },
} };

// Wraps the row's path in a complete SVG document. The viewBox equals the SVG size, so path units
// are SVG pixels. Sizes go through int, which gives "21" rather than "21.000000" and would cut off
// any fraction put in the table.
std::string glyph(const ButtonRow& r, bool plain)
{
    const auto fill = plain ? std::string("#FFFFFF") : std::string("url(#g)");
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(int(r.svgW)) + "\" height=\""
           + std::to_string(int(r.svgH)) + "\" viewBox=\"0 0 " + std::to_string(int(r.svgW)) + " "
           + std::to_string(int(r.svgH))
           + "\"><defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" "
             "stop-color=\"#FFFFFF\"/><stop offset=\"1\" stop-color=\"#E3E3E3\"/></linearGradient></defs><path fill=\""
           + fill + "\" d=\"" + std::string(r.path) + "\"/></svg>";
}

bool oneOf(int v, std::initializer_list<int> list)
{
    for (int x : list)
        if (v == x)
            return true;
    return false;
}

// Codes whose four effect buttons switch the effect on the spot instead of opening a page. This is
// independent of the layout sets below: 53 is in both this set and fiveCode, whereas 62 has the
// same layout as 53 but still opens pages.
bool directCode(int c)
{
    return oneOf(c, { 21, 26, 28, 53 });
}
// Codes that keep five buttons: highPass, noiseGate, compressor, airglow and deepwell.
bool fiveCode(int c)
{
    return oneOf(c, { 51, 53, 62, 74, 84 });
}
// Codes that keep the five buttons of fiveCode and add highBoost as a sixth.
bool boostCode(int c)
{
    return oneOf(c, { 26, 28 });
}
// Codes for which panning is the sole candidate to be shown.
bool panOnlyCode(int c)
{
    return oneOf(c, { 42, 70, 88, 97, 106, 112, 125 });
}

// Reads the whole record, changes its flag and writes it back, so the processor's other parameters
// keep their values.
template <typename P>
void writeEnabled(P& property, bool enabled)
{
    auto r = property.get();
    r.enabled = enabled;
    property.set(r);
}

// Writes only on a difference, so SetStates can run after any change without setting states that
// already match.
void show(DeviceConfigPropertyButton& b, bool on)
{
    if (b.selected.get() != on)
        b.selected.set(on);
}

} // namespace

// Does the set-up that does not depend on the bundle. The choice of bundle is a pure virtual call,
// so the derived constructors make it and then do the first binding, visibility and press actions.
ProcessingAdvancedControls::ProcessingAdvancedControls(Property_Base<ChannelProcessorType>& type,
                                                       ProcessingProperties& first, ProcessingProperties& second,
                                                       Property_Base<int>& code, Clock& clock, Foreground isForeground)
    : processorType(type),
      firstBundle(first),
      secondBundle(second),
      deviceCode(code),
      hintTimer(clock, [this] { timerCallback(); }),
      foreground(isForeground ? std::move(isForeground)
                              : Foreground([] { return juce::Process::isForegroundProcess(); }))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i] = std::make_unique<DeviceConfigPropertyButton>();
    // The airglow and deepwell bubbles also carry the wordmark.
    for (size_t i = 0; i < bubbles.size(); ++i)
        bubbles[i] = std::make_unique<BubbleTag>(TRANS(rows[i].bubble), i == airglow || i == deepwell);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& b = *buttons[i];
        const auto& r = rows[i];
        b.setDescription(TRANS(r.description));
        b.onColour = GetUIColour(1);
        b.offColour = GetUIColour(2);
        b.icon = createDrawableFromSvg(glyph(r, i == highBoost));
        b.iconSize = { r.drawnW, r.drawnH };
        // Listening to the buttons and their children is what brings mouse moves over a button to
        // this component; without it only the gaps between them would report.
        b.addMouseListener(this, true);
        // Added hidden: UpdateButtonVisibility decides later which buttons appear.
        addChildComponent(b);
    }
    // Makes a click handler that writes the given type to the shared property. Handlers that are
    // the same for both bundles are set here; UpdateButtonLambdas sets those of noiseGate,
    // compressor, airglow and deepwell.
    const auto open = [this](ChannelProcessorType t) { return [this, t] { processorType.set(t); }; };
    buttons[highPass]->onClick = open(ChannelProcessorType::HighPass);
    buttons[deEsser]->onClick = open(ChannelProcessorType::DeEsser);
    buttons[equaliser]->onClick = open(ChannelProcessorType::Equaliser);
    buttons[panning]->onClick = open(ChannelProcessorType::Panning);
    // Flips the equaliser's own switch in the second bundle, since highBoost is shown only while
    // that bundle is in use. It has no property of its own.
    buttons[highBoost]->onClick = [this] { secondBundle.channel.eq.on.set(!secondBundle.channel.eq.on.get()); };
    // The bubbles are added after the buttons, which puts them in front when they overlap.
    for (size_t i = 0; i < bubbles.size(); ++i)
    {
        auto& t = *bubbles[i];
        t.setAllowedPlacement(rows[i].below ? juce::BubbleComponent::below : juce::BubbleComponent::above);
        addChildComponent(t);
    }
}

// The bundles live longer than this component, so the links into the buttons have to be taken off
// while the buttons still exist.
ProcessingAdvancedControls::~ProcessingAdvancedControls()
{
    Unchain();
    hintTimer.stop();
    processorTypeSlot.disconnect();
    for (auto& b : buttons)
        b->removeMouseListener(this);
}

// Only the low 16 bits identify the device here: 65557 is 65536 + 21 and reads as 21. Compare
// against this, not against the raw property.
int ProcessingAdvancedControls::code() const
{
    return deviceCode.get() & 0xFFFF;
}

// Takes the links off both bundles, because useSecondBundle may already hold the new choice and
// nothing records which bundle was linked before. The pairs that were not linked are simply passed
// to unchain as well. Panning is removed from the first bundle alone, as UpdateChain links it
// nowhere else.
void ProcessingAdvancedControls::Unchain()
{
    for (auto& s : bundleSlots)
        s.disconnect();
    for (auto* b : { &firstBundle, &secondBundle })
    {
        unchain(b->channel.hpf.on, buttons[highPass]->selected);
        unchain(b->channel.deesser.on, buttons[deEsser]->selected);
        unchain(b->channel.eq.on, buttons[equaliser]->selected);
        unchain(b->channel.eq.on, buttons[highBoost]->selected);
    }
    unchain(firstBundle.channel.panning.on, buttons[panning]->selected);
}

// Moves the buttons to the bundle now chosen. Old links go first, so a button does not follow two
// bundles at once, and a repeated call does not pile up links. Plain on/off properties are linked
// directly; the effects keep their flag inside a larger record, so slots copy it out.
void ProcessingAdvancedControls::UpdateChain()
{
    Unchain();
    auto& ch = bundle().channel;
    chain(ch.hpf.on, buttons[highPass]->selected);
    chain(ch.deesser.on, buttons[deEsser]->selected);
    // Panning follows the first bundle whichever one is in use.
    chain(firstBundle.channel.panning.on, buttons[panning]->selected);
    chain(ch.eq.on, buttons[equaliser]->selected);
    chain(ch.eq.on, buttons[highBoost]->selected);
    bundleSlots[0] = ch.fx.noiseGate.changed.connect(
        [this](const NoiseGateParams& p) { show(*buttons[noiseGate], p.enabled); });
    bundleSlots[1] = ch.fx.compressor.changed.connect(
        [this](const CompressorParams& p) { show(*buttons[compressor], p.enabled); });
    // A change to either of this pair refreshes all four effect buttons; show then skips those
    // that already match.
    bundleSlots[2] = ch.fx.airglow.changed.connect([this](const AirglowParams&) { SetStates(); });
    bundleSlots[3] = ch.fx.deepwell.changed.connect([this](const DeepwellParams&) { SetStates(); });
    // The slots report later changes only, so the current values have to be copied once now.
    SetStates();
}

// Copies the four effect flags of the current bundle to their buttons. The remaining buttons are
// kept up to date by the links from UpdateChain.
void ProcessingAdvancedControls::SetStates()
{
    auto& fx = bundle().channel.fx;
    show(*buttons[noiseGate], fx.noiseGate.get().enabled);
    show(*buttons[compressor], fx.compressor.get().enabled);
    show(*buttons[airglow], fx.airglow.get().enabled);
    show(*buttons[deepwell], fx.deepwell.get().enabled);
}

// Starts from the full set without highBoost and then hides by code, so nothing is left over from
// the previous device. With the first bundle, or with a code in none of the sets, those eight
// buttons stay. The layout is redone at the end because it depends on the same choice.
void ProcessingAdvancedControls::UpdateButtonVisibility()
{
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setVisible(i != highBoost);
    if (useSecondBundle)
    {
        const int c = code();
        const auto hide = [this](std::initializer_list<Button> list) {
            for (auto b : list)
                buttons[b]->setVisible(false);
        };
        // Leaves noiseGate, compressor, airglow and deepwell, the four that resized puts in a
        // single row.
        if (c == 21)
            hide({ highPass, deEsser, equaliser, panning });
        else if (fiveCode(c) || boostCode(c))
        {
            hide({ deEsser, equaliser, panning });
            // For 26 this gives six buttons, for 51 five.
            buttons[highBoost]->setVisible(boostCode(c));
        }
        else if (panOnlyCode(c))
        {
            hide({ highPass, deEsser, noiseGate, compressor, equaliser, airglow, deepwell });
            // With hidePanning set, a code such as 42 leaves no button showing.
            buttons[panning]->setVisible(!hidePanning);
        }
    }
    resized();
}

// Chooses what a press on the four effect buttons does. It must run again whenever the bundle
// choice or the code changes, since the handlers keep the decision made here and do not check it
// again.
void ProcessingAdvancedControls::UpdateButtonLambdas()
{
    auto& b = buttons;
    if (useSecondBundle && directCode(code()))
    {
        // The handlers hold a reference into the second bundle, not a copy, which relies on that
        // bundle outliving the controls.
        auto& fx = secondBundle.channel.fx;
        b[noiseGate]->onClick = [&fx] { writeEnabled(fx.noiseGate, !fx.noiseGate.get().enabled); };
        b[compressor]->onClick = [&fx] { writeEnabled(fx.compressor, !fx.compressor.get().enabled); };
        // The console has one switch for both.
        b[airglow]->onClick = [&fx] {
            // The new value comes from the pressed button's own effect and is then written to
            // both. With airglow off and deepwell on, a press on airglow turns both on, while a
            // press on deepwell turns both off.
            const bool on = !fx.airglow.get().enabled;
            writeEnabled(fx.airglow, on);
            writeEnabled(fx.deepwell, on);
        };
        b[deepwell]->onClick = [&fx] {
            const bool on = !fx.deepwell.get().enabled;
            writeEnabled(fx.deepwell, on);
            writeEnabled(fx.airglow, on);
        };
        return;
    }
    const auto open = [this](ChannelProcessorType t) { return [this, t] { processorType.set(t); }; };
    b[noiseGate]->onClick = open(ChannelProcessorType::NoiseGate);
    b[compressor]->onClick = open(ChannelProcessorType::Compressor);
    // Both effects share the Exciter page, so these two buttons open the same one.
    b[airglow]->onClick = open(ChannelProcessorType::Exciter);
    b[deepwell]->onClick = open(ChannelProcessorType::Exciter);
}

void ProcessingAdvancedControls::SetDisabled(bool disabled)
{
    for (auto& b : buttons)
        b->setEnabled(!disabled);
    setAlpha(disabled ? 0.4f : 1.0f);
}

// Once a page opens, no bubble should stay behind. Going back to None leaves the bubbles to the
// next mouse event.
void ProcessingAdvancedControls::OnProcessorTypeChanged(ChannelProcessorType type)
{
    if (type != ChannelProcessorType::None)
        for (auto& t : bubbles)
            t->setVisible(false);
}

// Fills cells according to bundle and code, then centres buttons and bubbles in them. The
// conditions mirror those in UpdateButtonVisibility, so a new code set has to be added in both
// places.
void ProcessingAdvancedControls::resized()
{
    // The margins are 20 at the sides and 11 above and below; a component smaller than that gives
    // a zero area instead of a negative one.
    const int W = std::max(getWidth() - 40, 0), H = std::max(getHeight() - 22, 0);
    const int x0 = 20, y0 = 11;
    const int quarter = static_cast<int>(W * 0.25), halfH = static_cast<int>(H * 0.5), third = W / 3;
    // Columns as wide as the share, never wider than what is left; the last
    // takes the rest.
    const auto columns = [&](int start, int share, int count) {
        // For W = 263 and a share of 65, four columns come out as 65, 65, 65 and 68: the last one
        // absorbs what integer division dropped.
        std::vector<std::pair<int, int>> cols;
        int x = start, left = W - start;
        for (int i = 0; i < count; ++i)
        {
            const int w = i + 1 == count ? left : std::min(share, left);
            cols.push_back({ x, w });
            x += w;
            left -= w;
        }
        return cols;
    };
    // Buttons that the chosen layout does not place keep an empty cell, which the loop at the end
    // tests before it moves a bubble.
    cells.fill({});
    const auto put = [&](Button b, std::pair<int, int> col, int y, int h) {
        cells[b] = { x0 + col.first, y0 + y, col.second, h };
    };
    const int c = code();
    if (useSecondBundle && c == 21)
    {
        // One row, centred vertically: with H = 200, halfH is 100 and the row runs from 50 to 150.
        const int top = std::min(H, halfH / 2), h = std::min(H - top, halfH);
        const auto cols = columns(0, quarter, 4);
        put(noiseGate, cols[0], top, h);
        put(compressor, cols[1], top, h);
        put(airglow, cols[2], top, h);
        put(deepwell, cols[3], top, h);
    }
    else if (useSecondBundle && boostCode(c))
    {
        const auto cols = columns(0, third, 3);
        put(highPass, cols[0], 0, halfH);
        put(noiseGate, cols[1], 0, halfH);
        put(compressor, cols[2], 0, halfH);
        put(highBoost, cols[0], halfH, H - halfH);
        put(airglow, cols[1], halfH, H - halfH);
        put(deepwell, cols[2], halfH, H - halfH);
    }
    else if (useSecondBundle && fiveCode(c))
    {
        const auto cols = columns(0, third, 3);
        put(highPass, cols[0], 0, halfH);
        put(noiseGate, cols[1], 0, halfH);
        put(compressor, cols[2], 0, halfH);
        // The two lower cells are indented by a sixth so that they sit centred under the three
        // upper ones. With W = 300 they span 50 to 150 and 150 to 250.
        const int start = std::min(W, W / 6);
        put(airglow, { start, std::min(third, W - start) }, halfH, H - halfH);
        const int second = start + std::min(third, W - start);
        put(deepwell, { second, std::min(third, W - second) }, halfH, H - halfH);
    }
    else if (useSecondBundle && panOnlyCode(c))
        put(panning, { 0, W }, halfH, H - halfH);
    else
    {
        const auto cols = columns(0, quarter, 4);
        const Button upper[] = { highPass, deEsser, noiseGate, compressor };
        const Button lower[] = { equaliser, airglow, deepwell, panning };
        for (size_t i = 0; i < 4; ++i)
        {
            put(upper[i], cols[i], 0, halfH);
            put(lower[i], cols[i], halfH, H - halfH);
        }
        // UpdateButtonVisibility does not show highBoost in the cases that reach this branch, so
        // the shared cell causes no overlap.
        cells[highBoost] = cells[deEsser];
    }
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto cell = cells[i];
        // Buttons are 66 square whatever the cell's size. A 60 wide cell gives an offset of -3, so
        // neighbours can overlap in a narrow component.
        buttons[i]->setBounds(cell.getX() + (cell.getWidth() - 66) / 2, cell.getY() + (cell.getHeight() - 66) / 2, 66,
                              66);
        if (!cell.isEmpty() && getParentComponent() != nullptr)
            bubbles[i]->setPosition(juce::Rectangle<int>(cell.getCentreX(), cell.getCentreY(), 1, 1), 9, 9);
    }
}

// The event may come from a button or one of its children, so its position is converted to this
// component's coordinates first.
void ProcessingAdvancedControls::mouseMove(const juce::MouseEvent& e)
{
    Hover(e.getEventRelativeTo(this).position);
}

// An exit is also sent when the pointer goes from a button to a gap or to another button. Those
// are ignored here, because the move that follows updates the bubbles.
void ProcessingAdvancedControls::mouseExit(const juce::MouseEvent& e)
{
    // Leaving the set altogether takes the bubble with it.
    const auto at = e.getEventRelativeTo(this).position;
    if (!getLocalBounds().toFloat().contains(at))
        Hover(at);
}

// By the event's own position: the pointer's position on the screen need not
// be where the window system says the mouse went.
void ProcessingAdvancedControls::Hover(juce::Point<float> at)
{
    juce::String name;
    bool any = false;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const bool over = buttons[i]->isVisible() && buttons[i]->getBounds().toFloat().contains(at);
        // If buttons overlap, the first in enum order gives the name that is spoken.
        if (over && !any)
            name = TRANS(rows[i].announced);
        any = any || over;
        // Placed only when about to appear, so a bubble already showing is not moved again with
        // each mouse move.
        if (over && !bubbles[i]->isVisible())
        {
            const auto cell = cells[i];
            bubbles[i]->setPosition(juce::Rectangle<int>(cell.getCentreX(), cell.getCentreY(), 1, 1), 9, 9);
        }
        bubbles[i]->setVisible(over);
    }
    // Switching to another program need not produce a mouse event, so the timer watches for it
    // while the pointer is over a button.
    if (any)
        hintTimer.start(33);
    else
        hintTimer.stop();
    // Leaving a button has nothing to say.
    if (name != lastAnnouncement && name.isNotEmpty() && isShowing())
        widgetAnnouncer().announce(name.toStdString(), AccessibilityAnnouncer::Priority::medium);
    // Stored even when empty: moving about within a button speaks once, while leaving it and
    // coming back speaks again.
    lastAnnouncement = name;
}

// Does nothing in the foreground. Otherwise it hides the bubbles and stops itself; the next Hover
// over a button starts it again.
void ProcessingAdvancedControls::timerCallback()
{
    if (foreground())
        return;
    for (auto& t : bubbles)
        t->setVisible(false);
    hintTimer.stop();
}

ProcessingAdvancedControlsMx::ProcessingAdvancedControlsMx(
    SyncMultiClient& client, Property_Base<ChannelProcessorType>& type, sigslot::signal_st<>& interaction,
    Property_Base<int>& code, Property_Base<bool>& hosted, ProcessingProperties& first, ProcessingProperties& second,
    Property_Base<bool>& usb2Source, Clock& clock, Foreground isForeground)
    : ProcessingAdvancedControls(type, first, second, code, clock, std::move(isForeground)),
      interactionSignal(interaction),
      hostedDevice(hosted),
      usb2SourceFlag(usb2Source),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(client))
{
    currentChannel->selectedChannel.AddListener(this);
    processorTypeSlot = processorType.changed.connect([this](ChannelProcessorType t) { OnProcessorTypeChanged(t); });
    // The code selects layout, visible buttons and press actions, so a new one needs the whole
    // sequence, beginning with the bundle choice.
    codeSlot = deviceCode.changed.connect([this](int) {
        UpdateBundleChoice();
        UpdateChain();
        UpdateButtonVisibility();
        UpdateButtonLambdas();
    });
    usb2Slot = usb2SourceFlag.changed.connect([this](bool) {
        UpdateBundleChoice();
        UpdateChain();
        UpdateButtonLambdas();
        UpdateButtonVisibility();
    });
    // As the page has it: the flag alone rebinds the states; the source flag,
    // which follows with it, redoes the buttons.
    hostedSlot = hostedDevice.changed.connect([this](bool) {
        UpdateBundleChoice();
        UpdateChain();
    });
    UpdateBundleChoice();
    UpdateChain();
    // Does the full refresh only if the selected channel is 0 or higher. The calls after it cover
    // a negative channel, where OnChanged returns at once and the buttons would have no press
    // actions.
    OnChanged(currentChannel->selectedChannel);
    UpdateBundleChoice();
    UpdateChain();
    UpdateButtonVisibility();
    UpdateButtonLambdas();
}

// The listener has to come off before currentChannel is released. The base destructor then removes
// the button links.
ProcessingAdvancedControlsMx::~ProcessingAdvancedControlsMx()
{
    currentChannel->selectedChannel.RemoveListener(this);
    codeSlot.disconnect();
    usb2Slot.disconnect();
    hostedSlot.disconnect();
    currentChannel.reset();
}

// Presses on the buttons arrive here too, through the mouse listener the base class registers, so
// they report to the owner as well.
void ProcessingAdvancedControlsMx::mouseDown(const juce::MouseEvent&)
{
    interactionSignal();
}

// Both flags are needed: a hosted device that is not the channel's source leaves the first bundle
// in use.
void ProcessingAdvancedControlsMx::UpdateBundleChoice()
{
    useSecondBundle = hostedDevice.get() && usb2SourceFlag.get();
}

// Other properties and a negative channel are ignored, which keeps the last valid binding in
// place.
void ProcessingAdvancedControlsMx::OnChanged(SyncPropertyBase<int>& property)
{
    if (&property != &currentChannel->selectedChannel || property.Get() < 0)
        return;
    UpdateBundleChoice();
    UpdateChain();
    UpdateButtonVisibility();
    UpdateButtonLambdas();
    resized();
}

ProcessingAdvancedControlsTd::ProcessingAdvancedControlsTd(Property_Base<int>& channel,
                                                           Property_Base<ChannelProcessorType>& type,
                                                           ProcessingProperties& first, ProcessingProperties& second,
                                                           Property_Base<int>& code, Clock& clock,
                                                           Foreground isForeground)
    : ProcessingAdvancedControls(type, first, second, code, clock, std::move(isForeground)), channelNumber(channel)
{
    // Must be set before the first refresh, since UpdateButtonVisibility reads it.
    hidePanning = true;
    processorTypeSlot = processorType.changed.connect([this](ChannelProcessorType t) { OnProcessorTypeChanged(t); });
    const auto refresh = [this] {
        UpdateBundleChoice();
        UpdateChain();
        UpdateButtonLambdas();
        UpdateButtonVisibility();
    };
    channelSlot = channelNumber.changed.connect([refresh](int) { refresh(); });
    refresh();
}

void ProcessingAdvancedControlsTd::UpdateBundleChoice()
{
    useSecondBundle = channelNumber.get() == 6;
}
