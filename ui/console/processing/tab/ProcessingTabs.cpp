/*
 * Draws the mode tabs, the advanced toggle, the bypass switch and the hover bubble of the
 * processing page. The mode tabs listen to shared properties; their Update turns the current
 * values into selected, cornerStyle and text colour, which painting then uses. The toggle and the
 * bypass switch likewise redraw from a property's changed signal, so a change made elsewhere shows
 * in the same way as a press. Signals report later changes only, so the constructors apply the
 * current state once themselves. The bubble is passive: it measures its text, renders it once to
 * an image and draws that.
 */
#include "ui/console/processing/tab/ProcessingTabs.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

#include <cmath>

namespace {

// Red, green and blue times num / den, truncated; alpha kept.
juce::Colour scaled(juce::Colour c, int num, int den)
{
    // Worked out in int, so 255 * 5 does not overflow a byte before the division. For example, 200
    // * 5 / 7 gives 142.
    const auto f = [&](juce::uint8 v) { return juce::uint8(int(v) * num / den); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

juce::Colour pressed(juce::Colour c, bool down)
{
    return down ? scaled(c, 5, 7) : c;
}

juce::String modeText(SrcProcMode m)
{
    switch (m)
    {
        case SrcProcMode::Processing: return TRANS("Processing");
        case SrcProcMode::Effects: return TRANS("Effects");
        case SrcProcMode::Presets: return TRANS("Presets");
        case SrcProcMode::Parlo: return TRANS("Parlo");
    }
    // Reached only by a value outside the four cases, which yields an empty text.
    return {};
}

void setUpText(juce::Label& label, float height)
{
    label.setEditable(false, false, false);
    label.setOpaque(false);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, height));
    // Clicks pass through the text to the component underneath.
    label.setInterceptsMouseClicks(false, false);
    // Keeps the label itself away from screen readers; the owning control carries the description.
    label.setAccessible(false);
}

// Sources whose processing the tab cannot select (USB, Bluetooth, the
// computer's channels).
bool unselectableSource(int t)
{
    // Two separate ranges: source 11 lies between them and can be selected.
    return (t >= 7 && t <= 10) || (t >= 12 && t <= 15);
}

bool callingSource(int t)
{
    return t >= 16 && t <= 18;
}

constexpr std::string_view backChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="23" viewBox="0 0 14 23">
<path d="M11.6 0.9 L13.2 2.5 L4.2 11.5 L13.2 20.5 L11.6 22.1 L1 11.5 Z" fill="#FFFFFF"/></svg>)";

// Our own wordmark: the maker's name in plain capitals, 61 x 8.
constexpr std::string_view tagWordmarkSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="61" height="8" viewBox="0 0 61 8">
<g fill="#C0D42F"><path d="M0 0h7v1.6L2.4 6.4H7V8H0V6.4L4.6 1.6H0z"/><path d="M11.5 0h2L17 8h-2l-.7-1.7h-3.6L10 8H8zm-.2 4.7h2.4L12.5 2z"/>
<path d="M19 0h4.2a2.4 2.4 0 0 1 .7 4.6L25.5 8h-2.1l-1.4-3.1h-1.1V8H19zm1.9 1.6v1.8h2a.9.9 0 0 0 0-1.8z"/>
<path d="M28 0h1.9l3.3 5V0H35v8h-1.9l-3.3-5v5H28z"/><path d="M38 0h6v1.6h-4.1v1.6h3.7v1.6h-3.7v1.6H44V8h-6z"/>
<path d="M46 0h2.2l1.8 2.6L51.8 0H54l-2.9 4L54 8h-2.2L50 5.4 48.2 8H46l2.9-4z"/></g></svg>)svg";

} // namespace

BasicTabBase::BasicTabBase(const juce::String& text) : juce::Button(text)
{
    setUpText(label, 15.0f);
    label.setText(text, juce::dontSendNotification);
    setDescription(text);
    setOpaque(false);
    addAndMakeVisible(label);
}

void BasicTabBase::resized()
{
    label.setBounds(getLocalBounds());
}

