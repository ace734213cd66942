/*
 * Draws the tabs that switch a processing mode, plus an advanced toggle and a processing on/off
 * switch. Each mode tab listens to one shared mode property: a change calls the virtual Update,
 * which sets the selected flag, text colour and corner style that paintButton then reads. The
 * toggle and the switch follow their own properties in the same way, so what they show comes from
 * the property and not from the click.
 */
#include "ui/console/processing/ProcessingTabs.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

namespace {

// Red, green and blue times num / den, truncated; alpha kept.
juce::Colour scaled(juce::Colour c, int num, int den)
{
    // Multiplies before dividing, because num / den alone would truncate to 0: 200 at 5/7 gives
    // 1000 / 7 = 142. The ratio must not exceed 1, or a bright channel would wrap past 255.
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
    // Reached only by a value outside the four modes, which gets an empty caption.
    return {};
}

void setUpText(juce::Label& label, float height)
{
    label.setEditable(false, false, false);
    label.setOpaque(false);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, height));
    // Lets clicks fall through to the component beneath. The label is also hidden from
    // accessibility, so a screen reader meets the control and not its caption as a second item.
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
}

// Sources whose processing the tab cannot select (USB, Bluetooth, the
// computer's channels).
bool unselectableSource(int t)
{
    // Type 11 lies between the two ranges and counts as selectable.
    return (t >= 7 && t <= 10) || (t >= 12 && t <= 15);
}

bool callingSource(int t)
{
    return t >= 16 && t <= 18;
}

constexpr std::string_view backChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="23" viewBox="0 0 14 23">
<path d="M11.6 0.9 L13.2 2.5 L4.2 11.5 L13.2 20.5 L11.6 22.1 L1 11.5 Z" fill="#FFFFFF"/></svg>)";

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

void BasicTabBase::paintButton(juce::Graphics& g, bool, bool down)
{
    struct Corners
    {
        bool tl, tr, bl, br;
    };
    // Indexed by cornerStyle: 0 rounds both top corners, 1 the top left, 2 the top right, 3 both
    // bottom corners, 4 the bottom left, 5 the bottom right.
    static constexpr Corners table[] = { { true, true, false, false },  { true, false, false, false },
                                         { false, true, false, false }, { false, false, true, true },
                                         { false, false, true, false }, { false, false, false, true } };
    // Guards the table index; any other style leaves the background unpainted, while the label, a
    // child component, still draws itself.
    if (cornerStyle < 0 || cornerStyle > 5)
        return;
    const auto c = table[cornerStyle];
    const auto r = getLocalBounds().toFloat();
    juce::Path path;
    path.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 4.0f, c.tl, c.tr, c.bl, c.br);
    const auto top = pressed(selected ? GetUIColour(113) : scaled(GetUIColour(121), 5, 6), down);
    const auto bottom = pressed(selected ? GetUIColour(64) : GetUIColour(122), down);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillPath(path);
}

BasicTab::BasicTab(SrcProcMode t, Property_Base<SrcProcMode>& m) : BasicTabBase(modeText(t)), type(t), mode(m)
{
    // Default shape with only the top right corner rounded; a subclass may replace it in its own
    // Update.
    cornerStyle = 2;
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

// Runs on a change of mode or of source, since the base class's slot reaches this override once
// construction is done. With the mode at Processing, source 8 gives style 0 and stays unselected,
// source 17 gives style 2 and is selected, and source 3 gives style 1 and is selected.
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
    // Undoes the selected look that the base constructor gives when the mode is already Presets.
    PresetsTab::Update();
}

void PresetsTab::resized()
{
    BasicTabBase::resized();
    // Centres a 23 pixel square: a 100 by 40 tab puts it at x = 77 / 2 = 38 and y = 17 / 2 = 8.
    iconArea = { (getWidth() - 23) / 2, (getHeight() - 23) / 2, 23, 23 };
}

void PresetsTab::paintButton(juce::Graphics& g, bool over, bool down)
{
    BasicTabBase::paintButton(g, over, down);
    if (mode.get() == SrcProcMode::Presets && backIcon != nullptr)
        backIcon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

// In Presets mode this tab becomes the way back, so it is never drawn as selected: the caption
// hides and paintButton draws the chevron in its place. The hidden label keeps its text, from
// which the description is restored when the mode changes again.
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
    // Without a colour of its own the label takes its text colour from the look and feel.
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
    // The top corners stay square and the bottom right is always rounded; only the bottom left
    // depends on the constructor's flag.
    outline.addRoundedRectangle(0.0f, 0.0f, float(w), float(h), 4.6f, 4.6f, false, false, roundBottomLeft, true);
    // Carves the row from the right: a 32 pixel margin, the 10 pixel indicator, then a 10 pixel
    // gap. The 52 taken from the left equals their sum, which keeps the text centred on the whole
    // button. At width 200 the indicator spans 158 to 168 and the text 52 to 148.
    auto r = getLocalBounds();
    r.removeFromRight(32);
    auto indicator = r.removeFromRight(10);
    // At height 30 this trims 10 from top and bottom, leaving a circle 10 high; the floor of 0
    // prevents a negative trim on buttons lower than that.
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
    // Delivers presses on the switch and its children to this object's mouseDown as well, which
    // the Mx subclass overrides to report interaction.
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
    // The switch takes 65% of the height as its width, but never more than the control has: at 120
    // by 40 it gets 26 and the label the remaining 94.
    const int s = std::min(w, static_cast<int>(0.65 * h));
    switchButton.setBounds(0, 0, s, h);
    label.setBounds(s, 0, w - s, h);
}

void ProcessingBypassButton::buttonClicked(juce::Button* b)
{
    // Changes only the property; the switch itself moves when the change signal calls
    // OnBypassChanged.
    if (b == &switchButton)
        bypassed.set(!bypassed.get());
}

// Assigns the state instead of flipping it, so the switch also follows changes made elsewhere. A
// change while the control is hidden moves the switch without an announcement.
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

// Signals on the press, separately from the click that flips the property. A click triggered from
// the keyboard does not pass through here.
void ProcessingBypassButtonMx::mouseDown(const juce::MouseEvent&)
{
    interactionSignal();
}
