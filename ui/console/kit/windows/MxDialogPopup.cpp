/*
 * Lays out and paints a fixed-size dialog in the middle of a half-transparent veil. The layout
 * number picks the size, the number of buttons and the layout method; that method stores the areas
 * and line counts that paint() later reads, so a change of text needs a new resized() before it is
 * drawn. The popup lends its show and text signals to the component: a button runs its action and
 * then emits false on the first, and SetSubText() emits the second, which rebuilds the popup's
 * description.
 */
#include "ui/console/kit/windows/MxDialogPopup.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/labels/KitLabels.h"

#include <cmath>

namespace {

// Lines the text takes at width (0 for no width).
int linesFor(const juce::String& text, const juce::Font& font, int width)
{
    // Guards the division below. The count is an estimate from the unwrapped width: text 500 wide
    // in 337 gives ceil(1.48) = 2 lines, and empty text gives 0. Word breaks are not considered.
    if (width <= 0)
        return 0;
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text) / float(width)));
}

// Cuts negative sizes to 0, as the layouts' subtractions can go below zero in a small area.
juce::Rectangle<int> box(int x, int y, int w, int h)
{
    return { x, y, juce::jmax(w, 0), juce::jmax(h, 0) };
}

} // namespace

MxDialogComponent::MxDialogButton::MxDialogButton() : juce::Button({}), colour(GetUIColour(3))
{
    setOpaque(false);
    makeButtonLabel(label);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(14.0f));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    // Runs only when the text is set with a notification; with dontSendNotification the
    // description keeps its old words.
    label.onTextChange = [this] { setDescription(label.getText()); };
    addAndMakeVisible(label);
}

void MxDialogComponent::MxDialogButton::resized()
{
    label.setBounds(getLocalBounds());
}

void MxDialogComponent::MxDialogButton::buttonStateChanged()
{
    // The label is a child with its own painting, so paintButton() cannot dim it; the pressed look
    // is applied here.
    label.setAlpha(getState() == buttonDown ? 0.7f : 1.0f);
}

void MxDialogComponent::MxDialogButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto c = down ? colour.darker(0.4f) : colour;
    g.setGradientFill(juce::ColourGradient(c, 0.0f, 0.0f, c.darker(0.4f), 0.0f, float(getHeight()), false));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
}

MxDialogComponent::MxDialogComponent(int l, sigslot::signal<bool>& s, sigslot::signal<>& t)
    : layout(l),
      shown(s),
      textChanged(t),
      textFont(getAppFont(0, 1.0f).withPointHeight(18.0f)),
      subTextFont(getAppFont(0, 1.0f).withPointHeight(13.0f)),
      button1(std::make_unique<MxDialogButton>()),
      button2(std::make_unique<MxDialogButton>()),
      button3(std::make_unique<MxDialogButton>())
{
    setOpaque(false);
    // Must come before any click: run calls the stored action without testing it, and calling an
    // empty std::function throws.
    ResetButtonFunctions();
    addAndMakeVisible(*button1);
    addChildComponent(*button2);
    addChildComponent(*button3);
    // Must precede the resized() at the end, which shows buttons by this count. A layout out of
    // range still gets a count of 1.
    switch (layout)
    {
        case IconSmall:
        case IconLarge: numButtons = 2; break;
        case IconLargeThreeButtons: numButtons = 3; break;
        default: numButtons = 1; break;
    }
    const auto run = [this](std::function<void()>& action) {
        // A copy: the action may install another.
        const auto now = action;
        // The action runs while the dialog is still shown, and the hide follows whatever it did:
        // an action that emits true on this same signal is still followed by false. It must not
        // destroy the dialog, since shown is read through this afterwards.
        now();
        shown(false);
    };
    button1->onClick = [this, run] { run(button1Function); };
    button2->onClick = [this, run] { run(button2Function); };
    button3->onClick = [this, run] { run(button3Function); };
    resized();
}

