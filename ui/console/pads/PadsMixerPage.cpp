/*
 * Shows and edits one mixer pad: a strip of action items, two trigger buttons and, beneath them,
 * the chosen action's page, text or depth field. A click writes the pad's synced property, and
 * that property's change callback lights the items, shows the right page and sets the description.
 * Selecting another pad moves the listeners to it and replays those callbacks. The ducking depth
 * bypasses the pad and runs between a console-wide property and the field, with a flag that stops
 * echoes. The model subclasses create the strip and fade page after the base constructor, so they
 * replay the mode callback themselves.
 */
#include "ui/console/pads/PadsMixerPage.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/pads/BackChannelPage.h"
#include "ui/console/pads/CensorPage.h"
#include "ui/console/pads/DraggableValueLabel.h"
#include "ui/console/pads/MixerFadePage.h"
#include "ui/console/pads/PadsFXPage.h"

#include "common/ThreadChecks.h"
#include "sync/tree/Vocabulary.h"

#include <cmath>
#include <iterator>

namespace {

using Pad = MxSyncTypes::Pad;

// One action: its name, its icon box and the two colours of its selected
// icon (the white icon takes white for both).
struct ModeRow
{
    const char* name;
    int iconWidth, iconHeight;
    juce::uint32 first, second;
};
// The row index is the mode number: items carry it, compare it with padMixerMode and cast it back
// to Pad::MixerMode on a click. The rows must therefore keep the order of that enum.
const ModeRow modeRows[] = {
    { "Censor", 60, 41, 0xFF930000, 0xFFBB4F00 },      { "Trash Talk", 62, 38, 0xFF696969, 0xFFF8C032 },
    { "Fade In/Out", 33, 33, 0xFF45CCEA, 0xFF45CCEA }, { "Back Channel", 36, 43, 0xFF46AE44, 0xFF46AE44 },
    { "Ducking", 38, 33, 0xFFFBC400, 0xFFFBC400 },
};
constexpr int modeCount = int(std::size(modeRows));

// Drops the alpha and pads to six digits, since toHexString leaves out leading zeros: 0xFF0A0B0C
// gives "a0b0c" and only the padding makes it "#0a0b0c".
juce::String svgHex(juce::uint32 argb)
{
    return "#" + juce::String::toHexString(int(argb & 0xFFFFFF)).paddedLeft('0', 6);
}

// Our own drawings in each action's view box: a speech bubble struck out,
// a bin, a falling slope, two heads in talk, a lowered level bar.
juce::String modeSvg(int mode, juce::uint32 a, juce::uint32 b)
{
    // There is no range check here, so the caller must pass a row of the table; the item's
    // constructor tests the mode first.
    const auto& r = modeRows[mode];
    juce::String body;
    switch (mode)
    {
        case 0:
            body << "<rect x=\"2\" y=\"2\" width=\"56\" height=\"30\" rx=\"8\" fill=\"" << svgHex(a) << "\"/>"
                 << "<path d=\"M14 32 L10 40 L24 32 Z\" fill=\"" << svgHex(a) << "\"/>"
                 << "<rect x=\"12\" y=\"14\" width=\"36\" height=\"6\" fill=\"" << svgHex(b) << "\"/>";
            break;
        case 1:
            body << "<rect x=\"14\" y=\"6\" width=\"34\" height=\"32\" rx=\"3\" fill=\"" << svgHex(a) << "\"/>"
                 << "<rect x=\"10\" y=\"0\" width=\"42\" height=\"5\" rx=\"2\" fill=\"" << svgHex(b) << "\"/>";
            break;
        // From this action on only the first colour is drawn; the table rows for these actions
        // hold the same value twice.
        case 2: body << "<path d=\"M2 4 L31 29 H2 Z\" fill=\"" << svgHex(a) << "\"/>"; break;
        case 3:
            body << "<circle cx=\"10\" cy=\"12\" r=\"7\" fill=\"" << svgHex(a)
                 << "\"/><circle cx=\"26\" cy=\"12\" r=\"7\" "
                 << "fill=\"" << svgHex(a) << "\"/><rect x=\"2\" y=\"24\" width=\"32\" height=\"17\" rx=\"6\" fill=\""
                 << svgHex(a) << "\"/>";
            break;
        default:
            body << "<rect x=\"2\" y=\"2\" width=\"8\" height=\"29\" rx=\"2\" fill=\"" << svgHex(a) << "\"/>"
                 << "<rect x=\"15\" y=\"14\" width=\"8\" height=\"17\" rx=\"2\" fill=\"" << svgHex(a) << "\"/>"
                 << "<rect x=\"28\" y=\"20\" width=\"8\" height=\"11\" rx=\"2\" fill=\"" << svgHex(a) << "\"/>";
            break;
    }
    // The view box takes the icon size from the table, as the item's iconArea does, so a changed
    // size there also needs new shape coordinates above.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + juce::String(r.iconWidth) + " "
           + juce::String(r.iconHeight) + "\">" + body + "</svg>";
}

std::unique_ptr<juce::Drawable> modeDrawable(const juce::String& text)
{
    return createDrawableFromSvg(text.toStdString());
}

// Divides each channel's distance to white by 1.4 and keeps the alpha: 115 is 140 away from 255,
// which becomes 100, so the result is 155. 255 stays 255, so the result always fits a byte.
juce::Colour modeBrightened(juce::Colour c)
{
    const auto f = [](juce::uint8 v) { return juce::uint8(255 - (255 - v) / 1.4f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

void setUpMixerLabel(juce::Label& label, const juce::String& text, bool editable, float height)
{
    label.setOpaque(false);
    // Editing, where allowed, starts on a double click, and losing the focus keeps the typed text
    // instead of discarding it.
    label.setEditable(false, editable, false);
    if (!editable)
        label.setAccessible(false);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(height));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setText(text, juce::dontSendNotification);
}

// Measured against the window because scrolling moves the strip's content, not the item within it:
// the item's own x would stay the same during a drag.
juce::Point<int> itemTopLevelOrigin(const juce::Component& c)
{
    const auto* top = c.getTopLevelComponent();
    return top != nullptr ? top->getLocalPoint(&c, juce::Point<int>()) : juce::Point<int>();
}

// Digits, "." and "-", one "." at most.
bool isDepthText(const juce::String& text)
{
    // Without a point both searches give -1 and the test passes; "1.2.3" gives 1 and 3 and fails.
    return text.isNotEmpty() && text.containsOnly("0123456789.-") && text.indexOfChar('.') == text.lastIndexOfChar('.');
}

// The limits in dB, used for the drag field, for typed text and for what is written to the
// console.
constexpr float minimumDepth = -12.0f, maximumDepth = 0.0f;

// What the field shows of the console's depth: NaN as the default.
float shownDepth(float x)
{
    return std::isnan(x) ? 0.0f : x;
}

const char* const consolesDuckingText =
    "Ducking will temporarily lower the level of other channels while sound is present in the\nhost's microphone "
    "(Microphone 1).";
const char* const streamingDuckingText =
    "Ducking will temporarily lower the level of other channels while sound is present\nin the microphone.";

} // namespace

MixModeItem::MixModeItem(int m) : juce::Button({}), mode(m)
{
    setOpaque(false);
    label.setOpaque(false);
    label.setEditable(false);
    // The label covers the item's lower part; if it took the mouse, a press on the name would not
    // reach the button.
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, 16.0f));
    addAndMakeVisible(label);
    // A mode outside the table leaves the item without icons or name; paintButton skips a null
    // icon.
    if (mode >= 0 && mode < modeCount)
    {
        const auto& row = modeRows[mode];
        normalIcon = modeDrawable(modeSvg(mode, 0xFFFFFFFF, 0xFFFFFFFF));
        selectedIcon = modeDrawable(modeSvg(mode, row.first, row.second));
        // Only the size is fixed here; resized moves the area to its place.
        iconArea.setSize(row.iconWidth, row.iconHeight);
        label.setText(row.name, juce::dontSendNotification);
        setDescription(row.name);
    }
    // These are the unselected colours. The page swaps them, together with the selected flag, when
    // the pad's mode changes.
    colour = GetUIColour(112);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
}