// Fills the background only; the text is a child label drawn on top. The shape comes from
// cornerStyle and the colours from selected, so both must be set before a repaint.
void BasicTabBase::paintButton(juce::Graphics& g, bool, bool down)
{
    struct Corners
    {
        bool tl, tr, bl, br;
    };
    // Indexed by cornerStyle: 0 rounds both top corners, 1 the top left, 2 the top right, and 3 to
    // 5 do the same for the bottom.
    static constexpr Corners table[] = { { true, true, false, false },  { true, false, false, false },
                                         { false, true, false, false }, { false, false, true, true },
                                         { false, false, true, false }, { false, false, false, true } };
    // Guards the table index. Any other style leaves the tab without a background, with just its
    // label.
    if (cornerStyle < 0 || cornerStyle > 5)
        return;
    const auto c = table[cornerStyle];
    const auto r = getLocalBounds().toFloat();
    juce::Path path;
    path.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 4.0f, c.tl, c.tr, c.bl, c.br);
    // An unselected tab's top colour is darkened to 5/6, and a press takes 5/7 of that result: a
    // channel of 180 becomes 150 and then 107.
    const auto top = pressed(selected ? GetUIColour(113) : scaled(GetUIColour(121), 5, 6), down);
    const auto bottom = pressed(selected ? GetUIColour(64) : GetUIColour(122), down);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillPath(path);
}

BasicTab::BasicTab(SrcProcMode t, Property_Base<SrcProcMode>& m) : BasicTabBase(modeText(t)), type(t), mode(m)
{
    cornerStyle = 2;
    // When the signal fires after construction, this call reaches the subclass's Update, so the
    // subclasses need no mode slot of their own.
    modeSlot = mode.changed.connect([this](SrcProcMode) { Update(); });
    // Virtual dispatch does not reach a subclass yet: each subclass updates
    // itself once more when it is built.
    BasicTab::Update();
}

void BasicTab::Update()
{
    selected = mode.get() == type;
    label.setColour(juce::Label::textColourId, GetUIColour(selected ? 65 : 64));
    resized();
    repaint();
}

ProcessingTab::ProcessingTab(Property_Base<SrcProcMode>& m, Property_Base<InputSourceType>& source)
    : BasicTab(SrcProcMode::Processing, m), sourceType(source)
{
    sourceSlot = sourceType.changed.connect([this](InputSourceType) { Update(); });
    ProcessingTab::Update();
}

// Shape and highlight depend on the source as well as the mode. Source 8 gives style 0 and no
// highlight even in Processing mode, source 17 gives style 2, and source 11 gives style 1.
void ProcessingTab::Update()
{
    const int t = static_cast<int>(sourceType.get());
    if (unselectableSource(t))
    {
        cornerStyle = 0;
        selected = false;
    }
    else
    {
        cornerStyle = callingSource(t) ? 2 : 1;
        selected = mode.get() == SrcProcMode::Processing;
    }
    label.setColour(juce::Label::textColourId, GetUIColour(selected ? 65 : 64));
    resized();
    repaint();
}

ParloTab::ParloTab(Property_Base<SrcProcMode>& m) : BasicTab(SrcProcMode::Parlo, m) {}

PresetsTab::PresetsTab(Property_Base<SrcProcMode>& m)
    : BasicTab(SrcProcMode::Presets, m), backIcon(createDrawableFromSvg(backChevronSvg))
{
    PresetsTab::Update();
}

void PresetsTab::resized()
{
    BasicTabBase::resized();
    // A centred 23 by 23 square; the 14 by 23 chevron is fitted into it without stretching.
    iconArea = { (getWidth() - 23) / 2, (getHeight() - 23) / 2, 23, 23 };
}