MxDialogComponent::~MxDialogComponent() = default;

juce::Rectangle<int> MxDialogComponent::sizeOf(int layout)
{
    switch (layout)
    {
        case IconSmall: return { 0, 0, 337, 284 };
        case TextOnly: return { 0, 0, 337, 180 };
        case IconLarge:
        case IconLargeThreeButtons: return { 0, 0, 760, 422 };
        default: return {};
    }
}

void MxDialogComponent::SetSubText(const juce::String& t)
{
    if (layout == IconLarge)
        return;
    // Stored before the signal, because the popup's listener reads it back through getSubText().
    // The layout then runs again, as the title's area depends on whether there is a sub text.
    subText = t;
    textChanged();
    resized();
}

void MxDialogComponent::SetButton1Function(std::function<void()> action)
{
    // A null action becomes one that does nothing, so the click handler can always call it.
    button1Function = action ? std::move(action) : [] {};
}

void MxDialogComponent::ResetButton1Function()
{
    button1Function = [] {};
}

void MxDialogComponent::ResetButton2Function()
{
    button2Function = [] {};
}

void MxDialogComponent::ResetButton3Function()
{
    button3Function = [] {};
}

void MxDialogComponent::ResetButtonFunctions()
{
    ResetButton1Function();
    ResetButton2Function();
    ResetButton3Function();
}

// Button 1 stays visible in every layout. A changed numButtons takes effect at the next resized().
void MxDialogComponent::showButtons()
{
    button2->setVisible(numButtons >= 2);
    button3->setVisible(numButtons == 3);
}

void MxDialogComponent::resized()
{
    showButtons();
    switch (layout)
    {
        case IconSmall: layoutIconSmall(); break;
        case IconLarge: layoutIconLarge(false); break;
        case TextOnly: layoutTextOnly(); break;
        case IconLargeThreeButtons: layoutIconLarge(true); break;
        default: break;
    }
}

void MxDialogComponent::layoutIconSmall()
{
    const int w = getWidth(), h = getHeight();
    // From here each height is cut to what remains, so a short area shrinks the parts instead of
    // overlapping them. At 337 x 284 the icon band is 67, the icon 40 high at y 13, the separators
    // 2 each, and the texts start at y 71.
    const int top = juce::jmin(h, 67);
    const int ih = static_cast<int>(float(top) * 0.6f);
    iconArea = { 0, (top - ih) / 2, w, ih };

    int r = h - top;
    const int s1 = juce::jmin(r, 2);
    separator1Area = juce::Rectangle<int>(0, top, w, s1).toFloat();
    r -= s1;
    const int s2 = juce::jmin(r, 2);
    separator2Area = juce::Rectangle<int>(0, top + s1, w, s2).toFloat();
    r -= s2;
    const int y0 = top + s1 + s2;

    // The button band (85) and the gap above it (10) are reserved first; the texts get the rest,
    // here 213 - 85 - 10 = 118.
    const int b = juce::jmin(r, 85);
    const int g = juce::jmin(r - b, 10);
    const int z = r - b - g;
    textMaxLines = linesFor(text, textFont, w);
    if (subText.isNotEmpty())
    {
        // One line more than estimated, plus 10, since wrapping at words can need more lines than
        // the width alone suggests. The sub text gets what is left of z.
        const int th = juce::jmin(z, static_cast<int>(float(textMaxLines + 1) * textFont.getHeight() + 10.0f));
        textArea = box(0, y0, w, th);
        subTextMaxLines = linesFor(subText, subTextFont, w);
        subTextArea = box(0, y0 + th, w, z - th);
    }
    else
        textArea = box(0, y0, w, z);

    const int bt = y0 + z + g;
    const int x = (w - 278) / 2;
    // Taken from the halved margin, so an odd width gives its spare pixel to the button: (337 -
    // 278) / 2 = 29 leaves 279.
    const int bw = juce::jmax(w - 2 * x, 0);
    if (numButtons >= 2)
    {
        // Stacked upwards from 15 above the bottom, button 2 lowest. With the band at y 199,
        // button 2 gets y 235 and height 34; after a gap of 8 only 28 remain, so button 1 is 28
        // high at y 199.
        const int f = b - juce::jmin(r, 15);
        const int h2 = juce::jmin(f, 34);
        button2->setBounds(box(x, bt + f - h2, bw, h2));
        const int f2 = (f - h2) - juce::jmin(f - h2, 8);
        const int h1 = juce::jmin(f2, 34);
        button1->setBounds(box(x, bt + f2 - h1, bw, h1));
    }
    else
        button1->setBounds((w - 278) / 2, bt + (b - 34) / 2, 278, 34);
}