MixModeItem::~MixModeItem() = default;

void MixModeItem::mouseDown(const juce::MouseEvent& e)
{
    dragged = false;
    pressedAt = itemTopLevelOrigin(*this);
    juce::Button::mouseDown(e);
}

void MixModeItem::mouseUp(const juce::MouseEvent& e)
{
    // Must be settled before the base call, because that call sends the click and the page's
    // buttonClicked reads the flag. A shift of 6 pixels still counts as a click, 7 does not.
    dragged = pressedAt.getDistanceFrom(itemTopLevelOrigin(*this)) > dragThreshold;
    juce::Button::mouseUp(e);
}

void MixModeItem::resized()
{
    // At the strip's item size of 162 by 96 the name takes the lower 30 pixels and the icon is
    // centred in the 66 above: the 60 by 41 censor icon lands at x 81 - 30 = 51, y 33 - 20 = 13.
    const int labelHeight = std::min(getHeight(), 30);
    label.setBounds(0, getHeight() - labelHeight, getWidth(), labelHeight);
    iconArea.setPosition(getWidth() / 2 - iconArea.getWidth() / 2,
                         (getHeight() - labelHeight) / 2 - iconArea.getHeight() / 2);
}

void MixModeItem::paintButton(juce::Graphics& g, bool, bool)
{
    const auto r = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient::vertical(colour, r.getY(), modeBrightened(colour), r.getBottom()));
    g.fillRoundedRectangle(r, 4.0f);
    if (auto* icon = selected ? selectedIcon.get() : normalIcon.get())
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