void PresetsTab::paintButton(juce::Graphics& g, bool over, bool down)
{
    BasicTabBase::paintButton(g, over, down);
    if (mode.get() == SrcProcMode::Presets && backIcon != nullptr)
        backIcon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

// In Presets mode this tab serves as the way back: the label is hidden to make room for the
// chevron that paintButton draws, and the description changes to match. It is not highlighted in
// either state.
void PresetsTab::Update()
{
    const bool back = mode.get() == SrcProcMode::Presets;
    selected = false;
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setVisible(!back);
    setDescription(back ? TRANS("Back to processing") : label.getText());
    resized();
    repaint();
}

GoToTab::GoToTab(const juce::String& text) : BasicTabBase(text)
{
    // With no colour of its own the label takes the one from the look and feel.
    label.removeColour(juce::Label::textColourId);
}

AdvancedToggleButton::AdvancedToggleButton(Property_Base<bool>& advanced, bool roundLeft)
    : juce::Button(TRANS("Advanced")), roundBottomLeft(roundLeft)
{
    setOpaque(false);
    setDescription(TRANS("Advanced"));
    advancedSlot = advanced.changed.connect([this](bool a) { OnAdvancedChanged(a); });
    OnAdvancedChanged(advanced.get());
}

void AdvancedToggleButton::resized()
{
    const int w = getWidth(), h = getHeight();
    outline.clear();
    // The top corners stay square and the bottom right is always rounded; the bottom left depends
    // on the variant.
    outline.addRoundedRectangle(0.0f, 0.0f, float(w), float(h), 4.6f, 4.6f, false, false, roundBottomLeft, true);
    // Slices are cut from what remains, so their order sets the layout. At a width of 200 the
    // indicator covers 158 to 168 and the text 52 to 148. The 52 on the left equals 32 + 10 + 10
    // on the right, which keeps the text centred in the button.
    auto r = getLocalBounds();
    r.removeFromRight(32);
    auto indicator = r.removeFromRight(10);
    // Leaves the indicator 10 high, or 11 when the height is odd: 31 gives a trim of 10 on both
    // sides.
    const int trim = std::max(0, (h - 10) / 2);
    indicatorArea = indicator.withTrimmedTop(trim).withTrimmedBottom(trim);
    r.removeFromRight(10);
    r.removeFromLeft(52);
    textArea = r;
}

void AdvancedToggleButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setGradientFill(juce::ColourGradient(pressed(GetUIColour(121), down), 0.0f, 0.0f, pressed(GetUIColour(122), down),
                                           0.0f, float(getHeight()), false));
    g.fillPath(outline);
    g.setColour(indicatorColour);
    g.fillEllipse(indicatorArea.toFloat());
    g.setColour(pressed(GetUIColour(64), down));
    g.setFont(getAppFont(0, 15.0f));
    g.drawText(TRANS("Advanced"), textArea, juce::Justification::centred, true);
}

// The description carries the state as well, so a screen reader can tell what the coloured dot
// shows.
void AdvancedToggleButton::OnAdvancedChanged(bool advanced)
{
    indicatorColour = GetUIColour(advanced ? 105 : 107);
    repaint();
    setDescription(advanced ? TRANS("Advanced Processing Toggle: Advanced Processing Mode Active")
                            : TRANS("Advanced Processing Toggle: Basic Processing Mode Active"));
}

AdvancedToggleButtonMx::AdvancedToggleButtonMx(Property_Base<bool>& advanced) : AdvancedToggleButton(advanced, false) {}

ProcessingBypassButton::ProcessingBypassButton()
{
    setOpaque(false);
    setUpText(label, 15.0f);
    label.setJustificationType(juce::Justification::centredRight);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setText(TRANS("Processing"), juce::dontSendNotification);
    addAndMakeVisible(label);
    switchButton.onColour = GetUIColour(105);
    switchButton.offColour = GetUIColour(116);
    switchButton.setDescription(TRANS("Bypass Processing"));
    switchButton.addListener(this);
    // Lets a press on the switch reach mouseDown of this component, which the Mx variant uses; the
    // button listener above serves the click itself.
    switchButton.addMouseListener(this, true);
    addAndMakeVisible(switchButton);
    bypassSlot = bypassed.changed.connect([this](bool v) { OnBypassChanged(v); });
    // Sets the switch only: nothing shows yet, so nothing is announced.
    OnBypassChanged(bypassed.get());
}

ProcessingBypassButton::~ProcessingBypassButton()
{
    switchButton.removeMouseListener(this);
    switchButton.removeListener(this);
}