void MxDialogComponent::layoutIconLarge(bool threeButtons)
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 173);
    const int ih = static_cast<int>(float(top) * 0.4f);
    iconArea = { 0, (top - ih) / 2, w, ih };

    // Room for a fixed number of lines, three or four, whatever the text needs; the estimated
    // count only limits the wrapping in paint().
    const int th = juce::jmin(h - top, (threeButtons ? 3 : 4) * static_cast<int>(textFont.getHeight()));
    const int mx = static_cast<int>(float(w) * 0.2f);
    textArea = box(mx, top, w - 2 * mx, th);
    textMaxLines = linesFor(text, textFont, textArea.getWidth());
    subTextMaxLines = 0;
    subTextArea = {};

    int r = h - top - th;
    if (threeButtons)
    {
        // The row ends 59 above the bottom: y 294, 69 high at 760 x 422. From left to right come
        // buttons 3, 2 and 1.
        r -= juce::jmin(r, 59);
        const int bh = juce::jmax(juce::jmin(r, 69), 0);
        const int y = top + th + r - bh;
        const int x0 = (w - 651) / 2;
        const int span = juce::jmax(w - 2 * x0, 0);
        const int w1 = juce::jmin(span, 209);
        button1->setBounds(box(x0 + span - w1, y, w1, bh));
        int rem = span - w1;
        const int w3 = juce::jmin(rem, 209);
        button3->setBounds(box(x0, y, w3, bh));
        rem -= w3;
        // The middle button is centred in what the outer two leave. At width 760 the span is 652,
        // so 234 remain: the margin is 12 on each side and the button is 210 wide at x 275.
        button2->setBounds(box(x0 + w3 + (rem - 209) / 2, y, rem - 2 * ((rem - 209) / 2), bh));
        return;
    }
    if (numButtons >= 2)
    {
        const int r2 = r - juce::jmin(r, 59);
        const int bh = juce::jmax(juce::jmin(r2, 69), 0);
        const int y = top + th + r2 - bh;
        // Button 2 is on the left and button 1 on the right; at width 760 they start at x 165 and
        // 386, 12 apart.
        const int x0 = (w - 430) / 2;
        const int span = juce::jmax(w - 2 * x0, 0);
        const int w1 = juce::jmin(span, 209);
        button1->setBounds(box(x0 + span - w1, y, w1, bh));
        const int w2 = juce::jmin(span - w1, 209);
        button2->setBounds(box(x0, y, w2, bh));
    }
    else
        button1->setBounds((w - 209) / 2, top + th + (r - 69) / 2, 209, 69);
}