MixModeSelectorBase::~MixModeSelectorBase() = default;

MixModeSelectorMXS::MixModeSelectorMXS(Clock& c) : clock(c), timer(c, [this] { timerCallback(); })
{
    setOpaque(false);
    addAndMakeVisible(viewport);
    // The content is a member of this class, so the viewport is told not to delete it.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(false, true, false, false);
    viewport.getHorizontalScrollBar().setColour(juce::ScrollBar::trackColourId, GetUIColour(92));
    viewport.getHorizontalScrollBar().setColour(juce::ScrollBar::thumbColourId, GetUIColour(93));
    // Dragging scrolls only for pointers that cannot hover, such as a finger; a mouse uses the bar
    // or the wheel.
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    for (int m = 0; m < modeCount; ++m)
        items.push_back(std::make_unique<MixModeItem>(m));
}

MixModeSelectorMXS::~MixModeSelectorMXS()
{
    // The callback works on this object's viewport, so no tick may come once destruction has
    // begun.
    timer.stop();
}

void MixModeSelectorMXS::resized()
{
    const int w = getWidth();
    viewport.setBounds(getLocalBounds());
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Puts the middle of item i at w / 2 + 170 * i, with gaps of 8 pixels between items. For a
        // width of 600 the first item starts at 219 and its middle is at 300.
        items[i]->setBounds(w / 2 - 81 + 170 * int(i), 0, 162, 96);
        content.addAndMakeVisible(*items[i]);
    }
    const int n = int(items.size());
    // Leaves half a view on either side of the outer items' middles, so the first and last can be
    // centred too. With 600 pixels and five items the width is 600 + 680 = 1280, and the view can
    // travel exactly 4 * 170 = 680.
    content.setBounds(0, 0, std::max(w, 2 * (w / 2) + 170 * std::max(n - 1, 0)), 96);
    // A new width shows the chosen item in the middle at once.
    timer.stop();
    // Stopping the timer skips the reset at the end of timerCallback, so it is done here;
    // otherwise a resize during a slide would leave the strip undraggable.
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    for (const auto& item : items)
        if (item->selected)
            viewport.setViewPosition(centredX(*item), 0);
}

int MixModeSelectorMXS::centredX(const MixModeItem& item) const
{
    // Never below zero, so the range given to jlimit stays valid when the content is no wider than
    // the view. At a width of 600 the third item has its middle at 640, which gives a view x of
    // 340.
    const int furthest = std::max(0, content.getWidth() - viewport.getViewWidth());
    return juce::jlimit(0, furthest, item.getX() + item.getWidth() / 2 - viewport.getViewWidth() / 2);
}

// The item's middle to the view's middle, whatever the strip's width (as
// far as the content lets the view go).
void MixModeSelectorMXS::ScrollToMode(int mode)
{
    // A mode without an item changes nothing, and a slide already under way goes on.
    for (const auto& item : items)
    {
        if (item->mode != mode)
            continue;
        // Before the first layout nothing has a size and the target is 0; resized later stops this
        // slide and places the view directly.
        targetX = centredX(*item);
        // Starting from where the view is now lets a choice made during a slide carry on without a
        // jump.
        startX = viewport.getViewPositionX();
        startMs = clock.nowMs();
        // Keeps a drag from moving the view against the timer; timerCallback allows it again when
        // the slide ends.
        viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
        timer.start(33);
        return;
    }
}