void ProcessingBypassButton::resized()
{
    const int w = getWidth(), h = getHeight();
    // The switch takes 0.65 of the height as its width, cut to a whole number and limited to the
    // space there is. At 120 by 30 it gets 19 and the label the remaining 101.
    const int s = std::min(w, static_cast<int>(0.65 * h));
    switchButton.setBounds(0, 0, s, h);
    label.setBounds(s, 0, w - s, h);
}

// Only flips the property. The switch's look and the announcement follow from OnBypassChanged
// through the slot, so they also happen when something else sets the property.
void ProcessingBypassButton::buttonClicked(juce::Button* b)
{
    if (b == &switchButton)
        bypassed.set(!bypassed.get());
}

void ProcessingBypassButton::OnBypassChanged(bool on)
{
    switchButton.isOn = on;
    switchButton.repaint();
    // The state is processing enabled: true is active.
    if (isShowing())
        widgetAnnouncer().announce((on ? TRANS("Processing Active") : TRANS("Processing Bypassed")).toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
}

ProcessingBypassButtonMx::ProcessingBypassButtonMx(sigslot::signal_st<>& interaction) : interactionSignal(interaction)
{
}

// Called for presses on the switch and on the text alike: the switch is listened to, and the label
// lets clicks through.
void ProcessingBypassButtonMx::mouseDown(const juce::MouseEvent&)
{
    interactionSignal();
}

// The label is not added as a child; it serves to measure the text and to render it into
// textImage. Text, font, colour and size must all be set before the snapshot, since later changes
// to the label would not show in the image.
BubbleTag::BubbleTag(const juce::String& text, bool withIcon) : showIcon(withIcon)
{
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, 14.0f));
    // Without this the label's default border would take space from a size measured for the text
    // alone.
    label.setBorderSize({});
    label.setText(text, juce::dontSendNotification);
    label.setSize(textWidth(), textHeight());
    textImage = label.createComponentSnapshot(label.getLocalBounds(), true, 1.0f);
    if (showIcon)
        icon = createDrawableFromSvg(tagWordmarkSvg);
    setColour(juce::BubbleComponent::backgroundColourId, GetUIColour(120));
    setColour(juce::BubbleComponent::outlineColourId, GetUIColour(64));
    setAllowedPlacement(juce::BubbleComponent::above | juce::BubbleComponent::below);
}

BubbleTag::~BubbleTag() = default;

int BubbleTag::textWidth() const
{
    // Rounded up so that a fraction of a pixel does not cut off the last letter.
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}

int BubbleTag::textHeight() const
{
    return static_cast<int>(label.getFont().getHeight()) + 2;
}

// Adds padding but keeps a minimum of 77 by 30. A text 64 wide gets 77 and one 65 wide also gets
// 65 + 12 = 77, so the width does not jump at the limit. The icon adds 7 to the height before the
// test.
void BubbleTag::getContentSize(int& w, int& h)
{
    const int tw = textWidth();
    const int th = textHeight() + (showIcon ? 7 : 0);
    w = tw <= 64 ? 77 : tw + 12;
    h = th <= 19 ? 30 : th + 10;
}

// Places icon and text relative to the content area, the origin that paintContent draws from. With
// an icon and a content height of 30, the icon's top is at 4 and the text is centred on 15 + 9 / 2
// = 19, which leaves 6 free at the bottom. Without one, the text is centred on 15.
void BubbleTag::resized()
{
    juce::BubbleComponent::resized();
    int cw = 0, ch = 0;
    getContentSize(cw, ch);
    int f = 0, e = ch;
    if (showIcon)
    {
        f = ch / 2;
        iconArea.setPosition(cw / 2 - 61 / 2, f / 2 - 7 / 2);
        e = ch - f - std::min(ch - f, 6);
    }
    const int w = label.getWidth(), h = label.getHeight();
    textArea = { cw / 2 - w / 2, f + e / 2 - h / 2, w, h };
}

void BubbleTag::paintContent(juce::Graphics& g, int, int)
{
    if (showIcon && icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.drawImage(textImage, textArea.toFloat());
}