void MxDialogComponent::layoutTextOnly()
{
    const int w = getWidth(), h = getHeight();
    // Built from the bottom up, with r as the lowest free y. At 337 x 180 with one button, r is
    // 166, the button takes y 129 to 166, and the text box runs from 7 to 122.
    int r = h - juce::jmin(h, 14);
    const int x = (w - 185) / 2;
    const int bw = juce::jmax(w - 2 * x, 0);
    if (numButtons >= 2)
    {
        const int h2 = juce::jmin(r, 37);
        r -= h2;
        button2->setBounds(box(x, r, bw, h2));
        r -= juce::jmin(r, 8);
    }
    const int h1 = juce::jmin(r, 37);
    r -= h1;
    button1->setBounds(box(x, r, bw, h1));
    r -= juce::jmin(r, 7);
    const int t = juce::jmin(r, 7);
    const int z = r - t;

    textMaxLines = linesFor(text, textFont, w);
    if (subText.isNotEmpty())
    {
        const int th = juce::jmin(z, static_cast<int>(float(textMaxLines) * textFont.getHeight()));
        textArea = box(0, t, w, th);
        subTextMaxLines = linesFor(subText, subTextFont, w);
        // Limited to what the title leaves, then set against the bottom of the text box, so the
        // two never overlap.
        const int sh = juce::jmin(z - th, static_cast<int>(float(subTextMaxLines) * subTextFont.getHeight()));
        subTextArea = box(0, r - sh, w, sh);
    }
    else
        textArea = box(0, t, w, z);
}

void MxDialogComponent::paint(juce::Graphics& g)
{
    // A layout out of range has no size and draws nothing.
    if (sizeOf(layout).isEmpty())
        return;
    const auto face = getLocalBounds().toFloat();
    const bool shaded = layout == IconSmall || layout == TextOnly;
    if (shaded)
        g.setGradientFill(
            juce::ColourGradient(GetUIColour(137), 0.0f, 0.0f, GetUIColour(138), 0.0f, face.getHeight(), false));
    else
        g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(face, 8.0f);

    if (layout != TextOnly && icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (layout == IconSmall)
    {
        g.setColour(GetUIColour(139));
        g.fillRect(separator1Area);
        g.setColour(GetUIColour(140));
        g.fillRect(separator2Area);
    }

    g.setColour(GetUIColour(64));
    g.setFont(textFont);
    // At least one line, because the estimate is 0 for an empty text or width.
    g.drawFittedText(text, textArea, juce::Justification::centred, juce::jmax(textMaxLines, 1), 0.0f);
    if (shaded && subText.isNotEmpty())
    {
        g.setFont(subTextFont);
        g.drawFittedText(subText, subTextArea, juce::Justification::centred, juce::jmax(subTextMaxLines, 1), 0.0f);
    }
}

MxDialogPopup::MxDialogPopup(int layout, Property_Base<bool>& pageAccessible)
    : RequestedPopup("MxDialogPopup", &pageAccessible),
      content(std::make_unique<MxDialogComponent>(layout, show, textChanged))
{
    setOpaque(false);
    // Without this the dialog could not take the focus itself in OnShown().
    setWantsKeyboardFocus(true);
    addAndMakeVisible(*content);
    // Sets the size for good; the popup's resized() only moves the content to the centre.
    content->setBounds(MxDialogComponent::sizeOf(layout));
    shownConnection = show.connect([this](bool s) { OnShown(s); });
    textConnection = textChanged.connect([this] { OnTextChanged(); });
}

MxDialogPopup::~MxDialogPopup() = default;

void MxDialogPopup::OnShown(bool s)
{
    // The page below is blocked; its keys must not reach it meanwhile.
    if (s && isShowing())
        grabKeyboardFocus();
}

void MxDialogPopup::OnTextChanged()
{
    // Only the description follows the signal; areas and line counts wait for the content's
    // resized().
    setDescription(content->text + " " + content->getSubText());
}

void MxDialogPopup::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(0).withAlpha(juce::uint8(0x80)));
}

void MxDialogPopup::resized()
{
    content->setCentrePosition(getWidth() / 2, getHeight() / 2);
}

// Returning true uses up Escape here; any other key returns false and goes on to the parent
// component.
bool MxDialogPopup::keyPressed(const juce::KeyPress& key)
{
    // Escape does not close the dialog: only its buttons do.
    return key == juce::KeyPress::escapeKey;
}