void MixModeSelectorMXS::timerCallback()
{
    const int y = viewport.getViewPositionY();
    if (viewport.getViewPositionX() == targetX)
        timer.stop();
    else if (const auto e = clock.nowMs() - startMs; e >= duration)
    {
        // Sets the exact target, as the cut to whole pixels below can leave the view short of it.
        viewport.setViewPosition(targetX, y);
        timer.stop();
    }
    else
    {
        // A clock that steps back counts as no time passed, so the view does not move behind its
        // start.
        const double p = double(std::max<std::int64_t>(e, 0)) / duration;
        // Speeds up over the first half and slows down over the second; both formulas give 0.5 at
        // the middle. From 0 to 340, a quarter of the time (150 ms) gives 0.125, so x is 42, and
        // three quarters give 0.875, so x is 297.
        const double eased = p < 0.5 ? 2.0 * p * p : (4.0 - 2.0 * p) * p - 1.0;
        viewport.setViewPosition(startX + int(eased * (targetX - startX)), y);
    }
    // Covers both ways of ending a slide, already at the target or out of time.
    if (!timer.isRunning())
        viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
}

MixModeSelectorTidel::MixModeSelectorTidel()
{
    // These are mode numbers, not positions: the second item has mode 2. Code that looks for an
    // item must compare its mode, not its index.
    for (const int m : { 0, 2, 4 })
        items.push_back(std::make_unique<MixModeItem>(m));
}

void MixModeSelectorTidel::resized()
{
    const int w = getWidth(), h = getHeight();
    // The middle item sits at the centre with its neighbours 170 pixels to each side; the offset
    // assumes exactly three items. At a width of 600 the middles are at 130, 300 and 470.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->setBounds(juce::Rectangle<int>(162, 96).withCentre({ w / 2 - 170 + 170 * int(i), h / 2 }));
}

const char* const PadsMixerPage::trashTalkDescription =
    "While pressed, Trash Talk will mute the audio output to remote guests meaning\nthey won't be able to hear you "
    "or your guests in the same room.";

PadsMixerPage::PadsMixerPage(MxSyncTypes::SoundPads& p, Property_Base<int>& selected, juce::AudioFormatManager& formats,
                             Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice,
                             PadAssigner& assigner, Property_Base<int>& pendingAssignPad, FilePlayer& player,
                             sigslot::signal_st<>& stopSignal, SyncMultiClient& client, const juce::String& ducking)
    : duckingText(ducking),
      pads(p),
      selectedPadIndex(selected),
      censorPage(std::make_unique<CensorPage>(p, selected, formats, session, currentDevice, assigner, pendingAssignPad,
                                              player, stopSignal)),
      trashTalkText(trashTalkDescription),
      duckerDepth(client, std::vector<juce::Identifier> { SyncIds::DUCKER }, SyncIds::duckerDepth, 0.0f),
      depthField(std::make_unique<DraggableValueLabel>("Depth", minimumDepth, maximumDepth)),
      momentaryButton(std::make_unique<TriggerModeButton>(Pad::triggerMomentary)),
      latchingButton(std::make_unique<TriggerModeButton>(Pad::triggerLatching))
{
    // Added hidden; the mode callback decides whether it shows.
    addChildComponent(*censorPage);
    setOpaque(false);
    for (auto* b : { momentaryButton.get(), latchingButton.get() })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    setUpMixerLabel(depthTitle, "Depth", false, 20.0f);
    addAndMakeVisible(depthTitle);
    setUpMixerLabel(*depthField, {}, true, 40.0f);
    // Five characters are just enough for the longest value, "-12.0".
    depthField->typedLengthLimit = 5;
    depthField->allowedTypedCharacters = "-1234567890.";
    addAndMakeVisible(*depthField);
    depthField->addListener(this);
    setUpMixerLabel(depthUnit, "dB", false, 20.0f);
    addAndMakeVisible(depthUnit);

    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    depthLink = depthField->value.changed.connect([this](float x) { OnDepthValueChanged(x); });
    // The strip does not exist yet, and a virtual call from here reaches only this class's
    // OnChanged, so a subclass has to repeat the mode callback once its own parts are built.
    OnSelectedPadChanged(selectedPadIndex.get());
    duckerDepth.AddListener(this);
    // Fills the field with the console's current depth at once; the cast picks the float overload.
    OnChanged(static_cast<SyncPropertyBase<float>&>(duckerDepth));
}

PadsMixerPage::~PadsMixerPage()
{
    // Links and listeners go before the members do, so no change can call into a half-destroyed
    // page. The pad is shared and may outlive it.
    selectionLink.disconnect();
    depthLink.disconnect();
    duckerDepth.RemoveListener(this);
    unbind();
}

void PadsMixerPage::unbind()
{
    if (pad == nullptr)
        return;
    // Must mirror the listeners added in OnSelectedPadChanged; one left behind would keep a
    // pointer to this page in the old pad.
    pad->padMixerMode.RemoveListener(this);
    pad->padMixerTriggerMode.RemoveListener(this);
    pad.reset();
}

void PadsMixerPage::OnSelectedPadChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (index < 0)
        return;
    // Done before pad is overwritten, since the old pad is needed to remove the listeners from it.
    unbind();
    if ((pad = pads.GetPad(index)) != nullptr)
    {
        pad->padMixerMode.AddListener(this);
        pad->padMixerTriggerMode.AddListener(this);
        // Replays the mode as if it had just changed, so items, pages and texts follow the new
        // pad.
        OnChanged(pad->padMixerMode);
    }
    UpdateTriggerModeButtons();
}

int PadsMixerPage::shownMode() const
{
    if (pad == nullptr || selector == nullptr)
        return -1;
    // The streaming console has no item for modes 1 and 3, so a pad set to either gives -1 there
    // and no item is lit.
    const int m = int(pad->padMixerMode.Get());
    for (const auto& item : selector->items)
        if (item->mode == m)
            return m;
    return -1;
}

void PadsMixerPage::OnChanged(SyncPropertyBase<Pad::MixerMode>& p)
{
    // Only the bound pad's own property counts.
    if (pad == nullptr || &p != &pad->padMixerMode)
        return;
    // A mode the model has no item for (or none at all) shows nothing.
    const int m = shownMode();
    if (selector != nullptr)
        for (const auto& item : selector->items)
        {
            item->selected = item->mode == m;
            item->colour = GetUIColour(item->selected ? 113 : 112);
            item->label.setColour(juce::Label::textColourId, GetUIColour(item->selected ? 65 : 64));
            item->repaint();
        }
    censorPage->setVisible(m == Pad::mixerCensor);
    if (fadePage != nullptr)
        fadePage->setVisible(m == Pad::mixerFadeInOut);
    // Without this a preview would play on after its page is hidden.
    if (m != Pad::mixerCensor)
        censorPage->StopPreview();
    ducking = m == Pad::mixerDucking;
    for (juce::Component* c :
         { (juce::Component*) &depthTitle, (juce::Component*) depthField.get(), (juce::Component*) &depthUnit })
        c->setVisible(ducking);
    // trashTalk must be up to date by now, which is why the consoles' override sets it before
    // calling this method.
    setDescription(ducking ? duckingText : trashTalk ? trashTalkText : juce::String());
    repaint();
}

void PadsMixerPage::buttonClicked(juce::Button* b)
{
    if (pad == nullptr)
        return;
    // An active pad is switched off before any of its settings is written.
    if (pad->padActive.Get())
        pad->padActive.Set(false);
    if (b == momentaryButton.get())
    {
        if (pad->padMixerTriggerMode.Get() != Pad::triggerMomentary)
            pad->padMixerTriggerMode.Set(Pad::triggerMomentary);
        return;
    }
    if (b == latchingButton.get())
    {
        if (pad->padMixerTriggerMode.Get() != Pad::triggerLatching)
            pad->padMixerTriggerMode.Set(Pad::triggerLatching);
        return;
    }
    // Only the property is written here; the item lights up when the change comes back through
    // OnChanged. A release that ended a scroll is ignored through dragged, which the item sets
    // before it sends the click.
    if (const auto* item = dynamic_cast<MixModeItem*>(b))
        if (item->mode != int(pad->padMixerMode.Get()) && !item->dragged)
            pad->padMixerMode.Set(Pad::MixerMode(item->mode));
}

void PadsMixerPage::UpdateTriggerModeButtons()
{
    if (selectedPadIndex.get() != -1 && pad != nullptr)
    {
        // The 0 and 1 below must stay equal to triggerMomentary and triggerLatching, which
        // buttonClicked writes, or the wrong button would light up.
        const int t = int(pad->padMixerTriggerMode.Get());
        for (const auto& [button, mode] :
             { std::pair { momentaryButton.get(), 0 }, std::pair { latchingButton.get(), 1 } })
        {
            button->selected = t == mode;
            button->label.setColour(juce::Label::textColourId, GetUIColour(button->selected ? 65 : 64));
            button->repaint();
        }
    }
    repaint();
}

void PadsMixerPage::OnChanged(SyncPropertyBase<Pad::TriggerMode>&)
{
    UpdateTriggerModeButtons();
}

void PadsMixerPage::OnDepthValueChanged(float x)
{
    // The change comes from showing the console's own value, not from the user.
    if (showingDepth)
        return;
    const float v = juce::jlimit(minimumDepth, maximumDepth, x);
    // A stored NaN differs from every number, so a first edit is written even when it is 0.0, the
    // value already shown for NaN.
    if (v != duckerDepth.Get())
        duckerDepth.Set(v);
}

void PadsMixerPage::labelTextChanged(juce::Label* l)
{
    if (l != depthField.get())
        return;
    // Text that fails the test, an empty field included, is replaced by the console's depth. Valid
    // text is limited to the range: "-20" becomes -12 and "5" becomes 0.
    const auto text = depthField->getText();
    if (!isDepthText(text))
    {
        OnChanged(static_cast<SyncPropertyBase<float>&>(duckerDepth));
        return;
    }
    // Shown again with its one decimal whatever was typed ("3" as "0.0");
    // the field's value reaches the console through OnDepthValueChanged.
    depthField->value.setAlways(juce::jlimit(minimumDepth, maximumDepth, float(text.getDoubleValue())));
}

// The console's value as it reads: nothing goes back until the user edits.
void PadsMixerPage::OnChanged(SyncPropertyBase<float>&)
{
    // Setting the field fires its changed signal, and OnDepthValueChanged returns while this flag
    // is up. Without it, a NaN shown as 0.0 would be written to the console as 0, and a depth of
    // -20 as -12. The flag falls back when the method ends.
    const juce::ScopedValueSetter<bool> showing(showingDepth, true);
    depthField->value.setAlways(shownDepth(duckerDepth.Get()));
}

void PadsMixerPage::paint(juce::Graphics& g)
{
    g.setFont(getAppFont(0, 14.0f));
    g.setColour(GetUIColour(64));
    // Both flags come from the same pad mode, so at most one of the two texts is drawn.
    if (trashTalk)
        g.drawFittedText(trashTalkText, textArea, juce::Justification::centred, 2, 0.0f);
    else if (ducking)
    {
        g.drawFittedText(duckingText, textArea, juce::Justification::centred, 2, 0.0f);
        g.setColour(GetUIColour(70));
        g.strokePath(depthOutline,
                     juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void PadsMixerPage::resized()
{
    const int w = getWidth(), h = getHeight();
    auto area = getLocalBounds();
    area.removeFromTop(std::min(h, 22));
    const auto triggerRow = area.removeFromTop(std::min(area.getHeight(), 46));
    // Leaves 18 pixels at each side. The momentary button on the right takes up to 280 first and
    // the latching one gets the rest: a width of 500 gives d = 464, so momentary is 280 wide at x
    // 202 and latching 184 at x 18.
    const int d = std::max(w - 36, 0), m = std::min(d, 280);
    momentaryButton->setBounds(18 + d - m, triggerRow.getY(), m, 46);
    latchingButton->setBounds(18, triggerRow.getY(), std::min(d - m, 280), 46);
    const auto selectorRow = area.removeFromTop(std::min(area.getHeight(), 135));
    if (selector != nullptr)
        selector->setBounds(18, selectorRow.getY() + 10, d, std::max(selectorRow.getHeight() - 20, 0));
    // The pages and texts share the space from here down: y 203 (22 + 46 + 135) when the page is
    // tall enough.
    const int s = area.getY();
    // The fade and back-channel pages can be null; one handed over later gets its bounds at the
    // next layout.
    for (juce::Component* page : { (juce::Component*) censorPage.get(), (juce::Component*) fadePage.get(),
                                   (juce::Component*) backChannel.get() })
        if (page != nullptr)
            page->setBounds(0, s, w, h - s);
    textArea = { 0, s, w, 76 };
    const int l = (w - 170) / 2;
    depthTitle.setBounds(l, s + 120, 170, 45);
    // Cleared first, or each resize would add another rectangle to the outline.
    depthOutline.clear();
    depthOutline.addRoundedRectangle(float(l + 4), float(s + 124), 162.0f, 98.0f, 8.0f);
    const int t = int(std::ceil(depthField->getFont().getStringWidthFloat("-12.0")));
    // Narrows the field to its widest value. Rounding the margin down can only widen it: a text of
    // 91 pixels gives margins of 39 and a field of 92.
    const int q = (170 - t) / 2;
    depthField->setBounds(l + q, s + 165, 170 - 2 * q, 40);
    depthUnit.setBounds(l, s + 226, 170, 52);
}

PadsMixerPageMXSCompact::PadsMixerPageMXSCompact(MxSyncTypes::SoundPads& p, Property_Base<int>& selected,
                                                 juce::AudioFormatManager& formats, Session& session,
                                                 Property_Base<BaseSessionInfo::UID>& currentDevice,
                                                 PadAssigner& assigner, Property_Base<int>& pendingAssignPad,
                                                 FilePlayer& player, sigslot::signal_st<>& stopSignal,
                                                 SyncMultiClient& client, Clock& clock)
    : PadsMixerPage(p, selected, formats, session, currentDevice, assigner, pendingAssignPad, player, stopSignal,
                    client, consolesDuckingText)
{
    fadePage = std::make_unique<MixerFadePageMXSCompact>(p, selected);
    addChildComponent(*fadePage);
    selector = std::make_unique<MixModeSelectorMXS>(clock);
    addAndMakeVisible(*selector);
    for (auto& item : selector->items)
        item->addListener(this);
    // The callback run by the base constructor found no strip or fade page. This call, made once
    // they exist, lights the item, shows the page and sets the trash talk state.
    if (pad != nullptr)
        OnChanged(pad->padMixerMode);
}

void PadsMixerPageMXSCompact::OnChanged(SyncPropertyBase<Pad::MixerMode>& p)
{
    if (pad == nullptr || &p != &pad->padMixerMode)
        return;
    // Read from the pad directly, since these consoles have an item for every row of the table.
    const int m = int(pad->padMixerMode.Get());
    trashTalk = m == Pad::mixerTrashTalk;
    if (backChannel != nullptr)
        backChannel->setVisible(m == Pad::mixerBackChannel);
    PadsMixerPage::OnChanged(p);
    // Comes after the base call, which has just marked the selected item; with none marked the
    // strip stays where it is.
    if (selector != nullptr)
        for (const auto& item : selector->items)
            if (item->selected)
                selector->ScrollToMode(item->mode);
}

PadsMixerPageTidel::PadsMixerPageTidel(MxSyncTypes::SoundPads& p, Property_Base<int>& selected,
                                       juce::AudioFormatManager& formats, Session& session,
                                       Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
                                       Property_Base<int>& pendingAssignPad, FilePlayer& player,
                                       sigslot::signal_st<>& stopSignal, SyncMultiClient& client, Clock&)
    : PadsMixerPage(p, selected, formats, session, currentDevice, assigner, pendingAssignPad, player, stopSignal,
                    client, streamingDuckingText)
{
    fadePage = std::make_unique<MixerFadePageTidel>(p, selected);
    addChildComponent(*fadePage);
    selector = std::make_unique<MixModeSelectorTidel>();
    // This selector's own code does not add its items as children, so it is done here, along with
    // the listener that brings their clicks to buttonClicked.
    for (auto& item : selector->items)
    {
        selector->addAndMakeVisible(*item);
        item->addListener(this);
    }
    addAndMakeVisible(*selector);
    // Repeats the mode callback now that the items and fade page exist. trashTalk stays false on
    // this page, as only the consoles' override sets it.
    if (pad != nullptr)
        OnChanged(pad->padMixerMode);
}
